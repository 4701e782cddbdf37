// The income meter in a running space: gains count in full for a second and then fade as 1/age until they
// drop out, every money gain reaches it, and both texts refresh on their own.
#include "ScratchFixture.h"
#include "engine/Text.h"

namespace d2g::test {
namespace {

class MPSMeterTest : public ScratchFixture {
  protected:
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }
};

TEST_F(MPSMeterTest, NoGainsShowZero) {
    Launch(1);
    EXPECT_EQ(meter().GetAvgMps(), 0.0);
    EXPECT_EQ(TextNamed("_Text_CurrentMPS").GetText(), "0");
}

TEST_F(MPSMeterTest, AGainCountsInFullForASecondThenFadesAndDropsOut) {
    Launch(1);
    ASSERT_FLOAT_EQ(meter()._Float_MaxLifeTime, 5.0f);
    meter().AddMPSInfo(100.0);
    StepSeconds(0.5);
    EXPECT_DOUBLE_EQ(meter().GetAvgMps(), 100.0);
    StepSeconds(1.5);
    EXPECT_NEAR(meter().GetAvgMps(), 50.0, 0.5);
    StepSeconds(3.1);
    EXPECT_EQ(meter().GetAvgMps(), 0.0);
    EXPECT_TRUE(meter()._List_MPSInfo.empty());  // dropped, not kept for ever
}

TEST_F(MPSMeterTest, RecentGainsAddUpAndOldOnesAreDropped) {
    Launch(1);
    meter().AddMPSInfo(10.0);
    StepSeconds(6.0);
    meter().AddMPSInfo(40.0);
    meter().AddMPSInfo(2.0);
    EXPECT_DOUBLE_EQ(meter().GetAvgMps(), 42.0);
    EXPECT_EQ(meter()._List_MPSInfo.size(), 2u);
}

TEST_F(MPSMeterTest, EveryMoneyGainReachesTheMeterAndTheTextFollows) {
    Launch(1);
    gm().AddMoney(2500.0);
    StepSeconds(0.6);  // one refresh
    EXPECT_EQ(TextNamed("_Text_CurrentMPS").GetText(), "2.5t");
    // Gains that are refused never reach it.
    gm().AddMoney(-5.0);
    EXPECT_EQ(meter()._List_MPSInfo.size(), 1u);
}

TEST_F(MPSMeterTest, HugeGainsShowInTheirUnit) {
    Launch(1);
    gm().AddMoney(1e48);
    StepSeconds(0.6);
    EXPECT_EQ(TextNamed("_Text_CurrentMPS").GetText(), "1000ii");
}

struct TaxCase {
    int intelligence;
    const char* text;
};

void PrintTo(const TaxCase& c, std::ostream* out) {
    *out << "int " << c.intelligence;
}

class TaxTextTest : public MPSMeterTest, public ::testing::WithParamInterface<TaxCase> {};

TEST_P(TaxTextTest, ShowsTheBaseLessIntelligence) {
    const TaxCase& c = GetParam();
    Launch(1);
    gm()._Int_Int = c.intelligence;
    StepSeconds(0.6);
    EXPECT_EQ(TextNamed("_Text_TAX").GetText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Intelligence, TaxTextTest,
                         ::testing::Values(TaxCase{0, "TAX : 33%"}, TaxCase{10, "TAX : 23%"},
                                           TaxCase{33, "TAX : 0%"}, TaxCase{40, "TAX : -7%"},
                                           TaxCase{-2147483647 - 1, "TAX : 2147483681%"}));

TEST_F(MPSMeterTest, NothingAgesWhileTheGameIsAway) {
    Launch(1);
    meter().AddMPSInfo(100.0);
    PlatformEvents away;
    away.pause = true;
    engine->Frame(1.0 / 60, away);
    Step(600);
    EXPECT_DOUBLE_EQ(meter().GetAvgMps(), 100.0);
}

}  // namespace
}  // namespace d2g::test
