/*
 * Reads the six catalogue files into typed records and refuses the whole set at the first mistake,
 * with a message naming file, record and field. LoadCatalogues runs each file through
 * ReadCatalogue and a parse function built on Fields, which checks names and number ranges while
 * it fills in defaults. ValidateCatalogues then checks the finished set: counts first, then each
 * record, then the links between records. The last step builds a RequirementGraph, which looks for
 * requirements that can't be met. Later checks index by values that earlier ones have verified, so
 * their order matters.
 */
#include "core/Catalogues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Resources.h"
#include "platform/Log.h"

namespace d2g {
namespace {

using nlohmann::json;

// --- reading records ---

bool IsNote(std::string_view key) {
    // Keys that designers may add to a record freely; the field check in Fields skips them.
    return key.starts_with("//") || key.starts_with("_Str_Note");
}

// Levenshtein distance: the fewest insertions, deletions and replacements that turn a into b. A
// single row of the table is kept. Before step i, row[j] holds the distance from the first i-1
// letters of a to the first j of b; the step overwrites it from left to right. "COTS" to "COST"
// gives 2, since a swap of neighbours counts as two replacements. With an empty a the loop is
// skipped and the result is the length of b.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // The upper left neighbour is overwritten before it is needed, so it is carried along in a
        // variable of its own.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            size_t same = a[i - 1] == b[j - 1] ? 0 : 1;
            // The three ways to reach this cell: drop a letter of a, insert a letter of b, or pair
            // the two letters, which is free when they are equal.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + same});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// One record read strictly: only the fields of its kind (and notes) may appear, numbers must be finite, and
// each field read must be one the kind declares.
class Fields {
  public:
    // Checks the keys before a single value is read, so a misspelt optional field is reported
    // instead of quietly leaving its default in force. names_ holds views, which stay valid
    // because the parse functions pass string literals.
    Fields(const json& record, const std::string& file, int index, const char* kind,
           std::initializer_list<std::string_view> names)
        : reader_(record, file, index), names_(names) {
        for (const auto& [key, value] : record.items()) {
            if (IsNote(key) || Declared(key)) continue;
            std::string problem = Cat("is not a field of ", kind);
            std::string_view closest;
            // A name must be at most 3 edits away to be suggested. The strict comparison below
            // keeps the first declared name when two are equally close.
            size_t best = 4;  // suggest only near misses
            for (std::string_view name : names_) {
                size_t d = EditDistance(key, name);
                if (d < best) {
                    best = d;
                    closest = name;
                }
            }
            if (!closest.empty()) problem += Cat(" (a typo of '", closest, "'?)");
            problem += "; notes go in comments or in keys starting with \"//\" or \"_Str_Note\"";
            reader_.Fail(key, problem);
        }
    }

    int Index() const { return reader_.Index(); }
    // The comma runs Use first, so even a question about an undeclared field throws. The other
    // readers follow the same pattern.
    bool Has(const char* field) const { return Use(field), reader_.Has(field); }
    int Int(const char* field) const { return Use(field), reader_.Int(field); }
    // The default stands in for a missing field alone; a field that is present but malformed still
    // goes through the strict reader.
    int Int(const char* field, int def) const { return Has(field) ? Int(field) : def; }
    double Double(const char* field) const {
        Use(field);
        double v = reader_.Double(field);
        if (!std::isfinite(v)) reader_.Fail(field, "is too large a number");
        return v;
    }
    double Double(const char* field, double def) const { return Has(field) ? Double(field) : def; }
    float Float(const char* field, float def) const {
        if (!Has(field)) return def;
        double v = Double(field);
        // A value such as 1e39 is finite as a double but beyond the float range, and converting it
        // would be undefined, so it is refused before the cast.
        if (std::fabs(v) > FLT_MAX) reader_.Fail(field, "is too large a number");
        return static_cast<float>(v);
    }
    std::string String(const char* field) const { return Use(field), reader_.String(field); }
    std::string String(const char* field, std::string def) const {
        return Has(field) ? String(field) : std::move(def);
    }
    std::vector<int> Ints(const char* field) const { return Use(field), reader_.Ints(field); }
    std::vector<std::string> Strings(const char* field, std::vector<std::string> def) const {
        return Has(field) ? (Use(field), reader_.Strings(field)) : std::move(def);
    }

  private:
    bool Declared(std::string_view field) const {
        return std::find(names_.begin(), names_.end(), field) != names_.end();
    }
    // A field the parser reads but the kind does not declare would make the typo check refuse good files.
    void Use(const char* field) const {
        // A logic_error and not a data error, because the mistake lies in a parse function and no
        // change to the files could cure it.
        if (!Declared(field)) throw std::logic_error(Cat("catalogue field ", field, " is not declared"));
    }

