// The tab panel of a running space: opening, switching and closing tabs with their slide, the back key, the
// jumps of the lottery and item lists, the alert marks, the part-time badge's bookkeeping and the space
// cells.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/ShellFixture.h"
#include "engine/Button.h"
#include "engine/ScrollView.h"
#include "progression/Cell_PartTime.h"
#include "progression/Cell_Space.h"
#include "progression/Tap.h"
#include "progression/TapView.h"
#include "rewards/NoticeView.h"
#include "rewards/NoticeView_YorN.h"

namespace d2g::test {
namespace {

constexpr int kSlideFrames = 12;  // the panel's slide in the layout

// Each test seeds the preferences it needs first and then calls Launch itself, because the state
// under test is built from them at launch. The accessors reach the panel through gm() on every
// call, so they can only be used once the game is running.
class TapPanelTest : public ShellFixture {
  protected:
    TapView& panel() { return *gm()._TapView; }
    Tap& List(int tab) { return *panel().GetTap(tab); }
    Button& TabButton(int tab) { return *panel().GetTapButtonNode(tab)->GetComponent<Button>(); }
    bool PanelUp() { return panel()._Rtr_TapView->ActiveSelf(); }
    // The veil's own node carries the button that closes the tab, so its active flag tells whether
    // a tap on it could close anything.
    bool VeilShown() { return panel()._Button_TapClose->node().ActiveSelf(); }
    bool ListShown(int tab) { return List(tab).node().ActiveSelf(); }
    bool AlertShown(int tab) { return panel()._Arr_TapButtonAlert[tab]->ActiveSelf(); }
    // Returns with the panel settled: the click starts the slide, and one frame more than its 12
    // lets the end of the slide take effect, such as the veil appearing.
    void Open(int tab) {
        TabButton(tab).Click();
        Step(kSlideFrames + 1);
    }
    // The events object is local, so the key counts as pressed for exactly one frame. A tab closed
    // this way still needs its slide stepped through afterwards.
    void PressBack() {
        PlatformEvents events;
        events.backPressed = true;
        engine->Frame(1.0 / 60, events);
    }
    // A start is stored as text, in seconds of the test clock, under a key ending in the job
    // number: job 0 uses "_KEY_50". The text "0" stands for a run finished for gems.
    void SetStart(int job, const std::string& start) {
        prefs.SetString("_KEY_5" + std::to_string(job), start);
    }
};

TEST_F(TapPanelTest, OpeningSlidesUpOnceSwitchingSwapsListsClosingSlidesDown) {
    Launch(1);
    ASSERT_FALSE(PanelUp());
    // -1 means that no tab is open; the same value has to come back after the closing slide.
    EXPECT_EQ(panel().GetActiveIndex(), -1);

    TabButton(TapView::INDEX_LOTTERY).Click();
    Step();
    EXPECT_TRUE(PanelUp());
    EXPECT_FALSE(VeilShown());  // only once the slide is over
    Step(kSlideFrames);
    EXPECT_FLOAT_EQ(panel()._Rtr_TapView->position.y, 0);
    EXPECT_TRUE(VeilShown());
    EXPECT_TRUE(ListShown(TapView::INDEX_LOTTERY));
    // The open tab's own button is disabled while the others stay live, so another click can
    // switch tabs but not open the same one twice.
    EXPECT_FALSE(TabButton(TapView::INDEX_LOTTERY).Interactable());

    TabButton(TapView::INDEX_FRIEND).Click();
    EXPECT_EQ(panel().GetActiveIndex(), TapView::INDEX_FRIEND);
    EXPECT_FALSE(ListShown(TapView::INDEX_LOTTERY));
    EXPECT_TRUE(ListShown(TapView::INDEX_FRIEND));
    EXPECT_TRUE(TabButton(TapView::INDEX_LOTTERY).Interactable());
    EXPECT_FALSE(TabButton(TapView::INDEX_FRIEND).Interactable());
    EXPECT_FLOAT_EQ(panel()._Rtr_TapView->position.y, 0);  // no second slide
    // Exactly one close button is visible, the one belonging to the open tab.
    for (int tab = 0; tab < 5; ++tab)
        EXPECT_EQ(panel()._Arr_TapCloseButton[tab]->node().ActiveSelf(), tab == TapView::INDEX_FRIEND);

    panel()._Arr_TapCloseButton[TapView::INDEX_FRIEND]->Click();
    // The veil goes in the click itself, before any frame runs, while the panel is only hidden
    // once the slide down has been stepped through.
    EXPECT_FALSE(VeilShown());
    Step(kSlideFrames + 1);
    EXPECT_FALSE(PanelUp());
    EXPECT_EQ(panel().GetActiveIndex(), -1);
    EXPECT_FALSE(ListShown(TapView::INDEX_FRIEND));
    for (int tab = 0; tab < 5; ++tab) EXPECT_TRUE(TabButton(tab).Interactable()) << tab;
}

TEST_F(TapPanelTest, ACloseDuringTheSlideUpLeavesThePanelDownAndATabDuringTheSlideDownBringsItBack) {
    Launch(1);
    TabButton(TapView::INDEX_ITEMSTORE).Click();
    // Four of the 12 frames leave the slide clearly unfinished when the close arrives.
    Step(4);
    panel().OnClickedCloseTapButton();
    // 24 frames cover the slide down and whatever an upward slide still had to run. If the
    // interrupted slide could still complete, it would raise the veil or leave the panel up here.
    Step(2 * kSlideFrames);
    EXPECT_FALSE(PanelUp());
    EXPECT_FALSE(VeilShown());
    EXPECT_EQ(panel().GetActiveIndex(), -1);

    Open(TapView::INDEX_PARTTIME);
    panel().OnClickedCloseTapButton();
    Step(4);
    TabButton(TapView::INDEX_LOTTERY).Click();
    // The reverse case: the end of the abandoned slide down must not hide the panel or reset the
    // active index to -1 after the lottery tab has taken over.
    Step(2 * kSlideFrames);
    EXPECT_TRUE(PanelUp());
    EXPECT_TRUE(VeilShown());
    EXPECT_FLOAT_EQ(panel()._Rtr_TapView->position.y, 0);
    EXPECT_EQ(panel().GetActiveIndex(), TapView::INDEX_LOTTERY);
    EXPECT_TRUE(TabButton(TapView::INDEX_PARTTIME).Interactable());
}

TEST_F(TapPanelTest, BackKeyClosesThePopUpFirstThenTheTabThenAsksToQuit) {
    Launch(1);
    Open(TapView::INDEX_LOTTERY);
    Node& view = NodeNamed("SettingView");
    view.SetActive(true);
    // Showing the node is not enough: the back key works through the manager's pop-up list, so the
    // view is registered there by hand.
    gm().PopListAdd(view);

    PressBack();
    EXPECT_FALSE(view.ActiveSelf());
    EXPECT_EQ(panel().GetActiveIndex(), TapView::INDEX_LOTTERY);
    PressBack();
    Step(kSlideFrames + 1);
    EXPECT_EQ(panel().GetActiveIndex(), -1);
    EXPECT_FALSE(gm().noticeView_YorN->IsShown());
    PressBack();
    EXPECT_TRUE(gm().noticeView_YorN->IsShown());
    EXPECT_EQ(gm().noticeView_YorN->_Int_Index, 2);
}

TEST_F(TapPanelTest, TheLotteryListOpensOnTheLastOfTheUnbrokenRunFromTheFirst) {
    for (int i = 0; i <= 5; ++i) prefs.SetInt("KEY_1" + std::to_string(i), 1);
    prefs.SetInt("KEY_17", 1);  // beyond a gap: not where the list opens
    Launch(1);
    Open(TapView::INDEX_LOTTERY);
    // Lotteries 0 to 5 are owned, 6 is missing and 7 is owned. The run ends at 5, so a search for
    // the highest owned lottery would wrongly give 7.
    EXPECT_EQ(List(TapView::INDEX_LOTTERY)._Int_CurrentIndex, 5);
}

struct ItemJumpCase {
    int ownedUpTo;  // items 1 to this one owned
    // The index of a list is the first position of its top row, so with three columns it is a
    // multiple of 3: position 4 lies in row 4 / 3 = 1, which starts at position 3.
    int firstPlaced;
};

class ItemJumpTest : public TapPanelTest, public ::testing::WithParamInterface<ItemJumpCase> {};

TEST_P(ItemJumpTest, TheItemListOpensOnTheRowOfTheFirstItemToBuy) {
    // Item 0 is not seeded because the list's positions begin with item 1, which puts item n at
    // position n - 1.
    for (int i = 1; i <= GetParam().ownedUpTo; ++i) prefs.SetInt("KEY_2" + std::to_string(i), 1);
    Launch(1);
    Open(TapView::INDEX_ITEMSTORE);
    EXPECT_EQ(List(TapView::INDEX_ITEMSTORE)._Int_CurrentIndex, GetParam().firstPlaced);
}

// Items 1 to 4 owned: item 5 is at position 4, in the second row. Only 1 and 2 owned: no jump.
INSTANTIATE_TEST_SUITE_P(Owned, ItemJumpTest, ::testing::Values(ItemJumpCase{4, 3}, ItemJumpCase{2, 0}));

TEST_F(TapPanelTest, AMoneyGainWhileTheTabIsUpRefreshesItsButtons) {
    Launch(1);
    Open(TapView::INDEX_PARTTIME);
    Cell_PartTime* first = nullptr;
    // Cells are recycled, so a hidden one may still carry an old index; only an active cell with
    // index 0 really shows the first job.
    for (Cell* cell : List(TapView::INDEX_PARTTIME)._Arr_Cell)
        if (cell->node().ActiveSelf() && cell->_Int_Index == 0) first = dynamic_cast<Cell_PartTime*>(cell);
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->_Btn_Upgrade->Interactable());
    gm().AddMoney(1e6);
    // No frame is stepped after the money arrives, so the refresh has to happen inside AddMoney.
    EXPECT_TRUE(first->_Btn_Upgrade->Interactable());
}

TEST_F(TapPanelTest, AlertMarksFollowTheUpgradeCheck) {
    Launch(1);
    EXPECT_FALSE(AlertShown(TapView::INDEX_LOTTERY));
    EXPECT_FALSE(AlertShown(TapView::INDEX_ITEMSTORE));
    EXPECT_FALSE(AlertShown(TapView::INDEX_FRIEND));
    gm().AddMoney(1e6);
    // Compared with the manager's flag instead of a fixed value: the mark has to agree with the
    // upgrade check, whatever that check decides for the lottery.
    EXPECT_EQ(AlertShown(TapView::INDEX_LOTTERY), gm()._IsAlert_Lottery);
    EXPECT_TRUE(AlertShown(TapView::INDEX_ITEMSTORE));  // the cardboard table is affordable
    EXPECT_TRUE(AlertShown(TapView::INDEX_FRIEND));     // the friend cells: Scruffy can be hired
    // Beyond the marks there are: ignored.
    panel().SetAlertWithIndex(9, true);
    panel().SetAlertWithIndex(-1, true);
}

// --- what the game manager gathers from the room ---

TEST_F(TapPanelTest, IncomeTotalsCountTheFriendAtWorkOfEachTypeOnly) {
    // Scruffy at level 9 and Buddy (the next dog) at level 1: the dog actor shows Buddy alone.
    prefs.SetInt("KEY_30", 9);
    prefs.SetInt("KEY_34", 1);
    prefs.SetInt("KEY_31", 2);  // Broke Bob
    Launch(1);
    const auto& friends = gm()._Arr_FriendInfo;
    // Friend 0 is left out despite its level 9, because friend 4 is of the same type and has taken
    // its place; friend 1 is of another type and adds its own income.
    double expected = friends[4].GetMPSWithLevl(1) + friends[1].GetMPSWithLevl(2);
    EXPECT_DOUBLE_EQ(gm().GetTotalFriendsMPS(), expected);
    int lottery = gm().GetCurrentLotteryIndex();
    EXPECT_DOUBLE_EQ(gm().GetTotalMPS(), gm()._Arr_LotteryInfo[lottery].GetMPS(1) + expected);
}

// --- the part-time badge ---

TEST_F(TapPanelTest, TheBadgeCountsFullBaseDurationsAndRunsFinishedForGems) {
    // Job 0 (180 s) started 100 s ago at level 10, job 1 finished for gems, job 2 idle.
    prefs.SetInt("_KEY_40", 10);
    // The clock reads 1000, so 100 of the 180 seconds have passed and this run does not count yet.
    // The first badge count of 1 comes from job 1 alone.
    SetStart(0, "900");
    prefs.SetInt("_KEY_41", 1);
    SetStart(1, "0");
    Launch(1);
    // Only jobs with a stored start get an entry, so the idle job 2 has none.
    ASSERT_EQ(panel()._ParttimeList.size(), 2u);
    Step(2);
    EXPECT_EQ(panel().GetPartTimeCount(), 1);
    const Text& badge = *panel()._Text_PartTimeCount;
    EXPECT_EQ(badge.GetText(), "1");
    EXPECT_TRUE(badge.node().ActiveSelf());
    EXPECT_TRUE(AlertShown(TapView::INDEX_PARTTIME));

    // Level 10 shortens the run to 174.6 s; the badge waits for the full 180.
    clock.Advance(75);
    // The elapsed time is now 100 + 75 = 175 s, between the shortened 174.6 and the full 180.
    // Moving the clock is not enough; frames must run before the panel counts again.
    Step(61);
    EXPECT_EQ(panel().GetPartTimeCount(), 1);
    clock.Advance(5);
    Step(61);
    EXPECT_EQ(panel().GetPartTimeCount(), 2);

    // A clock before 2018 counts nothing.
    clock.Set(-5);
    // Even the run finished for gems drops out of the count, although its entry does not depend on
    // elapsed time.
    Step(61);
    EXPECT_EQ(panel().GetPartTimeCount(), 0);
    EXPECT_FALSE(badge.node().ActiveSelf());
    EXPECT_EQ(badge.GetText(), "0");
    EXPECT_FALSE(AlertShown(TapView::INDEX_PARTTIME));
}

TEST_F(TapPanelTest, RunEntriesAreAddedRemovedAndCompletedOnePerJob) {
    Launch(1);
    TapView& tabs = panel();
    // Starts from an empty list, so that the sizes and positions checked below depend only on the
    // calls made here.
    tabs.RemoveAllParttime();
    tabs.AddPartTime(3);
    tabs.AddPartTime(4);
    tabs.AddPartTime(3);
    // The entries go from 3, 4, 3 to 4, 3, 3: the other run of job 3 keeps its start of 1000, and
    // the moved one gets time 0.
    tabs.CompleteParttime(3);  // the first entry of job 3, finished and moved to the end
    ASSERT_EQ(tabs._ParttimeList.size(), 3u);
    EXPECT_EQ(tabs._ParttimeList[0]._Index, 4);
    EXPECT_EQ(tabs._ParttimeList[1]._Index, 3);
    EXPECT_DOUBLE_EQ(tabs._ParttimeList[1]._Time, 1000.0);
    EXPECT_EQ(tabs._ParttimeList[2]._Index, 3);
    EXPECT_DOUBLE_EQ(tabs._ParttimeList[2]._Time, 0.0);
    tabs.CompleteParttime(7);  // no such entry
    // Removes one entry, the first of job 3, which is the one still running; the finished one with
    // time 0 remains.
    tabs.RemoveParttime(3);
    tabs.RemoveParttime(8);
    ASSERT_EQ(tabs._ParttimeList.size(), 2u);
    EXPECT_DOUBLE_EQ(tabs._ParttimeList[1]._Time, 0.0);

    clock.Set(-1);
    // With the clock below zero there is no valid start time, so no entry is added.
    tabs.AddPartTime(5);
    EXPECT_EQ(tabs._ParttimeList.size(), 2u);
}

TEST_F(TapPanelTest, FinishingAJobForGemsMarksItAndShowsItCompleteAtOnce) {
    prefs.SetInt("_KEY_40", 1);
    // Started 10 s ago, far short of the job's 180 s, so only the gem finish can make it complete.
    SetStart(0, "990");
    prefs.SetInt("_KEY_7", 50);
    Launch(1);
    Open(TapView::INDEX_PARTTIME);
    gm().CompletePartTimeStartTime(0);
    EXPECT_EQ(prefs.GetString("_KEY_50", ""), "0");
    ASSERT_FALSE(panel()._ParttimeList.empty());
    EXPECT_EQ(panel()._ParttimeList.back()._Index, 0);
    EXPECT_DOUBLE_EQ(panel()._ParttimeList.back()._Time, 0.0);
    Cell_PartTime* first = nullptr;
    for (Cell* cell : List(TapView::INDEX_PARTTIME)._Arr_Cell)
        if (cell->node().ActiveSelf() && cell->_Int_Index == 0) first = dynamic_cast<Cell_PartTime*>(cell);
    ASSERT_NE(first, nullptr);
    // Checked without stepping a frame: the visible cell must switch to its reward button within
    // the call.
    EXPECT_TRUE(first->_Btn_Reward->node().ActiveSelf());
}

// --- the space cells ---

Cell_Space& SpaceCell(Tap& list, int target) {
    for (Cell* cell : list._Arr_Cell)
        if (auto* space = dynamic_cast<Cell_Space*>(cell); space && space->_Int_TargetScenNum == target)
            return *space;
    // The helper returns a reference and has no null to give back, so a missing cell ends the test
    // with a message naming the target.
    throw std::runtime_error("no space cell for " + std::to_string(target));
}

TEST_F(TapPanelTest, SpaceCellsLockUnownedSpacesAndNeverTheCurrentOne) {
    prefs.SetInt("KEY_246", 1);  // the red diamond spoon opens the Moon
    Launch(2);
    Step(2);
    ASSERT_EQ(scene().Index(), 2);
    Tap& list = List(TapView::INDEX_ACHIVEMENT);
    Cell_Space& here = SpaceCell(list, 2);
    // The current space cannot be moved to, yet it is not locked either: the disabled button and
    // the lock are separate states.
    EXPECT_FALSE(here._Btn_Move->Interactable());
    EXPECT_FALSE(here._Gobj_Lock->ActiveSelf());
    Cell_Space& room = SpaceCell(list, 1);
    EXPECT_TRUE(room._Btn_Move->Interactable());
    EXPECT_FALSE(room._Gobj_Cover->ActiveSelf());
    Cell_Space& palace = SpaceCell(list, 3);
    EXPECT_TRUE(palace._Gobj_Lock->ActiveSelf());
    EXPECT_TRUE(palace._Gobj_Cover->ActiveSelf());

    // The cover stops the finger; were the button reached anyway, the locked space stays closed.
    palace.OnClicked_BtnMove();
    // The same 80 frames are enough for the permitted move at the end of this test, so still being
    // in scene 2 shows that no move was started.
    Step(80);
    EXPECT_EQ(scene().Index(), 2);

    SpaceCell(list, 4).OnClicked_BtnMove();
    ASSERT_NE(panel()._NoticeView, nullptr);
    EXPECT_TRUE(panel()._NoticeView->IsShown());

    room.OnClicked_BtnMove();
    Step(80);
    // Only the scene index is read after the move, since the cell references belong to the scene
    // that was left.
    EXPECT_EQ(scene().Index(), 1);
}

}  // namespace
}  // namespace d2g::test
