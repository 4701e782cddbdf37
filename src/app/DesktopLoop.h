#pragma once
// The frame loop of the desktop game. With a window: SDL's events to the engine each frame, a step of the
// real time that passed, drawing, then a wait (never a blocking event wait) until the next frame is due at
// the engine's frame rate; the keep-screen-awake wish of the game is applied to the desktop. Without a window
// the frames are fixed 1/60 s steps. The window's close button, the game's own quit (the quit dialog) and a
// stop signal end the loop; the store is then saved as a quit does.
#include <chrono>
#include <iosfwd>
#include <optional>

#include "engine/Input.h"

namespace d2g {

class AutomationDriver;
class GameApp;
class LineReader;

class DesktopLoop {
  public:
    // paced: windowless frames wait for their time too (a windowless run without a frame count).
    explicit DesktopLoop(GameApp& app, bool paced = true);

    // One frame with `extra` events added to the window's; false once the game should end (nothing stepped).
    bool RunFrame(const PlatformEvents& extra = {});
    // Frames until the game ends, or maxFrames of them; then saves. Returns the exit code.
    int Run(std::optional<long long> maxFrames = std::nullopt);
    // The same with automation commands: lines from `commands`, answered on `replies` between frames.
    int Run(AutomationDriver& driver, LineReader& commands, std::ostream& replies);

    // Ends every loop at its next frame; safe to call from a signal handler.
    static void RequestStop();
    static bool StopRequested();

  private:
    using Clock = std::chrono::steady_clock;
    void Pace();
    void ApplyKeepAwake();

    GameApp& app_;
    bool window_;
    bool paced_;
    bool started_ = false;
    Clock::time_point lastFrame_{};
    Clock::time_point nextFrame_{};
    std::optional<bool> keepAwakeApplied_;
};

}  // namespace d2g
