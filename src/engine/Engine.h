#pragma once
// The frame loop: game time with a time scale, fixed physics steps, application pause and focus, pointer and
// back-key input, and scenes by index and name (loaded at the end of the frame, or in the background with
// progress). A scene change ends every component of the old scene; the new scene's components wake, then
// start on its first frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "platform/Platform.h"

namespace d2g {

class Renderer;
class EventSystem;
class Resources;
class LayoutLoader;

struct GameTime {
    double time = 0.0;       // game seconds: scaled, still while paused
    double deltaTime = 0.0;  // scaled seconds of the current frame
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double timeScale = 1.0;
    double fixedDeltaTime = 0.02;
    long frameCount = 0;
};

// Builds a scene's tree and components. The optional prepare step runs first when a scene is loaded in the
// background, so that the load shows progress.
struct SceneDefinition {
    int index = 0;
    std::string name;
    std::function<void(Scene&)> build;
    std::function<void()> prepare;
};

// A scene being loaded in the background: its data is read, its tree built, then the pictures its first
// frame shows are decoded ahead by the renderer. Progress runs to 0.9 while loading; with activation held
// back the load waits there until AllowActivation, as the loading bar expects.
class SceneLoad {
  public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    void AllowActivation(bool allow = true) { allowActivation_ = allow; }
    int SceneIndex() const { return index_; }

  private:
    friend class Engine;
    int index_ = 0;
    int step_ = 0;
    float progress_ = 0.0f;
    bool allowActivation_ = true;
    bool done_ = false;
    int preloads_ = 0;       // pictures the renderer took on to decode ahead
    int pictureFrames_ = 0;  // frames spent waiting for them
    std::unique_ptr<Scene> built_;
};

class Engine {
  public:
    Engine(Platform& platform, Renderer& renderer, Resources& resources);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Platform& platform() { return *platform_; }
    Renderer& renderer() { return *renderer_; }
    Resources& resources() { return *resources_; }
    // The layout loader the game's scenes are built with (set by the app); nullptr when there is none.
    LayoutLoader* layouts() { return layouts_; }
    void SetLayouts(LayoutLoader* loader) { layouts_ = loader; }
    const GameTime& Time() const { return time_; }
    const Input& input() const { return input_; }

    // --- scenes ---
    void RegisterScene(SceneDefinition definition);
    bool HasScene(int index) const;
    int SceneIndexOf(std::string_view name) const;  // -1 when unknown
    // Replaces the running scene at the end of the current frame (or at once when nothing runs yet).
    void LoadScene(int index);
    void LoadScene(std::string_view name);
    void ReloadActiveScene();
    std::shared_ptr<SceneLoad> LoadSceneAsync(int index, bool allowActivation = true);
    Scene* ActiveScene() { return active_.get(); }
    // Called right after a scene became active (the automation driver listens).
    std::function<void(Scene&)> onSceneActivated;

    // --- frames ---
    // One frame of `deltaSeconds` real time with the platform's events of that frame. While paused, events
    // are handled but no time passes and nothing updates.
    void Frame(double deltaSeconds, const PlatformEvents& events = {});
    // Draws the active scene; the canvas (720 wide for portrait) scales to the renderer's output.
    void Render(Color clear = {0.169f, 0.137f, 0.314f, 1.0f});

    void SetTimeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    void SetTargetFrameRate(int fps) { targetFps_ = fps; }
    int TargetFrameRate() const { return targetFps_; }
    void SetKeepScreenAwake(bool on);
    bool Paused() const { return paused_; }
    bool Focused() const { return focused_; }

    // --- canvas ---
    static constexpr Vec2 kReferenceSize{720.0f, 1280.0f};
    // Canvas size in canvas units for the renderer's output: 720 × 1280 stretched along the longer side.
    Vec2 CanvasSize() const;
    float PixelsPerCanvasUnit() const;
    Vec2 PixelToCanvas(Vec2 pixel) const;

    // Safe area of the screen in output pixels; the whole output unless a platform says otherwise.
    void SetSafeArea(std::optional<RectF> area) { safeArea_ = area; }
    RectF SafeArea() const;

    // Synthesised pointer input (the automation driver): press and release at a canvas point this frame.
    void QueuePointer(PointerEvent event) { queuedPointers_.push_back(event); }

  private:
    void ApplyPendingLoad();
    void Activate(int index, std::unique_ptr<Scene> prebuilt);
    void StepAsyncLoads();
    const SceneDefinition* Definition(int index) const;

    Platform* platform_;
    Renderer* renderer_;
    Resources* resources_;
    LayoutLoader* layouts_ = nullptr;
    std::vector<SceneDefinition> definitions_;
    std::unique_ptr<Scene> active_;
    int pendingLoad_ = -1;
    std::unique_ptr<Scene> readyScene_;  // built in the background, activated with the pending load
    std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
    GameTime time_;
    double fixedAccumulator_ = 0.0;
    int targetFps_ = 60;
    bool paused_ = false;
    bool focused_ = true;
    Input input_;
    std::unique_ptr<EventSystem> events_;
    std::vector<PointerEvent> queuedPointers_;
    std::optional<RectF> safeArea_;
};

}  // namespace d2g
