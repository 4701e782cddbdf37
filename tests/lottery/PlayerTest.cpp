// The character: its look by spoon class and space, the fever flame's pictures and scale, the walk between
// the turning points with the mirrored look, and the first-prize reaction. The character stands in a small
// scene built in code with a fever gauge whose value the tests set; the animation is left without clips, so
// only the tests call the operations the animation would.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/FakeDevices.h"
#include "core/FeverGauge.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "lottery/Girl.h"
#include "lottery/Player.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/SystemClock.h"

namespace d2g::test {
namespace {

class PlayerTest : public ::testing::Test {
  protected:
    PlayerTest() : resources_(D2G_TEST_DATA_DIR) {
        platform_.prefs = &prefs_;
        platform_.clock = &clock_;
        platform_.analytics = &analytics_;
        platform_.device = &device_;
        platform_.audio = &audio_;
        platform_.random = &random_;
        engine_ = std::make_unique<Engine>(platform_, renderer_, resources_);
        for (int space = 1; space <= 3; ++space)
            engine_->RegisterScene(
                {space, "Space" + std::to_string(space), [this](Scene& s) { Build(s); }, {}});
    }

    // Builds and wakes the scene of a space; nothing has started yet.
    void Open(int space) { engine_->LoadScene(space); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.0 / 60);
    }

    Scene& scene() { return *engine_->ActiveScene(); }
    Player& player() { return *scene().Find<Player>(); }
    FeverGauge& gauge() { return *scene().Find<FeverGauge>(); }
    Node& flame() { return player()._FeverSprite->node(); }
    const std::string& look() { return player()._PlayerSprite->Picture(); }
    void SetGauge(int value, bool fever) {
        gauge()._Int_CurrentGauge = value;
        gauge()._IsFever = fever;
    }

    std::vector<Girl*> girls;

  private:
    void Build(Scene& s) {
        s.Canvas().AddChild("FeverGauge").AddComponent<FeverGauge>();
        Node& actor = s.World().AddChild("Player");
        actor.position = {48.0f, 84.0f};
        Player& p = actor.AddComponent<Player>();
        actor.AddComponent<Animator>();
        p._FeverSprite = &actor.AddChild("_FeverSprite").AddComponent<Image>();
        p._PlayerSprite = &actor.AddChild("_PlayerSprite").AddComponent<Image>();
        for (int i = 0; i < 8; ++i) p._Arr_BasicSprite.push_back("look/" + std::to_string(i));
        p._Arr_FeverSprite = {"flame/0", "flame/1", "flame/2"};
        p._Int_FeverFrameCount = 3;
        p._Float_MoveSpeed = 0.5f;
        p._Float_Min_x = 8.0f;
        p._Float_Max_x = 88.0f;
        girls.clear();
        for (bool shown : {true, false}) {
            Node& visitor = s.World().AddChild(shown ? "Shown" : "Hidden");
            visitor.AddComponent<Animator>();
            girls.push_back(&visitor.AddComponent<Girl>());
            visitor.SetActive(shown);
        }
    }

