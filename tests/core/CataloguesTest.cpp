// Loading and checking the catalogues: a small complete set of files in a temporary data folder, edited one
// fault at a time; requirements that go round in a circle; the shipped files; and the game manager holding
// them (or, on damaged data, holding none without failing).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FakeDevices.h"
#include "core/Catalogues.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/TempDataFolder.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/SystemClock.h"

namespace d2g::test {
namespace {

using Json = nlohmann::json;

// The smallest catalogues the game accepts: 29 lotteries, 68 items, 16 friends, 2 jobs, 3 lucky-cat outcomes
// and 6 shop products, each record needing the one before it.
struct CatalogueFiles {
    // Every set of records is an object with the single key "records" holding an array, the shape
    // the loader reads. It starts as an empty array, so Valid can append to it and an edit can
    // erase from it.
    Json lotteries = {{"records", Json::array()}};
    Json items = {{"records", Json::array()}};
    Json friends = {{"records", Json::array()}};
    Json jobs = {{"records", Json::array()}};
    Json luckyCat = {{"records", Json::array()}};
    Json shop = {{"records", Json::array()}};

    // The accessors return references into the stored JSON, so a write through them changes the
    // set itself. The index has to name an existing record: on a mutable array the JSON library
    // fills the gap with nulls instead of failing, which would turn a wrong index in a test into a
    // different fault.
    Json& Lottery(int i) { return lotteries["records"][static_cast<size_t>(i)]; }
    Json& Item(int i) { return items["records"][static_cast<size_t>(i)]; }
    Json& Friend(int i) { return friends["records"][static_cast<size_t>(i)]; }
    Json& Job(int i) { return jobs["records"][static_cast<size_t>(i)]; }
    Json& Outcome(int i) { return luckyCat["records"][static_cast<size_t>(i)]; }

    // Builds a set that passes every check of the loader, with margins small enough that one edit
    // can break a single rule. The tests take a fresh set per case, because an edit stays in the
    // object it was made on.
    static CatalogueFiles Valid() {
        CatalogueFiles f;
        for (int i = 0; i < 29; ++i) {
            // Four weights are the most a ticket of type 0 takes: it has three slots, and a fifth
            // weight is refused below. Waiting for item 0, which itself waits for nothing, keeps
            // the lotteries free of any circle with the items. The sprite paths are left out so
            // that their defaults are used.
            f.lotteries["records"].push_back({{"_Int_LotteryIndex", i},
                                              {"_Int_LotteryType", 0},
                                              {"_Int_RequireItemIndex", 0},
                                              {"_Int_MAXHP", 10},
                                              {"_Arr_probabilty", {1, 9, 90, 900}},
                                              {"_Str_Name", "Lottery " + std::to_string(i)},
                                              {"_Int_MAXRequiredCount", 10},
                                              {"_Int_MAXLevel", 5},
                                              {"_Int_CostIncFactor", 5},
                                              {"_Int_BackColorIndex", 0},
                                              {"_Double_BasicPrize", 1.5},
                                              {"_Double_IncreaseRate", 0.1}});
        }
        // The spoon items follow the table kSpoonItemOfClass instead of fixed numbers, so the set
        // stays valid with the loader's own idea of which item grants which class. The other items
        // are furniture without a class.
        for (int i = 0; i < 68; ++i) {
            int spoon = 0;
            int reached = 0;  // the highest spoon class granted by an earlier item
            // Class 0 has no entry to look for, so the search starts at 1. The comparison with an
            // earlier item is strict: item 5 grants class 1 but gets reached 0, since a spoon
            // asking for its own class could not be bought. Item 11 gets spoon 2 and reached 1,
            // item 12 gets spoon 0 and reached 2. The last match wins, which gives the highest
            // class as long as the table ascends.
            for (int c = 1; c <= kHighestSpoonClass; ++c) {
                if (kSpoonItemOfClass[static_cast<size_t>(c)] == i) spoon = c;
                if (kSpoonItemOfClass[static_cast<size_t>(c)] < i) reached = c;
            }
            // Spoons and item 0 must have object index 0, the hand; the rest spread over 1 to 5,
            // for example item 7 gets 1 + 7 % 5 = 3. Requiring i - 1 makes one long chain that
            // begins at item 0 with -1, meaning no requirement. The 100 popularity per item gives
            // 4700 up to item 46 and 6800 in total, above the 3000 and 6000 the checks ask for.
            Json item = {{"_Int_Index", i},
                         {"_Int_ObjectIndex", spoon > 0 || i == 0 ? 0 : 1 + i % 5},
                         {"_Double_Cost", 10.0 * i},
                         {"_Int_CrystalCost", 5},
                         {"_Int_SpoonIndex", spoon},
                         {"_Int_RequirementItem", i - 1},
                         {"_Int_RequireSpoonIndex", reached},
                         {"_Int_Pop", 100}};
            // The loader insists that item 46, the spoon of class 6, waits for lottery 27. The
            // other items leave the field out and so get its default of -1.
            if (i == 46) item["_Int_RequirementLottery"] = 27;
            f.items["records"].push_back(item);
        }
        // The loader derives type and class from the position: friend 9 must have type 9 % 4 = 1
        // and class 9 / 4 = 2. The required spoon equals the class, so it does not fall from one
        // class to the next. It also stays at 3 or less, well below the class 6 spoon, which
        // itself needs friend 12 at the highest level; anything from 6 up would close a circle
        // there.
        for (int i = 0; i < 16; ++i) {
            f.friends["records"].push_back({{"_Int_Index", i},
                                            {"_Int_Type", i % 4},
                                            {"_Int_Class", i / 4},
                                            {"_Int_RequirementSpoonIndex", i / 4},
                                            {"_Int_MaxLevel", 20},
                                            {"_Str_Name", "Friend " + std::to_string(i)},
                                            {"_Double_BaseMPS", 1.0},
                                            {"_Double_BaseRate", 1.1},
                                            {"_Double_WorkDuration", 5.0},
                                            {"_Double_CostPerMPS", 10.0},
                                            {"_Int_CostPerLevel", 2},
                                            {"_Int_FeverChance", 50}});
        }
        // The two jobs run 180 and 360 seconds, so a test can tell their records apart. The spoon
        // class rises with the position because a later job may not need a lower one.
        for (int i = 0; i < 2; ++i) {
            Json job = {{"_Int_Index", i},        {"_Double_RewardRate", 0.5},
                        {"_Double_RefSec", 60.0}, {"_Double_TotalWorkSec", 180.0 * (i + 1)},
                        {"_Int_CostImdComp", 5},  {"_Int_RequireSpoonIndex", i}};
            // The first job may not require another, and leaving the field out also tests its
            // default of -1. Job 1 must name the job directly before it, here 0.
            if (i > 0) job["_Int_RequirementIndex"] = i - 1;
            f.jobs["records"].push_back(job);
        }
        // The position decides which reward an outcome must carry: coins first, gems second, a
        // buff third. The inner double braces make each outcome an object. With single braces the
        // JSON library would see a list of name and value pairs and build one object with three
        // keys in place of an array.
        f.luckyCat["records"] = {{{"Reward_Money", 60.0}}, {{"Reward_Cash", 5}}, {{"Reward_Buf", 0}}};
        // The name is the one field a product must have. The rest are left out, so the shop
        // defaults can be checked after loading.
        for (int i = 0; i < 6; ++i) f.shop["records"].push_back({{"NAME", "Product " + std::to_string(i)}});
        return f;
    }

