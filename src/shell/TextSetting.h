#pragma once
// Fills three text widgets with fixed keys when it starts: T0 and T2 the intro line ("Intro"), T1 the
// key "M". A key the language lacks leaves the widget empty, as every looked-up text does.
// Layout fields: "T0", "T1", "T2" (text nodes).
#include "engine/Component.h"

namespace d2g {

class Text;

class TextSetting : public Component {
  public:
    Text* T0 = nullptr;
    Text* T1 = nullptr;
    Text* T2 = nullptr;

    void Configure(ComponentConfig& config) override;
    void Start() override;
};

}  // namespace d2g
