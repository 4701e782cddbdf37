#pragma once
// The preference store on an SQLite database. Everything is read into memory when the store opens; a flush
// writes the changed keys in one transaction (WAL journal, synchronous=FULL), so after a crash or a killed
// process the database holds exactly the last completed flush. A damaged database never stops the game: it is
// moved aside to be looked at later and a fresh store starts; if not even that works, the game runs on a
// memory-only store and says so in the log.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/CachedPreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace d2g {

class SqlitePreferenceStore : public CachedPreferenceStore {
  public:
    enum class OpenState {
        Opened,     // the database at the path, with what it held
        Recovered,  // it was damaged: moved aside, and a fresh one started in its place
        InMemory,   // no database could be used; nothing will outlive the process
    };
    struct Options {
        // How long a flush waits on a database locked by someone else before it fails and stays pending.
        int busyTimeoutMs = 200;
    };

    // Never fails: see OpenState for what the caller got.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& path);
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& path,
                                                       const Options& options);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    OpenState State() const { return state_; }
    // Where the damaged database went, when State() is Recovered.
    const std::filesystem::path& MovedAsidePath() const { return movedAside_; }

  protected:
    bool Commit(const std::vector<PreferenceChange>& changes) override;

  private:
    struct Connection;
    SqlitePreferenceStore() = default;
    void Adopt(Connection&& connection);
    bool FailFlush(const char* step, std::size_t changeCount);

    OpenState state_ = OpenState::InMemory;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

}  // namespace d2g
