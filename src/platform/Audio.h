#pragma once
// The audio device: effects and music in two groups that can be switched off on their own. Effects play
// either as fire-and-forget sounds or on named sources: voices that play one sound at a time, so that a cue
// can restart one, ask whether it still sounds, or stop it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace d2g {

enum class AudioGroup { Music, Effects };

// Interleaved 16-bit stereo samples at 44100 Hz.
struct SoundData {
    std::vector<std::int16_t> samples;
};

// How a sound starts on a source.
struct SourcePlay {
    float volume = 1.0f;
    double fromSeconds = 0.0;  // start this far into the sound (past its end: nothing plays)
    bool loop = false;         // until the source is stopped or plays something else
};

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual bool Available() const = 0;
    // Registers a sound under a name; playing an unknown name does nothing.
    virtual void AddSound(std::string_view name, SoundData data) = 0;
    virtual void PlayEffect(std::string_view name, float volume = 1.0f) = 0;
    // Loops the named sound as music, replacing the one playing.
    virtual void PlayMusic(std::string_view name, float volume = 1.0f) = 0;
    virtual void StopMusic() = 0;
    virtual void SetGroupMuted(AudioGroup group, bool muted) = 0;
    virtual bool GroupMuted(AudioGroup group) const = 0;

    // Whether a sound of that name was added (the game's sounds are made once per process).
    virtual bool HasSound(std::string_view name) const {
        (void)name;
        return false;
    }

    // --- sources (effects group) ---
    // Playing on a source cuts what it played, with a fade short enough to hear as a restart but long enough
    // not to click, and starts the sound afresh. While effects are muted nothing starts. The defaults suit a
    // device without voices: the sound plays as a plain effect and no source is ever heard as playing.
    virtual void PlayOnSource(std::string_view source, std::string_view sound, SourcePlay how = {}) {
        (void)source;
        if (how.fromSeconds <= 0.0) PlayEffect(sound, how.volume);
    }
    virtual void StopSource(std::string_view source) { (void)source; }
    virtual bool SourcePlaying(std::string_view source) const {
        (void)source;
        return false;
    }
};

}  // namespace d2g
