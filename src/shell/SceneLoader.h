#pragma once
// The loading scene's bar: loads the first space scene in the background, shows its progress on the bar and
// as a percentage, and lets the space scene take over once it is ready.
#include <functional>
#include <memory>

#include "engine/Component.h"

namespace d2g {

class SceneLoad;
class Slider;
class Text;

class SceneLoader : public Component {
  public:
    Slider* slider_Progress = nullptr;
    Text* text_Progress = nullptr;
    bool isLoaded = false;
    // Where the progress is read from each frame; the running load's own progress unless replaced (tests feed
    // the bar by hand through it).
    std::function<float()> readProgress;

    void Configure(ComponentConfig& config) override;
    void Start() override;

    Routine LoadAsync();
    const std::shared_ptr<SceneLoad>& Load() const { return load_; }

  private:
    void ShowProgress(float p);

    std::shared_ptr<SceneLoad> load_;
};

}  // namespace d2g
