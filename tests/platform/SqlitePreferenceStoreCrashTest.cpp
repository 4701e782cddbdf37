// A game killed at any moment (the phone's task killer, a power cut of the process) loses at most the writes
// since its last flush: a child process writes and flushes in a loop and is killed with SIGKILL at many
// different moments; after each kill the store must open cleanly and hold one whole flush, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace d2g {
namespace {

using State = SqlitePreferenceStore::OpenState;

constexpr int kKeysPerRound = 20;
constexpr int kRuns = 40;

std::string IntKey(int j) {
    return "int." + std::to_string(j);
}
std::string FloatKey(int j) {
    return "float." + std::to_string(j);
}
std::string StringKey(int j) {
    return "string." + std::to_string(j);
}
std::string StringValue(int round, int j) {
    return "round " + std::to_string(round) + " key " + std::to_string(j) + std::string(100, '#');
}

// Runs in the child: every round writes all keys with the round's number and flushes, then reports the round
// as durable through the pipe. Never returns.
[[noreturn]] void WriteRoundsUntilKilled(const std::filesystem::path& path, int reportFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto store = SqlitePreferenceStore::Open(path);
    if (store->State() != State::Opened) _exit(3);
    int round = store->GetInt("round");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < giveUp) {
        ++round;
        store->SetInt("round", round);
        for (int j = 0; j < kKeysPerRound; ++j) {
            store->SetInt(IntKey(j), round);
            store->SetFloat(FloatKey(j), static_cast<float>(round) + 0.5f);
            store->SetString(StringKey(j), StringValue(round, j));
        }
        // Present on odd rounds only, so that every flush also deletes.
        if (round % 2)
            store->SetInt("odd", round);
        else
            store->DeleteKey("odd");
        if (!store->Flush()) _exit(4);
        if (write(reportFd, &round, sizeof round) != sizeof round) _exit(5);
    }
    _exit(0);
}

std::string IntegrityOf(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    std::string result = "<cannot open>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

TEST(SqlitePreferenceStoreCrash, KilledWriterLosesAtMostTheUnflushedRound) {
    test::TempFolder folder;
    const std::filesystem::path path = folder / "prefs.db";
    int durable = 0;  // the last round known to be committed
    int runsWithFlushes = 0;

    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriteRoundsUntilKilled(path, fds[1]);
        }
        close(fds[1]);

        // Spread over the child's life: before it opened the store, while opening, and between and inside
        // flushes.
        std::this_thread::sleep_for(std::chrono::microseconds((run * 7919) % 25000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself with " << WEXITSTATUS(status);

        int reported = durable;
        for (int r; read(fds[0], &r, sizeof r) == sizeof r;) reported = r;
        close(fds[0]);
        if (reported > durable) ++runsWithFlushes;

        auto store = SqlitePreferenceStore::Open(path);
        ASSERT_EQ(store->State(), State::Opened);
        ASSERT_EQ(IntegrityOf(path), "ok");
        const int round = store->GetInt("round");
        // The flush the child made but had no time to report may have landed, nothing else.
        ASSERT_GE(round, reported);
        ASSERT_LE(round, reported + 1);
        if (round > 0) {
            for (int j = 0; j < kKeysPerRound; ++j) {
                ASSERT_EQ(store->GetInt(IntKey(j), -1), round) << IntKey(j);
                ASSERT_EQ(store->GetFloat(FloatKey(j)), static_cast<float>(round) + 0.5f) << FloatKey(j);
                ASSERT_EQ(store->GetString(StringKey(j)), StringValue(round, j)) << StringKey(j);
            }
            ASSERT_EQ(store->HasKey("odd"), round % 2 == 1);
        }
        durable = round;
    }
    EXPECT_GT(runsWithFlushes, 0) << "no run got as far as a flush";
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace d2g
