/*
 * Plays keyframe clips on a node and the nodes below it, choosing the clip through a small state
 * machine read from JSON. Load has the Loader check the data and build a Controller, then starts
 * from its declared parameters. Update passes the frame's time to Advance, which writes the pose,
 * runs the events that came due and then looks for a transition. Enter is the one way into a
 * state: it resets the clock, finds the track targets and raises entries_. Code that calls out to
 * event operations compares entries_ afterwards, since an operation may play another state or load
 * another controller.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "platform/Log.h"

namespace d2g {

using nlohmann::json;

namespace {

// Times closer than this count as equal, so that sixty steps of 1/60 s reach 1 s.
constexpr double kTimeSlack = 1e-6;
// An event fires at most this many rounds in one step of a looping clip, however long the step.
constexpr int kMaxRoundsPerStep = 16;

}  // namespace

// The checked form of the animator data. States and transitions refer to each other and to clips
// by index, with -1 as the special case, so these lists must not be reordered once the Loader has
// filled them.
struct Animator::Controller {
    enum ParamType { Trigger, Bool, Int };
    enum class Property { X, Y, ScaleX, ScaleY, Scale, Rotation, Alpha, Active };
    // step and ease describe how the value arrives at this key from the one before it, so on a
    // track's first key they have no effect.
    struct Key {
        double time = 0.0;
        float value = 0.0f;
        bool step = false;
        Ease ease = Ease::Linear;
    };
    // The path is looked up from the animator's node, and an empty path means that node itself.
    // The Loader guarantees at least one key and times that never go backwards; Sample relies on
    // both.
    struct Track {
        std::string path;
        Property property = Property::X;
        std::vector<Key> keys;
    };
    struct Event {
        double time = 0.0;
        std::string operation;
    };
    struct Clip {
        std::vector<Track> tracks;
        std::vector<Event> events;
        // The time of the last key or event unless the data gives a length. A given length may be
        // shorter than the tracks, and keys beyond it are then not reached.
        double length = 0.0;
        bool loop = false;
    };
    struct State {
        std::string name;
        int clip = -1;  // -1: plays nothing
    };
    enum class Test { Set, Eq, Ne, Gt, Lt, Ge, Le };
    // The value is compared as an integer, with bools as 0 and 1. Test::Set ignores it and asks
    // just for a value other than 0.
    struct Condition {
        std::string param;
        Test test = Test::Set;
        int value = 1;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> when;
        // Measured against the time since the state was entered, which is not wrapped for loops:
        // 2.0 on a looping clip of 0.5 s means after 1 s, two rounds.
        std::optional<double> exitTime;  // share of the clip
    };

    // Load copies these into the animator's own params_, so values set while playing do not change
    // the start values. Conditions add the parameters they use without a declaration.
    std::vector<Param> params;  // declared, with start values
    std::vector<Clip> clips;
    std::vector<std::string> clipNames;
    std::vector<State> states;
    // The order is that of the data and matters: among transitions of equal rank the first that
    // holds is taken.
    std::vector<Transition> transitions;
    int defaultState = -1;
    bool unscaled = false;

    struct Loader;
    static float Sample(const Track& track, double t);
    // Sets one property; true when it changed.
    static bool SetProperty(Node& node, Property property, float v);

    int StateIndex(std::string_view name) const {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // The pointer is good until the next parameter is added, as push_back may move the list.
    Param* FindParam(std::string_view name) {
        for (auto& p : params)
            if (p.name == name) return &p;
        return nullptr;
    }
};

namespace {

// Strips spaces and tabs. A text of nothing else gives an empty string, which callers treat as a
// missing name or value.
std::string Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

}  // namespace

// --- loading ---

struct Animator::Controller::Loader {
    using C = Animator::Controller;
    // A reference, so the const methods below still fill the controller. It and the reference to
    // where must outlive the Loader, which Load ensures by using it as a temporary.
    C& c;
    const std::string& where;

    // Reports the place along with the fault. Throwing abandons the half-built controller, so an
    // animator that already had one keeps it.
    [[noreturn]] void Fail(const std::string& what) const { throw LayoutError(where + ": " + what); }

    static std::optional<C::Property> PropertyFromName(std::string_view name) {
        if (name == "x") return C::Property::X;
        if (name == "y") return C::Property::Y;
        if (name == "scaleX") return C::Property::ScaleX;
        if (name == "scaleY") return C::Property::ScaleY;
        if (name == "scale") return C::Property::Scale;
        if (name == "rotation") return C::Property::Rotation;
        if (name == "alpha") return C::Property::Alpha;
        if (name == "active") return C::Property::Active;
        return std::nullopt;
    }

    float Number(const json& v, const std::string& what) const {
        // Booleans count as 1 and 0, which lets keys of an "active" track be written as true and
        // false.
        if (v.is_boolean()) return v.get<bool>() ? 1.0f : 0.0f;
        if (!v.is_number()) Fail(what + " is not a number");
        return v.get<float>();
    }

    C::Clip ReadClip(const std::string& name, const json& data) const {
        if (!data.is_object()) Fail("clip '" + name + "' is not an object");
        C::Clip clip;
        double last = 0.0;
        if (auto it = data.find("tracks"); it != data.end()) {
            if (!it->is_object()) Fail("tracks of clip '" + name + "' are not an object");
            for (auto& [path, properties] : it->items()) {
                if (!properties.is_object())
                    Fail("track '" + path + "' of clip '" + name + "' is not an object");
                // nlohmann::json hands out object keys in sorted order, so tracks are applied in
                // that order, not in the order written. "scale" therefore comes before "scaleX",
                // and when both are present scaleX has the last word on the x scale.
                for (auto& [propertyName, keys] : properties.items()) {
                    std::string what = "clip '" + name + "' track '" + path + "' " + propertyName;
                    auto property = PropertyFromName(propertyName);
                    if (!property) Fail(what + ": unknown property");
                    if (!keys.is_array() || keys.empty()) Fail(what + ": keys are not a list");
                    C::Track track{path, *property, {}};
                    for (auto& k : keys) {
                        if (!k.is_array() || k.size() < 2 || k.size() > 3)
                            Fail(what + ": a key is not [time, value]");
                        C::Key key;
                        key.time = Number(k[0], what + " key time");
                        key.value = Number(k[1], what + " key value");
                        if (k.size() == 3) {
                            if (!k[2].is_string()) Fail(what + ": easing is not a name");
                            auto easing = k[2].get<std::string>();
                            // Tested before the easing names because "step" is not a curve: it
                            // holds the previous value until this key's time.
                            if (easing == "step") {
                                key.step = true;
                            } else if (auto e = EaseFromName(easing)) {
                                key.ease = *e;
                            } else {
                                Fail(what + ": unknown easing '" + easing + "'");
                            }
                        }
                        // On and off have no values in between, so an easing named on such a key
                        // is accepted but replaced by a step.
                        if (*property == C::Property::Active) key.step = true;
                        // Equal times are allowed and make a jump: with keys [0, 0], [1, 5], [1,
                        // 9] the value runs up to 5 and is 9 from time 1 on.
                        if (!track.keys.empty() && key.time < track.keys.back().time)
                            Fail(what + ": key times go backwards");
                        track.keys.push_back(key);
                    }
                    // The last key is the latest one because the times were checked above. This
                    // has to be read before the track is moved into the clip.
                    last = std::max(last, track.keys.back().time);
                    clip.tracks.push_back(std::move(track));
                }
            }
        }
        if (auto it = data.find("events"); it != data.end()) {
            if (!it->is_array()) Fail("events of clip '" + name + "' are not a list");
            for (auto& e : *it) {
                if (!e.is_array() || e.size() != 2 || !e[1].is_string())
                    Fail("an event of clip '" + name + "' is not [time, operation]");
                C::Event event{Number(e[0], "event time"), e[1].get<std::string>()};
                last = std::max(last, event.time);
                clip.events.push_back(std::move(event));
            }
            // Sorting makes the last element the latest event, which the length check below needs.
            // Being stable, it keeps events of the same time in the order they were written.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const C::Event& a, const C::Event& b) { return a.time < b.time; });
        }
        clip.length = last;
        if (auto it = data.find("length"); it != data.end()) {
            clip.length = Number(*it, "length of clip '" + name + "'");
            // An event beyond the end could not fire as written, so it is refused, whereas keys
            // beyond the end are simply cut off.
            if (!clip.events.empty() && clip.events.back().time > clip.length + kTimeSlack)
                Fail("clip '" + name + "' has an event after its end");
        }
        if (clip.length < 0.0) Fail("clip '" + name + "' has a negative length");
        if (auto it = data.find("loop"); it != data.end()) {
            if (!it->is_boolean()) Fail("loop of clip '" + name + "' is not true or false");
            clip.loop = it->get<bool>();
        }
        return clip;
    }

    void DeclareParams(const json& data) const {
        if (!data.is_object()) Fail("parameters are not an object");
        for (auto& [name, value] : data.items()) {
            // A fraction such as 1.0 is refused here, since it is not stored as an integer in the
            // JSON value.
            if (value.is_string() && value.get<std::string>() == "trigger")
                c.params.push_back({name, C::Trigger, 0});
            else if (value.is_boolean())
                c.params.push_back({name, C::Bool, value.get<bool>() ? 1 : 0});
            else if (value.is_number_integer())
                c.params.push_back({name, C::Int, value.get<int>()});
            else
                Fail("parameter '" + name + "' is not \"trigger\", a bool or an integer");
        }
    }

    // Makes sure the parameter exists with the type a condition implies.
    void Require(const std::string& name, int type, const std::string& text) const {
        // The type is fixed by the declaration or else by the first condition that uses the name;
        // later conditions have to agree with it.
        if (auto* p = c.FindParam(name)) {
            if (p->type != type)
                Fail("condition '" + text + "' does not fit the type of parameter '" + name + "'");
            return;
        }
        c.params.push_back({name, type, 0});
    }

    // Turns a text into one test: "!open" becomes open == 0, "open" asks for a set trigger or a
    // true bool, and "coins >= 10" compares an integer. As a side effect it declares parameters
    // not seen before, so the order of conditions can matter.
    C::Condition ReadCondition(const json& v) const {
        if (!v.is_string()) Fail("a condition is not a text");
        std::string text = v.get<std::string>();
        std::string s = Trim(text);
        C::Condition cond;
        if (!s.empty() && s[0] == '!') {
            cond.param = Trim(std::string_view(s).substr(1));
            cond.test = C::Test::Eq;
            cond.value = 0;
            if (cond.param.empty()) Fail("condition '" + text + "' names no parameter");
            Require(cond.param, C::Bool, text);
            return cond;
        }
        size_t op = s.find_first_of("=!<>");
        if (op == std::string::npos) {
            cond.param = s;
            if (cond.param.empty()) Fail("empty condition");
            // A bare name that is still unknown becomes a trigger. So "!open" followed by "open"
            // works on one bool, while "open" followed by "!open" fails on the type unless the
            // bool was declared.
            auto* p = c.FindParam(cond.param);
            if (p && p->type == C::Int) Fail("condition '" + text + "' needs a comparison for an integer");
            if (p && p->type == C::Bool) {
                cond.test = C::Test::Eq;
                cond.value = 1;
            } else {
                Require(cond.param, C::Trigger, text);
                cond.test = C::Test::Set;
            }
            return cond;
        }
        cond.param = Trim(std::string_view(s).substr(0, op));
        std::string_view rest = std::string_view(s).substr(op);
        struct Op {
            const char* text;
            C::Test test;
        };
        // The two-character operators come first. Otherwise ">=10" would match ">" and leave
        // "=10", which is not an integer.
        static constexpr Op ops[] = {{"==", C::Test::Eq}, {"!=", C::Test::Ne}, {">=", C::Test::Ge},
                                     {"<=", C::Test::Le}, {">", C::Test::Gt},  {"<", C::Test::Lt}};
        bool found = false;
        for (auto& o : ops) {
            std::string_view t(o.text);
            if (rest.substr(0, t.size()) == t) {
                cond.test = o.test;
                rest.remove_prefix(t.size());
                found = true;
                break;
            }
        }
        std::string value = Trim(rest);
        // A single "=" or a "!" in the middle stops the search above but matches no operator, so
        // it ends here as unreadable.
        if (!found || cond.param.empty() || value.empty()) Fail("condition '" + text + "' cannot be read");
        if (value == "true" || value == "false") {
            if (cond.test != C::Test::Eq && cond.test != C::Test::Ne)
                Fail("condition '" + text + "' compares a bool by size");
            cond.value = value == "true" ? 1 : 0;
            Require(cond.param, C::Bool, text);
            return cond;
        }
        // The whole text has to be consumed: "10x" stops at the x and is refused, as is a number
        // that does not fit an int.
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), cond.value);
        if (error != std::errc() || end != value.data() + value.size())
            Fail("condition '" + text + "': '" + value + "' is not an integer");
        Require(cond.param, C::Int, text);
        return cond;
    }

    void ReadTransitions(const json& data) const {
        if (!data.is_array()) Fail("transitions are not a list");
        for (auto& t : data) {
            if (!t.is_object() || !t.contains("from") || !t.contains("to") || !t["from"].is_string() ||
                !t["to"].is_string())
                Fail("a transition lacks \"from\" or \"to\"");
            C::Transition tr;
            std::string from = t["from"].get<std::string>();
            std::string to = t["to"].get<std::string>();
            // "any" and an unknown name both give -1 here, so the check below has to look at the
            // text to tell them apart.
            tr.from = from == "any" ? -1 : c.StateIndex(from);
            tr.to = c.StateIndex(to);
            if (from != "any" && tr.from < 0) Fail("transition from unknown state '" + from + "'");
            if (tr.to < 0) Fail("transition to unknown state '" + to + "'");
            if (auto it = t.find("when"); it != t.end()) {
                // A list means that all its conditions must hold; a single text is the short form
                // for a list of one.
                if (it->is_array())
                    for (auto& cond : *it) tr.when.push_back(ReadCondition(cond));
                else
                    tr.when.push_back(ReadCondition(*it));
            }
            if (auto it = t.find("exitTime"); it != t.end()) {
                if (it->is_boolean()) {
                    // true waits for the full length of the clip. false leaves the exit time
                    // unset, so such a transition still needs a condition.
                    if (it->get<bool>()) tr.exitTime = 1.0;
                } else {
                    tr.exitTime = Number(*it, "exitTime");
                }
            }
            // With neither, the transition would hold on every check and leave the state at once.
            // An empty "when" list counts as none.
            if (tr.when.empty() && !tr.exitTime)
                Fail("transition " + from + " -> " + to + " has neither \"when\" nor \"exitTime\"");
            c.transitions.push_back(std::move(tr));
        }
    }

    // The order of the sections is fixed by what they look up: states need the clips, the default
    // and the transitions need the states, and conditions need the declared parameters to choose
    // between trigger and bool.
    void Read(const json& data) const {
        if (!data.is_object()) Fail("animator data is not an object");
        if (auto it = data.find("parameters"); it != data.end()) DeclareParams(*it);
        if (auto it = data.find("clips"); it != data.end()) {
            if (!it->is_object()) Fail("clips are not an object");
            for (auto& [name, clip] : it->items()) {
                c.clips.push_back(ReadClip(name, clip));
                c.clipNames.push_back(name);
            }
        }
        auto clipIndex = [&](const std::string& name) {
            for (size_t i = 0; i < c.clipNames.size(); ++i)
                if (c.clipNames[i] == name) return static_cast<int>(i);
            return -1;
        };
        if (auto it = data.find("states"); it != data.end()) {
            if (!it->is_object()) Fail("states are not an object");
            for (auto& [name, clip] : it->items()) {
                if (name == "any") Fail("a state may not be called \"any\"");
                if (!clip.is_string()) Fail("state '" + name + "' does not name a clip");
                std::string clipName = clip.get<std::string>();
                // An empty clip name is a legal state that plays nothing; a name that is not found
                // is an error.
                int index = clipName.empty() ? -1 : clipIndex(clipName);
                if (!clipName.empty() && index < 0)
                    Fail("state '" + name + "' plays unknown clip '" + clipName + "'");
                c.states.push_back({name, index});
            }
        } else {
            // Without a "states" section every clip gets a state of its own name.
            for (size_t i = 0; i < c.clipNames.size(); ++i) {
                if (c.clipNames[i] == "any") Fail("a state may not be called \"any\"");
                c.states.push_back({c.clipNames[i], static_cast<int>(i)});
            }
        }
        if (auto it = data.find("default"); it != data.end()) {
            if (!it->is_string()) Fail("default is not a state name");
            // With no states at all defaultState stays -1, and the animator then does nothing when
            // updated.
            c.defaultState = c.StateIndex(it->get<std::string>());
            if (c.defaultState < 0) Fail("default state '" + it->get<std::string>() + "' is unknown");
        } else if (c.states.size() == 1) {
            c.defaultState = 0;
        } else if (c.states.size() > 1) {
            Fail("several states but no \"default\"");
        }
        if (auto it = data.find("transitions"); it != data.end()) ReadTransitions(*it);
        if (auto it = data.find("unscaled"); it != data.end()) {
            if (!it->is_boolean()) Fail("unscaled is not true or false");
            c.unscaled = it->get<bool>();
        }
    }
};

// Gives the track's value at a clip time: the first key's value before it, the last key's after
// it, and in between the eased way from one key to the next. Linear keys [0, 0] and [1, 10] give
// 2.5 at 0.25.
float Animator::Controller::Sample(const Track& track, double t) {
    const auto& keys = track.keys;
    // A key within the slack of the time counts as reached (a step lands on its frame).
    if (t <= keys.front().time) return keys.front().value;
    if (t + kTimeSlack >= keys.back().time) return keys.back().value;
    // Finds the first key that lies clearly after t. The two returns above guarantee that it
    // exists and has a key before it, and its time is greater than that key's, so the division
    // below is never by zero.
    auto next = std::upper_bound(keys.begin(), keys.end(), t + kTimeSlack,
                                 [](double time, const Key& k) { return time < k.time; });
    const auto& b = *next;
    const auto& a = *(next - 1);
    // The slack can pick a key that is a hair ahead of t; its value is then taken as reached.
    if (b.step || t <= a.time) return a.value;
    float u = static_cast<float>(std::clamp((t - a.time) / (b.time - a.time), 0.0, 1.0));
    return Lerp(a.value, b.value, ApplyEase(b.ease, u));
}

bool Animator::Controller::SetProperty(Node& node, Property property, float v) {
    using P = Property;
    // Compares exactly, so that a track resting on one value reports no change and causes no new
    // layout.
    auto set = [](float& field, float value) {
        if (field == value) return false;
        field = value;
        return true;
    };
    switch (property) {
        case P::X:
            return set(node.position.x, v);
        case P::Y:
            return set(node.position.y, v);
        case P::ScaleX:
            return set(node.scale.x, v);
        case P::ScaleY:
            return set(node.scale.y, v);
        case P::Scale: {
            // Both calls are made before the "or"; written as one expression, a changed x would
            // skip setting y.
            bool a = set(node.scale.x, v);
            bool b = set(node.scale.y, v);
            return a || b;
        }
        case P::Rotation:
            return set(node.rotation, v);
        case P::Alpha:
            return set(node.alpha, v);
        case P::Active: {
            bool on = v >= 0.5f;
            if (node.ActiveSelf() == on) return false;
            node.SetActive(on);
            return true;
        }
    }
    return false;
}

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Load(const json& data, const std::string& where) {
    // Built completely before anything is replaced: if Read throws, the current controller, state
    // and parameters stay as they were.
    auto controller = std::make_shared<Controller>();
    Controller::Loader{*controller, where}.Read(data);
    controller_ = std::move(controller);
    // Starts again from the declared values, so anything set before loading is lost and has to be
    // set afterwards.
    params_ = controller_->params;
    useUnscaledTime = controller_->unscaled;
    current_ = -1;
    elapsed_ = 0.0;
    ++entries_;  // ends the events of a state being played
    targets_.clear();
    // Entering a state looks up nodes and fires events, so before Wake the default state is left
    // for Wake to enter.
    if (awake_) EnsureState();
}

// --- parameters ---

void Animator::SetInteger(std::string_view name, int value) {
    // An unknown name is added, so the value can be read back even without a controller.
    ParamForSet(name, Controller::Int).value = value;
}

int Animator::GetInteger(std::string_view name) const {
    const Param* p = FindParam(name);
    return p ? p->value : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    ParamForSet(name, Controller::Bool).value = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->value != 0;
}

void Animator::SetTrigger(std::string_view name) {
    // Stays set across steps until a transition that tests it is taken or ResetTrigger clears it.
    ParamForSet(name, Controller::Trigger).value = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    // Unlike the setters, this neither warns about an unknown name nor creates it.
    if (Param* p = FindParam(name)) p->value = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return GetBool(name);
}

// --- states ---

bool Animator::Play(std::string_view state) {
    // Playing the current state again restarts it. Events at time 0 run inside this call, so by
    // its return the animator may already be in another state.
    int index = controller_ ? controller_->StateIndex(state) : -1;
    if (index < 0) {
        WarnOnce(Cat("state:", state), Cat("Animator on '", node().Name(), "': no state '", state, "'"));
        return false;
    }
    Enter(index);
    return true;
}

const std::string& Animator::CurrentState() const {
    // Gives the returned reference something to point to while no state is active.
    static const std::string none;
    return current_ >= 0 ? controller_->states[current_].name : none;
}

bool Animator::HasState(std::string_view state) const {
    return controller_ && controller_->StateIndex(state) >= 0;
}

double Animator::NormalizedTime() const {
    if (current_ < 0) return 0.0;
    int clip = controller_->states[current_].clip;
    double length = clip >= 0 ? controller_->clips[clip].length : 0.0;
    // Counts on past 1 for loops, and for other clips that have ended: 3 s into a 2 s clip gives
    // 1.5. A state without length reports 1, as if complete.
    return length > 0.0 ? elapsed_ / length : 1.0;
}

bool Animator::StateFinished() const {
    if (current_ < 0) return false;
    int clip = controller_->states[current_].clip;
    // A state that plays nothing is finished as soon as it is entered; a looping one never is.
    if (clip < 0) return true;
    const auto& c = controller_->clips[clip];
    return !c.loop && elapsed_ + kTimeSlack >= c.length;
}

// --- events ---

void Animator::BindEvent(std::string name, std::function<void()> operation) {
    // Binding a name again replaces its operation. An empty function is treated like an unbound
    // event.
    operations_[std::move(name)] = std::move(operation);
}

// --- playing ---

void Animator::Advance(double seconds) {
    EnsureState();
    // A step of 0 seconds is let through, so transitions still react to parameters while time
    // stands still.
    if (current_ < 0 || seconds < 0.0) return;
    double before = elapsed_;
    elapsed_ += seconds;
    // Remembered instead of the state's index, because an event may restart the same state and
    // leave current_ unchanged.
    long entry = entries_;
    int clip = controller_->states[current_].clip;
    if (clip >= 0) {
        const auto& c = controller_->clips[clip];
        // After a clip that does not loop has written its end pose, its nodes are left alone and
        // other code can move them.
        if (!holding_) {
            double t = elapsed_;
            if (c.loop)
                t = c.length > 0.0 ? std::fmod(elapsed_ + kTimeSlack, c.length) - kTimeSlack : 0.0;
            else if (t + kTimeSlack >= c.length)
                holding_ = true;
            // The subtraction of the slack above can give a tiny negative time: in a 1 s loop,
            // 0.9999999 s elapsed becomes about -0.0000001, which is raised to 0, the start of the
            // next round.
            ApplyPose(std::max(0.0, std::min(t, c.length)));
        }
        // Runs after the pose, so operations find the nodes where this step put them, and before
        // the transitions, so an event at the clip's end still fires when an exit time leaves the
        // state in the same step.
        FireEvents(before, elapsed_, false);
    }
    if (entries_ != entry) return;  // an event changed the state
    CheckTransitions();
}

void Animator::Wake() {
    awake_ = true;
    // Leaves a state that was already entered through Play as it is.
    EnsureState();
}

void Animator::Update() {
    if (!controller_) return;
    const GameTime& time = scene().Time();
    Advance(useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

void Animator::Configure(ComponentConfig& config) {
    bool hasClips = config.Has("clips") || config.Has("states");
    std::string file;
    config.Get("controller", file);
    if (!file.empty()) {
        std::string where = config.Where("controller");
        // Both would fill the same controller, and the second load would replace the first.
        if (hasClips) throw LayoutError(where + ": a controller file or clips, not both");
        auto text = scene().engine().resources().ReadText(file);
        if (!text) throw LayoutError(where + ": cannot read '" + file + "'");
        // The arguments turn exceptions off and allow comments in the file. Broken JSON then comes
        // back as a discarded value and is reported with its place in the layout.
        json data = json::parse(*text, nullptr, false, true);
        if (data.is_discarded()) throw LayoutError(where + ": '" + file + "' is not valid JSON");
        Load(data, file);
    } else if (hasClips) {
        // The component's own data is read by the same Loader, so it takes the same sections as a
        // controller file.
        Load(config.Data(), config.Where("clips"));
    }
    // Read last, because Load sets useUnscaledTime from the controller and would overwrite the
    // component's own choice.
    config.Get("unscaled", useUnscaledTime);
}

void Animator::EnsureState() {
    if (current_ < 0 && controller_ && controller_->defaultState >= 0) Enter(controller_->defaultState);
}

// Starts the state from time 0, even if it is the current one. Time left over from the previous
// state is not carried along.
void Animator::Enter(int state) {
    current_ = state;
    elapsed_ = 0.0;
    holding_ = false;
    // Raised before the events below run, so that callers further up the stack can tell their
    // state has ended.
    ++entries_;
    targets_.clear();
    int clip = controller_->states[state].clip;
    if (clip < 0) return;
    const auto& c = controller_->clips[clip];
    for (const auto& track : c.tracks) {
        Node* target = track.path.empty() ? &node() : node().Find(track.path);
        if (!target)
            WarnOnce(Cat("path:", track.path),
                     Cat("Animator on '", node().Name(), "': no node '", track.path, "' below it"));
        // A missing node is stored as null to keep targets_ in step with the clip's tracks;
        // ApplyPose pairs them by index.
        targets_.push_back(target);
    }
    // The pose applied next is then the whole clip, and later steps have nothing to write.
    if (c.length <= 0.0 && !c.loop) holding_ = true;
    ApplyPose(0.0);
    // Comes last because an event may enter another state or load a new controller, after which
    // the references held here no longer apply.
    FireEvents(0.0, 0.0, true);
}

// Needs a current state with a clip and targets_ filled by Enter. Tracks without a usable node are
// skipped while the others go on.
void Animator::ApplyPose(double clipTime) {
    int clip = controller_->states[current_].clip;
    const auto& c = controller_->clips[clip];
    bool changed = false;
    for (size_t i = 0; i < c.tracks.size(); ++i) {
        Node* target = targets_[i];
        if (!target || target->PendingDestroy()) continue;
        changed |=
            Controller::SetProperty(*target, c.tracks[i].property, Controller::Sample(c.tracks[i], clipTime));
    }
    // One request covers the whole pose, and none is made when no value moved.
    if (changed) scene().InvalidateLayout();
}

// Entering fires the events at time 0. Each later step covers the times after from up to and
// including to, with both ends shifted by the same slack, so neighbouring steps neither repeat an
// event nor miss one between them.
void Animator::FireEvents(double from, double to, bool entering) {
    int clip = controller_->states[current_].clip;
    if (clip < 0) return;
    const auto& c = controller_->clips[clip];
    if (c.events.empty()) return;
    // (time, event) pairs in the order they happen.
    std::vector<std::pair<double, const std::string*>> due;
    for (const auto& e : c.events) {
        if (entering) {
            if (e.time <= kTimeSlack) due.emplace_back(e.time, &e.operation);
            continue;
        }
        if (!c.loop || c.length <= 0.0) {
            if (e.time > from + kTimeSlack && e.time <= to + kTimeSlack)
                due.emplace_back(e.time, &e.operation);
            continue;
        }
        // Counts the rounds in which the event falls into this step. For a 2 s loop with an event
        // at 0.5, a step from 1.9 to 4.6 gives first = 1 and last = 2, so it fires for 2.5 and
        // 4.5.
        double first = std::floor((from + kTimeSlack - e.time) / c.length) + 1.0;
        double last = std::floor((to + kTimeSlack - e.time) / c.length);
        first = std::max(first, 0.0);
        // Rounds beyond the cap are dropped, not made up later, since the next step begins at to.
        last = std::min(last, first + kMaxRoundsPerStep - 1);
        for (double n = first; n <= last; n += 1.0) due.emplace_back(n * c.length + e.time, &e.operation);
    }
    // The loop above collects event by event: events at 0.2 and 0.8 in a 1 s loop over two rounds
    // arrive as 0.2, 1.2, 0.8, 1.8 and have to be interleaved.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    names.reserve(due.size());
    for (auto& d : due) names.push_back(*d.second);  // the controller may be replaced by an event
    long entry = entries_;
    for (const auto& name : names) {
        if (entries_ != entry) return;  // an event changed the state: the old state's events end
        auto it = operations_.find(name);
        if (it == operations_.end() || !it->second) {
            // An unbound event does not stop the ones after it.
            WarnOnce(Cat("event:", name),
                     Cat("Animator on '", node().Name(), "': event '", name, "' is not bound"));
            continue;
        }
        auto operation = it->second;  // the operation may rebind itself
        operation();
    }
}

// Takes at most one transition per call; with several steps of a chain ready, each waits for a
// later Advance.
bool Animator::CheckTransitions() {
    if (current_ < 0) return false;
    const auto& c = *controller_;
    auto holds = [&](const Controller::Transition& t) {
        if (t.exitTime) {
            int clip = c.states[current_].clip;
            // Without a clip the length is 0, so a non-negative exit time has passed at once.
            double length = clip >= 0 ? c.clips[clip].length : 0.0;
            if (elapsed_ + kTimeSlack < *t.exitTime * length) return false;
        }
        for (const auto& cond : t.when) {
            const Param* p = FindParam(cond.param);
            int v = p ? p->value : 0;
            bool ok = false;
            switch (cond.test) {
                case Controller::Test::Set:
                    ok = v != 0;
                    break;
                case Controller::Test::Eq:
                    ok = v == cond.value;
                    break;
                case Controller::Test::Ne:
                    ok = v != cond.value;
                    break;
                case Controller::Test::Gt:
                    ok = v > cond.value;
                    break;
                case Controller::Test::Lt:
                    ok = v < cond.value;
                    break;
                case Controller::Test::Ge:
                    ok = v >= cond.value;
                    break;
                case Controller::Test::Le:
                    ok = v <= cond.value;
                    break;
            }
            if (!ok) return false;
        }
        return true;
    };
    const Controller::Transition* taken = nullptr;
    for (int pass = 0; pass < 2 && !taken; ++pass) {
        for (const auto& t : c.transitions) {
            // Transitions from any state go first and skip those leading to the current state,
            // which would otherwise restart it on each check while their condition holds. The
            // second pass takes the current state's own, and these may lead back to it.
            bool fromHere = pass == 0 ? t.from < 0 && t.to != current_ : t.from == current_;
            if (fromHere && holds(t)) {
                taken = &t;
                break;
            }
        }
    }
    if (!taken) return false;
    // Uses up just the triggers the taken transition tested. This has to precede Enter, whose
    // events may set the same trigger again; clearing it afterwards would lose that.
    for (const auto& cond : taken->when)
        if (cond.test == Controller::Test::Set) ResetTrigger(cond.param);
    auto keep = controller_;  // the transition stays valid while entering
    Enter(taken->to);
    return true;
}

// The pointer, like the reference from ParamForSet, is good until a parameter is added or a
// controller is loaded.
Animator::Param* Animator::FindParam(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

// Never refuses: a parameter of another type is still returned for writing and keeps its type, and
// an unknown one is created. With a controller loaded both cases are logged; without one, creating
// a parameter is silent.
Animator::Param& Animator::ParamForSet(std::string_view name, int type) {
    if (Param* p = FindParam(name)) {
        if (p->type != type)
            WarnOnce(Cat("type:", name), Cat("Animator on '", node().Name(), "': parameter '", name,
                                             "' is set as another type than it has"));
        return *p;
    }
    if (controller_)
        WarnOnce(Cat("param:", name), Cat("Animator on '", node().Name(), "': no parameter '", name, "'"));
    params_.push_back({std::string(name), type, 0});
    return params_.back();
}

void Animator::WarnOnce(const std::string& key, const std::string& message) {
    // insert reports whether the key is new, so a repeated fault is logged once per animator. The
    // prefixes in the keys keep a state and a parameter of the same name apart.
    if (warned_.insert(key).second) LogWarning(message);
}

}  // namespace d2g
