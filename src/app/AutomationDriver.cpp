/*
 * Plays the game on command: each input line is a JSON object, and each gets a one-line JSON
 * reply. Run reads the lines, Handle parses one and turns the outcome into a reply, and Dispatch
 * picks the method that does the work. A command refuses by throwing CommandError, from however
 * deep in the helpers, and Handle makes it the error reply. Whatever moves the game on goes
 * through RunFrame, which sets finished_ when the frame runner reports the end. Once finished_ is
 * set, Run stops reading and Dispatch refuses further commands.
 */
#include "app/AutomationDriver.h"

#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "app/GameApp.h"
#include "core/BuffManager.h"
#include "core/Clock.h"
#include "core/FeverGauge.h"
#include "core/GameManager.h"
#include "core/MPSMeter.h"
#include "core/SaveManager.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/NumberText.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Widget.h"
#include "lottery/Lottery.h"
#include "platform/Log.h"
#include "platform/local/LocalRewardedAds.h"
#include "progression/TapView.h"
#include "rewards/NoticeView_YorN.h"

namespace d2g {
namespace {

using Json = nlohmann::ordered_json;

// A refused command: its message becomes the error reply.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The upper bound of both "n" of frames and "max_frames" of wait_scene.
constexpr long long kMaxFramesPerCommand = 1'000'000'000;
constexpr long long kDefaultSceneWait = 3600;  // a minute of frames
constexpr int kMaxCommandDepth = 64;

// A float as the shortest decimal that reads back as it, so that 0.1f replies 0.1 and not 0.10000000149.
double Tidy(float value) {
    // NaN and the infinities skip the round trip through text; the JSON writer prints them as
    // null.
    if (!std::isfinite(value)) return value;
    char buffer[32];
    // The float overload picks the fewest digits that identify the float. Reading those digits
    // back as a double gives the double nearest to them, which the JSON writer then prints just as
    // short.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double out = value;
    if (ec == std::errc()) fast_float::from_chars(buffer, end, out);
    return out;
}

Json RectJson(const RectF& r) {
    return Json::array({Tidy(r.x), Tidy(r.y), Tidy(r.w), Tidy(r.h)});
}

// The reference points into the request, so it must not be used after the request is gone.
const Json& Field(const Json& request, const char* key) {
    auto it = request.find(key);
    if (it == request.end()) throw CommandError(Cat("\"", key, "\" is missing"));
    return *it;
}

// Reads a whole number within minValue and maxValue, both included. A number written with a
// fraction part counts when that part is zero: 3.0 is taken as 3, while 3.5 is refused.
long long WholeField(const Json& request, const char* key, long long minValue, long long maxValue) {
    const Json& v = Field(request, key);
    long long out = 0;
    if (v.is_number_integer()) {
        // Checked before the conversion to signed, which would wrap: 18446744073709551615 would
        // become -1 and pass a range that allows negative numbers, such as that of an int
        // preference.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(maxValue))
            throw CommandError(Cat("\"", key, "\" must be at most ", maxValue));
        out = v.get<long long>();
    } else if (v.is_number_float() && std::trunc(v.get<double>()) == v.get<double>() &&
               std::abs(v.get<double>()) < 9.0e18) {
        // The bound of 9.0e18 on the size keeps this conversion inside long long, whose largest
        // value is about 9.22e18; beyond that the cast would be undefined.
        out = static_cast<long long>(v.get<double>());
    } else {
        throw CommandError(Cat("\"", key, "\" must be a whole number"));
    }
    if (out < minValue || out > maxValue)
        throw CommandError(Cat("\"", key, "\" must be from ", minValue, " to ", maxValue));
    return out;
}

double NumberField(const Json& request, const char* key) {
    const Json& v = Field(request, key);
    if (!v.is_number()) throw CommandError(Cat("\"", key, "\" must be a number"));
    double d = v.get<double>();
    if (!std::isfinite(d)) throw CommandError(Cat("\"", key, "\" must be finite"));
    return d;
}

bool BoolField(const Json& request, const char* key) {
    const Json& v = Field(request, key);
    if (!v.is_boolean()) throw CommandError(Cat("\"", key, "\" must be true or false"));
    return v.get<bool>();
}

std::string StringField(const Json& request, const char* key) {
    const Json& v = Field(request, key);
    if (!v.is_string()) throw CommandError(Cat("\"", key, "\" must be a string"));
    return v.get<std::string>();
}

const char* TypeName(PrefValueType type) {
    switch (type) {
        case PrefValueType::Int:
            return "int";
        case PrefValueType::Float:
            return "float";
        case PrefValueType::String:
            return "string";
    }
    return "?";
}

// The caller passes the type the store reports for the key, so the value is read with the getter
// that matches how it was stored.
Json PrefValue(const PreferenceStore& prefs, const std::string& key, PrefValueType type) {
    switch (type) {
        case PrefValueType::Int:
            return prefs.GetInt(key);
        case PrefValueType::Float:
            return Tidy(prefs.GetFloat(key));
        case PrefValueType::String:
            return prefs.GetString(key);
    }
    return nullptr;
}

// Answers the in-house ad on screen as the player would end it: watched to the end, closed early, or failed.
Json AnswerAd(GameApp& app, const Json& request) {
    std::string result = StringField(request, "result");
    // Any unknown word falls through to Failed here, and the comparison below then catches it:
    // "done" becomes Failed, whose name is not "done", so the command is refused.
    AdResult answer = result == "finished"  ? AdResult::Finished
                      : result == "skipped" ? AdResult::Skipped
                                            : AdResult::Failed;
    if (result != AdResultName(answer))
        throw CommandError(Cat("\"result\" is finished, skipped or failed, not '", result, "'"));
    LocalRewardedAds* ads = app.LocalAds();
    if (!ads) throw CommandError("the ads are not the game's own: nothing to answer");
    // Read before answering, while the ad is still the one shown. When none is shown the answer is
    // refused and this value is dropped.
    std::string placement = ads->ShownPlacement();
    if (!ads->AnswerShownAd(answer)) throw CommandError("no ad is shown");
    return {{"result", result}, {"placement", placement}};
}

// An indent of -1 keeps the reply on one line, which the line protocol depends on; line breaks
// inside strings come out escaped. Bytes that are not valid UTF-8 are replaced, where the default
// handler would throw.
std::string Dump(const Json& reply) {
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

AutomationDriver::AutomationDriver(GameApp& app, FrameRunner runFrame)
    : app_(app), runFrame_(std::move(runFrame)) {
    // Without a runner from the caller, a frame is a plain fixed step that never reports an end.
    // The lambda holds this driver's address, so a copied or moved driver would still step through
    // the old one.
    if (!runFrame_)
        runFrame_ = [this](const PlatformEvents& events) {
            app_.StepFixed(events);
            return true;
        };
}

// Answers one line. A blank line gets no reply at all; any other line gets exactly one, and a
// refused command leaves the driver usable for the next.
std::optional<std::string> AutomationDriver::Handle(std::string_view line) {
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
    Json request;
    try {
        // Copying and printing a value recurse into it: a line nested deeper than any command would overflow
        // the stack when its "id" is echoed, so it is refused while parsing.
        request = Json::parse(line, [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxCommandDepth) throw CommandError(Cat("nested deeper than ", kMaxCommandDepth));
            return true;
        });
    } catch (const CommandError& ex) {
        // No "id" can be echoed here, as there is no parsed request to take it from.
        return Dump({{"ok", false}, {"error", Cat("malformed JSON: ", ex.what())}});
    } catch (const Json::exception& ex) {
        // Not only syntax errors: a number too large for a double (1e999) is refused while parsing as well.
        return Dump({{"ok", false}, {"error", Cat("malformed JSON: ", ex.what())}});
    }
    // Remembered before the command runs, so that only the reply during which the game ended
    // carries "quit", not the refusals that follow it.
    const bool wasFinished = finished_;
    Json reply{{"ok", true}};
    try {
        if (!request.is_object()) throw CommandError("a command is a JSON object like {\"cmd\":\"state\"}");
        auto cmd = request.find("cmd");
        if (cmd == request.end() || !cmd->is_string())
            throw CommandError("\"cmd\" is missing or not a string");
        Json result = Dispatch(request);
        // The command's fields are added after "ok", and the ordered JSON type keeps them in that
        // order.
        for (auto& [key, value] : result.items()) reply[key] = std::move(value);
    } catch (const CommandError& ex) {
        reply = {{"ok", false}, {"error", ex.what()}};
    } catch (const std::exception& ex) {
        // Something in the game threw; the game itself goes on.
        LogError("automation command failed: ", ex.what());
        // The whole reply is replaced, so an error never carries fields of a half-finished result.
        reply = {{"ok", false}, {"error", Cat("failed: ", ex.what())}};
    }
    // The "id" is copied as it came, whatever its type, and on errors too, so the sender can match
    // replies to commands.
    if (request.is_object() && request.contains("id")) reply["id"] = request["id"];
    if (!wasFinished && !quitCommand_ && (finished_ || app_.QuitRequested())) {
        // The game ended on its own (the quit dialog, a closed window): the driver ends after this reply.
        finished_ = true;
        reply["quit"] = true;
    }
    return Dump(reply);
}

// Reads until a quit, the end of the input or a failed write, then shuts the game down in each
// case.
int AutomationDriver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!finished_ && std::getline(in, line)) {
        if (auto reply = Handle(line)) {
            out << *reply << '\n';
            // Flushed after each reply: a sender that waits for the answer before its next command
            // would otherwise hang on a buffered line.
            out.flush();
            if (!out) break;  // nobody listens any more
        }
    }
    app_.Shutdown();  // the end of the input quits as a quit does (and a quit already saved: no harm)
    finished_ = true;
    return 0;
}

