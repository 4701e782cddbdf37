// The lottery rows of the lottery tab in a running space: what a row shows for a locked, an unlockable, a
// bought and a finished lottery, what an upgrade stores and pays, and the taps that must buy nothing.
#include <stdexcept>
#include <string>

#include "core/ScratchFixture.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "progression/Cell_Lottery.h"
#include "progression/Tap.h"
#include "progression/TapView.h"

namespace d2g::test {
namespace {

// Pocket Change: it needs item 1 and Lucky Penny (lottery 0, top level 4) at its top level; its own top is 5.
constexpr int kLottery = 1;
constexpr int kItem = 1;
constexpr int kPennyTop = 4;
constexpr int kPocketTop = 5;

class CellLotteryTest : public ScratchFixture {
  protected:
    // Lucky Penny at `previousLevel`, Pocket Change at `level`, item 1 owned or not, in a running space 1.
    void LaunchWith(int level, int previousLevel = kPennyTop, bool ownItem = true) {
        SetLotteryLevel(0, previousLevel);
        SetLotteryLevel(kLottery, level);
        if (ownItem) Own(kItem);
        Launch(1);
    }
    // The row that shows lottery `index`, after the list was moved to it.
    Cell_Lottery& Row(int index) {
        Tap& list = *gm()._TapView->GetTap(TapView::INDEX_LOTTERY);
        list.ShowWithIndex(index);
        for (Cell* cell : list._Arr_Cell) {
            auto* row = dynamic_cast<Cell_Lottery*>(cell);
            if (row && row->_Int_Index == index) return *row;
        }
        throw std::runtime_error("no row shows lottery " + std::to_string(index));
    }
    const LotteryInfo& Record(int index) { return gm()._Arr_LotteryInfo[index]; }
    int StoredLevel(int index) { return prefs.GetInt("KEY_1" + std::to_string(index), 0); }
    // Gives the wallet exactly `money` and lets the row see it.
    void Balance(double money) {
        double now = gm().GetMoney();
        if (money > now) gm().AddMoney(money - now);
        if (money < now) {
            ASSERT_TRUE(gm().SubMoney(now - money));
        }
    }
    static bool Covered(const Cell_Lottery& row) { return row._Gmobj_Cover->ActiveSelf(); }
    static bool Pressable(const Cell_Lottery& row) { return row._Btn_Upgrade->Interactable(); }
    static const std::string& TextOf(const Text* text) { return text->GetText(); }
};

// --- what a row shows ---

struct RowCase {
    const char* what;
    int level;
    int previousLevel;
    bool ownItem;
    double moneyOverPrice;  // the balance less the row's price
    bool covered;
    bool pressable;
};

class CellLotteryRowTest : public CellLotteryTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(CellLotteryRowTest, CoverAndButtonFollowTheRequirementsAndTheBalance) {
    const RowCase& c = GetParam();
    LaunchWith(c.level, c.previousLevel, c.ownItem);
    Cell_Lottery& row = Row(kLottery);
    double price = c.level >= kPocketTop ? 0.0 : Record(kLottery).GetCostWithLevel(c.level);
    Balance(price + c.moneyOverPrice);
    row.Init();

