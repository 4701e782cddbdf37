// Rules every preference store keeps, run against the memory store and the SQLite store (which also reopens
// its file before reading back, so that every type survives the disk).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "TestSupport.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace d2g {
namespace {

// Runs one set of rules against several preference stores through their common interface. Each
// entry of this type supplies a name, a way to open the store and whether its data outlives the
// object; the fixture opens a new store for each test and, for a persistent kind, closes and
// reopens it after a flush. The rules cover typed reads, replacing, deleting and counting
// unflushed changes. A last test covers flush failures, which only the memory store is made to
// simulate here.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const std::filesystem::path&)> open;
    bool persistent;
};

const StoreKind kStoreKinds[] = {
    {"Memory", [](const std::filesystem::path&) { return std::make_unique<MemoryPreferenceStore>(); }, false},
    {"Sqlite", [](const std::filesystem::path& p) { return SqlitePreferenceStore::Open(p); }, true},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoreKind; without it, failures would describe the parameter less readably.
void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

class PreferenceStoreRules : public testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override { store_ = GetParam().open(path_); }
    // Makes what was written durable and, for a store on disk, reads it back from a fresh open.
    void FlushAndReopen() {
        ASSERT_TRUE(store_->Flush());
        EXPECT_EQ(store_->PendingCount(), 0);
        // A memory store would come back empty from a new open, so its test goes on with the same
        // object.
        if (!GetParam().persistent) return;
        // Closes the old store first; assigning directly would open the second one while the first
        // still held the file.
        store_.reset();
        store_ = GetParam().open(path_);
    }

    // The order of these members matters: path_ is built from folder_, and store_, declared last,
    // is destroyed first, before the folder it has its file in.
    test::TempFolder folder_;
    std::filesystem::path path_ = folder_ / "prefs.db";
    std::unique_ptr<PreferenceStore> store_;
};

// Only the value field that matches type is meaningful; the others keep their defaults and are not
// read.
struct TypedEntry {
    const char* key;
    enum { Int, Float, String } type;
    int i = 0;
    float f = 0.0f;
    std::string s = {};
};

// Chosen at the edges where a conversion would lose something: the int limits, a float with no
// exact decimal form, the smallest subnormal, infinity, and a NUL inside a string, kept by the
// explicit length of 3.
const TypedEntry kEntries[] = {
    {"int.max", TypedEntry::Int, std::numeric_limits<int>::max()},
    {"int.min", TypedEntry::Int, std::numeric_limits<int>::min()},
    {"int.zero", TypedEntry::Int, 0},
    {"float.tenth", TypedEntry::Float, 0, 0.1f},
    {"float.huge", TypedEntry::Float, 0, -3.4e38f},
    {"float.tiny", TypedEntry::Float, 0, std::numeric_limits<float>::denorm_min()},
    {"float.inf", TypedEntry::Float, 0, std::numeric_limits<float>::infinity()},
    {"string.empty", TypedEntry::String, 0, 0.0f, ""},
    {"string.korean", TypedEntry::String, 0, 0.0f, "황금 1.5e48 \"골드\""},
    {"string.nul", TypedEntry::String, 0, 0.0f, std::string("a\0b", 3)},
    {"열쇠", TypedEntry::String, 0, 0.0f, "unicode key"},
};

TEST_P(PreferenceStoreRules, EveryTypeRoundTripsAndOtherTypesReadAsDefault) {
    for (const TypedEntry& e : kEntries) {
        if (e.type == TypedEntry::Int) store_->SetInt(e.key, e.i);
        if (e.type == TypedEntry::Float) store_->SetFloat(e.key, e.f);
        if (e.type == TypedEntry::String) store_->SetString(e.key, e.s);
    }
    // Kept out of the table because NaN never equals itself, so the equality checks below would
    // fail even after a correct round trip.
    store_->SetFloat("float.nan", std::numeric_limits<float>::quiet_NaN());
    FlushAndReopen();

    for (const TypedEntry& e : kEntries) {
        SCOPED_TRACE(e.key);
        EXPECT_TRUE(store_->HasKey(e.key));
        // The default differs from every stored int, so int.zero must give 0 and not 7, while
        // float.tenth read as an int must give 7.
        EXPECT_EQ(store_->GetInt(e.key, 7), e.type == TypedEntry::Int ? e.i : 7);
        EXPECT_EQ(store_->GetFloat(e.key, 7.5f), e.type == TypedEntry::Float ? e.f : 7.5f);
        EXPECT_EQ(store_->GetString(e.key, "def"), e.type == TypedEntry::String ? e.s : "def");
    }
    EXPECT_TRUE(std::isnan(store_->GetFloat("float.nan", 1.0f)));
    EXPECT_FALSE(store_->HasKey("missing"));
    EXPECT_EQ(store_->GetInt("missing", -3), -3);
    EXPECT_EQ(store_->GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store_->GetString("missing", "none"), "none");
}

TEST_P(PreferenceStoreRules, WriteReplacesTypeAndDeleteRemoves) {
    store_->SetInt("money", 5);
    store_->SetInt("level", 3);
    store_->SetString("name", "cat");
    // Flushing here makes the changes below act on stored entries and not just on pending ones.
    FlushAndReopen();

    store_->SetString("money", "1.5e48");
    store_->DeleteKey("level");
    store_->DeleteKey("never.written");
    FlushAndReopen();

    // A key holds one value of one type, so once money is a string its old 5 must not be readable
    // as an int.
    EXPECT_EQ(store_->GetInt("money", -1), -1);
    EXPECT_EQ(store_->GetString("money"), "1.5e48");
    EXPECT_FALSE(store_->HasKey("level"));
    EXPECT_EQ(store_->GetString("name"), "cat");
}

TEST_P(PreferenceStoreRules, PendingCountsChangedKeysUntilFlush) {
    EXPECT_EQ(store_->PendingCount(), 0);
    store_->SetInt("a", 1);
    store_->SetInt("a", 2);
    store_->SetFloat("b", 1.0f);
    store_->DeleteKey("missing");  // nothing to change
    // Keys are counted, not calls: two writes to a make one, b makes the second, and deleting an
    // absent key adds none.
    EXPECT_EQ(store_->PendingCount(), 2);
    EXPECT_EQ(store_->GetInt("a"), 2);  // reads see writes before any flush
    ASSERT_TRUE(store_->Flush());
    EXPECT_EQ(store_->PendingCount(), 0);
    // Deleting a stored key is itself a change that has to be flushed, so it counts as pending.
    store_->DeleteKey("a");
    EXPECT_EQ(store_->PendingCount(), 1);
    EXPECT_TRUE(store_->Flush());
    EXPECT_TRUE(store_->Flush());  // nothing pending is still a success
}

// The returned name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stores, PreferenceStoreRules, testing::ValuesIn(kStoreKinds),
                         [](const testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

TEST(MemoryPreferenceStore, FailingFlushKeepsWritesPendingAndCounts) {
    MemoryPreferenceStore store;
    store.SetInt("gold", 10);
    store.SetFailFlush(true);
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Flush());
    // Two failed flushes still leave one pending key, so a later flush can write it; failures and
    // successes are counted apart.
    EXPECT_EQ(store.PendingCount(), 1);
    EXPECT_EQ(store.FailedFlushCount(), 2);
    EXPECT_EQ(store.FlushCount(), 0);
    store.SetFailFlush(false);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.PendingCount(), 0);
    EXPECT_EQ(store.FlushCount(), 1);
    EXPECT_EQ(store.GetInt("gold"), 10);
}

}  // namespace
}  // namespace d2g