    // Writes the whole set, so a test that wants a file with other content has to write that file
    // after this call. The indented form is just for reading a failed case; the loader takes the
    // compact one as well.
    void WriteTo(const TempDataFolder& folder) const {
        folder.Write(kLotteryCatalogue, lotteries.dump(2));
        folder.Write(kItemCatalogue, items.dump(2));
        folder.Write(kFriendCatalogue, friends.dump(2));
        folder.Write(kPartTimeCatalogue, jobs.dump(2));
        folder.Write(kLuckyCatCatalogue, luckyCat.dump(2));
        folder.Write(kShopCatalogue, shop.dump(2));
    }
};

// The message of the DataError that loading the files throws; empty when they load.
std::string LoadError(const CatalogueFiles& files) {
    // A folder of its own per call keeps one case from seeing another's files. It lives until the
    // function returns, longer than the temporary Resources that reads from it.
    TempDataFolder folder;
    files.WriteTo(folder);
    try {
        // The loaded catalogues are dropped, as just the error counts here. An exception of
        // another type is not caught and fails the calling test, so a loader that breaks in an
        // unplanned way is not mistaken for a refusal.
        LoadCatalogues(Resources(folder.dir));
    } catch (const DataError& error) {
        // Returning a std::string copies the text before the exception that owns it is destroyed.
        return error.what();
    }
    return "";
}

// Item 3 carries every optional field and item 7 none, so the two records together show that a
// given value is kept and a missing one gets its default.
TEST(CataloguesTest, TheSmallestCompleteSetLoadsWithItsDefaultsAndNotes) {
    CatalogueFiles files = CatalogueFiles::Valid();
    // Every optional field of an item given; notes in keys and comments are skipped.
    files.Item(3).update({{"_Int_RequirementLottery", 2},
                          {"_Int_RequirePop", 150},
                          {"_Int_SpriteIndex", 99},
                          {"_Int_ObjectCount", 2},
                          {"_Float_IconScale", 0.5},
                          {"_Sprite_Item", "Sprite/Item/custom"},
                          {"_Sprite_SubItem", "Sprite/Item/custom_leg"},
                          {"_Int_Luk", 1},
                          {"_Int_Int", 2},
                          {"_Int_Will", 3},
                          {"_Int_Mood", 4},
                          {"//", "cheap on purpose"},
                          {"_Str_Note", "a note"},
                          {"_Str_Note_Balance", 12}});
    // A key that begins with "//" is a note whatever follows, just as one that begins with
    // _Str_Note is, even when its value is a number. Without this exception the loader would
    // refuse these keys as misspelt fields.
    files.Lottery(1)["//why"] = "a second note";
    TempDataFolder folder;
    files.WriteTo(folder);
    // This replaces the shop file WriteTo has just written, so the order of the two calls matters.
    // Plain JSON has no comments; the leading line shows that the loader accepts them.
    folder.Write(kShopCatalogue, "// coin packs first, then the buffs\n" + files.shop.dump(2));

    Catalogues c = LoadCatalogues(Resources(folder.dir));
    // These are assertions rather than expectations because the lines below index into the
    // vectors, and a shorter vector would make them read out of bounds.
    ASSERT_EQ(c.lotteries.size(), 29u);
    ASSERT_EQ(c.items.size(), 68u);
    ASSERT_EQ(c.friends.size(), 16u);
    ASSERT_EQ(c.partTimes.size(), 2u);
    ASSERT_EQ(c.luckyCat.size(), 3u);
    ASSERT_EQ(c.shop.size(), 6u);

    // The icon path comes from the record's position, lottery_2 for record 2, while the win symbol
    // and the six slot symbols are the same shared defaults whatever the index.
    const LotteryInfo& lottery = c.lotteries[2];
    EXPECT_EQ(lottery._Str_Name, "Lottery 2");
    EXPECT_EQ(lottery._Double_BasicPrize, 1.5);
    EXPECT_EQ(lottery._Arr_probabilty, (std::vector<int>{1, 9, 90, 900}));
    EXPECT_EQ(lottery._Sprite_Icon, "Sprite/Lottery/Icon/lottery_2");
    EXPECT_EQ(lottery._Sprite_WinSlot, "Sprite/Lottery/Symbol/win");
    ASSERT_EQ(lottery._Arr_SlotSprite.size(), 6u);
    EXPECT_EQ(lottery._Arr_SlotSprite.front(), "Sprite/Lottery/Symbol/symbol_0");
    EXPECT_EQ(lottery._Arr_SlotSprite.back(), "Sprite/Lottery/Symbol/symbol_5");

    // For a lottery requirement the default is -1 and not 0, because 0 is a real lottery. The
    // sprite index falls back to the item's own index, and the price is 10 × 7 = 70 from the valid
    // set.
    const ItemInfo& plain = c.items[7];
    EXPECT_EQ(plain._Int_RequirementLottery, -1);
    EXPECT_EQ(plain._Int_RequirePop, 0);
    EXPECT_EQ(plain._Int_SpriteIndex, 7);
    EXPECT_EQ(plain._Int_ObjectCount, 1);
    EXPECT_EQ(plain._Float_IconScale, 1.0f);
    EXPECT_EQ(plain._Sprite_Item, "Sprite/Item/item_7");
    EXPECT_EQ(plain._Sprite_SubItem, "");
    EXPECT_EQ(plain._Int_Luk + plain._Int_Int + plain._Int_Will + plain._Int_Mood, 0);
    EXPECT_EQ(plain._Double_Cost, 70.0);

    // The sprite path given in the file wins over the default built from an index: the sprite
    // index is 99 here, yet the path stays the custom one. The scale 0.5 has an exact single
    // precision form, so it can be compared for equality.
    const ItemInfo& full = c.items[3];
    EXPECT_EQ(full._Int_RequirementLottery, 2);
    EXPECT_EQ(full._Int_RequirePop, 150);
    EXPECT_EQ(full._Int_SpriteIndex, 99);
    EXPECT_EQ(full._Int_ObjectCount, 2);
    EXPECT_EQ(full._Float_IconScale, 0.5f);
    EXPECT_EQ(full._Sprite_Item, "Sprite/Item/custom");
    EXPECT_EQ(full._Sprite_SubItem, "Sprite/Item/custom_leg");
    EXPECT_EQ((std::vector<int>{full._Int_Luk, full._Int_Int, full._Int_Will, full._Int_Mood, full._Int_Pop}),
              (std::vector<int>{1, 2, 3, 4, 100}));
    // Item 46 has its lottery from the valid set, and item 11 is the one that grants class 2.
    EXPECT_EQ(c.items[46]._Int_RequirementLottery, 27);
    EXPECT_EQ(c.items[11]._Int_SpoonIndex, 2);

    EXPECT_EQ(c.friends[13]._Str_Name, "Friend 13");
    // The base cost is missing from the record and loads as 0 without being an error.
    EXPECT_EQ(c.friends[13]._Double_BaseCost, 0.0);
    EXPECT_EQ(c.friends[13]._Srite_Basic, "Sprite/Friend/friend_13");
    // Job 0 has no requirement field and gets -1, job 1 keeps the 0 it was given. The highest
    // level, given by neither, becomes 100, inside the 1 to 333 the checks allow. The run of job 1
    // is 180 × 2 = 360 seconds.
    EXPECT_EQ(c.partTimes[0]._Int_RequirementIndex, -1);
    EXPECT_EQ(c.partTimes[1]._Int_RequirementIndex, 0);
    EXPECT_EQ(c.partTimes[1]._Int_MAXlevel, 100);
    EXPECT_EQ(c.partTimes[1]._Double_TotalWorkSec, 360.0);
    EXPECT_EQ(c.partTimes[1]._Sprite_Icon, "Sprite/PartTime/job_1");
    // A missing text loads as a placeholder word, not as an empty string. The missing buff is -1
    // because 0 is a valid buff; with a default of 0 a coin outcome would look as if it also gave
    // one.
    EXPECT_EQ(c.luckyCat[0].INDEX, "KEY");
    EXPECT_EQ(c.luckyCat[0].Reward_Buf, -1);
    EXPECT_EQ(c.luckyCat[0].Reward_Money, 60.0);
    EXPECT_EQ(c.luckyCat[1].Reward_Cash, 5);
    EXPECT_EQ(c.shop[4].NAME, "Product 4");
    EXPECT_EQ(c.shop[4].ID, "KEY");
    EXPECT_EQ(c.shop[4].COST, 0.0f);
    EXPECT_EQ(c.shop[4].DES, "DESCRIPTION");
}

// One broken rule: the edit is applied to a fresh valid set, and the error must contain each of
// the expected parts.
struct FaultCase {
    const char* what;
    std::function<void(CatalogueFiles&)> edit;
    std::vector<std::string> expected;  // parts of the message, the file, record and field among them
};

// GoogleTest finds this overload through the namespace of the type, so it has to stay beside the
// struct. It makes a failed case show its description instead of the raw bytes of the record.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.what;
}

// Needs no members: the files and the folder are made inside the test, so nothing is carried from
// one case to the next.
class CatalogueFaultTest : public ::testing::TestWithParam<FaultCase> {};

// An accepted edit comes back as an empty message and stops the case at once. Otherwise the parts
// are searched one by one, so the words between them may change without breaking the test, while
// the file, record and field may not.
TEST_P(CatalogueFaultTest, IsRefusedNamingTheFileRecordAndField) {
    CatalogueFiles files = CatalogueFiles::Valid();
    GetParam().edit(files);
    std::string error = LoadError(files);
    ASSERT_FALSE(error.empty()) << "the edit was accepted";
    for (const std::string& part : GetParam().expected)
        EXPECT_NE(error.find(part), std::string::npos) << error;
}

const char* const kLot = "catalogues/lotteries.json";
const char* const kItems = "catalogues/items.json";

// The faults found while reading name a record by its number alone. The later checks of lotteries
// and friends add the name, as in "record 3 (Lottery 3)", so the expected text differs between the
// groups. A new case must leave the rest of the set valid, or an earlier check may report
// something else and hide the rule being tested.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, CatalogueFaultTest,
    ::testing::Values(
        // --- reading ---
        FaultCase{"a misspelt field",
                  [](CatalogueFiles& f) { f.Lottery(3)["_Int_MAXLevle"] = 5; },
                  {"lotteries.json: record 3 field '_Int_MAXLevle'", "not a field of a lottery",
                   "a typo of '_Int_MAXLevel'"}},
        FaultCase{"a missing field",
                  [](CatalogueFiles& f) { f.Item(9).erase("_Double_Cost"); },
                  {"items.json: record 9 field '_Double_Cost'", "missing"}},
        FaultCase{"a text for a number",
                  [](CatalogueFiles& f) { f.Friend(2)["_Int_MaxLevel"] = "20"; },
                  {"friends.json: record 2 field '_Int_MaxLevel'", "whole number"}},
        FaultCase{"a shop product without a name",
                  [](CatalogueFiles& f) { f.shop["records"][5].erase("NAME"); },
                  {"shop.json: record 5 field 'NAME'", "missing"}},
        // --- lotteries ---
        FaultCase{"a lottery out of place",
                  [](CatalogueFiles& f) { f.Lottery(3)["_Int_LotteryIndex"] = 4; },
                  {"lotteries.json: record 3 (Lottery 3) field '_Int_LotteryIndex'", "position 3"}},
        FaultCase{"two grades",
                  [](CatalogueFiles& f) {
                      // Two weights are one short of the minimum of three grades.
                      f.Lottery(2)["_Arr_probabilty"] = {1, 2};
                  },
                  {"lotteries.json: record 2", "'_Arr_probabilty'", "at least 3"}},
        FaultCase{"no weight at all",
                  [](CatalogueFiles& f) {
                      // A single weight of 0 is allowed and gives a zero prize. A total of 0 is
                      // not, since the chances are shares of that total.
                      f.Lottery(5)["_Arr_probabilty"] = {0, 0, 0};
                  },
                  {"record 5", "'_Arr_probabilty'", "above 0"}},
        FaultCase{"a negative weight",
                  [](CatalogueFiles& f) {
                      // The sum 1 - 9 + 90 = 82 is still above 0, so a check of the total alone
                      // would let this through. The grade in the message counts from 0, which
                      // makes -9 grade 1.
                      f.Lottery(5)["_Arr_probabilty"] = {1, -9, 90};
                  },
                  {"record 5", "'_Arr_probabilty'", "grade 1", "negative"}},
        FaultCase{"weights past the int range",
                  [](CatalogueFiles& f) {
                      // Each weight fits into an int, but the total of 4000000001 is past the
                      // largest one, 2147483647. The loader has to add them in a wider type to
                      // notice.
                      f.Lottery(6)["_Arr_probabilty"] = {2000000000, 2000000000, 1};
                  },
                  {"record 6", "'_Arr_probabilty'", "add up"}},
        FaultCase{"more grades than the ticket has slots",
                  [](CatalogueFiles& f) {
                      // One weight more than the valid set has. The limit follows from the slot
                      // count of the ticket type, so the message names the type.
                      f.Lottery(6)["_Arr_probabilty"] = {1, 2, 3, 4, 5};
                  },
                  {"record 6", "'_Arr_probabilty'", "type 0 has only 3 slots"}},
        FaultCase{"a negative ticket type",
                  [](CatalogueFiles& f) { f.Lottery(7)["_Int_LotteryType"] = -1; },
                  {"record 7", "'_Int_LotteryType'"}},
        FaultCase{"no scratches",
                  [](CatalogueFiles& f) { f.Lottery(8)["_Int_MAXHP"] = 0; },
                  {"record 8", "'_Int_MAXHP'"}},
        FaultCase{"no levels",
                  [](CatalogueFiles& f) { f.Lottery(8)["_Int_MAXLevel"] = 0; },
                  {"record 8", "'_Int_MAXLevel'"}},
        FaultCase{"a prize unit of 0",
                  [](CatalogueFiles& f) { f.Lottery(9)["_Double_BasicPrize"] = 0; },
                  {"record 9", "'_Double_BasicPrize'"}},
        FaultCase{"a shrinking prize",
                  [](CatalogueFiles& f) { f.Lottery(9)["_Double_IncreaseRate"] = -0.1; },
                  {"record 9", "'_Double_IncreaseRate'"}},
        FaultCase{"a negative cost factor",
                  [](CatalogueFiles& f) { f.Lottery(10)["_Int_CostIncFactor"] = -5; },
                  {"record 10", "'_Int_CostIncFactor'"}},
        FaultCase{"no slot symbols",
                  [](CatalogueFiles& f) { f.Lottery(10)["_Arr_SlotSprite"] = Json::array(); },
                  {"record 10", "'_Arr_SlotSprite'", "empty"}},
        FaultCase{"a lottery that waits for no item",
                  [](CatalogueFiles& f) { f.Lottery(11)["_Int_RequireItemIndex"] = -1; },
                  {"record 11", "'_Int_RequireItemIndex'", "name item 0"}},
        FaultCase{"a lottery that waits for an item that is not there",
                  [](CatalogueFiles& f) { f.Lottery(12)["_Int_RequireItemIndex"] = 68; },
                  {"record 12", "'_Int_RequireItemIndex'", "from 0 to 67"}},
        FaultCase{"too few lotteries for space 2",
                  [](CatalogueFiles& f) { f.lotteries["records"].erase(28); },
                  {"lotteries.json: has 28 lotteries", "at least 29"}},
        // --- items ---
        FaultCase{"too few items",
                  [](CatalogueFiles& f) { f.items["records"].erase(67); },
                  {"items.json: has 67 items", "at least 68"}},
        FaultCase{"an item out of place",
                  [](CatalogueFiles& f) { f.Item(20)["_Int_Index"] = 21; },
                  {"items.json: record 20 field '_Int_Index'"}},
        FaultCase{"a spoon class on furniture",
                  [](CatalogueFiles& f) { f.Item(6)["_Int_SpoonIndex"] = 2; },
                  {"items.json: record 6 field '_Int_SpoonIndex'", "only items 5, 11"}},
        FaultCase{"spoons out of order",
                  [](CatalogueFiles& f) { f.Item(11)["_Int_SpoonIndex"] = 3; },
                  {"items.json: record 11 field '_Int_SpoonIndex'", "must be 2"}},
        FaultCase{"a spoon on a table",
                  [](CatalogueFiles& f) { f.Item(26)["_Int_ObjectIndex"] = 1; },
                  {"items.json: record 26 field '_Int_ObjectIndex'", "hand"}},
        FaultCase{"the wooden spoon on a table",
                  [](CatalogueFiles& f) { f.Item(0)["_Int_ObjectIndex"] = 2; },
                  {"items.json: record 0 field '_Int_ObjectIndex'"}},
        FaultCase{"an item needing a later one",
                  [](CatalogueFiles& f) { f.Item(10)["_Int_RequirementItem"] = 12; },
                  {"items.json: record 10 field '_Int_RequirementItem'", "earlier"}},
        FaultCase{"an item needing itself",
                  [](CatalogueFiles& f) { f.Item(10)["_Int_RequirementItem"] = 10; },
                  {"items.json: record 10 field '_Int_RequirementItem'"}},
        FaultCase{"an item needing a lottery that is not there",
                  [](CatalogueFiles& f) { f.Item(12)["_Int_RequirementLottery"] = 29; },
                  {"items.json: record 12 field '_Int_RequirementLottery'", "from 0 to 28"}},
        FaultCase{"an eighth spoon class",
                  [](CatalogueFiles& f) { f.Item(60)["_Int_RequireSpoonIndex"] = 8; },
                  {"items.json: record 60 field '_Int_RequireSpoonIndex'", "0 to 7"}},
        FaultCase{"a negative price",
                  [](CatalogueFiles& f) { f.Item(13)["_Double_Cost"] = -1.0; },
                  {"items.json: record 13 field '_Double_Cost'"}},
        FaultCase{"a negative gem price",
                  [](CatalogueFiles& f) { f.Item(13)["_Int_CrystalCost"] = -1; },
                  {"items.json: record 13 field '_Int_CrystalCost'"}},
        FaultCase{"no copy of the furniture",
                  [](CatalogueFiles& f) { f.Item(14)["_Int_ObjectCount"] = 0; },
                  {"items.json: record 14 field '_Int_ObjectCount'"}},
        FaultCase{"the red diamond spoon before the last lottery of space 1",
                  [](CatalogueFiles& f) { f.Item(46)["_Int_RequirementLottery"] = 26; },
                  {"items.json: record 46 field '_Int_RequirementLottery'", "must be 27"}},
        FaultCase{"too little popularity for space 1",
                  [](CatalogueFiles& f) {
                      // Items 0 to 46 are 47 records, and 47 × 60 = 2820. The later items keep
                      // their 100, which brings the whole set to 4920, also under the 6000 of the
                      // next case; the message must still name the range 0-46.
                      for (int i = 0; i <= 46; ++i) f.Item(i)["_Int_Pop"] = 60;  // 2820 of 3000
                  },
                  {"items.json: records 0-46 field '_Int_Pop'", "2820", "3000"}},
        FaultCase{"too little popularity for space 3",
                  [](CatalogueFiles& f) {
                      // Items 0 to 57 keep 58 × 100 = 5800. The first 47 are untouched and give
                      // 4700, so the limit for space 1 is met and just the total of the whole set
                      // falls short.
                      for (int i = 58; i < 68; ++i) f.Item(i)["_Int_Pop"] = 0;  // 5800 of 6000
                  },
                  {"items.json: records 0-67 field '_Int_Pop'", "5800", "6000"}},
        FaultCase{"an item waiting for popularity only its successors give",
                  [](CatalogueFiles& f) { f.Item(10)["_Int_RequirePop"] = 1001; },  // items 0-9 give 1000
                  {"items.json: record 10 field '_Int_RequirePop'", "1001", "only 1000"}},
        // --- friends ---
        FaultCase{"fifteen friends",
                  [](CatalogueFiles& f) { f.friends["records"].erase(15); },
                  {"friends.json: has 15 friends", "exactly 16"}},
        FaultCase{"a friend of the wrong type",
                  [](CatalogueFiles& f) { f.Friend(5)["_Int_Type"] = 0; },
                  {"friends.json: record 5 (Friend 5) field '_Int_Type'", "must be 1"}},
        FaultCase{"a friend of the wrong class",
                  [](CatalogueFiles& f) { f.Friend(9)["_Int_Class"] = 1; },
                  {"friends.json: record 9 (Friend 9) field '_Int_Class'", "must be 2"}},
        FaultCase{"a higher class needing a lower spoon",
                  [](CatalogueFiles& f) { f.Friend(8)["_Int_RequirementSpoonIndex"] = 0; },
                  {"friends.json: record 8 (Friend 8) field '_Int_RequirementSpoonIndex'", "friend 4"}},
        FaultCase{"a friend needing an eighth spoon",
                  [](CatalogueFiles& f) { f.Friend(15)["_Int_RequirementSpoonIndex"] = 9; },
                  {"friends.json: record 15 (Friend 15) field '_Int_RequirementSpoonIndex'"}},
        FaultCase{"a friend without levels",
                  [](CatalogueFiles& f) { f.Friend(1)["_Int_MaxLevel"] = 0; },
                  {"friends.json: record 1 (Friend 1) field '_Int_MaxLevel'"}},
        FaultCase{"a friend without growth",
                  [](CatalogueFiles& f) { f.Friend(1)["_Double_BaseRate"] = 0; },
                  {"friends.json: record 1 (Friend 1) field '_Double_BaseRate'"}},
        FaultCase{"a friend who never finishes work",
                  [](CatalogueFiles& f) { f.Friend(1)["_Double_WorkDuration"] = 0; },
                  {"friends.json: record 1 (Friend 1) field '_Double_WorkDuration'"}},
        FaultCase{"a fever chance above certain",
                  [](CatalogueFiles& f) { f.Friend(3)["_Int_FeverChance"] = 1001; },
                  {"friends.json: record 3 (Friend 3) field '_Int_FeverChance'", "0 to 1000"}},
        // --- part-time jobs ---
        FaultCase{"no jobs",
                  [](CatalogueFiles& f) { f.jobs["records"] = Json::array(); },
                  {"parttimes.json: has no jobs"}},
        FaultCase{"the first job requiring one",
                  [](CatalogueFiles& f) { f.Job(0)["_Int_RequirementIndex"] = 0; },
                  {"parttimes.json: record 0 field '_Int_RequirementIndex'", "must be -1"}},
        FaultCase{"a job out of the chain",
                  [](CatalogueFiles& f) { f.Job(1).erase("_Int_RequirementIndex"); },
                  {"parttimes.json: record 1 field '_Int_RequirementIndex'", "must be 0"}},
        FaultCase{"a job whose run would vanish",
                  [](CatalogueFiles& f) { f.Job(1)["_Int_MAXlevel"] = 334; },
                  {"parttimes.json: record 1 field '_Int_MAXlevel'", "1 to 333"}},
        FaultCase{"a job without a run",
                  [](CatalogueFiles& f) { f.Job(0)["_Double_TotalWorkSec"] = 0; },
                  {"parttimes.json: record 0 field '_Double_TotalWorkSec'"}},
        FaultCase{"finishing now for free",
                  [](CatalogueFiles& f) { f.Job(1)["_Int_CostImdComp"] = 0; },
                  {"parttimes.json: record 1 field '_Int_CostImdComp'"}},
        FaultCase{"a later job needing a lower spoon",
                  [](CatalogueFiles& f) {
                      // Both jobs are edited because job 0 starts at class 0, and no valid class
                      // lies below that. Raising it to 1 leaves room for job 1 to ask for less.
                      f.Job(0)["_Int_RequireSpoonIndex"] = 1;
                      f.Job(1)["_Int_RequireSpoonIndex"] = 0;
                  },
                  {"parttimes.json: record 1 field '_Int_RequireSpoonIndex'"}},
        // --- lucky cat and shop ---
        FaultCase{"two lucky cat outcomes",
                  [](CatalogueFiles& f) { f.luckyCat["records"].erase(2); },
                  {"luckycat.json: has 2 outcomes", "at least 3"}},
        FaultCase{"coins without coins",
                  [](CatalogueFiles& f) { f.Outcome(0)["Reward_Money"] = 0; },
                  {"luckycat.json: record 0 field 'Reward_Money'"}},
        FaultCase{"gems without gems",
                  [](CatalogueFiles& f) { f.Outcome(1).erase("Reward_Cash"); },
                  {"luckycat.json: record 1 field 'Reward_Cash'"}},
        FaultCase{"a buff outcome without a buff",
                  [](CatalogueFiles& f) { f.Outcome(2)["Reward_Buf"] = -1; },
                  {"luckycat.json: record 2 field 'Reward_Buf'", "0 to 3"}},
        FaultCase{"an unknown buff",
                  [](CatalogueFiles& f) { f.Outcome(2)["Reward_Buf"] = 4; },
                  {"luckycat.json: record 2 field 'Reward_Buf'"}},
        FaultCase{"five shop products",
                  [](CatalogueFiles& f) { f.shop["records"].erase(5); },
                  {"shop.json: has 5 products", "exactly 6"}}));