    RecordReader reader_;
    std::vector<std::string_view> names_;
};

// Loads one file and turns its list into records in file order. The position is handed to parse
// for use in messages; whether a record's own index agrees with it is checked later, in
// ValidateCatalogues. An exception from parse leaves the function at once, so no partly filled
// list is returned.
template <typename T>
std::vector<T> ReadCatalogue(const Resources& resources, const char* file,
                             const std::function<T(const json&, int)>& parse) {
    json document = ReadDataDocument(resources, file);
    const json& list = RecordList(document, file);
    std::vector<T> records;
    records.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) records.push_back(parse(list[i], static_cast<int>(i)));
    return records;
}

// Fields read without a second argument are required; the pictures fall back to the usual paths.
// The list of names must cover each field read below, otherwise Use throws on good data too.
LotteryInfo ParseLottery(const json& record, int index) {
    Fields f(
        record, kLotteryCatalogue, index, "a lottery",
        {"_Int_LotteryIndex", "_Int_LotteryType", "_Int_RequireItemIndex", "_Int_MAXHP", "_Arr_probabilty",
         "_Str_Name", "_Int_MAXRequiredCount", "_Int_MAXLevel", "_Int_CostIncFactor", "_Int_BackColorIndex",
         "_Double_BasicPrize", "_Double_IncreaseRate", "_Arr_SlotSprite", "_Sprite_WinSlot", "_Sprite_Icon"});
    LotteryInfo l;
    // Read before the icon, whose default path is built from it: lottery 5 without an icon gets
    // "Sprite/Lottery/Icon/lottery_5".
    l._Int_LotteryIndex = f.Int("_Int_LotteryIndex");
    l._Int_LotteryType = f.Int("_Int_LotteryType");
    l._Int_RequireItemIndex = f.Int("_Int_RequireItemIndex");
    l._Int_MAXHP = f.Int("_Int_MAXHP");
    l._Arr_probabilty = f.Ints("_Arr_probabilty");
    l._Str_Name = f.String("_Str_Name");
    l._Int_MAXRequiredCount = f.Int("_Int_MAXRequiredCount");
    l._Int_MAXLevel = f.Int("_Int_MAXLevel");
    l._Int_CostIncFactor = f.Int("_Int_CostIncFactor");
    l._Int_BackColorIndex = f.Int("_Int_BackColorIndex");
    l._Double_BasicPrize = f.Double("_Double_BasicPrize");
    l._Double_IncreaseRate = f.Double("_Double_IncreaseRate");
    std::vector<std::string> symbols;
    // The default symbols are symbol_0 to symbol_5. They are replaced as a whole when the record
    // brings its own list, not merged with it.
    for (int s = 0; s < 6; ++s) symbols.push_back(Cat("Sprite/Lottery/Symbol/symbol_", s));
    l._Arr_SlotSprite = f.Strings("_Arr_SlotSprite", std::move(symbols));
    l._Sprite_WinSlot = f.String("_Sprite_WinSlot", "Sprite/Lottery/Symbol/win");
    l._Sprite_Icon = f.String("_Sprite_Icon", Cat("Sprite/Lottery/Icon/lottery_", l._Int_LotteryIndex));
    return l;
}

// The five attributes at the end default to 0, so a record names just those its item changes. The
// index has to be read before the sprite index and the picture path, since both defaults are
// derived from it.
ItemInfo ParseItem(const json& record, int index) {
    Fields f(record, kItemCatalogue, index, "an item",
             {"_Int_Index", "_Int_ObjectIndex", "_Double_Cost", "_Int_CrystalCost", "_Int_SpoonIndex",
              "_Int_RequirementItem", "_Int_RequirementLottery", "_Int_RequireSpoonIndex", "_Int_RequirePop",
              "_Int_SpriteIndex", "_Int_ObjectCount", "_Float_IconScale", "_Sprite_Item", "_Sprite_SubItem",
              "_Int_Luk", "_Int_Int", "_Int_Will", "_Int_Mood", "_Int_Pop"});
    ItemInfo i;
    i._Int_Index = f.Int("_Int_Index");
    i._Int_ObjectIndex = f.Int("_Int_ObjectIndex");
    i._Double_Cost = f.Double("_Double_Cost");
    i._Int_CrystalCost = f.Int("_Int_CrystalCost");
    i._Int_SpoonIndex = f.Int("_Int_SpoonIndex");
    i._Int_RequirementItem = f.Int("_Int_RequirementItem");
    // -1 stands for no lottery. The missing value can't be 0, because that is the index of a real
    // lottery.
    i._Int_RequirementLottery = f.Int("_Int_RequirementLottery", -1);
    i._Int_RequireSpoonIndex = f.Int("_Int_RequireSpoonIndex");
    i._Int_RequirePop = f.Int("_Int_RequirePop", 0);
    i._Int_SpriteIndex = f.Int("_Int_SpriteIndex", i._Int_Index);
    i._Int_ObjectCount = f.Int("_Int_ObjectCount", 1);
    i._Float_IconScale = f.Float("_Float_IconScale", 1.0f);
    i._Sprite_Item = f.String("_Sprite_Item", Cat("Sprite/Item/item_", i._Int_Index));
    i._Sprite_SubItem = f.String("_Sprite_SubItem", "");
    i._Int_Luk = f.Int("_Int_Luk", 0);
    i._Int_Int = f.Int("_Int_Int", 0);
    i._Int_Will = f.Int("_Int_Will", 0);
    i._Int_Mood = f.Int("_Int_Mood", 0);
    i._Int_Pop = f.Int("_Int_Pop", 0);
    return i;
}

// Type and class are required although they follow from the index; CheckFriends compares them with
// it, which exposes a record that was moved or copied without being adapted.
FriendInfo ParseFriend(const json& record, int index) {
    Fields f(record, kFriendCatalogue, index, "a friend",
             {"_Int_Index", "_Int_Type", "_Int_Class", "_Int_RequirementSpoonIndex", "_Int_MaxLevel",
              "_Str_Name", "_Double_BaseMPS", "_Double_BaseRate", "_Double_WorkDuration", "_Double_BaseCost",
              "_Double_CostPerMPS", "_Int_CostPerLevel", "_Int_FeverChance", "_Srite_Basic"});
    FriendInfo r;
    r._Int_Index = f.Int("_Int_Index");
    r._Int_Type = f.Int("_Int_Type");
    r._Int_Class = f.Int("_Int_Class");
    r._Int_RequirementSpoonIndex = f.Int("_Int_RequirementSpoonIndex");
    r._Int_MaxLevel = f.Int("_Int_MaxLevel");
    r._Str_Name = f.String("_Str_Name");
    r._Double_BaseMPS = f.Double("_Double_BaseMPS");
    r._Double_BaseRate = f.Double("_Double_BaseRate");
    r._Double_WorkDuration = f.Double("_Double_WorkDuration");
    r._Double_BaseCost = f.Double("_Double_BaseCost", 0.0);
    r._Double_CostPerMPS = f.Double("_Double_CostPerMPS");
    r._Int_CostPerLevel = f.Int("_Int_CostPerLevel");
    r._Int_FeverChance = f.Int("_Int_FeverChance");
    // The field name is spelled this way in the data as well, so changing it here would make
    // existing files fail the name check.
    r._Srite_Basic = f.String("_Srite_Basic", Cat("Sprite/Friend/friend_", r._Int_Index));
    return r;
}

PartTimeInfo ParsePartTime(const json& record, int index) {
    Fields f(
        record, kPartTimeCatalogue, index, "a part-time job",
        {"_Int_Index", "_Double_RewardRate", "_Double_RefSec", "_Double_TotalWorkSec", "_Int_CostImdComp",
         "_Int_RequirementIndex", "_Int_RequireSpoonIndex", "_Int_MAXlevel", "_Sprite_Icon"});
    PartTimeInfo j;
    j._Int_Index = f.Int("_Int_Index");
    j._Double_RewardRate = f.Double("_Double_RewardRate");
    j._Double_RefSec = f.Double("_Double_RefSec");
    j._Double_TotalWorkSec = f.Double("_Double_TotalWorkSec");
    j._Int_CostImdComp = f.Int("_Int_CostImdComp");
    // CheckPartTimes wants the index of the job before, so the default of -1 is accepted for the
    // first job; a later one that leaves the field out is refused.
    j._Int_RequirementIndex = f.Int("_Int_RequirementIndex", -1);
    j._Int_RequireSpoonIndex = f.Int("_Int_RequireSpoonIndex");
    j._Int_MAXlevel = f.Int("_Int_MAXlevel", 100);
    j._Sprite_Icon = f.String("_Sprite_Icon", Cat("Sprite/PartTime/job_", j._Int_Index));
    return j;
}

// All four fields are optional here. What an outcome must contain depends on its position in the
// list, which CheckLuckyCat judges: an outcome 2 without Reward_Buf gets -1 and is refused there.
LuckyCatEventInfo ParseLuckyCat(const json& record, int index) {
    Fields f(record, kLuckyCatCatalogue, index, "a lucky cat outcome",
             {"INDEX", "Reward_Buf", "Reward_Cash", "Reward_Money"});
    LuckyCatEventInfo c;
    c.INDEX = f.String("INDEX", "KEY");
    c.Reward_Buf = f.Int("Reward_Buf", -1);
    c.Reward_Cash = f.Int("Reward_Cash", 0);
    c.Reward_Money = f.Double("Reward_Money", 0.0);
    return c;
}

// NAME is the one required field. The position is used in messages alone, as a product carries no
// index of its own.
NewObject ParseShop(const json& record, int index) {
    Fields f(record, kShopCatalogue, index, "a shop product", {"ID", "NAME", "COST", "DES"});
    NewObject p;
    p.ID = f.String("ID", "KEY");
    p.NAME = f.String("NAME");
    p.COST = f.Float("COST", 0.0f);
    p.DES = f.String("DES", "DESCRIPTION");
    return p;
}

// --- checks ---

[[noreturn]] void Fail(const char* file, int record, std::string_view name, std::string_view field,
                       std::string_view problem) {
    // Builds the common form of the messages, such as "FILE: record 3 (Clover) field '_Int_MAXHP':
    // must be ...". The parenthesis is dropped for records without a name.
    std::string where = Cat(file, ": record ", record);
    if (!name.empty()) where += Cat(" (", name, ")");
    throw DataError(Cat(where, " field '", field, "': ", problem));
}

// For problems that belong to the file as a whole, such as a wrong number of records, where no
// single record can be named.
[[noreturn]] void FailFile(const char* file, std::string_view problem) {
    throw DataError(Cat(file, ": ", problem));
}

constexpr int kSpace1Lotteries = 28;  // lotteries 0-27; 28 opens space 2
constexpr int kMinLotteries = kSpace1Lotteries + 1;
constexpr int kLastSpace1Lottery = kSpace1Lotteries - 1;
constexpr int kMinItems = 68;
constexpr int kLastSpace1Item = 46;
constexpr int kLastSpace2Item = 57;
constexpr int kFriendTypes = 4;
constexpr int kFriendClasses = 4;
constexpr int kFriends = kFriendTypes * kFriendClasses;
constexpr int kMaxJobLevel = 333;  // 0.003 off per level: level 333 still leaves a run of 0.1 %
constexpr int kMinLuckyCatOutcomes = 3;
constexpr int kHighestBuff = 3;
constexpr int kShopProducts = 6;

// Popularity the visitors need: three in space 1 and two more in space 2 at 1000 each, one at 6000 in
// space 3.
constexpr long long kSpace1Popularity = 3000;
constexpr long long kSpace2Popularity = 5000;
constexpr long long kSpace3Popularity = 6000;

bool IsSpoonClass(int c) {
    return c >= 0 && c <= kHighestSpoonClass;
}

// Returns the class whose spoon is this item, or 0 for other items: item 18 gives 3, item 19 gives
// 0. The search starts at class 1, so 0 can double as "not a purchasable spoon".
int SpoonClassOfItem(int item) {
    for (int c = 1; c <= kHighestSpoonClass; ++c)
        if (kSpoonItemOfClass[static_cast<size_t>(c)] == item) return c;
    return 0;
}

// The counts come first, so that the record checks can rely on the indexes the game names.
void CheckCounts(const Catalogues& c) {
    // The sizes become int so that they compare with the int limits without mixing signed and
    // unsigned.
    auto count = [](const auto& list) { return static_cast<int>(list.size()); };
    if (count(c.lotteries) < kMinLotteries)
        FailFile(kLotteryCatalogue,
                 Cat("has ", count(c.lotteries), " lotteries; the game needs at least ", kMinLotteries,
                     " (0-27 for space 1, and 28 as the first lottery of space 2)"));
    if (count(c.items) < kMinItems)
        FailFile(kItemCatalogue, Cat("has ", count(c.items), " items; the game needs at least ", kMinItems,
                                     " (0-46 for space 1, 47-57 for space 2, 58 on for space 3)"));
    // An exact count, unlike those of lotteries and items: type and class are computed from the
    // position, and the graph addresses the highest class as the last four friends.
    if (count(c.friends) != kFriends)
        FailFile(kFriendCatalogue, Cat("has ", count(c.friends), " friends; the game has exactly ", kFriends,
                                       " (", kFriendTypes, " types with ", kFriendClasses, " classes each)"));
    if (count(c.partTimes) < 1)
        FailFile(kPartTimeCatalogue, "has no jobs; the part-time tab needs at least one");
    if (count(c.luckyCat) < kMinLuckyCatOutcomes)
        FailFile(kLuckyCatCatalogue,
                 Cat("has ", count(c.luckyCat), " outcomes; the lucky cat needs at least ",
                     kMinLuckyCatOutcomes, " (coins, gems, then buffs)"));
    if (count(c.shop) != kShopProducts)
        FailFile(kShopCatalogue, Cat("has ", count(c.shop), " products; the shop shows exactly ",
                                     kShopProducts, " (three coin packs, hands, Midas, Midas and hands)"));
}

void CheckLotteries(const Catalogues& c) {
    const char* file = kLotteryCatalogue;
    int count = static_cast<int>(c.lotteries.size());
    for (int i = 0; i < count; ++i) {
        const LotteryInfo& l = c.lotteries[static_cast<size_t>(i)];
        // Fail throws, so a failed check ends the validation; the lines after a check can rely on
        // what it established.
        auto fail = [&](std::string_view field, std::string_view problem) {
            Fail(file, i, l._Str_Name, field, problem);
        };
        // From here on index and position are interchangeable. The graph depends on this: it uses
        // the stored index to find a record's node.
        if (l._Int_LotteryIndex != i)
            fail("_Int_LotteryIndex", Cat("is ", l._Int_LotteryIndex, " but the record stands at position ",
                                          i, "; lotteries are listed in index order from 0"));
        int grades = static_cast<int>(l._Arr_probabilty.size());
        if (grades < 3)
            fail("_Arr_probabilty",
                 Cat("has ", grades,
                     " prize grades; a lottery needs at least 3 (the ticket lists the top three)"));
        // Added up in 64 bits, so a sum beyond the int range is seen and reported instead of
        // wrapping: 2000000000 + 2000000000 stays 4000000000.
        long long total = 0;
        for (int g = 0; g < grades; ++g) {
            int w = l._Arr_probabilty[static_cast<size_t>(g)];
            if (w < 0) fail("_Arr_probabilty", Cat("grade ", g, " has the negative weight ", w));
            total += w;
        }
        // Weights may be 0 one by one, but with all of them 0 no grade could be drawn. Negative
        // weights were refused in the loop, so a total of 0 can't come from values that cancel
        // out.
        if (total == 0) fail("_Arr_probabilty", "needs at least one grade with a weight above 0");
        if (total > std::numeric_limits<int>::max())
            fail("_Arr_probabilty",
                 Cat("the weights add up to ", total, ", more than the largest whole number ",
                     std::numeric_limits<int>::max()));
        if (l._Int_LotteryType < 0) fail("_Int_LotteryType", "is negative; ticket types start at 0");
        // Asked after the type is known not to be negative.
        int slots = LotteryInfo::SlotCount(l._Int_LotteryType);
        // The first prize takes no slot of its own in this count. With 6 slots, 7 grades pass and
        // 8 are refused.
        if (grades - 1 > slots)
            fail("_Arr_probabilty",
                 Cat("has ", grades, " grades, but a ticket of type ", l._Int_LotteryType, " has only ",
                     slots, " slots for the ", grades - 1, " grades below the first prize"));
        if (l._Int_MAXHP < 1) fail("_Int_MAXHP", "must be at least 1 (scratches a ticket takes)");
        if (l._Int_MAXLevel < 1) fail("_Int_MAXLevel", "must be at least 1");
        // Written as "not above 0" rather than "0 or less", so a NaN would fail as well.
        if (!(l._Double_BasicPrize > 0)) fail("_Double_BasicPrize", "must be above 0 (the prize unit)");
        if (l._Double_IncreaseRate < 0) fail("_Double_IncreaseRate", "must not be negative");
        if (l._Int_MAXRequiredCount < 0) fail("_Int_MAXRequiredCount", "must not be negative");
        if (l._Int_CostIncFactor < 0)
            fail("_Int_CostIncFactor", "must not be negative (0 drops the level step)");
        if (l._Int_BackColorIndex < 0) fail("_Int_BackColorIndex", "must not be negative");
        if (l._Arr_SlotSprite.empty())
            fail("_Arr_SlotSprite", "is empty; leave it out for the usual symbols or list at least one");
        // Lotteries 0 and 28 are given at level 1; every other one is unlocked only once its item is owned.
        bool given = i == 0 || i == kSpace1Lotteries;
        // The value -1 is accepted for the two given lotteries alone. Each other value must be a
        // real item, so with 68 items 67 passes, while 68 and -2 are refused for any lottery.
        int item = l._Int_RequireItemIndex;
        int items = static_cast<int>(c.items.size());
        if (item == -1 && !given)
            fail("_Int_RequireItemIndex",
                 "is -1, but a lottery is unlocked only once its item is owned; name item 0 "
                 "(owned from the first run) for none");
        if (!(given && item == -1) && (item < 0 || item >= items))
            fail("_Int_RequireItemIndex",
                 Cat("names item ", item, ", but the items go from 0 to ", items - 1));
    }
}

void CheckItems(const Catalogues& c) {
    const char* file = kItemCatalogue;
    int count = static_cast<int>(c.items.size());
    int lotteries = static_cast<int>(c.lotteries.size());
    for (int i = 0; i < count; ++i) {
        const ItemInfo& it = c.items[static_cast<size_t>(i)];
        auto fail = [&](std::string_view field, std::string_view problem) {
            Fail(file, i, "", field, problem);
        };
        if (it._Int_Index != i)
            fail("_Int_Index", Cat("is ", it._Int_Index, " but the record stands at position ", i,
                                   "; items are listed in index order from 0"));
        int spoon = SpoonClassOfItem(i);
        // Compares in both directions: a spoon item with the wrong class fails, and so does an
        // ordinary item that claims one. Item 11 must have 2 and item 12 must have 0.
        if (it._Int_SpoonIndex != spoon) {
            if (spoon > 0)
                fail("_Int_SpoonIndex",
                     Cat("must be ", spoon, ": item ", i, " is the spoon of class ", spoon));
            fail("_Int_SpoonIndex", Cat("is ", it._Int_SpoonIndex,
                                        ", but only items 5, 11, 18, 26, 36, 46 and 57 are spoons "
                                        "(classes 1 to 7); every other item has 0"));
        }
        if (it._Int_ObjectIndex < 0) fail("_Int_ObjectIndex", "must not be negative");
        // Item 0 is tested separately because SpoonClassOfItem returns 0 for it, as it does for
        // items that aren't spoons.
        if ((spoon > 0 || i == 0) && it._Int_ObjectIndex != 0)
            fail("_Int_ObjectIndex", "must be 0: spoons are held in the character's hand (object 0)");
        // Requiring a lower index rules out an item that needs itself and circles made of this
        // field alone. Circles through lotteries or spoon classes remain possible and are left to
        // the graph.
        if (it._Int_RequirementItem != -1 && (it._Int_RequirementItem < 0 || it._Int_RequirementItem >= i))
            fail("_Int_RequirementItem", Cat("is ", it._Int_RequirementItem,
                                             "; an item can only require an earlier item, or -1 for none"));
        // The bound comes from the lottery list. Without it the graph would turn a number that is
        // too high into the node of some item and follow the wrong requirement.
        if (it._Int_RequirementLottery != -1 &&
            (it._Int_RequirementLottery < 0 || it._Int_RequirementLottery >= lotteries))
            fail("_Int_RequirementLottery",
                 Cat("names lottery ", it._Int_RequirementLottery, ", but the lotteries go from 0 to ",
                     lotteries - 1, " (-1 for none)"));
        if (!IsSpoonClass(it._Int_RequireSpoonIndex))
            fail("_Int_RequireSpoonIndex",
                 Cat("is ", it._Int_RequireSpoonIndex, "; spoon classes go from 0 to ", kHighestSpoonClass));
        if (it._Double_Cost < 0) fail("_Double_Cost", "must not be negative");
        if (it._Int_CrystalCost < 0) fail("_Int_CrystalCost", "must not be negative");
        if (it._Int_ObjectCount < 1)
            fail("_Int_ObjectCount", "must be at least 1 (copies of the furniture shown)");
        if (!(it._Float_IconScale > 0)) fail("_Float_IconScale", "must be above 0");
        // This item is the gate to space 2, so its lottery is fixed and not a free choice of the
        // data.
        if (i == kSpoonItemOfClass[6] && it._Int_RequirementLottery != kLastSpace1Lottery)
            fail("_Int_RequirementLottery",
                 Cat("must be ", kLastSpace1Lottery,
                     ": the Red Diamond Spoon waits for the last lottery of space 1"));
    }
}

void CheckFriends(const Catalogues& c) {
    const char* file = kFriendCatalogue;
    int count = static_cast<int>(c.friends.size());
    for (int i = 0; i < count; ++i) {
        const FriendInfo& f = c.friends[static_cast<size_t>(i)];
        auto fail = [&](std::string_view field, std::string_view problem) {
            Fail(file, i, f._Str_Name, field, problem);
        };
        if (f._Int_Index != i)
            fail("_Int_Index", Cat("is ", f._Int_Index, " but the record stands at position ", i,
                                   "; friends are listed in index order from 0"));
        // Friends are laid out class by class with four types in each. Friend 6 must have type 6 %
        // 4 = 2 and class 6 / 4 = 1.
        if (f._Int_Type != i % kFriendTypes)
            fail("_Int_Type", Cat("must be ", i % kFriendTypes, ": friend i has the type i % 4"));
        if (f._Int_Class != i / kFriendTypes)
            fail("_Int_Class", Cat("must be ", i / kFriendTypes, ": friend i has the class i / 4"));
        if (!IsSpoonClass(f._Int_RequirementSpoonIndex))
            fail("_Int_RequirementSpoonIndex", Cat("is ", f._Int_RequirementSpoonIndex,
                                                   "; spoon classes go from 0 to ", kHighestSpoonClass));
        if (i >= kFriendTypes) {
            // The same type one class lower, so friend 6 is compared with friend 2. An equal spoon
            // class is allowed. The subtraction can't go below 0, since the first four friends are
            // skipped.
            const FriendInfo& lower = c.friends[static_cast<size_t>(i - kFriendTypes)];
            if (f._Int_RequirementSpoonIndex < lower._Int_RequirementSpoonIndex)
                fail("_Int_RequirementSpoonIndex",
                     Cat("is ", f._Int_RequirementSpoonIndex, ", lower than the ",
                         lower._Int_RequirementSpoonIndex, " of the class below it (friend ",
                         lower._Int_Index, ")"));
        }
        if (f._Int_MaxLevel < 1) fail("_Int_MaxLevel", "must be at least 1");
        if (!(f._Double_BaseRate > 0)) fail("_Double_BaseRate", "must be above 0");
        if (!(f._Double_WorkDuration > 0)) fail("_Double_WorkDuration", "must be above 0 seconds");
        // Thousandths, so 25 means 2.5 %. Both ends are allowed: 0 for no fever and 1000 for a
        // certain one.
        if (f._Int_FeverChance < 0 || f._Int_FeverChance > 1000)
            fail("_Int_FeverChance",
                 Cat("is ", f._Int_FeverChance, "; a chance in thousandths goes from 0 to 1000"));
        if (f._Double_BaseMPS < 0) fail("_Double_BaseMPS", "must not be negative");
        if (f._Double_BaseCost < 0) fail("_Double_BaseCost", "must not be negative");
        if (f._Double_CostPerMPS < 0) fail("_Double_CostPerMPS", "must not be negative");
        if (f._Int_CostPerLevel < 0) fail("_Int_CostPerLevel", "must not be negative");
    }
}

void CheckPartTimes(const Catalogues& c) {
    const char* file = kPartTimeCatalogue;
    int count = static_cast<int>(c.partTimes.size());
    for (int i = 0; i < count; ++i) {
        const PartTimeInfo& j = c.partTimes[static_cast<size_t>(i)];
        auto fail = [&](std::string_view field, std::string_view problem) {
            Fail(file, i, "", field, problem);
        };
        if (j._Int_Index != i)
            fail("_Int_Index", Cat("is ", j._Int_Index, " but the record stands at position ", i,
                                   "; jobs are listed in index order from 0"));
        // Jobs form one chain in list order, so the field has a single permitted value: -1 for job
        // 0, 0 for job 1 and so on.
        if (j._Int_RequirementIndex != i - 1)
            fail("_Int_RequirementIndex",
                 i == 0 ? "must be -1: the first job requires none"
                        : Cat("must be ", i - 1, ": each job requires the one before it"));
        // At the limit 333 * 0.003 = 0.999 is taken off the run; one level more would give 1.002
        // and leave a negative time.
        if (j._Int_MAXlevel < 1 || j._Int_MAXlevel > kMaxJobLevel)
            fail("_Int_MAXlevel", Cat("is ", j._Int_MAXlevel, "; it goes from 1 to ", kMaxJobLevel,
                                      " (each level takes 0.3 % off the run, which must stay above 0)"));
        if (!(j._Double_TotalWorkSec > 0)) fail("_Double_TotalWorkSec", "must be above 0 seconds");
        if (j._Int_CostImdComp < 1) fail("_Int_CostImdComp", "must be at least 1 gem");
        if (!IsSpoonClass(j._Int_RequireSpoonIndex))
            fail("_Int_RequireSpoonIndex",
                 Cat("is ", j._Int_RequireSpoonIndex, "; spoon classes go from 0 to ", kHighestSpoonClass));
        // Compares neighbours, which is enough to make the whole list ascending. Equal classes
        // pass.
        if (i > 0 &&
            j._Int_RequireSpoonIndex < c.partTimes[static_cast<size_t>(i - 1)]._Int_RequireSpoonIndex)
            fail("_Int_RequireSpoonIndex", "is lower than that of the job before it; jobs open in order");
        if (j._Double_RewardRate < 0) fail("_Double_RewardRate", "must not be negative");
        if (j._Double_RefSec < 0) fail("_Double_RefSec", "must not be negative");
    }
}

void CheckLuckyCat(const Catalogues& c) {
    const char* file = kLuckyCatCatalogue;
    int count = static_cast<int>(c.luckyCat.size());
    for (int i = 0; i < count; ++i) {
        const LuckyCatEventInfo& o = c.luckyCat[static_cast<size_t>(i)];
        auto fail = [&](std::string_view field, std::string_view problem) {
            Fail(file, i, "", field, problem);
        };
        if (o.Reward_Cash < 0) fail("Reward_Cash", "must not be negative");
        if (o.Reward_Money < 0) fail("Reward_Money", "must not be negative");
        // The meaning of an outcome comes from its position: 0 pays coins, 1 pays gems and the
        // rest start buffs. Moving a record therefore changes which of its fields must be filled.
        if (i == 0 && !(o.Reward_Money > 0))
            fail("Reward_Money", "must be above 0: outcome 0 pays coins (\"<amount> Coins\")");
        if (i == 1 && o.Reward_Cash <= 0)
            fail("Reward_Cash", "must be above 0: outcome 1 pays gems (\"<n> Gem\")");
        if (i >= 2 && (o.Reward_Buf < 0 || o.Reward_Buf > kHighestBuff))
            fail("Reward_Buf",
                 Cat("is ", o.Reward_Buf, "; outcomes from 2 on start a buff from 0 to ", kHighestBuff,
                     " (0 cat scratch, 1 auto scratch, 2 double income, 3 long double income)"));
        // Outcomes from 2 on have passed the range test above, so this can still fail for the
        // first two alone, where a buff is not required but may be given.
        if (o.Reward_Buf > kHighestBuff)
            fail("Reward_Buf",
                 Cat("is ", o.Reward_Buf, "; buffs go from 0 to ", kHighestBuff, ", -1 for none"));
    }
}

// --- the no-dead-end check: what each record needs before the player can have it ---

struct Need {
    // One edge of the requirement graph. It keeps the field and the wording beside the target so
    // that a circle can be reported in the designer's terms.
    int to;                // node of the requirement
    const char* field;     // the field that makes it
    std::string how;       // "needs item 7"
    bool authored = true;  // false for the game's own rules (the previous lottery, the previous class…)
};

// One node of the graph: the record with its requirements, and the texts that a message about it
// is made of.
struct Requirement {
    const char* file;
    int record;
    std::string name;   // designer's name, may be empty
    std::string label;  // "lottery 3 (Four-Leaf Clover)"
    std::vector<Need> needs;
};

// Puts lotteries, items, friends and jobs into one list of nodes and draws an edge from each
// record to what it needs. A lottery or friend stands for that record at its highest level
// wherever it is needed. The constructor builds everything, and the public checks only read it. It
// expects catalogues that have passed the count and record checks, because indexes are turned into
// node numbers without a test.
class RequirementGraph {
  public:
    explicit RequirementGraph(const Catalogues& c) : c_(c) {
        // The four groups must be added in this order, which is the one the helpers from Lottery
        // to Job compute node numbers by. All nodes are in place before the first edge is drawn,
        // since an edge may lead to a later group.
        for (const LotteryInfo& l : c.lotteries)
            Add(kLotteryCatalogue, l._Int_LotteryIndex, l._Str_Name, "lottery");
        for (const ItemInfo& i : c.items) Add(kItemCatalogue, i._Int_Index, "", "item");
        for (const FriendInfo& f : c.friends) Add(kFriendCatalogue, f._Int_Index, f._Str_Name, "friend");
        for (const PartTimeInfo& j : c.partTimes) Add(kPartTimeCatalogue, j._Int_Index, "", "job");

        for (const LotteryInfo& l : c.lotteries) {
            int n = Lottery(l._Int_LotteryIndex);
            if (l._Int_RequireItemIndex >= 0) NeedItem(n, "_Int_RequireItemIndex", l._Int_RequireItemIndex);
            // Lotteries open one after another: lottery 12 waits for lottery 11 at its highest
            // level. Lottery 0 has no predecessor.
            if (l._Int_LotteryIndex > 0) NeedLotteryMax(n, "_Int_LotteryIndex", l._Int_LotteryIndex - 1);
        }
        for (const ItemInfo& i : c.items) {
            int n = Item(i._Int_Index);
            if (i._Int_RequirementItem >= 0) NeedItem(n, "_Int_RequirementItem", i._Int_RequirementItem);
            if (i._Int_RequirementLottery >= 0)
                NeedLotteryMax(n, "_Int_RequirementLottery", i._Int_RequirementLottery);
            // A spoon class is turned into the item that grants it, so limits by class take part
            // in the search for circles like direct item requirements.
            NeedSpoon(n, "_Int_RequireSpoonIndex", i._Int_RequireSpoonIndex);
            if (i._Int_Index == kSpoonItemOfClass[6]) {
                // The spoon that opens space 2 waits for the whole of space 1.
                for (int k = 1; k < i._Int_Index; ++k) NeedItem(n, "_Int_Index", k, /*authored=*/false);
                // With 16 friends this covers 12 to 15, the highest class of each type. Their
                // lower classes follow through the edges between classes, so they aren't listed.
                for (int k = kFriends - kFriendTypes; k < kFriends; ++k)
                    NeedFriendMax(n, "_Int_Index", k, /*authored=*/false);
            }
        }
        for (const FriendInfo& f : c.friends) {
            int n = Friend(f._Int_Index);
            NeedSpoon(n, "_Int_RequirementSpoonIndex", f._Int_RequirementSpoonIndex);
            // Friend 6 waits for friend 2, the same type one class down, at its highest level.
            if (f._Int_Class > 0)
                NeedFriendMax(n, "_Int_Class", f._Int_Index - kFriendTypes, /*authored=*/false);
        }
        for (const PartTimeInfo& j : c.partTimes) {
            int n = Job(j._Int_Index);
            if (j._Int_RequirementIndex >= 0) {
                nodes_[static_cast<size_t>(n)].needs.push_back({Job(j._Int_RequirementIndex),
                                                                "_Int_RequirementIndex",
                                                                Cat("needs job ", j._Int_RequirementIndex)});
            }
            NeedSpoon(n, "_Int_RequireSpoonIndex", j._Int_RequireSpoonIndex);
        }
    }

