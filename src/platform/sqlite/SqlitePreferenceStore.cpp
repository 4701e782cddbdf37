/*
 * Keeps preferences in an SQLite table that is read into memory once at opening and written back
 * in batches. Connection::Open checks the file, creates the table if needed, loads the rows and
 * prepares the statements; its verdict decides what SqlitePreferenceStore::Open does next. A
 * damaged file is moved aside and a fresh one started, while other trouble leaves the file alone
 * and leads to a memory-only store. Adopt then takes over rows and handles, and Commit writes each
 * batch of changes in one transaction, so a batch is stored whole or not at all.
 */
#include "platform/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/Log.h"

namespace d2g {
namespace {

// Entry types as stored in the table; never renumber, saved games hold them.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

// user_version 1 is this first layout; a later one migrates from it.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, "
    "svalue TEXT) WITHOUT ROWID;"
    "PRAGMA user_version=1;"
    "COMMIT;";
// Replaces every value column, so a key that changes its type keeps nothing of the old value: when
// an int becomes a string, ivalue turns NULL.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET type=excluded.type, ivalue=excluded.ivalue, fvalue=excluded.fvalue, "
    "svalue=excluded.svalue";

// What went wrong when a database could not be used.
enum class Verdict {
    Ok,
    Damaged,      // the file is not a sound preference database: keep it aside and start again
    Unavailable,  // a passing or outside problem (locked, no memory, I/O): leave the file alone
};

// The mask strips SQLite's extended codes down to the primary one: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff is 11, SQLITE_CORRUPT. Codes not listed, such as a busy database, count as
// Unavailable, so the file is not moved.
Verdict Classify(int rc, bool pathExists) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return Verdict::Ok;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
            return Verdict::Damaged;
        // Something sits at the path that cannot be opened as a file, e.g. a folder.
        case SQLITE_CANTOPEN:
            return pathExists ? Verdict::Damaged : Verdict::Unavailable;
        default:
            return Verdict::Unavailable;
    }
}

std::string ErrorText(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// Runs a statement to its end; the first column of its first row lands in firstValue.
int Run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    // A failed prepare leaves stmt null, so there is nothing to finalize. Only the first statement
    // in sql is prepared and run.
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstValue) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstValue = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Steps a prepared statement once and readies it for the next use.
int StepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    // Parameters left unbound at the next use then read as NULL, which Commit relies on, and no
    // pointer to a caller's string stays behind.
    sqlite3_clear_bindings(stmt);
    sqlite3_reset(stmt);  // last, so that the connection's error message stays the step's
    return rc;
}

// Takes the length from SQLite instead of looking for a NUL, so strings with NUL characters inside
// come back whole. NULL and zero-length values both give an empty string.
std::string ColumnString(sqlite3_stmt* stmt, int column) {
    const void* bytes = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string();
}

// Does not follow symbolic links, so a link to nowhere counts as existing. A lookup that fails
// counts as absent.
bool PathExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string& suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// Moves the damaged database and its journal files to the first free "<name>.damaged-<n>", so that nothing of
// it is lost and SQLite can still open the copy with its journal. Empty when the move failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path) {
    std::filesystem::path aside;
    for (int n = 1; n <= 1000 && aside.empty(); ++n) {
        std::filesystem::path candidate = WithSuffix(path, Cat(".damaged-", n));
        // A name is also taken when only its journal is left, because SQLite would treat that
        // journal as part of the copy.
        if (!PathExists(candidate) && !PathExists(WithSuffix(candidate, "-wal"))) aside = candidate;
    }
    if (aside.empty()) {
        LogError("no free name to keep the damaged preference store ", path, " aside");
        return std::nullopt;
    }
    std::error_code ec;
    if (PathExists(path)) {
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            LogError("could not move the damaged preference store ", path, " aside: ", ec.message());
            return std::nullopt;
        }
    }
    // SQLite finds these files by the database's name plus the suffix, so they must take the
    // copy's new name, as in "<name>.damaged-1-wal".
    for (const char* journal : {"-wal", "-shm"}) {
        std::filesystem::path from = WithSuffix(path, journal);
        if (!PathExists(from)) continue;
        std::filesystem::rename(from, WithSuffix(aside, journal), ec);
        if (!ec) continue;
        // A journal left behind would be replayed into the fresh database; it must not stay.
        LogError("could not move ", from, " aside: ", ec.message());
        std::filesystem::remove(from, ec);
        if (ec) {
            LogError("could not remove ", from, ": ", ec.message());
            return std::nullopt;
        }
    }
    return aside;
}

}  // namespace

