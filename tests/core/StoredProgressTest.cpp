// The game manager's stored-key operations: their keys, defaults, read rules and which save each write uses.
#include <functional>

#include "CoreFixture.h"

namespace d2g::test {
namespace {

class StoredProgressTest : public CoreFixture {
  protected:
    // The progress has to be in the store before the launch. The save count is cleared after it,
    // so a count of 0 or 1 in a test comes from the call under test and not from starting up.
    StoredProgressTest() {
        StoreProgress("0", 0);
        Launch();
        SaveManager::ResetCountForTests();
    }
};

// The marker for a missing key is -99 because 0 and -1 are themselves values to be tested as
// stored.
struct ItemCase {
    int stored;  // -99: missing
    bool owned;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const ItemCase& c, std::ostream* out) {
    *out << "stored " << c.stored;
}

// The fixture already is a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ItemFlagTest : public StoredProgressTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemFlagTest, OwnedOnlyWhenTheStoredFlagIsOne) {
    // Item 7 lives under the prefix KEY_2 followed by its index. For the missing case nothing is
    // written, so the default is what gets read.
    if (GetParam().stored != -99) prefs.SetInt("KEY_27", GetParam().stored);
    EXPECT_EQ(gm().LoadItem(7), GetParam().owned);
}

INSTANTIATE_TEST_SUITE_P(Flags, ItemFlagTest,
                         ::testing::Values(ItemCase{-99, false}, ItemCase{0, false}, ItemCase{1, true},
                                           ItemCase{2, false}, ItemCase{-1, false}));

// The index follows the prefix with no separator or padding: lottery 1 is KEY_11 and lottery 10 is
// KEY_110. A changed format would leave progress that is already stored out of reach.
TEST_F(StoredProgressTest, KeyFamiliesAppendTheIndexDigits) {
    gm().SaveLotteryLevel(1, 4);
    gm().SaveLotteryLevel(10, 9);
    gm().SaveFriendLevel(1, 6);
    gm().SaveItem(1, 1);
    gm().SavePartTimeLevel(1, 2);
    gm().DeletePartTimeStartTime(10);
    EXPECT_EQ(prefs.GetInt("KEY_11"), 4);
    EXPECT_EQ(prefs.GetInt("KEY_110"), 9);
    EXPECT_EQ(prefs.GetInt("KEY_31"), 6);
    EXPECT_EQ(prefs.GetInt("KEY_21"), 1);
    EXPECT_EQ(prefs.GetInt("_KEY_41"), 2);
    // Deleting a start time overwrites the entry with -1 and keeps the key.
    EXPECT_EQ(prefs.GetString("_KEY_510"), "-1");
    // each reads back its own entry only
    EXPECT_EQ(gm().LoadLotteryLevel(1), 4);
    EXPECT_EQ(gm().LoadLotteryLevel(10), 9);
    EXPECT_EQ(gm().LoadLotteryLevel(11), 0);
    EXPECT_EQ(gm().LoadFriendLevel(1), 6);
    EXPECT_EQ(gm().LoadFriendLevel(10), 0);
    EXPECT_EQ(gm().LoadPartTimeLevel(1), 2);
    EXPECT_EQ(GameManager::FamilyKey("KEY_1", 28), "KEY_128");
}

TEST_F(StoredProgressTest, PartTimeIndexMinusOneNeverTouchesTheStore) {
    // The entry count catches a stray key made from the index -1, the pending count a write to a
    // key that exists, and the save count a save asked for without any write.
    std::size_t entries = prefs.EntryCount();
    int pending = prefs.PendingCount();
    EXPECT_EQ(gm().LoadPartTimeLevel(-1), -1);
    gm().SavePartTimeLevel(-1, 3);
    gm().SavePartTimeStartTime(-1);
    gm().DeletePartTimeStartTime(-1);
    gm().CompletePartTimeStartTime(-1);
    EXPECT_EQ(gm().LoadParttimeStartDate(-1), -1.0);
    EXPECT_EQ(prefs.EntryCount(), entries);
    EXPECT_EQ(prefs.PendingCount(), pending);
    EXPECT_EQ(SaveManager::_Int_SaveCount, 0);
}

TEST_F(StoredProgressTest, PartTimeStartTimesFollowTheJob) {
    // One entry carries three states: -1 for not started, 0 for completed, and otherwise the
    // clock's time at the start.
    EXPECT_EQ(gm().LoadParttimeStartDate(3), -1.0);  // never started
    // A quarter is exact in binary, so the time survives the way through text and can be compared
    // for equality.
    clock.Set(12345.25);
    gm().SavePartTimeStartTime(3);
    EXPECT_EQ(prefs.GetString("_KEY_53"), "12345.25");
    EXPECT_EQ(gm().LoadParttimeStartDate(3), 12345.25);
    gm().CompletePartTimeStartTime(3);
    EXPECT_EQ(gm().LoadParttimeStartDate(3), 0.0);
    gm().DeletePartTimeStartTime(3);
    EXPECT_EQ(gm().LoadParttimeStartDate(3), -1.0);
    // Text that is no number must read as not started. A fallback to 0 would pass for a completed
    // job.
    prefs.SetString("_KEY_53", "yesterday");
    EXPECT_EQ(gm().LoadParttimeStartDate(3), -1.0);
}

// Wraps one setting's load and save so that a single test body can check them all. The default is
// what loading gives while the key is missing.
struct FlagCase {
    const char* key;
    bool byDefault;
    std::function<bool(GameManager&)> load;
    std::function<void(GameManager&, bool)> save;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const FlagCase& c, std::ostream* out) {
    *out << c.key;
}

class SettingFlagTest : public StoredProgressTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(SettingFlagTest, ReadsOnlyOneAsOnAndSavesAtOnce) {
    const FlagCase& c = GetParam();
    EXPECT_EQ(c.load(gm()), c.byDefault);
    // A 2 separates the rule "equals one" from "is not zero". It also shows that the default of
    // true applies to a missing key only, not to an odd value.
    prefs.SetInt(c.key, 2);
    EXPECT_FALSE(c.load(gm()));

