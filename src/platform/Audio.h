#pragma once
// The audio device: effects and music in two groups that can be switched off on their own.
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
};

}  // namespace d2g
