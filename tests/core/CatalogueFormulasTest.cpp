// The balance formulas of the catalogue records: lottery prizes, income and level prices in 32-bit int
// arithmetic, friend income and prices, part-time prices in single precision, run durations and the gem
// price of finishing a job now.
#include <gtest/gtest.h>

#include <vector>

#include "lottery/LotteryInfo.h"
#include "progression/FriendInfo.h"
#include "progression/PartTimeInfo.h"

namespace d2g {
namespace {

LotteryInfo Lottery(std::vector<int> weights, int maxLevel = 10, int requiredCount = 10,
                    int costIncFactor = 5) {
    LotteryInfo l;
    l._Arr_probabilty = std::move(weights);
    l._Double_BasicPrize = 1.0;
    l._Double_IncreaseRate = 0.1;
    l._Int_MAXLevel = maxLevel;
    l._Int_MAXRequiredCount = requiredCount;
    l._Int_CostIncFactor = costIncFactor;
    l.InitWithLevel(1);
    return l;
}

TEST(LotteryInfoTest, PrizesAreTheUnitTimesTheTruncatedInverseChance) {
    LotteryInfo l = Lottery({1, 9, 90, 900});
    EXPECT_EQ(l.Get_TotalAmount(), 1000);
    EXPECT_EQ(*l.Get_PrizeArr(), (std::vector<double>{1000, 111, 11, 1}));
    EXPECT_NEAR(l.GetBasicMPS(), 3.889, 1e-12);
    EXPECT_EQ(l.Get_BasicMPS(), l._Double_BasicMPS);
    EXPECT_EQ(l.GetMPS(1), l._Double_BasicMPS);  // exactly, not just nearly
    EXPECT_NEAR(l.GetMPS(0), 3.889 * 0.9, 1e-12);
    EXPECT_NEAR(l.GetFirstPrizeWithLevel(1, 5), 155.4, 1e-9);
    EXPECT_EQ(l.GetFirstPrizeWithLevel(0, 1), 1000.0);
    EXPECT_EQ(l.GetFirstPrizeWithLevel(4, 1), 0.0);  // no such grade
    EXPECT_EQ(l.GetFirstPrizeWithLevel(-1, 1), 0.0);

    // The unit scales every prize; remainders of the quotients are dropped (7 / 3 is 2).
    LotteryInfo odd = Lottery({3, 3, 1});
    odd._Double_BasicPrize = 2.5;
    odd.InitWithLevel(0);
    EXPECT_EQ(*odd.Get_PrizeArr(), (std::vector<double>{5, 5, 17.5}));
}

TEST(LotteryInfoTest, LevelPricesFollowTheIncomeAndStepEveryFactorLevels) {
    LotteryInfo l = Lottery({1, 9, 90, 900});
    EXPECT_NEAR(l._Double_BasicCost, 77.78, 1e-9);
    struct Case {
        int level;
        double cost;
    };
    const Case cases[] = {
        {0, 77.78},             // the unlock price, even though the highest level is not 1
        {1, 38.89},             // 3.889 × (10 + 2 div 5)
        {3, 3.889 * 1.2 * 10},  // (3 + 1) div 5 is still 0
        {4, 5.0557 * 11},       // 55.6127: the step arrives at (4 + 1) div 5
        {9, 3.889 * 1.8 * 12},
        {10, 0.0},  // the highest level: nothing more to buy
    };
    for (const Case& c : cases) EXPECT_NEAR(l.GetCostWithLevel(c.level), c.cost, 1e-9) << "level " << c.level;
}

TEST(LotteryInfoTest, EdgeDataIsValidAndCostsWhatTheFormulaSays) {
    // A zero weight gives a zero prize and adds nothing to the income.
    LotteryInfo zero = Lottery({0, 10, 90});
    EXPECT_EQ(*zero.Get_PrizeArr(), (std::vector<double>{0, 10, 1}));
    EXPECT_NEAR(zero.GetBasicMPS(), 10 * 0.1 + 1 * 0.9, 1e-12);

    // A single level has nothing to buy at all.
    LotteryInfo single = Lottery({1, 9, 90, 900}, /*maxLevel=*/1);
    EXPECT_EQ(single._Double_BasicCost, 0.0);
    EXPECT_EQ(single.GetCostWithLevel(0), 0.0);
    EXPECT_EQ(single.GetCostWithLevel(1), 0.0);

    // Without a cost factor the level step is dropped: every level costs its income times the base multiple.
    LotteryInfo flat = Lottery({1, 9, 90, 900}, 50, 10, /*costIncFactor=*/0);
    EXPECT_NEAR(flat._Double_BasicCost, 2 * 3.889 * 10, 1e-9);
    for (int level : {1, 4, 9, 30}) EXPECT_DOUBLE_EQ(flat.GetCostWithLevel(level), flat.GetMPS(level) * 10);
}

TEST(LotteryInfoTest, ATicketKeepsItsPrizeTableWhenTheRecordIsInitialisedAgain) {
    LotteryInfo l = Lottery({1, 9, 90, 900});
    auto held = l.Get_PrizeArr();
    l._Double_BasicPrize = 3.0;  // a later table differs, the held one does not
    l.InitWithLevel(7);
    EXPECT_NE(held.get(), l.Get_PrizeArr().get());
    EXPECT_EQ(*held, (std::vector<double>{1000, 111, 11, 1}));
    EXPECT_EQ(*l.Get_PrizeArr(), (std::vector<double>{3000, 333, 33, 3}));
}

TEST(LotteryInfoTest, TicketTypesHaveTheirSlotCounts) {
    const int expected[][2] = {{-1, 0}, {0, 3}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {5, 6}, {12, 6}};
    for (const auto& [type, slots] : expected)
        EXPECT_EQ(LotteryInfo::SlotCount(type), slots) << "type " << type;
}

TEST(FriendInfoTest, IncomeAndPricesPerLevel) {
    FriendInfo f;
    f._Double_BaseMPS = 1.0;
    f._Double_BaseRate = 1.1;
    f._Double_CostPerMPS = 10.0;
    f._Int_CostPerLevel = 2;
    f._Double_WorkDuration = 4.0;
    struct Case {
        int level;
        double mps;
        double cost;
    };
    const Case cases[] = {
        {0, 1.0, 1.0 / 1.1 * 12 * 1.5},  // 16.3636…: the first purchase costs more than the first upgrade
        {1, 1.0, 12.0},
        {2, 1.1, 15.4},
        {3, 1.21, 19.36},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(f.GetMPSWithLevl(c.level), c.mps) << "level " << c.level;
        EXPECT_DOUBLE_EQ(f.GetIncomeWithLevel(c.level), c.mps * 4.0) << "level " << c.level;
        EXPECT_NEAR(f.GetCostWithLevel(c.level), c.cost, 1e-12) << "level " << c.level;
    }
    EXPECT_NEAR(f.GetCostWithLevel(0), 16.363636363636, 1e-9);
}

TEST(PartTimeInfoTest, PricesFollowTheIncomeWithTheGrowthInSinglePrecision) {
    PartTimeInfo job;
    job._Double_RefSec = 60.0;
    EXPECT_EQ(job.GetCostWithLevel(0, 100.0), 6000.0);
    EXPECT_EQ(job.GetCostWithLevel(-1, 100.0), 6000.0);
    // 3000 × 1.03 taken as a single: 3089.9999…, not 3090.
    EXPECT_DOUBLE_EQ(job.GetCostWithLevel(1, 100.0), 3089.9999141693115);
    EXPECT_LT(job.GetCostWithLevel(1, 100.0), 3090.0);
    EXPECT_NEAR(job.GetCostWithLevel(2, 100.0), 3182.70, 0.005);
    // The same level costs twice as much once the player earns twice as much.
    EXPECT_DOUBLE_EQ(job.GetCostWithLevel(5, 200.0), 2 * job.GetCostWithLevel(5, 100.0));
}

TEST(PartTimeInfoTest, EachLevelTakesThreeThousandthsOffTheRun) {
    PartTimeInfo job;
    job._Double_TotalWorkSec = 1000.0;
    EXPECT_DOUBLE_EQ(job.GetTotalWorkSecWithLevel(0), 1000.0);
    EXPECT_DOUBLE_EQ(job.GetTotalWorkSecWithLevel(10), 970.0);
    EXPECT_DOUBLE_EQ(job.GetTotalWorkSecWithLevel(100), 700.0);
    EXPECT_GT(job.GetTotalWorkSecWithLevel(333), 0.0);  // the highest level a catalogue may set
}

TEST(PartTimeInfoTest, FinishingNowCostsTheRemainingShareRoundedUp) {
    PartTimeInfo job;
    job._Double_TotalWorkSec = 1000.0;
    job._Int_CostImdComp = 20;
    struct Case {
        double remaining;
        int gems;
    };
    const Case cases[] = {
        {970.0, 20},                                       // a whole run at level 10
        {486.0, 11},  {485.0, 10}, {484.0, 10}, {1.0, 1},  // one second before the end
        {0.0, 0},     {-5.0, 0},                           // the run is over
        {5000.0, 20},  // never more than the whole run (a start in the future)
    };
    for (const Case& c : cases)
        EXPECT_EQ(job.GetCurrentGemCost(10, c.remaining), c.gems) << "remaining " << c.remaining;
}

}  // namespace
}  // namespace d2g
