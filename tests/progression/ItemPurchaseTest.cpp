// The item tab's purchase path in a real space scene, played with presses on the screen: what a locked cell
// names, what the purchase pop-up shows, how a purchase pays and stores, the refusals (two quick taps, a tap
// during the reveal, the back key during the pop-up, an item already owned), and the reveal's end: stats,
// spoon class, the flash, the move to the Moon, analytics and achievements.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/Catalogues.h"
#include "core/MoneyControl.h"
#include "core/ShellFixture.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "platform/GamesServices.h"
#include "progression/Cell_Item.h"
#include "progression/GetItemView.h"
#include "progression/ItemSection.h"
#include "progression/PopUpView_BuyItem.h"
#include "progression/TapView.h"
#include "rewards/NoticeView.h"
#include "shell/LanguageControl.h"

namespace d2g::test {
namespace {

class SignedInGames : public GamesServices {
  public:
    bool IsSignedIn() const override { return true; }
    void ReportScore(std::string_view, long long) override {}
    void UnlockAchievement(std::string_view id) override { unlocked.emplace_back(id); }
    std::vector<std::string> unlocked;
};

std::string Key(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

class ItemPurchaseTest : public ShellFixture {
  protected:
    ItemPurchaseTest() : catalogue(LoadCatalogues(resources)) { platform.games = &games; }

    // --- the stored progress before the scene starts ---
    void Own(std::initializer_list<int> items) {
        for (int i : items) prefs.SetInt(Key("KEY_2", i), 1);
    }
    void OwnRange(int first, int last) {
        for (int i = first; i <= last; ++i) prefs.SetInt(Key("KEY_2", i), 1);
    }
    void LaunchSpace(const std::string& money, int gems, int space = 1) {
        prefs.SetInt("KEY_10", 1);
        prefs.SetInt("KEY_20", 1);
        prefs.SetString("KEY_0", money);
        prefs.SetInt("_KEY_7", gems);
        Launch(space);
        gm().moneyControl->onCloudSaveRequested = [this] { ++cloudSaves; };
    }
    // The goals of the red diamond spoon: lottery 27 and friends 12 to 15 at their top levels, items 0 to 45.
    void MeetMoonGoals() {
        OwnRange(0, 45);
        prefs.SetInt("KEY_127", catalogue.lotteries.at(27)._Int_MAXLevel);
        for (int f = 12; f <= 15; ++f) prefs.SetInt(Key("KEY_3", f), catalogue.friends.at(f)._Int_MaxLevel);
    }
    int SceneIndexNow() { return engine->ActiveScene() ? engine->ActiveScene()->Index() : -1; }

    // --- nodes ---
    // An item cell as the item list holds it, under the safe area (below the pop-up and the reveal), three in
    // a row from the top.
    Cell_Item& AddCell(int position) {
        Node& node = loader.Instantiate(NodeNamed("SafeArea"), "layouts/cell_item.json");
        node.position = {232.0f * static_cast<float>(cells % 3), 310.0f * static_cast<float>(cells / 3)};
        ++cells;
        Cell_Item* cell = node.GetComponent<Cell_Item>();
        cell->InitWithIndex(position);
        Step();
        return *cell;
    }
    Cell_Item& CellOfItem(int item) { return AddCell(item - 1); }
    PopUpView_BuyItem& popUp() { return *scene().Find<PopUpView_BuyItem>(); }
    GetItemView& reveal() { return *scene().Find<GetItemView>(); }
    bool Owns(int item) { return prefs.GetInt(Key("KEY_2", item), 0) == 1; }
    static bool Shown(const Component* widget) { return widget && widget->node().ActiveInHierarchy(); }

    // A finger press and release on a node's centre, in one frame; false when the node is hidden.
    bool TapNode(Node& node) {
        scene().EnsureLayout();
        if (!node.ActiveInHierarchy()) return false;
        Vec2 point = scene().CanvasRect(node).Center();
        engine->QueuePointer({PointerPhase::Down, point});
        engine->QueuePointer({PointerPhase::Up, point});
        Step();
        return true;
    }
    void TapBuy(Cell_Item& cell) { ASSERT_TRUE(TapNode(cell._Btn_Buy->node())); }
    void TapMoney() { ASSERT_TRUE(TapNode(popUp()._Btn_BuyMoney->node())); }
    void TapGems() { ASSERT_TRUE(TapNode(popUp()._Btn_BuyGem->node())); }
    void PressBack() {
        PlatformEvents events;
        events.backPressed = true;
        engine->Frame(1.0 / 60, events);
    }
    // Runs the reveal to its end; the number of frames it took.
    int FinishReveal(int maxFrames = 3000) {
        int frames = 0;
        while (reveal().IsShown() && frames < maxFrames) {
            Step();
            ++frames;
        }
        return frames;
    }
    std::string Language(std::string_view key) {
        return LanguageControl::Instance(scene())->getCurrentLanguageText(key);
    }

    Catalogues catalogue;
    int cells = 0;
    SignedInGames games;
    int cloudSaves = 0;
};

// --- what a cell shows ---

// Item 6 (bare light bulb) needs the iron spoon (class 1), item 5 and lottery 3 at its top level; item 45
// (royal feast table) needs class 5, item 44, lottery 26 at the top and popularity 2500; item 40 (grand
// piano) needs class 5, item 39 and popularity 2000; item 58 needs the dark matter spoon.
struct LockedCase {
    const char* name;
    std::vector<int> owned;
    int item;
    std::string (*expected)(const Catalogues&, LanguageControl&);
};

class LockedCellTest : public ItemPurchaseTest, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LockedCellTest, NamesTheFirstMissingRequirement) {
    const LockedCase& c = GetParam();
    for (int i : c.owned) Own({i});
    LaunchSpace("0", 0);
    ASSERT_EQ(gm().GetPop(), 0);
    Cell_Item& cell = CellOfItem(c.item);
    EXPECT_TRUE(Shown(cell._Text_Requirement));
    EXPECT_FALSE(Shown(cell._Text_Name));
    EXPECT_FALSE(Shown(cell._Text_Cost));
    EXPECT_TRUE(cell._Gobj_Cover->ActiveSelf());
    EXPECT_FALSE(cell._Btn_Buy->Interactable());
    EXPECT_EQ(cell._Image_BG->Picture(), cell._Arr_BGSprite[Cell_Item::kBackLocked]);
    EXPECT_EQ(cell._Text_Requirement->GetText(), c.expected(catalogue, *LanguageControl::Instance(scene())));
}

INSTANTIATE_TEST_SUITE_P(
    Cells, LockedCellTest,
    ::testing::Values(
        LockedCase{
            "spoon class first",
            {},
            6,
            [](const Catalogues&, LanguageControl& l) { return l.GetCurrentLanguageItemRequireText(5); }},
        LockedCase{
            "then the lottery",
            {5},
            6,
            [](const Catalogues& c, LanguageControl&) { return c.lotteries[3]._Str_Name + "\nMAX Lv"; }},
        LockedCase{
            "the lottery before popularity",
            {36, 44},
            45,
            [](const Catalogues& c, LanguageControl&) { return c.lotteries[26]._Str_Name + "\nMAX Lv"; }},
        LockedCase{"popularity last",
                   {36, 39},
                   40,
                   [](const Catalogues&, LanguageControl&) { return std::string("POP 2000"); }},
        LockedCase{
            "the item before",
            {},
            2,
            [](const Catalogues&, LanguageControl& l) { return l.GetCurrentLanguageItemRequireText(1); }},
        LockedCase{"dark matter spoon needed", {}, 58, [](const Catalogues&, LanguageControl& l) {
                       return l.GetCurrentLanguageItemRequireText(57);
                   }}));

enum class MoonGoal { Lottery, Items, Friends, None };

class MoonGoalTest : public ItemPurchaseTest, public ::testing::WithParamInterface<MoonGoal> {};

TEST_P(MoonGoalTest, RedDiamondSpoonAndTheMoonSectionShowTheSameGoal) {
    MoonGoal missing = GetParam();
    MeetMoonGoals();
    if (missing == MoonGoal::Lottery) prefs.SetInt("KEY_127", catalogue.lotteries[27]._Int_MAXLevel - 1);
    if (missing == MoonGoal::Items) prefs.SetInt("KEY_244", 0);
    // One level short on friend 14 only.
    if (missing == MoonGoal::Friends) prefs.SetInt("KEY_314", catalogue.friends[14]._Int_MaxLevel - 1);
    LaunchSpace("0", 0);

    Cell_Item& cell = CellOfItem(46);
    EXPECT_EQ(cell.CheckRequirement(), missing == MoonGoal::None);
    EXPECT_EQ(cell._Gobj_Cover->ActiveSelf(), missing != MoonGoal::None);
    const char* tab = missing == MoonGoal::Lottery   ? "TAB_0"
                      : missing == MoonGoal::Items   ? "TAB_3"
                      : missing == MoonGoal::Friends ? "TAB_2"
                                                     : nullptr;
    if (tab) {
        EXPECT_TRUE(Shown(cell._Text_Requirement));
        EXPECT_EQ(cell._Text_Requirement->GetText(), Language(tab) + " MAX");
    } else {
        EXPECT_TRUE(cell._Btn_Buy->Interactable());
        EXPECT_FALSE(Shown(cell._Text_Requirement));
    }

    Node& sectionNode = loader.Instantiate(NodeNamed("SafeArea"), "layouts/item_section.json");
    ItemSection& section = *sectionNode.GetComponent<ItemSection>();
    section.Init_MoonSection();
    auto met = [](Image* badge, const std::vector<std::string>& pictures) {
        return badge->Picture() == pictures[1];
    };
    EXPECT_EQ(met(section._Image_LotteryMax, section._Arr_LotterySprite), missing != MoonGoal::Lottery);
    EXPECT_EQ(met(section._Image_ItemMax, section._Arr_ItemSprite), missing != MoonGoal::Items);
    EXPECT_EQ(met(section._Image_FriendMax, section._Arr_FriendSprite), missing != MoonGoal::Friends);
    EXPECT_EQ(section._Text_FriendMax->GetText(), Language("TAB_2") + " MAX");
}

INSTANTIATE_TEST_SUITE_P(Goals, MoonGoalTest,
                         ::testing::Values(MoonGoal::Lottery, MoonGoal::Items, MoonGoal::Friends,
                                           MoonGoal::None));

TEST_F(ItemPurchaseTest, MoonSectionItemGoalCountsTheWoodenSpoon) {
    OwnRange(1, 45);
    LaunchSpace("0", 0);
    // The first run gives item 0 back; take it away again after the start.
    prefs.SetInt("KEY_20", 0);
    Node& sectionNode = loader.Instantiate(NodeNamed("SafeArea"), "layouts/item_section.json");
    ItemSection& section = *sectionNode.GetComponent<ItemSection>();
    section.Init_MoonSection();
    EXPECT_EQ(section._Image_ItemMax->Picture(), section._Arr_ItemSprite[0]);
    prefs.SetInt("KEY_20", 1);
    section.Init_MoonSection();
    EXPECT_EQ(section._Image_ItemMax->Picture(), section._Arr_ItemSprite[1]);
}

TEST_F(ItemPurchaseTest, OwnedAndBuyableCells) {
    Own({1});
    LaunchSpace("1000", 0);
    Cell_Item& owned = CellOfItem(1);
    EXPECT_EQ(owned._Text_Cost->GetText(), "Owned");
    EXPECT_TRUE(Shown(owned._Text_Name));
    EXPECT_FALSE(owned._Btn_Buy->Interactable());
    EXPECT_EQ(owned._Image_BG->Picture(), owned._Arr_BGSprite[Cell_Item::kBackOwned]);
    EXPECT_EQ(owned._Text_Name->GetText(), Language("ITEM_1"));

    Cell_Item& buyable = CellOfItem(2);
    EXPECT_EQ(buyable._Text_Cost->GetText(), "60");
    EXPECT_TRUE(buyable._Btn_Buy->Interactable());
    EXPECT_FALSE(buyable._Gobj_Cover->ActiveSelf());
    EXPECT_EQ(buyable._Image_BG->Picture(), buyable._Arr_BGSprite[Cell_Item::kBackBuyable]);
    EXPECT_EQ(buyable._Image_IconBack->Picture(), buyable._Arr_IconBackSprite[0]);
    EXPECT_EQ(buyable._Image_Item->Picture(), gm()._Arr_ItemInfo[2]._Sprite_Item);
    // Every item but the wooden spoon has a place in the list.
    EXPECT_EQ(buyable.GetTotalCellNum(), static_cast<int>(gm()._Arr_ItemInfo.size()) - 1);
}

TEST_F(ItemPurchaseTest, CanUpgradeAsksTheFurnitureInTheRoom) {
    // The iron spoon is owned, so the spoon actor stands active; the lamp's actor (object 6) does not yet.
    OwnRange(0, 5);
    LaunchSpace("1E+9", 0);
    EXPECT_FALSE(CellOfItem(11).GetIsCanUpgrade());
    Cell_Item& lamp = CellOfItem(6);
    EXPECT_TRUE(lamp.GetIsCanUpgrade());
    ASSERT_TRUE(gm().SubMoney(gm().GetMoney() - 10999));  // one short of the bare light bulb
    EXPECT_FALSE(lamp.GetIsCanUpgrade());
}

// --- the pop-up ---

TEST_F(ItemPurchaseTest, PopUpFillsOneSlotPerBonusInStatOrder) {
    struct Case {
        int item;
        std::vector<std::pair<std::string, int>> slots;  // text, stat number of its picture and colour
    };
    // Item 4: luck 5, popularity 100; item 6: intelligence 2, popularity 50; item 3: luck 5, willpower 10;
    // item 50: luck 15, willpower 40, mood 200, popularity 150; item 5 is the iron spoon.
    const Case cases[] = {
        {4, {{"LUK + 5", 1}, {"POP + 100", 3}}},
        {6, {{"INT + 2", 0}, {"POP + 50", 3}}},
        {3, {{"LUK + 5", 1}, {"WILL + 10", 4}}},
        {50, {{"LUK + 15", 1}, {"MOOD + 200", 2}, {"POP + 150", 3}, {"WILL + 40", 4}}},
        {5, {}},
    };
    LaunchSpace("0", 0);
    PopUpView_BuyItem& view = popUp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        view.InitWithItem(gm()._Arr_ItemInfo[c.item]);
        ASSERT_EQ(view.FilledSlots(), static_cast<int>(c.slots.size()));
        for (size_t a = 0; a < view._Arr_StatsPanel.size(); ++a) {
            bool filled = a < c.slots.size();
            EXPECT_EQ(view._Arr_StatsPanel[a]->ActiveSelf(), filled) << "slot " << a;
            if (!filled) continue;
            int stat = c.slots[a].second;
            EXPECT_EQ(view._Arr_StatsText[a]->GetText(), c.slots[a].first);
            EXPECT_EQ(view._Arr_StatsText[a]->color, view._Arr_StatsColor[stat]);
            EXPECT_EQ(view._Arr_StatsImage[a]->Picture(), view._Arr_StatsSprite[stat]);
        }
        bool spoon = c.slots.empty();
        EXPECT_EQ(view._Text_Discription->node().ActiveSelf(), spoon);
        if (spoon) {
            EXPECT_EQ(view._Text_Discription->GetText(), Language("BUYSPOON"));
        }
        EXPECT_EQ(view._Text_Title->GetText(), "BUY ITEM");
        EXPECT_EQ(view._Text_CostCrystal->GetText(),
                  std::to_string(gm()._Arr_ItemInfo[c.item]._Int_CrystalCost));
    }
}

TEST_F(ItemPurchaseTest, PriceButtonsFollowTheWallet) {
    // Item 2 costs 60 or 14 gems.
    Own({1});
    LaunchSpace("59", 14);
    Cell_Item& cell = CellOfItem(2);
    TapBuy(cell);
    ASSERT_TRUE(popUp().IsShown());
    EXPECT_EQ(gm().PopListSize(), 1);
    EXPECT_FALSE(popUp()._Btn_BuyMoney->Interactable());
    EXPECT_TRUE(popUp()._Btn_BuyGem->Interactable());
    // Money earned while the pop-up is open makes the price payable.
    gm().AddMoney(1);
    Step();
    EXPECT_TRUE(popUp()._Btn_BuyMoney->Interactable());
}

// --- purchases ---

TEST_F(ItemPurchaseTest, MoneyPurchasePaysStoresAndReveals) {
    Own({1});
    LaunchSpace("100", 0);
    Cell_Item& cell = CellOfItem(2);
    TapBuy(cell);
    TapMoney();
    EXPECT_FALSE(popUp().IsShown());
    EXPECT_EQ(gm().PopListSize(), 0);
    Step();  // the cell hears the answer
    EXPECT_TRUE(Owns(2));
    EXPECT_DOUBLE_EQ(gm().GetMoney(), 40.0);
    EXPECT_EQ(prefs.GetString("KEY_0", ""), "40");
    EXPECT_TRUE(reveal().IsShown());
    EXPECT_EQ(cell._Text_Cost->GetText(), "Owned");
    EXPECT_EQ(cloudSaves, 0);

    int luckBefore = gm().GetLuk();
    FinishReveal();
    EXPECT_FALSE(reveal().IsShown());
    EXPECT_EQ(gm().GetLuk(), luckBefore + 5);  // the straw mat's luck counts once the room is rebuilt
    EXPECT_EQ(analytics.Count("IRON_SPOON"), 0);
}

TEST_F(ItemPurchaseTest, GemPurchasePaysGemsAndAsksForTheCloudCopy) {
    Own({1});
    LaunchSpace("0", 20);
    Cell_Item& cell = CellOfItem(2);
    TapBuy(cell);
    TapGems();
    Step();
    EXPECT_TRUE(Owns(2));
    EXPECT_EQ(gm().GetCrystal(), 6);
    EXPECT_EQ(prefs.GetInt("_KEY_7", -1), 6);
    EXPECT_DOUBLE_EQ(gm().GetMoney(), 0.0);
    EXPECT_EQ(cloudSaves, 1);
}

TEST_F(ItemPurchaseTest, QuickTapsBuyOnceAndPayOnce) {
    Own({1});
    LaunchSpace("1000", 100);
    Cell_Item& cell = CellOfItem(2);
    // Two taps on the cell: the second lands on the pop-up's veil.
    TapBuy(cell);
    TapBuy(cell);
    EXPECT_EQ(gm().PopListSize(), 1);
    // Two taps on the price in the same frame and in the next: one answer.
    Node& money = popUp()._Btn_BuyMoney->node();
    scene().EnsureLayout();
    Vec2 point = scene().CanvasRect(money).Center();
    for (int i = 0; i < 2; ++i) {
        engine->QueuePointer({PointerPhase::Down, point});
        engine->QueuePointer({PointerPhase::Up, point});
    }
    Step();
    popUp().OnClicked_BuyWithCrystal();  // a late answer by code changes nothing either
    TapNode(money);
    Step(3);
    EXPECT_TRUE(Owns(2));
    EXPECT_DOUBLE_EQ(gm().GetMoney(), 940.0);
    EXPECT_EQ(gm().GetCrystal(), 100);
    // A tap during the reveal lands on the reveal, and the cell refuses a purchase of its own meanwhile.
    ASSERT_TRUE(reveal().IsShown());
    Cell_Item& next = CellOfItem(3);
    scene().EnsureLayout();
    Node* hit = scene().HitTest(scene().CanvasRect(next._Btn_Buy->node()).Center());
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->IsWithin(&reveal().node()));
    TapBuy(next);
    next.OnClicked_BuyButton();
    EXPECT_FALSE(popUp().IsShown());
    FinishReveal();
    EXPECT_FALSE(Owns(3));
    EXPECT_DOUBLE_EQ(gm().GetMoney(), 940.0);
}

