// A new player's first purchases played end to end through the automation driver, with taps on the nodes a
// thumb would press: a scratched ticket, a friend hired in the friends tab and revealed, the first four
// pieces of furniture and the iron spoon bought through the purchase pop-up, whose reveal lifts the character
// to spoon class 1, and a part-time job bought, finished on a clock moved forward and collected.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AutomationDriver.h"
#include "app/DriverFixture.h"
#include "app/GameApp.h"
#include "platform/TestSupport.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/SystemClock.h"

namespace d2g {
namespace {

using Json = nlohmann::json;

constexpr int kFriendTab = 2;
constexpr int kItemTab = 3;
constexpr int kPartTimeTab = 1;
constexpr int kIronSpoon = 5;
constexpr double kFlyerHandoutSeconds = 180;  // job 0's run

class ProgressionPlayTest : public test::DriverFixture {
  protected:
    ProgressionPlayTest() { StartGame(5, 2.0e8); }

    // Commands written as JSON objects.
    Json Send(const Json& command) { return DriverFixture::Send(command.dump()); }
    Json Ok(const Json& command) { return DriverFixture::Ok(command.dump()); }
    void Frames(int n) { Ok({{"cmd", "frames"}, {"n", n}}); }
    Json Tap(const std::string& node) { return Ok({{"cmd", "tap"}, {"node", node}}); }
    std::string TextOf(const std::string& node) { return Ok({{"cmd", "text"}, {"node", node}})["text"]; }

