// The part-time rows in a running space: buying and upgrading a job and the taps that must buy nothing, a run
// counted on the device clock (moved forward and back), collecting its reward once, finishing it now for gems
// through the yes/no question, and the badge of the tab button, which counts by the base duration.
#include <stdexcept>
#include <string>

#include "core/ScratchFixture.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "progression/Cell_PartTime.h"
#include "progression/Tap.h"
#include "progression/TapView.h"
#include "rewards/NoticeView_YorN.h"

namespace d2g::test {
namespace {

// Flyer Handout: a run of 180 s, 5 gems to finish a whole run now, open from the start.
constexpr int kJob = 0;
// The full length of a run before any level shortens it. The reward and the badge are checked
// against this figure, the row against the shorter duration of its level.
constexpr double kBaseSeconds = 180.0;
constexpr int kFullGemPrice = 5;

// A test writes levels and starts into prefs first and launches afterwards, so that the scene
// comes up with them. Everything that goes through gm(), such as panel(), Record(), Balance() and
// dialog(), needs the launch to have happened.
class PartTimeTest : public ScratchFixture {
  protected:
    // A job bought up to `level` whose run started `secondsAgo` before now.
    void StoreRun(int job, int level, double secondsAgo) {
        prefs.SetInt("_KEY_4" + std::to_string(job), level);
        // The start is kept as text in seconds of the device clock. Tests that expect a fresh
        // start therefore compare it with FormatGeneral of the current clock, not with a number.
        prefs.SetString("_KEY_5" + std::to_string(job), FormatGeneral(clock.NowSeconds() - secondsAgo));
    }
    void SetLevel(int job, int level) { prefs.SetInt("_KEY_4" + std::to_string(job), level); }
    // Space 1 with the part-time tab open, its rows ticking.
    void LaunchAndOpen() {
        Launch(1);
        panel().OnClickedTapButton(TapView::INDEX_PARTTIME);
        Step(30);
    }
    TapView& panel() { return *gm()._TapView; }
    // Has the list show the job, then looks for the cell by the job it holds, not by its position
    // in the array. Cells of another type are skipped by the cast. As the result is a reference, a
    // job without a row throws and ends the test.
    Cell_PartTime& Row(int job) {
        Tap& list = *panel().GetTap(TapView::INDEX_PARTTIME);
        list.ShowWithIndex(job);
        for (Cell* cell : list._Arr_Cell) {
            auto* row = dynamic_cast<Cell_PartTime*>(cell);
            if (row && row->_Int_Index == job) return *row;
        }
        throw std::runtime_error("no row shows job " + std::to_string(job));
    }
    const PartTimeInfo& Record(int job) { return gm()._Arr_PartTimeInfo[job]; }
    int StoredLevel(int job) { return prefs.GetInt("_KEY_4" + std::to_string(job), 0); }
    // "-1" stands for no stored start. It differs from "0", which is what finishing a run for gems
    // stores.
    std::string StoredStart(int job) { return prefs.GetString("_KEY_5" + std::to_string(job), "-1"); }
    // Moves the device clock, then lets the rows' one-second tick and the badge see it.
    void ClockAhead(double seconds) {
        // Only this call moves the device clock; the tests count on it standing still while frames
        // run. A negative value sets it back. 61 frames are one more than a second at 60 frames,
        // so a tick falls among them.
        clock.Advance(seconds);
        Step(61);
    }
    // Brings the running wallet to the given amount by adding or paying the difference, and does
    // nothing when they are equal. A failed ASSERT here leaves only this helper; the calling test
    // goes on.
    void Balance(double money) {
        double now = gm().GetMoney();
        if (money > now) gm().AddMoney(money - now);
        if (money < now) {
            ASSERT_TRUE(gm().SubMoney(now - money));
        }
    }
    void PressBack() {
        PlatformEvents events;
        events.backPressed = true;
        engine->Frame(1.0 / 60, events);
    }
    // Asks for the button's own switch only; a hidden parent does not count.
    static bool Shown(const Button* button) { return button->node().ActiveSelf(); }
    static const std::string& TextOf(const Text* text) { return text->GetText(); }
    NoticeView_YorN& dialog() { return *gm().noticeView_YorN; }
};

// --- texts ---

TEST(PartTimeTexts, RemainingTimeShowsTheHoursWithinADay) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Whole days are not shown: 25 h 3 min reads as 1 h 3 min.
    const Case cases[] = {
        {3909.0, "01 H 05 M 09 S "}, {25 * 3600.0 + 3 * 60.0, "01 H 03 M 00 S "},
        {59.6, "00 H 00 M 59 S "},   {0.0, "00 H 00 M 00 S "},
        {-5.0, "00 H 00 M 00 S "},
    };
    // 3909 s is 3600 + 5 × 60 + 9, hence 1 h 5 min 9 s. Fractions are cut, not rounded (59.6 gives
    // 59), and a negative rest reads as zero. The space at the end belongs to the text.
    for (const Case& c : cases) EXPECT_EQ(Cell_PartTime::RemainTimeText(c.seconds), c.text) << c.seconds;
}

// The label shows half a percent of the base duration, whatever the level: 1000 s gives 5 and 180
// s gives 0.9. Only the top level of the record replaces it, so 99 of 100 still shows the seconds
// and 100 shows MAX.
TEST(PartTimeTexts, DurationLabelShowsTheShownShareOfTheBaseDuration) {
    PartTimeInfo record;
    record._Double_TotalWorkSec = 1000.0;
    record._Int_MAXlevel = 100;
    EXPECT_EQ(Cell_PartTime::DecTimeText(record, 10), "- 5s\"");
    EXPECT_EQ(Cell_PartTime::DecTimeText(record, 99), "- 5s\"");
    EXPECT_EQ(Cell_PartTime::DecTimeText(record, 100), "MAX");
    record._Double_TotalWorkSec = 180.0;
    EXPECT_EQ(Cell_PartTime::DecTimeText(record, 0), "- 0.9s\"");
}

// --- buying ---

TEST_F(PartTimeTest, TheFirstPurchasePaysStartsTheRunAndShowsIt) {
    LaunchAndOpen();
    Cell_PartTime& row = Row(kJob);
    ASSERT_EQ(TextOf(row._Text_DecTime), "BUY");
    // Level 0 is the level held before the purchase, so this is the price of the first one. It
    // also depends on the total income at this moment, which is why it is worked out after the
    // launch.
    double price = Record(kJob).GetCostWithLevel(0, gm().GetTotalMPS());
    ASSERT_GT(price, 0.0);
    EXPECT_DOUBLE_EQ(row._Double_Cost, price);
    Balance(price);
    // The row was filled before the balance changed. Filling it again lets the button see that
    // exactly the price is there, without waiting for a tick.
    row.Init();
    ASSERT_TRUE(row._Btn_Upgrade->Interactable());

    row._Btn_Upgrade->Click();

    EXPECT_EQ(StoredLevel(kJob), 1);
    // The balance was the price as far as the stored money text holds it.
    EXPECT_NEAR(gm().GetMoney(), 0.0, 1e-12 * price);
    EXPECT_EQ(StoredStart(kJob), FormatGeneral(clock.NowSeconds()));
    // The panel keeps its own list of runs beside the stored start. Both must name the same
    // second, or the badge and the row would count different runs.
    ASSERT_EQ(panel()._ParttimeList.size(), 1u);
    EXPECT_EQ(panel()._ParttimeList[0]._Index, kJob);
    EXPECT_EQ(panel()._ParttimeList[0]._Time, clock.NowSeconds());
    // The row shows the run at once: the whole duration of level 1 to go.
    EXPECT_TRUE(row._IsStarted);
    EXPECT_EQ(TextOf(row._Text_RemainTime),
              Cell_PartTime::RemainTimeText(Record(kJob).GetTotalWorkSecWithLevel(1)));
    EXPECT_EQ(TextOf(row._Text_DecTime), "- 0.9s\"");
    EXPECT_FALSE(Shown(row._Btn_Reward));
    EXPECT_TRUE(Shown(row._Btn_ImdComp));
}

TEST_F(PartTimeTest, AFirstPurchaseStartsAFreshRunWhateverStartAnOldSaveLeft) {
    // A start long ago stored for a job never bought: buying it must not pay a finished run at once.
    prefs.SetString("_KEY_5" + std::to_string(kJob), "10");
    SetMoney(1e9);
    LaunchAndOpen();
    Cell_PartTime& row = Row(kJob);

    row._Btn_Upgrade->Click();

    EXPECT_EQ(StoredLevel(kJob), 1);
    EXPECT_EQ(StoredStart(kJob), FormatGeneral(clock.NowSeconds()));
    EXPECT_TRUE(row._IsStarted);
    EXPECT_FALSE(Shown(row._Btn_Reward));
}

// Both taps come with no frame between them, so the second meets the state the first left behind.
// With 1.5 times the first price, one purchase leaves half of it, which must not pay for another
// level.
TEST_F(PartTimeTest, TwoQuickTapsWithMoneyForOneLevelBuyOneLevel) {
    StoreRun(kJob, 1, 10.0);
    LaunchAndOpen();
    Cell_PartTime& row = Row(kJob);
    double first = row._Double_Cost;
    ASSERT_GT(first, 0.0);
    Balance(first * 1.5);
    row.Init();

    row._Btn_Upgrade->Click();
    row._Btn_Upgrade->Click();

    EXPECT_EQ(StoredLevel(kJob), 2);
    EXPECT_NEAR(gm().GetMoney(), first * 0.5, 1e-9 * first);
}

struct RefusalCase {
    const char* what;
    int job;
    int level;
    // Used only when job is above 0, as the first job has none before it. A level of 0 stores
    // neither a level nor a start for the job itself.
    int requiredLevel;  // level of the job before it
    double money;
};

class PartTimeRefusalTest : public PartTimeTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PartTimeRefusalTest, ChangesNothing) {
    const RefusalCase& c = GetParam();
    if (c.job > 0) SetLevel(c.job - 1, c.requiredLevel);
    if (c.level > 0) StoreRun(c.job, c.level, 5.0);
    SetMoney(c.money);
    LaunchAndOpen();
    Cell_PartTime& row = Row(c.job);
    // Start and money are read after the launch, so only what the tap itself does is compared. The
    // money is compared exactly, since a refused tap must not touch it at all.
    std::string start = StoredStart(c.job);
    double money = gm().GetMoney();