TEST_F(ItemPurchaseTest, BackKeyDuringThePopUpBuysNothing) {
    Own({1});
    LaunchSpace("1000", 0);
    Cell_Item& first = CellOfItem(2);
    Cell_Item& third = CellOfItem(3);
    TapBuy(first);
    ASSERT_TRUE(popUp().IsShown());
    PressBack();
    EXPECT_FALSE(popUp().IsShown());
    EXPECT_EQ(gm().PopListSize(), 0);
    Step(2);
    EXPECT_FALSE(Owns(2));
    EXPECT_DOUBLE_EQ(gm().GetMoney(), 1000.0);
    EXPECT_FALSE(first.IsRoutineRunning("WaitAnswer"));

    // A purchase afterwards buys only its own item (item 3, once item 2 is given).
    prefs.SetInt("KEY_22", 1);
    third.InitWithIndex(2);
    TapBuy(third);
    TapMoney();
    Step();
    EXPECT_TRUE(Owns(3));
    EXPECT_DOUBLE_EQ(gm().GetMoney(), 850.0);
}

TEST_F(ItemPurchaseTest, RefusedPurchasesChangeNothing) {
    Own({1});
    LaunchSpace("100", 20);
    Cell_Item& cell = CellOfItem(2);
    // Money spent elsewhere after the pop-up opened: the wallet turns the payment down.
    TapBuy(cell);
    ASSERT_TRUE(gm().SubMoney(50));
    popUp().OnClicked_BuyWithMoney();
    Step();
    EXPECT_FALSE(Owns(2));
    EXPECT_DOUBLE_EQ(gm().GetMoney(), 50.0);
    EXPECT_FALSE(reveal().IsShown());
    EXPECT_TRUE(cell._Btn_Buy->Interactable());

    // An owned item, or one whose requirement is missing, is never paid for.
    Own({2});
    EXPECT_FALSE(cell.BuyItem(2));
    EXPECT_FALSE(cell.BuyItem_Crystal(2));
    EXPECT_FALSE(cell.BuyItem(8));
    EXPECT_DOUBLE_EQ(gm().GetMoney(), 50.0);
    EXPECT_EQ(gm().GetCrystal(), 20);
    EXPECT_FALSE(Owns(8));
}

