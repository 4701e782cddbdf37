// The scratch rule of the game manager in running spaces: what a finished ticket pays and how often, fever
// and the scratching boosts, the stats and spoon class from the owned items, the visitors that popularity
// brings, the current lottery, the tab marks, the totals and the leaderboard report.
#include <limits>

#include "ScratchFixture.h"
#include "lottery/CoinAnimation.h"
#include "lottery/Girl.h"

namespace d2g::test {
namespace {

class ScratchRulesTest : public ScratchFixture {
  protected:
    // The prize a ticket of this grade pays at this level by the rules: the catalogue's prize, less the tax
    // base minus intelligence in percent on the top three grades, twice that under double income.
    double RulePrize(const LotteryInfo& record, int grade, int level, int intelligence, bool doubled) {
        double prize = record.GetFirstPrizeWithLevel(grade, level);
        if (grade <= 2) prize *= 1.0 + (intelligence - gm()._Int_TaxRate) / 100.0;
        return doubled ? 2.0 * prize : prize;
    }
    // Owns items (never the two that move the player) until popularity reaches `atLeast`, staying below
    // `below`; the popularity owned.
    int OwnPopularity(int atLeast, int below) {
        int pop = 0;
        for (const ItemInfo& item : gm()._Arr_ItemInfo) {
            if (pop >= atLeast) break;
            if (item._Int_Index == GameManager::kItemSpace2 || item._Int_Index == GameManager::kItemSpace3)
                continue;
            if (item._Int_Pop <= 0 || pop + item._Int_Pop >= below) continue;
            pop += item._Int_Pop;
            Own(item._Int_Index);
        }
        return pop;
    }
    // Taps until the ticket pays; the number of taps it took.
    int TapUntilPaid() {
        double before = gm().GetMoney();
        for (int taps = 1; taps <= 100; ++taps) {
            gm().OnClickedScratchButton();
            Step(10);  // slow enough that no fever comes
            if (gm().GetMoney() != before) return taps;
        }
        return -1;
    }
};

TEST_F(ScratchRulesTest, AFinishedTicketPaysTheRulePrizeOnceAndTheNextTicketIsDrawn) {
    Own(6);  // a little intelligence
    Launch(1);
    const LotteryInfo& record = *ticket().GetInfo();
    for (int round = 0; round < 12; ++round) {
        int grade = ticket().GetGrade();
        double expected = RulePrize(record, grade, 1, gm()._Int_Int, false);
        double before = gm().GetMoney();
        ASSERT_EQ(TapUntilPaid(), record._Int_MAXHP + 1) << "round " << round;
        EXPECT_NEAR(gm().GetMoney() - before, expected, 1e-9 * expected) << "grade " << grade;
        EXPECT_EQ(ticket().GetHp(), record._Int_MAXHP);
        // The prize reached the income meter as one gain.
        EXPECT_DOUBLE_EQ(meter()._List_MPSInfo.back()._Double_Moeny, gm().GetMoney() - before);
    }
}

TEST_F(ScratchRulesTest, FeverTakesTwoHitPointsATapAndPaysOnce) {
    Launch(1);
    gm().StartFever();
    int maxHp = ticket().GetMaxHp();
    ASSERT_EQ(maxHp, 3);
    gm().Scratch();
    EXPECT_EQ(ticket().GetHp(), 1);
    double before = gm().GetMoney();
    gm().Scratch();  // hit points 1 -> 0, then the paying stroke
    EXPECT_GT(gm().GetMoney(), before);
    EXPECT_EQ(ticket().GetHp(), maxHp);  // a fresh ticket, not scratched by the same tap
    EXPECT_EQ(meter()._List_MPSInfo.size(), 1u);
}

struct PayoutCase {
    int grade;
    int intelligence;
    bool doubled;
    double prize;
    double paid;
};

void PrintTo(const PayoutCase& c, std::ostream* out) {
    *out << "grade " << c.grade << ", int " << c.intelligence << (c.doubled ? ", doubled" : "") << ", prize "
         << c.prize;
}

class PayoutTest : public ScratchFixture, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(PayoutTest, TaxLessIntelligenceOnTheTopThreeThenDoubleIncome) {
    const PayoutCase& c = GetParam();
    Launch(1);
    ASSERT_EQ(gm()._Int_TaxRate, 33);
    gm()._Int_Int = c.intelligence;
    buffs()._Int_BufCount_DoubleIncome = c.doubled ? 10 : 0;
    EXPECT_NEAR(gm().PayoutOf(c.grade, c.prize), c.paid, 1e-9 * (c.paid + 1.0));
}

INSTANTIATE_TEST_SUITE_P(
    Payouts, PayoutTest,
    ::testing::Values(PayoutCase{0, 10, false, 1000, 770}, PayoutCase{0, 10, true, 1000, 1540},
                      PayoutCase{0, 40, false, 1000, 1070}, PayoutCase{1, 33, true, 250, 500},
                      PayoutCase{2, 0, false, 100, 67}, PayoutCase{3, 10, false, 1000, 1000},
                      PayoutCase{3, 10, true, 1e48, 2e48},
                      // a tax above 100 % pays nothing rather than taking money
                      PayoutCase{0, -100, false, 1000, 0}));

TEST_F(ScratchRulesTest, WhileAScratchingBoostRunsTapsDoNothingAndStrokesLeaveTheGauge) {
    prefs.SetInt(BuffManager::_KEY_BUFAUTOSCRATCH, 30);
    Launch(1);
    int hp = ticket().GetHp();
    gm().OnClickedScratchButton();
    EXPECT_EQ(ticket().GetHp(), hp);

    // The magic hands scratch on their own and get paid, but the gauge never fills.
    double before = gm().GetMoney();
    EXPECT_TRUE(StepUntil([&] { return gm().GetMoney() > before; }, 120));
    EXPECT_EQ(fever().GetCount(), 0);

    // Taps by hand fill it again once the boost is gone.
    buffs()._Int_BufCount_AutoScratch = 0;
    gm().OnClickedScratchButton();
    EXPECT_EQ(fever().GetCount(), fever()._Int_IncUnit + gm()._Int_Will);
}

TEST_F(ScratchRulesTest, StatsAddUpOverEveryOwnedItemAndTheLastSpoonGivesTheClass) {
    // Item 47 stands on the Moon but counts in the room too; items 11 and 5 grant classes 2 and 1.
    std::vector<int> owned = {2, 3, 5, 6, 11, 47};
    for (int item : owned) Own(item);
    Launch(1);
    int luk = 0, intel = 0, will = 0, mood = 0, pop = 0;
    for (int item : owned) {
        const ItemInfo& record = gm()._Arr_ItemInfo[item];
        luk += record._Int_Luk, intel += record._Int_Int, will += record._Int_Will;
        mood += record._Int_Mood, pop += record._Int_Pop;
    }
    pop += gm()._Arr_ItemInfo[0]._Int_Pop;  // the wooden spoon everybody owns
    EXPECT_EQ(gm().GetLuk(), luk + gm()._Arr_ItemInfo[0]._Int_Luk);
    EXPECT_EQ(gm().GetInt(), intel + gm()._Arr_ItemInfo[0]._Int_Int);
    EXPECT_EQ(gm().GetWill(), will + gm()._Arr_ItemInfo[0]._Int_Will);
    EXPECT_EQ(gm().GetMood(), mood + gm()._Arr_ItemInfo[0]._Int_Mood);
    EXPECT_EQ(gm().GetPop(), pop);
    EXPECT_EQ(gm().GetSpoonIndex(), 2);

    // A reveal recomputes them from the store.
    prefs.SetInt("KEY_211", 0);
    gm().InitItems();
    EXPECT_EQ(gm().GetSpoonIndex(), 1);
}

TEST_F(ScratchRulesTest, VisitorsComeOneForEveryThousandOfPopularity) {
    Launch(1);
    ASSERT_EQ(gm()._Arr_Girl.size(), 3u);
    for (Girl* girl : gm()._Arr_Girl) EXPECT_FALSE(girl->IsShown());

    int pop = OwnPopularity(2000, 3000);
    ASSERT_GE(pop, 2000);
    gm().InitItems();
    EXPECT_TRUE(gm()._Arr_Girl[0]->IsShown());
    EXPECT_TRUE(gm()._Arr_Girl[1]->IsShown());
    EXPECT_FALSE(gm()._Arr_Girl[2]->IsShown());

    // Selling is not a thing, but a store without those items hides them again.
    for (const ItemInfo& item : gm()._Arr_ItemInfo)
        if (item._Int_Index != 0) prefs.SetInt("KEY_2" + std::to_string(item._Int_Index), 0);
    gm().InitItems();
    for (Girl* girl : gm()._Arr_Girl) EXPECT_FALSE(girl->IsShown());
}

TEST_F(ScratchRulesTest, InThePalaceOnlyTheLastVisitorComesFromSixThousand) {
    Launch(3);
    ASSERT_FALSE(gm()._Arr_Girl.empty());
    Girl& last = *gm()._Arr_Girl.back();
    last.node().SetActive(false);  // as a scene may set her
    std::vector<bool> others;
    for (Girl* girl : gm()._Arr_Girl) others.push_back(girl->IsShown());

    int pop = OwnPopularity(5000, 6000);
    ASSERT_LT(pop, 6000);
    gm().InitItems();
    EXPECT_FALSE(last.IsShown());

    pop = OwnPopularity(6000, 1 << 30);
    ASSERT_GE(pop, 6000);
    gm().InitItems();
    EXPECT_TRUE(last.IsShown());
    for (size_t i = 0; i + 1 < others.size(); ++i) EXPECT_EQ(gm()._Arr_Girl[i]->IsShown(), others[i]) << i;
}

TEST_F(ScratchRulesTest, TheHighestUnlockedLotteryIsPlayedUntilAnUpgradeChoosesAnother) {
    SetLotteryLevel(1, 2);
    SetLotteryLevel(3, 1);
    Launch(1);
    EXPECT_EQ(gm().GetCurrentLotteryIndex(), 3);
    EXPECT_EQ(ticket().GetInfo()->_Int_LotteryIndex, 3);

    gm().SetCurrentLotteryIndex(1);
    gm().InitLottery();
    EXPECT_EQ(ticket().GetInfo()->_Int_LotteryIndex, 1);
    EXPECT_EQ(ticket().GetMaxHp(), gm()._Arr_LotteryInfo[1]._Int_MAXHP);
}

TEST_F(ScratchRulesTest, SpoonClassesComeFromTheirItems) {
    const int expected[] = {0, 5, 11, 18, 26, 36, 46, 57, 0};
    for (int spoon = -1; spoon <= 8; ++spoon)
        EXPECT_EQ(GameManager::ConvertSpoonIndexToItemIndex(spoon), spoon >= 0 ? expected[spoon] : 0)
            << spoon;
}

struct AlertCase {
    const char* name;
    int lotteryLevel;    // of lottery 0
    int lottery1Level;   // of lottery 1
    bool ownItem1;       // lottery 1 needs item 1; item 2 needs item 1
    double moneyFactor;  // money as a multiple of the price compared
    bool lotteryMark;
};

void PrintTo(const AlertCase& c, std::ostream* out) {
    *out << c.name;
}

class LotteryAlertTest : public ScratchFixture, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(LotteryAlertTest, MarksTheNextLevelOrTheNextLotteryWhenAffordable) {
    const AlertCase& c = GetParam();
    SetLotteryLevel(0, c.lotteryLevel);
    SetLotteryLevel(1, c.lottery1Level);
    if (c.ownItem1) Own(1);
    Launch(1);
    // Lottery 0 stays the current one in every case.
    gm().SetCurrentLotteryIndex(0);
    const LotteryInfo& first = gm()._Arr_LotteryInfo[0];
    const LotteryInfo& second = gm()._Arr_LotteryInfo[1];
    double price = c.lotteryLevel < first._Int_MAXLevel ? first.GetCostWithLevel(c.lotteryLevel)
                                                        : second.GetCostWithLevel(c.lottery1Level);
    gm().moneyControl->AddMoney(price * c.moneyFactor - gm().GetMoney());
    gm().CheckUpgrade();
    EXPECT_EQ(gm()._IsAlert_Lottery, c.lotteryMark);
}

INSTANTIATE_TEST_SUITE_P(
    Alerts, LotteryAlertTest,
    ::testing::Values(AlertCase{"next level affordable", 1, 0, false, 1.0, true},
                      AlertCase{"next level short of money", 1, 0, false, 0.99, false},
                      AlertCase{"at the top, next lottery affordable", 4, 0, true, 1.0, true},
                      AlertCase{"at the top, next lottery needs its item", 4, 0, false, 2.0, false},
                      AlertCase{"at the top, next lottery short of money", 4, 0, true, 0.5, false}));

TEST_F(ScratchRulesTest, TheItemMarkStopsAtTheFirstItemThatCannotBeBoughtYet) {
    Launch(1);
    const std::vector<ItemInfo>& items = gm()._Arr_ItemInfo;
    // Item 1 needs only the wooden spoon: affordable is enough.
    gm().moneyControl->AddMoney(items[1]._Double_Cost);
    gm().CheckUpgrade();
    EXPECT_TRUE(gm()._IsAlert_Item);

    // With items 1 to 5 owned the next one, item 6, needs lottery 3 at its top: no mark, however rich.
    for (int i = 1; i <= 5; ++i) Own(i);
    ASSERT_EQ(items[6]._Int_RequirementLottery, 3);
    gm().moneyControl->AddMoney(1e30);
    gm().CheckUpgrade();
    EXPECT_FALSE(gm()._IsAlert_Item);

    SetLotteryLevel(3, gm()._Arr_LotteryInfo[3]._Int_MAXLevel);
    gm().InitItems();  // the iron spoon of item 5 is needed too
    gm().CheckUpgrade();
    EXPECT_TRUE(gm()._IsAlert_Item);
}

TEST_F(ScratchRulesTest, TotalSpendCountsEveryLevelBoughtAndEveryItemOwned) {
    SetLotteryLevel(0, 3);
    SetLotteryLevel(2, 999999999);  // a damaged store: no more than the lottery's top level counts
    prefs.SetInt("KEY_30", 2);
    prefs.SetInt("_KEY_40", 3);
    Own(1);
    Own(2);
    Launch(1);
    double expected = 0.0;
    const LotteryInfo& l0 = gm()._Arr_LotteryInfo[0];
    const LotteryInfo& l2 = gm()._Arr_LotteryInfo[2];
    for (int l = 0; l < 3; ++l) expected += l0.GetCostWithLevel(l);
    for (int l = 0; l < l2._Int_MAXLevel; ++l) expected += l2.GetCostWithLevel(l);
    for (int l = 0; l < 2; ++l) expected += gm()._Arr_FriendInfo[0].GetCostWithLevel(l);
    for (int l = 0; l < 3; ++l) expected += gm()._Arr_PartTimeInfo[0].GetCostWithLevel(l, gm().GetTotalMPS());
    expected += gm()._Arr_ItemInfo[1]._Double_Cost + gm()._Arr_ItemInfo[2]._Double_Cost;
    EXPECT_NEAR(gm()._Double_TotalSpend, expected, 1e-9 * expected);
    EXPECT_GT(gm().GetTotalMPS(), 0.0);
}

struct LeaderboardCase {
    double money;
    bool signedIn;
    long long reported;  // -1: nothing
};

void PrintTo(const LeaderboardCase& c, std::ostream* out) {
    *out << "money " << c.money << (c.signedIn ? " signed in" : " signed out");
}

class LeaderboardTest : public ScratchFixture, public ::testing::WithParamInterface<LeaderboardCase> {};

TEST_P(LeaderboardTest, WealthIsReportedInWholeUnitsOfTenToTheEighteen) {
    const LeaderboardCase& c = GetParam();
    games.signedIn = c.signedIn;
    Launch(1);
    gm()._Double_TotalSpend = 0.0;
    gm().moneyControl->AddMoney(c.money);
    gm().SetLeaderborad();
    if (c.reported < 0) {
        EXPECT_TRUE(games.scores.empty());
    } else {
        ASSERT_EQ(games.scores.size(), 1u);
        EXPECT_EQ(games.scores[0].first, kLeaderboardRichest);
        EXPECT_EQ(games.scores[0].second, c.reported);
    }
}

INSTANTIATE_TEST_SUITE_P(Wealth, LeaderboardTest,
                         ::testing::Values(LeaderboardCase{1e18, true, -1}, LeaderboardCase{2.5e18, true, 2},
                                           LeaderboardCase{2.5e18, false, -1},
                                           LeaderboardCase{1e48, true,
                                                           std::numeric_limits<long long>::max()}));

TEST_F(ScratchRulesTest, TheFirstGainOfASceneReportsThenEveryTenthOne) {
    SetMoney(3e18);
    Launch(1);
    for (int gain = 0; gain < 21; ++gain) gm().AddMoney(1.0);
    ASSERT_EQ(gm()._Int_MAXLeaderboradCount, 10);
    EXPECT_EQ(games.scores.size(), 3u);  // gains 1, 11 and 21
}

TEST_F(ScratchRulesTest, TheShopsGoldBagPaysAndFliesFromTheCharacter) {
    Launch(1);
    double before = gm().GetMoney();
    gm().GetGoldBag(1234.0);
    EXPECT_DOUBLE_EQ(gm().GetMoney(), before + 1234.0);
    EXPECT_EQ(gm().coinAnimation->RunningFlights(), 1);
    gm().ShowGemAnimOnPlayer(30);
    EXPECT_EQ(gm().coinAnimation->RunningFlights(), 2);
    EXPECT_DOUBLE_EQ(gm().GetMoney(), before + 1234.0);
}

}  // namespace
}  // namespace d2g::test