// A database that passed every check, its statements and what it held.
struct SqlitePreferenceStore::Connection {
    // Becomes Ok only in the last step of Open, so an empty or half-built connection does not pass
    // for a usable one.
    Verdict verdict = Verdict::Unavailable;
    std::string reason;
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::vector<std::pair<std::string, PreferenceValue>> rows;
    int skippedRows = 0;

    Connection() = default;
    Connection(Connection&& other) noexcept { *this = std::move(other); }
    // Swapping leaves the old handles in the other object, whose destructor closes them. Assigning
    // a temporary Connection() thus closes the database by the end of that statement, which Open
    // needs before it moves the file.
    Connection& operator=(Connection&& other) noexcept {
        std::swap(verdict, other.verdict);
        std::swap(reason, other.reason);
        std::swap(db, other.db);
        std::swap(begin, other.begin);
        std::swap(commit, other.commit);
        std::swap(rollback, other.rollback);
        std::swap(upsert, other.upsert);
        std::swap(remove, other.remove);
        std::swap(rows, other.rows);
        std::swap(skippedRows, other.skippedRows);
        return *this;
    }
    ~Connection() {
        // Statements go before the connection. SQLite ignores null in both calls, so a connection
        // that failed early or was adopted needs no special case.
        for (sqlite3_stmt* stmt : {begin, commit, rollback, upsert, remove}) sqlite3_finalize(stmt);
        sqlite3_close_v2(db);
    }

    static Connection Open(const std::string& path, bool pathExists, int busyTimeoutMs);

  private:
    // Reads the error text at once, since a later call on the same database would replace it. The
    // result is not Ok even if rc is a success code.
    Connection& Fail(int rc, bool pathExists, std::string what) {
        verdict = Classify(rc, pathExists);
        if (verdict == Verdict::Ok) verdict = Verdict::Unavailable;
        reason = Cat(what, ": ", ErrorText(db, rc));
        return *this;
    }
    // For damage found in the content, where SQLite itself reported no error.
    Connection& Reject(std::string why) {
        verdict = Verdict::Damaged;
        reason = std::move(why);
        return *this;
    }
    bool SchemaMatches();
    int Load();
    int Prepare(const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    }
};

