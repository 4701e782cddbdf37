// Coin and gem flights: how amounts become pieces and pictures (up to 10^48, infinity and amounts below one
// coin), the pools that grow only when every piece or flight is busy, and one flight frame by frame from
// the burst through its bounces and rest into the bag. The launcher sits on a canvas layer of a small scene
// built in code, with the bags where the top bar has them.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "lottery/CoinAnimation.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/SystemClock.h"

namespace d2g::test {
namespace {

std::vector<std::string> Pictures(const char* prefix, int count) {
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k) out.push_back(std::string(prefix) + std::to_string(k));
    return out;
}

class CoinFlightTest : public ::testing::Test {
  protected:
    CoinFlightTest() : resources_(D2G_TEST_DATA_DIR) {
        platform_.prefs = &prefs_;
        platform_.clock = &clock_;
        platform_.random = &random_;
        engine_ = std::make_unique<Engine>(platform_, renderer_, resources_);
        engine_->RegisterScene({1, "Space1", [this](Scene& scene) { Build(scene); }, {}});
    }

    // Builds the scene with the tuning as set up to now; the launcher wakes with it.
    CoinAnimation& Launch() {
        engine_->LoadScene(1);
        Step();
        return *CoinAnimation::Instance(*engine_->ActiveScene());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.0 / 60);
    }
    static std::vector<std::string> PicturesOf(const std::vector<Coin*>& coins) {
        std::vector<std::string> out;
        for (Coin* c : coins) out.push_back(c->_Image->Picture());
        return out;
    }

    // Tuning of the launcher, applied when the scene is built.
    int coinPictures = 4;
    int gemPictures = 3;
    int maxPieces = 12;
    int bounces = 2;
    int stayFrames = 10;
    int bagFrames = 20;
    int defaultCoins = 4;
    int defaultFlights = 1;
    float drift = 0.3f;
    std::unique_ptr<Engine> engine_;

  private:
    void Build(Scene& scene) {
        scene.camera().position = {48.0f, 86.0f};
        scene.camera().orthographicSize = 100.0f;
        Node& canvas = scene.Canvas();
        Node& moneyBag = canvas.AddChild("MoneyBag");
        moneyBag.layout = RectLayout::Fixed({0, 0}, {56, 56}, {96, 96});
        Node& gemBag = canvas.AddChild("GemBag");
        gemBag.layout = RectLayout::Fixed({1, 0}, {-204, 29}, {54, 54});
        Node& layer = canvas.AddChild("CoinLayer");
        layer.layout = RectLayout::Stretch(0, 20, 0, 0);  // inset like a safe area, so layer units differ
        CoinAnimation& launcher = layer.AddComponent<CoinAnimation>();
        launcher._Rtr_MoneyBag = &moneyBag;
        launcher._Rtr_GemBag = &gemBag;
        launcher._Arr_CoinSprite = Pictures("coin_", coinPictures);
        launcher._Arr_GemSprite = Pictures("gem_", gemPictures);
        launcher._Int_MAXCoinCount = maxPieces;
        launcher._Int_BounceCount = bounces;
        launcher._Int_StayFrame = stayFrames;
        launcher._Int_MoneyBagFrame = bagFrames;
        launcher._Int_DefaultCoinCount = defaultCoins;
        launcher._Int_DefaultContainerCount = defaultFlights;
        launcher._Float_MinDelta = -drift;
        launcher._Float_MaxDelta = drift;
    }

    Resources resources_;
    HeadlessRenderer renderer_;
    MemoryPreferenceStore prefs_;
    ManualClock clock_{1000.0};
    Random random_{3};
    Platform platform_;
};

// --- amounts to pieces ---

struct CoinCase {
    int pictures;
    double money;
    std::vector<int> expected;  // picture index of each piece, in order
};

class CoinPiecesTest : public CoinFlightTest, public ::testing::WithParamInterface<CoinCase> {};

std::vector<int> Repeat(int picture, int n) {
    return std::vector<int>(static_cast<size_t>(n), picture);
}
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_P(CoinPiecesTest, AboutHalfTheDecomposedCoinsFlyHighestPicturesFirst) {
    const CoinCase& c = GetParam();
    coinPictures = c.pictures;
    CoinAnimation& launcher = Launch();
    std::vector<std::string> expected;
    for (int k : c.expected) expected.push_back("coin_" + std::to_string(k));
    EXPECT_EQ(PicturesOf(launcher.GetFreeCoins(c.money)), expected);
}