    row._Btn_Upgrade->Click();

    EXPECT_EQ(StoredLevel(c.job), c.level) << c.what;
    EXPECT_EQ(StoredStart(c.job), start) << c.what;
    EXPECT_EQ(gm().GetMoney(), money) << c.what;
}

// The first two cases hold 1e12, so a lack of money cannot be what stops them. The third is an
// open job below its top level, where only the empty wallet can refuse.
INSTANTIATE_TEST_SUITE_P(Taps, PartTimeRefusalTest,
                         ::testing::Values(RefusalCase{"covered: the job before not bought", 1, 0, 0, 1e12},
                                           RefusalCase{"at the top level", kJob, 100, 0, 1e12},
                                           RefusalCase{"too little money", kJob, 3, 0, 0.0}));

struct CoverCase {
    const char* what;
    int job;
    int requiredLevel;
    bool spoonOne;  // the iron spoon owned
    bool covered;
};

class PartTimeCoverTest : public PartTimeTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(PartTimeCoverTest, CoverFollowsTheJobBeforeAndTheSpoonClass) {
    const CoverCase& c = GetParam();
    if (c.job > 0) SetLevel(c.job - 1, c.requiredLevel);
    if (c.spoonOne) Own(5);
    LaunchAndOpen();
    Cell_PartTime& row = Row(c.job);
    EXPECT_EQ(row._Image_Cover->ActiveSelf(), c.covered) << c.what;
    // The frame follows the spoon class the job asks for, whether or not the row is covered.
    EXPECT_EQ(row._Image_Frame->Picture(),
              "Sprite/UI/Cell/cell_job_" + std::to_string(Record(c.job)._Int_RequireSpoonIndex))
        << c.what;
}

