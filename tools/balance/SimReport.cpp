// The balance simulator's outputs: Markdown tables, JSON and SVG charts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/Util.h"
#include "tools/balance/BalanceSimulator.h"

namespace d2g {
namespace {

// Turns finished simulation results into text: a Markdown report for one run, a JSON array for
// several, and an SVG line chart that overlays several runs on a logarithmic scale. Nothing here
// runs the simulator or writes files; each output is returned as one string built from the
// SimReport values passed in. Small helpers format numbers, durations and money. The Markdown
// report and the JSON take their milestones from the same sorted copy, but the Markdown shows a
// chosen subset while the JSON keeps the full list.
constexpr double kDay = 86400.0;

// snprintf stops at the buffer's size and still terminates the string, so the result is at most 63
// characters long.
std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// The unit changes only at two of the larger unit, so short waits keep their precision: 119 gives
// "119 s", 120 gives "2.0 min", and 7200 gives "2.0 h".
std::string Duration(double seconds) {
    if (seconds < 120) return Fixed(seconds, 0) + " s";
    if (seconds < 2 * 3600) return Fixed(seconds / 60, 1) + " min";
    return Fixed(seconds / 3600, 1) + " h";
}

std::string Money(double amount) {
    return amount < 1000 ? Fixed(amount, 1) : Util::GetMoenyString(amount);
}

// Milestones in the order a player meets them, the goals of the intended curve first in each kind.
std::vector<SimMilestone> Ordered(const SimReport& r) {
    // Sorts a copy, because the report is const and its own order must stay as it was.
    std::vector<SimMilestone> out = r.milestones;
    // A stable sort keeps milestones reached at the same play time in their recorded order, so the
    // same input gives the same table.
    std::stable_sort(out.begin(), out.end(), [](const SimMilestone& a, const SimMilestone& b) {
        return a.playSeconds < b.playSeconds;
    });
    return out;
}

// Picks the milestones worth a row in the Markdown table by their text, so rewording a milestone
// where it is recorded can drop it from here. rfind with position 0 is a prefix test. Lottery
// milestones are thinned to multiples of seven: the number is read after the 8 characters of
// "lottery ", so "lottery 14" stays and "lottery 15" goes.
bool Headline(const std::string& what) {
    return what == "first friend" || what.rfind("spoon class", 0) == 0 || what.rfind("space", 0) == 0 ||
           what.rfind("friend class", 0) == 0 || what == "every item" || what.rfind("job ", 0) == 0 ||
           (what.rfind("lottery ", 0) == 0 && std::atoi(what.c_str() + 8) % 7 == 0);
}

}  // namespace

std::string FormatReport(const SimReport& r) {
    std::ostringstream out;
    out << "### " << r.policy << " player (seed " << r.seed << ", " << r.days << " days, " << r.sessions
        << " sessions)\n\n";
    out << "| reached | day | play |\n|---|---|---|\n";
    for (const SimMilestone& m : Ordered(r)) {
        if (!Headline(m.what)) continue;
        out << "| " << m.what << " | " << Fixed(m.calendarSeconds / kDay, 2) << " | " << Duration(m.playSeconds)
            << " |\n";
    }
    out << "\n| measure | value |\n|---|---|\n";
    out << "| play time | " << Duration(r.playSeconds) << " over " << Fixed(r.calendarSeconds / kDay, 1)
        << " days |\n";
    out << "| longest stretch with nothing affordable | " << Duration(r.longestStallPlaySeconds)
        << " of play, " << Duration(r.longestStallCalendarSeconds) << " of calendar time |\n";
    out << "| longest wait for the next step (item, lottery, friend class, job) | "
        << Duration(r.longestStepWaitPlaySeconds) << " of play (ending at " << Duration(r.stepWaitEndsAtPlaySeconds)
        << "), " << Duration(r.longestStepWaitCalendarSeconds) << " of calendar time |\n";
    out << "| every item owned | " << (r.allItems ? "yes" : "not yet") << " |\n";
    out << "| purchases | " << r.purchases.size() << " |\n";
    // The divisor is held at 1 or more, so a run with no play time prints a share of 0 % instead
    // of dividing by zero. The ticket rate below uses the same floor.
    out << "| play spent in the tabs and reveals | " << Duration(r.shopSeconds) << " ("
        << Fixed(100 * r.shopSeconds / std::max(r.playSeconds, 1.0), 0) << " %) |\n";
    out << "| taps, tickets | " << r.taps << ", " << r.tickets << " (" << Fixed(r.tickets / std::max(r.playSeconds, 1.0), 2)
        << " a second of play) |\n";
    out << "| money from offline income / part-time pay | " << Money(r.moneyFromOffline) << " / "
        << Money(r.moneyFromJobs) << " |\n";
    out << "| gems earned / spent | " << r.gemsEarned << " / " << r.gemsSpent << " |\n";
    // Keeps the speed figures finite when the measured wall time is zero.
    const double wall = std::max(r.wallSeconds, 1e-9);
    out << "| simulated speed | " << Fixed(r.wallSeconds, 1) << " s of wall time for " << Duration(r.playSeconds)
        << " of play and " << Fixed(r.calendarSeconds / kDay, 1) << " days: " << Fixed(r.playSeconds / wall, 0)
        << " s of play and " << Fixed(r.calendarSeconds / wall / 3600, 1) << " h of calendar time a second, "
        << r.frames << " frames |\n";
    if (!r.problems.empty()) {
        out << "\nProblems met:\n";
        for (const std::string& p : r.problems) out << "- " << p << "\n";
    }
    if (!r.samples.empty()) {
        out << "\n| day | play | money | income / s | spoon | space | lottery | items |\n"
               "|---|---|---|---|---|---|---|---|\n";
        // One row for the end of each day's last session.
        for (size_t i = 0; i < r.samples.size(); ++i) {
            const SimSample& s = r.samples[i];
            // The end of the list is tested first, which keeps the read of sample i + 1 inside the
            // vector. Otherwise a sample closes its day when the next one falls on a later whole
            // day.
            bool lastOfDay = i + 1 == r.samples.size() ||
                             std::floor(r.samples[i + 1].calendarSeconds / kDay) > std::floor(s.calendarSeconds / kDay);
            // The first sample is printed too, as the starting point. With samples at days 0.4,
            // 0.9 and 1.3, 0.4 is shown as the first, 0.9 because the next lies in day 1, and 1.3
            // as the last; a further one at 0.6 would be skipped.
            if (!lastOfDay && i != 0) continue;
            out << "| " << Fixed(s.calendarSeconds / kDay, 2) << " | " << Duration(s.playSeconds) << " | "
                << Money(s.money) << " | " << Money(s.incomePerSecond) << " | " << s.spoonClass << " | "
                << s.space << " | " << s.lottery << " | " << s.items << " |\n";
        }
    }
    return out.str();
}

std::string ReportJson(const std::vector<SimReport>& reports) {
    // ordered_json keeps keys in the order they are inserted, so files from two runs compare line
    // by line. Starting from an explicit array makes an empty list of reports come out as [] and
    // not null.
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const SimReport& r : reports) {
        nlohmann::ordered_json j;
        j["policy"] = r.policy;
        j["seed"] = r.seed;
        j["days"] = r.days;
        j["sessions"] = r.sessions;
        j["play_seconds"] = r.playSeconds;
        j["calendar_seconds"] = r.calendarSeconds;
        j["longest_stall_play_seconds"] = r.longestStallPlaySeconds;
        j["longest_stall_calendar_seconds"] = r.longestStallCalendarSeconds;
        j["longest_stall_ends_at_play_seconds"] = r.stallEndsAtPlaySeconds;
        j["longest_step_wait_play_seconds"] = r.longestStepWaitPlaySeconds;
        j["longest_step_wait_calendar_seconds"] = r.longestStepWaitCalendarSeconds;
        j["longest_step_wait_ends_at_play_seconds"] = r.stepWaitEndsAtPlaySeconds;
        j["all_items"] = r.allItems;
        j["taps"] = r.taps;
        j["tickets"] = r.tickets;
        j["shop_seconds"] = r.shopSeconds;
        j["money_from_offline"] = r.moneyFromOffline;
        j["money_from_jobs"] = r.moneyFromJobs;
        j["gems_earned"] = r.gemsEarned;
        j["gems_spent"] = r.gemsSpent;
        j["frames"] = r.frames;
        j["wall_seconds"] = r.wallSeconds;
        j["problems"] = r.problems;
        // The reference points into j, whose ordered storage may move when another key is added.
        // Finish filling each array before the next j[...] insertion, as the three blocks here do.
        auto& milestones = j["milestones"] = nlohmann::ordered_json::array();
        for (const SimMilestone& m : Ordered(r))
            milestones.push_back({{"what", m.what}, {"play_seconds", m.playSeconds},
                                  {"calendar_seconds", m.calendarSeconds}});
        // Samples go out in full, without the thinning to one row a day that the Markdown table
        // applies.
        auto& samples = j["samples"] = nlohmann::ordered_json::array();
        for (const SimSample& s : r.samples)
            samples.push_back({{"calendar_seconds", s.calendarSeconds}, {"play_seconds", s.playSeconds},
                               {"money", s.money}, {"income_per_second", s.incomePerSecond},
                               {"spoon", s.spoonClass}, {"space", s.space}, {"lottery", s.lottery},
                               {"items", s.items}});
        auto& purchases = j["purchases"] = nlohmann::ordered_json::array();
        for (const SimPurchase& p : r.purchases)
            purchases.push_back({{"play_seconds", p.playSeconds}, {"what", p.what}, {"price", p.price}});
        all.push_back(std::move(j));
    }
    return all.dump(1) + "\n";
}

