/*
 * Runs the game frame by frame, either on its own or between automation commands. Both Run loops
 * call RunFrame, which checks for a stop or quit, steps the engine, and then lets Pace wait out
 * the rest of the frame. With a window, the step takes the measured time and is followed by
 * drawing; without one, it is a fixed step and nothing is drawn. However a loop ends, Run calls
 * Shutdown, so the progress is saved.
 */
#include "app/DesktopLoop.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <ostream>

#include "app/AutomationDriver.h"
#include "app/GameApp.h"
#include "app/LineReader.h"
#include "platform/Log.h"
#include "platform/local/DesktopDeviceServices.h"
#include "platform/sdl/SdlEvents.h"

namespace d2g {
namespace {

// Shared by all loops in the process and never cleared: after a stop, a new loop ends before its
// first step.
std::atomic<bool> stopRequested{false};

// Adds what the caller wants to happen this frame (automation) to what the window reported.
void Merge(PlatformEvents& into, const PlatformEvents& extra) {
    into.pointers.insert(into.pointers.end(), extra.pointers.begin(), extra.pointers.end());
    into.wheelY += extra.wheelY;
    into.backPressed = into.backPressed || extra.backPressed;
    into.quitRequested = into.quitRequested || extra.quitRequested;
    // Where both sides report a pause, focus or resize, the one in extra wins.
    if (extra.pause) into.pause = extra.pause;
    if (extra.focus) into.focus = extra.focus;
    if (extra.resized) into.resized = extra.resized;
}

}  // namespace

// A window is paced even when the caller passes false.
DesktopLoop::DesktopLoop(GameApp& app, bool paced)
    : app_(app), window_(!app.options().Windowless() && app.Video() != nullptr), paced_(paced || window_) {}

void DesktopLoop::RequestStop() {
    stopRequested = true;
}
bool DesktopLoop::StopRequested() {
    return stopRequested;
}

bool DesktopLoop::RunFrame(const PlatformEvents& extra) {
    if (StopRequested() || app_.QuitRequested()) return false;
    Clock::time_point now = Clock::now();
    // The first frame measures from itself, so a window's first step is 0 seconds long.
    if (!started_) {
        started_ = true;
        lastFrame_ = now;
        nextFrame_ = now;
    }
    if (window_) {
        PlatformEvents events = PollSdlEvents();
        Merge(events, extra);
        if (events.quitRequested) return false;
        double seconds = std::chrono::duration<double>(now - lastFrame_).count();
        lastFrame_ = now;
        app_.Step(seconds, events);
        ApplyKeepAwake();
        app_.Render();
    } else {
        if (extra.quitRequested) return false;
        app_.StepFixed(extra);
    }
    if (paced_) Pace();
    return !app_.QuitRequested();
}

int DesktopLoop::Run(std::optional<long long> maxFrames) {
    long long frames = 0;
    while (!maxFrames || frames < *maxFrames) {
        if (!RunFrame()) break;
        ++frames;
    }
    if (!window_ && app_.CanScreenshot()) app_.Render();  // the last frame, for a screenshot after the run
    app_.Shutdown();
    return 0;
}

int DesktopLoop::Run(AutomationDriver& driver, LineReader& commands, std::ostream& replies) {
    while (!driver.Finished()) {
        for (const std::string& line : commands.Take()) {
            if (auto reply = driver.Handle(line)) replies << *reply << '\n' << std::flush;
            if (driver.Finished()) break;
        }
        if (driver.Finished() || commands.Ended()) break;
        if (!RunFrame()) break;
    }
    app_.Shutdown();
    return 0;
}

void DesktopLoop::Pace() {
    int fps = app_.engine().TargetFrameRate();
    auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60)));
    // Counting from the last due time, not from now, keeps small delays from adding up. At 60 fps
    // the period is about 16.67 ms: a frame done after 5 ms waits 11 ms, the fraction being
    // dropped, and the next due time stays on schedule.
    nextFrame_ += period;
    Clock::time_point now = Clock::now();
    // Far behind (a stall, a debugger): start the schedule anew instead of racing to catch up.
    if (now > nextFrame_ + period) nextFrame_ = now;
    if (nextFrame_ > now) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(nextFrame_ - now).count();
        if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
    }
}

void DesktopLoop::ApplyKeepAwake() {
    DesktopDeviceServices* device = app_.DesktopDevice();
    if (!device) return;
    bool wanted = device->KeepScreenAwake();
    // Empty until the first call, which therefore applies the wish either way; later calls reach
    // SDL only on a change.
    if (keepAwakeApplied_ == wanted) return;
    SdlKeepScreenAwake(wanted);
    keepAwakeApplied_ = wanted;
}

}  // namespace d2g