    // Refuses requirements that go round in a circle: none of the records on it could ever be had.
    void CheckNoCircle() const {
        // A depth-first search with a stack of its own. A node is on the path from its first visit
        // until all its needs are done, so meeting a node in state 1 closes a circle. Nodes in
        // state 2 are not entered again, which keeps the work in proportion to nodes and edges. If
        // 3 needs 7, 7 needs 9 and 9 needs 3, the path is 3, 7, 9 when 3 turns up again.
        std::vector<int> state(nodes_.size(), 0);  // 0 not seen, 1 on the path, 2 done
        std::vector<std::pair<int, size_t>> path;  // node and the need being followed
        for (size_t start = 0; start < nodes_.size(); ++start) {
            if (state[start] != 0) continue;
            path.push_back({static_cast<int>(start), 0});
            state[start] = 1;
            while (!path.empty()) {
                // References into path: they must not be used after the push_back further down,
                // which may move the elements.
                auto& [node, next] = path.back();
                const auto& needs = nodes_[static_cast<size_t>(node)].needs;
                if (next == needs.size()) {
                    state[static_cast<size_t>(node)] = 2;
                    path.pop_back();
                    continue;
                }
                // next moves on before the descent, so each entry on the path points one past the
                // need being followed. ReportCircle subtracts that 1 again.
                int to = needs[next++].to;
                if (state[static_cast<size_t>(to)] == 1) ReportCircle(path, to);
                if (state[static_cast<size_t>(to)] == 0) {
                    state[static_cast<size_t>(to)] = 1;
                    path.push_back({to, 0});
                }
            }
        }
    }

