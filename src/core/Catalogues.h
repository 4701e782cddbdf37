#pragma once
// The game's designer catalogues: lotteries, items, friends, part-time jobs, lucky-cat outcomes and shop
// products, loaded from data/catalogues/ and checked as a whole before the game uses them.
//
// Each file is {"records": [ … ]} with one object per record, in index order; a record's keys are exactly the
// field names of its type ("_Int_LotteryIndex", "_Arr_probabilty", "_Srite_Basic"…). A field the game can do
// without may be left out and takes its default; pictures default to their conventional resource path
// ("Sprite/Item/item_<index>"…).
//
// Designer notes: write them as comments (// to the end of the line, or /* … */) anywhere in the file. Inside
// a record a key starting with "//" or "_Str_Note" is a note as well and is skipped, whatever its value
// ("//": "cheap on purpose", "_Str_Note": "…"). Every other key that is not a field is refused as a typo.
//
// Loading refuses any catalogue that would crash the game or leave the player stuck: a record out of place,
// an impossible value, a requirement on something that does not exist, requirements that go round in a
// circle, or too little popularity for the visitors. The DataError names the file, the record and the field,
// and says what is wrong in the designer's terms.
#include <array>
#include <vector>

#include "engine/DataRecords.h"
#include "lottery/LotteryInfo.h"
#include "lottery/LuckyCatEventInfo.h"
#include "progression/FriendInfo.h"
#include "progression/ItemInfo.h"
#include "progression/PartTimeInfo.h"
#include "rewards/NewObject.h"

namespace d2g {

class Resources;

struct Catalogues {
    std::vector<LotteryInfo> lotteries;
    std::vector<ItemInfo> items;
    std::vector<FriendInfo> friends;
    std::vector<PartTimeInfo> partTimes;
    std::vector<LuckyCatEventInfo> luckyCat;
    std::vector<NewObject> shop;
};

// The files, by their path under data/.
inline constexpr const char* kLotteryCatalogue = "catalogues/lotteries.json";
inline constexpr const char* kItemCatalogue = "catalogues/items.json";
inline constexpr const char* kFriendCatalogue = "catalogues/friends.json";
inline constexpr const char* kPartTimeCatalogue = "catalogues/parttimes.json";
inline constexpr const char* kLuckyCatCatalogue = "catalogues/luckycat.json";
inline constexpr const char* kShopCatalogue = "catalogues/shop.json";

// The item that grants each spoon class (class 0, the wooden spoon, is item 0, given to every new player).
inline constexpr std::array<int, 8> kSpoonItemOfClass = {0, 5, 11, 18, 26, 36, 46, 57};
inline constexpr int kHighestSpoonClass = 7;

// Loads the six files and validates them together. Throws DataError.
Catalogues LoadCatalogues(const Resources& resources);

// The checks of LoadCatalogues on catalogues already in memory (tools and tests build them in code).
// Throws DataError naming the file, record and field at fault.
void ValidateCatalogues(const Catalogues& catalogues);

}  // namespace d2g
