// The scratch ticket: hit points with and without fever, the luck-weighted draw and its winning symbols, the
// slot layouts, the prize texts, the payout display and the golden look. The ticket sits in a small scene
// built in code next to a game manager that holds the real catalogues; no frame runs, so the manager's
// start-up stays out of the way and each test makes its tickets itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/FakeDevices.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "lottery/Lottery.h"
#include "lottery/LotteryInfo.h"
#include "lottery/PrizeEffect.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/SystemClock.h"

namespace d2g::test {
namespace {

constexpr const char* kWin = "Sprite/Lottery/Symbol/win";
const std::vector<std::string> kSymbols = {"sym/a", "sym/b", "sym/c", "sym/d", "sym/e", "sym/f"};
const std::vector<Color> kListColours = {{1, 0, 0, 1},          {0, 1, 0, 1},         {0, 0, 1, 1},
                                         {1, 1, 0, 1},          {0, 1, 1, 1},         {1, 0, 1, 1},
                                         {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.4f, 0.6f, 1}};

class LotteryTest : public ::testing::Test {
  protected:
    LotteryTest() : resources_(D2G_TEST_DATA_DIR) {
        platform_.prefs = &prefs;
        platform_.clock = &clock_;
        platform_.analytics = &analytics_;
        platform_.device = &device_;
        platform_.audio = &audio_;
        platform_.random = &random_;
        SaveManager::ResetCountForTests();
        Util::_LASTSCENE = -1;
        engine_ = std::make_unique<Engine>(platform_, renderer_, resources_);
        engine_->RegisterScene({1, "Space1", [this](Scene& scene) { Build(scene); }, {}});
        engine_->LoadScene(1);  // built and woken; nothing has started
    }
    ~LotteryTest() override {
        engine_.reset();
        SaveManager::ResetCountForTests();
        Util::_LASTSCENE = -1;
    }

    Scene& scene() { return *engine_->ActiveScene(); }
    GameManager& gm() { return *GameManager::Instance(scene()); }
    Lottery& ticket() { return *Lottery::Instance(scene()); }

    // A lottery of our own at index 0, so that its stored level is "KEY_10".
    LotteryInfo& Record(std::vector<int> weights, int type = 0, int hp = 3) {
        record_ = LotteryInfo{};
        record_._Int_LotteryIndex = 0;
        record_._Int_LotteryType = type;
        record_._Int_MAXHP = hp;
        record_._Arr_probabilty = std::move(weights);
        record_._Int_MAXLevel = 10;
        record_._Double_BasicPrize = 1.0;
        record_._Double_IncreaseRate = 0.1;
        record_._Arr_SlotSprite = kSymbols;
        record_._Sprite_WinSlot = kWin;
        return record_;
    }
    void SetLevel(int level) { prefs.SetInt("KEY_10", level); }

    int MarkedCount() {
        const auto& marked = ticket().GetMarkedSlots();
        return static_cast<int>(std::count(marked.begin(), marked.end(), true));
    }
    const std::string& SlotPicture(int k) {
        return ticket()._Arr_ImageSlot[static_cast<size_t>(k)]->Picture();
    }
    Node& SlotNode(int k) { return ticket()._Arr_ImageSlot[static_cast<size_t>(k)]->node(); }

    MemoryPreferenceStore prefs;
    std::array<PrizeEffect*, 4> effects{};