    int flushes = prefs.FlushCount();
    c.save(gm(), true);
    EXPECT_EQ(prefs.GetInt(c.key, -1), 1);
    EXPECT_TRUE(c.load(gm()));
    c.save(gm(), false);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs.GetInt(c.key, -1), 0);
    EXPECT_FALSE(c.load(gm()));
    EXPECT_EQ(prefs.FlushCount(), flushes + 2);
}

// The last argument names each case by its key without the first four characters, so KEY_BGM
// becomes BGM. Test names may not repeat.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingFlagTest,
    ::testing::Values(FlagCase{"KEY_NOTI", true, [](GameManager& g) { return g.LoadNotiIsOn(); },
                               [](GameManager& g, bool on) { g.SaveNotiIsOn(on); }},
                      FlagCase{"KEY_BGM", true, [](GameManager& g) { return g.LoadBGMIsOn(); },
                               [](GameManager& g, bool on) { g.SaveBGMIsOn(on); }},
                      FlagCase{"KEY_SFX", true, [](GameManager& g) { return g.LoadSFXIsOn(); },
                               [](GameManager& g, bool on) { g.SaveSFXIsOn(on); }},
                      FlagCase{"KEY_GPGS", false, [](GameManager& g) { return g.LoadGPGSIsOn(); },
                               [](GameManager& g, bool on) { g.SaveGPGSIsOn(on); }}),
    [](const auto& info) { return std::string(info.param.key).substr(4); });

struct WriteCase {
    const char* name;
    std::function<void(GameManager&)> write;
    bool immediate;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class WriteSaveTest : public StoredProgressTest, public ::testing::WithParamInterface<WriteCase> {};

// An immediate write flushes the store once and leaves the save count at 0. A deferred one only
// raises the count to 1, and a single counted save must not flush yet.
TEST_P(WriteSaveTest, UsesTheSaveItsDataNeeds) {
    int flushes = prefs.FlushCount();
    GetParam().write(gm());
    if (GetParam().immediate) {
        EXPECT_EQ(prefs.FlushCount(), flushes + 1);
        EXPECT_EQ(SaveManager::_Int_SaveCount, 0);
    } else {
        EXPECT_EQ(prefs.FlushCount(), flushes);
        EXPECT_EQ(SaveManager::_Int_SaveCount, 1);
    }
}

// Items and gems are written through at once. Levels, job times and money change through counted
// saves, so their latest values can still be waiting for a flush.
INSTANTIATE_TEST_SUITE_P(
    Writes, WriteSaveTest,
    ::testing::Values(
        WriteCase{"Lottery", [](GameManager& g) { g.SaveLotteryLevel(3, 2); }, false},
        WriteCase{"Friend", [](GameManager& g) { g.SaveFriendLevel(3, 2); }, false},
        WriteCase{"PartTime", [](GameManager& g) { g.SavePartTimeLevel(3, 2); }, false},
        WriteCase{"PartTimeStart", [](GameManager& g) { g.SavePartTimeStartTime(3); }, false},
        WriteCase{"PartTimeDelete", [](GameManager& g) { g.DeletePartTimeStartTime(3); }, false},
        WriteCase{"PartTimeComplete", [](GameManager& g) { g.CompletePartTimeStartTime(3); }, false},
        WriteCase{"Money", [](GameManager& g) { g.AddMoney(5); }, false},
        WriteCase{"Item", [](GameManager& g) { g.SaveItem(3, 1); }, true},
        WriteCase{"Gems", [](GameManager& g) { g.AddCrystal(2); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace d2g::test
