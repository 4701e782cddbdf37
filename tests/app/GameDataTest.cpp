// The real program on a copy of its data, pointed at with --game-data: it plays on good data and refuses to
// start on a damaged catalogue, saying which file, record and field, before it touches the progress.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/TestSupport.h"

namespace d2g {
namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode = -1;
    std::string errors;  // standard error
};

// Runs dust2gold to its end with standard input empty and standard error into a file.
GameRun RunGame(const std::vector<std::string>& args, const fs::path& errorFile) {
    pid_t pid = fork();
    if (pid == 0) {
        FILE* err = std::freopen(errorFile.c_str(), "w", stderr);
        FILE* in = std::freopen("/dev/null", "r", stdin);
        if (!err || !in) _exit(126);
        std::string program = D2G_BINARY_DIR "/dust2gold";
        std::vector<std::string> copy = args;
        std::vector<char*> argv{program.data()};
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    GameRun run;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.errors = test::ReadAll(errorFile);
    return run;
}

TEST(GameDataTest, ADamagedCatalogueStopsTheStartWithItsFileRecordAndField) {
    ASSERT_TRUE(fs::exists(D2G_BINARY_DIR "/dust2gold")) << "build the dust2gold target first";
    test::TempFolder temp;
    fs::path gameData = temp / "game";
    fs::copy(D2G_TEST_DATA_DIR, gameData, fs::copy_options::recursive);
    fs::path progress = temp / "progress";
    const std::vector<std::string> args{"--headless",  "--frames",       "3", "--data-dir", progress.string(),
                                        "--game-data", gameData.string()};

    GameRun good = RunGame(args, temp / "good.txt");
    EXPECT_EQ(good.exitCode, 0) << good.errors;
    EXPECT_TRUE(fs::exists(progress / "prefs.db"));

    // A designer's typo in the copy: the game names it and does not start.
    std::string lotteries = test::ReadAll(gameData / "catalogues/lotteries.json");
    auto at = lotteries.find("\"_Int_MAXHP\"");
    ASSERT_NE(at, std::string::npos);
    lotteries.replace(at, 12, "\"_Int_MAXPH\"");
    test::WriteAll(gameData / "catalogues/lotteries.json", lotteries);
    fs::remove_all(progress);

    GameRun damaged = RunGame(args, temp / "damaged.txt");
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_EQ(damaged.errors.rfind("dust2gold: the game data is damaged: catalogues/lotteries.json: record 0 "
                                   "field '_Int_MAXPH': is not a field of a lottery",
                                   0),
              0u)
        << damaged.errors;
    EXPECT_NE(damaged.errors.find(gameData.string()), std::string::npos) << damaged.errors;
    EXPECT_EQ(std::count(damaged.errors.begin(), damaged.errors.end(), '\n'), 1) << damaged.errors;
    EXPECT_FALSE(fs::exists(progress / "prefs.db"));  // nothing of the progress was opened
}

TEST(GameDataTest, TheOptionTakesAFolder) {
    OptionsResult given = ParseOptions({"--game-data", "some/folder"});
    ASSERT_TRUE(given.Ok()) << given.error;
    EXPECT_EQ(given.options.gameData, "some/folder");
    EXPECT_EQ(ParseOptions({"--game-data=other"}).options.gameData, "other");
    EXPECT_TRUE(ParseOptions(std::vector<std::string_view>{}).options.gameData.empty());
    EXPECT_FALSE(ParseOptions({"--game-data"}).Ok());
    EXPECT_NE(UsageText("dust2gold").find("--game-data DIR"), std::string::npos);
}

}  // namespace
}  // namespace d2g