  private:
    void Build(Scene& scene) {
        Node& canvas = scene.Canvas();
        canvas.AddChild("GameManager").AddComponent<GameManager>();

        Node& node = canvas.AddChild("Ticket");
        Lottery& lottery = node.AddComponent<Lottery>();
        for (int i = 0; i < 52; ++i) lottery._Arr_FrameSprite.push_back("frame/" + std::to_string(i));
        lottery._Arr_PrizeTextColor = kListColours;
        node.AddChild("_Image_Frame").AddComponent<Image>();
        node.AddChild("_Text_PrizeList").AddComponent<Text>();
        node.AddChild("_Text_FirstPrize").AddComponent<Text>();
        Node& slots = node.AddChild("Slots");
        for (int k = 0; k < Lottery::kSlotCount; ++k)
            slots.AddChild("_Image_Slot_" + std::to_string(k)).AddComponent<Image>();
        node.AddChild("_Golden").SetActive(false);
        for (int i = 0; i < 4; ++i) {
            Node& effectNode = node.AddChild("PrizeEffect_" + std::to_string(i));
            PrizeEffect& effect = effectNode.AddComponent<PrizeEffect>();
            effect._Text_PrizeText = &effectNode.AddChild("Text").AddComponent<Text>();
            effects[static_cast<size_t>(i)] = &effect;
        }
        node.AddChild("Btn_Scratch").AddComponent<Button>();
    }

    Resources resources_;
    HeadlessRenderer renderer_;
    ManualClock clock_{1000.0};
    RecordingAnalytics analytics_;
    FakeDevice device_;
    FakeAudio audio_;
    Random random_{3};
    Platform platform_;
    std::unique_ptr<Engine> engine_;