std::string PlotSvg(const std::vector<SimReport>& reports, SimPlot what) {
    constexpr double W = 900, H = 440, left = 70, right = 20, top = 40, bottom = 50;
    const char* colours[] = {"#d9822b", "#2b7bd9", "#3aa655", "#a64ca6"};
    // lo and hi start crossed so that the first positive value replaces both. maxDay starts at 1,
    // which keeps the division in X away from zero when there are no samples.
    double maxDay = 1, lo = 1e300, hi = -1e300;
    auto valueOf = [&](const SimSample& s) { return what == SimPlot::Money ? s.money : s.incomePerSecond; };
    for (const SimReport& r : reports)
        for (const SimSample& s : r.samples) {
            maxDay = std::max(maxDay, s.calendarSeconds / kDay);
            double v = valueOf(s);
            // Zero and negative values have no logarithm, so they do not take part in the range.
            if (v > 0) {
                lo = std::min(lo, std::log10(v));
                hi = std::max(hi, std::log10(v));
            }
        }
    // Still crossed means no positive value was found; one decade is then drawn as an empty chart.
    if (lo > hi) lo = 0, hi = 1;
    lo = std::floor(lo);
    // Whole decades bound the axis, and at least one must lie between them or Y would divide by
    // zero. If each value is 1000, lo and hi are both 3 and hi becomes 4.
    hi = std::max(std::ceil(hi), lo + 1);
    maxDay = std::ceil(maxDay);
    // Maps a day to the 810 units between the side margins: day 3.5 of 7 lands at 70 + 405 = 475.
    auto X = [&](double day) { return left + (W - left - right) * day / maxDay; };
    // Takes the base-10 logarithm, not the value itself. SVG y grows downwards, hence the 1 minus:
    // with lo 2 and hi 6, decade 3 lands at 40 + 350 * 0.75 = 302.5.
    auto Y = [&](double decade) { return top + (H - top - bottom) * (1 - (decade - lo) / (hi - lo)); };

    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H
        << "\" viewBox=\"0 0 " << W << " " << H << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"#fffaf0\"/>\n";
    out << "<text x=\"" << left << "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">"
        << (what == SimPlot::Money ? "Money in the wallet" : "Income per second of play")
        << " (log scale) by calendar day</text>\n";
    // Decades on the y axis, at most about ten labels.
    const int step = std::max(1, static_cast<int>(std::ceil((hi - lo) / 10)));
    for (int d = static_cast<int>(lo); d <= static_cast<int>(hi); d += step) {
        out << "<line x1=\"" << left << "\" x2=\"" << W - right << "\" y1=\"" << Fixed(Y(d), 1) << "\" y2=\""
            << Fixed(Y(d), 1) << "\" stroke=\"#e4dccb\"/>\n";
        out << "<text x=\"" << left - 6 << "\" y=\"" << Fixed(Y(d) + 4, 1) << "\" text-anchor=\"end\">1e" << d
            << "</text>\n";
    }
    // Past three weeks only each seventh day gets a line: 28 days are marked 0, 7, 14, 21 and 28.
    const int dayStep = maxDay > 21 ? 7 : 1;
    for (int d = 0; d <= static_cast<int>(maxDay); d += dayStep) {
        out << "<line x1=\"" << Fixed(X(d), 1) << "\" x2=\"" << Fixed(X(d), 1) << "\" y1=\"" << top << "\" y2=\""
            << H - bottom << "\" stroke=\"#efe8d8\"/>\n";
        out << "<text x=\"" << Fixed(X(d), 1) << "\" y=\"" << H - bottom + 16 << "\" text-anchor=\"middle\">" << d
            << "</text>\n";
    }
    out << "<text x=\"" << (left + W - right) / 2 << "\" y=\"" << H - 12
        << "\" text-anchor=\"middle\">day</text>\n";
    for (size_t i = 0; i < reports.size(); ++i) {
        // Colours repeat from the fifth report on.
        const char* colour = colours[i % 4];
        out << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" points=\"";
        for (const SimSample& s : reports[i].samples) {
            double v = valueOf(s);
            // A skipped point leaves no gap; the line joins its neighbours directly.
            if (v <= 0) continue;
            out << Fixed(X(s.calendarSeconds / kDay), 1) << "," << Fixed(Y(std::log10(v)), 1) << " ";
        }
        out << "\"/>\n";
        // Legend entries stack 16 units apart in report order, at y 58, 74 and so on, in the
        // colour of their line.
        out << "<text x=\"" << W - right - 120 << "\" y=\"" << top + 18 + 16 * i << "\" fill=\"" << colour
            << "\">" << reports[i].policy << " player</text>\n";
    }
    out << "</svg>\n";
    return out.str();
}

}  // namespace d2g
