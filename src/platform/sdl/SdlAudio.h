#pragma once
// The AudioDevice on SDL2_mixer. Sounds come as raw samples and are kept as mixer chunks; effects take any
// free channel (the oldest effect makes room when all are busy), each source owns two channels so that a
// restart fades the old sound out while the new one starts, and music loops on two channels of its own,
// fading in and out so that a change of track never clicks. When no audio device opens the game runs silent:
// every call still works and the mute settings are kept.
#include <compare>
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
    bool HasSound(std::string_view name) const override;
    void PlayOnSource(std::string_view source, std::string_view sound, SourcePlay how = {}) override;
    void StopSource(std::string_view source) override;
    bool SourcePlaying(std::string_view source) const override;

    // What sounds right now, for tests and the automation driver.
    bool MusicAudible() const;
    const std::string& CurrentMusic() const { return musicName_; }  // also while muted or silent
    // The music channel's level now (0 to 1): below the asked volume while it fades in.
    float MusicLevel() const;
    bool MusicFading() const;
    int EffectsPlaying() const;  // effects and sources not fading out

  private:
    struct Source {
        int channels[2] = {-1, -1};
        int current = 0;  // index into channels
        bool stopped = true;
    };
    struct OffsetKey {
        std::string sound;
        int frames;
        auto operator<=>(const OffsetKey&) const = default;
    };
    void StartMusic();
    void FadeOut(int channel, int ms);
    Source* SourceFor(std::string_view name);  // allocates its channels on first use; nullptr when all taken
    Mix_Chunk* ChunkFrom(std::string_view sound, double seconds);
    void FreeOffsetChunks(std::string_view sound);
    int BytesPerFrame() const;

    bool open_ = false;
    bool audioInitialised_ = false;
    bool musicMuted_ = false;
    bool effectsMuted_ = false;
    bool musicPaused_ = false;  // paused by muting, resumes where it was
    int musicChannel_ = 0;      // of the two music channels, the one playing the current music
    std::string musicName_;
    float musicVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*, std::less<>> sounds_;  // nullptr while silent
    std::map<std::string, Source, std::less<>> sources_;
    int nextSourceChannel_ = 0;
    // Views into the sounds' samples that start part-way in (Mix_Chunk has no seek).
    std::map<OffsetKey, Mix_Chunk*> offsetChunks_;
};

}  // namespace d2g