    // Items that need popularity must find it among the items the player can own before them.
    void CheckPopularityReachable() const {
        for (const ItemInfo& item : c_.items) {
            if (item._Int_RequirePop <= 0) continue;
            // Items in this set can be had only after the item itself, so their popularity can't
            // help to reach it. The item is in the set too, which excludes its own popularity.
            std::vector<bool> after = NeedersOf(Item(item._Int_Index));
            long long available = 0;
            // All other items count, whatever their position in the list. If an item asks for 500
            // and these give 450 together, the data is refused.
            for (const ItemInfo& other : c_.items)
                if (!after[static_cast<size_t>(Item(other._Int_Index))]) available += other._Int_Pop;
            if (available < item._Int_RequirePop)
                Fail(kItemCatalogue, item._Int_Index, "", "_Int_RequirePop",
                     Cat("needs ", item._Int_RequirePop,
                         " popularity, but the items that can be owned before it "
                         "give only ",
                         available, " together"));
        }
    }

  private:
    // These four map an index within a kind to a node number, each group starting where the one
    // before ends. With 29 lotteries, 68 items and 16 friends, item 0 is node 29, friend 0 is node
    // 97 and job 0 is node 113.
    int Lottery(int i) const { return i; }
    int Item(int i) const { return static_cast<int>(c_.lotteries.size()) + i; }
    int Friend(int i) const { return Item(static_cast<int>(c_.items.size())) + i; }
    int Job(int i) const { return Friend(static_cast<int>(c_.friends.size())) + i; }

