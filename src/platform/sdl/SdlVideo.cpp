#include "platform/sdl/SdlVideo.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/Log.h"

namespace d2g {
namespace {

// Starts the video subsystem on one named driver, whatever SDL_VIDEODRIVER says.
bool InitVideoDriver(const char* driver) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started) return true;
    LogInfo("video driver ", driver, " unavailable: ", SDL_GetError());
    return false;
}

void UseSoftwareRendering() {
    // Without this the window surface of the software renderer goes through OpenGL on X11: slower to start
    // and heavier in memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
}

}  // namespace

std::unique_ptr<SdlVideo> SdlVideo::Create(const VideoOptions& options) {
    Uint64 startTicks = SDL_GetPerformanceCounter();
    std::unique_ptr<SdlVideo> video(new SdlVideo);
    video->mode_ = options.mode;
    const bool offscreen = options.mode == VideoMode::Offscreen;
    int width = options.width > 0 ? options.width : (offscreen ? 720 : 450);
    int height = options.height > 0 ? options.height : (offscreen ? 1280 : 800);

    // Phones: keep the game upright, and let the back key reach the game instead of closing the activity.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (offscreen) {
        video->videoInitialised_ = InitVideoDriver("offscreen") || InitVideoDriver("dummy");
    } else {
        video->videoInitialised_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!video->videoInitialised_) LogError("no video: ", SDL_GetError());
    }
    if (!video->videoInitialised_) return nullptr;
    if (const char* driver = SDL_GetCurrentVideoDriver()) video->driverName_ = driver;
    // Without a display SDL falls back to a driver that shows nothing: a window nobody can see is an error,
    // unless that driver was asked for by name.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool invisible = video->driverName_ == "offscreen" || video->driverName_ == "dummy";
    if (!offscreen && invisible && !(asked && video->driverName_ == asked)) {
        LogError("no display to open the window on; use --offscreen or --headless");
        return nullptr;
    }

    if (offscreen || options.forceSoftware) UseSoftwareRendering();
    Uint32 windowFlags = offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    video->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, windowFlags);
    if (!video->window_) {
        LogError("cannot create the window: ", SDL_GetError());
        return nullptr;
    }

    if (!offscreen && !options.forceSoftware) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        video->renderer_ = SDL_CreateRenderer(video->window_, -1, flags);
        if (!video->renderer_) {
            LogInfo("no accelerated renderer (", SDL_GetError(), "), drawing in software");
            UseSoftwareRendering();
        }
    }
    if (!video->renderer_) video->renderer_ = SDL_CreateRenderer(video->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!video->renderer_) {
        LogError("cannot create a renderer: ", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    std::string rendererName = "?";
    if (SDL_GetRendererInfo(video->renderer_, &info) == 0) {
        video->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        if (info.name) rendererName = info.name;
    }
    double ms = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - startTicks) /
                static_cast<double>(SDL_GetPerformanceFrequency());
    LogDebug("video ready in ", ms, " ms: driver ", video->driverName_, ", renderer ", rendererName, ", ",
             width, "x", height);
    return video;
}

SdlVideo::~SdlVideo() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace d2g
