#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Log.h"

namespace d2g {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannelCount = 16;
constexpr int kMusicChannel = 0;
constexpr int kEffectsTag = 1;

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A WAV file in memory, so that the mixer converts the samples to whatever format the device opened with.
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples) {
    const std::uint32_t frames = static_cast<std::uint32_t>(samples.size() / 2);
    const std::uint32_t dataBytes = frames * 4;
    std::vector<std::uint8_t> wav;
    wav.reserve(44 + dataBytes);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    PutLe(wav, 36 + dataBytes, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(wav, 16, 4);              // format chunk size
    PutLe(wav, 1, 2);               // PCM
    PutLe(wav, 2, 2);               // stereo
    PutLe(wav, kFrequency, 4);      // frames per second
    PutLe(wav, kFrequency * 4, 4);  // bytes per second
    PutLe(wav, 4, 2);               // bytes per frame
    PutLe(wav, 16, 2);              // bits per sample
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    PutLe(wav, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) PutLe(wav, static_cast<std::uint16_t>(samples[i]), 2);
    return wav;
}

}  // namespace

SdlAudio::SdlAudio(bool openDevice) {
    if (!openDevice) {
        LogInfo("audio: off, running silent");
        return;
    }
    audioInitialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audioInitialised_) {
        LogInfo("audio: no audio driver (", SDL_GetError(), "), running silent");
        return;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        LogInfo("audio: no device (", Mix_GetError(), "), running silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised_ = false;
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannelCount);
    // Effects never take the music's channel.
    Mix_ReserveChannels(kMusicChannel + 1);
    Mix_GroupChannels(kMusicChannel + 1, kChannelCount - 1, kEffectsTag);
    LogDebug("audio: open on ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : sounds_) {
            if (chunk) Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
    }
    if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::AddSound(std::string_view name, SoundData data) {
    Mix_Chunk* chunk = nullptr;
    if (open_) {
        if (data.samples.size() < 2) {
            LogWarning("audio: sound ", name, " has no samples");
            return;
        }
        std::vector<std::uint8_t> wav = MakeWav(data.samples);
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) {
            LogWarning("audio: cannot load sound ", name, ": ", Mix_GetError());
            return;
        }
    }
    auto found = sounds_.find(name);
    if (found == sounds_.end()) {
        sounds_.emplace(std::string(name), chunk);
        return;
    }
    // Freeing a chunk stops the channels playing it; the music carries on with the new sound.
    bool wasMusic = name == musicName_ && MusicAudible();
    if (found->second) Mix_FreeChunk(found->second);
    found->second = chunk;
    if (wasMusic) StartMusic();
}

void SdlAudio::PlayEffect(std::string_view name, float volume) {
    if (effectsMuted_ || !open_) return;
    auto found = sounds_.find(name);
    if (found == sounds_.end() || !found->second) return;
    int channel = Mix_PlayChannel(-1, found->second, 0);
    if (channel < 0) {
        // All effect channels busy: the oldest effect makes room.
        int oldest = Mix_GroupOldest(kEffectsTag);
        if (oldest < 0) return;
        Mix_HaltChannel(oldest);
        channel = Mix_PlayChannel(oldest, found->second, 0);
        if (channel < 0) return;
    }
    Mix_Volume(channel, MixVolume(volume));
}

void SdlAudio::PlayMusic(std::string_view name, float volume) {
    if (sounds_.find(name) == sounds_.end()) return;
    musicVolume_ = volume;
    if (name == musicName_ && (MusicAudible() || musicPaused_ || musicMuted_)) {
        // The same music asked again keeps playing where it is.
        if (open_) Mix_Volume(kMusicChannel, MixVolume(volume));
        return;
    }
    musicName_ = std::string(name);
    musicPaused_ = false;
    if (open_) Mix_HaltChannel(kMusicChannel);
    if (!musicMuted_) StartMusic();
}

void SdlAudio::StartMusic() {
    if (!open_) return;
    auto found = sounds_.find(musicName_);
    if (found == sounds_.end() || !found->second) return;
    if (Mix_PlayChannel(kMusicChannel, found->second, -1) < 0) {
        LogWarning("audio: cannot play music ", musicName_, ": ", Mix_GetError());
        return;
    }
    Mix_Volume(kMusicChannel, MixVolume(musicVolume_));
}

void SdlAudio::StopMusic() {
    musicName_.clear();
    musicPaused_ = false;
    if (open_) Mix_HaltChannel(kMusicChannel);
}

void SdlAudio::SetGroupMuted(AudioGroup group, bool muted) {
    if (group == AudioGroup::Effects) {
        effectsMuted_ = muted;
        return;
    }
    if (muted == musicMuted_) return;
    musicMuted_ = muted;
    if (!open_) return;
    if (muted) {
        if (Mix_Playing(kMusicChannel)) {
            Mix_Pause(kMusicChannel);
            musicPaused_ = true;
        }
    } else if (musicPaused_) {
        Mix_Resume(kMusicChannel);
        musicPaused_ = false;
    } else if (!musicName_.empty()) {
        StartMusic();
    }
}

bool SdlAudio::GroupMuted(AudioGroup group) const {
    return group == AudioGroup::Music ? musicMuted_ : effectsMuted_;
}

bool SdlAudio::MusicAudible() const {
    return open_ && Mix_Playing(kMusicChannel) && !Mix_Paused(kMusicChannel);
}

int SdlAudio::EffectsPlaying() const {
    if (!open_) return 0;
    int playing = 0;
    for (int channel = kMusicChannel + 1; channel < kChannelCount; ++channel) {
        if (Mix_Playing(channel)) ++playing;
    }
    return playing;
}

}  // namespace d2g