// Relies on Handle having checked that "cmd" is there and is a string. A new command needs a line
// here and its name in Help.
AutomationDriver::Json AutomationDriver::Dispatch(const Json& request) {
    const std::string cmd = request["cmd"].get<std::string>();
    // Run leaves its loop once finished, so this refusal is for callers that go on passing lines
    // to Handle themselves; even help is refused then.
    if (finished_) throw CommandError("the game has quit");
    if (cmd == "frames") return Frames(request);
    if (cmd == "clock") return Clock(request);
    if (cmd == "nodes") return Nodes(request);
    if (cmd == "text") return TextOf(request);
    if (cmd == "tap") return Tap(request);
    if (cmd == "tap_at") return TapAt(request);
    if (cmd == "back") return Back();
    if (cmd == "pause") return PauseOrFocus(request, true);
    if (cmd == "focus") return PauseOrFocus(request, false);
    if (cmd == "pref_get") return PrefGet(request);
    if (cmd == "pref_set") return PrefSet(request);
    if (cmd == "scene") return SceneInfo();
    if (cmd == "load_scene") return LoadScene(request);
    if (cmd == "wait_scene") return WaitScene(request);
    if (cmd == "state") return State();
    if (cmd == "screenshot") return Screenshot(request);
    if (cmd == "quit") return Quit();
    if (cmd == "ad") return AnswerAd(app_, request);
    if (cmd == "help") return Help();
    throw CommandError(Cat("unknown command '", cmd, "' (try {\"cmd\":\"help\"})"));
}

