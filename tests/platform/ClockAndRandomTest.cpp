// The device clocks (the game's epoch, moving the clock like a player changing the phone's date) and the
// seedable generator's ranges.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <set>

#include "platform/Random.h"
#include "platform/local/SystemClock.h"

namespace d2g {
namespace {

// Checks two clocks and a random generator against answers worked out here by other means. The
// helper takes the seconds since midnight UTC on 1 January 2018 from the calendar, and the system
// clock must agree with it plus whatever shift the test has applied. The manual clock must give
// exact values that owe nothing to real time. The generator tests draw many values from fixed
// seeds, so that a failure repeats, and check bounds, coverage and repeatability.
double CalendarSecondsSince2018() {
    using namespace std::chrono;
    const auto since = system_clock::now() - sys_days{year{2018} / January / 1};
    return duration_cast<duration<double>>(since).count();
}

TEST(SystemClock, CountsFrom2018AndMovesForwardAndBack) {
    SystemClock clock;
    EXPECT_NEAR(clock.NowSeconds(), CalendarSecondsSince2018(), 2.0);
    // The shifts add up instead of replacing each other: after the first two the clock must stand
    // 259200 - 864000 = -604800 seconds from real time. The tolerance of 2 seconds covers the time
    // that passes between the two clock reads.
    const double advances[] = {86400.0 * 3, -86400.0 * 10, 0.25, -1e8};
    double shift = 0.0;
    for (double advance : advances) {
        clock.Advance(advance);
        shift += advance;
        EXPECT_NEAR(clock.NowSeconds(), CalendarSecondsSince2018() + shift, 2.0) << "after " << advance;
    }
}

TEST(ManualClock, MovesOnlyWhenTold) {
    ManualClock clock(1000.0);
    EXPECT_EQ(clock.NowSeconds(), 1000.0);
    clock.Advance(3600.0);
    EXPECT_EQ(clock.NowSeconds(), 4600.0);
    clock.Advance(-5000.0);
    EXPECT_EQ(clock.NowSeconds(), -400.0);
    clock.Set(42.0);
    clock.Advance(0.5);
    EXPECT_EQ(clock.NowSeconds(), 42.5);
}

TEST(Random, IntRangeStaysInsideAndReachesEveryValue) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 1},
                          {0, 6},
                          {-5, 5},
                          {1000, 1003},
                          {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
                          {-3, -2},
                          {7, 7},
                          {9, 3}};
    Random random(12345);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = random.Range(c.min, c.max);
            if (c.max <= c.min) {
                ASSERT_EQ(v, c.min);
            } else {
                ASSERT_GE(v, c.min);
                ASSERT_LT(v, c.max);
            }
            seen.insert(v);
        }
        // Widened before subtracting, because the full int range spans 4294967295, which would
        // overflow an int.
        const long long span = static_cast<long long>(c.max) - c.min;
        if (span > 0 && span <= 10) {
            EXPECT_EQ(static_cast<long long>(seen.size()), span);
        }
        if (span > 1000) {
            EXPECT_GT(seen.size(), 1900u);
        }
    }
}

TEST(Random, FloatRangeIsInclusiveAndSpreads) {
    struct Case {
        float min, max;
    };
    // Bounds may come reversed, so 5 and -5 give lo = -5 and hi = 5. Near 1e6 neighbouring floats
    // are 0.0625 apart, wider than the 1% margin of 0.01, so that range passes only if both exact
    // ends are drawn.
    const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 2.5f}, {3.0f, 3.0f}, {1e6f, 1e6f + 1.0f}, {5.0f, -5.0f}};
    Random random(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        float smallest = hi, largest = lo;
        for (int i = 0; i < 5000; ++i) {
            float v = random.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        // Both ends of the range are nearly reached.
        EXPECT_LE(smallest - lo, (hi - lo) * 0.01f);
        EXPECT_LE(hi - largest, (hi - lo) * 0.01f);
    }
}

TEST(Random, SameSeedGivesSameDraws) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000000);
        EXPECT_EQ(x, b.Range(0, 1000000));
        differs |= x != c.Range(0, 1000000);
        EXPECT_EQ(a.Value(), b.Value());
    }
    EXPECT_TRUE(differs);
    // By now a has made 200 draws, so agreeing with a new generator shows that seeding restarts
    // the sequence.
    a.Seed(7);
    Random fresh(7);
    EXPECT_EQ(a.NextU64(), fresh.NextU64());
}

}  // namespace
}  // namespace d2g
