/*
 * Plays music, named sources and one-shot effects on a fixed layout of mixer channels. Music and
 * sources each swap between two channels, so that an old sound can fade out under the new one,
 * while plain effects share the rest. AddSound has to register a name before it can be played.
 * Muting pauses the music, which later resumes, but stops effects and sources for good. Without an
 * open device the sound names, the current music and the mute flags are still kept, and nothing is
 * sent to the mixer.
 */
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
// Channels: two for the music, two for each source, the rest for plain effects.
constexpr int kMusicChannels = 2;
// Limits the number of source names, not of sounds at once: a source keeps its two channels as
// long as the device lives.
constexpr int kMaxSources = 16;
constexpr int kFirstSourceChannel = kMusicChannels;
// 2 + 2 × 16 = 34, so the music has channels 0 and 1, the sources 2 to 33 and the effects 34 to
// 48.
constexpr int kFirstEffectChannel = kFirstSourceChannel + 2 * kMaxSources;
constexpr int kEffectChannels = 15;
constexpr int kChannelCount = kFirstEffectChannel + kEffectChannels;
constexpr int kEffectsTag = 1;
// Fades, in milliseconds: long enough not to click, short enough to hear a restart as a restart.
constexpr int kSourceFadeMs = 30;
constexpr int kMusicFadeInMs = 80;
constexpr int kMusicFadeOutMs = 150;

// Volumes outside 0 to 1 are clamped; 0.5 gives 64 of the mixer's 128.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Writes the lowest byte first, as WAV wants it on any machine: 44100 in 4 bytes becomes 68, 172,
// 0, 0.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A WAV file in memory, so that the mixer converts the samples to whatever format the device opened with.
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples) {
    // Left and right samples alternate, so a frame is two samples or 4 bytes. An odd last sample
    // is dropped: 5 samples make 2 frames, 8 bytes.
    const std::uint32_t frames = static_cast<std::uint32_t>(samples.size() / 2);
    const std::uint32_t dataBytes = frames * 4;
    std::vector<std::uint8_t> wav;
    wav.reserve(44 + dataBytes);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // This size counts all that follows the field: the other 36 header bytes and the samples.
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
        // The subsystem has just been shut down, so the destructor must not do it again.
        audioInitialised_ = false;
        return;
    }
    open_ = true;
    // The channels must exist before they can be reserved or grouped.
    Mix_AllocateChannels(kChannelCount);
    // Plain effects never take the music's or the sources' channels.
    Mix_ReserveChannels(kFirstEffectChannel);
    // The tag lets PlayEffect look for the oldest sound among the plain effects alone.
    Mix_GroupChannels(kFirstEffectChannel, kChannelCount - 1, kEffectsTag);
    LogDebug("audio: open on ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        // Offset chunks point into the samples of the whole sounds, so they go first; both kinds
        // go before the mixer closes.
        for (auto& [key, chunk] : offsetChunks_) Mix_FreeChunk(chunk);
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
        // Fewer than two samples do not make one stereo frame. Returning here, or after a failed
        // load, leaves an earlier sound of the same name in place.
        if (data.samples.size() < 2) {
            LogWarning("audio: sound ", name, " has no samples");
            return;
        }
        std::vector<std::uint8_t> wav = MakeWav(data.samples);
        // The mixer makes its own converted copy, so the WAV bytes may go when this method
        // returns. The last 1 closes the memory stream.
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) {
            LogWarning("audio: cannot load sound ", name, ": ", Mix_GetError());
            return;
        }
    }
    auto found = sounds_.find(name);
    if (found == sounds_.end()) {
        // On a silent device the chunk is null, yet the name is stored, so HasSound and PlayMusic
        // still know it.
        sounds_.emplace(std::string(name), chunk);
        return;
    }
    // Freeing a chunk stops the channels playing it; the music carries on with the new sound.
    bool wasMusic = name == musicName_ && MusicAudible();
    // Has to come before the old chunk is freed, because these chunks read its samples.
    FreeOffsetChunks(name);
    if (found->second) Mix_FreeChunk(found->second);
    found->second = chunk;
    if (wasMusic) StartMusic();
}

void SdlAudio::PlayEffect(std::string_view name, float volume) {
    if (effectsMuted_ || !open_) return;
    auto found = sounds_.find(name);
    if (found == sounds_.end() || !found->second) return;
    // The -1 asks for any free channel, and the mixer skips the reserved ones when it looks.
    int channel = Mix_PlayChannel(-1, found->second, 0);
    if (channel < 0) {
        // All effect channels busy: the oldest effect makes room.
        int oldest = Mix_GroupOldest(kEffectsTag);
        if (oldest < 0) return;
        Mix_HaltChannel(oldest);
        channel = Mix_PlayChannel(oldest, found->second, 0);
        if (channel < 0) return;
    }
    // A channel keeps the volume of the last sound it played, so each effect sets its own.
    Mix_Volume(channel, MixVolume(volume));
}