INSTANTIATE_TEST_SUITE_P(Amounts, CoinPiecesTest,
                         ::testing::Values(
                             // 12 x 1000 + 3 x 100 + 4 x 10 + 5 x 1: 24 coins, 12 fly, all of the top picture
                             CoinCase{4, 12345, Repeat(3, 12)}, CoinCase{4, 7, Repeat(0, 3)},
                             CoinCase{4, 1, {0}}, CoinCase{4, 19, Join({1}, Repeat(0, 4))},
                             CoinCase{4, 1010, {3}}, CoinCase{4, 2099, Join({3, 3}, Repeat(1, 8))},
                             // below one coin: one piece of the smallest picture
                             CoinCase{4, 0.5, {0}}, CoinCase{4, 1e-300, {0}},
                             // far above the top picture: every piece shows it, nothing overflows
                             CoinCase{7, 1e48, Repeat(6, 12)}, CoinCase{7, 1e300, Repeat(6, 12)},
                             CoinCase{7, std::numeric_limits<double>::infinity(), Repeat(6, 12)},
                             CoinCase{1, 5000, Repeat(0, 12)}));

struct GemCase {
    int pictures;
    int gems;
    std::vector<int> expected;
};

class GemPiecesTest : public CoinFlightTest, public ::testing::WithParamInterface<GemCase> {};

TEST_P(GemPiecesTest, OnePiecePerGemUnitHighestFirst) {
    const GemCase& c = GetParam();
    gemPictures = c.pictures;
    CoinAnimation& launcher = Launch();
    std::vector<std::string> expected;
    for (int k : c.expected) expected.push_back("gem_" + std::to_string(k));
    EXPECT_EQ(PicturesOf(launcher.GetFreeGems(c.gems)), expected);
}

INSTANTIATE_TEST_SUITE_P(Amounts, GemPiecesTest,
                         ::testing::Values(GemCase{3, 100, {2, 2}}, GemCase{3, 30, Join({1}, Repeat(0, 5))},
                                           GemCase{3, 1, {0}}, GemCase{5, 100, {4}},
                                           // 75 + 24 x 1: 25 units, 12 fly
                                           GemCase{5, 99, Join({3}, Repeat(0, 11))},
                                           GemCase{5, INT_MAX, Repeat(4, 12)}));

TEST(CoinDecompositionTest, CountsSaturateInsteadOfOverflowing) {
    std::vector<int> huge = CoinAnimation::DecomposeMoney(1e48, 7);
    EXPECT_EQ(huge[6], INT_MAX);
    for (int c : huge) EXPECT_GE(c, 0);
    EXPECT_EQ(CoinAnimation::DecomposeMoney(std::nan(""), 4), std::vector<int>(4, 0));
    EXPECT_EQ(CoinAnimation::DecomposeMoney(12345, 4), (std::vector<int>{5, 4, 3, 12}));
    EXPECT_EQ(CoinAnimation::DecomposeGems(30, 3), (std::vector<int>{5, 1, 0}));
}

// --- starting flights and the pools ---

TEST_F(CoinFlightTest, NothingFliesForAmountsThatAreNotAboveZero) {
    CoinAnimation& launcher = Launch();
    for (double money : {0.0, -5.0, std::nan("")}) launcher.ShowCoinAnimation({40, 90, 0}, money);
    for (int gems : {0, -3}) launcher.ShowGemAnimation({40, 90, 0}, gems);
    EXPECT_EQ(launcher.RunningFlights(), 0);
    for (Coin* c : launcher._ObjecPool_Coin) EXPECT_TRUE(c->IsFree());
}

TEST_F(CoinFlightTest, PoolsGrowOnlyWhenEverythingIsBusyAndAreReusedAfterwards) {
    CoinAnimation& launcher = Launch();
    ASSERT_EQ(launcher._ObjecPool_Coin.size(), 4u);
    ASSERT_EQ(launcher._ObjecPool_CoinContainer.size(), 1u);

    for (int i = 0; i < 3; ++i) launcher.ShowCoinAnimation({40, 90, 0}, 1e6);  // 12 pieces each
    launcher.ShowGemAnimation({40, 90, 0}, 2);                                 // 2 pieces
    EXPECT_EQ(launcher.RunningFlights(), 4);
    EXPECT_EQ(launcher._ObjecPool_Coin.size(), 38u);
    EXPECT_EQ(launcher._ObjecPool_CoinContainer.size(), 4u);

    Step(600);
    EXPECT_EQ(launcher.RunningFlights(), 0);
    for (Coin* c : launcher._ObjecPool_Coin) EXPECT_TRUE(c->IsFree());

    // The same load again takes the freed pieces and flights.
    for (int i = 0; i < 3; ++i) launcher.ShowCoinAnimation({40, 90, 0}, 1e6);
    launcher.ShowGemAnimation({40, 90, 0}, 2);
    EXPECT_EQ(launcher._ObjecPool_Coin.size(), 38u);
    EXPECT_EQ(launcher._ObjecPool_CoinContainer.size(), 4u);
}

