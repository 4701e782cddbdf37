#pragma once
// A small state machine that animates a node and its children: views that pop in and out, bouncing coins,
// blinking arrows, actors' idle and work loops. Everything it plays is data: the component's layout fields,
// a controller file shared by many layouts ("controller": "animations/popup.json", a path under data/ holding
// the same object), or code calling Load.
//
// States play clips. A clip is keyframed tracks of node properties (of this node or of a child by its path
// below it) plus events that call operations the game binds by name (BindEvent). Transitions leave a state
// (or "any" state) when their conditions hold: triggers, bool and int parameters, or the clip's exit time.
// A state's first frame is applied the moment it is entered. Time is the game's scaled time, or unscaled time
// for views shown while the time scale is 0.
//
// Data:
//   { "unscaled": false,
//     "parameters": { "Open": "trigger", "Shown": false, "Count": 0 },
//     "clips": {
//       "Pop": { "loop": false, "length": 0.4,
//                "tracks": { "": { "scale": [[0, 0.8], [0.25, 1.1, "easeOut"], [0.4, 1]],
//                                  "alpha": [[0, 0], [0.15, 1]] },
//                            "Panel/Coin": { "active": [[0, false], [0.2, true]] } },
//                "events": [[0.4, "SetOnButton"]] },
//       "Float": { "loop": true, "tracks": { "": { "y": [[0, 0], [0.5, 6, "easeInOutSine"],
//                                                        [1, 0, "easeInOutSine"]] } } } },
//     "states": { "Hidden": "", "Shown": "Pop", "Idle": "Float" },
//     "default": "Hidden",
//     "transitions": [
//       { "from": "Hidden", "to": "Shown", "when": "Open" },
//       { "from": "Shown", "to": "Idle", "exitTime": true },
//       { "from": "any", "to": "Hidden", "when": ["!Shown", "Count >= 3"] } ] }
//
// - parameters: optional declarations with their start values: "trigger", a bool, or an integer. A parameter
//   a condition names without a declaration gets the type the condition implies (a bare name is a trigger).
// - clips: "tracks" maps a path below the node ("" is the node itself) to properties: "x", "y" (position),
//   "scaleX", "scaleY", "scale" (both), "rotation", "alpha", "active". Keys are [time, value] or
//   [time, value, easing] in ascending time; the easing shapes the way into that key: "linear" (default),
//   "easeOut" (= "easeOutQuad"), "easeOutBack", "easeInOutSine", or "step" (hold, then jump). "active"
//   always steps (values true/false or 1/0). Before its first key a track holds the first value, after its
//   last key the last. "length" defaults to the last key or event time; "loop" defaults to false.
//   "events": [time, operation] pairs, called when playback passes the time (an event at 0 when the state is
//   entered, and in a loop again at the start of each round).
// - states: state name -> clip name ("" for a state that plays nothing). Without "states", every clip is a
//   state of the same name. "default" is the state entered first; it may be left out when there is one state.
// - transitions: checked once per frame after the clip has advanced, those from "any" first, then those of
//   the current state, in the order given; the first whose conditions all hold is taken and consumes the
//   triggers it names. "when" is one condition or a list of them: "Name" (trigger set, or bool true), "!Name"
//   (bool false), "Name == v", "Name != v", "Name > v", "Name < v", "Name >= v", "Name <= v" with an integer
//   v (or true/false with == and !=). "exitTime": true (or a share of the clip, 1 = its end) holds once the
//   clip has played that far. A transition from "any" never re-enters the current state.
//
// A finished clip that does not loop holds its last pose without writing it again, so code may move those
// nodes afterwards. Animating "active" of the animator's own node hides it and so stops it.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/Component.h"

namespace d2g {

class Node;

class Animator : public Component {
  public:
    Animator();
    ~Animator() override;

    // Reads states, clips and transitions (the format above); throws LayoutError naming `where`. Replaces
    // what was loaded before and enters the default state once the animator is awake.
    void Load(const nlohmann::json& data, const std::string& where = "Animator");

    // --- parameters ---
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Stays set until a transition consumes it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // --- states ---
    // Enters a state now, from its start; false (logged) for an unknown state.
    bool Play(std::string_view state);
    const std::string& CurrentState() const;
    bool IsInState(std::string_view state) const { return CurrentState() == state; }
    bool HasState(std::string_view state) const;
    // Seconds since the current state was entered, and that as a share of its clip (past 1 once it ended).
    double StateTime() const { return elapsed_; }
    double NormalizedTime() const;
    // Whether the current clip does not loop and has played to its end.
    bool StateFinished() const;

    // --- events ---
    // The operation an event of that name calls. Events without one are logged once per name.
    void BindEvent(std::string name, std::function<void()> operation);

    // Unscaled time instead of the game's scaled time.
    bool useUnscaledTime = false;

    // Moves the current state on by `seconds`: pose, events, then transitions. Update calls it with the
    // frame's delta time.
    void Advance(double seconds);

    void Wake() override;
    void Update() override;
    void Configure(ComponentConfig& config) override;

  private:
    struct Controller;
    struct Param {
        std::string name;
        int type = 0;  // Controller::ParamType
        int value = 0;
    };

    void EnsureState();
    void Enter(int state);
    void ApplyPose(double clipTime);
    // Calls the events whose times lie in (from, to] of the unwrapped state time; `entering` includes time 0.
    void FireEvents(double from, double to, bool entering);
    bool CheckTransitions();
    Param* FindParam(std::string_view name);
    const Param* FindParam(std::string_view name) const;
    Param& ParamForSet(std::string_view name, int type);
    void WarnOnce(const std::string& key, const std::string& message);

    std::shared_ptr<const Controller> controller_;
    std::vector<Param> params_;
    std::map<std::string, std::function<void()>, std::less<>> operations_;
    std::unordered_set<std::string> warned_;
    int current_ = -1;
    double elapsed_ = 0.0;
    long entries_ = 0;      // state entries so far: an event that changes state ends the old state's events
    bool holding_ = false;  // a finished clip's last pose is applied
    bool awake_ = false;
    std::vector<Node*> targets_;  // one per track of the current clip (nullptr: node not found)
};

}  // namespace d2g