void SdlAudio::PlayMusic(std::string_view name, float volume) {
    if (sounds_.find(name) == sounds_.end()) return;
    // Stored even when the music is not started now, as StartMusic reads it on a later unmute.
    musicVolume_ = volume;
    // Muted music counts as playing: asking for it again only changes the volume, and unmuting
    // brings it back.
    if (name == musicName_ && (MusicAudible() || musicPaused_ || musicMuted_)) {
        // The same music asked again keeps playing where it is.
        if (open_) Mix_Volume(musicChannel_, MixVolume(volume));
        return;
    }
    musicName_ = std::string(name);
    // The pause belonged to the old track; left set, it would make unmuting resume a channel
    // instead of starting the new music.
    musicPaused_ = false;
    if (open_) {
        // The old track fades on its channel while the new one rises on the other.
        FadeOut(musicChannel_, musicMuted_ ? 0 : kMusicFadeOutMs);
        musicChannel_ = 1 - musicChannel_;
        // A quick second change can find the track before last still fading here: A on channel 0,
        // B on 1, then C on 0 again within 150 ms.
        Mix_HaltChannel(musicChannel_);
    }
    if (!musicMuted_) StartMusic();
}

void SdlAudio::StartMusic() {
    if (!open_) return;
    auto found = sounds_.find(musicName_);
    if (found == sounds_.end() || !found->second) return;
    // The fade rises to the volume the channel has when it starts, so the volume comes first.
    Mix_Volume(musicChannel_, MixVolume(musicVolume_));
    // The -1 loops the track without end.
    if (Mix_FadeInChannel(musicChannel_, found->second, -1, kMusicFadeInMs) < 0) {
        LogWarning("audio: cannot play music ", musicName_, ": ", Mix_GetError());
    }
}

void SdlAudio::StopMusic() {
    // With no name left, a later unmute has nothing to start.
    musicName_.clear();
    musicPaused_ = false;
    if (open_) FadeOut(musicChannel_, musicMuted_ ? 0 : kMusicFadeOutMs);
}

// Ends what plays on a channel, at once when ms is 0, otherwise by a fade that the mixer runs by
// itself after this returns.
void SdlAudio::FadeOut(int channel, int ms) {
    if (!Mix_Playing(channel)) return;
    // A fade already under way runs on to its end, even when ms is 0.
    if (Mix_FadingChannel(channel) == MIX_FADING_OUT) return;
    if (ms > 0 && !Mix_Paused(channel)) Mix_FadeOutChannel(channel, ms);
    // The mixer fades nothing that is paused or still at level 0 (a fade-in just begun): those stop at once.
    if (Mix_FadingChannel(channel) != MIX_FADING_OUT) Mix_HaltChannel(channel);
}

void SdlAudio::SetGroupMuted(AudioGroup group, bool muted) {
    if (group == AudioGroup::Effects) {
        if (muted && !effectsMuted_ && open_) {
            // Switched off means silent now, a looping source too.
            for (int channel = kFirstSourceChannel; channel < kChannelCount; ++channel) {
                FadeOut(channel, kSourceFadeMs);
            }
            // Unmuting does not bring the sources back; each needs a new PlayOnSource.
            for (auto& [name, source] : sources_) source.stopped = true;
        }
        effectsMuted_ = muted;
        return;
    }
    // Without this check a repeated unmute would reach StartMusic and begin the playing track
    // again.
    if (muted == musicMuted_) return;
    musicMuted_ = muted;
    if (!open_) return;
    if (muted) {
        Mix_HaltChannel(1 - musicChannel_);  // a track still fading out
        if (Mix_Playing(musicChannel_)) {
            // Pausing keeps the position, so unmuting goes on from there.
            Mix_Pause(musicChannel_);
            musicPaused_ = true;
        }
    } else if (musicPaused_) {
        Mix_Resume(musicChannel_);
        musicPaused_ = false;
    } else if (!musicName_.empty()) {
        // Reached when music was asked for while muted: PlayMusic only noted it, so it begins from
        // the start now.
        StartMusic();
    }
}

bool SdlAudio::GroupMuted(AudioGroup group) const {
    return group == AudioGroup::Music ? musicMuted_ : effectsMuted_;
}

bool SdlAudio::HasSound(std::string_view name) const {
    return sounds_.find(name) != sounds_.end();
}

// --- sources ---

SdlAudio::Source* SdlAudio::SourceFor(std::string_view name) {
    if (auto found = sources_.find(name); found != sources_.end()) return &found->second;
    // The counter only grows, so once 16 names have been used any new one is refused, even if all
    // the others are silent.
    if (nextSourceChannel_ >= kMaxSources) {
        LogWarning("audio: no channel left for source ", name);
        return nullptr;
    }
    Source source;
    // The third name, with the counter at 2, gets channels 6 and 7.
    source.channels[0] = kFirstSourceChannel + 2 * nextSourceChannel_;
    source.channels[1] = source.channels[0] + 1;
    ++nextSourceChannel_;
    // A std::map does not move its entries, so the pointer stays good when more sources are added.
    return &sources_.emplace(std::string(name), source).first->second;
}

