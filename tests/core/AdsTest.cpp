// Rewarded ads in a real space scene: the gateway's reward table, one reward per watched ad and none for a
// skipped or failed one, the in-house ad view the player watches or closes, the free-coin button with its
// cool-down, ads switched off, and an ad whose scene ends before it does.
#include <map>

#include "ClockFixture.h"
#include "core/Util.h"
#include "rewards/FreeCoinAds.h"
#include "rewards/NoticeView_YorN.h"
#include "shell/LanguageControl.h"

namespace d2g::test {
namespace {

// Plays rewarded ads from the button press to the payout and checks money, analytics, stored time
// and button state after each outcome. A tap on the free-coin button makes the ad gateway show the
// ad view; the test then ends the ad through the gateway's AnswerShownAd, the view's close button
// or the back key, and the result reaches the receiver registered for that reward index. A space
// must be launched first, because the helpers look up nodes of the running scene. WaitSeconds
// steps frames at 60 a second, while the device clock moves separately through clock.Advance.
class AdsTest : public ClockFixture {
  protected:
    inline static const std::string kAdView = "Canvas/GameManager/Ads/AdView";
    FreeCoinAds& freeCoins() { return *NodeNamed("Btn_FreeCoin").GetComponent<FreeCoinAds>(); }
    double FreeCoinReward() { return gm().GetTotalMPS() * freeCoins().adRewardRate; }
    const std::string& FreeCoinLabel() { return TextNamed("text_Ads").GetText(); }
    bool FreeCoinReady() { return ButtonNamed("Btn_FreeCoin").Interactable(); }
    void WaitSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }
};

// One way an ad can end, with what must follow. A skipped ad is the quiet case: it neither pays
// nor raises the notice.
struct ResultCase {
    const char* name;
    AdResult result;
    bool paid;
    bool notice;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ResultCase; without it a failing case would print as raw bytes.
void PrintTo(const ResultCase& c, std::ostream* out) {
    *out << c.name;
}

class FreeCoinResultTest : public AdsTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(FreeCoinResultTest, OnlyAWatchedAdPaysAndStartsTheCoolDownOnce) {
    const ResultCase& c = GetParam();
    LaunchSpace();
    // Read before the tap, as the label and the payout are both compared with this one amount.
    double reward = FreeCoinReward();
    ASSERT_GT(reward, 0.0) << "the first lottery earns something";
    EXPECT_EQ(FreeCoinLabel(), Util::GetMoenyString(reward));
    ASSERT_TRUE(FreeCoinReady());

    Tap("Btn_FreeCoin");
    EXPECT_FALSE(FreeCoinReady()) << "locked while the ad runs";
    ASSERT_TRUE(adView().IsShown());
    // Ninety frames pass, which gives a periodic refresh of the button the chance to unlock it too
    // early.
    WaitSeconds(1.5);
    EXPECT_FALSE(FreeCoinReady()) << "still locked a second later";

    ASSERT_TRUE(ads.AnswerShownAd(c.result));
    // The late second answer says Finished even in the skipped and failed cases, so the money and
    // event checks below would catch a reward slipping through it.
    EXPECT_FALSE(ads.AnswerShownAd(AdResult::Finished)) << "an ad is answered once";
    EXPECT_FALSE(adView().IsShown());
    EXPECT_EQ(notice().IsShown(), c.notice);
    EXPECT_DOUBLE_EQ(Money(), c.paid ? Stored(reward) : 0.0);
    EXPECT_EQ(analytics.Count("REWARD_COIN"), c.paid ? 1 : 0);
    // KEY_AD holds the device time of the last reward as text; an unpaid ad must leave it reading
    // "0", or a cool-down would start.
    EXPECT_EQ(prefs.GetString("KEY_AD", "0"), c.paid ? FormatGeneral(clock.NowSeconds()) : "0");