// --- commands ---

AutomationDriver::Json AutomationDriver::Frames(const Json& request) {
    // Zero is allowed and runs nothing, which makes the command a way to read the time and the
    // frame count.
    long long n = WholeField(request, "n", 0, kMaxFramesPerCommand);
    long long ran = 0;
    while (ran < n && !finished_ && !app_.QuitRequested()) {
        // A frame the runner refuses is not counted. With n at 10 and the fourth frame refused,
        // the reply says 3, so the sender should read "frames" and not assume n.
        if (!RunFrame()) break;
        ++ran;
    }
    const GameTime& time = app_.engine().Time();
    return {{"frames", ran}, {"time", time.time}, {"frame", time.frameCount}};
}

AutomationDriver::Json AutomationDriver::Clock(const Json& request) {
    DeviceClock& clock = *app_.platform().clock;
    // Without "advance" the command only reads the clock. A negative number passes the checks as
    // well.
    if (request.contains("advance")) {
        double seconds = NumberField(request, "advance");
        // Every time the game stores or shows is a finite number of seconds.
        if (!std::isfinite(clock.NowSeconds() + seconds))
            throw CommandError("\"advance\" moves the clock beyond any time");
        clock.Advance(seconds);
    }
    return {{"seconds", clock.NowSeconds()}};
}