// Here the whole message is compared, not parts of it: a file that cannot be parsed or opened has
// no record or field to name.
TEST(CataloguesTest, UnreadableFilesAreNamed) {
    TempDataFolder folder;
    CatalogueFiles::Valid().WriteTo(folder);
    // The second comma stands where the next key or the closing brace belongs, so the parser fails
    // before any record can be checked.
    folder.Write(kFriendCatalogue, "{\"records\": [ {\"_Int_Index\": 0,, } ]}");
    try {
        LoadCatalogues(Resources(folder.dir));
        // FAIL returns from the test without throwing, so the catch below cannot swallow it.
        FAIL() << "damaged JSON was accepted";
    } catch (const DataError& error) {
        EXPECT_STREQ(error.what(), "catalogues/friends.json: not valid JSON");
    }
    // The shop file is removed and the friends file is mended before the second load. If the
    // friends file stayed damaged, its error could be reported in place of the missing one.
    std::filesystem::remove(folder.dir / kShopCatalogue);
    folder.Write(kFriendCatalogue, CatalogueFiles::Valid().friends.dump());
    try {
        LoadCatalogues(Resources(folder.dir));
        FAIL() << "a missing file was accepted";
    } catch (const DataError& error) {
        EXPECT_STREQ(error.what(), "catalogues/shop.json: cannot be read");
    }
}

