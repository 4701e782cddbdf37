#pragma once
// The SDL window and its renderer. A desktop window (portrait and resizable), or an offscreen one that needs
// no display, drawn by the software renderer, for the automation driver, screenshots and CI. Owns the SDL
// video subsystem for as long as it lives; audio is opened separately by SdlAudio.
#include <memory>
#include <string>

#include "engine/Geometry.h"

struct SDL_Window;
struct SDL_Renderer;

namespace d2g {

enum class VideoMode { Window, Offscreen };

struct VideoOptions {
    VideoMode mode = VideoMode::Window;
    // Output size in pixels; 0 picks the mode's default (450x800 for a window, 720x1280 offscreen).
    int width = 0;
    int height = 0;
    std::string title = "Dust2Gold";
    bool vsync = true;           // Window mode only
    bool forceSoftware = false;  // Window mode only: skip the accelerated renderer
};

class SdlVideo {
  public:
    // nullptr (with the reason logged) when no window or renderer could be made.
    static std::unique_ptr<SdlVideo> Create(const VideoOptions& options);
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    VideoMode Mode() const { return mode_; }
    bool Accelerated() const { return accelerated_; }
    // The video driver in use ("x11", "wayland", "offscreen", "dummy"…).
    const std::string& DriverName() const { return driverName_; }

  private:
    SdlVideo() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    VideoMode mode_ = VideoMode::Window;
    bool accelerated_ = false;
    bool videoInitialised_ = false;
    std::string driverName_;
};

}  // namespace d2g