// --- the reveal's end ---

struct SpoonCase {
    int item;
    int spoonClass;
    const char* event;
    const char* achievement;  // nullptr: none
};

class SpoonRevealTest : public ItemPurchaseTest, public ::testing::WithParamInterface<SpoonCase> {};

TEST_P(SpoonRevealTest, ChangesTheClassBehindAFlash) {
    const SpoonCase& c = GetParam();
    OwnRange(0, c.item - 1);
    LaunchSpace("1E+20", 0);
    Cell_Item& cell = CellOfItem(c.item);
    ASSERT_TRUE(cell._Btn_Buy->Interactable());
    TapBuy(cell);
    EXPECT_EQ(popUp()._Text_Discription->GetText(), Language("BUYSPOON"));
    EXPECT_EQ(popUp().FilledSlots(), 0);
    TapMoney();
    Step();
    ASSERT_TRUE(reveal().IsShown());
    EXPECT_EQ(gm().GetSpoonIndex(), c.spoonClass - 1);  // the class changes behind the flash

    float brightest = 0.0f;
    for (int frames = 0; reveal().IsShown() && frames < 3000; ++frames) {
        Step();
        if (reveal()._Image_Cover->node().ActiveInHierarchy())
            brightest = std::max(brightest, reveal()._Image_Cover->color.a);
    }
    EXPECT_FALSE(reveal().IsShown());
    EXPECT_FLOAT_EQ(brightest, 1.0f);
    EXPECT_FALSE(reveal()._Image_Cover->node().ActiveSelf());
    EXPECT_EQ(gm().GetSpoonIndex(), c.spoonClass);
    EXPECT_DOUBLE_EQ(gm().GetMoney(), 1e20 - catalogue.items[c.item]._Double_Cost);
    ASSERT_EQ(analytics.Count(c.event), 1);
    const RecordedEvent& logged = analytics.Events().back();
    ASSERT_EQ(logged.params.size(), 1u);
    EXPECT_EQ(logged.params[0].first, "TIME");
    ASSERT_EQ(games.unlocked.size(), c.achievement ? 1u : 0u);
    if (c.achievement) {
        EXPECT_EQ(games.unlocked[0], c.achievement);
    }
    EXPECT_EQ(SceneIndexNow(), 1);
}

