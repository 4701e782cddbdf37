#pragma once
// The music and sound effects of a space. Two groups, music and effects, are each switched on or off as a
// whole from the settings; every source belongs to one group and sounds only while its group is on. Music is
// the normal track or the fever track; effects are named cues on a dozen sources, a few of which hold back
// when many coins or gems arrive at once. The clips are synthesized once per process (SoundSynth), and only
// when an audio device is there to play them. A scene without a SoundControl stays silent: callers test for
// null.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "platform/Audio.h"
#include "platform/Random.h"

namespace d2g {

class Scene;

class SoundControl : public Component {
  public:
    // A voice of the scene: plays one clip at a time, so that a cue can restart it, ask whether it still
    // sounds or stop it. A source without a named clip plays the clip it was set up with.
    struct AudioSource {
        std::string name;
        AudioGroup group = AudioGroup::Effects;
        std::string clip;
        float volume = 1.0f;
        bool loop = false;
    };

    static SoundControl* Instance(Scene& scene);

    void Configure(ComponentConfig& config) override;
    void Wake() override;
    void OnDestroy() override;

    // --- the two groups (from "KEY_BGM" and "KEY_SFX", switched by the game manager) ---
    void SetOn_BGM(bool on);
    void SetOn_SFX(bool on);
    bool IsMusicOn() const;
    bool IsEffectsOn() const;

    // --- music ---
    // The normal track from the start; the fever source goes off.
    void PlayBGM();
    // The normal track stops; the fever source goes on and plays from the start.
    void PlayFeverBGM();
    // The fever source is switched on (whether or not the music group is on).
    bool IsFeverMusicPlaying() const { return feverOn_; }

    // --- effect cues; each does nothing while the effects are off ---
    // Hand stroke: clips 0, 1, 0, … restarting the scratch source.
    void PlayScratchSFX();
    // Cat stroke: silent while the scratch source still sounds; shares the alternation.
    void PlayCatScratchSFX();
    void PlayeFirstPrizeSFX();
    void PlayCatSFX();  // one of the meows, each equally likely
    void PlayRabbitSFX();
    void PlayStampSFX();
    void PlayCoinAppearSFX();
    // Coins reaching the money bag: one chime that runs on while coins keep coming and stops
    // kCoinGetRunOnFrames frames after the last.
    void PlayCoinGetSFX();
    void PlayGemAppearSFX();
    // Gems reaching the gem bag: at most one chime every kGemGetSpacingFrames frames; calls between are
    // dropped.
    void PlayGemGetSFX();
    void PlayButtonSFX_OK();
    void PlayButtonSFX_ClassUp();
    void PlayButtonSFX_Purchase();
    void PlaySuccessSFX();
    void PlayChaneSpoonSFX();
    // Roulette: a second spin while the ratchet still runs jumps back to kSpinRestartSeconds into the clip.
    void PlaySpinSFX();

    static constexpr int kCoinGetRunOnFrames = 30;
    static constexpr int kGemGetSpacingFrames = 10;
    static constexpr double kSpinRestartSeconds = 3.0;

    // --- state ---
    bool _ScratchFlag = false;  // which scratch clip comes next (false: clip 0)
    int _Int_CoinGetCount = 0;  // frames the coin chime still runs
    int _Int_GemGetCount = 0;   // frames until the next gem chime may sound

    // --- scene values: group volumes, multiplied with each source's own ---
    float _Float_BGMVolume = 0.5f;
    float _Float_SFXVolume = 0.9f;

    // --- sources and clips ---
    AudioSource _Ads_BGM, _Ads_BGMFEVER;
    AudioSource _Ads_Scratch, _Ads_FirstPrize, _Ads_CatSFX, _Ads_Stamp, _Ads_CoinGet, _Ads_CoinAppear,
        _Ads_Gem, _Ads_ButtonSFX, _Ads_Success, _Ads_Spin, _Ads_Rabbit;
    std::vector<std::string> _Arr_ScratchClip, _Arr_CatScratchClip, _Arr_CatSFXClip;
    std::string _AudioClip_GemGet, _AudioClip_GemAppear, _AudioClip_BtnOK, _AudioClip_BtnClassUp,
        _AudioClip_BtnPurchase, _AudioClip_Success, _AudioClip_ChangeSpoon;

  private:
    AudioDevice* audio() const;
    bool GroupOn(AudioGroup group) const;
    // Plays a clip on a source of the effects (restarting it) when the effects are on.
    void Play(const AudioSource& source, std::string_view clip, double fromSeconds = 0.0);
    void Play(const AudioSource& source) { Play(source, source.clip); }
    void StartMusic(const AudioSource& source);
    void StopEffectSources();
    void AlternateScratch(const std::vector<std::string>& clips);
    Routine CoinGetRoutine();
    Routine GemGetRoutine();

    bool feverOn_ = false;
    // Picks among the meows. Its own generator: whether a cue sounds depends on the settings, and that must
    // not shift the scene's draws of tickets and prizes.
    Random variety_{0x6d656f77};
    // The group switches when the scene has no audio device to keep them.
    bool musicOn_ = true;
    bool effectsOn_ = true;
};

}  // namespace d2g