// Lists the nodes on screen, or with "all" the hidden ones too, each with its rectangle in canvas
// units as x, y, width, height.
AutomationDriver::Json AutomationDriver::Nodes(const Json& request) {
    Scene& scene = ActiveScene();
    bool all = request.contains("all") && BoolField(request, "all");
    const Node* under = nullptr;
    if (request.contains("under")) under = &ResolveNode(scene, StringField(request, "under"));
    // The rectangles below come from the layout, so it has to be brought up to date before the
    // walk.
    scene.EnsureLayout();
    Json list = Json::array();
    scene.ForEachNode([&](Node& node) {
        // A node marked for destruction may still be in the tree, but it is as good as gone for
        // the sender; ResolveNode skips it likewise.
        if (node.PendingDestroy()) return;
        if (under && !node.IsWithin(under)) return;
        bool shown = node.ActiveInHierarchy();
        if (!shown && !all) return;
        Json entry{{"name", node.Name()}, {"path", node.Path()}, {"rect", RectJson(scene.CanvasRect(node))}};
        if (auto* text = node.GetComponent<Text>()) entry["text"] = text->GetText();
        // Present only on nodes that carry a handler themselves. A label on a button has no such
        // field, though a tap on it may still work.
        if (auto* handler = node.GetComponent<PointerHandler>())
            entry["interactable"] = handler->Interactable();
        // Without "all" the hidden nodes were skipped above, so the field would be true throughout
        // and is left out.
        if (all) entry["shown"] = shown;
        list.push_back(std::move(entry));
    });
    return {{"scene", scene.Index()}, {"nodes", std::move(list)}};
}

// Hidden nodes are read as well, with "shown" telling them apart; a node without a text component
// is an error, not an empty string.
AutomationDriver::Json AutomationDriver::TextOf(const Json& request) {
    Node& node = ResolveNode(ActiveScene(), StringField(request, "node"));
    auto* text = node.GetComponent<Text>();
    if (!text) throw CommandError(Cat("node ", node.Path(), " has no text"));
    return {{"node", node.Path()}, {"text", text->GetText()}, {"shown", node.ActiveInHierarchy()}};
}

// Taps the centre of a node, but only where a player's finger would reach it. The checks go from
// running, shown and sized, through inside the canvas, to uncovered and interactable, and each
// failure has its own message. Nothing is pressed unless all of them pass.
AutomationDriver::Json AutomationDriver::Tap(const Json& request) {
    Scene& scene = ActiveScene();
    Node& node = ResolveNode(scene, StringField(request, "node"));
    // Copied now, because the press runs a frame in which the node may be destroyed, and the reply
    // still needs its path.
    const std::string path = node.Path();
    RequireRunning("a tap");
    if (!node.ActiveInHierarchy()) throw CommandError(Cat("hidden: ", path));
    // Forces the layout to be worked out anew, even if it is taken to be current, so that the
    // centre below matches where the node now stands.
    scene.InvalidateLayout();
    scene.EnsureLayout();
    RectF rect = scene.CanvasRect(node);
    if (rect.w <= 0 || rect.h <= 0) throw CommandError(Cat("not on screen: ", path, " has no area"));
    Vec2 centre = rect.Center();
    Vec2 canvas = app_.engine().CanvasSize();
    // The right and bottom edges are excluded: on a canvas 720 wide, x = 719.9 is inside and x =
    // 720 is not.
    if (centre.x < 0 || centre.y < 0 || centre.x >= canvas.x || centre.y >= canvas.y)
        throw CommandError(Cat("not on screen: the centre of ", path, " lies outside the canvas"));
    Node* hit = scene.HitTest(centre);
    // A press lands on the topmost node there. It reaches this node when that is the node, a part of it, or
    // the node it sits on (a label on its button); anything else lies over it.
    if (hit && !hit->IsWithin(&node) && !node.IsWithin(hit))
        throw CommandError(Cat("covered by ", hit->Path()));
    // The handler is looked up from the node that was hit, not from the one named, since the hit
    // node is what a real press would go to. When nothing was hit there is no handler, and the tap
    // is refused.
    PointerHandler* handler = hit ? EventSystem::HandlerFor(hit) : nullptr;
    if (!handler || !handler->Interactable()) throw CommandError(Cat("not interactable: ", path));
    PressAt(centre.x, centre.y);
    return {{"node", path}, {"at", Json::array({Tidy(centre.x), Tidy(centre.y)})}};
}