// Either missing condition covers a row. The second case owns the spoon, so only the unbought job
// before it can be the reason; the last two differ in nothing but the spoon.
INSTANTIATE_TEST_SUITE_P(Rows, PartTimeCoverTest,
                         ::testing::Values(CoverCase{"the first job, never covered", 0, 0, false, false},
                                           CoverCase{"job before not bought, spoon enough", 1, 0, true, true},
                                           CoverCase{"job before bought", 1, 1, false, false},
                                           CoverCase{"job before bought, spoon too low", 2, 1, false, true},
                                           CoverCase{"job before bought, spoon enough", 2, 1, true, false}));

// --- a run on the device clock ---

TEST_F(PartTimeTest, TheRowFinishesByTheLevelsDurationTheBadgeByTheBaseDuration) {
    // Level 10 runs 97 % of the base duration: 174.6 s.
    StoreRun(kJob, 10, 0.0);
    LaunchAndOpen();
    Cell_PartTime& row = Row(kJob);
    ASSERT_TRUE(row._IsStarted);

    ClockAhead(174.0);
    EXPECT_TRUE(row._IsStarted);
    EXPECT_FALSE(Shown(row._Btn_Reward));

    // The run is now 175 s old: past the 174.6 s of level 10, so the row offers the reward, but
    // short of the 180 s the badge waits for.
    ClockAhead(1.0);
    EXPECT_FALSE(row._IsStarted);
    EXPECT_TRUE(Shown(row._Btn_Reward));
    EXPECT_FALSE(Shown(row._Btn_ImdComp));
    EXPECT_EQ(TextOf(row._Text_RemainTime), "Complete");
    EXPECT_EQ(panel().CountFinishedPartTime(), 0);

    // Adds the last 5 s, which makes the run exactly 180 s old. Reaching the base duration is
    // enough for the badge; it need not be exceeded.
    ClockAhead(kBaseSeconds - 175.0);
    EXPECT_EQ(panel().CountFinishedPartTime(), 1);
    EXPECT_EQ(TextOf(panel()._Text_PartTimeCount), "1");
}