// A set of requirements that can never be met, because following them leads back to the start.
struct CircleCase {
    const char* what;
    // Changes requirement fields to values that are in range on their own, so the circle is what
    // remains to be found.
    std::function<void(CatalogueFiles&)> edit;
    std::string where;               // file, first record on the circle and its field
    std::vector<std::string> chain;  // the steps of the circle
};

// Shows the description in the test output, in the same way as for FaultCase.
void PrintTo(const CircleCase& c, std::ostream* out) {
    *out << c.what;
}

// An empty fixture, kept apart from the fault cases because these also check how the message
// begins.
class RequirementCircleTest : public ::testing::TestWithParam<CircleCase> {};

// Checks the opening of the message strictly and the steps loosely: each step must appear, but
// their order in the text is not compared.
TEST_P(RequirementCircleTest, IsRefusedNamingEveryRecordOnIt) {
    CatalogueFiles files = CatalogueFiles::Valid();
    GetParam().edit(files);
    std::string error = LoadError(files);
    ASSERT_FALSE(error.empty()) << "the circle was accepted";
    // Searching backwards from position 0 can match nowhere but at the very start, so this tells
    // whether the message begins with the expected place. Finding it later in the text gives
    // another result and fails.
    EXPECT_EQ(error.rfind(GetParam().where, 0), 0u) << error;
    EXPECT_NE(error.find("go round in a circle"), std::string::npos) << error;
    for (const std::string& step : GetParam().chain) EXPECT_NE(error.find(step), std::string::npos) << error;
}