// Presses a point with none of the checks Tap makes: a covered, inert or empty spot is pressed all
// the same, and "hit" tells what lay there, or null.
AutomationDriver::Json AutomationDriver::TapAt(const Json& request) {
    Scene& scene = ActiveScene();
    RequireRunning("a tap");
    float x = static_cast<float>(NumberField(request, "x"));
    float y = static_cast<float>(NumberField(request, "y"));
    Node* hit = scene.HitTest({x, y});
    // The path is taken before the press, after which the node may no longer exist.
    Json reply{{"hit", hit ? Json(hit->Path()) : Json(nullptr)}};
    PressAt(x, y);
    return reply;
}

// The key press is handed to a single frame; what it leads to is seen with a later command such as
// state.
AutomationDriver::Json AutomationDriver::Back() {
    RequireRunning("the back key");
    PlatformEvents events;
    events.backPressed = true;
    RunFrame(events);
    return Json::object();
}

// Shared by pause and focus. It has no RequireRunning, since {"cmd":"pause","on":false} must get
// through while the game is paused.
AutomationDriver::Json AutomationDriver::PauseOrFocus(const Json& request, bool pause) {
    PlatformEvents events;
    bool on = BoolField(request, "on");
    (pause ? events.pause : events.focus) = on;
    RunFrame(events);
    // Read after the frame, so the reply gives the engine's own state and not merely an echo of
    // "on".
    return {{"paused", app_.engine().Paused()}, {"focused", app_.engine().Focused()}};
}

AutomationDriver::Json AutomationDriver::PrefGet(const Json& request) {
    const std::string key = StringField(request, "key");
    const PreferenceStore& prefs = *app_.platform().prefs;
    auto type = prefs.TypeOf(key);
    // A key that was never stored is a normal answer, not an error, so a script can test for it.
    if (!type) return {{"key", key}, {"absent", true}};
    return {{"key", key}, {"type", TypeName(*type)}, {"value", PrefValue(prefs, key, *type)}};
}

// The type has to be named, because a JSON number such as 3 does not tell an int from a float.
AutomationDriver::Json AutomationDriver::PrefSet(const Json& request) {
    const std::string key = StringField(request, "key");
    const std::string type = StringField(request, "type");
    if (key.empty()) throw CommandError("\"key\" must not be empty");
    PreferenceStore& prefs = *app_.platform().prefs;
    if (type == "int") {
        prefs.SetInt(key, static_cast<int>(WholeField(request, "value", std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max())));
    } else if (type == "float") {
        double v = NumberField(request, "value");
        // Tested while still a double, as casting a number beyond the float range is undefined.
        if (std::abs(v) > std::numeric_limits<float>::max())
            throw CommandError("\"value\" is too large for a float");
        prefs.SetFloat(key, static_cast<float>(v));
    } else if (type == "string") {
        prefs.SetString(key, StringField(request, "value"));
    } else {
        throw CommandError("\"type\" must be \"int\", \"float\" or \"string\"");
    }
    // As the game writes a flag: at once and to disk. Components read it at their next scene start.
    SaveManager::SaveImd(prefs);
    // Reads the key back from the store, so the reply shows the stored type and value, a float
    // being rounded to float precision. The "key" field serves both commands.
    Json reply = PrefGet(request);
    // Writes still pending after the save mean it did not all reach the disk, and the reply then
    // says false.
    reply["saved"] = prefs.PendingCount() == 0;
    return reply;
}

AutomationDriver::Json AutomationDriver::SceneInfo() {
    Scene* scene = app_.engine().ActiveScene();
    // Index -1 stands for no active scene. Unlike ActiveScene this does not throw, so wait_scene
    // can use it to word its own error.
    if (!scene) return {{"index", -1}, {"name", nullptr}};
    return {{"index", scene->Index()}, {"name", scene->Name()}};
}

