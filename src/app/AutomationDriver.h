#pragma once
// The automation driver: one JSON command per line in, one JSON reply per line out ({"ok":true,…} or
// {"ok":false,"error":"…"}), so that tests, tools and people can play the real game without touching it. A
// malformed or refused command gets an error reply and the game goes on. The commands are listed in the
// README; new ones may be added, existing ones keep their meaning.
//
// The driver works on streams so that tests run it in-process; with a window the loop hands it the lines read
// on another thread, and everything the driver does happens on the main thread.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Input.h"

namespace d2g {

class GameApp;
class Node;
class Scene;

class AutomationDriver {
  public:
    // Runs one frame with the given events; false once the game cannot go on (the window was closed).
    using FrameRunner = std::function<bool(const PlatformEvents&)>;

    // Without a runner a frame is a fixed 1/60 s step, as in headless runs.
    explicit AutomationDriver(GameApp& app, FrameRunner runFrame = {});

    // Answers one command line. Blank lines get no answer.
    std::optional<std::string> Handle(std::string_view line);
    // True once the game should end: the quit command, the game's own quit, or a closed window.
    bool Finished() const { return finished_; }
    // Reads and answers commands until the game ends or the input does; the end of the input saves and quits
    // as the quit command does. Returns the process's exit code.
    int Run(std::istream& in, std::ostream& out);

    // Frames run so far by commands (all of them, for tools that measure).
    std::uint64_t FramesRun() const { return framesRun_; }

  private:
    using Json = nlohmann::ordered_json;
    Json Dispatch(const Json& request);

    // --- commands ---
    Json Frames(const Json& request);
    Json Clock(const Json& request);
    Json Nodes(const Json& request);
    Json TextOf(const Json& request);
    Json Tap(const Json& request);
    Json TapAt(const Json& request);
    Json Back();
    Json PauseOrFocus(const Json& request, bool pause);
    Json PrefGet(const Json& request);
    Json PrefSet(const Json& request);
    Json SceneInfo();
    Json LoadScene(const Json& request);
    Json WaitScene(const Json& request);
    Json State();
    Json Screenshot(const Json& request);
    Json Quit();
    Json Help();

    // --- helpers ---
    Scene& ActiveScene();
    // Input and scene starts need frames that run; refused while the game is paused.
    void RequireRunning(const char* what);
    // A node by unique name or by path; throws a command error naming the paths when the name is ambiguous.
    Node& ResolveNode(Scene& scene, const std::string& nameOrPath);
    bool RunFrame(const PlatformEvents& events = {});
    // Frames until scene `index` is active and has run a frame, at most maxFrames; false when not reached.
    bool WaitForScene(int index, std::uint64_t afterActivation, long long maxFrames, long long& used);
    // Presses and releases the pointer at a canvas point and runs the frame that delivers the click.
    void PressAt(float canvasX, float canvasY);

    GameApp& app_;
    FrameRunner runFrame_;
    std::uint64_t framesRun_ = 0;
    bool finished_ = false;
    bool quitCommand_ = false;
};

}  // namespace d2g
