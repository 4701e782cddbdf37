// The cue rules of the sound control against an audio device that records what it is asked to play.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/SoundControl.h"
#include "core/SoundSynth.h"
#include "engine/Engine.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Resources.h"
#include "platform/Random.h"

namespace d2g {
namespace {

// Models a device with voices: a source sounds from its start until the test lets its clip end or it is
// stopped; muted effects start nothing.
class RecordingAudio : public AudioDevice {
  public:
    // One request made through PlayOnSource. Requests are kept even while effects are muted, so an
    // empty list proves that the control asked for nothing, not just that nothing was heard.
    struct Start {
        std::string source, sound;
        SourcePlay how;
    };
    bool Available() const override { return available; }
    void AddSound(std::string_view name, SoundData) override { added.emplace_back(name); }
    // The names outlive a scene change because the device belongs to the fixture, so a control in
    // a second scene can find what the first one added.
    bool HasSound(std::string_view name) const override {
        return std::find(added.begin(), added.end(), name) != added.end();
    }
    void PlayEffect(std::string_view name, float) override { effects.emplace_back(name); }
    // A repeated name leaves musicStarts and musicVolume as they were. A track can start over only
    // after StopMusic has cleared the name, so two equal entries in a row in musicStarts show that
    // a stop came between them.
    void PlayMusic(std::string_view name, float volume) override {
        if (music == name) return;  // as the real device: the same track asked again runs on
        music = std::string(name);
        musicStarts.push_back(music);
        musicVolume = volume;
    }
    void StopMusic() override { music.clear(); }
    // Muting changes the flag and nothing else: a source that already sounds stays in the playing
    // set. A test that sees it gone after a mute has therefore seen the control stop it.
    void SetGroupMuted(AudioGroup group, bool muted) override { muted_[static_cast<int>(group)] = muted; }
    bool GroupMuted(AudioGroup group) const override { return muted_[static_cast<int>(group)]; }
    // The request is recorded before the mute is looked at, so starts holds what was asked and
    // playing holds what sounds. A source that is already playing simply gets a second entry in
    // starts.
    void PlayOnSource(std::string_view source, std::string_view sound, SourcePlay how) override {
        starts.push_back({std::string(source), std::string(sound), how});
        if (!GroupMuted(AudioGroup::Effects)) playing.insert(std::string(source));
    }
    // Each call is recorded, even for a source that is silent, so the list counts requests to stop
    // rather than sounds cut short.
    void StopSource(std::string_view source) override {
        stops.emplace_back(source);
        playing.erase(std::string(source));
    }
    bool SourcePlaying(std::string_view source) const override {
        return playing.count(std::string(source)) > 0;
    }

    // The natural end of a clip. It leaves stops alone, which keeps it distinct from a stop the
    // control asked for. Without this call a source sounds forever, as the fake knows no clip
    // lengths.
    void ClipEnds(const std::string& source) { playing.erase(source); }
    // Gives the clips asked for on one source in the order of the requests, muted ones included.
    std::vector<std::string> SoundsOn(const std::string& source) const {
        std::vector<std::string> sounds;
        for (const Start& s : starts) {
            if (s.source == source) sounds.push_back(s.sound);
        }
        return sounds;
    }

    bool available = false;  // most tests skip the synthesis
    std::vector<std::string> added, effects, musicStarts, stops;
    std::vector<Start> starts;
    std::set<std::string> playing;
    std::string music;
    float musicVolume = 0.0f;

