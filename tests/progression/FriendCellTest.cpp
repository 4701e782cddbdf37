// The friend cells and the friend reveal in space 1: what a cell shows in each of its states, what its
// buttons buy (and refuse), and how the reveal presents a new friend and sets the room up again at its end.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "FriendFixture.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lottery/Player.h"

namespace d2g::test {
namespace {

enum class Shown { Buy, Upgrade, ClassUp };

struct CellCase {
    const char* name;
    int type;
    int spoon;
    std::string money;
    std::map<int, int> levels;
    // expected
    std::string level, friendName, income, cost, next, unlock;  // income "" = not checked, unlock "" = hidden
    Shown button;
    bool pressable;
    bool canUpgrade;
    bool costShown = true;
};

void PrintTo(const CellCase& c, std::ostream* out) {
    *out << c.name;
}

class FriendCellStateTest : public FriendFixture, public ::testing::WithParamInterface<CellCase> {
  protected:
    static const std::string& TextOf(Text* text) { return text->GetText(); }
};

TEST_P(FriendCellStateTest, ShowsWhatCanBeBoughtNext) {
    const CellCase& c = GetParam();
    Arrive(c.spoon, c.money, c.levels);
    Cell_Friend& cell = Cell(c.type);
    EXPECT_EQ(TextOf(cell._Text_Level), c.level);
    EXPECT_EQ(TextOf(cell._Text_Name), c.friendName);
    if (!c.income.empty()) {
        EXPECT_EQ(TextOf(cell._Text_Income), c.income);
    }
    EXPECT_EQ(cell._Text_Cost->node().ActiveSelf(), c.costShown);
    if (c.costShown) {
        EXPECT_EQ(TextOf(cell._Text_Cost), c.cost);
    }
    EXPECT_EQ(TextOf(cell._Text_IncMPS), c.next);
    EXPECT_EQ(cell._Text_Unlock->node().ActiveSelf(), !c.unlock.empty());
    if (!c.unlock.empty()) {
        EXPECT_EQ(TextOf(cell._Text_Unlock), c.unlock);
    }

    // One button shows; its image is dimmed exactly when it cannot be pressed.
    struct Part {
        Shown kind;
        Button* button;
        Image* image;
    };
    for (Part p : {Part{Shown::Buy, cell._Btn_Buy, cell._Image_BtnBuy},
                   Part{Shown::Upgrade, cell._Btn_Upgrade, cell._Image_BtnUpgrade},
                   Part{Shown::ClassUp, cell._Btn_ClassUp, cell._Image_BtnClassUp}}) {
        bool shown = p.kind == c.button;
        EXPECT_EQ(p.button->node().ActiveSelf(), shown);
        if (!shown) continue;
        EXPECT_EQ(p.button->Interactable(), c.pressable);
        EXPECT_FLOAT_EQ(p.image->color.a, c.pressable ? 1.0f : 0.3f);
    }
    EXPECT_EQ(cell.GetIsCanUpgrade(), c.canUpgrade);
    EXPECT_EQ(cell._image_Icon->node().ActiveSelf(), c.costShown);
    EXPECT_EQ(cell._Imgae_BG->Picture(), c.costShown ? cell._Sprite_Back : cell._Sprite_BackLocked);
}

// Scruffy (dog, class 0): 1 a second at level 1 growing by 1.08, 2 s cycles, first price 44.44, top level 25.
// Buddy (dog, class 1) needs the iron spoon and costs 1422.22 first. Broke Bob (pal, class 0) needs the iron
// spoon. Sir Corgington (dog, class 3) tops out at 50.
INSTANTIATE_TEST_SUITE_P(
    States, FriendCellStateTest,
    ::testing::Values(
        // The whole type waits for a spoon: a fixed level text whatever the top level (25 here).
        CellCase{"locked",
                 1,
                 0,
                 "1e30",
                 {},
                 "Lv 0/50",
                 "Broke Bob",
                 "0 / s",
                 "",
                 "NEXT +0/s",
                 "[UNLOCK] Iron Spoon",
                 Shown::Buy,
                 false,
                 false,
                 false},
        // Never bought: levels 0 and 1 earn the same, so the next level adds nothing.
        CellCase{"affordable hire",
                 0,
                 0,
                 "100",
                 {},
                 "Lv 0/25",
                 "Scruffy",
                 "2/2s",
                 "44.44",
                 "NEXT +0/s",
                 "",
                 Shown::Buy,
                 true,
                 true},
        CellCase{"hire too dear",
                 0,
                 0,
                 "44",
                 {},
                 "Lv 0/25",
                 "Scruffy",
                 "2/2s",
                 "44.44",
                 "NEXT +0/s",
                 "",
                 Shown::Buy,
                 false,
                 false},
        CellCase{"levelling",
                 0,
                 0,
                 "54",
                 {{0, 5}},
                 "Lv 5/25",
                 "Scruffy",
                 "2.72/2s",
                 "54.42",
                 "NEXT +0.11/s",
                 "",
                 Shown::Upgrade,
                 false,
                 false},
        // At the top with the next class behind a spoon: its price, its name, no press however rich.
        CellCase{"next class locked",
                 0,
                 0,
                 "1e30",
                 {{0, 25}},
                 "Lv 25/25",
                 "Scruffy",
                 "12.68/2s",
                 "1.42t",
                 "32/s",
                 "[UNLOCK] Iron Spoon",
                 Shown::ClassUp,
                 false,
                 false},
        CellCase{"class-up",
                 0,
                 1,
                 "1e5",
                 {{0, 25}},
                 "Lv 25/25",
                 "Scruffy",
                 "12.68/2s",
                 "1.42t",
                 "32/s",
                 "",
                 Shown::ClassUp,
                 true,
                 true},
        // The highest class shows; the lower ones keep their levels.
        CellCase{"second class",
                 0,
                 1,
                 "0",
                 {{0, 25}, {4, 1}},
                 "Lv 1/30",
                 "Buddy",
                 "96/3s",
                 "1.02t",
                 "NEXT +2.56/s",
                 "",
                 Shown::Upgrade,
                 false,
                 false},
        CellCase{"finished",
                 0,
                 7,
                 "1e30",
                 {{0, 25}, {4, 30}, {8, 40}, {12, 50}},
                 "Lv 50/50",
                 "Sir Corgington",
                 "",
                 "MAX",
                 "MAX",
                 "",
                 Shown::ClassUp,
                 false,
                 false}));

TEST_F(FriendCellStateTest, StarsMarkTheHiredClassesAboveTheFirst) {
    Arrive(4, "0", {{0, 25}, {4, 30}, {12, 1}});
    Cell_Friend& cell = Cell(0);
    ASSERT_EQ(cell._Arr_StarImage.size(), 3u);
    EXPECT_EQ(cell._Arr_StarImage[0]->Picture(), cell._Sprite_StartON);   // class 1
    EXPECT_EQ(cell._Arr_StarImage[1]->Picture(), cell._Sprite_StartOff);  // class 2 skipped
    EXPECT_EQ(cell._Arr_StarImage[2]->Picture(), cell._Sprite_StartON);   // class 3
    EXPECT_EQ(cell._info, &Record(12));
    EXPECT_EQ(cell._image_Icon->Picture(), "Sprite/Friend/friend_12");
}

TEST_F(FriendCellStateTest, FourCellsKeepTheirTypeWhateverThePosition) {
    Arrive(3, "0");
    for (int type = 0; type < 4; ++type) {
        Cell_Friend& cell = Cell(type);
        cell.InitWithIndex(3 - type);
        EXPECT_EQ(cell._info, &Record(type));
        EXPECT_EQ(cell.GetTotalCellNum(), 4);
    }
}

// --- purchases ---

class FriendPurchaseTest : public FriendFixture {
  protected:
    // Every friend level, to show that a refused purchase stores nothing.
    std::map<int, int> Levels() {
        std::map<int, int> all;
        for (int i = 0; i < 16; ++i) all[i] = Level(i);
        return all;
    }
};

TEST_F(FriendPurchaseTest, AFirstHireIsRevealedAndTheRoomFollowsWhenTheRevealEnds) {
    Arrive(0, "100");
    Cell_Friend& cell = Cell(0);
    const double price = Record(0).GetCostWithLevel(0);  // 1 / 1.08 × 32 × 1.5
    cell._Btn_Buy->Click();
    EXPECT_EQ(Level(0), 1);
    EXPECT_NEAR(Money(), 100.0 - price, 1e-9);
    ASSERT_TRUE(Reveal().IsShown());
    EXPECT_EQ(Reveal().RevealedFriendIndex(), 0);
    EXPECT_EQ(Reveal()._Int_Index, 0);
    EXPECT_EQ(Reveal()._Image_Friend->Picture(), "Sprite/Friend/friend_0");

    // A second quick tap, and any tap while the reveal shows, buys nothing.
    double paid = Money();
    cell._Btn_Buy->Click();
    cell._Btn_Upgrade->Click();
    Step(30);
    EXPECT_EQ(Level(0), 1);
    EXPECT_DOUBLE_EQ(Money(), paid);
    // The room waits for the reveal.
    EXPECT_EQ(Actor(0)._Int_Class, -1);

    UntilRevealCloses();
    EXPECT_FALSE(Reveal().IsShown());
    EXPECT_EQ(Actor(0)._Int_Class, 0);
    EXPECT_EQ(Actor(0).GetLevel(), 1);
    EXPECT_TRUE(Actor(0).IsSpriteShown());
    // The tabs were set up again: the cell now offers the next level.
    cell.Init();
    EXPECT_TRUE(cell._Btn_Upgrade->node().ActiveSelf());
    EXPECT_EQ(cell._Text_Level->GetText(), "Lv 1/25");
}

TEST_F(FriendPurchaseTest, ALevelUpSetsTheActorUpAtOnce) {
    Arrive(0, "100", {{0, 3}});
    Cell_Friend& cell = Cell(0);
    ASSERT_EQ(Actor(0).GetLevel(), 3);
    double price = Record(0).GetCostWithLevel(3);
    cell._Btn_Upgrade->Click();
    EXPECT_EQ(Level(0), 4);
    EXPECT_EQ(Actor(0).GetLevel(), 4);
    EXPECT_FALSE(Reveal().IsShown());
    EXPECT_NEAR(Money(), 100.0 - price, 1e-9);
    EXPECT_EQ(cell._Text_Level->GetText(), "Lv 4/25");
    // A second quick tap is a second level, paid at the new price.
    double next = Record(0).GetCostWithLevel(4);
    cell._Btn_Upgrade->Click();
    EXPECT_EQ(Level(0), 5);
    EXPECT_NEAR(Money(), 100.0 - price - next, 1e-9);
}

TEST_F(FriendPurchaseTest, AClassUpKeepsTheLowerClassLevel) {
    Arrive(1, "100000", {{0, 25}});
    Cell_Friend& cell = Cell(0);
    double price = Record(4).GetCostWithLevel(0);
    cell._Btn_ClassUp->Click();
    EXPECT_EQ(Level(4), 1);
    EXPECT_EQ(Level(0), 25);
    EXPECT_NEAR(Money(), 100000.0 - price, 1e-6);
    ASSERT_TRUE(Reveal().IsShown());
    EXPECT_EQ(Reveal().RevealedFriendIndex(), 4);
    EXPECT_EQ(Reveal()._Image_OldFriend->Picture(), "Sprite/Friend/friend_0");

    // The old picture leaves the room while the new class is presented; the actor is not set up yet.
    Step(30);
    EXPECT_FALSE(Actor(0).IsSpriteShown());
    EXPECT_EQ(Actor(0)._Int_Class, 0);
    UntilRevealCloses();
    EXPECT_EQ(Actor(0)._Int_Class, 1);
    EXPECT_EQ(Actor(0)._Info, &Record(4));
    EXPECT_EQ(Actor(0).GetLevel(), 1);
    EXPECT_TRUE(Actor(0).IsSpriteShown());
    cell.Init();
    EXPECT_EQ(cell._Text_Name->GetText(), "Buddy");
    EXPECT_EQ(cell._Text_Level->GetText(), "Lv 1/30");
    EXPECT_EQ(cell._Arr_StarImage[0]->Picture(), cell._Sprite_StartON);
}

struct RefusalCase {
    const char* name;
    int type;
    int spoon;
    std::string money;
    std::map<int, int> levels;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class FriendRefusalTest : public FriendPurchaseTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FriendRefusalTest, NoButtonBuysWhatTheCellCannotSell) {
    const RefusalCase& c = GetParam();
    Arrive(c.spoon, c.money, c.levels);
    Cell_Friend& cell = Cell(c.type);
    const auto before = Levels();
    const double money = Money();
    // Every button, pressable or not (a stale tap reaches it as a click).
    cell._Btn_Buy->Click();
    cell._Btn_Upgrade->Click();
    cell._Btn_ClassUp->Click();
    EXPECT_EQ(Levels(), before);
    EXPECT_DOUBLE_EQ(Money(), money);
    EXPECT_FALSE(Reveal().IsShown());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FriendRefusalTest,
    ::testing::Values(RefusalCase{"type locked by its spoon", 1, 0, "1e30", {}},
                      RefusalCase{"hire too dear", 0, 0, "44", {}},
                      RefusalCase{"level too dear", 0, 0, "10", {{0, 5}}},
                      RefusalCase{"next class locked by its spoon", 0, 0, "1e30", {{0, 25}}},
                      RefusalCase{"class-up too dear", 0, 1, "1000", {{0, 25}}},
                      RefusalCase{
                          "last class at its top", 0, 7, "1e30", {{0, 25}, {4, 30}, {8, 40}, {12, 50}}}));

// --- the reveal ---

class FriendRevealTest : public FriendFixture {};

struct TypingCase {
    int rate;
    int firstLetterFrame;  // frames after the event until the first letter shows
    int gap;               // frames between letters
};

class FriendTypingTest : public FriendFixture, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(FriendTypingTest, TypesClassUpALetterAtATime) {
    const TypingCase c = GetParam();
    Arrive(0, "0");
    GetFriendView& reveal = Reveal();
    reveal._Int_TextFrameRate = c.rate;
    reveal._Text_Get->SetText("stale");
    reveal.ShowFriendText();
    const std::string full = GetFriendView::kRevealText;
    std::string seen = reveal._Text_Get->GetText();
    int frame = 0;
    std::vector<int> letterFrames;
    while (seen.size() < full.size() && frame < 200) {
        Step();
        ++frame;
        const std::string& now = reveal._Text_Get->GetText();
        if (now != seen) {
            EXPECT_EQ(now.size(), seen.size() + 1);
            letterFrames.push_back(frame);
            seen = now;
        }
    }
    EXPECT_EQ(seen, full);
    ASSERT_EQ(letterFrames.size(), full.size() - (c.rate <= 0 ? 1 : 0));
    EXPECT_EQ(letterFrames.front(), c.firstLetterFrame);
    for (size_t i = 1; i < letterFrames.size(); ++i) EXPECT_EQ(letterFrames[i] - letterFrames[i - 1], c.gap);
}

// A rate of 0 shows the first letter with the event itself and then one a frame.
INSTANTIATE_TEST_SUITE_P(Rates, FriendTypingTest,
                         ::testing::Values(TypingCase{3, 3, 3}, TypingCase{1, 1, 1}, TypingCase{0, 1, 1}));

TEST_F(FriendRevealTest, ClosingSetsTheRoomUpOnceAndTheCharacterCelebrates) {
    Arrive(0, "0");
    SetLevel(2, 1);  // hired behind the room's back: only a set-up shows it
    GetFriendView& reveal = Reveal();
    reveal.InitWithFriendIndex(2);
    ASSERT_TRUE(reveal.IsShown());
    EXPECT_FALSE(reveal._Image_OldFriend->node().ActiveSelf());  // a first friend grows out of none
    EXPECT_EQ(Actor(2)._Int_Class, -1);
    // The OK button ends it early.
    Step(90);
    ASSERT_TRUE(reveal._Btn_Close->node().ActiveInHierarchy());
    reveal._Btn_Close->Click();
    EXPECT_FALSE(reveal.IsShown());
    EXPECT_EQ(Actor(2)._Int_Class, 0);
    EXPECT_TRUE(gm()._Player->_Animator->IsTriggerSet("FirstPrize"));
    // The animation's own end finds it closed and sets up nothing again.
    Actor(2).InitWithInfo(nullptr);
    reveal.CloseView();
    EXPECT_EQ(Actor(2)._Int_Class, -1);
}

TEST_F(FriendRevealTest, AFriendOutsideTheCatalogueIsNotRevealed) {
    Arrive(0, "0");
    Reveal().InitWithFriendIndex(16);
    Reveal().InitWithFriendIndex(-1);
    EXPECT_FALSE(Reveal().IsShown());
}

}  // namespace
}  // namespace d2g::test