TEST_F(CoinFlightTest, AFlightBelowOneCoinRunsToItsEnd) {
    CoinAnimation& launcher = Launch();
    launcher.ShowCoinAnimation({40, 90, 0}, 0.25);
    EXPECT_EQ(launcher.RunningFlights(), 1);
    Step(600);
    EXPECT_EQ(launcher.RunningFlights(), 0);
}

// --- one flight, frame by frame ---

struct Track {
    std::vector<float> y;     // piece 0's height each frame while the flight runs
    std::vector<Vec3> final;  // every piece's position on the last frame before the flight ended
    int frames = 0;
};

class FlightPathTest : public CoinFlightTest, public ::testing::WithParamInterface<int> {
  protected:
    Track Fly(CoinAnimation& launcher, Vec3 from, bool gems) {
        if (gems)
            launcher.ShowGemAnimation(from, 30);
        else
            launcher.ShowCoinAnimation(from, 777);
        CoinContainer* flight = launcher._ObjecPool_CoinContainer.front();
        std::vector<Coin*> coins = flight->_coins;
        Track t;
        while (!flight->IsFree() && t.frames < 2000) {
            t.final.clear();
            for (Coin* c : coins) t.final.push_back(c->WorldPosition());
            t.y.push_back(coins[0]->WorldPosition().y);
            Step();
            ++t.frames;
        }
        return t;
    }
};

TEST_P(FlightPathTest, PiecesFallBounceRestAndReachTheBag) {
    bounces = GetParam();
    CoinAnimation& launcher = Launch();
    const Vec3 from{40, 90, 0};
    const float floor = from.y + 5.0f - launcher._Float_Target_y;
    Track t = Fly(launcher, from, false);
    ASSERT_LT(t.frames, 2000) << "the flight never ended";

    // Piece 0 turns back up once per bounce, each time at the floor (the bounce starts in the landing frame).
    auto resting = [&](size_t f) {
        for (size_t k = 1; k < static_cast<size_t>(stayFrames); ++k)
            if (f + k >= t.y.size() || t.y[f + k] != t.y[f]) return false;
        return true;
    };
    size_t rest = 1;
    while (rest < t.y.size() && !resting(rest)) ++rest;
    ASSERT_LT(rest + static_cast<size_t>(stayFrames), t.y.size());
    int turns = 0;
    for (size_t f = 2; f < rest; ++f) {
        if (t.y[f] > t.y[f - 1] && t.y[f - 1] <= t.y[f - 2]) {
            ++turns;
            EXPECT_LT(t.y[f - 1], floor + 2.0f) << "turned up at frame " << f - 1 << " above the floor";
        }
    }
    EXPECT_EQ(turns, bounces);

    // After the last landing, below the floor, the pieces rest for the stay frames, then fly off.
    EXPECT_LT(t.y[rest], floor);
    for (int f = 0; f < stayFrames; ++f) EXPECT_FLOAT_EQ(t.y[rest + static_cast<size_t>(f)], t.y[rest]) << f;
    EXPECT_NE(t.y[rest + static_cast<size_t>(stayFrames)], t.y[rest]);

    // Every piece ends in the money bag.
    const Vec3 bag = launcher.BagWorldPosition(false);
    for (const Vec3& p : t.final) {
        EXPECT_NEAR(p.x, bag.x, 0.01);
        EXPECT_NEAR(p.y, bag.y, 0.01);
    }
    for (Coin* c : launcher._ObjecPool_Coin) EXPECT_TRUE(c->IsFree());
}

INSTANTIATE_TEST_SUITE_P(Bounces, FlightPathTest, ::testing::Values(0, 1, 3));

TEST_F(CoinFlightTest, GemsFlyIntoTheGemBagDrawnWhereTheCameraShowsThem) {
    CoinAnimation& launcher = Launch();
    Scene& scene = *engine_->ActiveScene();
    scene.EnsureLayout();
    launcher.ShowGemAnimation({40, 90, 0}, 30);
    CoinContainer* flight = launcher._ObjecPool_CoinContainer.front();
    Coin* piece = flight->_coins.back();
    while (piece->GetFrameCount() < bagFrames && !flight->IsFree()) Step();
    ASSERT_FALSE(flight->IsFree());

    // The gem bag's centre on the canvas, raised by the offset, less the layer's inset.
    const RectF bagRect = scene.FindNode("GemBag")->Rect();
    const float zoom = scene.camera().Zoom(scene.CanvasSize());
    EXPECT_NEAR(piece->node().position.x, bagRect.Center().x, 0.05);
    EXPECT_NEAR(piece->node().position.y, bagRect.Center().y - launcher._Float_BagOffset_y * zoom - 20.0f,
                0.05);
}

}  // namespace
}  // namespace d2g::test
