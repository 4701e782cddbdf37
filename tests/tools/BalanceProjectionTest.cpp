// The shipped economy, projected with the model players: a data change that breaks the intended curve (the
// first friend and spoon within minutes, the Moon villa after a few days, the star palace within three weeks,
// no dead end, no long stall) fails here before anybody plays it.
#include <gtest/gtest.h>

#include <optional>

#include "core/Catalogues.h"
#include "engine/Resources.h"
#include "tools/balance/BalanceProjection.h"

namespace d2g {
namespace {

struct Shipped {
    Resources resources{D2G_TEST_DATA_DIR};
    Catalogues catalogues = LoadCatalogues(resources);
    EconomyValues values = LoadEconomyValues(resources, "scenes/space1.json");
};

std::optional<ProjectionEvent> Reached(const ProjectionResult& r, const std::string& what) {
    for (const ProjectionEvent& e : r.events)
        if (e.what == what) return e;
    return std::nullopt;
}

constexpr double kDay = 86400.0;

TEST(BalanceProjectionTest, RegularPlayerFollowsTheIntendedCurve) {
    Shipped s;
    ProjectionResult r = Project(s.catalogues, s.values, RegularPlayer(), 42);
    auto friend0 = Reached(r, "first friend of class 0");
    auto spoon1 = Reached(r, "spoon class 1");
    auto space2 = Reached(r, "space 2");
    auto space3 = Reached(r, "space 3");
    ASSERT_TRUE(friend0 && spoon1 && space2 && space3);
    EXPECT_LE(friend0->playSeconds, 2 * 60);
    EXPECT_LE(spoon1->playSeconds, 10 * 60);
    EXPECT_GE(space2->calendarSeconds, 2 * kDay);
    EXPECT_LE(space2->calendarSeconds, 5 * kDay);
    EXPECT_GE(space3->calendarSeconds, 10 * kDay);
    EXPECT_LE(space3->calendarSeconds, 21 * kDay);
    for (int c = 1; c <= 7; ++c) EXPECT_TRUE(Reached(r, "spoon class " + std::to_string(c))) << c;
    for (int c = 0; c <= 3; ++c) EXPECT_TRUE(Reached(r, "first friend of class " + std::to_string(c))) << c;
    EXPECT_TRUE(r.allItems) << "some item stays out of reach in six weeks";
    // A session is at most 20 minutes: something to buy comes up within every one of them.
    EXPECT_LE(r.longestWaitSeconds, 20 * 60);
}

TEST(BalanceProjectionTest, EveryPlayerModelKeepsMoving) {
    Shipped s;
    for (const PlayerModel& p : {IdlePlayer(), KeenPlayer()}) {
        ProjectionResult r = Project(s.catalogues, s.values, p, 42);
        EXPECT_TRUE(Reached(r, "space 2")) << p.name;
        EXPECT_LE(r.longestWaitSeconds, 20 * 60) << p.name;
    }
    // The keen player is ahead of the regular one, the idle one behind.
    auto at = [&](const PlayerModel& p) {
        return Reached(Project(s.catalogues, s.values, p, 42), "space 2")->calendarSeconds;
    };
    EXPECT_LT(at(KeenPlayer()), at(RegularPlayer()));
    EXPECT_LT(at(RegularPlayer()), at(IdlePlayer()));
}

TEST(BalanceProjectionTest, AnUnaffordableSpoonShowsAsAStall) {
    Shipped s;
    Catalogues broken = s.catalogues;
    broken.items[11]._Double_Cost *= 1e6;  // the bronze spoon, priced out of the first weeks
    ProjectionResult r = Project(broken, s.values, RegularPlayer(), 7);
    EXPECT_FALSE(Reached(r, "spoon class 2"));
    EXPECT_GT(r.longestWaitSeconds, 20 * 60);
}

}  // namespace
}  // namespace d2g