INSTANTIATE_TEST_SUITE_P(Spoons, SpoonRevealTest,
                         ::testing::Values(SpoonCase{5, 1, "IRON_SPOON", nullptr},
                                           SpoonCase{18, 3, "SILVER_SPOON", "achievement_silver_spoon"},
                                           SpoonCase{36, 5, "DIAMOND_SPOON", "achievement_diamond_spoon"}));

TEST_F(ItemPurchaseTest, RedDiamondSpoonMovesToTheMoonWithoutItsOwnFlash) {
    MeetMoonGoals();
    LaunchSpace("1E+18", 0);

    Cell_Item& cell = CellOfItem(46);
    TapBuy(cell);
    TapMoney();
    Step();
    ASSERT_TRUE(Owns(46));
    float brightest = 0.0f;
    for (int frames = 0; SceneIndexNow() == 1 && frames < 3000; ++frames) {
        if (reveal()._Image_Cover->node().ActiveInHierarchy())
            brightest = std::max(brightest, reveal()._Image_Cover->color.a);
        Step();
    }
    EXPECT_EQ(SceneIndexNow(), 2);
    EXPECT_FLOAT_EQ(brightest, 0.0f);
    EXPECT_EQ(analytics.Count("RED_DIAMOND_SPOON"), 1);
    EXPECT_TRUE(Owns(46));
    EXPECT_EQ(prefs.GetString("KEY_0", ""), "0");
}

