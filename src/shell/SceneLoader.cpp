/*
 * Runs a routine, one step a frame, that loads the scene while holding back its activation, scales
 * the progress to 0..1 for the bar and the percentage, and releases the load when the loop ends.
 */
#include "shell/SceneLoader.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/NumberText.h"
#include "engine/Slider.h"
#include "engine/Text.h"

namespace d2g {

namespace {
// A load stands at 0.9 until it may activate, so 0.9 already counts as complete.
constexpr float kLoadedProgress = 0.9f;
constexpr int kFirstSpaceScene = 1;
}  // namespace

void SceneLoader::Configure(ComponentConfig& config) {
    config.Ref("slider_Progress", slider_Progress);
    config.Ref("text_Progress", text_Progress);
}

void SceneLoader::Start() {
    StartRoutine("LoadAsync", LoadAsync());
}

Routine SceneLoader::LoadAsync() {
    load_ = scene().engine().LoadSceneAsync(kFirstSpaceScene, false);
    // This copy keeps the load alive across the frames the routine waits.
    std::shared_ptr<SceneLoad> load = load_;
    for (;;) {
        float raw = readProgress ? readProgress() : load->Progress();
        // A raw 0.45 gives 0.5, shown as half; above 0.9 it stays at 1.
        float p = std::clamp(raw / kLoadedProgress, 0.0f, 1.0f);
        ShowProgress(p);
        // IsDone also ends the wait when a replaced readProgress never reaches 0.9.
        if (p >= 1.0f || load->IsDone()) break;
        co_await NextFrame{};
    }
    isLoaded = true;
    load->AllowActivation();
}

void SceneLoader::ShowProgress(float p) {
    if (slider_Progress) slider_Progress->SetValue(p);
    if (text_Progress) text_Progress->SetText(FormatFloatDefault(p * 100.0f) + "%");
}

}  // namespace d2g