SqlitePreferenceStore::Connection SqlitePreferenceStore::Connection::Open(const std::string& path,
                                                                          bool pathExists,
                                                                          int busyTimeoutMs) {
    Connection c;
    // SQLite usually returns a handle even when opening fails; it supplies the error text and is
    // closed by the destructor. A file that is no database may show up only at the first query.
    int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return std::move(c.Fail(rc, pathExists, "open"));
    sqlite3_busy_timeout(c.db, busyTimeoutMs);
    // Until the checks pass, closing must not fold the journal into the file or delete it: a damaged store is
    // moved aside exactly as it was found, journal and all.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A sound database answers with the single row "ok"; otherwise the first row describes a
    // problem and goes into the reason.
    std::string integrity;
    if ((rc = Run(c.db, "PRAGMA integrity_check", &integrity)) != SQLITE_OK)
        return std::move(c.Fail(rc, pathExists, "integrity check"));
    if (integrity != "ok") return std::move(c.Reject(Cat("integrity check: ", integrity)));
    // A count of "0" means a new or empty file, which gets its table further down. Tables whose
    // names start with sqlite are not counted.
    std::string tables;
    rc = Run(c.db, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite%'",
             &tables);
    if (rc != SQLITE_OK) return std::move(c.Fail(rc, pathExists, "schema"));
    if (tables != "0" && !c.SchemaMatches())
        return std::move(c.Reject("the database holds no preference table of this game"));

    std::string mode;
    if ((rc = Run(c.db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
        return std::move(c.Fail(rc, pathExists, "journal mode"));
    // Without WAL (a file system without shared memory) the rollback journal still keeps flushes atomic.
    if (mode != "wal" && path != ":memory:")
        LogWarning("preference store ", path, " runs in journal mode ", mode, ", not wal");
    // Syncs the journal at each commit, so that a flush that reported success also survives a
    // power cut.
    if ((rc = Run(c.db, "PRAGMA synchronous=FULL")) != SQLITE_OK)
        return std::move(c.Fail(rc, pathExists, "synchronous"));
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // The script holds several statements, which sqlite3_exec runs in turn while Run would stop
    // after the first.
    if (tables == "0" && (rc = sqlite3_exec(c.db, kCreateSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        c.Fail(rc, pathExists, "create table");
        // The script may have stopped inside its transaction. Fail comes first because this call
        // replaces the error message.
        Run(c.db, "ROLLBACK");
        return c;
    }

    if ((rc = c.Load()) != SQLITE_OK) return std::move(c.Fail(rc, pathExists, "read"));
    // Must come after the table exists, because SQLite checks table and column names while
    // preparing. If one fails, the destructor finalizes those already made.
    if ((rc = c.Prepare("BEGIN IMMEDIATE", &c.begin)) != SQLITE_OK ||
        (rc = c.Prepare("COMMIT", &c.commit)) != SQLITE_OK ||
        (rc = c.Prepare("ROLLBACK", &c.rollback)) != SQLITE_OK ||
        (rc = c.Prepare(kUpsert, &c.upsert)) != SQLITE_OK ||
        (rc = c.Prepare("DELETE FROM prefs WHERE key=?1", &c.remove)) != SQLITE_OK)
        return std::move(c.Fail(rc, pathExists, "prepare"));
    c.verdict = Verdict::Ok;
    return c;
}

bool SqlitePreferenceStore::Connection::SchemaMatches() {
    // Later schema versions add columns after these; the ones we read must be exactly these.
    static constexpr const char* kColumns[][2] = {
        {"key", "TEXT"}, {"type", "INTEGER"}, {"ivalue", "INTEGER"}, {"fvalue", "REAL"}, {"svalue", "TEXT"}};
    sqlite3_stmt* stmt = nullptr;
    // Sorted by column position, since the comparison goes pair by pair. If there is no prefs
    // table the query gives no rows, and the match fails with a count of 0.
    if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info('prefs') ORDER BY cid", -1, &stmt,
                           nullptr) != SQLITE_OK)
        return false;
    std::size_t matched = 0;
    bool ok = true;
    // Stops at the first difference or after the five known columns, so further columns do not
    // matter.
    while (ok && sqlite3_step(stmt) == SQLITE_ROW && matched < std::size(kColumns)) {
        ok = ColumnString(stmt, 0) == kColumns[matched][0] && ColumnString(stmt, 1) == kColumns[matched][1];
        ++matched;
    }
    sqlite3_finalize(stmt);
    return ok && matched == std::size(kColumns);
}

int SqlitePreferenceStore::Connection::Load() {
    sqlite3_stmt* stmt = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT key, type, ivalue, fvalue, svalue FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key = ColumnString(stmt, 0);
        sqlite3_int64 i = sqlite3_column_int64(stmt, 2);
        switch (sqlite3_column_int(stmt, 1)) {
            case kTypeInt:
                // ivalue holds 64 bits. A number such as 3000000000 does not fit an int and is
                // skipped and counted instead of being cut to a wrong value.
                if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
                    ++skippedRows;
                    continue;
                }
                rows.emplace_back(std::move(key), static_cast<int>(i));
                break;
            case kTypeFloat:
                // SQLite keeps no NaN: it was written as NULL.
                rows.emplace_back(std::move(key), sqlite3_column_type(stmt, 3) == SQLITE_NULL
                                                      ? std::numeric_limits<float>::quiet_NaN()
                                                      : static_cast<float>(sqlite3_column_double(stmt, 3)));
                break;
            case kTypeString:
                rows.emplace_back(std::move(key), ColumnString(stmt, 4));
                break;
            default:
                ++skippedRows;
                break;
        }
    }
    sqlite3_finalize(stmt);
    // A read that breaks off midway returns its error, and the rows gathered so far are not used,
    // because Adopt takes only an Ok connection.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& path) {
    return Open(path, Options{});
}

// Returns a store in every case, never null; state_ tells whether the file was opened, replaced by
// a fresh one or given up for a store in memory.
std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& path,
                                                                   const Options& options) {
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore());
    std::error_code ec;
    // An error here is not checked, since a missing folder shows when SQLite cannot open the file.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

    Connection c = Connection::Open(path.string(), PathExists(path), options.busyTimeoutMs);
    if (c.verdict == Verdict::Ok) {
        store->state_ = OpenState::Opened;
    } else if (c.verdict == Verdict::Damaged) {
        LogError("preference store ", path, " is damaged (", c.reason, "); starting a fresh one");
        c = Connection();  // closes it before the move
        c.reason = "it could not be moved aside";
        if (std::optional<std::filesystem::path> aside = MoveAside(path)) {
            LogWarning("the damaged preference store is kept as ", *aside);
            store->movedAside_ = *aside;
            c = Connection::Open(path.string(), PathExists(path), options.busyTimeoutMs);
            if (c.verdict == Verdict::Ok) store->state_ = OpenState::Recovered;
        }
    }
    // Reached when the first open was Unavailable, when the move failed and when the fresh file
    // could not be opened either.
    if (c.verdict != Verdict::Ok) {
        LogError("preference store ", path, " cannot be used (", c.reason,
                 "); running on a memory-only store, progress will not be kept");
        c = Connection::Open(":memory:", false, options.busyTimeoutMs);
        store->state_ = OpenState::InMemory;
        if (c.verdict != Verdict::Ok)
            LogError("not even a memory-only preference database opened: ", c.reason);
    }
    if (c.skippedRows > 0)
        LogWarning("preference store ", path, ": skipped ", c.skippedRows, " unreadable entries");
    store->Adopt(std::move(c));
    return store;
}