// The first case runs from item 3 to class 2, which is item 11, and from there down the chain 10,
// 9 and so on to item 4, which needs item 3 again. A spoon counts as the item that grants it,
// which is how a class number can join the circle. Lotteries and friends join it through the
// highest level another record asks for.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, RequirementCircleTest,
    ::testing::Values(
        // Item 3 waits for the bronze spoon, which waits (item by item) for item 3.
        CircleCase{"through a spoon",
                   [](CatalogueFiles& f) { f.Item(3)["_Int_RequireSpoonIndex"] = 2; },
                   "catalogues/items.json: record 3 field '_Int_RequireSpoonIndex'",
                   {"item 3 needs spoon class 2 (item 11)", "item 11 needs item 10", "item 4 needs item 3"}},
        // Lottery 5 waits for item 20, which waits for lottery 6 at its top, which waits for lottery 5.
        CircleCase{"through a lottery",
                   [](CatalogueFiles& f) {
                       // Neither edit closes a circle alone. Lottery 5 could wait for item 20
                       // while that item needs just the items before it, and item 20 could wait
                       // for lottery 6, whose chain runs down to lottery 0 and item 0. Together
                       // they send that chain back to item 20 when it reaches lottery 5.
                       f.Lottery(5)["_Int_RequireItemIndex"] = 20;
                       f.Item(20)["_Int_RequirementLottery"] = 6;
                   },
                   "catalogues/lotteries.json: record 5 (Lottery 5) field '_Int_RequireItemIndex'",
                   {"lottery 5 (Lottery 5) needs item 20", "item 20 needs lottery 6 at its highest level",
                    "lottery 6 (Lottery 6) needs lottery 5 at its highest level"}},
        // The top dog needs the red diamond spoon, which needs the top dog at its highest level.
        CircleCase{
            "through a friend",
            [](CatalogueFiles& f) { f.Friend(12)["_Int_RequirementSpoonIndex"] = 6; },
            "catalogues/friends.json: record 12 (Friend 12) field '_Int_RequirementSpoonIndex'",
            {"friend 12 (Friend 12) needs spoon class 6 (item 46); item 46 needs friend 12 at its highest "
             "level"}},
        // A spoon that can only be bought with its own class.
        CircleCase{"through the spoon itself",
                   [](CatalogueFiles& f) { f.Item(5)["_Int_RequireSpoonIndex"] = 1; },
                   "catalogues/items.json: record 5 field '_Int_RequireSpoonIndex'",
                   {"item 5 needs spoon class 1 (item 5)"}}));

