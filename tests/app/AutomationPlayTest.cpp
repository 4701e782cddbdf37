// The automation driver playing the real game in-process, headless: the first run from the loading scene into
// space 1, the back key and the quit dialog, stored values set from outside and read back by the scene, and
// the refusals that keep a script from doing what a player could not.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AutomationDriver.h"
#include "app/DriverFixture.h"
#include "app/GameApp.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "platform/TestSupport.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/SystemClock.h"

namespace d2g {
namespace {

using Json = nlohmann::json;

// Every test gets its own game, which starts in the loading scene with the clock at 1000 seconds.
// Tests that need the space scene call EnterSpace1 first.
class AutomationPlayTest : public test::DriverFixture {
  protected:
    AutomationPlayTest() { StartGame(7, 1000.0); }

    void EnterSpace1() { Ok(R"({"cmd":"wait_scene","index":1})"); }
    // Looked up on each call, since wait_scene and load_scene change which scene is active.
    Scene& ActiveScene() { return *app_->engine().ActiveScene(); }
};

// Hears what the app tells the scene as it ends.
struct LeaveRecorder : Component {
    // Must be set before a pause or focus event arrives, since both handlers write through it.
    std::vector<std::string>* heard = nullptr;
    void OnPause(bool paused) override { heard->push_back(paused ? "pause" : "resume"); }
    void OnFocus(bool focused) override { heard->push_back(focused ? "focus" : "blur"); }
};

TEST_F(AutomationPlayTest, QuittingTellsTheSceneItIsLeavingBeforeTheSave) {
    EnterSpace1();
    std::vector<std::string> heard;
    app_->engine().ActiveScene()->Canvas().AddChild("Recorder").AddComponent<LeaveRecorder>().heard = &heard;
    Ok(R"({"cmd":"frames","n":1})");
    Ok(R"({"cmd":"quit"})");
    // Comparing the whole list fixes the order and also shows that nothing else was heard, such as
    // a second pause.
    EXPECT_EQ(heard, (std::vector<std::string>{"pause", "blur"}));
    EXPECT_EQ(prefs_.PendingCount(), 0);
}

// One continuous session: each step starts from the state the step before it left, so the order of
// the blocks matters.
TEST_F(AutomationPlayTest, PlaysTheFirstRun) {
    Json scene = Ok(R"({"cmd":"scene"})");
    EXPECT_EQ(scene["index"], 0);
    EXPECT_EQ(scene["name"], "Loading");

    Json entered = Ok(R"({"cmd":"wait_scene","index":1})");
    EXPECT_EQ(entered["name"], "Space1");
    EXPECT_GT(entered["frames"].get<int>(), 0) << "the loading scene shows for some frames";

    Json state = State();
    EXPECT_EQ(state["money"], 0.0);
    EXPECT_EQ(state["gems"], 0);
    EXPECT_EQ(state["scene"], 1);
    EXPECT_EQ(state["popups"], 0);
    EXPECT_EQ(state["dialog"]["shown"], false);
    EXPECT_EQ(state["frozen"], false);
    // The first run's set-up: lottery 0 at level 1, item 0 owned, money written as "0".
    EXPECT_EQ(Ok(R"({"cmd":"pref_get","key":"KEY_10"})"),
              Json::parse(R"({"ok":true,"key":"KEY_10","type":"int","value":1})"));
    EXPECT_EQ(Ok(R"({"cmd":"pref_get","key":"KEY_20"})")["value"], 1);
    EXPECT_EQ(Ok(R"({"cmd":"pref_get","key":"KEY_0"})")["value"], "0");

    // Back with nothing open asks whether to quit; No closes the question and the game goes on.
    Ok(R"({"cmd":"back"})");
    state = State();
    EXPECT_EQ(state["dialog"]["shown"], true);
    // Index 2 is the quit question; the settings panel opens the same dialog with index 1 for its
    // reset question.
    EXPECT_EQ(state["dialog"]["index"], 2);
    EXPECT_EQ(state["popups"], 1);
    Ok(R"({"cmd":"tap","node":"Btn_NO"})");
    state = State();
    EXPECT_EQ(state["dialog"]["shown"], false);
    EXPECT_EQ(state["popups"], 0);
    EXPECT_FALSE(driver_->Finished());

    // A stored value set from outside is on disk at once and read by the next scene start.
    Json set = Ok(R"({"cmd":"pref_set","key":"KEY_0","type":"string","value":"12345"})");
    EXPECT_EQ(set["saved"], true);
    EXPECT_EQ(prefs_.PendingCount(), 0);
    // Loading the scene again makes it read the stored money; the running scene would not show
    // that the value came from the store.
    Ok(R"({"cmd":"load_scene","index":1})");
    // The expected text comes from the game's own formatter, so the check holds whatever the
    // format is.
    EXPECT_EQ(Ok(R"({"cmd":"text","node":"T_Money"})")["text"], Util::GetMoneyString_OnlyNum(12345));
    EXPECT_EQ(State()["money"], 12345.0);

    // A line that is not JSON is answered and forgotten.
    EXPECT_NE(Refused("{\"cmd\":\"state\""), "");
    // A good command right after the broken line shows that no half-read input is left over.
    Ok(R"({"cmd":"scene"})");

    // The hidden cover cannot be tapped.
    EXPECT_EQ(Refused(R"({"cmd":"tap","node":"Cover"})").rfind("hidden: ", 0), 0u);

    // Quit saves what is still pending.
    prefs_.SetInt("PROBE", 1);
    // Counted after the probe is set, so only a flush made by the quit itself can raise the
    // number.
    int flushes = prefs_.FlushCount();
    EXPECT_EQ(Ok(R"({"cmd":"quit"})")["saved"], true);
    EXPECT_TRUE(driver_->Finished());
    EXPECT_EQ(prefs_.PendingCount(), 0);
    EXPECT_GT(prefs_.FlushCount(), flushes);
    // Once finished, the driver refuses further commands and its error names the quit.
    EXPECT_NE(Refused(R"({"cmd":"frames","n":1})").find("quit"), std::string::npos);
}

TEST_F(AutomationPlayTest, YesInTheQuitDialogEndsTheRun) {
    EnterSpace1();
    Ok(R"({"cmd":"back"})");
    // The tap's own reply reports the quit, and the id sent with the command comes back in it, so
    // a script can match the two.
    Json reply = Ok(R"({"cmd":"tap","node":"Btn_YES","id":42})");
    EXPECT_EQ(reply["quit"], true);
    EXPECT_EQ(reply["id"], 42);
    EXPECT_TRUE(driver_->Finished());
    EXPECT_EQ(analytics_.Count("GAME_END"), 1);
    EXPECT_EQ(prefs_.PendingCount(), 0);
}

// Each obstacle is taken away before the next is tried, so every refusal has a single cause.
TEST_F(AutomationPlayTest, RefusesTapsAPlayerCouldNotMake) {
    EnterSpace1();
    Ok(R"({"cmd":"back"})");  // the quit dialog with its two buttons
    Scene& scene = ActiveScene();

    // Something drawn over the button takes the press.
    Node& blocker = scene.Canvas().AddChild("Blocker");
    // Stretched over the whole canvas and added as its last child, the image lies over the
    // dialog's button.
    blocker.layout = RectLayout::Stretch();
    blocker.AddComponent<Image>();
    EXPECT_EQ(Refused(R"({"cmd":"tap","node":"Btn_NO"})"), "covered by Canvas/Blocker");
    // Hidden again, or the next tap would be refused as covered and not as disabled.
    blocker.SetActive(false);

    Node* no = scene.FindNode("Btn_NO");
    ASSERT_NE(no, nullptr);
    no->GetComponent<Button>()->SetInteractable(false);
    // The tap used the bare name, yet the error gives the full path of the node it resolved to.
    EXPECT_EQ(Refused(R"({"cmd":"tap","node":"Btn_NO"})"), "not interactable: " + no->Path());
    EXPECT_EQ(State()["dialog"]["shown"], true) << "a refused tap changes nothing";
    no->GetComponent<Button>()->SetInteractable(true);

    // Two shown nodes of one name: the error names both; the path picks one.
    scene.Canvas().AddChild("Twin");
    scene.Canvas().AddChild("Twin");
    // Neither twin has a Text, so this also shows that the name is settled before the text is
    // looked for.
    EXPECT_EQ(Refused(R"({"cmd":"text","node":"Twin"})"), "ambiguous node 'Twin': Canvas/Twin, Canvas/Twin");
    EXPECT_NE(Refused(R"({"cmd":"tap","node":"NoSuchNode"})").find("no node 'NoSuchNode'"),
              std::string::npos);

    // By path, and still working after all the refusals.
    Ok(R"({"cmd":"tap","node":")" + no->Path() + R"("})");
    // The closed dialog proves that the press reached the button, beyond the command being
    // accepted.
    EXPECT_EQ(State()["dialog"]["shown"], false);
}

TEST_F(AutomationPlayTest, AnswersBadCommandsAndGoesOn) {
    struct Case {
        std::string line;
        const char* mentions;
    };
    // Some cases sit on number limits. 1e999 overflows a double, so it fails while parsing;
    // 3000000000 is above the largest 32-bit int, 2147483647; 1e39 is above the largest float,
    // about 3.4e38. The 5000 brackets are well-formed JSON and are refused for depth alone.
    const Case cases[] = {
        {"not json", "malformed JSON"},
        {R"({"cmd":"frames","n":1e999})", "malformed JSON"},
        {R"({"cmd":"state","id":)" + std::string(5000, '[') + std::string(5000, ']') + "}", "nested deeper"},
        {"[1,2]", "JSON object"},
        {R"({"n":1})", "\"cmd\" is missing"},
        {R"({"cmd":7})", "\"cmd\" is missing or not a string"},
        {R"({"cmd":"fly"})", "unknown command 'fly'"},
        {R"({"cmd":"frames"})", "\"n\" is missing"},
        {R"({"cmd":"frames","n":-1})", "\"n\" must be from 0"},
        {R"({"cmd":"frames","n":2.5})", "\"n\" must be a whole number"},
        {R"({"cmd":"clock","advance":"1h"})", "\"advance\" must be a number"},
        {R"({"cmd":"pause","on":1})", "\"on\" must be true or false"},
        {R"({"cmd":"pref_set","key":"K","type":"bool","value":true})", "\"type\" must be"},
        {R"({"cmd":"pref_set","key":"K","type":"int","value":1.5})", "whole number"},
        {R"({"cmd":"pref_set","key":"K","type":"int","value":3000000000})", "\"value\" must be"},
        {R"({"cmd":"pref_set","key":"K","type":"float","value":1e39})", "too large for a float"},
        {R"({"cmd":"pref_set","key":"K","type":"string","value":5})", "\"value\" must be a string"},
        {R"({"cmd":"load_scene","index":99})", "no scene with index 99"},
        {R"({"cmd":"wait_scene","name":"Moon"})", "no scene named 'Moon'"},
        {R"({"cmd":"text","node":"slider_Progress"})", "has no text"},
        {R"({"cmd":"screenshot","path":"shot.png"})", "screenshot needs --offscreen or a window"},
    };
    // The cases run in the loading scene because slider_Progress is looked up there; Space1 is
    // entered only after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error = Refused(c.line);
        // Only a part of the message is compared, so the words around it may change.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    EXPECT_FALSE(prefs_.HasKey("K")) << "a refused write writes nothing";
    EXPECT_FALSE(driver_->Handle("   ").has_value()) << "blank lines get no answer";
    EXPECT_FALSE(driver_->Finished());
    // After all the refusals the game still loads its next scene.
    EnterSpace1();
}

TEST_F(AutomationPlayTest, StoredValuesKeepTheirType) {
    struct Case {
        const char* set;
        Json expected;
    };
    // Key A comes twice, first as an int and then as a string, so the order matters: the last case
    // shows that a write replaces the type as well as the value.
    const Case cases[] = {
        {R"({"cmd":"pref_set","key":"A","type":"int","value":-7})", -7},
        {R"({"cmd":"pref_set","key":"B","type":"float","value":0.1})", 0.1},
        {R"({"cmd":"pref_set","key":"C","type":"string","value":"1.5E+20"})", "1.5E+20"},
        {R"({"cmd":"pref_set","key":"A","type":"string","value":"now text"})", "now text"},
    };
    // Each value is read back before the next case runs, so A is checked as -7 before it becomes
    // text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        Json request = Json::parse(c.set);
        Ok(c.set);
        Json got = Ok(Json{{"cmd", "pref_get"}, {"key", request["key"]}}.dump());
        EXPECT_EQ(got["type"], request["type"]);
        // A float 0.1 widened to double is about 0.1000000015, so equality with 0.1 needs the
        // reply to give the short decimal form.
        EXPECT_EQ(got["value"], c.expected);
    }
    EXPECT_EQ(prefs_.GetString("A"), "now text");
    // A key that was never set is a normal answer marked absent, not an error.
    EXPECT_EQ(Ok(R"({"cmd":"pref_get","key":"NEVER_SET"})")["absent"], true);
}

TEST_F(AutomationPlayTest, ClockAndFramesMoveAsAsked) {
    EnterSpace1();
    EXPECT_EQ(Ok(R"({"cmd":"clock"})")["seconds"], 1000.0);
    // The clock may go backwards: 1000 - 250.5 = 749.5.
    EXPECT_EQ(Ok(R"({"cmd":"clock","advance":-250.5})")["seconds"], 749.5);
    EXPECT_EQ(clock_.NowSeconds(), 749.5);
    // One step of 1.5e308 still fits a double, but a second would make 3e308, past the limit of
    // about 1.8e308.
    Ok(R"({"cmd":"clock","advance":1.5e308})");
    EXPECT_NE(Refused(R"({"cmd":"clock","advance":1.5e308})").find("beyond any time"), std::string::npos);
    EXPECT_EQ(clock_.NowSeconds(), 749.5 + 1.5e308) << "a refused move leaves the clock";
    // Back to an ordinary time before the frames below run.
    clock_.Set(749.5);

    double before = app_->engine().Time().time;
    Json ran = Ok(R"({"cmd":"frames","n":120})");
    EXPECT_EQ(ran["frames"], 120);
    // 120 frames at 1/60 s make 2 seconds of game time.
    EXPECT_NEAR(ran["time"].get<double>() - before, 2.0, 1e-9) << "headless frames are exactly 1/60 s";

    // While paused, frames pass without game time.
    EXPECT_EQ(Ok(R"({"cmd":"pause","on":true})")["paused"], true);
    double paused = Ok(R"({"cmd":"frames","n":30})")["time"];
    // Compared with the time after the first 30 paused frames, so any drift during the pause would
    // show.
    EXPECT_EQ(Ok(R"({"cmd":"frames","n":30})")["time"], paused);
    EXPECT_EQ(Refused(R"({"cmd":"back"})").rfind("paused: ", 0), 0u) << "a paused game takes no input";
    EXPECT_EQ(State()["dialog"]["shown"], false);
    EXPECT_EQ(Ok(R"({"cmd":"pause","on":false})")["paused"], false);
    EXPECT_GT(Ok(R"({"cmd":"frames","n":1})")["time"].get<double>(), paused);
    EXPECT_EQ(Ok(R"({"cmd":"focus","on":false})")["focused"], false);
}

TEST_F(AutomationPlayTest, NodesListsWhatIsShown) {
    EnterSpace1();
    // Gives the first node of that name, or a null Json when there is none, which the is_null
    // checks below rely on.
    auto find = [](const Json& nodes, const std::string& name) {
        for (const Json& n : nodes)
            if (n["name"] == name) return n;
        return Json();
    };
    Json shown = Ok(R"({"cmd":"nodes"})")["nodes"];
    Json money = find(shown, "T_Money");
    ASSERT_TRUE(money.is_object());
    EXPECT_EQ(money["text"], Util::GetMoneyString_OnlyNum(0));
    EXPECT_EQ(money["rect"].size(), 4u);
    EXPECT_FALSE(money.contains("interactable")) << "a text takes no taps";
    EXPECT_TRUE(find(shown, "Btn_NO").is_null()) << "the dialog is hidden";

    Json all = Ok(R"({"cmd":"nodes","all":true})")["nodes"];
    Json no = find(all, "Btn_NO");
    ASSERT_TRUE(no.is_object());
    EXPECT_EQ(no["shown"], false);
    // The flag is the button's own state and stays true while the dialog is hidden; "shown" tells
    // whether it can be seen.
    EXPECT_EQ(no["interactable"], true);

    Ok(R"({"cmd":"back"})");
    // "under" limits the list to the dialog's subtree, so T_Money is left out although the scene
    // still shows it.
    Json dialog = Ok(R"({"cmd":"nodes","under":"NoticeView_YorN"})")["nodes"];
    EXPECT_TRUE(find(dialog, "Btn_NO").is_object());
    EXPECT_TRUE(find(dialog, "T_Money").is_null());
}

// Offscreen the driver draws: a screenshot is a PNG of the running scene.
TEST(AutomationScreenshotTest, OffscreenRunsSaveAPng) {
    // The folder, store and overrides are declared before the app and the driver, so they are
    // destroyed after them and outlive their use.
    test::TempFolder folder;
    MemoryPreferenceStore prefs;
    Options options;
    options.offscreen = true;
    options.automation = true;
    options.seed = 7;
    options.dataDir = folder.Path().string();
    GameAppOverrides overrides;
    overrides.prefs = &prefs;
    overrides.resourcesDir = D2G_TEST_DATA_DIR;
    GameApp app(options, nullptr, overrides);
    AutomationDriver driver(app);
    ASSERT_EQ(Json::parse(*driver.Handle(R"({"cmd":"wait_scene","index":1})"))["ok"], true);
    std::string path = (folder.Path() / "space1.png").string();
    Json reply = Json::parse(*driver.Handle(Json{{"cmd", "screenshot"}, {"path", path}}.dump()));
    ASSERT_EQ(reply["ok"], true) << reply.dump();
    // Every PNG begins with these eight bytes. The length is given so that exactly eight are
    // compared.
    EXPECT_EQ(test::ReadAll(path).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace d2g