    // The path of the shown node whose path ends with `suffix` ("Cell_Friend_0/_Btn_Buy").
    std::string PathEnding(const std::string& suffix) {
        Json nodes = Ok({{"cmd", "nodes"}})["nodes"];
        for (const Json& n : nodes) {
            std::string path = n["path"];
            if (path.size() >= suffix.size() &&
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                return path;
        }
        ADD_FAILURE() << "no shown node ends with " << suffix;
        return suffix;
    }
    // The path of the node named `name` below `ancestor`, shown or not.
    std::string Below(const std::string& ancestor, const std::string& name) {
        Json nodes = Ok({{"cmd", "nodes"}, {"all", true}, {"under", ancestor}})["nodes"];
        for (const Json& n : nodes)
            if (n["name"] == name) return n["path"];
        ADD_FAILURE() << "no " << name << " below " << ancestor;
        return ancestor + "/" + name;
    }
    bool Shown(const std::string& name) {
        Json nodes = Ok({{"cmd", "nodes"}, {"all", true}})["nodes"];
        for (const Json& n : nodes)
            if (n["name"] == name) return n.value("shown", true);
        return false;
    }
    // Runs frames until the view is gone (a reveal ends by itself); false when it stays.
    bool WaitHidden(const std::string& name, int maxSeconds = 20) {
        for (int s = 0; s < maxSeconds * 4; ++s) {
            if (!Shown(name)) return true;
            Frames(15);
        }
        return false;
    }
    void OpenTab(const std::string& tabButton) {
        Tap(tabButton);
        Frames(20);  // the slide
    }
    void CloseTab(int tab) {
        Tap(PathEnding("Btn_CloseTab_" + std::to_string(tab)));
        Frames(20);
    }

    // The item cell showing item `item` in the open item list (position item - 1).
    std::string ItemCell(int item) {
        Json nodes = Ok({{"cmd", "nodes"}})["nodes"];
        for (const Json& n : nodes) {
            std::string path = n["path"];
            if (n["name"] != "_Text_Name" ||
                path.find("List_3/Scroll/Content/Cell_Item_") == std::string::npos)
                continue;
            if (n.value("text", "") != expectedName_) continue;
            size_t cell = path.find("Cell_Item_");
            return path.substr(0, path.find('/', cell));
        }
        ADD_FAILURE() << "no item cell shows " << expectedName_ << " (item " << item << ")";
        return "";
    }

    std::string expectedName_;
};

TEST_F(ProgressionPlayTest, FriendSpoonAndPartTimeJobOfANewPlayer) {
    Ok({{"cmd", "wait_scene"}, {"index", 1}});
    Json state = State();
    ASSERT_EQ(state["items"], Json::array({0}));
    EXPECT_EQ(state["tab"], -1);

    // A first ticket, scratched to its prize.
    double before = state["money"];
    for (int taps = 0; taps < 20 && State()["money"].get<double>() == before; ++taps) Tap("Btn_Scratch");
    ASSERT_GT(State()["money"].get<double>(), before);

    // Savings for the shopping below; a stored wallet is read at the next scene start.
    Ok({{"cmd", "pref_set"}, {"key", "KEY_0"}, {"type", "string"}, {"value", "5000"}});
    Ok({{"cmd", "load_scene"}, {"index", 1}});
    ASSERT_DOUBLE_EQ(State()["money"].get<double>(), 5000);

    // --- a friend: Scruffy, the first dog, bought in the friends tab; the reveal ends by itself ---
    OpenTab("Tab_2");
    ASSERT_EQ(State()["tab"], kFriendTab);
    EXPECT_TRUE(State()["alerts"]["friend"].get<bool>());
    std::string cell = PathEnding("Cell_Friend_0");
    EXPECT_EQ(TextOf(Below(cell, "_Text_Name")), "Scruffy");
    std::string buy = Below(cell, "_Btn_Buy");
    Tap(buy);
    // A second tap in the same moment lands on the reveal, never on a second purchase.
    Json second = Send({{"cmd", "tap"}, {"node", buy}});
    EXPECT_FALSE(second.value("ok", true));
    ASSERT_TRUE(WaitHidden("GetFriendView"));
    state = State();
    EXPECT_EQ(state["friends"][0], 1);
    EXPECT_LT(state["money"].get<double>(), 5000);
    EXPECT_EQ(TextOf(Below(cell, "_Text_Level")), "Lv 1/25");
    CloseTab(kFriendTab);

    // --- items 1 to 4, then the iron spoon, each through the purchase pop-up and its reveal ---
    const char* names[] = {
        "", "Cardboard Box Table", "Straw Mat", "Newspaper Curtains", "Folding Table", "Iron Spoon"};
    for (int item = 1; item <= kIronSpoon; ++item) {
        OpenTab("Tab_3");
        ASSERT_EQ(State()["tab"], kItemTab);
        expectedName_ = names[item];
        std::string itemCell = ItemCell(item);
        ASSERT_FALSE(itemCell.empty());
        Tap(Below(itemCell, "_Btn_Buy"));
        Frames(2);
        ASSERT_EQ(State()["popups"], 1) << "the purchase pop-up of item " << item;
        double money = State()["money"];
        Tap("_Btn_BuyMoney");
        ASSERT_TRUE(WaitHidden("GetItemView")) << "the reveal of item " << item;
        state = State();
        EXPECT_LT(state["money"].get<double>(), money) << item;
        EXPECT_EQ(state["popups"], 0);
        bool owned = false;
        for (const Json& i : state["items"]) owned = owned || i == item;
        ASSERT_TRUE(owned) << "item " << item;
        if (State()["tab"] != -1) CloseTab(kItemTab);
        Frames(2);
    }
    state = State();
    EXPECT_EQ(state["spoon"], 1);
    EXPECT_EQ(state["items"], Json::array({0, 1, 2, 3, 4, 5}));

    // --- the first part-time job: bought, finished on a clock moved forward, collected ---
    OpenTab("Tab_1");
    ASSERT_EQ(State()["tab"], kPartTimeTab);
    std::string job = PathEnding("Cell_PartTime_0");
    Tap(Below(job, "_Btn_Upgrade"));
    state = State();
    ASSERT_EQ(state["jobs"][0]["level"], 1);
    double started = state["jobs"][0]["start"];
    EXPECT_GT(started, 0);
    std::string reward = Below(job, "_Btn_Reward");
    EXPECT_EQ(Send({{"cmd", "tap"}, {"node", reward}}).value("ok", true), false) << "not yet done";

    // The clock moved back finishes nothing.
    Ok({{"cmd", "clock"}, {"advance", -3600}});
    Frames(70);
    EXPECT_EQ(State()["badge"], 0);
    Ok({{"cmd", "clock"}, {"advance", 3600 + kFlyerHandoutSeconds + 1}});
    Frames(70);
    state = State();
    EXPECT_EQ(state["badge"], 1);
    EXPECT_EQ(TextOf(Below(job, "_Text_RemainTime")), "Complete");
    double money = state["money"];
    Tap(reward);
    state = State();
    EXPECT_GT(state["money"].get<double>(), money);
    EXPECT_GT(state["jobs"][0]["start"].get<double>(), started);  // the next run starts at once
    Frames(70);
    EXPECT_EQ(State()["badge"], 0);

    // The back key closes the tab before it asks to quit.
    Ok({{"cmd", "back"}});
    Frames(20);
    state = State();
    EXPECT_EQ(state["tab"], -1);
    EXPECT_FALSE(state["dialog"]["shown"].get<bool>());
}

}  // namespace
}  // namespace d2g