TEST_F(PartTimeTest, CollectingPaysOnceAndStartsTheNextRun) {
    // 200 s is longer than the base duration, so the run is over from the first frame.
    StoreRun(kJob, 1, 200.0);
    LaunchAndOpen();
    Cell_PartTime& row = Row(kJob);
    ASSERT_TRUE(Shown(row._Btn_Reward));
    double reward = row.GetReward();
    ASSERT_GT(reward, 0.0);
    // The reward is a tenth of the income over the base duration, not over the shorter duration of
    // the level: 0.1 × 180 gives 18 seconds of income.
    EXPECT_DOUBLE_EQ(reward, 0.1 * kBaseSeconds * ticket().GetCurrentMPS());
    double money = gm().GetMoney();

    row._Btn_Reward->Click();
    // The first tap has already set the start to now, so this one finds a run that has just begun
    // and pays nothing.
    row._Btn_Reward->Click();

    EXPECT_NEAR(gm().GetMoney(), money + reward, 1e-9 * reward);
    EXPECT_EQ(StoredStart(kJob), FormatGeneral(clock.NowSeconds()));
    EXPECT_TRUE(row._IsStarted);
    EXPECT_EQ(TextOf(row._Text_RemainTime),
              Cell_PartTime::RemainTimeText(Record(kJob).GetTotalWorkSecWithLevel(1)));
    ASSERT_EQ(panel()._ParttimeList.size(), 1u);
    EXPECT_EQ(panel()._ParttimeList[0]._Time, clock.NowSeconds());
}

TEST_F(PartTimeTest, TheClockMovedBackBeforeTheStartRestartsTheRunFromNow) {
    StoreRun(kJob, 1, 100.0);
    LaunchAndOpen();
    Cell_PartTime& row = Row(kJob);
    double duration = Record(kJob).GetTotalWorkSecWithLevel(1);

    // The start lay 100 s back, so the clock now stands 400 s before it. The row's tick notices
    // this and stores the current time as the new start, in prefs and in the panel's list.
    ClockAhead(-500.0);
    EXPECT_EQ(StoredStart(kJob), FormatGeneral(clock.NowSeconds()));
    EXPECT_TRUE(row._IsStarted);
    EXPECT_EQ(panel()._ParttimeList.at(0)._Time, clock.NowSeconds());

    // The whole duration runs again from the new start, and the badge waits as long.
    ClockAhead(duration - 1.0);
    EXPECT_TRUE(row._IsStarted);
    EXPECT_EQ(panel().CountFinishedPartTime(), 0);
    ClockAhead(1.0);
    EXPECT_FALSE(row._IsStarted);
    EXPECT_TRUE(Shown(row._Btn_Reward));
}

TEST_F(PartTimeTest, AFinishedRunIsNotPaidOnceTheClockWentBackBeforeItsStart) {
    StoreRun(kJob, 1, 300.0);
    LaunchAndOpen();
    Cell_PartTime& row = Row(kJob);
    ASSERT_TRUE(Shown(row._Btn_Reward));
    double money = gm().GetMoney();

    // The tap comes before the next tick has seen the clock.
    clock.Advance(-400.0);
    // No frame has run since the clock moved, so the reward button is still showing. The tap has
    // to check the clock itself: the start now lies 100 s ahead, and the run begins again unpaid.
    row._Btn_Reward->Click();

    EXPECT_EQ(gm().GetMoney(), money);
    EXPECT_FALSE(Shown(row._Btn_Reward));
    EXPECT_TRUE(row._IsStarted);
}

// --- finishing now for gems ---