    // Appends the node at the end, so its number is the count of nodes added before it. The label
    // is prepared here for the chain in ReportCircle.
    void Add(const char* file, int record, const std::string& name, const char* kind) {
        std::string label = Cat(kind, " ", record);
        if (!name.empty()) label += Cat(" (", name, ")");
        nodes_.push_back({file, record, name, std::move(label), {}});
    }
    void NeedItem(int from, const char* field, int item, bool authored = true) {
        nodes_[static_cast<size_t>(from)].needs.push_back(
            {Item(item), field, Cat("needs item ", item), authored});
    }
    void NeedLotteryMax(int from, const char* field, int lottery, bool authored = true) {
        nodes_[static_cast<size_t>(from)].needs.push_back(
            {Lottery(lottery), field, Cat("needs lottery ", lottery, " at its highest level"), authored});
    }
    void NeedFriendMax(int from, const char* field, int friendIndex, bool authored) {
        nodes_[static_cast<size_t>(from)].needs.push_back(
            {Friend(friendIndex), field, Cat("needs friend ", friendIndex, " at its highest level"),
             authored});
    }
    // Class 3 leads to item 18 and reads "needs spoon class 3 (item 18)". The item is named
    // because the field itself holds only the class.
    void NeedSpoon(int from, const char* field, int spoonClass) {
        if (spoonClass < 1) return;  // the wooden spoon is everyone's from the start
        int item = kSpoonItemOfClass[static_cast<size_t>(spoonClass)];
        nodes_[static_cast<size_t>(from)].needs.push_back(
            {Item(item), field, Cat("needs spoon class ", spoonClass, " (item ", item, ")")});
    }