    WaitSeconds(1.0);
    EXPECT_EQ(FreeCoinReady(), !c.paid) << "a cool-down only after a reward";
    if (c.paid) {
        EXPECT_EQ(FreeCoinLabel(), FreeCoinAds::RemainTimeText(gameClock().GetAdRemainTime()));
    }
}

INSTANTIATE_TEST_SUITE_P(Results, FreeCoinResultTest,
                         ::testing::Values(ResultCase{"finished", AdResult::Finished, true, false},
                                           ResultCase{"skipped", AdResult::Skipped, false, false},
                                           ResultCase{"failed", AdResult::Failed, false, true}));

TEST_F(AdsTest, TheCoolDownCountsDownAndThenTheButtonIsReadyAgain) {
    LaunchSpace();
    Tap("Btn_FreeCoin");
    ads.AnswerShownAd(AdResult::Finished);
    double cool = gameClock()._Double_ADCoolTime;
    // Leaves 125.7 seconds of the cool-down: 2 minutes and 5.7 seconds, shown as "2 : 5" with the
    // fraction dropped and the seconds not padded.
    clock.Advance(cool - 125.7);
    WaitSeconds(1.0);
    EXPECT_EQ(FreeCoinLabel(), "2 : 5");  // the device clock, not game time, runs the cool-down
    EXPECT_FALSE(FreeCoinReady());
    ButtonNamed("Btn_FreeCoin").Click();  // a press that reaches the locked button asks for no ad
    EXPECT_FALSE(adView().IsShown());

    clock.Advance(125.7);
    WaitSeconds(1.0);
    EXPECT_TRUE(FreeCoinReady());
    EXPECT_EQ(FreeCoinLabel(), Util::GetMoenyString(FreeCoinReward()));
}

TEST_F(AdsTest, WithoutIncomeTheFreeCoinButtonStaysLockedAndEmpty) {
    prefs.SetInt("KEY_10", 0);
    LaunchSpace();
    gm()._Int_CurrentLotteryIndex = -1;  // nothing earns: no lottery is being played
    // The income changed after the launch, so the button needs some frames to notice it.
    WaitSeconds(1.0);
    EXPECT_DOUBLE_EQ(gm().GetTotalMPS(), 0.0);
    EXPECT_FALSE(FreeCoinReady());
    EXPECT_EQ(FreeCoinLabel(), "");
}

// The test multiplies watched by the ad's duration, so it acts as a share of the ad: 0.95 of a
// 10-second ad closes it after 9.5 seconds.
struct WatchCase {
    const char* name;
    double watched;  // seconds before the player closes the ad
    bool paid;
};

void PrintTo(const WatchCase& c, std::ostream* out) {
    *out << c.name;
}

class AdViewWatchTest : public AdsTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(AdViewWatchTest, ClosingAfterTheCountdownCollectsAndBeforeItGivesUp) {
    const WatchCase& c = GetParam();
    LaunchSpace();
    double reward = FreeCoinReward();
    double duration = adView()._Float_Duration;
    // Keeps the 0.95 and 1.02 cases on their own sides of the end once the wait is rounded to
    // frames: at 1 second they would be 57 and 61 frames.
    ASSERT_GT(duration, 1.0);
    Tap("Btn_FreeCoin");
    EXPECT_TRUE(Shown(kAdView + "/Counting"));
    EXPECT_FALSE(Shown(kAdView + "/_Btn_Close/Done"));
    WaitSeconds(c.watched * duration);
    EXPECT_EQ(Shown(kAdView + "/_Btn_Close/Done"), c.paid);
    EXPECT_EQ(Shown(kAdView + "/Counting"), !c.paid);
    // The same button gives up or collects; the time already watched decides which.
    Tap(kAdView + "/_Btn_Close");
    EXPECT_FALSE(adView().IsShown());
    EXPECT_DOUBLE_EQ(Money(), c.paid ? Stored(reward) : 0.0);
    EXPECT_EQ(gm().PopListSize(), 0);
}

INSTANTIATE_TEST_SUITE_P(Watching, AdViewWatchTest,
                         ::testing::Values(WatchCase{"closed at once", 0.0, false},
                                           WatchCase{"closed a moment before the end", 0.95, false},
                                           WatchCase{"watched to the end", 1.02, true}));

TEST_F(AdsTest, TheBackKeyClosesTheAdWithoutItsRewardAndNothingElse) {
    LaunchSpace();
    Tap("Btn_FreeCoin");
    WaitSeconds(adView()._Float_Duration + 1.0);  // even a watched ad: the back key is not its close button
    PressBack();
    // The key press is handled in a frame, so one step must run before the checks.
    Step();
    EXPECT_FALSE(adView().IsShown());
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_DOUBLE_EQ(Money(), 0.0);
    EXPECT_FALSE(gm().noticeView_YorN->IsShown()) << "the quit question waits for the next back key";
    WaitSeconds(1.0);
    EXPECT_TRUE(FreeCoinReady());
}

// Indexes 0 and 6 lie just outside the reward table and pay nothing, though their ads still show
// and can be answered. Index 4 is the odd one inside it: its receiver is called, but no event is
// logged.
TEST_F(AdsTest, EveryRewardIndexReachesItsReceiverWithItsEvent) {
    LaunchSpace();
    std::map<int, int> received;
    // The outside indexes get receivers too, so a count of 0 proves that no reward was delivered,
    // not that nobody was listening.
    for (int index = 0; index <= 6; ++index)
        adControl().RegisterReceiver(index, [&received, index](bool finished) {
            if (finished) ++received[index];
        });
    const std::map<int, const char*> events = {
        {1, "REWARD_COIN"}, {2, "REWARD_CAT"}, {3, "REWARD_OFFLINE"}, {5, "REWARD_SPIN"}};
    for (int index = 0; index <= 6; ++index) {
        // Emptied for each index, so the event count below belongs to this ad alone.
        analytics.Clear();
        adControl().ShowAd(index);
        ASSERT_TRUE(ads.AnswerShownAd(AdResult::Finished)) << index;
        bool inTable = index >= 1 && index <= 5;
        EXPECT_EQ(received[index], inTable ? 1 : 0) << index;
        auto event = events.find(index);
        ASSERT_EQ(analytics.Events().size(), event != events.end() ? 1u : 0u) << index;
        if (event == events.end()) continue;
        EXPECT_EQ(analytics.Events()[0].name, event->second);
        ASSERT_EQ(analytics.Events()[0].params.size(), 1u);
        EXPECT_EQ(analytics.Events()[0].params[0].first, "TIME");
    }
}

TEST_F(AdsTest, ASecondRequestWhileAnAdPlaysIsIgnored) {
    LaunchSpace();
    int offline = 0;
    int cat = 0;
    // Both receivers count any call, finished or not, so cat staying 0 means the ignored request
    // was not even told that it failed.
    adControl().RegisterReceiver(ADControl::kRewardOffline, [&](bool) { ++offline; });
    adControl().RegisterReceiver(ADControl::kRewardLuckyCat, [&](bool) { ++cat; });
    adControl().ShowAd(ADControl::kRewardOffline);
    adControl().ShowAd(ADControl::kRewardLuckyCat);
    // The running ad keeps its own index; were it overwritten, the answer would go to the second
    // request's receiver.
    EXPECT_EQ(adControl().cRewardIndex, ADControl::kRewardOffline);
    EXPECT_FALSE(notice().IsShown());
    ads.AnswerShownAd(AdResult::Finished);
    EXPECT_EQ(offline, 1);
    EXPECT_EQ(cat, 0);
    EXPECT_FALSE(adControl().IsShowingAd());
}

TEST_F(AdsTest, WithAdsSwitchedOffEveryAdFailsWithTheNotice) {
    ads.SetAvailable(false);
    LaunchSpace();
    Tap("Btn_FreeCoin");
    EXPECT_FALSE(adView().IsShown());
    EXPECT_TRUE(notice().IsShown());
    // Compared through the language table, so the check holds whichever language the scene runs
    // in.
    EXPECT_EQ(TextNamed("Canvas/GameManager/NoticeView/Card/_Text_Title").GetText(),
              LanguageControl::Instance(scene())->getCurrentLanguageText("NOTI_T0"));
    EXPECT_DOUBLE_EQ(Money(), 0.0);
    Tap("Canvas/GameManager/NoticeView/Card/Btn_OK");
    WaitSeconds(1.0);
    EXPECT_TRUE(FreeCoinReady()) << "a failed ad starts no cool-down";
}

TEST_F(AdsTest, AnAdWhoseSceneEndsIsDroppedUnanswered) {
    LaunchSpace();
    Tap("Btn_FreeCoin");
    ASSERT_TRUE(ads.IsShowing());
    // Starting a scene while the ad is up must drop the ad, as its receiver belongs to the scene
    // that is ending.
    Launch(1);
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_FALSE(ads.AnswerShownAd(AdResult::Finished));
    EXPECT_FALSE(adView().IsShown());
    EXPECT_DOUBLE_EQ(Money(), 0.0);
    // The new scene shows ads of its own.
    WaitSeconds(1.0);
    Tap("Btn_FreeCoin");
    EXPECT_TRUE(adView().IsShown());
    ASSERT_TRUE(ads.AnswerShownAd(AdResult::Finished));
    // The total is exactly one reward, so the dropped ad did not pay late into the new scene.
    EXPECT_DOUBLE_EQ(Money(), Stored(FreeCoinReward()));
}

}  // namespace
}  // namespace d2g::test