AutomationDriver::Json AutomationDriver::LoadScene(const Json& request) {
    int index = static_cast<int>(WholeField(request, "index", 0, std::numeric_limits<int>::max()));
    if (!app_.engine().HasScene(index)) throw CommandError(Cat("no scene with index ", index));
    RequireRunning("loading a scene");
    // Counted before the load so that reloading the active scene really waits. If scene 1 is
    // active after 4 activations, loading 1 is done only once the count is above 4; the index
    // alone would match at once.
    std::uint64_t before = app_.SceneActivations();
    app_.engine().LoadScene(index);
    long long used = 0;
    if (!WaitForScene(index, before, kDefaultSceneWait, used))
        throw CommandError(Cat("scene ", index, " did not start"));
    Json reply = SceneInfo();
    reply["frames"] = used;
    return reply;
}

// Unlike LoadScene it loads nothing and only runs frames until the scene is there. When both
// "name" and "index" are given, the name decides.
AutomationDriver::Json AutomationDriver::WaitScene(const Json& request) {
    int index = -1;
    if (request.contains("name")) {
        std::string name = StringField(request, "name");
        index = app_.engine().SceneIndexOf(name);
        if (index < 0) throw CommandError(Cat("no scene named '", name, "'"));
    } else {
        index = static_cast<int>(WholeField(request, "index", 0, std::numeric_limits<int>::max()));
        if (!app_.engine().HasScene(index)) throw CommandError(Cat("no scene with index ", index));
    }
    RequireRunning("waiting for a scene");
    long long maxFrames = request.contains("max_frames")
                              ? WholeField(request, "max_frames", 0, kMaxFramesPerCommand)
                              : kDefaultSceneWait;
    long long used = 0;
    // With 0 as the earlier activation count, a scene that is already active and has run a frame
    // satisfies the wait at once, with 0 frames used.
    if (!WaitForScene(index, 0, maxFrames, used)) {
        Json now = SceneInfo();
        throw CommandError(Cat("scene ", index, " not reached in ", used, " frames; scene ",
                               now["index"].dump(), " is active"));
    }
    Json reply = SceneInfo();
    reply["frames"] = used;
    return reply;
}

