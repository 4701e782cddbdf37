#pragma once
// Everything the engine and the game reach of the platform, handed to the engine at start. Owned by the app
// (or the test), never a process-wide global.
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/DeviceClock.h"
#include "platform/DeviceServices.h"
#include "platform/FileStore.h"
#include "platform/GamesServices.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/RewardedAds.h"

namespace d2g {

struct Platform {
    PreferenceStore* prefs = nullptr;
    FileStore* files = nullptr;
    DeviceServices* device = nullptr;
    DeviceClock* clock = nullptr;
    Analytics* analytics = nullptr;
    AudioDevice* audio = nullptr;
    GamesServices* games = nullptr;  // may be absent: the game then runs signed out
    Random* random = nullptr;        // seeds each scene's own generator
    RewardedAds* ads = nullptr;      // may be absent: every ad then fails
};

}  // namespace d2g
