#include "app/GameApp.h"

#include <chrono>
#include <stdexcept>

#include "app/AppVersion.h"
#include "core/Catalogues.h"
#include "core/SaveManager.h"
#include "core/Util.h"
#include "engine/HeadlessRenderer.h"
#include "platform/Log.h"
#include "platform/local/DataFolder.h"
#include "platform/local/DataFolderFileStore.h"
#include "platform/local/DesktopDeviceServices.h"
#include "platform/local/JsonLinesAnalytics.h"
#include "platform/local/LocalRewardedAds.h"
#include "platform/local/SignedOutGamesServices.h"
#include "platform/local/SystemClock.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "shell/GameScenes.h"

namespace d2g {
namespace {

std::uint64_t SeedFromClock() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

GameApp::GameApp(const Options& options, const char* argv0, const GameAppOverrides& overrides)
    : options_(options) {
    // A GameApp is one launch of the game: the values that pass between scenes start as after a launch.
    Util::_LASTSCENE = -1;
    SaveManager::_Int_SaveCount = 0;

    std::filesystem::path dataDir = !overrides.resourcesDir.empty() ? overrides.resourcesDir
                                    : !options_.gameData.empty()
                                        ? std::filesystem::path(options_.gameData)
                                        : Resources::LocateDataDir(argv0, D2G_SOURCE_DATA_DIR);
    resources_ = std::make_unique<Resources>(dataDir);
    // Damaged catalogues stop the launch before a window opens or the progress is touched: a game that
    // started on them would crash or leave the player stuck somewhere in play. Each space loads its own copy.
    try {
        LoadCatalogues(*resources_);
    } catch (const DataError& error) {
        throw GameDataError(Cat(error.what(), " (game data folder ", dataDir.string(), ")"));
    }

    dataFolder_ = options_.dataDir.empty() ? DefaultDataFolder() : std::filesystem::path(options_.dataDir);
    BuildPlatform(overrides);
    BuildRenderer(overrides);
    RegisterGameComponents(registry_);
    layouts_ = std::make_unique<LayoutLoader>(*resources_, registry_);
    engine_ = std::make_unique<Engine>(platform_, *renderer_, *resources_);
    engine_->SetLayouts(layouts_.get());
    engine_->onSceneActivated = [this](Scene& scene) {
        activatedAtFrame_ = engine_->Time().frameCount;
        ++activations_;
        LogDebug("scene ", scene.Index(), " '", scene.Name(), "' active");
    };
    RegisterGameScenes(*engine_, *layouts_);
    engine_->LoadScene(0);
}

GameApp::~GameApp() {
    Shutdown();
    // The last scene ends with the engine; whatever its components wrote on the way out goes to disk too.
    engine_.reset();
    if (platform_.prefs && platform_.prefs->PendingCount() > 0) platform_.prefs->Flush();
}

void GameApp::BuildPlatform(const GameAppOverrides& overrides) {
    std::error_code ec;
    std::filesystem::create_directories(dataFolder_, ec);
    if (ec) LogError("cannot create the data folder ", dataFolder_, ": ", ec.message());

    if (overrides.prefs) {
        platform_.prefs = overrides.prefs;
    } else {
        auto store = SqlitePreferenceStore::Open(dataFolder_ / "prefs.db");
        if (store->State() == SqlitePreferenceStore::OpenState::Recovered)
            LogWarning("the saved progress was damaged and was moved to ", store->MovedAsidePath());
        else if (store->State() == SqlitePreferenceStore::OpenState::InMemory)
            LogError("progress cannot be saved in ", dataFolder_, " and ends with this run");
        platform_.prefs = store.get();
        ownPrefs_ = std::move(store);
    }

    if (overrides.files) {
        platform_.files = overrides.files;
    } else {
        ownFiles_ = std::make_unique<DataFolderFileStore>(dataFolder_);
        platform_.files = ownFiles_.get();
    }

    if (overrides.device) {
        platform_.device = overrides.device;
    } else {
        desktopDevice_ = std::make_unique<DesktopDeviceServices>(
            AppVersion(), DesktopDeviceServices::kDefaultPackageId, options_.deviceLanguage);
        platform_.device = desktopDevice_.get();
    }

    if (overrides.clock) {
        platform_.clock = overrides.clock;
    } else {
        ownClock_ = std::make_unique<SystemClock>();
        platform_.clock = ownClock_.get();
    }

    if (overrides.analytics) {
        platform_.analytics = overrides.analytics;
    } else {
        ownAnalytics_ = std::make_unique<JsonLinesAnalytics>(dataFolder_);
        platform_.analytics = ownAnalytics_.get();
    }

    if (overrides.audio) {
        platform_.audio = overrides.audio;
    } else {
        // Sound only where someone can hear it; a window without an audio device runs silent on its own.
        ownAudio_ = std::make_unique<SdlAudio>(!options_.Windowless());
        platform_.audio = ownAudio_.get();
    }

    if (overrides.games) {
        platform_.games = overrides.games;
    } else {
        // No games-services account on a desktop: the game plays signed out.
        ownGames_ = std::make_unique<SignedOutGamesServices>();
        platform_.games = ownGames_.get();
    }

    if (overrides.ads) {
        platform_.ads = overrides.ads;
        localAds_ = dynamic_cast<LocalRewardedAds*>(overrides.ads);
    } else {
        // No ad network here: the game's own in-house ads, or none at all with --no-ads.
        ownAds_ = std::make_unique<LocalRewardedAds>(!options_.noAds);
        localAds_ = ownAds_.get();
        platform_.ads = ownAds_.get();
    }

    random_.Seed(options_.seed ? *options_.seed : SeedFromClock());
    platform_.random = &random_;
}

void GameApp::BuildRenderer(const GameAppOverrides& overrides) {
    if (overrides.renderer) {
        renderer_ = overrides.renderer;
        canScreenshot_ = dynamic_cast<HeadlessRenderer*>(renderer_) == nullptr;
        return;
    }
    Vec2 size{static_cast<float>(options_.OutputWidth()), static_cast<float>(options_.OutputHeight())};
    if (options_.headless && !options_.offscreen) {
        ownRenderer_ = std::make_unique<HeadlessRenderer>(size);
        renderer_ = ownRenderer_.get();
        return;
    }
    VideoOptions video;
    video.mode = options_.offscreen ? VideoMode::Offscreen : VideoMode::Window;
    video.width = options_.OutputWidth();
    video.height = options_.OutputHeight();
    auto sdlVideo = SdlVideo::Create(video);
    if (!sdlVideo)
        throw std::runtime_error(options_.offscreen
                                     ? "cannot draw offscreen (see the log above)"
                                     : "cannot open the window (see the log above); try --headless");
    auto sdl = std::make_unique<SdlRenderer>(std::move(sdlVideo));
    sdlRenderer_ = sdl.get();
    renderer_ = sdl.get();
    ownRenderer_ = std::move(sdl);
    canScreenshot_ = true;
}

SdlVideo* GameApp::Video() {
    return sdlRenderer_ ? &sdlRenderer_->Video() : nullptr;
}

void GameApp::Step(double seconds, const PlatformEvents& events) {
    engine_->Frame(seconds, events);
}

void GameApp::Render() {
    engine_->Render();
    ++renderCount_;
}

bool GameApp::Shutdown() {
    if (!shutDown_ && engine_->ActiveScene()) {
        // Leaving is what a phone reports when the player goes away: the scene hears of it first, so that its
        // components store what they keep on focus loss and pause before the store is flushed.
        PlatformEvents leaving;
        leaving.focus = false;
        leaving.pause = true;
        engine_->Frame(0.0, leaving);
    }
    shutDown_ = true;
    SaveManager::SaveImd(*platform_.prefs);
    return platform_.prefs->PendingCount() == 0;
}

bool GameApp::QuitRequested() const {
    return shutDown_ || (platform_.device && platform_.device->QuitRequested());
}

long GameApp::FramesInActiveScene() const {
    if (!engine_->ActiveScene()) return 0;
    return engine_->Time().frameCount - activatedAtFrame_;
}

}  // namespace d2g
