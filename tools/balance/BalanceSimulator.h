#pragma once
// The balance simulator: the real game, headless, played for days of game time by a seeded model of a player.
//
// Everything the game decides, the game decides: the simulator runs the app's frames, presses the same
// buttons a thumb would through the automation driver (the ticket, the tabs, the cells' buy buttons, the
// purchase pop-up, the offline income button, a job's reward button) and reads the outcome back from the
// game. Its only own judgement is the player's: when to play, how fast to tap and what to buy next, which it
// weighs with the records' own income formulas. Between sessions the device clock moves on, so offline
// income, part-time runs and cool-downs play out as they do on a phone put down for the afternoon.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace d2g {

struct SimPolicy {
    std::string name;
    // Sessions of a day: their local start hours (each moved by up to `startJitterMinutes` either way) and
    // a length drawn between the two bounds.
    std::vector<double> sessionHours;
    double startJitterMinutes = 30;
    double minSessionMinutes = 10, maxSessionMinutes = 30;
    // Taps on the ticket per second of a session (each gap drawn around the mean); 0 taps nothing.
    double tapsPerSecond = 5;
    // Seconds of play between two glances at the tab bar: a look at the shop follows when a mark is on,
    // and at least every `lookEverySeconds`.
    double shopEverySeconds = 10;
    double lookEverySeconds = 60;
    // An upgrade is bought only while its price pays back within this many seconds of its gain; furniture
    // and spoons are always wanted.
    double paybackLimitSeconds = 1800;
};

SimPolicy ActivePolicy();  // four sessions a day of 10-20 minutes, an hour in all, five taps a second
SimPolicy IdlePolicy();    // three visits a day of 2-4 minutes, a tap every few seconds

struct SimOptions {
    SimPolicy policy;
    std::uint64_t seed = 1;
    int days = 7;
    // Stops once this much play has passed (0: run every day); the test plays the first hour.
    double playLimitSeconds = 0;
    // The game's data; empty: the shipped data of the source tree.
    std::filesystem::path resourcesDir;
    // Every look at the shop and every purchase, one line each, for a designer chasing a stall.
    std::ostream* trace = nullptr;
};

struct SimMilestone {
    std::string what;  // "first friend", "spoon class 3", "friend class 2", "space 2", "every item"…
    double playSeconds = 0;
    double calendarSeconds = 0;  // since the first session's day began
};

// Taken at the end of every session.
struct SimSample {
    double calendarSeconds = 0, playSeconds = 0;
    double money = 0;
    // What the session's play earned per second of it, offline income and part-time pay apart.
    double incomePerSecond = 0;
    int spoonClass = 0, space = 1, lottery = 0, items = 0;
};

struct SimPurchase {
    double playSeconds = 0;
    std::string what;  // "lottery 3 level 5", "friend type 2", "item 7", "job 1 level 1"…
    double price = 0;
};

struct SimReport {
    std::string policy;
    std::uint64_t seed = 0;
    int days = 0;
    std::vector<SimMilestone> milestones;
    std::vector<SimSample> samples;
    std::vector<SimPurchase> purchases;
    // The longest stretches with nothing open that the wallet could pay for: in play time (while the game
    // was up) and in calendar time (from one look at the shop that found nothing to the next that did).
    double longestStallPlaySeconds = 0;
    double longestStallCalendarSeconds = 0;
    double stallEndsAtPlaySeconds = 0;  // where the longest play stall ended
    // The longest wait for the next step on the way (a new item, lottery, friend class or part-time job),
    // up to the end of the run while items are left: a dead end shows here even while upgrades go on.
    double longestStepWaitPlaySeconds = 0;
    double longestStepWaitCalendarSeconds = 0;
    double stepWaitEndsAtPlaySeconds = 0;
    double moneyFromOffline = 0, moneyFromJobs = 0;
    int gemsEarned = 0, gemsSpent = 0;
    int taps = 0, tickets = 0, sessions = 0;  // tickets: fresh tickets dealt after a paid one
    double playSeconds = 0, calendarSeconds = 0;
    double shopSeconds = 0;  // play spent in the tabs and watching reveals, away from the ticket
    std::uint64_t frames = 0;
    double wallSeconds = 0;  // measured, not part of the replayed result
    bool allItems = false;
    // What stopped the run early or kept the player from a button; empty for a clean run.
    std::vector<std::string> problems;

    const SimMilestone* Find(const std::string& what) const;
};

// Plays one policy. Throws GameDataError when the data does not load.
SimReport Simulate(const SimOptions& options);

// --- output ---
// Markdown: the milestones, the stalls, the gems and the speed of the run.
std::string FormatReport(const SimReport& report);
// Every figure of the report, samples and purchases included.
std::string ReportJson(const std::vector<SimReport>& reports);
// A line chart of money or income per second (log scale) against calendar days, one line per report.
enum class SimPlot { Money, Income };
std::string PlotSvg(const std::vector<SimReport>& reports, SimPlot what);

}  // namespace d2g