TEST_F(ItemPurchaseTest, NewThousandOfPopularityBringsTheNotice) {
    // Items 0 to 21 bring 950 popularity; the wardrobe (item 22) adds 150.
    OwnRange(0, 21);
    LaunchSpace("1E+20", 0);
    ASSERT_EQ(gm().GetPop(), 950);
    NoticeView* notice = gm()._TapView ? gm()._TapView->_NoticeView : nullptr;
    ASSERT_NE(notice, nullptr);
    Cell_Item& cell = CellOfItem(22);
    TapBuy(cell);
    TapMoney();
    Step();
    EXPECT_FALSE(notice->IsShown());
    FinishReveal();
    EXPECT_EQ(gm().GetPop(), 1100);
    EXPECT_TRUE(notice->IsShown());
    EXPECT_EQ(notice->_Text_Title->GetText(), Language("NOTI_T3"));
}

// The framed photos fly as three copies, four from the gold spoon on.
class PhotoFlightTest : public ItemPurchaseTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhotoFlightTest, CopiesFollowTheSpoonClass) {
    bool gold = GetParam();
    OwnRange(0, 23);
    if (gold) Own({26});
    LaunchSpace("0", 0);
    reveal().InitWithItemIndex(23);
    int most = 0;
    for (int frames = 0; reveal().IsShown() && frames < 3000; ++frames) {
        Step();
        int shown =
            static_cast<int>(std::count_if(reveal()._Arr_ImageItem.begin(), reveal()._Arr_ImageItem.end(),
                                           [](Image* copy) { return copy->node().ActiveSelf(); }));
        most = std::max(most, shown);
    }
    EXPECT_EQ(most, gold ? 4 : 3);
}

