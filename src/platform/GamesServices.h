#pragma once
// The games-services account the player may connect: sign-in state, the leaderboard of total wealth and the
// achievements. The game reports only while signed in; a desktop without such a service runs signed out.
#include <string_view>

namespace d2g {

// The leaderboard of total wealth: total spend plus money, in whole units of 10^18.
inline constexpr const char* kLeaderboardRichest = "leaderboard_who_is_no_1_richest_person_in_the_world";

class GamesServices {
  public:
    virtual ~GamesServices() = default;
    virtual bool IsSignedIn() const = 0;
    // Reports a whole-number score to a leaderboard; the answer is not waited for.
    virtual void ReportScore(std::string_view leaderboardId, long long score) = 0;
    virtual void UnlockAchievement(std::string_view achievementId) = 0;
};

}  // namespace d2g
