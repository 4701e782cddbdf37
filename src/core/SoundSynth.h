#pragma once
// The game's sounds, made at start-up from oscillators, noise and envelopes instead of shipped as recordings:
// short effects with soft attacks that end in silence, a looping chime for coins arriving, a ratchet for the
// roulette, and two music loops on one motif in a major key (the fever loop faster and brighter). Every clip
// is normalised below full scale; loops are rendered around a circle so that their end runs into their start.
#include <string_view>
#include <vector>

#include "platform/Audio.h"

namespace d2g {

// Names under which the clips are added to the audio device.
namespace clip {
inline constexpr std::string_view kScratch0 = "sfx_scratch_0";
inline constexpr std::string_view kScratch1 = "sfx_scratch_1";
inline constexpr std::string_view kCatScratch0 = "sfx_cat_scratch_0";
inline constexpr std::string_view kCatScratch1 = "sfx_cat_scratch_1";
inline constexpr std::string_view kFirstPrize = "sfx_first_prize";
inline constexpr std::string_view kCat0 = "sfx_cat_0";
inline constexpr std::string_view kCat1 = "sfx_cat_1";
inline constexpr std::string_view kRabbit = "sfx_rabbit";
inline constexpr std::string_view kStamp = "sfx_stamp";
inline constexpr std::string_view kCoinAppear = "sfx_coin_appear";
inline constexpr std::string_view kCoinGet = "sfx_coin_get";  // loops
inline constexpr std::string_view kGemAppear = "sfx_gem_appear";
inline constexpr std::string_view kGemGet = "sfx_gem_get";
inline constexpr std::string_view kBtnOK = "sfx_btn_ok";
inline constexpr std::string_view kBtnClassUp = "sfx_btn_class_up";
inline constexpr std::string_view kBtnPurchase = "sfx_btn_purchase";
inline constexpr std::string_view kSuccess = "sfx_success";
inline constexpr std::string_view kChangeSpoon = "sfx_change_spoon";
inline constexpr std::string_view kSpin = "sfx_spin";
inline constexpr std::string_view kMusic = "bgm_normal";      // loops
inline constexpr std::string_view kMusicFever = "bgm_fever";  // loops
}  // namespace clip

struct SynthClip {
    std::string_view name;
    bool loops = false;  // plays round and round: its end must run into its start
    bool music = false;
    SoundData data;  // interleaved 16-bit stereo at kSynthRate
};

inline constexpr int kSynthRate = 44100;

// Synthesizes every clip (effects and both music loops). Deterministic: the same samples on every call.
std::vector<SynthClip> SynthesizeGameSounds();

// The clips of this process, synthesized on the first call (thread-safe) and kept for later scenes.
const std::vector<SynthClip>& GameSounds();

// Adds every game clip the device does not have yet. Does nothing when the device cannot play (headless runs
// and silent devices skip the synthesis altogether).
void InstallGameSounds(AudioDevice& audio);

}  // namespace d2g