// Gathers the game's state without running a frame. Parts whose object is absent are left out of
// the reply rather than filled with made-up values, so a sender must test for "ticket", "fever",
// "buffs", "income", "tab" and "offline".
AutomationDriver::Json AutomationDriver::State() {
    Scene& scene = ActiveScene();
    Json state{{"scene_index", scene.Index()}, {"scene_name", scene.Name()}};
    GameManager* gm = GameManager::Instance(scene);
    state["game_manager"] = gm != nullptr;
    // A scene without a game manager gets only its index, its name and "game_manager" false.
    if (!gm) return state;
    double money = gm->GetMoney();
    state["money"] = money;
    state["money_text"] = FormatGeneral(money);
    state["gems"] = gm->GetCrystal();
    state["scene"] = gm->_Int_SceneNum;
    state["popups"] = gm->PopListSize();
    state["frozen"] = gm->ProgressFrozen();
    Json dialog{{"shown", false}};
    // "dialog" is there either way; its "index" is added only when the scene has such a dialog,
    // shown or not.
    if (auto* yesNo = scene.Find<NoticeView_YorN>()) {
        dialog["shown"] = yesNo->IsShown();
        dialog["index"] = yesNo->_Int_Index;
    }
    state["dialog"] = std::move(dialog);

    // The scratch loop: the lottery played, the ticket on screen, what the items made of the character.
    int lottery = gm->GetCurrentLotteryIndex();
    // A negative index means no lottery is being played, so no level is looked up for it and 0 is
    // given.
    state["lottery"] = {{"index", lottery}, {"level", lottery >= 0 ? gm->LoadLotteryLevel(lottery) : 0}};
    if (Lottery* ticket = gm->_Lottery; ticket && ticket->GetInfo()) {
        Json marked = Json::array();
        for (bool slot : ticket->GetMarkedSlots()) marked.push_back(slot);
        double prize = ticket->GetPrize();
        // "prize" is the ticket's own figure, and "payout" is what the game manager makes of it
        // for this grade.
        state["ticket"] = {{"hp", ticket->GetHp()},
                           {"max_hp", ticket->GetMaxHp()},
                           {"grade", ticket->GetGrade()},
                           {"marked", std::move(marked)},
                           {"prize", prize},
                           {"payout", gm->PayoutOf(ticket->GetGrade(), prize)}};
    }
    state["stats"] = {{"luk", gm->GetLuk()},
                      {"int", gm->GetInt()},
                      {"will", gm->GetWill()},
                      {"mood", gm->GetMood()},
                      {"pop", gm->GetPop()}};
    state["spoon"] = gm->GetSpoonIndex();
    if (FeverGauge* fever = gm->_FeverGauge) {
        state["fever"] = {
            {"gauge", fever->GetCount()}, {"threshold", fever->_Int_Threshold}, {"on", gm->GetIsFever()}};
    }
    if (BuffManager* buffs = gm->bufManager) {
        state["buffs"] = {{"auto_scratch", buffs->_Int_BufCount_AutoScratch},
                          {"cat_scratch", buffs->_Int_BufCount_CatScratch},
                          {"double_income", buffs->_Int_BufCount_DoubleIncome}};
    }
    if (MPSMeter* meter = gm->_MPSMeter) state["income"] = meter->GetAvgMps();
    state["alerts"] = {
        {"lottery", gm->_IsAlert_Lottery}, {"friend", gm->_IsAlert_Friend}, {"item", gm->_IsAlert_Item}};

    // What the player bought: levels by catalogue index, owned items, the part-time runs and the tab panel.
    Json lotteries = Json::array();
    for (int i = 0; i < static_cast<int>(gm->_Arr_LotteryInfo.size()); ++i)
        lotteries.push_back(gm->LoadLotteryLevel(i));
    state["lotteries"] = std::move(lotteries);
    Json friends = Json::array();
    for (int i = 0; i < static_cast<int>(gm->_Arr_FriendInfo.size()); ++i)
        friends.push_back(gm->LoadFriendLevel(i));
    state["friends"] = std::move(friends);
    Json owned = Json::array();
    // Holds the indices of owned items, not one entry per item: owning 0 and 3 gives [0,3],
    // whereas "lotteries" and "friends" have a level at every index.
    for (int i = 0; i < static_cast<int>(gm->_Arr_ItemInfo.size()); ++i)
        if (gm->LoadItem(i)) owned.push_back(i);
    state["items"] = std::move(owned);
    Json jobs = Json::array();
    for (int i = 0; i < static_cast<int>(gm->_Arr_PartTimeInfo.size()); ++i)
        jobs.push_back({{"level", gm->LoadPartTimeLevel(i)}, {"start", gm->LoadParttimeStartDate(i)}});
    state["jobs"] = std::move(jobs);
    if (TapView* tabs = gm->_TapView) {
        state["tab"] = tabs->GetActiveIndex();
        state["badge"] = tabs->GetPartTimeCount();
    }
    // The namespace is spelled out because inside this class the plain name Clock means the clock
    // command's method.
    if (d2g::Clock* clock = gm->clock) {
        bool waiting = clock->IsOfflineIncomeWaiting();
        // The stored span is passed on only while income is waiting; otherwise the reply says 0
        // whatever the field holds.
        state["offline"] = {{"waiting", waiting}, {"seconds", waiting ? clock->_Double_OfflineTime : 0.0}};
    }
    return state;
}

AutomationDriver::Json AutomationDriver::Screenshot(const Json& request) {
    const std::string path = StringField(request, "path");
    if (!app_.CanScreenshot()) throw CommandError("screenshot needs --offscreen or a window");
    // Stepping frames need not have drawn anything, so the present state is drawn before it is
    // saved.
    app_.Render();
    if (!app_.renderer().SaveScreenshot(path))
        throw CommandError(Cat("could not save the screenshot to ", path));
    return {{"path", path}};
}

// Sets quitCommand_ as well, which keeps Handle from adding the "quit" mark meant for a game that
// ended by itself.
AutomationDriver::Json AutomationDriver::Quit() {
    bool saved = app_.Shutdown();
    finished_ = true;
    quitCommand_ = true;
    return {{"saved", saved}};
}

AutomationDriver::Json AutomationDriver::Help() {
    // Written out by hand, so it must be kept in step with the names Dispatch compares.
    return {{"commands",
             {"frames", "clock", "nodes", "text", "tap", "tap_at", "back", "pause", "focus", "pref_get",
              "pref_set", "scene", "load_scene", "wait_scene", "state", "screenshot", "ad", "quit", "help"}}};
}

// --- helpers ---