    // Names the circle from its first step that a designer wrote (the game's own rules cannot be changed in
    // the files), and every step around it.
    [[noreturn]] void ReportCircle(const std::vector<std::pair<int, size_t>>& path, int to) const {
        // The path may begin with records that merely lead to the circle. In 1, 4, 6 with 6
        // needing 4, the search skips 1 and the report covers 4 and 6. The loop needs no bound,
        // since the caller passes a node that is on the path.
        size_t first = 0;
        while (path[first].first != to) ++first;
        std::vector<std::pair<const Requirement*, const Need*>> steps;
        for (size_t k = first; k < path.size(); ++k) {
            const Requirement& r = nodes_[static_cast<size_t>(path[k].first)];
            // The index was advanced before the step was followed, so the need in question is the
            // one before it.
            steps.push_back({&r, &r.needs[path[k].second - 1]});
        }
        auto start =
            std::find_if(steps.begin(), steps.end(), [](const auto& step) { return step.second->authored; });
        // A circle has no natural beginning, so turning the list keeps it correct. If no step is
        // authored, the order of the search stays.
        if (start != steps.end()) std::rotate(steps.begin(), start, steps.end());
        std::string chain;
        for (const auto& [r, need] : steps) {
            if (!chain.empty()) chain += "; ";
            chain += Cat(r->label, " ", need->how);
        }
        // The message is filed under the step now in front, so file, record and field match the
        // first link of the chain.
        const auto& [r, need] = steps.front();
        Fail(r->file, r->record, r->name, need->field,
             Cat("the requirements go round in a circle, so none of them can ever be met: ", chain));
    }

