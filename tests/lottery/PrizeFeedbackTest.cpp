// The feedback around the ticket and the character in the real space scene: the prize text with tax,
// intelligence and double income, the stamp of each grade and the first-prize burst; the visitors' walk and
// idle turns and their turning points; the speech bubble's rounds of remarks without repeats, keys without a
// text, a language without any remark; and the ticker's lines in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/BuffManager.h"
#include "core/GameManager.h"
#include "core/ShellFixture.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "lottery/Comment_Player.h"
#include "lottery/FlowTextView.h"
#include "lottery/Girl.h"
#include "lottery/PrizeEffect.h"
#include "lottery/Stamp.h"
#include "shell/LanguageControl.h"

namespace d2g::test {
namespace {

// Launches space 1 through the shell and runs one frame, so each test starts from widgets looked
// up by node name in a scene that is already running. The tests call a widget directly, step
// frames and read back its text, animator state or position. Derived fixtures narrow this down:
// one adds payout cases, one finds the visitors, and one swaps in short remark times and known
// texts. Time is counted in frames, 60 to the second, so durations are checked as frame counts
// with a small tolerance. Tuning and stats are written straight into the live objects, which has
// to happen before the call that uses them.
class PrizeFeedbackTest : public ShellFixture {
  protected:
    void SetUp() override {
        Launch(1);
        Step();
    }
    PrizeEffect& Effect(int i) {
        return *NodeNamed("PrizeEffect_" + std::to_string(i)).GetComponent<PrizeEffect>();
    }
    Animator& AnimatorOf(std::string_view node) { return *NodeNamed(node).GetComponent<Animator>(); }
    // Writes the buff's count directly: 30 stands for a running buff and 0 for none. It goes
    // through bufManager, so a test has to know that this is not null first.
    void SetDoubleIncome(bool on) { gm().bufManager->_Int_BufCount_DoubleIncome = on ? 30 : 0; }
    // Runs frames until the condition holds, at most `limit`; the frames it took.
    template <typename F>
    int StepUntil(F&& done, int limit) {
        int frames = 0;
        // The condition is tested before the first step, so one that already holds gives 0. A
        // result equal to the limit normally means that the wait ran out, which is why callers
        // that care compare the two.
        while (!done() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
};

// --- prize text ---

struct PrizeCase {
    // 0 is the first prize; the grades run up to 6.
    int grade;
    double prize;
    int intStat;
    // In percent, like the intelligence stat above it.
    int taxRate;
    bool doubleIncome;
    const char* text;
};

class PrizeTextTest : public PrizeFeedbackTest, public ::testing::WithParamInterface<PrizeCase> {};

TEST_P(PrizeTextTest, ShowsThePaidAmountAndTheIntelligenceBonusOnTheTopThree) {
    const PrizeCase& c = GetParam();
    // SetDoubleIncome goes through this pointer, so a null has to end the test here.
    ASSERT_NE(gm().bufManager, nullptr);
    // Stats and buff are set before SetPrizeText because the text is read straight after the call,
    // with no frame in between.
    gm()._Int_Int = c.intStat;
    gm()._Int_TaxRate = c.taxRate;
    SetDoubleIncome(c.doubleIncome);
    Effect(0).SetPrizeText(c.grade, c.prize);
    EXPECT_EQ(Effect(0)._Text_PrizeText->GetText(), c.text);
    // The same amount the wallet gets.
    EXPECT_EQ(PrizeEffect::PrizeText(c.grade, gm().PayoutOf(c.grade, c.prize), c.intStat), c.text);
}

// For grades 0 to 2 the expected amounts take tax and intelligence as one sum of percentages: 1000
// at 10% tax and 5 intelligence gives 1000 x (100 - 10 + 5)% = 950, and 200 at 33% and 50 gives
// 200 x 117% = 234. Equal rates cancel out, so 1e48 stays whole. Grades 3 and 6 pay the full prize
// and show no bonus, whatever the stats. Double income comes on top: 950 becomes 1900, written
// 1.9t.
INSTANTIATE_TEST_SUITE_P(Payouts, PrizeTextTest,
                         ::testing::Values(PrizeCase{0, 1000, 5, 10, false, "+ 950(+5%)"},
                                           PrizeCase{0, 1000, 5, 10, true, "+ 1.9t(+5%)"},
                                           PrizeCase{3, 1000, 5, 10, false, "+ 1t"},
                                           PrizeCase{3, 1000, 5, 10, true, "+ 2t"},
                                           PrizeCase{1, 200, 50, 33, false, "+ 234(+50%)"},
                                           PrizeCase{2, 1e48, 33, 33, false, "+ 1000ii(+33%)"},
                                           PrizeCase{6, 0.5, 0, 33, false, "+ 0.5"}));

TEST_F(PrizeFeedbackTest, APayoutRisesStampsItsGradeAndIsBusyUntilItsAnimationEnds) {
    PrizeEffect& effect = Effect(1);
    Node& parent = *effect.node().Parent();
    effect.SetPrizeText(2, 100);
    EXPECT_TRUE(effect.GetIsAnimating());
    // In front of the other effects; the stamp comes to the front after it.
    EXPECT_EQ(effect.node().SiblingIndex(), static_cast<int>(parent.Children().size()) - 2);
    // The call raises both nodes: the stamp ends up last among the siblings and the effect just
    // before it. The stamp's state and grade picture are also checked before any frame has run, so
    // they must be set within the call.
    EXPECT_EQ(NodeNamed("Stamp").SiblingIndex(), static_cast<int>(parent.Children().size()) - 1);
    EXPECT_EQ(AnimatorOf("Stamp").CurrentState(), "Stamp_2");
    EXPECT_TRUE(NodeNamed("Grade_2").ActiveSelf());
    EXPECT_FALSE(NodeNamed("Grade_0").ActiveSelf());
    // The flash gets a frame first, because a burst is only looked for after a step, as in the
    // first-prize test below.
    Step();
    EXPECT_NE(AnimatorOf("FirstPrizeFlash").CurrentState(), "Burst") << "only a first prize bursts";

    // More than 30 frames shows that the effect stays busy for over half a second; fewer than 600
    // shows that it ended by itself and the wait did not run out.
    int frames = StepUntil([&] { return !effect.GetIsAnimating(); }, 600);
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 600);
    // The stamp has its own animation, which may end later than the text's. Its grade picture has
    // to be hidden once it is back in Idle.
    StepUntil([&] { return AnimatorOf("Stamp").CurrentState() == "Idle"; }, 600);
    EXPECT_FALSE(NodeNamed("Grade_2").ActiveSelf());
}

TEST_F(PrizeFeedbackTest, AFirstPrizeBurstsAndEveryGradeHasItsStamp) {
    Effect(0).SetPrizeText(0, 100);
    Step();
    EXPECT_EQ(AnimatorOf("FirstPrizeFlash").CurrentState(), "Burst");
    Stamp& stamp = *NodeNamed("Stamp").GetComponent<Stamp>();
    // The stamps follow each other without a frame between them, so each call has to replace the
    // state of the one before at once.
    for (int grade = 0; grade < 7; ++grade) {
        stamp.ShowStamp(grade);
        EXPECT_EQ(AnimatorOf("Stamp").CurrentState(), Stamp::StateName(grade));
        EXPECT_TRUE(NodeNamed("Grade_" + std::to_string(grade)).ActiveSelf());
    }
}

// --- visitors ---

class VisitorTest : public PrizeFeedbackTest {
  protected:
    // Finds her by node name, which also works while she is hidden.
    Girl& Visitor(int i) { return *NodeNamed("Visitor_" + std::to_string(i)).GetComponent<Girl>(); }
};

TEST_F(VisitorTest, HiddenUntilPopularityBringsThem) {
    // A new player has no popularity: nobody visits.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Visitor(i).IsShown()) << i;
}

TEST_F(VisitorTest, WalksThreeToFiveSecondsAndIdlesOneToThreeInTurn) {
    Girl& girl = Visitor(0);
    // Called directly, Init shows her and starts her walking even though the new player has no
    // popularity.
    girl.Init();
    EXPECT_TRUE(girl.IsShown());
    EXPECT_TRUE(girl.IsMoving());
    // Each entry is a run: whether she moved, and for how many frames. The first starts at 0
    // because no frame has been stepped yet, while a later run starts at 1 with the frame that
    // revealed the change.
    std::vector<std::pair<bool, int>> runs{{true, 0}};
    for (int f = 0; f < 60 * 60; ++f) {
        Step();
        if (girl.IsMoving() == runs.back().first)
            ++runs.back().second;
        else
            runs.push_back({girl.IsMoving(), 1});
    }
    runs.pop_back();  // cut off by the end of the minute
    // Even the longest turns, 5 seconds of walking and 3 of idling, fit seven times into the
    // minute. That leaves 14 complete runs, well above the 8 asked for.
    ASSERT_GE(runs.size(), 8u);
    std::set<int> walkSeconds, idleSeconds;
    for (auto [moving, frames] : runs) {
        int seconds = static_cast<int>(std::lround(frames / 60.0));
        // The allowance grows with the length: a 4-second walk may take 236 to 244 frames. A run
        // that rounds to 0 seconds has no allowance and fails.
        EXPECT_LE(std::abs(frames - seconds * 60), seconds) << "a frame at most per tick";
        (moving ? walkSeconds : idleSeconds).insert(seconds);
    }
    // Only the range is checked; the minute need not contain every length.
    for (int s : walkSeconds) EXPECT_TRUE(s >= 3 && s <= 5) << s;
    for (int s : idleSeconds) EXPECT_TRUE(s >= 1 && s <= 3) << s;
}

TEST_F(VisitorTest, WalkingMovesHerAlongAndShePausesWhileIdle) {
    Girl& girl = Visitor(1);
    girl.Init();
    // Place and direction are set after Init so that the test decides them, with room to walk
    // right without reaching an edge.
    girl.node().position.x = 50;
    girl._Direction = {1, 0};
    Step(60);  // walking for the first three seconds at least
    // 60 frames are expected to bring 30 moves, one every second frame, give or take two moves.
    EXPECT_NEAR(girl.node().position.x - 50.0f, 30 * girl._Float_MoveSpeed, 2 * girl._Float_MoveSpeed);
    StepUntil([&] { return !girl.IsMoving(); }, 600);
    // Two frames let a move that was already due finish before the position is taken.
    Step(2);
    float x = girl.node().position.x;
    // The shortest idle turn is about 60 frames, so these 50 and the two before them end while she
    // still stands.
    Step(50);
    EXPECT_FLOAT_EQ(girl.node().position.x, x);
}

TEST_F(VisitorTest, TurnsAtTheEdgesFacingTheWayShe) {
    Girl& girl = Visitor(2);
    // The plain picture's name; the mirrored one is this name with the suffix added.
    const std::string picture = girl._Sprite;
    struct Case {
        float x;
        float dirBefore;
        float dirAfter;
        bool mirrored;
    };
    // Standing exactly on a bound already counts as reaching it, as does being 3 units past it.
    // The mirrored picture goes with walking right, so she shows it after turning at the left
    // edge.
    for (Case c : {Case{girl._Float_MAX_X, 1, -1, false}, Case{girl._Float_MAX_X + 3, 1, -1, false},
                   Case{girl._Float_MIN_X, -1, 1, true}, Case{girl._Float_MIN_X - 3, -1, 1, true}}) {
        girl.node().position.x = c.x;
        girl._Direction = {c.dirBefore, 0};
        // Move is called without Init or frames, so exactly one step is measured.
        girl.Move();
        EXPECT_EQ(girl._Direction.x, c.dirAfter) << c.x;
        EXPECT_EQ(girl.FlipX(), c.mirrored) << c.x;
        EXPECT_EQ(girl._Image->Picture(), c.mirrored ? picture + Girl::kMirroredSuffix : picture);
        // The turn and the first step back happen in the same call, and the position is not pulled
        // to the bound: from 3 past the right edge she lands at 3 past it less one step.
        EXPECT_FLOAT_EQ(girl.node().position.x, c.x + c.dirAfter * girl._Float_MoveSpeed);
    }
    // Between the edges she keeps her way.
    girl.node().position.x = 40;
    // The last case left her walking right, so the direction has to stay 1.
    girl.Move();
    EXPECT_EQ(girl._Direction.x, 1);
}

TEST_F(VisitorTest, CheersAtAFirstPrizeAndGoesBackToWhatSheWasDoing) {
    Girl& girl = Visitor(0);
    girl.Init();
    Step();
    girl.GetPrize();
    Step();
    Animator& anim = *girl.node().GetComponent<Animator>();
    EXPECT_EQ(anim.CurrentState(), "Cheer");
    StepUntil([&] { return anim.CurrentState() != "Cheer"; }, 300);
    // The expected state comes from IsMoving at this moment, so the check holds whether she is now
    // in a walking or an idle turn.
    EXPECT_EQ(anim.CurrentState(), girl.IsMoving() ? "Walk" : "Idle");
}

// --- speech bubble ---

class RemarkTest : public PrizeFeedbackTest {
  protected:
    void SetUp() override {
        // The base has to run first: it launches the scene in which the bubble is looked up.
        PrizeFeedbackTest::SetUp();
        bubble = scene().Find<Comment_Player>();
        ASSERT_NE(bubble, nullptr);
        languages = LanguageControl::Instance(scene());
        // Three public remarks, and by class four for class 0 and two for class 1. With spoon
        // class 1 set below, a round holds P_0 to P_2 and 1_0 to 1_1: five keys.
        bubble->_Int_MaxNumOfPublicComment = 3;
        bubble->_Arr_MaxNumOfComment = {4, 2};
        // A remark each second that stays for half a second leaves a gap between two remarks, and
        // Remarks needs that gap to tell them apart.
        bubble->_Float_MinTime = 1.0f;
        bubble->_Float_DisappearTime = 0.5f;
        gm()._Int_SpoonIndex = 1;
        for (const char* key : kKeys)
            languages->obj[std::string("COMMENT_") + key] = std::string("say ") + key;
    }
    // The remarks that pop up over the next `count` remark times, in order.
    std::vector<std::string> Remarks(int count) {
        std::vector<std::string> said;
        // A bubble that is already up is not counted; only a change from hidden to shown adds a
        // remark.
        bool shown = bubble->IsShowing();
        // The extra 30 frames give the last remark half a second of slack, yet end before another
        // one is due.
        for (int f = 0; f < 60 * count + 30; ++f) {
            Step();
            if (bubble->IsShowing() && !shown) said.push_back(bubble->CurrentText());
            shown = bubble->IsShowing();
        }
        return said;
    }
    static constexpr const char* kKeys[] = {"P_0", "P_1", "P_2", "1_0", "1_1"};
    Comment_Player* bubble = nullptr;
    LanguageControl* languages = nullptr;
};

TEST_F(RemarkTest, EachRoundSaysEveryRemarkOfTheClassOnceInRandomOrder) {
    bubble->InitComment();
    // The key list is filled by InitComment itself, public remarks first and then those of the
    // class.
    EXPECT_EQ(bubble->_List_CommentKey, (std::vector<std::string>{"P_0", "P_1", "P_2", "1_0", "1_1"}));
    const std::set<std::string> all{"say P_0", "say P_1", "say P_2", "say 1_0", "say 1_1"};
    // 15 remarks make three rounds of five, cut apart by position below. A remark repeated within
    // a round would leave its set one short.
    std::vector<std::string> said = Remarks(15);
    ASSERT_EQ(said.size(), 15u);
    for (int round = 0; round < 3; ++round) {
        std::set<std::string> once(said.begin() + 5 * round, said.begin() + 5 * round + 5);
        EXPECT_EQ(once, all) << "round " << round;
    }
    EXPECT_NE(std::vector<std::string>(said.begin(), said.begin() + 5),
              std::vector<std::string>(said.begin() + 5, said.begin() + 10))
        << "rounds come in a new order (seeded)";
}

TEST_F(RemarkTest, AKeyWithoutTextIsUsedUpAndTheNextOneSaidAtOnce) {
    languages->obj.erase("COMMENT_1_0");
    bubble->InitComment();
    // Four keys still have a text, so eight remark times cover two rounds. The key without one
    // must not cost a remark time, or fewer than eight would be said.
    std::vector<std::string> said = Remarks(8);
    ASSERT_EQ(said.size(), 8u) << "every remark time says something";
    std::set<std::string> firstRound(said.begin(), said.begin() + 4);
    EXPECT_EQ(firstRound, (std::set<std::string>{"say P_0", "say P_1", "say P_2", "say 1_1"}));
}

TEST_F(RemarkTest, ALanguageWithoutRemarksShowsNothingAndKeepsRunning) {
    // The keys stay in the rounds and only their texts are gone, so the bubble has to get through
    // whole rounds that have nothing to say.
    for (const char* key : kKeys) languages->obj.erase(std::string("COMMENT_") + key);
    bubble->InitComment();
    EXPECT_TRUE(Remarks(4).empty());
    EXPECT_FALSE(bubble->IsShowing());
    // Texts that come back are said again.
    languages->obj["COMMENT_P_1"] = "back again";
    // Just one of the five keys has a text again. Six remark times are more than enough for its
    // turn to come, and one hit will do.
    std::vector<std::string> said = Remarks(6);
    EXPECT_NE(std::find(said.begin(), said.end(), "back again"), said.end());
}

TEST_F(RemarkTest, TheBubbleFollowsTheCharacterAndGoesAfterItsTime) {
    bubble->InitComment();
    Step(60);
    ASSERT_TRUE(bubble->IsShowing());
    Node& ui = *bubble->_CommentUI;
    // A few frames for the bubble to take its place over the character.
    Step(3);
    const Vec2 canvas = scene().camera().WorldToCanvas(gm().GetPlayerPosition().XY(), scene().CanvasSize());
    // The bubble's position is relative to its parent, so the parent's corner is taken off the
    // canvas point.
    const RectF room = ui.Parent()->Rect();
    // The tail's tip, not the bubble's middle, points at the character. Without a tail the bubble
    // itself is centred on that point.
    const float tail = ui.Find("Tail") ? ui.Find("Tail")->position.x : 0.0f;
    EXPECT_NEAR(ui.position.x + tail, canvas.x - room.x, 0.5);
    EXPECT_NEAR(ui.position.y, canvas.y + bubble->_Vec2_Offset.y - room.y, 0.5);
    // With the three frames above, 33 have passed since the bubble was seen, just over its half
    // second.
    Step(30);
    EXPECT_FALSE(bubble->IsShowing());
}

// --- ticker ---

TEST_F(PrizeFeedbackTest, TheTickerRunsItsLinesInTurnThenPausesAndStartsAgain) {
    FlowTextView& ticker = *scene().Find<FlowTextView>();
    ticker._Arr_FlowString = {"one", "two", "three"};
    ticker._Float_FlowSpeed = 8.0f;
    ticker._Float_Interval = 2.0f;
    // Started again after the tuning so that this run uses it. The routine's first stretch runs
    // within the call: the checks below find the first line set and moved by one step before any
    // frame.
    ticker.StartRoutine("Flow", ticker.Flow());
    // Lines alternate between two texts, an even line in the first and an odd one in the second,
    // so one can enter while the other is still leaving.
    Text* texts[2] = {ticker._Text_FlowText_0, ticker._Text_FlowText_1};
    const float width = texts[0]->node().Rect().w;
    ASSERT_GT(width, 0.0f);
    // The next line starts once the current one has travelled one and a half widths: a width of
    // 400 at 8 a frame takes 75 frames.
    const int perLine = static_cast<int>(std::ceil(1.5f * width / ticker._Float_FlowSpeed));

    std::vector<std::pair<int, int>> starts{{0, 0}};  // (frame, line)
    EXPECT_EQ(texts[0]->GetText(), "one");
    EXPECT_FLOAT_EQ(texts[0]->node().position.x, width - ticker._Float_FlowSpeed) << "placed, then one step";
    // Five starts take four lines and one pause of 120 frames, so the limit leaves 80 frames to
    // spare.
    for (int f = 1; f < 4 * perLine + 200 && starts.size() < 5; ++f) {
        Step();
        if (ticker.CurrentLine() != starts.back().second) {
            starts.push_back({f, ticker.CurrentLine()});
            EXPECT_EQ(texts[ticker.CurrentLine() % 2]->GetText(),
                      ticker._Arr_FlowString[ticker.CurrentLine()]);
        }
    }
    ASSERT_EQ(starts.size(), 5u);
    EXPECT_EQ(starts[1].second, 1);
    EXPECT_EQ(starts[2].second, 2);
    EXPECT_EQ(starts[3].second, 0);
    EXPECT_EQ(starts[4].second, 1);
    EXPECT_NEAR(starts[1].first - starts[0].first, perLine, 1);
    EXPECT_NEAR(starts[2].first - starts[1].first, perLine, 1);
    // The last line runs out, then the pause, then the first line again.
    EXPECT_NEAR(starts[3].first - starts[2].first, perLine + 2 * 60, 2);
}

}  // namespace
}  // namespace d2g::test