// For the format the device really has: 16-bit stereo gives 2 × 16 / 8 = 4. Returns 0 when the
// mixer is not open.
int SdlAudio::BytesPerFrame() const {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels)) return 0;
    return channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
}

// The chunk stays owned by sounds_ or offsetChunks_, so callers must not free it. Returns nullptr
// for an unknown sound or a start at or past its end.
Mix_Chunk* SdlAudio::ChunkFrom(std::string_view sound, double seconds) {
    auto found = sounds_.find(sound);
    if (found == sounds_.end() || !found->second) return nullptr;
    Mix_Chunk* whole = found->second;
    if (seconds <= 0.0) return whole;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels)) return nullptr;
    // Counting in whole frames keeps the start from falling inside a sample: 0.5 s at 44100 is
    // 22050 frames, or 88200 bytes in 16-bit stereo.
    const int frames = static_cast<int>(std::lround(seconds * frequency));
    const Uint32 offset = static_cast<Uint32>(frames) * static_cast<Uint32>(BytesPerFrame());
    if (offset >= whole->alen) return nullptr;
    // Keyed by frame and not by seconds, so times that round to the same frame share one chunk.
    OffsetKey key{std::string(sound), frames};
    if (auto cached = offsetChunks_.find(key); cached != offsetChunks_.end()) return cached->second;
    // Shares the whole sound's samples; freed before it.
    Mix_Chunk* part = Mix_QuickLoad_RAW(whole->abuf + offset, whole->alen - offset);
    if (part) offsetChunks_.emplace(std::move(key), part);
    return part;
}

void SdlAudio::FreeOffsetChunks(std::string_view sound) {
    for (auto it = offsetChunks_.begin(); it != offsetChunks_.end();) {
        if (it->first.sound == sound) {
            Mix_FreeChunk(it->second);
            it = offsetChunks_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlAudio::PlayOnSource(std::string_view source, std::string_view sound, SourcePlay how) {
    // Nothing is remembered here, so a loop asked for while muted does not begin on unmuting.
    if (effectsMuted_ || !open_) return;
    Mix_Chunk* chunk = ChunkFrom(sound, how.fromSeconds);
    if (!chunk) return;
    Source* voice = SourceFor(source);
    if (!voice) {
        // Without channels of its own the sound plays once as a plain effect, even if a loop was
        // asked. PlayEffect can only start at the beginning, so a sound with an offset is dropped.
        if (how.fromSeconds <= 0.0) PlayEffect(sound, how.volume);
        return;
    }
    // A source on channels 2 and 3 starts on 2; a restart fades 2 out and plays on 3. A stopped
    // source also swaps while its fade still runs, and uses the same channel again once that is
    // silent.
    if (!voice->stopped || Mix_Playing(voice->channels[voice->current])) {
        FadeOut(voice->channels[voice->current], kSourceFadeMs);
        voice->current = 1 - voice->current;
    }
    int channel = voice->channels[voice->current];
    // The sound before last may still be fading here when restarts come less than 30 ms apart.
    Mix_HaltChannel(channel);
    if (Mix_PlayChannel(channel, chunk, how.loop ? -1 : 0) < 0) {
        voice->stopped = true;
        return;
    }
    Mix_Volume(channel, MixVolume(how.volume));
    voice->stopped = false;
}

void SdlAudio::StopSource(std::string_view source) {
    auto found = sources_.find(source);
    if (found == sources_.end()) return;
    Source& voice = found->second;
    voice.stopped = true;
    if (open_) FadeOut(voice.channels[voice.current], kSourceFadeMs);
}

bool SdlAudio::SourcePlaying(std::string_view source) const {
    auto found = sources_.find(source);
    if (!open_ || found == sources_.end() || found->second.stopped) return false;
    int channel = found->second.channels[found->second.current];
    // A sound that ran out by itself leaves stopped false, so the channel has to be asked as well.
    return Mix_Playing(channel) && Mix_FadingChannel(channel) != MIX_FADING_OUT;
}

// --- for tests and the driver ---

bool SdlAudio::MusicAudible() const {
    return open_ && Mix_Playing(musicChannel_) && !Mix_Paused(musicChannel_) &&
           Mix_FadingChannel(musicChannel_) != MIX_FADING_OUT;
}

float SdlAudio::MusicLevel() const {
    if (!open_) return 0.0f;
    // A volume of -1 reads the level without changing it.
    return static_cast<float>(Mix_Volume(musicChannel_, -1)) / MIX_MAX_VOLUME;
}

bool SdlAudio::MusicFading() const {
    return open_ && Mix_FadingChannel(musicChannel_) != MIX_NO_FADING;
}

int SdlAudio::EffectsPlaying() const {
    if (!open_) return 0;
    int playing = 0;
    for (int channel = kFirstSourceChannel; channel < kChannelCount; ++channel) {
        // Skipping channels that fade out makes a restarted source count once, not twice.
        if (Mix_Playing(channel) && Mix_FadingChannel(channel) != MIX_FADING_OUT) ++playing;
    }
    return playing;
}

}  // namespace d2g
