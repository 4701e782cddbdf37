/*
 * Stands in for a games service while nobody is signed in: a score or an achievement ends as a
 * debug log line.
 */
#include "platform/local/SignedOutGamesServices.h"

#include "platform/Log.h"

namespace d2g {

void SignedOutGamesServices::ReportScore(std::string_view leaderboardId, long long score) {
    LogDebug("signed out: score ", score, " for ", leaderboardId, " not reported");
}

void SignedOutGamesServices::UnlockAchievement(std::string_view achievementId) {
    LogDebug("signed out: achievement ", achievementId, " not reported");
}

}  // namespace d2g
