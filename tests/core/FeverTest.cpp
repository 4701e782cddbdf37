// The fever gauge in a running space: strokes with willpower, the cap and the floor and the bar that follows
// them, the drain that speeds up once the strokes stop, the fever switch at the threshold, and the blink.
#include "ScratchFixture.h"
#include "engine/Image.h"

namespace d2g::test {
namespace {

class FeverTest : public ScratchFixture {
  protected:
    // A gauge with round numbers and no drain of its own until the test starts it.
    void LaunchWith(int incUnit, int maxGauge, int threshold, int decUnit, int boost) {
        Launch(1);
        FeverGauge& f = fever();
        f._Int_IncUnit = incUnit;
        f._Int_MaxGauge = maxGauge;
        f._Int_Threshold = threshold;
        f._Int_DecUnit = decUnit;
        f._Int_DecBoostThreshold = boost;
        f._Int_CurrentGauge = 0;
        f.InitGauge();
    }
    float BarWidth() {
        const RectLayout& l = fever()._Rtr_Bar->layout;
        return l.offsetMax.x - l.offsetMin.x;
    }
};

struct StrokeCase {
    int gauge;
    int will;
    int expected;
};

void PrintTo(const StrokeCase& c, std::ostream* out) {
    *out << "gauge " << c.gauge << ", will " << c.will;
}

class FeverStrokeTest : public FeverTest, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(FeverStrokeTest, AStrokeAddsTheUnitAndWillpowerUpToTheMaximum) {
    const StrokeCase& c = GetParam();
    LaunchWith(2, 100, 70, 0, 5);
    gm()._Int_Will = c.will;
    fever()._Int_CurrentGauge = c.gauge;
    fever().IncreseGauge();
    EXPECT_EQ(fever().GetCount(), c.expected);
    EXPECT_FLOAT_EQ(BarWidth(), fever()._Float_MaxWidth * c.expected / 100.0f);
    EXPECT_EQ(fever()._Int_DecCount, 5);
}

INSTANTIATE_TEST_SUITE_P(Strokes, FeverStrokeTest,
                         ::testing::Values(StrokeCase{0, 3, 5}, StrokeCase{97, 3, 100},
                                           StrokeCase{100, 0, 100}, StrokeCase{50, 2147483647, 100}));

TEST_F(FeverTest, TheBarIsAsWideAsTheLayoutForAFullGaugeAndEmptyAtZero) {
    LaunchWith(2, 100, 70, 0, 5);
    EXPECT_GT(fever()._Float_MaxWidth, 0.0f);
    fever()._Int_CurrentGauge = 3;
    fever().DecreseGauge(5);
    EXPECT_EQ(fever().GetCount(), 0);
    EXPECT_FLOAT_EQ(BarWidth(), 0.0f);
}

TEST_F(FeverTest, TheDrainWaitsShortenStepByStepDownToOneFrame) {
    const double expected[] = {0.1, 0.05, 0.1 / 3, 0.025, 0.02, 0.1 / 6, 0.1 / 7, 0.0125, 0.1 / 9, 0.01, 0.0};
    for (int f = 1; f <= 11; ++f)
        EXPECT_DOUBLE_EQ(FeverGauge::DrainWait(f), expected[f - 1]) << "factor " << f;
    EXPECT_EQ(FeverGauge::DrainWait(1000), 0.0);
}

TEST_F(FeverTest, AfterTheLastStrokeTheDrainKeepsItsPaceThenSpeedsUp) {
    LaunchWith(0, 100000, 200000, 1, 5);
    fever()._Int_CurrentGauge = 100000;
    fever().IncreseGauge();  // the slow drain starts over
    // Frames between two drain steps: six at 0.1 s, then three at 0.05 s, two at 0.033 s …, one at the end.
    std::vector<int> gaps;
    int last = fever().GetCount();
    int since = 0;
    for (int frame = 0; frame < 120 && gaps.size() < 16; ++frame) {
        Step();
        ++since;
        if (fever().GetCount() != last) {
            gaps.push_back(since);
            since = 0;
            last = fever().GetCount();
        }
    }
    ASSERT_GE(gaps.size(), 16u);
    // 0.1 s is six frames of 1/60 s, or seven where the sum of frame times falls a hair short.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_GE(gaps[i], 6) << "step " << i;
        EXPECT_LE(gaps[i], 7) << "step " << i;
    }
    EXPECT_GE(gaps[6], 3);  // 0.05 s
    EXPECT_LE(gaps[6], 4);
    for (size_t i = 7; i < gaps.size(); ++i) EXPECT_LE(gaps[i], gaps[i - 1]) << "step " << i;
    EXPECT_EQ(gaps.back(), 1);  // once a frame
}

TEST_F(FeverTest, FeverStartsAtTheThresholdAndEndsOneBelowIt) {
    LaunchWith(0, 1000, 700, 0, 5);
    fever()._Int_CurrentGauge = 700;
    Step(7);  // the next drain step
    EXPECT_TRUE(fever().GetIsFever());
    EXPECT_TRUE(gm().GetIsFever());
    fever()._Int_CurrentGauge = 699;
    Step(7);
    EXPECT_FALSE(fever().GetIsFever());
    EXPECT_FALSE(gm().GetIsFever());
    EXPECT_EQ(fever()._Image_Bar->color, fever()._Arr_BarColor[0]);
}

TEST_F(FeverTest, TheBarBlinksInTheTwoFeverColoursWhileTheFeverLasts) {
    LaunchWith(0, 1000, 700, 0, 5);
    ASSERT_EQ(fever()._Arr_BarColor.size(), 3u);
    fever()._Int_CurrentGauge = 800;
    Step(7);
    ASSERT_TRUE(fever().GetIsFever());
    std::vector<int> seen;
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        for (int c = 0; c < 3; ++c)
            if (fever()._Image_Bar->color == fever()._Arr_BarColor[c] && (seen.empty() || seen.back() != c))
                seen.push_back(c);
    }
    ASSERT_GE(seen.size(), 4u);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i % 2 == 0 ? seen[0] : 3 - seen[0]);
    EXPECT_NE(seen[0], 0);
}

TEST_F(FeverTest, TappingFastEnoughBringsAFeverAndTwoStrokesATap) {
    Launch(1);
    // A tap every other frame outruns the drain of the space's settings.
    for (int tap = 0; tap < 60 && !gm().GetIsFever(); ++tap) {
        gm().OnClickedScratchButton();
        Step(2);
    }
    ASSERT_TRUE(gm().GetIsFever());
    // Within one frame the fever holds: on a fresh ticket a tap takes two hit points.
    int maxHp = ticket().GetMaxHp();
    for (int tap = 0; tap < 4 && ticket().GetHp() != maxHp; ++tap) gm().OnClickedScratchButton();
    ASSERT_EQ(ticket().GetHp(), maxHp);
    gm().OnClickedScratchButton();
    EXPECT_EQ(ticket().GetHp(), maxHp - 2);
}

}  // namespace
}  // namespace d2g::test
