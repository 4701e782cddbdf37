// Rewarded ads of the desktop game under the automation driver: the "ad" command answers the in-house ad on
// screen as a player would end it, and --no-ads makes every ad fail with the notice.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AutomationDriver.h"
#include "app/DriverFixture.h"
#include "app/GameApp.h"
#include "app/Options.h"
#include "core/Util.h"
#include "platform/TestSupport.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/SystemClock.h"

namespace d2g {
namespace {

using Json = nlohmann::json;

class AdsDriverTest : public test::DriverFixture {
  protected:
    // Each test calls this first, because noAds must be in the options before the game is built.
    void Start(bool noAds) {
        Options options;
        options.noAds = noAds;
        StartGame(3, 283e6, options);
        Ok(R"({"cmd":"wait_scene","index":1})");
        Ok(R"({"cmd":"frames","n":60})");  // the free-coin button has read its reward
    }
    double Money() { return Ok(R"({"cmd":"state"})")["money"].get<double>(); }
    // The node name is pasted into the JSON as it is, so it must not hold quotes or backslashes.
    std::string Text(const std::string& node) {
        return Ok(R"({"cmd":"text","node":")" + node + R"("})")["text"].get<std::string>();
    }
};

TEST_F(AdsDriverTest, TheAdCommandAnswersTheShownAdOnce) {
    Start(false);
    EXPECT_EQ(Refused(R"({"cmd":"ad","result":"finished"})"), "no ad is shown");
    // Read before the ad, because the same label shows "30 : 0" after the reward is paid.
    std::string reward = Text("text_Ads");
    ASSERT_FALSE(reward.empty());

    Ok(R"({"cmd":"tap","node":"Btn_FreeCoin"})");
    EXPECT_EQ(Text("_Text_Countdown"), "15");
    // An unknown result leaves the ad on screen, so the "finished" below still finds it.
    EXPECT_EQ(Refused(R"({"cmd":"ad","result":"later"})"),
              "\"result\" is finished, skipped or failed, not 'later'");
    Json answered = Ok(R"({"cmd":"ad","result":"finished"})");
    EXPECT_EQ(answered["result"], "finished");
    EXPECT_EQ(answered["placement"], "admobRewarededMediation");
    // The game starts with no money, so the total after the ad is the reward alone and must match
    // the label's text.
    EXPECT_EQ(Util::GetMoenyString(Money()), reward);
    EXPECT_EQ(Refused(R"({"cmd":"ad","result":"finished"})"), "no ad is shown");
    EXPECT_EQ(analytics_.Count("REWARD_COIN"), 1);
    // At 1/60 s a frame, 61 frames are just over one second.
    Ok(R"({"cmd":"frames","n":61})");
    EXPECT_EQ(Text("text_Ads"), "30 : 0");
}

TEST_F(AdsDriverTest, WithoutAdsTheFreeCoinsShowTheNoticeAndPayNothing) {
    Start(true);
    Ok(R"({"cmd":"tap","node":"Btn_FreeCoin"})");
    // The tap opened no ad, so there is nothing for the command to answer.
    EXPECT_EQ(Refused(R"({"cmd":"ad","result":"finished"})"), "no ad is shown");
    EXPECT_EQ(Text("Canvas/GameManager/NoticeView/Card/_Text_Title"), "OOPS!");
    EXPECT_EQ(Money(), 0.0);
}

TEST(AdsOptionTest, NoAdsIsAFlag) {
    EXPECT_TRUE(ParseOptions(std::vector<std::string_view>{"--no-ads"}).options.noAds);
    EXPECT_FALSE(ParseOptions(std::vector<std::string_view>{}).options.noAds);
    // The flag takes no value, so even "=1" is a parse error and is not read as true.
    EXPECT_FALSE(ParseOptions(std::vector<std::string_view>{"--no-ads=1"}).Ok());
}

}  // namespace
}  // namespace d2g
