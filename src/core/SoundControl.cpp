#include "core/SoundControl.h"

#include "core/SoundSynth.h"
#include "engine/Layout.h"
#include "engine/Scene.h"

namespace d2g {
namespace {

SoundControl::AudioSource Source(std::string_view name, std::string_view clip, float volume,
                                 AudioGroup group = AudioGroup::Effects, bool loop = false) {
    return {std::string(name), group, std::string(clip), volume, loop};
}

}  // namespace

SoundControl* SoundControl::Instance(Scene& scene) {
    return scene.Find<SoundControl>();
}

void SoundControl::Configure(ComponentConfig& config) {
    config.Get("_Float_BGMVolume", _Float_BGMVolume);
    config.Get("_Float_SFXVolume", _Float_SFXVolume);
}

void SoundControl::Wake() {
    // Each source's own level balances the clips against each other; the coin chime and the appear blips
    // come in crowds, so they sit lower.
    _Ads_BGM = Source("bgm", clip::kMusic, 1.0f, AudioGroup::Music, true);
    _Ads_BGMFEVER = Source("bgm_fever", clip::kMusicFever, 1.0f, AudioGroup::Music, true);
    _Ads_Scratch = Source("scratch", clip::kScratch0, 0.8f);
    _Ads_FirstPrize = Source("first_prize", clip::kFirstPrize, 1.0f);
    _Ads_CatSFX = Source("cat", clip::kCat0, 0.9f);
    _Ads_Stamp = Source("stamp", clip::kStamp, 0.9f);
    _Ads_CoinGet = Source("coin_get", clip::kCoinGet, 0.55f, AudioGroup::Effects, true);
    _Ads_CoinAppear = Source("coin_appear", clip::kCoinAppear, 0.5f);
    _Ads_Gem = Source("gem", clip::kGemGet, 0.8f);
    _Ads_ButtonSFX = Source("button", clip::kBtnOK, 0.7f);
    _Ads_Success = Source("success", clip::kSuccess, 0.85f);
    _Ads_Spin = Source("spin", clip::kSpin, 0.7f);
    _Ads_Rabbit = Source("rabbit", clip::kRabbit, 0.9f);
    _Arr_ScratchClip = {std::string(clip::kScratch0), std::string(clip::kScratch1)};
    _Arr_CatScratchClip = {std::string(clip::kCatScratch0), std::string(clip::kCatScratch1)};
    _Arr_CatSFXClip = {std::string(clip::kCat0), std::string(clip::kCat1)};
    _AudioClip_GemGet = clip::kGemGet;
    _AudioClip_GemAppear = clip::kGemAppear;
    _AudioClip_BtnOK = clip::kBtnOK;
    _AudioClip_BtnClassUp = clip::kBtnClassUp;
    _AudioClip_BtnPurchase = clip::kBtnPurchase;
    _AudioClip_Success = clip::kSuccess;
    _AudioClip_ChangeSpoon = clip::kChangeSpoon;

    if (AudioDevice* device = audio()) {
        InstallGameSounds(*device);
        musicOn_ = !device->GroupMuted(AudioGroup::Music);
        effectsOn_ = !device->GroupMuted(AudioGroup::Effects);
    }
    // The room's tune starts with the scene, as a jukebox left on; the stored settings may mute it at once.
    PlayBGM();
}

void SoundControl::OnDestroy() {
    // The coin chime loops: left alone it would outlive the scene.
    StopEffectSources();
    if (AudioDevice* device = audio()) device->StopMusic();
}

AudioDevice* SoundControl::audio() const {
    return scene().platform().audio;
}

// --- the two groups ---

void SoundControl::SetOn_BGM(bool on) {
    musicOn_ = on;
    if (AudioDevice* device = audio()) device->SetGroupMuted(AudioGroup::Music, !on);
}

void SoundControl::SetOn_SFX(bool on) {
    effectsOn_ = on;
    if (AudioDevice* device = audio()) device->SetGroupMuted(AudioGroup::Effects, !on);
    if (!on) StopEffectSources();
}

bool SoundControl::IsMusicOn() const {
    return GroupOn(AudioGroup::Music);
}

bool SoundControl::IsEffectsOn() const {
    return GroupOn(AudioGroup::Effects);
}

bool SoundControl::GroupOn(AudioGroup group) const {
    // The device keeps the switches across scenes and the game manager may set them there directly.
    if (AudioDevice* device = audio()) return !device->GroupMuted(group);
    return group == AudioGroup::Music ? musicOn_ : effectsOn_;
}

// --- music ---

void SoundControl::PlayBGM() {
    feverOn_ = false;
    StartMusic(_Ads_BGM);
}

void SoundControl::PlayFeverBGM() {
    feverOn_ = true;
    StartMusic(_Ads_BGMFEVER);
}

void SoundControl::StartMusic(const AudioSource& source) {
    AudioDevice* device = audio();
    if (!device) return;
    // From the start, even when the same track is asked again; a muted group starts it when switched on.
    device->StopMusic();
    device->PlayMusic(source.clip, source.volume * _Float_BGMVolume);
}

// --- effects ---

void SoundControl::Play(const AudioSource& source, std::string_view clip, double fromSeconds) {
    if (!GroupOn(source.group)) return;
    AudioDevice* device = audio();
    if (!device) return;
    SourcePlay how;
    how.volume = source.volume * _Float_SFXVolume;
    how.fromSeconds = fromSeconds;
    how.loop = source.loop;
    device->PlayOnSource(source.name, clip, how);
}

void SoundControl::StopEffectSources() {
    AudioDevice* device = audio();
    if (!device) return;
    for (const AudioSource* source :
         {&_Ads_Scratch, &_Ads_FirstPrize, &_Ads_CatSFX, &_Ads_Stamp, &_Ads_CoinGet, &_Ads_CoinAppear,
          &_Ads_Gem, &_Ads_ButtonSFX, &_Ads_Success, &_Ads_Spin, &_Ads_Rabbit}) {
        if (!source->name.empty()) device->StopSource(source->name);
    }
}

void SoundControl::AlternateScratch(const std::vector<std::string>& clips) {
    if (clips.size() < 2) return;
    Play(_Ads_Scratch, clips[_ScratchFlag ? 1 : 0]);
    _ScratchFlag = !_ScratchFlag;
}

void SoundControl::PlayScratchSFX() {
    if (!IsEffectsOn()) return;
    AlternateScratch(_Arr_ScratchClip);
}

void SoundControl::PlayCatScratchSFX() {
    if (!IsEffectsOn()) return;
    AudioDevice* device = audio();
    // The paw waits for the hand's stroke to finish rather than cutting it.
    if (device && device->SourcePlaying(_Ads_Scratch.name)) return;
    AlternateScratch(_Arr_CatScratchClip);
}

void SoundControl::PlayeFirstPrizeSFX() {
    Play(_Ads_FirstPrize);
}

void SoundControl::PlayCatSFX() {
    if (!IsEffectsOn() || _Arr_CatSFXClip.empty()) return;
    int pick = variety_.Range(0, static_cast<int>(_Arr_CatSFXClip.size()));
    Play(_Ads_CatSFX, _Arr_CatSFXClip[static_cast<size_t>(pick)]);
}

void SoundControl::PlayRabbitSFX() {
    Play(_Ads_Rabbit);
}

void SoundControl::PlayStampSFX() {
    Play(_Ads_Stamp);
}

void SoundControl::PlayCoinAppearSFX() {
    Play(_Ads_CoinAppear);
}

void SoundControl::PlayCoinGetSFX() {
    if (!IsEffectsOn()) return;
    int before = _Int_CoinGetCount;
    _Int_CoinGetCount = kCoinGetRunOnFrames;
    if (before <= 0) StartRoutine("CoinGet", CoinGetRoutine());
}

Routine SoundControl::CoinGetRoutine() {
    Play(_Ads_CoinGet);
    // Every coin that arrives meanwhile winds the count up again; the chime stops in the 30th frame after
    // the last one, or at once when the effects are switched off.
    for (;;) {
        co_await NextFrame{};
        if (!IsEffectsOn() || --_Int_CoinGetCount <= 0) break;
    }
    // Wound down also when cut short, so that the next coin starts the chime again.
    _Int_CoinGetCount = 0;
    if (AudioDevice* device = audio()) device->StopSource(_Ads_CoinGet.name);
}

void SoundControl::PlayGemAppearSFX() {
    Play(_Ads_Gem, _AudioClip_GemAppear);
}

void SoundControl::PlayGemGetSFX() {
    if (!IsEffectsOn() || _Int_GemGetCount > 0) return;
    _Int_GemGetCount = kGemGetSpacingFrames;
    StartRoutine("GemGet", GemGetRoutine());
    Play(_Ads_Gem, _AudioClip_GemGet);
}

Routine SoundControl::GemGetRoutine() {
    --_Int_GemGetCount;
    while (_Int_GemGetCount >= 0) {
        co_await NextFrame{};
        --_Int_GemGetCount;
    }
}

void SoundControl::PlayButtonSFX_OK() {
    Play(_Ads_ButtonSFX, _AudioClip_BtnOK);
}

void SoundControl::PlayButtonSFX_ClassUp() {
    Play(_Ads_ButtonSFX, _AudioClip_BtnClassUp);
}

void SoundControl::PlayButtonSFX_Purchase() {
    Play(_Ads_ButtonSFX, _AudioClip_BtnPurchase);
}

void SoundControl::PlaySuccessSFX() {
    Play(_Ads_Success, _AudioClip_Success);
}

void SoundControl::PlayChaneSpoonSFX() {
    Play(_Ads_Success, _AudioClip_ChangeSpoon);
}

void SoundControl::PlaySpinSFX() {
    if (!IsEffectsOn()) return;
    AudioDevice* device = audio();
    bool spinning = device && device->SourcePlaying(_Ads_Spin.name);
    Play(_Ads_Spin, _Ads_Spin.clip, spinning ? kSpinRestartSeconds : 0.0);
}

}  // namespace d2g