class PartTimeGemTest : public PartTimeTest {
  protected:
    // Level 10 (174.6 s) half done: ⌈87.3 ÷ 174.6 × 5⌉ = 3 gems.
    void LaunchHalfDone(int gems) {
        prefs.SetInt("_KEY_7", gems);
        StoreRun(kJob, 10, 87.3);
        LaunchAndOpen();
    }
    // Rounding up leaves room around the half: with 174.6 s in all, the price is 3 gems for any
    // rest above 69.84 s and up to 104.76 s.
    static constexpr int kPrice = 3;
};

TEST_F(PartTimeGemTest, TheQuestionCarriesThePriceOfTheRemainingTimeAndYesFinishesTheRun) {
    LaunchHalfDone(10);
    Cell_PartTime& row = Row(kJob);
    EXPECT_EQ(row._Int_GemCost, kPrice);
    EXPECT_EQ(TextOf(row._Text_GemCost), std::to_string(kPrice));
    ASSERT_TRUE(row._Btn_ImdComp->Interactable());

    row._Btn_ImdComp->Click();
    ASSERT_TRUE(dialog().IsShown());
    EXPECT_EQ(dialog()._Int_Index, 3);
    EXPECT_EQ(dialog()._Int_ParttimeIndex, kJob);
    // The question carries the price it was opened with, and yes charges that amount.
    EXPECT_EQ(dialog()._Int_GemCost, kPrice);

    dialog().OnClicked_BtnYES();

    EXPECT_EQ(gm().GetCrystal(), 10 - kPrice);
    // No separate mark says that a run was finished for gems. A start of 0 makes its age the whole
    // reading of the clock, so row and badge see it as over in the usual way.
    EXPECT_EQ(StoredStart(kJob), "0");
    Cell_PartTime& finished = Row(kJob);
    EXPECT_TRUE(Shown(finished._Btn_Reward));
    EXPECT_EQ(TextOf(finished._Text_RemainTime), "Complete");
    // The badge counts it from its next count on.
    Step(61);
    EXPECT_EQ(panel().CountFinishedPartTime(), 1);

    double money = gm().GetMoney();
    finished._Btn_Reward->Click();
    EXPECT_GT(gm().GetMoney(), money);
}

TEST_F(PartTimeGemTest, TooFewGemsOpenNoQuestion) {
    LaunchHalfDone(kPrice - 1);
    Cell_PartTime& row = Row(kJob);
    EXPECT_FALSE(row._Btn_ImdComp->Interactable());

    // The tap is sent although the button is disabled, to show that it has no effect and not only
    // a different look.
    row._Btn_ImdComp->Click();

    EXPECT_FALSE(dialog().IsShown());
    EXPECT_EQ(gm().GetCrystal(), kPrice - 1);
}

TEST_F(PartTimeGemTest, GemsSpentWhileTheQuestionIsOpenFinishNothing) {
    LaunchHalfDone(kPrice);
    Row(kJob)._Btn_ImdComp->Click();
    ASSERT_TRUE(dialog().IsShown());
    // Leaves 2 gems against a price of 3 after the question was opened. Yes must ask the wallet
    // again, and a refused payment must leave the start alone, or the run would be finished for
    // nothing.
    ASSERT_TRUE(gm().SubCrystal(1));
    std::string start = StoredStart(kJob);

    dialog().OnClicked_BtnYES();

    EXPECT_EQ(gm().GetCrystal(), kPrice - 1);
    EXPECT_EQ(StoredStart(kJob), start);
}

TEST_F(PartTimeGemTest, TheBackKeyDuringTheQuestionTakesNoGems) {
    LaunchHalfDone(10);
    Row(kJob)._Btn_ImdComp->Click();
    ASSERT_TRUE(dialog().IsShown());
    std::string start = StoredStart(kJob);

    PressBack();

    EXPECT_FALSE(dialog().IsShown());
    EXPECT_EQ(gm().GetCrystal(), 10);
    // The same start as before shows that closing the question neither finished the run nor began
    // a new one.
    EXPECT_EQ(StoredStart(kJob), start);
    // The tab stays open behind the question.
    EXPECT_EQ(panel().GetActiveIndex(), TapView::INDEX_PARTTIME);
}

TEST_F(PartTimeGemTest, AFinishedRunOffersNoFinishNow) {
    // Enough gems for any price, so that only the finished run can keep the question from opening.
    prefs.SetInt("_KEY_7", 10);
    StoreRun(kJob, 1, 500.0);
    LaunchAndOpen();
    Cell_PartTime& row = Row(kJob);

    row._Btn_ImdComp->Click();

    EXPECT_FALSE(dialog().IsShown());
    EXPECT_FALSE(Shown(row._Btn_ImdComp));
}

}  // namespace
}  // namespace d2g::test