    Resources resources_;
    HeadlessRenderer renderer_;
    MemoryPreferenceStore prefs_;
    ManualClock clock_{1000.0};
    RecordingAnalytics analytics_;
    FakeDevice device_;
    FakeAudio audio_;
    Random random_{7};
    Platform platform_;
    std::unique_ptr<Engine> engine_;
};

// --- the look by space ---

struct LookCase {
    int space;
    int spoonClass;
    int look;
};

void PrintTo(const LookCase& c, std::ostream* out) {
    *out << "space " << c.space << ", class " << c.spoonClass;
}

class PlayerLookTest : public PlayerTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(PlayerLookTest, SpaceLimitsTheLookAndTheStillPictureFollowsIt) {
    const LookCase c = GetParam();
    EXPECT_EQ(Player::LookForSpace(c.spoonClass, c.space), c.look);
    Open(c.space);
    player().InitPlayer(c.spoonClass);
    EXPECT_EQ(player()._Animator->GetInteger("SpoonIndex"), c.look);
    EXPECT_EQ(look(), "look/" + std::to_string(c.look));
}

INSTANTIATE_TEST_SUITE_P(Spaces, PlayerLookTest,
                         ::testing::Values(LookCase{1, 7, 5}, LookCase{2, 7, 6}, LookCase{3, 7, 7},
                                           LookCase{1, 6, 5}, LookCase{2, 6, 6}, LookCase{1, 5, 5},
                                           LookCase{2, 3, 3}, LookCase{3, 0, 0}));

// --- the flame ---

TEST(PlayerFlameScale, GrowsOnePerThirtyPointsAboveSevenHundredInIntegerSteps) {
    struct Case {
        int gauge, scale;
    };
    // -699 / 30 truncates to -23, not -24: the scale of a gauge of 1 is 7.
    for (Case c : {Case{700, 30}, Case{730, 31}, Case{1000, 40}, Case{1, 7}, Case{729, 30}, Case{699, 30},
                   Case{670, 29}, Case{669, 29}})
        EXPECT_EQ(Player::FlameScale(c.gauge), c.scale) << "gauge " << c.gauge;
}

TEST_F(PlayerTest, FlameHoldsEachPictureFourFramesAndCyclesWhileFeverRuns) {
    Open(1);
    SetGauge(760, true);
    player().InitPlayer(0);  // the routine's first frame runs at once
    std::vector<std::string> seen{player()._FeverSprite->Picture()};
    for (int i = 0; i < 12; ++i) {
        Step();
        seen.push_back(player()._FeverSprite->Picture());
    }
    const std::vector<std::string> expected = {"flame/0", "flame/0", "flame/0", "flame/0", "flame/1",
                                               "flame/1", "flame/1", "flame/1", "flame/2", "flame/2",
                                               "flame/2", "flame/2", "flame/0"};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(flame().ActiveSelf());
    EXPECT_EQ(flame().scale, (Vec2{32.0f, 32.0f}));
    EXPECT_EQ(player()._Animator->GetInteger("Count"), 760);
}

TEST_F(PlayerTest, FlameRescalesOnlyWithANewPicture) {
    Open(1);
    SetGauge(1000, true);
    player().InitPlayer(0);
    EXPECT_EQ(flame().scale, (Vec2{40.0f, 40.0f}));
    SetGauge(700, true);
    Step(3);  // still the first picture's frames
    EXPECT_EQ(flame().scale, (Vec2{40.0f, 40.0f}));
    Step();
    EXPECT_EQ(flame().scale, (Vec2{30.0f, 30.0f}));
    EXPECT_EQ(player()._FeverSprite->Picture(), "flame/1");
}

TEST_F(PlayerTest, NoFlameWithoutFeverOrWithAnEmptyGauge) {
    Open(1);
    SetGauge(900, true);
    player().InitPlayer(0);
    ASSERT_TRUE(flame().ActiveSelf());
    SetGauge(900, false);  // over the threshold, but the gauge has not switched the fever on
    Step();
    EXPECT_FALSE(flame().ActiveSelf());
    SetGauge(0, true);  // fever flag still on while the gauge ran dry
    Step();
    EXPECT_FALSE(flame().ActiveSelf());
    EXPECT_EQ(player()._Animator->GetInteger("Count"), 0);
}

// --- walking ---

TEST_F(PlayerTest, WalksLeftFirstThenTurnsMirroredAtTheLeftBoundAndBackAtTheRight) {
    Open(2);
    player().InitPlayer(4);
    Node& actor = player().node();
    actor.position.x = 8.25f;
    player().StartMove();
    Step();  // one step left, past the bound
    EXPECT_FLOAT_EQ(actor.position.x, 7.75f);
    EXPECT_FALSE(player().IsMirrored());
    Step();  // beyond the left bound: turns, mirrored
    EXPECT_FLOAT_EQ(actor.position.x, 8.25f);
    EXPECT_TRUE(player().IsMirrored());
    EXPECT_EQ(look(), "look/4_flip");
    EXPECT_FLOAT_EQ(player()._PlayerSprite->node().position.x, Player::kMirroredOffsetX);

    actor.position.x = 88.0f;
    Step();  // at the right bound: back to the left, not mirrored
    EXPECT_FLOAT_EQ(actor.position.x, 87.5f);
    EXPECT_FALSE(player().IsMirrored());
    EXPECT_EQ(look(), "look/4");
    EXPECT_FLOAT_EQ(player()._PlayerSprite->node().position.x, 0.0f);

    player().EndMove();
    Step(5);
    EXPECT_FLOAT_EQ(actor.position.x, 87.5f);
}

TEST_F(PlayerTest, RestartFacesLeftAndStillPictureKeepsTheFacing) {
    Open(1);
    player().InitPlayer(2);
    player().node().position.x = 5.0f;
    player().StartMove();
    Step();
    ASSERT_TRUE(player().IsMirrored());
    player().InitPlayerSprite();  // the animation's still pose stops the walk, facing as it was
    EXPECT_FALSE(player().IsMove);
    EXPECT_EQ(look(), "look/2_flip");
    player().InitPlayer(3);
    EXPECT_FALSE(player().IsMirrored());
    EXPECT_FALSE(player().IsMove);
    EXPECT_EQ(player()._Direction, (Vec2{-1.0f, 0.0f}));
    EXPECT_EQ(look(), "look/3");
}

// --- first prize ---

TEST_F(PlayerTest, FirstPrizeJumpsAndOnlyShownVisitorsCheer) {
    Open(1);
    player().InitPlayer(0);
    ASSERT_EQ(player()._Arr_Girl.size(), 2u);  // every visitor of the scene when the layout names none
    player().GetFirstPrize();
    EXPECT_TRUE(player()._Animator->IsTriggerSet("FirstPrize"));
    EXPECT_TRUE(girls[0]->_Animator->IsTriggerSet("GetPrize"));
    EXPECT_FALSE(girls[1]->_Animator->IsTriggerSet("GetPrize"));
}

}  // namespace
}  // namespace d2g::test