INSTANTIATE_TEST_SUITE_P(Photos, PhotoFlightTest, ::testing::Bool());

TEST_F(ItemPurchaseTest, LastItemUnlocksTheCollection) {
    int count = static_cast<int>(catalogue.items.size());
    OwnRange(0, count - 1);
    LaunchSpace("0", 0, 3);
    reveal().InitWithItemIndex(count - 1);
    FinishReveal();
    EXPECT_NE(std::find(games.unlocked.begin(), games.unlocked.end(), GetItemView::kAchievementCollector),
              games.unlocked.end());
}

// --- the reveal's rules ---

TEST(GetItemViewRules, PulseGrowsShrinksAndEndsAtOne) {
    std::vector<float> scales = GetItemView::PulseScales(3, 0.3f);
    ASSERT_EQ(scales.size(), 23u);  // 3 + 4 + 4 + 4 + 4 + 4 frames
    EXPECT_FLOAT_EQ(scales.front(), 1.1f);
    EXPECT_FLOAT_EQ(*std::max_element(scales.begin(), scales.end()), 1.3f);
    EXPECT_FLOAT_EQ(*std::min_element(scales.begin(), scales.end()), 0.7f);
    EXPECT_FLOAT_EQ(scales.back(), 1.0f);
    EXPECT_TRUE(GetItemView::PulseScales(0, 0.3f).empty());
}