// Runs the real data through the same loader as the small sets, so a mistake in a shipped file
// fails here with the message that names its place.
TEST(CataloguesTest, TheShippedCataloguesPassTheirChecks) {
    // Declared outside the try block so that the counts can be compared after it.
    Catalogues c;
    try {
        c = LoadCatalogues(Resources(D2G_TEST_DATA_DIR));
    } catch (const DataError& error) {
        // Stops the test, because the counts below would just repeat the failure with empty
        // vectors.
        FAIL() << error.what();
    }
    // The counts of the game's content.
    EXPECT_EQ(c.lotteries.size(), 52u);
    // The items and friends have the same counts as the small set, whereas the shipped jobs and
    // lucky cat outcomes go beyond its minimum. A change of content has to be matched here.
    EXPECT_EQ(c.items.size(), 68u);
    EXPECT_EQ(c.friends.size(), 16u);
    EXPECT_EQ(c.partTimes.size(), 10u);
    EXPECT_EQ(c.luckyCat.size(), 6u);
    EXPECT_EQ(c.shop.size(), 6u);
}

// --- the game manager holds the catalogues of its scene ---

class ManagerCatalogueTest : public ::testing::Test {
  protected:
    // Builds a headless engine on fake devices with a scene 1 that holds nothing but the game
    // manager. The platform keeps pointers to the members of this fixture, so they have to outlive
    // the engine.
    ManagerCatalogueTest() : resources_(data.dir) {
        platform_.prefs = &prefs;
        platform_.clock = &clock_;
        platform_.analytics = &analytics_;
        platform_.device = &device_;
        platform_.audio = &audio_;
        platform_.random = &random_;
        // Both are static and keep their values from one test to the next in the same process.
        // They are reset before the engine exists, so a test does not depend on which one ran
        // before it.
        SaveManager::ResetCountForTests();
        Util::_LASTSCENE = -1;
        engine_ = std::make_unique<Engine>(platform_, renderer_, resources_);
        engine_->RegisterScene(
            {1,
             "Space1",
             [](Scene& scene) { scene.Canvas().AddChild("GameManager").AddComponent<GameManager>(); },
             {}});
    }
    ~ManagerCatalogueTest() override {
        // The engine goes first, while the fakes it points to are still alive. Resetting the
        // static values afterwards also clears whatever its end may have left in them.
        engine_.reset();
        SaveManager::ResetCountForTests();
        Util::_LASTSCENE = -1;
    }

