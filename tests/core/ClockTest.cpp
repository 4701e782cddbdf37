// The clock of a real space scene: time away from the game counted into the offline income offer (minimum,
// cap, hired friends, a clock set back), the offer that waits through focus changes, the pop-up's two answers
// paid once, and the free-coin cool-down.
#include "ClockFixture.h"
#include "core/Util.h"
#include "rewards/FreeCoinAds.h"
#include "shell/LanguageControl.h"

namespace d2g::test {
namespace {

// Both helpers depend on order: what the player had is written to the store first, then the scene
// is launched, then the rules are set on its live clock object.
class ClockTest : public ClockFixture {
  protected:
    // Space 1 with the player last seen now and the given offline rules.
    void LaunchWithRules(double minimum, double maximum, double rate) {
        // Last seen equal to the current time means no time away at the start, so an offer a test
        // finds later comes from its own moves of the clock.
        LastSeen(clock.NowSeconds());
        LaunchSpace();
        // These fields belong to the Clock of the running scene, so they can only be set after the
        // launch; the check at the start still ran with the scene's own values.
        gameClock()._Double_OffLineTime_MIN = minimum;
        gameClock()._Double_OffLineTime_MAX = maximum;
        gameClock()._Double_OffLineIncomeRate = rate;
    }
    // Hires friend 0, comes back after an hour and opens the offer; the amount on it.
    double OpenHourOffer() {
        Hire(0);
        // An hour (3600 s) lies between the minimum of 60 s and the cap of 28800 s, so it is
        // neither refused nor cut.
        LaunchWithRules(60, 28800, 0.5);
        Away(3600);
        Tap("Btn_OfflineIncome");
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and do
        // not compile in a function that returns a double.
        EXPECT_TRUE(offlinePopup().IsShown());
        return offlinePopup()._money;
    }
};

struct AwayCase {
    const char* name;
    double away;      // seconds the device clock moved while the game was away
    int hired;        // the friend with a level
    double expected;  // seconds counted; 0: no offer
};

// googletest finds this overload through the argument's namespace and prints the case's name, not
// its raw bytes, when a case fails.
void PrintTo(const AwayCase& c, std::ostream* out) {
    *out << c.name;
}

class TimeAwayTest : public ClockTest, public ::testing::WithParamInterface<AwayCase> {};

// Minimum 60 s, maximum 600 s, rate 1.
TEST_P(TimeAwayTest, CountsTimeAwayBetweenTheMinimumAndTheCapWhenAFirstClassFriendWorks) {
    const AwayCase& c = GetParam();
    Hire(c.hired);
    LaunchWithRules(60, 600, 1.0);
    EXPECT_FALSE(Shown("Btn_OfflineIncome")) << "nobody was away at the start";

    Away(c.away);
    // Three hours are 10800 s and are cut to 600; 61 s count as the full 61, not as the one second
    // above the minimum.
    EXPECT_EQ(Shown("Btn_OfflineIncome"), c.expected > 0.0);
    EXPECT_DOUBLE_EQ(gameClock()._Double_OfflineTime, c.expected);
    // Without an offer the button is hidden, and Tap would fail on it.
    if (c.expected <= 0.0) return;

    // With no income the amounts below would agree at zero and prove nothing.
    ASSERT_GT(gm().GetTotalFriendsMPS(), 0.0);
    Tap("Btn_OfflineIncome");
    EXPECT_FALSE(Shown("Btn_OfflineIncome"));
    ASSERT_TRUE(offlinePopup().IsShown());
    double amount = gm().GetTotalFriendsMPS() * c.expected;
    EXPECT_DOUBLE_EQ(offlinePopup()._money, amount);
    LanguageControl& languages = *LanguageControl::Instance(scene());
    EXPECT_EQ(TextNamed("Canvas/GameManager/PopUpVIew_OffLineIncome/Card/_Text_Description").GetText(),
              Util::GetMoenyString(amount) + languages.getCurrentLanguageText("OFFLINE_D"));
    EXPECT_EQ(TextNamed("Canvas/GameManager/PopUpVIew_OffLineIncome/Card/_Text_Title").GetText(),
              languages.getCurrentLanguageText("OFFLINE_T"));
}

// Friends 0 and 3 earn an offer, friend 5 none even after three hours. The names hold spaces,
// which googletest test names may not, so they appear only through PrintTo while the tests
// themselves are numbered.
INSTANTIATE_TEST_SUITE_P(Cases, TimeAwayTest,
                         ::testing::Values(AwayCase{"three hours are capped", 3 * 3600.0, 0, 600.0},
                                           AwayCase{"thirty seconds are too short", 30.0, 0, 0.0},
                                           AwayCase{"exactly the minimum is too short", 60.0, 0, 0.0},
                                           AwayCase{"just over the minimum counts", 61.0, 3, 61.0},
                                           AwayCase{"the clock set back", -3600.0, 0, 0.0},
                                           AwayCase{"only a second-class friend works", 3 * 3600.0, 5, 0.0}));

TEST_F(ClockTest, AnOfferThatWaitsIsNotCountedAgain) {
    Hire(1);
    LaunchWithRules(60, 28800, 1.0);
    Away(3600);
    ASSERT_TRUE(Shown("Btn_OfflineIncome"));
    // Counted again, the absences would add up to 3600 + 7200 + 60 = 10860 s, still under the cap
    // of 28800, so the cap cannot hide a repeated count.
    Away(7200);
    Away(60);
    EXPECT_DOUBLE_EQ(gameClock()._Double_OfflineTime, 3600.0);
    // Nor by the game manager's own check at its initialisation.
    gameClock().InitWithServerTime();
    EXPECT_DOUBLE_EQ(gameClock()._Double_OfflineTime, 3600.0);
}

TEST_F(ClockTest, TakingTheOfferPaysItOnceAndStoresTheLastSeenTime) {
    double amount = OpenHourOffer();
    ASSERT_GT(amount, 0.0);
    double before = Money();
    Tap("Btn_No");
    // The wallet keeps its amount as text, so the expected sum takes the same way through text
    // before the comparison.
    EXPECT_DOUBLE_EQ(Money(), Stored(before + amount));
    EXPECT_FALSE(offlinePopup().IsShown());
    EXPECT_DOUBLE_EQ(StoredLastSeen(), clock.NowSeconds());
    // A second press in the same moment, and a late answer of an ad, find the offer paid.
    ButtonNamed("Btn_No").Click();
    offlinePopup().AdIsFinish(true);
    EXPECT_DOUBLE_EQ(Money(), Stored(before + amount));
    EXPECT_FALSE(Shown("Btn_OfflineIncome"));
}

struct AdAnswerCase {
    const char* name;
    AdResult result;
    bool noticeShown;
};

void PrintTo(const AdAnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class OfflineAdTest : public ClockTest, public ::testing::WithParamInterface<AdAnswerCase> {};

TEST_P(OfflineAdTest, AWatchedAdPaysTwiceElseThePopUpStaysForTheSingleAmount) {
    const AdAnswerCase& c = GetParam();
    double amount = OpenHourOffer();
    ASSERT_GT(amount, 0.0);
    double before = Money();
    Tap("Btn_Yes");
    ASSERT_TRUE(adView().IsShown());
    // The return value tells whether an ad was waiting for an answer: true here, false for the
    // second answer further down.
    ASSERT_TRUE(ads.AnswerShownAd(c.result));
    EXPECT_FALSE(adView().IsShown());
    EXPECT_EQ(notice().IsShown(), c.noticeShown);
    if (c.result == AdResult::Finished) {
        EXPECT_DOUBLE_EQ(Money(), Stored(before + 2.0 * amount));
        EXPECT_FALSE(offlinePopup().IsShown());
        EXPECT_EQ(analytics.Count("REWARD_OFFLINE"), 1);
        EXPECT_FALSE(ads.AnswerShownAd(AdResult::Finished)) << "one answer per ad";
        return;
    }
    // Nothing was paid, so the balance is compared directly, without the rounding through text.
    EXPECT_DOUBLE_EQ(Money(), before);
    EXPECT_TRUE(offlinePopup().IsShown());
    EXPECT_EQ(analytics.Count("REWARD_OFFLINE"), 0);
    // Only the failed ad opens the notice, which is closed before the pop-up beneath is answered;
    // a skipped ad leads straight to the single amount.
    if (c.noticeShown) Tap("Canvas/GameManager/NoticeView/Card/Btn_OK");
    Tap("Btn_No");
    EXPECT_DOUBLE_EQ(Money(), Stored(before + amount));
}

INSTANTIATE_TEST_SUITE_P(Answers, OfflineAdTest,
                         ::testing::Values(AdAnswerCase{"finished", AdResult::Finished, false},
                                           AdAnswerCase{"skipped", AdResult::Skipped, false},
                                           AdAnswerCase{"failed", AdResult::Failed, true}));

TEST_F(ClockTest, WithoutAdsTheDoubleButtonShowsTheNoticeAndKeepsTheOffer) {
    // Set before the launch, so the scene never sees an ad available; the offer itself must still
    // appear.
    ads.SetAvailable(false);
    double amount = OpenHourOffer();
    Tap("Btn_Yes");
    EXPECT_FALSE(adView().IsShown());
    EXPECT_TRUE(notice().IsShown());
    EXPECT_TRUE(offlinePopup().HasOffer());
    EXPECT_DOUBLE_EQ(offlinePopup()._money, amount);
}

TEST_F(ClockTest, SettingTheClockBackAndForwardAgainEarnsNothing) {
    Hire(0);
    // The minimum of 300 s is above the two minutes that really pass. Had the last-seen time
    // followed the clock back, the return would count 36000 + 120 = 36120 s and give an offer.
    LaunchWithRules(300, 28800, 1.0);
    Focus(false);
    // Read after the focus is lost, because that is when the time is stored.
    double lastSeen = StoredLastSeen();
    clock.Advance(-10 * 3600.0);  // the player sets the phone ten hours back
    Focus(true);
    EXPECT_FALSE(Shown("Btn_OfflineIncome"));
    Focus(false);
    EXPECT_DOUBLE_EQ(StoredLastSeen(), lastSeen) << "the last-seen time does not move back";
    clock.Advance(10 * 3600.0 + 120.0);  // and right again, two minutes later
    Focus(true);
    EXPECT_FALSE(Shown("Btn_OfflineIncome"));
}

TEST_F(ClockTest, ALastSeenTimeFromAClockFarAheadGivesWayToTheClock) {
    Hire(0);
    LastSeen(clock.NowSeconds() + 7 * 86400.0);  // stored while the phone's date was a week ahead
    // Launched without own rules, so the hour at the end relies on the scene's minimum and cap
    // leaving 3600 s whole.
    LaunchSpace();
    EXPECT_FALSE(Shown("Btn_OfflineIncome"));
    Focus(false);
    // Here the stored time does move back, unlike in the test above, where it was ten hours ahead
    // of the clock and not a week.
    EXPECT_DOUBLE_EQ(StoredLastSeen(), clock.NowSeconds());
    clock.Advance(3600.0);
    Focus(true);
    EXPECT_DOUBLE_EQ(gameClock()._Double_OfflineTime, 3600.0);
}

TEST_F(ClockTest, TheFreeCoinCoolDownRunsFromTheLastRewardAndNeverReadsLongerThanItself) {
    LaunchSpace();
    Clock& c = gameClock();
    c._Double_ADCoolTime = 1800.0;
    EXPECT_DOUBLE_EQ(c.GetAdRemainTime(), 0.0) << "no reward yet";
    c.SaveAdTime();
    struct Case {
        double moved;
        double remaining;
    };
    // The moves add up. After 600 s forward and 3600 s back the clock stands 3000 s before the
    // reward, which would read as 4800 s but is held at 1800. The next move brings it to 1799.5 s
    // after the reward, leaving 0.5, and from 1800 s on the rest stays at 0.
    for (Case step : {Case{0.0, 1800.0}, Case{600.0, 1200.0}, Case{-3600.0, 1800.0},
                      Case{3600.0 + 1199.5, 0.5}, Case{0.5, 0.0}, Case{5000.0, 0.0}}) {
        clock.Advance(step.moved);
        EXPECT_DOUBLE_EQ(c.GetAdRemainTime(), step.remaining) << "after moving " << step.moved;
    }
    // Starts a new cool-down, so that the reset has a running one to clear.
    c.SaveAdTime();
    c.ResetAdTime();
    EXPECT_EQ(prefs.GetString("KEY_AD"), "0");
    EXPECT_DOUBLE_EQ(c.GetAdRemainTime(), 0.0);
}

TEST(FreeCoinLabel, ShowsWholeMinutesAndSecondsWithoutLeadingZeros) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are cut, not rounded: 125.7 s give 2 minutes and 5 seconds, and 59.9 s stay at 59
    // and do not become a full minute.
    for (Case c : {Case{125.7, "2 : 5"}, Case{59.9, "0 : 59"}, Case{60.0, "1 : 0"}, Case{1800.0, "30 : 0"},
                   Case{0.0, "0 : 0"}})
        EXPECT_EQ(FreeCoinAds::RemainTimeText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace d2g::test