TEST(GetItemViewRules, PopularityNotices) {
    struct Case {
        int before, after, space, notice;
    };
    const Case cases[] = {
        {1950, 2100, 1, GetItemView::kNoticePopularity},
        {1950, 1999, 1, -1},
        {999, 1000, 2, GetItemView::kNoticePopularity},
        {5800, 6100, 3, GetItemView::kNoticePalaceVisitor},
        {6100, 7050, 3, -1},
        {5999, 6000, 3, GetItemView::kNoticePalaceVisitor},
        {5000, 7000, 3, -1},
        {4000, 5500, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetItemView::PopularityNotice(c.before, c.after, c.space), c.notice)
            << c.before << " -> " << c.after << " in space " << c.space;
}

TEST(GetItemViewRules, WhichItemsFlyAlone) {
    struct Case {
        int index, objectCount, space;
        bool alone;
    };
    const Case cases[] = {
        {23, 3, 1, false},  // the framed photos fly as copies
        {35, 2, 1, true},   // the stereo flies to the wardrobe's shelf
        {47, 3, 1, true},   // a Moon item bought in the room flies to the spaces tab
        {47, 3, 2, false}, {58, 3, 2, true}, {58, 3, 3, false}, {12, 1, 1, true},
    };
    for (const Case& c : cases) {
        ItemInfo item;
        item._Int_Index = c.index;
        item._Int_ObjectCount = c.objectCount;
        EXPECT_EQ(GetItemView::FliesAlone(item, c.space), c.alone) << c.index << " in space " << c.space;
    }
}

TEST(GetItemViewRules, SpoonReactions) {
    EXPECT_EQ(GetItemView::SpoonEvent(0), nullptr);
    EXPECT_STREQ(GetItemView::SpoonEvent(2), "BRONZE_SPOON");
    EXPECT_STREQ(GetItemView::SpoonAchievement(4), "achievement_gold_spoon");
    EXPECT_EQ(GetItemView::SpoonAchievement(6), nullptr);
    EXPECT_STREQ(GetItemView::SpoonEvent(7), "DARK_MATTER_SPOON");
    EXPECT_EQ(GetItemView::SpoonEvent(8), nullptr);
}

}  // namespace
}  // namespace d2g::test