void AutomationDriver::RequireRunning(const char* what) {
    // Called before input or scene changes, so that a paused game gives a clear refusal instead of
    // a command that appears to do nothing.
    if (app_.engine().Paused())
        throw CommandError(Cat("paused: ", what, " needs a running game ({\"cmd\":\"pause\",\"on\":false})"));
}

Scene& AutomationDriver::ActiveScene() {
    Scene* scene = app_.engine().ActiveScene();
    if (!scene) throw CommandError("no scene is running");
    return *scene;
}

// Finds the one node meant by a name or a path, and refuses rather than guesses. A single match is
// returned even when hidden, leaving it to callers such as Tap to object.
Node& AutomationDriver::ResolveNode(Scene& scene, const std::string& nameOrPath) {
    if (nameOrPath.empty()) throw CommandError("\"node\" must not be empty");
    std::vector<Node*> found;
    // A slash anywhere makes it a full path, compared as a whole: "Panel/Buy" does not match a
    // node whose path is "Root/Panel/Buy". Without a slash only the node's own name counts.
    const bool byPath = nameOrPath.find('/') != std::string::npos;
    scene.ForEachNode([&](Node& n) {
        if (n.PendingDestroy()) return;
        if (byPath ? n.Path() == nameOrPath : n.Name() == nameOrPath) found.push_back(&n);
    });
    if (found.empty()) throw CommandError(Cat("no node '", nameOrPath, "' in scene ", scene.Name()));
    if (found.size() == 1) return *found.front();
    // Of several, the one on screen is the one the player can mean.
    Node* shown = nullptr;
    int shownCount = 0;
    for (Node* n : found)
        if (n->ActiveInHierarchy()) {
            shown = n;
            ++shownCount;
        }
    // With several matches, none shown is as ambiguous as two shown, and the error then lists
    // every path to choose from.
    if (shownCount == 1) return *shown;
    std::string paths;
    for (Node* n : found) paths += (paths.empty() ? "" : ", ") + n->Path();
    throw CommandError(Cat("ambiguous node '", nameOrPath, "': ", paths));
}

// The one place where the frame runner is called. When it returns false the driver is finished for
// good, and callers must stop running frames.
bool AutomationDriver::RunFrame(const PlatformEvents& events) {
    // Counts the attempt, so a frame the runner refuses is included here though Frames leaves it
    // out.
    ++framesRun_;
    if (!runFrame_(events)) {
        finished_ = true;
        return false;
    }
    return true;
}

// Runs frames until the scene is active, was activated after the given count and has had a frame
// of its own, so its nodes have had a chance to start. On failure too, "used" holds the frames
// run.
bool AutomationDriver::WaitForScene(int index, std::uint64_t afterActivation, long long maxFrames,
                                    long long& used) {
    auto reached = [&] {
        Scene* scene = app_.engine().ActiveScene();
        return scene && scene->Index() == index && app_.SceneActivations() > afterActivation &&
               app_.FramesInActiveScene() >= 1;
    };
    used = 0;
    // Arrival is tested before the limit: a maximum of 0 still succeeds for a scene already there,
    // and one reached on the very last allowed frame counts.
    while (!reached()) {
        if (used >= maxFrames || finished_ || app_.QuitRequested()) return false;
        if (!RunFrame()) return false;
        ++used;
    }
    return true;
}

// Presses and releases at a canvas point by way of the engine's pointer queue, the route that
// takes output pixels.
void AutomationDriver::PressAt(float canvasX, float canvasY) {
    Engine& engine = app_.engine();
    float scale = engine.PixelsPerCanvasUnit();
    Vec2 origin = engine.PixelToCanvas({0.0f, 0.0f});  // canvas point of the output's corner
    // Undoes the engine's pixel-to-canvas mapping. If the output's corner is canvas x = -40 and a
    // canvas unit is 0.5 pixels, canvas x = 100 becomes pixel (100 + 40) * 0.5 = 70.
    Vec2 pixel{(canvasX - origin.x) * scale, (canvasY - origin.y) * scale};
    engine.QueuePointer({PointerPhase::Down, pixel});
    // Both phases are queued at the same pixel before the single frame below, so nothing can move
    // between press and release.
    engine.QueuePointer({PointerPhase::Up, pixel});
    RunFrame();
}

}  // namespace d2g