  private:
    // Indexed by the numeric value of the AudioGroup, so the groups used here must have the values
    // 0 and 1.
    bool muted_[2] = {false, false};
};

// Runs the control in a real engine with nothing else in its scene, so whatever the device records
// comes from the control. Scene 2 has no control and serves as the place to leave for.
class SoundControlTest : public ::testing::Test {
  protected:
    // The device and the random source are put into the platform before the engine is built on it,
    // so the engine is never constructed on a platform without them.
    SoundControlTest() : resources_(D2G_TEST_DATA_DIR) {
        platform_.audio = &audio;
        platform_.random = &random_;
        engine_ = std::make_unique<Engine>(platform_, renderer_, resources_);
        engine_->RegisterScene(
            {1,
             "Space1",
             [](Scene& scene) { scene.Canvas().AddChild("SoundControl").AddComponent<SoundControl>(); },
             {}});
        engine_->RegisterScene({2, "Empty", [](Scene&) {}, {}});
    }
    // The frame after the load lets the control start, which is when its music begins. Tests that
    // look at frame counts begin counting after this frame.
    void Launch(int index = 1) {
        engine_->LoadScene(index);
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.0 / 60);
    }
    // Looked up afresh on each call because loading a scene replaces the control. Use it only in
    // scene 1; scene 2 never adds one.
    SoundControl& sc() { return *SoundControl::Instance(*engine_->ActiveScene()); }
    size_t StopsOf(const std::string& source) const {
        return static_cast<size_t>(std::count(audio.stops.begin(), audio.stops.end(), source));
    }

