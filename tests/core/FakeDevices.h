/*
 * Answers the game's platform calls without touching a real device, so a test can go on after a
 * quit and read the recorded state. FakeDevice keeps it in public fields; FakeAudio drops sounds
 * and music and stores only the mute flags.
 */
#pragma once
// Stand-ins for the device and the audio device in the core tests: they remember what the game asked of them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/DeviceServices.h"
#include "platform/PreferenceStore.h"

namespace d2g::test {

class FakeDevice : public DeviceServices {
  public:
    std::string Version() const override { return "0.0.0"; }
    std::string PackageId() const override { return "test.dust2gold"; }
    std::string DeviceLanguage() const override { return language; }
    bool OpenUrl(std::string_view url) override {
        // Copied into a string, since the caller's buffer may be gone when a test reads it.
        openedUrls.emplace_back(url);
        return true;
    }
    void Quit() override {
        ++quits;
        // Counted at the moment of the quit; without a connected store the value stays -1 and
        // cannot pass for "nothing unsaved".
        if (prefs) pendingAtQuit = prefs->PendingCount();
    }
    bool QuitRequested() const override { return quits > 0; }
    void SetKeepScreenAwake(bool on) override { keepAwake = on; }

    std::string language = "English";
    std::vector<std::string> openedUrls;
    int quits = 0;
    bool keepAwake = false;
    int pendingAtQuit = -1;  // the store's unsaved writes when the game quit
    const PreferenceStore* prefs = nullptr;
};

class FakeAudio : public AudioDevice {
  public:
    bool Available() const override { return true; }
    void AddSound(std::string_view, SoundData) override {}
    void PlayEffect(std::string_view, float) override {}
    void PlayMusic(std::string_view, float) override {}
    void StopMusic() override {}
    void SetGroupMuted(AudioGroup group, bool muted) override { muted_[static_cast<int>(group)] = muted; }
    bool GroupMuted(AudioGroup group) const override { return muted_[static_cast<int>(group)]; }

  private:
    // Indexed by the numeric value of AudioGroup, which therefore has to be 0 or 1.
    std::array<bool, 2> muted_{};
};

}  // namespace d2g::test
