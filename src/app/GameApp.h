#pragma once
// One running game: the platform pieces of the desktop (data folder, preference store, files, clock, device,
// analytics, audio, random), the renderer of the chosen mode, the engine with the game's components and
// scenes, and the loading scene started. The window loop, the automation driver, the tests and the benchmarks
// all drive the game through this class: Step a frame, Render it, Shutdown to save as a quit does.
//
// Tests hand in their own platform pieces through GameAppOverrides (a memory store, a manual clock, recording
// analytics…); whatever is not overridden is built as the desktop game builds it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Resources.h"
#include "platform/Platform.h"

namespace d2g {

class DesktopDeviceServices;
class HeadlessRenderer;
class LocalRewardedAds;
class Renderer;
class SdlRenderer;
class SdlVideo;

struct GameAppOverrides {
    PreferenceStore* prefs = nullptr;
    FileStore* files = nullptr;
    DeviceServices* device = nullptr;
    DeviceClock* clock = nullptr;
    Analytics* analytics = nullptr;
    AudioDevice* audio = nullptr;
    GamesServices* games = nullptr;
    RewardedAds* ads = nullptr;
    Renderer* renderer = nullptr;
    // The game's own data (catalogues, layouts, pictures, texts); empty: --game-data, else found next to the
    // executable or in the source tree.
    std::filesystem::path resourcesDir;
};

// The game's own data is damaged (a catalogue cannot be read or fails its checks): the game does not start.
// what() says which file, record and field, in the designer's terms.
struct GameDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class GameApp {
  public:
    static constexpr double kFixedFrameSeconds = 1.0 / 60.0;

    // argv0 helps find the game's data next to the executable; may be nullptr. The catalogues are checked
    // before anything else is set up: damaged ones throw GameDataError.
    GameApp(const Options& options, const char* argv0, const GameAppOverrides& overrides = {});
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // --- driving the game ---
    // One frame of `seconds` with the platform's events of that frame.
    void Step(double seconds, const PlatformEvents& events = {});
    // One frame of exactly 1/60 s, as headless runs and the automation driver step.
    void StepFixed(const PlatformEvents& events = {}) { Step(kFixedFrameSeconds, events); }
    // Draws the active scene (and presents it in a window).
    void Render();
    // Saves as a quit does: an immediate save of the preference store. True when the store is on disk.
    // Safe to call more than once.
    bool Shutdown();

    // --- what the loop and the driver ask ---
    Engine& engine() { return *engine_; }
    Platform& platform() { return platform_; }
    Renderer& renderer() { return *renderer_; }
    const Options& options() const { return options_; }
    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    // The window or offscreen surface; nullptr when headless.
    SdlVideo* Video();
    // The desktop device services, when they were not overridden (keep-awake, language override).
    DesktopDeviceServices* DesktopDevice() { return desktopDevice_.get(); }
    // The in-house ads, when they were not overridden (the driver answers a shown ad through them).
    LocalRewardedAds* LocalAds() { return localAds_; }
    // True once the game asked to quit (the quit dialog) or Shutdown ran.
    bool QuitRequested() const;
    // Screenshots need a renderer that really draws.
    bool CanScreenshot() const { return canScreenshot_; }

    // Frames stepped while the active scene has been active (0 right after a scene change), and frames
    // rendered.
    long FramesInActiveScene() const;
    std::uint64_t RenderCount() const { return renderCount_; }
    // Number of scene activations since start, so that waits can tell a reload of the same scene.
    std::uint64_t SceneActivations() const { return activations_; }

  private:
    void BuildPlatform(const GameAppOverrides& overrides);
    void BuildRenderer(const GameAppOverrides& overrides);

    Options options_;
    std::filesystem::path dataFolder_;

    // Owned platform pieces (each unused when overridden).
    std::unique_ptr<PreferenceStore> ownPrefs_;
    std::unique_ptr<FileStore> ownFiles_;
    std::unique_ptr<DesktopDeviceServices> desktopDevice_;
    std::unique_ptr<DeviceClock> ownClock_;
    std::unique_ptr<Analytics> ownAnalytics_;
    std::unique_ptr<AudioDevice> ownAudio_;
    std::unique_ptr<GamesServices> ownGames_;
    std::unique_ptr<LocalRewardedAds> ownAds_;
    LocalRewardedAds* localAds_ = nullptr;
    Random random_;
    Platform platform_;

    std::unique_ptr<Renderer> ownRenderer_;
    Renderer* renderer_ = nullptr;
    SdlRenderer* sdlRenderer_ = nullptr;
    bool canScreenshot_ = false;

    std::unique_ptr<Resources> resources_;
    ComponentRegistry registry_;
    std::unique_ptr<LayoutLoader> layouts_;
    std::unique_ptr<Engine> engine_;  // last: its scenes reach everything above

    long activatedAtFrame_ = 0;
    std::uint64_t activations_ = 0;
    std::uint64_t renderCount_ = 0;
    bool shutDown_ = false;
};

}  // namespace d2g