    RecordingAudio audio;
    Resources resources_;
    HeadlessRenderer renderer_{Vec2{720.0f, 1280.0f}};
    Random random_;
    Platform platform_;
    std::unique_ptr<Engine> engine_;  // last: it goes before the platform it plays on
};

// --- which cue plays what ---

struct CueCase {
    // One row per cue: the method to call, and the source and clip it must reach the device with.
    // The text only labels failures.
    const char* cue;
    void (SoundControl::*play)();
    const char* source;
    std::string_view clip;
};

// Some cues share a source: gem appear and gem get, the three button sounds, success and spoon
// change, and both scratches. The scratch rows name the clip played while _ScratchFlag is false.
// The meow is left out because its clip is drawn at random.
const CueCase kCues[] = {
    {"first prize", &SoundControl::PlayeFirstPrizeSFX, "first_prize", clip::kFirstPrize},
    {"rabbit", &SoundControl::PlayRabbitSFX, "rabbit", clip::kRabbit},
    {"stamp", &SoundControl::PlayStampSFX, "stamp", clip::kStamp},
    {"coin appear", &SoundControl::PlayCoinAppearSFX, "coin_appear", clip::kCoinAppear},
    {"coin get", &SoundControl::PlayCoinGetSFX, "coin_get", clip::kCoinGet},
    {"gem appear", &SoundControl::PlayGemAppearSFX, "gem", clip::kGemAppear},
    {"gem get", &SoundControl::PlayGemGetSFX, "gem", clip::kGemGet},
    {"button ok", &SoundControl::PlayButtonSFX_OK, "button", clip::kBtnOK},
    {"class up", &SoundControl::PlayButtonSFX_ClassUp, "button", clip::kBtnClassUp},
    {"purchase", &SoundControl::PlayButtonSFX_Purchase, "button", clip::kBtnPurchase},
    {"success", &SoundControl::PlaySuccessSFX, "success", clip::kSuccess},
    {"spoon change", &SoundControl::PlayChaneSpoonSFX, "success", clip::kChangeSpoon},
    {"spin", &SoundControl::PlaySpinSFX, "spin", clip::kSpin},
    {"scratch", &SoundControl::PlayScratchSFX, "scratch", clip::kScratch0},
    {"cat scratch", &SoundControl::PlayCatScratchSFX, "scratch", clip::kCatScratch0},
};

TEST_F(SoundControlTest, EachCuePlaysItsClipOnItsSourceOnlyWhileEffectsAreOn) {
    Launch();
    for (const CueCase& c : kCues) {
        SCOPED_TRACE(c.cue);
        audio.starts.clear();
        // The hand's stroke flips the flag. Without this reset the cat scratch row, which follows
        // it, would get clip 1 instead of the listed clip 0.
        sc()._ScratchFlag = false;
        sc().SetOn_SFX(false);
        (sc().*c.play)();
        // The device records muted requests too, so this holds only if the control itself holds
        // the cue back.
        EXPECT_TRUE(audio.starts.empty());
        sc().SetOn_SFX(true);
        (sc().*c.play)();
        ASSERT_EQ(audio.starts.size(), 1u);
        EXPECT_EQ(audio.starts[0].source, c.source);
        EXPECT_EQ(audio.starts[0].sound, c.clip);
        EXPECT_GT(audio.starts[0].how.volume, 0.0f);
        // Frees the source for the next row. The cat scratch stays silent while its source sounds,
        // so a hand's stroke left playing would make the last row fail.
        audio.ClipEnds(c.source);
        Step(20);  // lets the counted cues wind down
    }
}

// No clip ends between the strokes, so four of the five calls find the source still busy and must
// reach the device anyway. The flag flips each time, giving clips 0, 1, 0, 1, 0.
TEST_F(SoundControlTest, HandScratchesAlternateAndRestartTheSource) {
    Launch();
    for (int i = 0; i < 5; ++i) sc().PlayScratchSFX();
    std::vector<std::string> expected = {std::string(clip::kScratch0), std::string(clip::kScratch1),
                                         std::string(clip::kScratch0), std::string(clip::kScratch1),
                                         std::string(clip::kScratch0)};
    EXPECT_EQ(audio.SoundsOn("scratch"), expected) << "every stroke is heard, each cutting the last";
}

// A silent call must not flip the flag. The hand plays clip 0 and leaves clip 1 next; if the
// blocked call flipped it, the first paw stroke heard would be clip 0. The second blocked call is
// checked the same way by the final clip 0.
TEST_F(SoundControlTest, CatScratchWaitsForTheHandsStrokeAndSharesTheAlternation) {
    Launch();
    sc().PlayScratchSFX();  // clip 0 of the hand
    sc().PlayCatScratchSFX();
    EXPECT_EQ(audio.SoundsOn("scratch").size(), 1u) << "silent while the hand's stroke sounds";
    audio.ClipEnds("scratch");
    sc().PlayCatScratchSFX();  // the flag says clip 1 next
    sc().PlayCatScratchSFX();  // the paw's own stroke sounds now: silent too
    audio.ClipEnds("scratch");
    sc().PlayCatScratchSFX();
    std::vector<std::string> expected = {std::string(clip::kScratch0), std::string(clip::kCatScratch1),
                                         std::string(clip::kCatScratch0)};
    EXPECT_EQ(audio.SoundsOn("scratch"), expected);
}

TEST_F(SoundControlTest, CatMeowsAreEquallyLikelyAndLeaveTheScenesDrawsAlone) {
    Launch();
    // A copy of the scene's generator at its current state. Drawing once from the copy and once
    // from the original at the end gives equal numbers only if the meows took none from the
    // original.
    Random untouched = engine_->ActiveScene()->random();
    std::map<std::string, int> counts;
    for (int i = 0; i < 2000; ++i) {
        sc().PlayCatSFX();
        ++counts[audio.starts.back().sound];
        EXPECT_EQ(audio.starts.back().source, "cat");
    }
    ASSERT_EQ(counts.size(), sc()._Arr_CatSFXClip.size());
    // 2000 draws give 1000 per clip only when there are two clips. The standard deviation is then
    // about 22, so a margin of 120 is over five of them and a fair draw practically never fails.
    for (auto& [clipName, n] : counts) EXPECT_NEAR(n, 1000, 120) << clipName;
    // Whether a meow sounds depends on the settings; the tickets' draws must not.
    EXPECT_EQ(untouched.NextU64(), engine_->ActiveScene()->random().NextU64());
}

// --- coins and gems arriving in crowds ---

TEST_F(SoundControlTest, CoinChimeRunsOnWhileCoinsArriveAndStopsThirtyFramesAfterTheLast) {
    // Six coins ten frames apart span 60 frames, twice what a single coin sustains. One start and
    // no stop over that time show that each coin renews the countdown instead of starting a chime
    // of its own.
    Launch();
    for (int coin = 0; coin < 6; ++coin) {
        sc().PlayCoinGetSFX();
        Step(10);
    }
    EXPECT_EQ(audio.SoundsOn("coin_get").size(), 1u) << "one continuous chime";
    EXPECT_TRUE(audio.starts.back().how.loop);
    EXPECT_EQ(StopsOf("coin_get"), 0u);
    // The last coin came 10 frames ago: 19 more frames still sound, the 20th stops it.
    Step(19);
    EXPECT_TRUE(audio.SourcePlaying("coin_get"));
    Step(1);
    EXPECT_FALSE(audio.SourcePlaying("coin_get"));
    // The count must be back at zero when the chime stops, since the next coin has to be taken as
    // the first of a new crowd.
    EXPECT_EQ(sc()._Int_CoinGetCount, 0);
    sc().PlayCoinGetSFX();
    EXPECT_EQ(audio.SoundsOn("coin_get").size(), 2u) << "a new coin starts a new chime";
}

TEST_F(SoundControlTest, SwitchingEffectsOffStopsTheCoinChimeAtOnceAndItComesBack) {
    Launch();
    sc().PlayCoinGetSFX();
    // Five frames in, the chime would have 25 left, so a stop in the next frame can only come from
    // the switch.
    Step(5);
    sc().SetOn_SFX(false);
    Step(1);
    EXPECT_FALSE(audio.SourcePlaying("coin_get"));
    EXPECT_FALSE(sc().IsRoutineRunning("CoinGet"));
    // Were this call passed on to the device it would be recorded despite the mute, and the count
    // below would be three instead of two.
    sc().PlayCoinGetSFX();  // effects off: nothing
    sc().SetOn_SFX(true);
    sc().PlayCoinGetSFX();
    EXPECT_EQ(audio.SoundsOn("coin_get").size(), 2u) << "the cut-short chime must not block the next";
    EXPECT_TRUE(audio.SourcePlaying("coin_get"));
}

// A gem asks for its chime in every frame, and the size of starts before and after the call shows
// whether it was let through. The call comes before the step, so the first chime falls on frame 0.
TEST_F(SoundControlTest, GemChimesAreSpacedNineOrTenFramesApart) {
    Launch();
    std::vector<int> soundedAt;
    for (int frame = 0; frame < 60; ++frame) {
        size_t before = audio.starts.size();
        sc().PlayGemGetSFX();
        if (audio.starts.size() > before) soundedAt.push_back(frame);
        Step();
    }
    ASSERT_FALSE(soundedAt.empty());
    EXPECT_EQ(soundedAt.front(), 0);
    // Even at the wider gap of ten, 60 frames hold chimes at 0, 10, 20, 30, 40 and 50, which makes
    // six. At nine there are seven, the last at 54.
    ASSERT_GE(soundedAt.size(), 6u);
    for (size_t i = 1; i < soundedAt.size(); ++i) {
        int gap = soundedAt[i] - soundedAt[i - 1];
        EXPECT_TRUE(gap == 9 || gap == 10) << "gap " << gap;
    }
}

// --- the roulette ---

TEST_F(SoundControlTest, ASecondSpinWhileSpinningJumpsToThreeSeconds) {
    // Whether a spin is a second one is decided by the source still sounding, not by a count of
    // calls. The first starts at 0, the next finds the source busy and starts at
    // kSpinRestartSeconds, and once the clip has ended the third starts at 0 again.
    Launch();
    sc().PlaySpinSFX();
    sc().PlaySpinSFX();
    audio.ClipEnds("spin");
    sc().PlaySpinSFX();
    ASSERT_EQ(audio.SoundsOn("spin").size(), 3u);
    EXPECT_DOUBLE_EQ(audio.starts[0].how.fromSeconds, 0.0);
    EXPECT_DOUBLE_EQ(audio.starts[1].how.fromSeconds, SoundControl::kSpinRestartSeconds);
    EXPECT_DOUBLE_EQ(audio.starts[2].how.fromSeconds, 0.0) << "a spin after the ratchet ran out starts over";
}

// --- groups and music ---

TEST_F(SoundControlTest, GroupsSwitchOnTheDeviceAndReadBackFromIt) {
    Launch();
    EXPECT_TRUE(sc().IsMusicOn());
    sc().SetOn_BGM(false);
    EXPECT_TRUE(audio.GroupMuted(AudioGroup::Music));
    EXPECT_FALSE(audio.GroupMuted(AudioGroup::Effects));
    EXPECT_FALSE(sc().IsMusicOn());
    EXPECT_TRUE(sc().IsEffectsOn());
    // The game manager may switch the device itself from the stored settings.
    audio.SetGroupMuted(AudioGroup::Music, false);
    // The device is changed behind the control's back here. A control that kept its own copy of
    // the switches would still report music off and effects on.
    audio.SetGroupMuted(AudioGroup::Effects, true);
    EXPECT_TRUE(sc().IsMusicOn());
    EXPECT_FALSE(sc().IsEffectsOn());
    sc().PlayStampSFX();
    EXPECT_TRUE(audio.starts.empty());
}

TEST_F(SoundControlTest, FeverMusicSwitchesBothWaysFromTheStart) {
    Launch();
    ASSERT_EQ(audio.musicStarts, std::vector<std::string>{std::string(clip::kMusic)})
        << "the scene starts its tune";
    EXPECT_FALSE(sc().IsFeverMusicPlaying());
    sc().PlayFeverBGM();
    EXPECT_TRUE(sc().IsFeverMusicPlaying());
    EXPECT_EQ(audio.music, clip::kMusicFever);
    sc().PlayBGM();
    EXPECT_FALSE(sc().IsFeverMusicPlaying());
    EXPECT_EQ(audio.music, clip::kMusic);
    // The device ignores a track it is already playing, so the fourth entry in the list appears
    // only if the control stops the music before asking again.
    sc().PlayBGM();  // asked again: starts over rather than running on
    std::vector<std::string> expected = {std::string(clip::kMusic), std::string(clip::kMusicFever),
                                         std::string(clip::kMusic), std::string(clip::kMusic)};
    EXPECT_EQ(audio.musicStarts, expected);
    // Music off still switches tracks, so the right one comes back when it is switched on.
    sc().SetOn_BGM(false);
    sc().PlayFeverBGM();
    EXPECT_TRUE(sc().IsFeverMusicPlaying());
    EXPECT_EQ(audio.music, clip::kMusicFever);
    sc().PlayStampSFX();
    // The volume compared is that of the fever track, the last one started, against the stamp's.
    EXPECT_LT(audio.musicVolume, audio.starts.back().how.volume) << "music sits under the effects";
}

// The device outlives the scene, and a looping source has no end of its own. No test code ends the
// clip here, so the control must stop both the chime and the music as it goes.
TEST_F(SoundControlTest, LeavingTheSceneSilencesItsLoops) {
    Launch();
    sc().PlayCoinGetSFX();
    Launch(2);
    EXPECT_FALSE(audio.SourcePlaying("coin_get"));
    EXPECT_TRUE(audio.music.empty());
}

TEST_F(SoundControlTest, ClipsAreMadeOncePerProcessAndAddedOncePerDevice) {
    // Must be set before the launch, because the control hands over its clips while the scene
    // comes up.
    audio.available = true;
    Launch();
    std::set<std::string> names(audio.added.begin(), audio.added.end());
    // The set drops duplicates, so equal sizes mean that no name was added twice.
    EXPECT_EQ(names.size(), audio.added.size());
    EXPECT_EQ(names.size(), GameSounds().size());
    // Every clip a cue or track names is there.
    for (const CueCase& c : kCues) EXPECT_TRUE(names.count(std::string(c.clip))) << c.cue;
    // The cue table names only the first clip of each scratch pair and no meow; these lists bring
    // in the rest. A name missing on the device would otherwise go unnoticed, as the fake accepts
    // unknown names.
    for (const auto& list : {sc()._Arr_ScratchClip, sc()._Arr_CatScratchClip, sc()._Arr_CatSFXClip}) {
        for (const std::string& clipName : list) EXPECT_TRUE(names.count(clipName)) << clipName;
    }
    EXPECT_TRUE(names.count(sc()._Ads_BGM.clip));
    EXPECT_TRUE(names.count(sc()._Ads_BGMFEVER.clip));
    size_t added = audio.added.size();
    // Loading the same scene again builds a new control, which must see that the device already
    // has the sounds.
    Launch(1);
    EXPECT_EQ(audio.added.size(), added) << "the next scene finds them on the device";
}

// The device reports itself unavailable by default, so the control must skip the synthesis. Cues
// are still sent to it by name, which is what the other tests rely on.
TEST_F(SoundControlTest, ASilentDeviceIsNeverGivenClips) {
    Launch();
    EXPECT_TRUE(audio.added.empty());
}

}  // namespace
}  // namespace d2g
