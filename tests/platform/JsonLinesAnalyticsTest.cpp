// Analytics events land as one parseable JSON line each, appended across runs, and a broken location never
// reaches the game as an error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/local/JsonLinesAnalytics.h"

namespace d2g {
namespace {

// Logs events to a folder and reads the file back, parsing each line as separate JSON, so that a
// raw line break inside a value or a half-written line would make the parse throw. One test checks
// content and appending, the other that a failing log stays silent.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(test::ReadAll(path));
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(JsonLinesAnalytics, EachEventIsOneJsonLineAppendedAcrossRuns) {
    test::TempFolder folder;
    // This temporary logger is gone at the end of the statement, so the next one must append to
    // its file for three lines to be found.
    JsonLinesAnalytics(folder.Path()).LogEvent("game_start");
    {
        JsonLinesAnalytics analytics(folder.Path());
        analytics.LogEvent("lottery_buy", {{"kind", "gold \"ticket\"\n2"}, {"price", "1.5e48"}});
        // The bytes 0xFF and 0xFE never occur in valid UTF-8, and each becomes one U+FFFD, written
        // EF BF BD.
        analytics.LogEvent("language", {{"name", "한국어"}, {"bad", "\xff\xfe"}});
    }
    const std::vector<nlohmann::json> lines = ReadLines(folder / JsonLinesAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"event":"game_start","params":{}})"));
    EXPECT_EQ(lines[1]["event"], "lottery_buy");
    EXPECT_EQ(lines[1]["params"]["kind"], "gold \"ticket\"\n2");
    EXPECT_EQ(lines[1]["params"]["price"], "1.5e48");
    EXPECT_EQ(lines[2]["params"]["name"], "한국어");
    EXPECT_EQ(lines[2]["params"]["bad"], "\xEF\xBF\xBD\xEF\xBF\xBD");  // replaced, not thrown
}

TEST(JsonLinesAnalytics, UnwritableLocationDropsEventsQuietly) {
    test::TempFolder folder;
    test::WriteAll(folder / "file", "x");
    // A regular file stands where a folder is expected, so no log can be created beneath it.
    JsonLinesAnalytics analytics(folder / "file");
    EXPECT_NO_THROW(analytics.LogEvent("game_start", {{"a", "b"}}));
    EXPECT_NO_THROW(analytics.LogEvent("game_start"));
    EXPECT_EQ(test::ReadAll(folder / "file"), "x");
}

}  // namespace
}  // namespace d2g
