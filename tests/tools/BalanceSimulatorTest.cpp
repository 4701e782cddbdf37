// The real game played headless by the simulator's active player for its first hour: a data change that
// slows the first friend, the first spoon or the first part-time job, or that leaves the player with nothing
// to buy, fails here. A second run with the same seed plays exactly the same game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/TestSupport.h"
#include "tools/balance/BalanceSimulator.h"

namespace d2g {
namespace {

constexpr double kMinute = 60.0;

SimOptions FirstMinutes(double minutes, std::uint64_t seed = 7) {
    SimOptions o;
    o.policy = ActivePolicy();
    o.seed = seed;
    o.days = 3;
    o.playLimitSeconds = minutes * kMinute;
    o.resourcesDir = D2G_TEST_DATA_DIR;
    return o;
}

double PlayAt(const SimReport& r, const std::string& what) {
    const SimMilestone* m = r.Find(what);
    return m ? m->playSeconds : 1e18;
}

TEST(BalanceSimulatorTest, TheFirstHourFollowsTheIntendedCurve) {
    SimReport r = Simulate(FirstMinutes(60));
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_GE(r.playSeconds, 60 * kMinute);
    EXPECT_LE(PlayAt(r, "first friend"), 2 * kMinute);
    EXPECT_LE(PlayAt(r, "spoon class 1"), 10 * kMinute);
    EXPECT_LE(PlayAt(r, "job 0"), 15 * kMinute);
    EXPECT_LE(PlayAt(r, "spoon class 2"), 60 * kMinute);
    EXPECT_LE(PlayAt(r, "lottery 7"), 60 * kMinute);
    // Something new to buy comes up every few minutes of play, never a whole session of waiting.
    EXPECT_LE(r.longestStallPlaySeconds, 5 * kMinute);
    EXPECT_LE(r.longestStepWaitPlaySeconds, 15 * kMinute);
    EXPECT_GT(r.taps, 5000);
    // The hour spans several sessions: the friends earned while the phone was away, the jobs paid.
    EXPECT_GE(r.sessions, 3);
    EXPECT_GT(r.moneyFromOffline, 0);
    EXPECT_GT(r.moneyFromJobs, 0);
    ASSERT_FALSE(r.samples.empty());
    EXPECT_GT(r.samples.back().incomePerSecond, r.samples.front().incomePerSecond);
    // The report shows what happened.
    std::string table = FormatReport(r);
    EXPECT_NE(table.find("| spoon class 1 |"), std::string::npos) << table;
}

TEST(BalanceSimulatorTest, TheSameSeedPlaysTheSameGame) {
    auto key = [](const SimReport& r) {
        std::ostringstream out;
        for (const SimPurchase& p : r.purchases) out << p.playSeconds << " " << p.what << "\n";
        for (const SimSample& s : r.samples) out << s.money << " ";
        return out.str();
    };
    SimReport a = Simulate(FirstMinutes(12, 3));
    SimReport b = Simulate(FirstMinutes(12, 3));
    ASSERT_GT(a.purchases.size(), 5u);
    EXPECT_EQ(key(a), key(b));
    EXPECT_EQ(a.taps, b.taps);
    // Another seed plays another game.
    EXPECT_NE(key(a), key(Simulate(FirstMinutes(12, 4))));
}

TEST(BalanceSimulatorTest, AnIronSpoonOutOfReachShowsAsAStall) {
    // The shipped data with the iron spoon a thousand times dearer.
    test::TempFolder folder;
    const std::filesystem::path data = folder.Path() / "data";
    std::filesystem::copy(D2G_TEST_DATA_DIR, data, std::filesystem::copy_options::recursive);
    const std::filesystem::path items = data / "catalogues" / "items.json";
    std::ifstream in(items);
    nlohmann::json catalogue = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    in.close();
    bool changed = false;
    for (nlohmann::json& record : catalogue["records"])
        if (record["_Int_Index"] == 5) {
            record["_Double_Cost"] = record["_Double_Cost"].get<double>() * 1000;
            changed = true;
        }
    ASSERT_TRUE(changed);
    std::ofstream(items) << catalogue.dump(1);

    SimOptions o = FirstMinutes(45);
    o.resourcesDir = data;
    SimReport r = Simulate(o);
    EXPECT_EQ(r.Find("spoon class 1"), nullptr);
    // Upgrades go on, the way on does not: the wait for the next step runs to the end of the run.
    EXPECT_GT(r.longestStepWaitPlaySeconds, 25 * kMinute);
    EXPECT_DOUBLE_EQ(r.stepWaitEndsAtPlaySeconds, r.playSeconds);
}

TEST(BalanceSimulatorTest, ChartsAndJsonCarryEveryRun) {
    SimReport r = Simulate(FirstMinutes(3));
    r.policy = "active";
    SimReport idle = r;
    idle.policy = "idle";
    const std::string svg = PlotSvg({r, idle}, SimPlot::Money);
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("active player"), std::string::npos);
    EXPECT_NE(svg.find("idle player"), std::string::npos);
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    nlohmann::json json = nlohmann::json::parse(ReportJson({r, idle}));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["purchases"].size(), r.purchases.size());
    EXPECT_EQ(json[1]["policy"], "idle");
}

}  // namespace
}  // namespace d2g
