#pragma once
// Gives the text widget on its node the current language's text of one key when it starts. A key the
// language lacks leaves the text the widget was laid out with. The widget then draws in the other-languages
// font role, whose face chain holds every script the game speaks (Korean, Japanese and Chinese included).
// Layout field: "text_Key".
#include <string>

#include "engine/Component.h"

namespace d2g {

class MultiLanguage : public Component {
  public:
    std::string text_Key;

    void Configure(ComponentConfig& config) override;
    void Start() override;
};

}  // namespace d2g