    // Every record that needs `node`, directly or through others.
    std::vector<bool> NeedersOf(int node) const {
        // Starts with the node itself and marks records that need a marked one, pass after pass,
        // until a pass adds nothing. If job 2 needs job 1 and job 1 needs item 5, starting at item
        // 5 marks both jobs. Marks are never taken back, so the loop ends even when requirements
        // form a circle.
        std::vector<bool> marked(nodes_.size(), false);
        marked[static_cast<size_t>(node)] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t n = 0; n < nodes_.size(); ++n) {
                if (marked[n]) continue;
                for (const Need& need : nodes_[n].needs) {
                    if (marked[static_cast<size_t>(need.to)]) {
                        marked[n] = grew = true;
                        break;
                    }
                }
            }
        }
        return marked;
    }

    // Refers to the caller's catalogues, which must outlive the graph.
    const Catalogues& c_;
    std::vector<Requirement> nodes_;
};

// Adds up popularity from item 0 to the last item of each space, so the sums include the earlier
// spaces. Items 0 to 46 must give 3000 and items 0 to 57 must give 5000; the last goal counts the
// whole list. The fixed last indexes lie within the list because CheckCounts asks for at least 68
// items.
void CheckVisitorPopularity(const Catalogues& c) {
    struct Goal {
        int lastItem;
        long long needed;
        const char* who;
    };
    const Goal goals[] = {
        {kLastSpace1Item, kSpace1Popularity, "the visitors of space 1 need"},
        {kLastSpace2Item, kSpace2Popularity, "the visitors of space 2 need"},
        {static_cast<int>(c.items.size()) - 1, kSpace3Popularity, "the visitor of space 3 needs"},
    };
    for (const Goal& goal : goals) {
        long long total = 0;
        for (int i = 0; i <= goal.lastItem; ++i) total += c.items[static_cast<size_t>(i)]._Int_Pop;
        if (total < goal.needed)
            FailFile(kItemCatalogue,
                     Cat("records 0-", goal.lastItem, " field '_Int_Pop': items 0 to ", goal.lastItem,
                         " give ", total, " popularity together, but ", goal.who, " ", goal.needed));
    }
}

}  // namespace