    EXPECT_EQ(Covered(row), c.covered) << c.what;
    EXPECT_EQ(row.GetIsActive(), !c.covered) << c.what;
    EXPECT_EQ(Pressable(row), c.pressable) << c.what;
    // A covered row still tells what unlocking costs.
    EXPECT_DOUBLE_EQ(row._Double_Cost, price) << c.what;
    EXPECT_EQ(TextOf(row._Text_Cost), Util::GetMoenyString(price)) << c.what;
    EXPECT_EQ(TextOf(row._Text_Level), "Lv " + std::to_string(c.level)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CellLotteryRowTest,
    ::testing::Values(RowCase{"item missing", 0, kPennyTop, false, 1e6, true, false},
                      RowCase{"previous lottery one level short", 0, kPennyTop - 1, true, 1e6, true, false},
                      RowCase{"unlockable and paid for exactly", 0, kPennyTop, true, 0.0, false, true},
                      RowCase{"unlockable, a cent short", 0, kPennyTop, true, -0.01, false, false},
                      RowCase{"bought, affordable", 2, kPennyTop, true, 0.0, false, true},
                      RowCase{"bought, a cent short", 2, kPennyTop, true, -0.01, false, false},
                      RowCase{"at the top, rich", kPocketTop, kPennyTop, true, 1e9, false, false}));

TEST_F(CellLotteryTest, FirstPrizeAndGainTexts) {
    LaunchWith(0);
    const LotteryInfo& record = Record(kLottery);
    std::string levelOne = "1st Prize - " + Util::GetMoenyString(record.GetFirstPrizeWithLevel(0, 1));
    // Locked and level 1 both show what level 1 pays.
    EXPECT_EQ(Cell_Lottery::FirstPrizeText(record, 0), levelOne);
    EXPECT_EQ(Cell_Lottery::FirstPrizeText(record, 1), levelOne);
    // The gain of unlocking is taken from level 0, one step below level 1.
    EXPECT_EQ(Cell_Lottery::GainText(record, 0),
              "+ " + Util::GetMoenyString(record.GetFirstPrizeWithLevel(0, 1) -
                                          record.GetFirstPrizeWithLevel(0, 0)));
    EXPECT_EQ(Cell_Lottery::GainText(record, kPocketTop - 1),
              "+ " + Util::GetMoenyString(record.GetFirstPrizeWithLevel(0, kPocketTop) -
                                          record.GetFirstPrizeWithLevel(0, kPocketTop - 1)));
    EXPECT_EQ(Cell_Lottery::GainText(record, kPocketTop), "MAX");

    Cell_Lottery& row = Row(kLottery);
    EXPECT_EQ(TextOf(row._Text_1stPrize), levelOne);
    EXPECT_EQ(TextOf(row._Text_Name), "Pocket Change");
    EXPECT_EQ(row._Image_Icon->Picture(), "Sprite/Lottery/Icon/lottery_1");
    EXPECT_EQ(row._Image_Frame->Picture(),
              "Sprite/UI/Cell/cell_lottery_" + std::to_string(record._Int_LotteryType));
}

// --- buying ---

TEST_F(CellLotteryTest, UnlockingPaysThePriceStoresLevelOneAndPutsTheLotteryOnTheTicket) {
    LaunchWith(0);
    Cell_Lottery& row = Row(kLottery);
    double price = Record(kLottery).GetCostWithLevel(0);
    Balance(price);
    row.Init();
    ASSERT_EQ(gm().GetCurrentLotteryIndex(), 0);

    row._Btn_Upgrade->Click();

    EXPECT_EQ(StoredLevel(kLottery), 1);
    // The balance was the price as far as the stored money text holds it.
    EXPECT_NEAR(gm().GetMoney(), 0.0, 1e-12 * price);
    EXPECT_EQ(gm().GetCurrentLotteryIndex(), kLottery);
    EXPECT_EQ(ticket().GetInfo(), &gm()._Arr_LotteryInfo[kLottery]);
    // The list was filled again: the row now offers level 2.
    EXPECT_EQ(TextOf(row._Text_Level), "Lv 1");
    EXPECT_DOUBLE_EQ(row._Double_Cost, Record(kLottery).GetCostWithLevel(1));
}

TEST_F(CellLotteryTest, BuyingALevelOfTheTicketsLotteryStartsAFreshTicket) {
    LaunchWith(2);
    ASSERT_EQ(gm().GetCurrentLotteryIndex(), kLottery);
    gm().OnClickedScratchButton();
    ASSERT_LT(ticket().GetHp(), ticket().GetMaxHp());
    Cell_Lottery& row = Row(kLottery);
    Balance(Record(kLottery).GetCostWithLevel(2));
    row.Init();

    row._Btn_Upgrade->Click();

    EXPECT_EQ(StoredLevel(kLottery), 3);
    EXPECT_EQ(ticket().GetHp(), ticket().GetMaxHp());
    EXPECT_EQ(ticket().GetLevel(), 3);
}

TEST_F(CellLotteryTest, TwoQuickTapsWithMoneyForOneLevelBuyOneLevel) {
    LaunchWith(2);
    Cell_Lottery& row = Row(kLottery);
    double first = Record(kLottery).GetCostWithLevel(2);
    ASSERT_GT(Record(kLottery).GetCostWithLevel(3), first * 0.5);
    Balance(first * 1.5);
    row.Init();

    // Clicks go past the button's state, as taps queued in one frame would.
    row._Btn_Upgrade->Click();
    row._Btn_Upgrade->Click();

    EXPECT_EQ(StoredLevel(kLottery), 3);
    EXPECT_NEAR(gm().GetMoney(), first * 0.5, 1e-9 * first);
}

// A tap that must buy nothing: the row's state says no, whatever the click.
struct RefusalCase {
    const char* what;
    int level;
    int previousLevel;
    bool ownItem;
    double money;
};

class CellLotteryRefusalTest : public CellLotteryTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CellLotteryRefusalTest, ChangesNothing) {
    const RefusalCase& c = GetParam();
    SetMoney(c.money);
    LaunchWith(c.level, c.previousLevel, c.ownItem);
    Cell_Lottery& row = Row(kLottery);
    int current = gm().GetCurrentLotteryIndex();
    double money = gm().GetMoney();

    row._Btn_Upgrade->Click();

    EXPECT_EQ(StoredLevel(kLottery), c.level) << c.what;
    EXPECT_EQ(gm().GetMoney(), money) << c.what;
    EXPECT_EQ(gm().GetCurrentLotteryIndex(), current) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Taps, CellLotteryRefusalTest,
                         ::testing::Values(RefusalCase{"covered: item missing", 0, kPennyTop, false, 1e12},
                                           RefusalCase{"covered: previous not finished", 0, 1, true, 1e12},
                                           RefusalCase{"at the top level", kPocketTop, kPennyTop, true, 1e12},
                                           RefusalCase{"too little money", 2, kPennyTop, true, 1.0}));

TEST_F(CellLotteryTest, NothingIsBoughtOnceAResetIsUnderWay) {
    LaunchWith(2);
    Cell_Lottery& row = Row(kLottery);
    Balance(Record(kLottery).GetCostWithLevel(2) * 10);
    gm().ResetData();

    row._Btn_Upgrade->Click();

    EXPECT_EQ(StoredLevel(kLottery), 0);
}

}  // namespace
}  // namespace d2g::test