    // The test must write its catalogue files before calling this, because the manager holds the
    // loaded catalogues by the time it returns. One frame is run after the load and before the
    // active scene is used. The reference stays valid while that scene lives.
    GameManager& Launch() {
        engine_->LoadScene(1);
        engine_->Frame(1.0 / 60);
        return *GameManager::Instance(*engine_->ActiveScene());
    }
    // Every key of a family from 0 to count-1 set to `value`.
    void Fill(const char* prefix, int count, int value) {
        // The key is the prefix with the number directly behind it: "KEY_1" and 29 give "KEY_129".
        for (int i = 0; i < count; ++i) prefs.SetInt(GameManager::FamilyKey(prefix, i), value);
    }

    // Members are constructed in the order they are declared, and resources_ takes its path from
    // this folder. Moving the folder below it would read the path before it exists.
    TempDataFolder data;
    MemoryPreferenceStore prefs;

  private:
    Resources resources_;
    ManualClock clock_{1000.0};
    RecordingAnalytics analytics_;
    FakeDevice device_;
    FakeAudio audio_;
    Random random_{7};
    HeadlessRenderer renderer_;
    Platform platform_;
    std::unique_ptr<Engine> engine_;
};

// The keys are filled one past the end of each catalogue, so the test sees both that the reset
// reaches the last record and that it stops there.
TEST_F(ManagerCatalogueTest, HoldsTheLoadedCataloguesAndResetsExactlyTheirKeys) {
    CatalogueFiles::Valid().WriteTo(data);
    GameManager& manager = Launch();
    // An assertion, since record 28 is read further down.
    ASSERT_EQ(manager._Arr_LotteryInfo.size(), 29u);
    EXPECT_EQ(manager._Arr_ItemInfo.size(), 68u);
    EXPECT_EQ(manager._Arr_FriendInfo.size(), 16u);
    EXPECT_EQ(manager._Arr_PartTimeInfo.size(), 2u);
    EXPECT_EQ(manager.catalogues().luckyCat.size(), 3u);
    EXPECT_EQ(manager.catalogues().shop.size(), 6u);
    // Comparing addresses shows that the accessor and the member are one and the same vector, not
    // two copies that could drift apart.
    EXPECT_EQ(&manager.catalogues().lotteries, &manager._Arr_LotteryInfo);
    EXPECT_EQ(manager._Arr_LotteryInfo[28]._Int_LotteryIndex, 28);

    // One past each catalogue is no key of the game and stays as it is.
    Fill("KEY_1", 30, 3);
    // The filled values are not 0, so a key the reset missed cannot pass for one it cleared.
    Fill("KEY_2", 69, 1);
    Fill("KEY_3", 17, 4);
    Fill("_KEY_4", 3, 2);
    manager.ResetData();
    // The limits here are the sizes of the small set, 29, 68, 16 and 2, and not the larger counts
    // of the shipped files: the reset has to follow the catalogues that were loaded.
    for (int i = 0; i < 29; ++i) EXPECT_EQ(prefs.GetInt(GameManager::FamilyKey("KEY_1", i)), 0) << i;
    for (int i = 0; i < 68; ++i) EXPECT_EQ(prefs.GetInt(GameManager::FamilyKey("KEY_2", i)), 0) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(prefs.GetInt(GameManager::FamilyKey("KEY_3", i)), 0) << i;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(prefs.GetInt(GameManager::FamilyKey("_KEY_4", i)), 0) << i;
        // This family holds texts, and its cleared state is "-1" and not 0. The test does not fill
        // it, so the value comes from the game itself.
        EXPECT_EQ(prefs.GetString(GameManager::FamilyKey("_KEY_5", i)), "-1") << i;
    }
    // The first index past each catalogue, 29, 68, 16 and 2, still has the value it was filled
    // with.
    EXPECT_EQ(prefs.GetInt("KEY_129"), 3);
    EXPECT_EQ(prefs.GetInt("KEY_268"), 1);
    EXPECT_EQ(prefs.GetInt("KEY_316"), 4);
    EXPECT_EQ(prefs.GetInt("_KEY_42"), 2);
}