// Throws DataError at the first problem and returns normally when the set is usable. The record
// checks must come before the graph, which trusts their index ranges. Circles are looked for
// before popularity is counted, because items on a circle could not be owned and their popularity
// would be counted in vain.
void ValidateCatalogues(const Catalogues& catalogues) {
    CheckCounts(catalogues);
    CheckLotteries(catalogues);
    CheckItems(catalogues);
    CheckFriends(catalogues);
    CheckPartTimes(catalogues);
    CheckLuckyCat(catalogues);

    RequirementGraph graph(catalogues);
    graph.CheckNoCircle();
    CheckVisitorPopularity(catalogues);
    graph.CheckPopularityReachable();
}

// Parses all six files before checking them, since many rules compare records of different files.
// The result is returned only after validation, so a caller gets a complete and consistent set or
// an exception.
Catalogues LoadCatalogues(const Resources& resources) {
    Catalogues c;
    c.lotteries = ReadCatalogue<LotteryInfo>(resources, kLotteryCatalogue, ParseLottery);
    c.items = ReadCatalogue<ItemInfo>(resources, kItemCatalogue, ParseItem);
    c.friends = ReadCatalogue<FriendInfo>(resources, kFriendCatalogue, ParseFriend);
    c.partTimes = ReadCatalogue<PartTimeInfo>(resources, kPartTimeCatalogue, ParsePartTime);
    c.luckyCat = ReadCatalogue<LuckyCatEventInfo>(resources, kLuckyCatCatalogue, ParseLuckyCat);
    c.shop = ReadCatalogue<NewObject>(resources, kShopCatalogue, ParseShop);
    ValidateCatalogues(c);
    return c;
}

}  // namespace d2g
