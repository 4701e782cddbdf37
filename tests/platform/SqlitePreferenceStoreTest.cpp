// The SQLite store's promises about the disk: only flushed writes survive, a flush lands whole or not at all
// and is retried after a failure, and a damaged database is kept aside without stopping the game.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>

#include "TestSupport.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace d2g {
namespace {

using State = SqlitePreferenceStore::OpenState;

// A second connection to the same file, as another process would hold it.
class RawDb {
  public:
    // The open result is not checked: a failed open shows up later as false from Exec or "<error>"
    // from Value. SQLite creates a missing file here, which the damage makers below rely on to
    // build their databases.
    explicit RawDb(const std::filesystem::path& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Gives the first column of the first row as text, so a count comes back as "0" and not as a
    // number. A statement that does not compile or yields no row leaves "<error>", which no
    // expected value equals. The column must not be NULL.
    std::string Value(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // Has to come after the copy into out, because the column text belongs to the statement.
        // It also ends the read, so this connection keeps no lock in the store's way, and it
        // accepts the null left by a failed prepare.
        sqlite3_finalize(stmt);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

class SqliteStore : public testing::Test {
  protected:
    // The path is the same on each call, so a second Open in a test reopens the first one's file.
    // Reset the old store before assigning a new one: the right-hand side runs first, and both
    // would otherwise hold the file together.
    std::unique_ptr<SqlitePreferenceStore> Open(int busyTimeoutMs = 200) {
        return SqlitePreferenceStore::Open(path_, {busyTimeoutMs});
    }
    // Counts databases moved aside, not their journals: "prefs.db.damaged-1" ends in a digit and
    // counts, "prefs.db.damaged-1-wal" does not.
    int DamagedCopies() const {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            std::string name = entry.path().filename().string();
            if (name.find(".damaged-") != std::string::npos && std::isdigit(name.back())) ++n;
        }
        return n;
    }

    // Must stay declared before path_, whose initializer reads it.
    test::TempFolder folder_;
    std::filesystem::path path_ = folder_ / "prefs.db";
};

TEST_F(SqliteStore, ReopenHoldsExactlyTheLastFlush) {
    auto store = Open();
    EXPECT_EQ(store->State(), State::Opened);
    store->SetInt("gold", 1);
    store->SetString("name", "cat");
    ASSERT_TRUE(store->Flush());
    // One overwrite, one new key and one deletion, so each kind of unflushed change is shown to be
    // lost.
    store->SetInt("gold", 2);
    store->SetInt("unsaved", 3);
    store->DeleteKey("name");
    store.reset();  // closing is not a flush

    store = Open();
    EXPECT_EQ(store->State(), State::Opened);
    EXPECT_EQ(store->GetInt("gold"), 1);
    EXPECT_EQ(store->GetString("name"), "cat");
    EXPECT_FALSE(store->HasKey("unsaved"));
    EXPECT_EQ(store->PendingCount(), 0);
}

TEST_F(SqliteStore, FlushBlockedByAnotherWriterStaysPendingAndSucceedsLater) {
    auto store = Open(20);
    store->SetInt("gold", 100);
    store->SetFloat("speed", 1.5f);
    ASSERT_TRUE(store->Flush());  // the file and its table exist before the other writer comes
    store->SetInt("gold", 200);
    store->DeleteKey("speed");

    RawDb other(path_);
    // Takes the write lock at once, without writing anything; a plain BEGIN would take none until
    // its first statement.
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    EXPECT_FALSE(store->Flush());
    // The second refusal shows that a failed attempt neither drops the pending changes nor counts
    // them twice: still one for "gold" and one for "speed".
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(store->PendingCount(), 2);
    EXPECT_EQ(store->GetInt("gold"), 200);
    ASSERT_TRUE(other.Exec("ROLLBACK"));

    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->PendingCount(), 0);
    EXPECT_EQ(other.Value("SELECT ivalue FROM prefs WHERE key='gold'"), "200");
    EXPECT_EQ(other.Value("SELECT count(*) FROM prefs WHERE key='speed'"), "0");
}

TEST_F(SqliteStore, FlushFailingHalfwayCommitsNothing) {
    auto store = Open();
    // Succeeds with nothing pending and leaves the prefs table in place, which the trigger below
    // needs.
    ASSERT_TRUE(store->Flush());
    // A trigger is stored in the database itself, so one created through this connection also
    // fires for the store's inserts.
    RawDb other(path_);
    // Refuses the last key of the flush, after the others were already written inside the transaction.
    ASSERT_TRUE(
        other.Exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'zz' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    store->SetInt("aa", 1);
    store->SetInt("mm", 2);
    store->SetInt("zz", 3);
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(store->PendingCount(), 3);
    // RAISE(ABORT) undoes only the refused insert and leaves the transaction open with "aa" and
    // "mm" in it. Zero rows here means the store did not commit those two.
    EXPECT_EQ(other.Value("SELECT count(*) FROM prefs"), "0");

    // The failed flush left no transaction open: another connection can write at once.
    ASSERT_TRUE(other.Exec("DROP TRIGGER refuse"));
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(other.Value("SELECT count(*) FROM prefs"), "3");
}

// One way to spoil the file at path before the store opens it. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct Damage {
    const char* name;
    void (*make)(const std::filesystem::path& path);
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

// Writes 400 values of 200 characters, about 80,000 bytes, so the file is long enough to be
// scribbled on or cut in half. The store is closed on return, before the caller touches the file.
void MakeStoreWithEntries(const std::filesystem::path& path) {
    auto store = SqlitePreferenceStore::Open(path);
    for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    store->Flush();
}

const Damage kDamages[] = {
    {"Garbage",
     [](const std::filesystem::path& p) {
         // A fixed pattern, the same on each run: 0, 138, 25 and so on. It starts with a zero
         // byte, so it lacks the SQLite file header.
         std::string bytes;
         for (int i = 0; i < 8192; ++i) bytes += static_cast<char>(i * 7919 % 251);
         test::WriteAll(p, bytes);
         // The += works on a temporary copy, so p keeps its value, and it adds no separator: the
         // result is "prefs.db-wal", beside the database.
         test::WriteAll(std::filesystem::path(p) += "-wal", bytes.substr(0, 1000));
     }},
    {"ForeignDatabase",
     [](const std::filesystem::path& p) {
         // A sound database without a prefs table: nothing is corrupt, yet it is not the store's.
         RawDb db(p);
         db.Exec("CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
     }},
    {"WrongColumns",
     [](const std::filesystem::path& p) {
         // The table name is right but the columns are not, so a check for the name alone would
         // accept it.
         RawDb db(p);
         db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); INSERT INTO prefs VALUES('a', '1')");
     }},
    {"ScribbledPages",
     [](const std::filesystem::path& p) {
         MakeStoreWithEntries(p);
         std::string bytes = test::ReadAll(p);
         // Overwrites every third byte from 8192 up to 24576. The header stays intact, so the
         // damage is not visible from the start of the file.
         for (std::size_t i = 4096 * 2; i < bytes.size() && i < 4096 * 6; i += 3) bytes[i] = '\x5a';
         test::WriteAll(p, bytes);
     }},
    {"Truncated",
     [](const std::filesystem::path& p) {
         MakeStoreWithEntries(p);
         std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
     }},
    {"Folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
};

class DamagedSqliteStore : public SqliteStore, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedSqliteStore, IsMovedAsideIntactAndAFreshStoreWorks) {
    GetParam().make(path_);
    // Empty for the "Folder" case, which has no bytes to compare; only the existence of the moved
    // folder is checked then.
    std::string original = std::filesystem::is_regular_file(path_) ? test::ReadAll(path_) : "";

    auto store = Open();
    ASSERT_EQ(store->State(), State::Recovered);
    EXPECT_EQ(store->MovedAsidePath(), folder_ / "prefs.db.damaged-1");
    EXPECT_TRUE(std::filesystem::exists(store->MovedAsidePath()));
    if (!original.empty()) {
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary files.
        EXPECT_TRUE(test::ReadAll(store->MovedAsidePath()) == original) << "the copy kept aside differs";
    }
    EXPECT_EQ(store->EntryCount(), 0u);

    store->SetInt("gold", 7);
    ASSERT_TRUE(store->Flush());
    store.reset();
    store = Open();
    EXPECT_EQ(store->State(), State::Opened);
    EXPECT_EQ(store->GetInt("gold"), 7);
    // Still one copy after the second Open, so the fresh store was not itself taken for damaged.
    EXPECT_EQ(DamagedCopies(), 1);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSqliteStore, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST_F(SqliteStore, EachDamageKeepsItsOwnCopyWithItsJournal) {
    test::WriteAll(path_, std::string(4096, 'x'));
    test::WriteAll(folder_ / "prefs.db-wal", "old journal");
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // it is overwritten below.
    EXPECT_EQ(Open()->State(), State::Recovered);
    // The journal takes the copy's new name plus "-wal", the name SQLite looks for beside that
    // database.
    EXPECT_EQ(test::ReadAll(folder_ / "prefs.db.damaged-1-wal"), "old journal");

    test::WriteAll(path_, std::string(4096, 'y'));
    auto store = Open();
    EXPECT_EQ(store->State(), State::Recovered);
    // Number 1 is taken by the first copy, so the next free number is used and the older copy
    // keeps its bytes.
    EXPECT_EQ(store->MovedAsidePath(), folder_ / "prefs.db.damaged-2");
    EXPECT_TRUE(test::ReadAll(folder_ / "prefs.db.damaged-1") == std::string(4096, 'x'));
}

TEST_F(SqliteStore, UnusableLocationRunsInMemory) {
    test::WriteAll(folder_ / "file", "not a folder");
    // The parent of this path is a regular file, so no database can be created there, whatever
    // rights the test runs with.
    auto store = SqlitePreferenceStore::Open(folder_ / "file" / "prefs.db");
    EXPECT_EQ(store->State(), State::InMemory);
    store->SetInt("gold", 5);
    EXPECT_FALSE(store->Flush()) << "a flush that keeps nothing on disk must not pass as a save";
    EXPECT_EQ(store->PendingCount(), 1);
    EXPECT_EQ(store->GetInt("gold"), 5);
    EXPECT_EQ(test::ReadAll(folder_ / "file"), "not a folder");
}

}  // namespace
}  // namespace d2g
