#pragma once
// The AudioDevice on SDL2_mixer. Sounds come as raw samples and are kept as mixer chunks; effects take any
// free channel (the oldest effect makes room when all are busy), music loops on a channel of its own. When no
// audio device opens the game runs silent: every call still works and the mute settings are kept.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace d2g {

class SdlAudio final : public AudioDevice {
  public:
    // openDevice false makes a silent device from the start (tests of the silent path, a muted run).
    explicit SdlAudio(bool openDevice = true);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Available() const override { return open_; }
    void AddSound(std::string_view name, SoundData data) override;
    void PlayEffect(std::string_view name, float volume = 1.0f) override;
    void PlayMusic(std::string_view name, float volume = 1.0f) override;
    void StopMusic() override;
    void SetGroupMuted(AudioGroup group, bool muted) override;
    bool GroupMuted(AudioGroup group) const override;

    // What sounds right now, for tests and the automation driver.
    bool MusicAudible() const;
    const std::string& CurrentMusic() const { return musicName_; }  // also while muted or silent
    int EffectsPlaying() const;

  private:
    void StartMusic();

    bool open_ = false;
    bool audioInitialised_ = false;
    bool musicMuted_ = false;
    bool effectsMuted_ = false;
    bool musicPaused_ = false;  // paused by muting, resumes where it was
    std::string musicName_;
    float musicVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*, std::less<>> sounds_;  // nullptr while silent
};

}  // namespace d2g
