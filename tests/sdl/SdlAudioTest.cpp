#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/SdlAudio.h"
#include "sdl/SdlTestSupport.h"

namespace d2g {
namespace {

// A few seconds of tone: long enough to be still playing when the test looks.
SoundData Tone(float seconds = 3.0f) {
    SoundData data;
    int frames = static_cast<int>(seconds * 44100);
    data.samples.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        auto v = static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / 44100));
        data.samples.push_back(v);
        data.samples.push_back(v);
    }
    return data;
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::UseHeadlessDrivers();
        audio_ = std::make_unique<SdlAudio>();
        ASSERT_TRUE(audio_->Available()) << "the dummy driver always opens";
        audio_->AddSound("tone", Tone());
        audio_->AddSound("theme", Tone());
    }
    std::unique_ptr<SdlAudio> audio_;
};

TEST_F(SdlAudioTest, EffectsPlayUnlessMutedOrUnknown) {
    audio_->PlayEffect("tone");
    EXPECT_EQ(audio_->EffectsPlaying(), 1);
    audio_->PlayEffect("no such sound");
    EXPECT_EQ(audio_->EffectsPlaying(), 1);
    audio_->SetGroupMuted(AudioGroup::Effects, true);
    EXPECT_TRUE(audio_->GroupMuted(AudioGroup::Effects));
    EXPECT_FALSE(audio_->GroupMuted(AudioGroup::Music));
    audio_->PlayEffect("tone");
    EXPECT_EQ(audio_->EffectsPlaying(), 1);
    audio_->SetGroupMuted(AudioGroup::Effects, false);
    audio_->PlayEffect("tone", 0.5f);
    EXPECT_EQ(audio_->EffectsPlaying(), 2);
}

TEST_F(SdlAudioTest, ManyEffectsNeverTakeTheMusicChannel) {
    audio_->PlayMusic("theme");
    for (int i = 0; i < 40; ++i) audio_->PlayEffect("tone");
    EXPECT_EQ(audio_->EffectsPlaying(), 15);
    EXPECT_TRUE(audio_->MusicAudible());
}

TEST_F(SdlAudioTest, MutingMusicPausesItAndUnmutingResumes) {
    audio_->PlayMusic("theme");
    EXPECT_TRUE(audio_->MusicAudible());
    audio_->SetGroupMuted(AudioGroup::Music, true);
    EXPECT_FALSE(audio_->MusicAudible());
    EXPECT_EQ(audio_->CurrentMusic(), "theme");
    audio_->SetGroupMuted(AudioGroup::Music, false);
    EXPECT_TRUE(audio_->MusicAudible());
    audio_->StopMusic();
    EXPECT_FALSE(audio_->MusicAudible());
    EXPECT_EQ(audio_->CurrentMusic(), "");
}

TEST_F(SdlAudioTest, MusicChosenWhileMutedStartsOnUnmute) {
    audio_->SetGroupMuted(AudioGroup::Music, true);
    audio_->PlayMusic("theme");
    EXPECT_FALSE(audio_->MusicAudible());
    audio_->PlayMusic("no such sound");
    EXPECT_EQ(audio_->CurrentMusic(), "theme");
    audio_->SetGroupMuted(AudioGroup::Music, false);
    EXPECT_TRUE(audio_->MusicAudible());
    audio_->PlayMusic("tone");
    EXPECT_EQ(audio_->CurrentMusic(), "tone");
    EXPECT_TRUE(audio_->MusicAudible());
}

TEST_F(SdlAudioTest, ReplacingTheMusicSoundKeepsMusicPlaying) {
    audio_->PlayMusic("theme");
    audio_->AddSound("theme", Tone(1.0f));
    EXPECT_TRUE(audio_->MusicAudible());
}

TEST(SdlAudioSilent, EverythingIsANoOpButTheSettingsStay) {
    SdlAudio audio(false);
    EXPECT_FALSE(audio.Available());
    audio.AddSound("theme", Tone(0.1f));
    audio.PlayEffect("theme");
    audio.PlayMusic("theme");
    EXPECT_EQ(audio.CurrentMusic(), "theme");
    EXPECT_FALSE(audio.MusicAudible());
    EXPECT_EQ(audio.EffectsPlaying(), 0);
    audio.SetGroupMuted(AudioGroup::Music, true);
    EXPECT_TRUE(audio.GroupMuted(AudioGroup::Music));
    audio.SetGroupMuted(AudioGroup::Music, false);
    EXPECT_FALSE(audio.GroupMuted(AudioGroup::Music));
    audio.StopMusic();
    EXPECT_EQ(audio.CurrentMusic(), "");
}

}  // namespace
}  // namespace d2g
