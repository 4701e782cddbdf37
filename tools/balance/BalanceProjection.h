#pragma once
// A designer's calculator for the economy: it plays the catalogues forward with a simple model of a player
// and reports when each goal is reached. It uses the records' own formulas (prizes, level costs, friend and
// job prices) and the scene values of space 1; the player is a model, not the game: income is the expected
// value per second (tickets per second times the luck- and tax-weighted prize, friends with their fast-cycle
// chance), purchases are greedy by income gained per money spent, items are bought in catalogue order as soon
// as they are open and affordable, part-time pay is collected every 30 s of play and at each session start,
// friends pay offline income between sessions and the lucky cat's coin outcome is averaged in.
//
// docs/balance.md shows its tables for the shipped data; the balance simulator plays the real game instead.
#include <string>
#include <vector>

#include "core/Catalogues.h"

namespace d2g {

struct Session {
    double startHour = 8.0;  // local hour of the day the session starts
    double minutes = 15.0;
};

struct PlayerModel {
    std::string name;
    std::vector<Session> sessions;  // every day the same
    double tapsPerSecond = 5.0;
};

// The scene values the model needs, with the shipped defaults; LoadEconomyValues reads them from a tuning
// file.
struct EconomyValues {
    int taxRate = 33;
    int feverIncUnit = 4;
    int feverDecUnit = 3;  // per 0.1 s
    double offlineMin = 300, offlineMax = 28800, offlineRate = 0.3;
    double catRewardMoney = 120;  // the coin outcome, in seconds of the lottery's money per second
    int catOutcomes = 6;
    double catEverySeconds = 210;  // mean wait between two cats (the bounds' middle)
};

struct ProjectionEvent {
    double calendarSeconds;  // since the first session's day began
    double playSeconds;
    std::string what;
};

struct ProjectionSnapshot {
    std::string when;
    double money, income;
    int spoonClass, lottery, level;
};

struct IncomeShares {
    double tickets = 0, friends = 0, offline = 0, jobs = 0, cat = 0;
};

struct ProjectionResult {
    std::vector<ProjectionEvent> events;
    std::vector<ProjectionSnapshot> snapshots;
    IncomeShares shares[3];         // money earned while living in space 1, 2 and 3
    double longestWaitSeconds = 0;  // longest stretch of play without any purchase
    bool allItems = false;
};

EconomyValues LoadEconomyValues(const Resources& resources, const std::string& tuningFile);
PlayerModel RegularPlayer();  // four sessions a day, an hour in all, five taps a second
PlayerModel IdlePlayer();     // three five-minute visits a day, hardly tapping
PlayerModel KeenPlayer();     // two and a half hours a day, six taps a second

ProjectionResult Project(const Catalogues& catalogues, const EconomyValues& values, const PlayerModel& player,
                         int days);

// Markdown tables of a projection, as docs/balance.md shows them; `milestonesOnly` keeps one lottery in
// seven.
std::string FormatProjection(const PlayerModel& player, const ProjectionResult& result,
                             bool milestonesOnly = false);

}  // namespace d2g
