/*
 * Plays generated tones through SdlAudio on SDL's dummy driver and judges the result by the
 * player's own state, not by sound. The fixture registers two three-second sounds, and the tests
 * start them by name as loose effects, on named sources or as music. Loose effects and sources
 * share one count, EffectsPlaying, while music is asked about separately. Counts are read straight
 * after a start and rely on the tones still running; tests that need a sound or a fade to end poll
 * in real time. The last test uses a player without a device.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/SdlAudio.h"
#include "sdl/SdlTestSupport.h"

namespace d2g {
namespace {

// A few seconds of tone: long enough to be still playing when the test looks.
SoundData Tone(float seconds = 3.0f) {
    SoundData data;
    // The samples are interleaved stereo: three seconds make 132300 frames and 264600 values, each
    // frame pushing the same value for left and right.
    int frames = static_cast<int>(seconds * 44100);
    data.samples.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        // A 440 Hz sine with a peak of 8000, well inside the 16-bit range.
        auto v = static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / 44100));
        data.samples.push_back(v);
        data.samples.push_back(v);
    }
    return data;
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This comes before the player is made, because SDL settles on its audio driver when audio
        // starts.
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
    // The unknown name neither adds a sound nor disturbs the one playing.
    EXPECT_EQ(audio_->EffectsPlaying(), 1);
    EXPECT_TRUE(audio_->HasSound("tone"));
    EXPECT_FALSE(audio_->HasSound("no such sound"));
    // Switching the effects off silences what plays, and nothing new starts.
    audio_->SetGroupMuted(AudioGroup::Effects, true);
    EXPECT_TRUE(audio_->GroupMuted(AudioGroup::Effects));
    EXPECT_FALSE(audio_->GroupMuted(AudioGroup::Music));
    EXPECT_EQ(audio_->EffectsPlaying(), 0);
    audio_->PlayEffect("tone");
    audio_->PlayOnSource("voice", "tone");
    EXPECT_EQ(audio_->EffectsPlaying(), 0);
    EXPECT_FALSE(audio_->SourcePlaying("voice"));
    audio_->SetGroupMuted(AudioGroup::Effects, false);
    audio_->PlayEffect("tone", 0.5f);
    // Exactly one: the effect silenced by muting does not resume, and the two requests made while
    // muted were not kept for later. Music behaves differently, as the muting tests below show.
    EXPECT_EQ(audio_->EffectsPlaying(), 1);
}

TEST_F(SdlAudioTest, ASourcePlaysOneSoundAtATime) {
    audio_->PlayOnSource("voice", "tone");
    EXPECT_TRUE(audio_->SourcePlaying("voice"));
    EXPECT_FALSE(audio_->SourcePlaying("other"));
    // A restart fades the old sound out: one sound of the source is heard.
    audio_->PlayOnSource("voice", "tone");
    audio_->PlayOnSource("voice", "tone");
    // Three starts on one source still count as one, so sounds being faded out are left out of the
    // count.
    EXPECT_EQ(audio_->EffectsPlaying(), 1);
    audio_->PlayOnSource("other", "tone");
    EXPECT_EQ(audio_->EffectsPlaying(), 2);
    audio_->StopSource("voice");
    EXPECT_FALSE(audio_->SourcePlaying("voice"));
    EXPECT_TRUE(audio_->SourcePlaying("other"));
    audio_->PlayOnSource("other", "no such sound");
    EXPECT_TRUE(audio_->SourcePlaying("other")) << "an unknown sound leaves the source as it was";
}

TEST_F(SdlAudioTest, ASourceStartsPartWayOrLoops) {
    SourcePlay late;
    // Two seconds into a three-second tone leaves about one second, enough to outlast the short
    // blip below.
    late.fromSeconds = 2.0;
    audio_->PlayOnSource("spin", "tone", late);
    EXPECT_TRUE(audio_->SourcePlaying("spin"));
    late.fromSeconds = 3.5;  // past the end of the three-second tone
    audio_->PlayOnSource("past", "tone", late);
    EXPECT_FALSE(audio_->SourcePlaying("past"));

    // At 0.05 seconds the blip ends quickly when played once, so a source still playing it after
    // that must be looping.
    SoundData blip = Tone(0.05f);
    audio_->AddSound("blip", blip);
    SourcePlay looped;
    looped.loop = true;
    audio_->PlayOnSource("chime", "blip", looped);
    audio_->PlayOnSource("once", "blip");
    // The dummy driver plays in real time: once the single blip is over, the looped one must still sound.
    for (int waited = 0; audio_->SourcePlaying("once") && waited < 3000; waited += 10) SDL_Delay(10);
    ASSERT_FALSE(audio_->SourcePlaying("once"));
    EXPECT_TRUE(audio_->SourcePlaying("chime"));
    // Replacing a sound drops the views into its old samples with it.
    audio_->AddSound("tone", Tone(1.0f));
    EXPECT_FALSE(audio_->SourcePlaying("spin"));
    // The new tone lasts one second, so the old offset of 2.0 would lie past its end; 0.5 is
    // inside it.
    late.fromSeconds = 0.5;
    audio_->PlayOnSource("spin", "tone", late);
    EXPECT_TRUE(audio_->SourcePlaying("spin"));
}

TEST_F(SdlAudioTest, MusicFadesInToTheVolumeAsked) {
    audio_->PlayMusic("theme", 0.4f);
    // The level is read only after the fade has ended, since during the fade it would not have
    // reached 0.4 yet.
    for (int waited = 0; audio_->MusicFading() && waited < 3000; waited += 10) SDL_Delay(10);
    ASSERT_FALSE(audio_->MusicFading());
    EXPECT_NEAR(audio_->MusicLevel(), 0.4f, 0.01f);
}

TEST_F(SdlAudioTest, ChangingTheMusicLeavesOneTrackAudible) {
    audio_->PlayMusic("theme");
    audio_->PlayMusic("tone");
    EXPECT_TRUE(audio_->MusicAudible());
    EXPECT_EQ(audio_->CurrentMusic(), "tone");
    for (int i = 0; i < 40; ++i) audio_->PlayEffect("tone");
    // The count equals that of ManyEffectsNeverTakeTheMusicChannel, where no track is fading out,
    // so the outgoing track takes no room from the effects. The other 25 of the 40 requests add
    // nothing.
    EXPECT_EQ(audio_->EffectsPlaying(), 15) << "the fading track keeps its own channel";
    audio_->SetGroupMuted(AudioGroup::Music, true);
    EXPECT_FALSE(audio_->MusicAudible());
    audio_->SetGroupMuted(AudioGroup::Music, false);
    EXPECT_TRUE(audio_->MusicAudible());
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
    // Muting keeps the choice of track, which lets unmuting resume it; StopMusic below clears the
    // choice as well.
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
    // An unknown name must not overwrite the remembered track, or unmuting would have nothing to
    // start.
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
    // The replaced samples are the ones the music is playing from, so the music has to move over
    // to the new ones rather than stop.
    audio_->AddSound("theme", Tone(1.0f));
    EXPECT_TRUE(audio_->MusicAudible());
}

TEST(SdlAudioSilent, EverythingIsANoOpButTheSettingsStay) {
    SdlAudio audio(false);
    EXPECT_FALSE(audio.Available());
    audio.AddSound("theme", Tone(0.1f));
    audio.PlayEffect("theme");
    audio.PlayMusic("theme");
    // The chosen track is remembered even without a device, while nothing is audible; the mute
    // switches below keep their state in the same way.
    EXPECT_EQ(audio.CurrentMusic(), "theme");
    EXPECT_FALSE(audio.MusicAudible());
    EXPECT_EQ(audio.EffectsPlaying(), 0);
    audio.SetGroupMuted(AudioGroup::Music, true);
    EXPECT_TRUE(audio.GroupMuted(AudioGroup::Music));
    audio.SetGroupMuted(AudioGroup::Music, false);
    EXPECT_FALSE(audio.GroupMuted(AudioGroup::Music));
    audio.StopMusic();
    EXPECT_EQ(audio.CurrentMusic(), "");
    audio.PlayOnSource("voice", "theme");
    EXPECT_FALSE(audio.SourcePlaying("voice"));
    audio.StopSource("voice");
}

}  // namespace
}  // namespace d2g