// Pending writes are only logged here, not saved; they must be flushed before the store is
// destroyed.
SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (PendingCount() > 0) LogDebug("preference store closed with ", PendingCount(), " unflushed writes");
    for (sqlite3_stmt* stmt : {begin_, commit_, rollback_, upsert_, delete_}) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

void SqlitePreferenceStore::Adopt(Connection&& connection) {
    // Leaves the store without entries or a database if even the one in memory failed; Commit then
    // refuses to write.
    if (connection.verdict != Verdict::Ok) return;
    for (auto& [key, value] : connection.rows) LoadEntry(std::move(key), std::move(value));
    // The swaps pass ownership to the store, so the connection's destructor no longer closes these
    // handles.
    std::swap(db_, connection.db);
    std::swap(begin_, connection.begin);
    std::swap(commit_, connection.commit);
    std::swap(rollback_, connection.rollback);
    std::swap(upsert_, connection.upsert);
    std::swap(delete_, connection.remove);
}

bool SqlitePreferenceStore::Commit(const std::vector<PreferenceChange>& changes) {
    if (changes.empty()) return true;
    if (state_ == OpenState::InMemory) {
        // Nothing reaches the disk in this state; saying so keeps a failed save from passing as done.
        LogError("preference flush: the store runs in memory only; ", changes.size(), " writes are not kept");
        return false;
    }
    if (!db_) {
        LogError("preference flush failed: no database; ", changes.size(), " writes stay pending");
        return false;
    }
    // BEGIN IMMEDIATE takes the write lock at the start, so a database locked by another writer
    // fails here, before any change is made.
    if (StepOnce(begin_) != SQLITE_DONE) return FailFlush("begin", changes.size());
    for (const PreferenceChange& change : changes) {
        sqlite3_stmt* stmt = change.value ? upsert_ : delete_;
        // SQLITE_STATIC means SQLite makes no copy. That holds because changes outlives StepOnce,
        // which drops the bindings after the step.
        sqlite3_bind_text(stmt, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
        if (change.value) {
            if (const int* i = std::get_if<int>(change.value)) {
                sqlite3_bind_int(stmt, 2, kTypeInt);
                sqlite3_bind_int64(stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(change.value)) {
                sqlite3_bind_int(stmt, 2, kTypeFloat);
                // NaN is left unbound and so stored as NULL, which Load turns back into NaN for
                // this type.
                if (!std::isnan(*f)) sqlite3_bind_double(stmt, 4, *f);
            } else {
                const std::string& s = std::get<std::string>(*change.value);
                sqlite3_bind_int(stmt, 2, kTypeString);
                sqlite3_bind_text(stmt, 5, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        if (StepOnce(stmt) != SQLITE_DONE)
            return FailFlush(change.value ? "write" : "delete", changes.size());
    }
    if (StepOnce(commit_) != SQLITE_DONE) return FailFlush("commit", changes.size());
    return true;
}

bool SqlitePreferenceStore::FailFlush(const char* step, std::size_t changeCount) {
    // Logged before the rollback, which would replace the connection's error message.
    LogError("preference flush failed at ", step, ": ", sqlite3_errmsg(db_), "; ", changeCount,
             " writes stay pending");
    // Autocommit is on when no transaction is open: either BEGIN failed or SQLite rolled back by
    // itself, as it can on a full disk. Otherwise the rollback undoes the changes already made.
    if (!sqlite3_get_autocommit(db_)) StepOnce(rollback_);
    return false;
}

}  // namespace d2g