// A refused catalogue must not stop the game manager from starting. The test goes on to use it,
// which shows that it exists and can be reset without any records.
TEST_F(ManagerCatalogueTest, DamagedDataLeavesTheCataloguesEmptyWithoutFailing) {
    CatalogueFiles files = CatalogueFiles::Valid();
    // Lottery 3 exists, so the number is in range; it breaks just the rule that item 46 waits for
    // lottery 27.
    files.Item(46)["_Int_RequirementLottery"] = 3;
    files.WriteTo(data);
    GameManager& manager = Launch();
    // The fault is in the items alone, yet the other five catalogues are empty too. The manager
    // holds the complete set or nothing, so no code meets records that point into a missing
    // catalogue.
    EXPECT_TRUE(manager._Arr_LotteryInfo.empty());
    EXPECT_TRUE(manager._Arr_ItemInfo.empty());
    EXPECT_TRUE(manager._Arr_FriendInfo.empty());
    EXPECT_TRUE(manager._Arr_PartTimeInfo.empty());
    EXPECT_TRUE(manager.catalogues().luckyCat.empty());
    EXPECT_TRUE(manager.catalogues().shop.empty());

    // With no lotteries loaded the reset has no indices to go through in this family, so the last
    // key filled, index 4, keeps its 3.
    Fill("KEY_1", 5, 3);
    manager.ResetData();  // nothing to wipe by the catalogues, and nothing breaks
    EXPECT_EQ(prefs.GetInt("KEY_14"), 3);
    // This key belongs to no catalogue and reads "0" after the reset even though the catalogues
    // are empty.
    EXPECT_EQ(prefs.GetString("KEY_0"), "0");
}

}  // namespace
}  // namespace d2g::test