  protected:
    LotteryInfo record_;
};

// --- hit points ---

// A tap is one scratch, or two under fever; the tap whose last scratch returns 0 pays.
struct TapCase {
    int hp;
    bool fever;
    std::vector<int> taps;  // what each tap leaves the payout rule with; the last is the paying 0
};

class LotteryTapTest : public LotteryTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(LotteryTapTest, TicketPaysOnTheTapAfterItsLastHitPoint) {
    const TapCase& c = GetParam();
    SetLevel(1);
    ticket().InitWithLotteryInfo(Record({1, 9, 90, 900}, 0, c.hp));
    ASSERT_EQ(ticket().GetMaxHp(), c.hp);
    std::vector<int> seen;
    for (size_t tap = 0; tap < c.taps.size(); ++tap) {
        int r = ticket().Scratch();
        if (c.fever) r = ticket().Scratch();
        seen.push_back(r);
    }
    EXPECT_EQ(seen, c.taps);
    // A paid-out ticket stays at 0 however often it is scratched.
    EXPECT_EQ(ticket().Scratch(), 0);
    EXPECT_EQ(ticket().GetHp(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lottery, LotteryTapTest,
                         ::testing::Values(TapCase{3, false, {3, 2, 1, 0}},  //
                                           TapCase{3, true, {2, 0}},         // hit points 3 -> 1, then pays
                                           TapCase{4, true, {3, 1, 0}},      //
                                           TapCase{1, true, {0}},            // pays on the very first tap
                                           TapCase{1, false, {1, 0}}));

// --- the draw ---

struct RangeCase {
    int luk;
    long long range;                                 // numbers drawn from 0 to range - 1
    std::vector<std::pair<long long, int>> numbers;  // drawn number -> grade
};

class LotteryRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(LotteryRangeTest, LuckRaisesEveryGradeButTheCommonest) {
    const RangeCase& c = GetParam();
    std::vector<long long> effective = Lottery::EffectiveWeights({1, 9, 90, 900}, c.luk);
    long long range = 0;
    for (long long e : effective) range += e;
    EXPECT_EQ(range, c.range);
    EXPECT_EQ(effective.back(), 900);
    for (auto [number, grade] : c.numbers)
        EXPECT_EQ(Lottery::GradeOfNumber(effective, number), grade) << "number " << number;
}

INSTANTIATE_TEST_SUITE_P(
    Lottery, LotteryRangeTest,
    ::testing::Values(
        RangeCase{0, 1000, {{0, 3}, {899, 3}, {900, 2}, {989, 2}, {990, 1}, {998, 1}, {999, 0}}},
        RangeCase{
            500, 1100, {{0, 3}, {899, 3}, {900, 2}, {1079, 2}, {1080, 1}, {1097, 1}, {1098, 0}, {1099, 0}}}));

// The grade the design's ranges give a drawn number, for weights 1, 9, 90, 900.
int DesignGrade(int luk, int r) {
    if (luk == 0) return r < 900 ? 3 : r < 990 ? 2 : r < 999 ? 1 : 0;
    return r < 900 ? 3 : r < 1080 ? 2 : r < 1098 ? 1 : 0;
}

TEST_F(LotteryTest, SeededDrawLandsInTheDesignRangesAndMarksOneSlotPerGradeAboveTheCommonest) {
    SetLevel(1);
    for (int luk : {0, 500}) {
        gm()._Int_Luk = luk;
        ticket().InitWithLotteryInfo(Record({1, 9, 90, 900}, 0));
        std::array<int, 4> grades{};
        for (int n = 0; n < 6000; ++n) {
            Random before = scene().random();
            ticket().MakeNewLottery();
            int r = before.Range(0, luk == 0 ? 1000 : 1100);
            int grade = ticket().GetGrade();
            ASSERT_EQ(grade, DesignGrade(luk, r)) << "luck " << luk << ", number " << r;
            ++grades[static_cast<size_t>(grade)];

            ASSERT_EQ(MarkedCount(), 3 - grade);
            for (int k = 0; k < 3; ++k) {
                bool marked = ticket().GetMarkedSlots()[static_cast<size_t>(k)];
                const std::string& picture = SlotPicture(k);
                if (marked)
                    ASSERT_EQ(picture, kWin);
                else
                    ASSERT_NE(std::find(kSymbols.begin(), kSymbols.end(), picture), kSymbols.end())
                        << picture;
            }
            ASSERT_EQ(ticket().GetHp(), 3);
        }
        // Every grade comes up, the first prize included (about 6 and 11 times in 6000 tickets), and each as
        // often as its effective weight says, within four standard deviations.
        const std::array<double, 4> weights = luk == 0 ? std::array<double, 4>{1, 9, 90, 900}
                                                       : std::array<double, 4>{2, 18, 180, 900};
        const double total = weights[0] + weights[1] + weights[2] + weights[3];
        for (int g = 0; g < 4; ++g) {
            const double p = weights[static_cast<size_t>(g)] / total;
            const double expected = 6000 * p;
            const double spread = 4 * std::sqrt(6000 * p * (1 - p)) + 1;
            EXPECT_GT(grades[static_cast<size_t>(g)], 0) << "luck " << luk << " grade " << g;
            EXPECT_NEAR(grades[static_cast<size_t>(g)], expected, spread) << "luck " << luk << " grade " << g;
        }
    }
}

// One grade can be drawn: the lottery's weights are 0 everywhere else.
struct MarkCase {
    int type;
    int grades;
    int grade;
    int luk;
    int expectedMarks;
};

class LotteryMarkTest : public LotteryTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(LotteryMarkTest, TicketShowsOneWinningSymbolPerGradeAboveTheCommonest) {
    const MarkCase& c = GetParam();
    SetLevel(1);
    gm()._Int_Luk = c.luk;
    std::vector<int> weights(static_cast<size_t>(c.grades), 0);
    weights[static_cast<size_t>(c.grade)] = 5;
    ticket().InitWithLotteryInfo(Record(weights, c.type));
    for (int n = 0; n < 50; ++n) {
        ticket().MakeNewLottery();
        ASSERT_EQ(ticket().GetGrade(), c.grade);
        ASSERT_EQ(MarkedCount(), c.expectedMarks);
        ASSERT_EQ(ticket().GetMarkedSlots().size(), static_cast<size_t>(LotteryInfo::SlotCount(c.type)));
    }
}

INSTANTIATE_TEST_SUITE_P(Lottery, LotteryMarkTest,
                         ::testing::Values(MarkCase{0, 4, 0, 0, 3},    // the first prize fills a row of three
                                           MarkCase{0, 4, 3, 0, 0},    // the commonest grade shows no win
                                           MarkCase{3, 5, 1, 0, 3},    //
                                           MarkCase{4, 6, 0, 0, 5},    //
                                           MarkCase{5, 7, 0, 0, 6},    //
                                           MarkCase{7, 7, 4, 0, 2},    //
                                           MarkCase{5, 7, 6, 500, 0},  // luck cannot lift the last grade
                                           // More wins than slots (refused in the catalogue): every slot
                                           // shows the win, and the draw still ends.
                                           MarkCase{0, 7, 0, 0, 3}));

TEST_F(LotteryTest, LotteryWithoutChancesDrawsTheCommonestGradeWithoutWins) {
    SetLevel(1);
    ticket().InitWithLotteryInfo(Record({0, 0, 0, 0}));
    EXPECT_EQ(ticket().GetGrade(), 3);
    EXPECT_EQ(MarkedCount(), 0);
    EXPECT_EQ(ticket().GetHp(), 3);
}

// --- slot layouts ---

TEST_F(LotteryTest, SlotLayoutOfATypeIsAppliedOnlyWhenTheTypeChanges) {
    struct {
        int type;
        int slots;
    } const kTypes[] = {{0, 3}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {5, 6}, {6, 6}, {7, 6}};
    for (auto [type, slots] : kTypes) {
        ticket().InitSlot(type);
        EXPECT_EQ(ticket().GetMaxSlot(), slots) << "type " << type;
        for (int k = 0; k < Lottery::kSlotCount; ++k) {
            EXPECT_EQ(SlotNode(k).ActiveSelf(), k < slots) << "type " << type << " slot " << k;
            if (k < slots) {
                EXPECT_EQ(SlotNode(k).layout.offsetMin,
                          RectLayout::Fixed({0.5f, 0.5f}, Lottery::SlotPosition(type, k), Lottery::kSlotSize)
                              .offsetMin);
            }
        }
    }
    // Slots in use never overlap.
    for (int type : {0, 2, 4, 5})
        for (int a = 0; a < LotteryInfo::SlotCount(type); ++a)
            for (int b = a + 1; b < LotteryInfo::SlotCount(type); ++b) {
                Vec2 d = Lottery::SlotPosition(type, a) - Lottery::SlotPosition(type, b);
                EXPECT_TRUE(std::abs(d.x) >= Lottery::kSlotSize.x || std::abs(d.y) >= Lottery::kSlotSize.y)
                    << "type " << type << " slots " << a << ", " << b;
            }

    // The same type again places nothing: a slot moved by hand stays where it is.
    ticket().InitSlot(2);
    SlotNode(0).layout.offsetMin = {5.0f, 5.0f};
    SlotNode(5).SetActive(true);
    ticket().InitSlot(2);
    EXPECT_EQ(SlotNode(0).layout.offsetMin, (Vec2{5.0f, 5.0f}));
    EXPECT_TRUE(SlotNode(5).ActiveSelf());

    // A type below 0 places nothing and keeps the slot count; the type after it is applied afresh.
    ticket().InitSlot(-1);
    EXPECT_EQ(ticket().GetMaxSlot(), 4);
    EXPECT_TRUE(SlotNode(5).ActiveSelf());
    ticket().InitSlot(2);
    EXPECT_FALSE(SlotNode(5).ActiveSelf());
    EXPECT_NE(SlotNode(0).layout.offsetMin, (Vec2{5.0f, 5.0f}));
}

// --- prize texts ---

TEST_F(LotteryTest, PrizeListShowsTheStoredLevelAndTheHeadlineTheLevelOneFirstPrize) {
    // Weights 1, 8, 64, 512 with unit 1: prizes 585, 73, 9 and 1 at level 1; level 3 adds 20 %.
    SetLevel(3);
    ticket().InitWithLotteryInfo(Record({1, 8, 64, 512}, 3));
    Text& list = *ticket()._Text_PrizeList;
    EXPECT_EQ(list.GetText(), "1st - 702\n2nd - 87.6\n3rd - 10.8");
    EXPECT_EQ(list.color, kListColours[3]);
    EXPECT_EQ(ticket()._Text_FirstPrize->GetText(), "Win Up To 585");
    EXPECT_EQ(ticket()._Image_Frame->Picture(), "frame/0");

    // Prizes follow the stored level at the time they are asked; the income stays with the ticket's level.
    EXPECT_DOUBLE_EQ(ticket().GetCurrentMPS(), record_.GetMPS(3));
    SetLevel(5);
    EXPECT_DOUBLE_EQ(ticket().GetPrizeWithGrade(0), 585.0 * 1.4);
    EXPECT_DOUBLE_EQ(ticket().GetPrizeWithGrade(4), 0.0);  // no such grade
    EXPECT_DOUBLE_EQ(ticket().GetCurrentMPS(), record_.GetMPS(3));
    EXPECT_FALSE(ticket().GetIsMaxLevel());
}

TEST_F(LotteryTest, PrizeTextsStayReadableForHugeAndEmptyPrizes) {
    SetLevel(1);
    LotteryInfo& record = Record({1, 8, 64, 512});
    record._Double_BasicPrize = 1e48 / 585.0;
    ticket().InitWithLotteryInfo(record);
    EXPECT_EQ(ticket()._Text_FirstPrize->GetText(), "Win Up To " + Util::GetMoenyString(1e48));
    EXPECT_EQ(ticket()._Text_PrizeList->GetText().substr(0, 6), "1st - ");
    EXPECT_NE(ticket()._Text_PrizeList->GetText().find("ii"), std::string::npos);

    LotteryInfo& empty = Record({1, 8, 64, 512});
    empty._Double_BasicPrize = 0.0;
    ticket().InitWithLotteryInfo(empty);
    EXPECT_EQ(ticket()._Text_PrizeList->GetText(), "1st - 0\n2nd - 0\n3rd - 0");
    EXPECT_EQ(ticket()._Text_FirstPrize->GetText(), "Win Up To 0");
}

// --- payout display and the next ticket ---

TEST_F(LotteryTest, PayoutUsesTheFirstIdlePrizeEffectAndAlwaysMakesTheNextTicket) {
    SetLevel(1);
    ticket().InitWithLotteryInfo(Record({0, 0, 0, 7}));  // always the commonest grade: a prize of 1
    auto used = [this](int i) {
        return !effects[static_cast<size_t>(i)]->_Text_PrizeText->GetText().empty();
    };

    effects[0]->_IsAnimating = true;
    while (ticket().Scratch() > 0) {
    }
    ticket().SetPrizeText();
    EXPECT_FALSE(used(0));
    EXPECT_TRUE(used(1));
    EXPECT_FALSE(used(2));
    EXPECT_EQ(ticket().GetHp(), 3);

    // All busy: nothing is shown, and the next ticket comes all the same.
    for (PrizeEffect* effect : effects) {
        effect->_IsAnimating = true;
        effect->_Text_PrizeText->SetText("");
    }
    while (ticket().Scratch() > 0) {
    }
    ticket().SetPrizeText();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(used(i)) << i;
    EXPECT_EQ(ticket().GetHp(), 3);
    EXPECT_FALSE(ticket().GetIsAnmating());
}

TEST_F(LotteryTest, GoldenOverlayFollowsDoubleIncome) {
    Node& golden = *ticket()._Golden;
    ticket().SetGoldenLottery(true);
    EXPECT_TRUE(golden.ActiveSelf());
    ticket().SetGoldenLottery(true);
    EXPECT_TRUE(golden.ActiveSelf());
    ticket().SetGoldenLottery(false);
    EXPECT_FALSE(golden.ActiveSelf());
}

}  // namespace
}  // namespace d2g::test
