// The game manager in running space scenes: the start-up sequence, the space redirect, the back key, the
// fade-out scene change and the reset.
#include "CoreFixture.h"

namespace d2g::test {
namespace {

// Runs whole space scenes frame by frame and checks what the start-up, the back key, scene changes
// and the reset leave in the store, the scene and the audio groups. Stored progress is written
// before Launch, because the start-up reads it, and anything that takes time shows only after Step
// has run enough frames. A launch or a fade can replace the scene, so gm() and SceneIndex() are
// asked again afterwards. The builds counters tell a reloaded space from one that never ended,
// which the scene index alone cannot.
class GameManagerTest : public CoreFixture {};

TEST_F(GameManagerTest, FirstRunOnAnEmptyStoreSetsUpAndShowsTheIntroOnce) {
    Launch();
    EXPECT_EQ(prefs.GetInt("KEY_10"), 1);
    EXPECT_EQ(prefs.GetString("KEY_0"), "0");
    EXPECT_EQ(prefs.GetInt("KEY_20"), 1);
    EXPECT_EQ(prefs.PendingCount(), 0);  // item 0's immediate save took lottery 0's level along
    EXPECT_TRUE(NodeNamed("IntroView").ActiveSelf());
    EXPECT_TRUE(NodeNamed("HelpView").ActiveSelf());
    EXPECT_EQ(TextOf("T_Money"), "0");
    EXPECT_EQ(engine->TargetFrameRate(), 60);
    EXPECT_TRUE(device.keepAwake);
    EXPECT_FALSE(gm()._IsFever);
    EXPECT_EQ(Util::_LASTSCENE, 1);

    // The second launch uses the store the first one filled, so it stands for a returning player.
    Launch();
    EXPECT_FALSE(NodeNamed("IntroView").ActiveSelf());
    EXPECT_FALSE(NodeNamed("HelpView").ActiveSelf());
}

TEST_F(GameManagerTest, FirstRunWithoutIntroOrHelpViewsStillOwnsItemZero) {
    // Item 0 has to come from the start-up itself and must not depend on either view being in the
    // scene.
    setup.introView = setup.helpView = false;
    Launch();
    EXPECT_EQ(prefs.GetInt("KEY_20"), 1);
}

struct ConsentCase {
    int language;
    int agreed;  // -1: never answered
    bool shown;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const ConsentCase& c, std::ostream* out) {
    *out << "language " << c.language << ", agreed " << c.agreed;
}

class ConsentViewTest : public CoreFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentViewTest, KoreanPlayersSeeTheConsentAtEveryStartUntilTheyAgree) {
    const ConsentCase& c = GetParam();
    prefs.SetInt("LANG", c.language);
    // With -1 the key stays absent, so a player who never answered is tested apart from one with a
    // stored 0.
    if (c.agreed >= 0) prefs.SetInt("AGREE0", c.agreed);
    // Nothing is answered between the two starts: merely showing the view must not count as
    // consent.
    for (int start = 0; start < 2; ++start) {
        Launch();
        EXPECT_EQ(NodeNamed("AgreeView").ActiveSelf(), c.shown) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ConsentViewTest,
                         ::testing::Values(ConsentCase{1, -1, true}, ConsentCase{1, 0, true},
                                           ConsentCase{1, 1, false}, ConsentCase{0, -1, false},
                                           ConsentCase{2, 0, false}));

TEST_F(GameManagerTest, SceneWithoutConsentViewStartsForKoreanPlayers) {
    setup.agreeView = false;
    prefs.SetInt("LANG", 1);
    Launch();
    // The first run sets this key, so its value shows that the start-up got that far without the
    // view.
    EXPECT_EQ(prefs.GetInt("KEY_10"), 1);
}

struct RedirectCase {
    bool own46;
    bool own57;
    int lottery28;  // stored before the launch
    int space;      // where the player lives afterwards
    int lottery28After;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const RedirectCase& c, std::ostream* out) {
    *out << (c.own46 ? "item 46" : "no 46") << (c.own57 ? ", item 57" : ", no 57") << ", lottery "
         << c.lottery28;
}

class RedirectTest : public CoreFixture, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectTest, FirstSpaceAfterLaunchFollowsTheMovingItems) {
    const RedirectCase& c = GetParam();
    StoreProgress("0", 0);
    // KEY_2 followed by 46 is the key of item 46, and KEY_1 followed by 28, two lines down, that
    // of lottery 28.
    prefs.SetInt("KEY_246", c.own46 ? 1 : 0);
    prefs.SetInt("KEY_257", c.own57 ? 1 : 0);
    prefs.SetInt("KEY_128", c.lottery28);

    Launch(1);
    EXPECT_EQ(SceneIndex(), c.space);
    Step(3);
    EXPECT_EQ(SceneIndex(), c.space);  // the new space does not send the player on
    EXPECT_EQ(Util::_LASTSCENE, c.space);
    EXPECT_EQ(prefs.GetInt("KEY_128"), c.lottery28After);
}

// Item 46 sends the player to space 2, and both items together to space 3, but item 57 alone moves
// nobody. The move to space 2 lifts lottery 28 to at least 1: 0 and -3 become 1, while 4 stays 4.
// The move to space 3 leaves it at 0.
INSTANTIATE_TEST_SUITE_P(
    Items, RedirectTest,
    ::testing::Values(RedirectCase{true, false, 0, 2, 1}, RedirectCase{true, false, -3, 2, 1},
                      RedirectCase{true, false, 4, 2, 4}, RedirectCase{true, true, 0, 3, 0},
                      RedirectCase{false, true, 0, 1, 0}, RedirectCase{false, false, 0, 1, 0}));

TEST_F(GameManagerTest, RedirectingSceneStillFinishesItsStartUp) {
    StoreProgress("0", 0);
    prefs.SetInt("KEY_246", 1);
    // Gives space 1's start-up a visible effect: the muted music below shows that it applied the
    // sound settings although the player was being sent on.
    prefs.SetInt("KEY_BGM", 0);
    Launch(1);
    // Space 2 is built but has not started: what happened so far is space 1's start-up.
    ASSERT_EQ(SceneIndex(), 2);
    EXPECT_EQ(Util::_LASTSCENE, 1);
    EXPECT_TRUE(audio.GroupMuted(AudioGroup::Music));
    // The first frame runs space 2's start-up, which then records itself as the last scene.
    Step();
    EXPECT_EQ(Util::_LASTSCENE, 2);
}

TEST_F(GameManagerTest, AfterTheFirstSpaceMovingBackToSpaceOneStays) {
    StoreProgress("0", 0);
    prefs.SetInt("KEY_246", 1);
    Launch(1);
    Step();
    ASSERT_EQ(SceneIndex(), 2);

    // Item 46 is still owned here, but the redirect belongs to the first space after a launch, so
    // a move the player asks for has to last.
    gm().ChangeScene(1);
    // The fade takes fifty frames; the other ten would let an unwanted second redirect show
    // itself.
    Step(60);
    EXPECT_EQ(SceneIndex(), 1);
    // Space 1 was built at launch and again on the return; a single build of space 2 rules out a
    // detour through it.
    EXPECT_EQ(builds[1], 2);
    EXPECT_EQ(builds[2], 1);
    EXPECT_EQ(Util::_LASTSCENE, 1);
}

TEST_F(GameManagerTest, LaunchInAnotherSpaceIsNotRedirected) {
    StoreProgress("0", 0);
    prefs.SetInt("KEY_246", 1);
    prefs.SetInt("KEY_257", 1);
    // Launched in space 1, these two items would lead to space 3; from space 2 they must not.
    Launch(2);
    Step(3);
    EXPECT_EQ(SceneIndex(), 2);
    EXPECT_EQ(builds[3], 0);
}

struct SoundCase {
    int bgm;  // -1: never set
    int sfx;
    bool musicMuted;
    bool effectsMuted;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << "bgm " << c.bgm << ", sfx " << c.sfx;
}

class SoundStartTest : public CoreFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundStartTest, GroupsFollowTheStoredSettings) {
    const SoundCase& c = GetParam();
    // With -1 the key stays absent, which has to leave the sound on.
    if (c.bgm >= 0) prefs.SetInt("KEY_BGM", c.bgm);
    if (c.sfx >= 0) prefs.SetInt("KEY_SFX", c.sfx);
    // Both groups start out opposite to the expected state, so the start-up has to set each of
    // them, whether to muted or to audible.
    audio.SetGroupMuted(AudioGroup::Music, !c.musicMuted);
    audio.SetGroupMuted(AudioGroup::Effects, !c.effectsMuted);
    Launch();
    EXPECT_EQ(audio.GroupMuted(AudioGroup::Music), c.musicMuted);
    EXPECT_EQ(audio.GroupMuted(AudioGroup::Effects), c.effectsMuted);

    // Called directly, it mutes both groups whatever the stored settings say.
    gm().InitSoundMute();
    EXPECT_TRUE(audio.GroupMuted(AudioGroup::Music));
    EXPECT_TRUE(audio.GroupMuted(AudioGroup::Effects));
}

// The last case stores 2 for the music and expects it muted: being non-zero is not enough to turn
// the sound on.
INSTANTIATE_TEST_SUITE_P(Settings, SoundStartTest,
                         ::testing::Values(SoundCase{-1, -1, false, false}, SoundCase{0, 1, true, false},
                                           SoundCase{1, 0, false, true}, SoundCase{2, 0, true, true}));

// --- back key ---

TEST_F(GameManagerTest, BackKeyClosesOpenViewsLastFirstThenAsksToQuit) {
    StoreProgress("0", 0);
    Launch();
    Node& first = scene().Canvas().AddChild("Settings");
    Node& second = scene().Canvas().AddChild("Shop");
    gm().PopListAdd(first);
    gm().PopListAdd(second);

    PressBack();
    EXPECT_FALSE(second.ActiveSelf());
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_FALSE(dialog().IsShown());
    PressBack();
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_EQ(gm().PopListSize(), 0);
    EXPECT_FALSE(dialog().IsShown());

    // Only now, with the stack empty and no dialog shown, does the key bring up the quit question.
    PressBack();
    EXPECT_TRUE(dialog().IsShown());
    EXPECT_EQ(dialog()._Int_Index, 2);
    EXPECT_TRUE(NodeNamed("Button_PELCOR").ActiveSelf());
    EXPECT_EQ(gm().PopListSize(), 1);  // the question itself is on the stack

    // Back on the quit question just closes it and does not count as a yes.
    PressBack();
    EXPECT_FALSE(dialog().IsShown());
    EXPECT_EQ(gm().PopListSize(), 0);
    EXPECT_EQ(device.quits, 0);
}

TEST_F(GameManagerTest, BackKeyClosesAShownDialogThatIsNotOnTheStack) {
    StoreProgress("0", 0);
    Launch();
    dialog().InitWithIndex(1);
    dialog().Show();
    // Leaves the dialog shown but unknown to the stack, so the key has to find it by its shown
    // state.
    gm().PopList.clear();

    PressBack();
    EXPECT_FALSE(dialog().IsShown());
    EXPECT_EQ(dialog()._Int_Index, 1);     // closed, not turned into the quit question
    EXPECT_EQ(prefs.GetInt("KEY_20"), 1);  // and not answered
}

TEST_F(GameManagerTest, FramesWithoutTheBackKeyLeaveViewsOpen) {
    StoreProgress("0", 0);
    Launch();
    Node& view = scene().Canvas().AddChild("Settings");
    gm().PopListAdd(view);
    Step(5);
    EXPECT_TRUE(view.ActiveSelf());
    EXPECT_EQ(gm().PopListSize(), 1);
    // Removing an entry also hides its view, so this first call closes Settings.
    gm().PopListRemoveLast();
    gm().PopListRemoveLast();  // nothing left: nothing happens
    EXPECT_FALSE(view.ActiveSelf());
}

// --- scene change ---

TEST_F(GameManagerTest, ChangeSceneToTheOwnSpaceDoesNothing) {
    StoreProgress("0", 0);
    Launch();
    // Taken after the launch, whose own saves would otherwise be counted in.
    int flushes = prefs.FlushCount();
    gm().ChangeScene(1);
    Step(60);
    EXPECT_EQ(builds[1], 1);
    EXPECT_FALSE(prefs.HasKey("_KEY_8"));
    EXPECT_FALSE(NodeNamed("Cover").ActiveSelf());
    EXPECT_EQ(prefs.FlushCount(), flushes);
}

TEST_F(GameManagerTest, FadeStoresTheLastSeenTimeFirstAndTakesFiftyFrames) {
    StoreProgress("0", 0);
    Launch();
    prefs.SetInt("KEY_35", 3);  // a pending deferred write
    clock.Set(86400.5);
    gm().ChangeScene(2);
    // Checked before any frame has run: the time is stored by the call itself and the deferred
    // KEY_35 write goes out with it, so a game closed during the fade loses neither.
    EXPECT_EQ(prefs.GetString("_KEY_8"), "86400.5");
    EXPECT_EQ(prefs.PendingCount(), 0);
    EXPECT_TRUE(NodeNamed("Cover").ActiveSelf());

    Image& cover = *NodeNamed("Cover").GetComponent<Image>();
    // The cover gains 0.02 alpha a frame: 0.98 after 48 frames and 1 after 49. The scene changes
    // only on the fiftieth, so the screen is fully covered before the swap.
    Step(48);
    EXPECT_NEAR(cover.color.a, 0.98f, 1e-5);
    Step(1);
    EXPECT_EQ(cover.color.a, 1.0f);
    EXPECT_EQ(SceneIndex(), 1);
    Step(1);
    EXPECT_EQ(SceneIndex(), 2);
}

TEST_F(GameManagerTest, FadeStartsFromTheCoversCurrentAlpha) {
    StoreProgress("0", 0);
    Launch();
    // Half the alpha is already there, so the remaining 0.5 at 0.02 a frame takes 25 frames
    // instead of 50.
    NodeNamed("Cover").GetComponent<Image>()->color.a = 0.5f;
    gm().ChangeScene(3);
    Step(24);
    EXPECT_EQ(SceneIndex(), 1);
    Step(1);
    EXPECT_EQ(SceneIndex(), 3);
}

// --- reset ---

class ResetTest : public CoreFixture {
  protected:
    // Fills whole index ranges of every key family that ExpectWiped reads, so that an index
    // skipped by the reset is noticed.
    void StoreFullProgress() {
        StoreProgress("123456", 42);
        for (int i = 0; i < 40; ++i) prefs.SetInt(GameManager::FamilyKey("KEY_1", i), 3);
        for (int i = 0; i < 60; ++i) prefs.SetInt(GameManager::FamilyKey("KEY_2", i), 1);
        for (int i = 0; i < 12; ++i) prefs.SetInt(GameManager::FamilyKey("KEY_3", i), 7);
        for (int i = 0; i < 8; ++i) {
            prefs.SetInt(GameManager::FamilyKey("_KEY_4", i), 2);
            prefs.SetString(GameManager::FamilyKey("_KEY_5", i), "5000");
        }
        // The loop above also granted item 57, which together with item 46 would send the launch
        // to space 3.
        prefs.SetInt("KEY_257", 0);  // lives in space 2 through item 46
        prefs.SetString("LuckyCatTime", "777");
        prefs.SetString("KEY_AD", "888");
        prefs.SetInt("KEY_BGM", 0);
        prefs.SetInt("KEY_NOTI", 0);
        prefs.SetInt("LANG", 1);
        prefs.SetInt("AGREE0", 1);
    }
    // Every level and flag of the catalogues' ranges is 0.
    void ExpectWiped() {
        for (int i = 0; i < 40; ++i) EXPECT_EQ(prefs.GetInt(GameManager::FamilyKey("KEY_1", i)), 0) << i;
        for (int i = 0; i < 60; ++i) EXPECT_EQ(prefs.GetInt(GameManager::FamilyKey("KEY_2", i)), 0) << i;
        for (int i = 0; i < 12; ++i) EXPECT_EQ(prefs.GetInt(GameManager::FamilyKey("KEY_3", i)), 0) << i;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(prefs.GetInt(GameManager::FamilyKey("_KEY_4", i)), 0) << i;
            // This family is wiped to the text -1, whereas the money and the two keys below go
            // back to 0.
            EXPECT_EQ(prefs.GetString(GameManager::FamilyKey("_KEY_5", i)), "-1") << i;
        }
        EXPECT_EQ(prefs.GetString("KEY_0"), "0");
        EXPECT_EQ(prefs.GetString("LuckyCatTime"), "0");
        EXPECT_EQ(prefs.GetString("KEY_AD"), "0");
    }
};

TEST_F(ResetTest, WipesTheProgressKeepsGemsAndSettingsAndReloadsSpaceOne) {
    StoreFullProgress();
    Launch(1);
    Step();
    ASSERT_EQ(SceneIndex(), 2);

    gm().ResetData();
    // Checked before the fade has run a frame: the wipe is complete and saved by the call, so
    // quitting during the fade cannot bring the old progress back.
    ExpectWiped();
    EXPECT_EQ(prefs.PendingCount(), 0);
    EXPECT_EQ(prefs.GetInt("_KEY_7"), 42);
    EXPECT_EQ(prefs.GetInt("KEY_BGM"), 0);
    EXPECT_EQ(prefs.GetInt("KEY_NOTI"), 0);
    EXPECT_EQ(prefs.GetInt("LANG"), 1);
    EXPECT_EQ(prefs.GetInt("AGREE0"), 1);
    EXPECT_EQ(TextOf("T_Money"), "0");

    // Fifty frames of fade build the new space 1, and one more runs its start-up, which the checks
    // below rely on.
    Step(51);
    EXPECT_EQ(SceneIndex(), 1);
    // The new space's start-up runs the first run again.
    EXPECT_EQ(prefs.GetInt("KEY_10"), 1);
    EXPECT_EQ(prefs.GetInt("KEY_20"), 1);
    EXPECT_TRUE(NodeNamed("IntroView").ActiveSelf());
    EXPECT_EQ(gm().GetCrystal(), 42);
    EXPECT_EQ(gm().GetMoney(), 0);
}

TEST_F(ResetTest, InSpaceOneStillFadesOutAndReloadsSpaceOne) {
    StoreProgress("50", 0);
    Launch(1);
    // ChangeScene(1) does nothing in space 1, so the reset has to reload the space in spite of
    // that rule.
    gm().ResetData();
    EXPECT_TRUE(NodeNamed("Cover").ActiveSelf());
    EXPECT_TRUE(gm().IsRoutineRunning("DeleteCloudSaveRoutine"));
    Step(1);
    EXPECT_FALSE(gm().IsRoutineRunning("DeleteCloudSaveRoutine"));  // one frame, then it ends
    EXPECT_TRUE(gm().IsRoutineRunning("ChangeSceneAnim"));
    Step(49);
    EXPECT_EQ(SceneIndex(), 1);
    // The index is 1 with or without a reload; the second build is the proof.
    EXPECT_EQ(builds[1], 2);
}

TEST_F(ResetTest, WritesFromMemoryDuringTheFadeDoNotUndoIt) {
    StoreFullProgress();
    // Without item 46, and with 57 already cleared, the launch stays in space 1.
    prefs.SetInt("KEY_246", 0);
    Launch(1);
    // This manager belongs to the old scene, so the reference is used only until the fade ends;
    // after that the test asks gm() again.
    GameManager& manager = gm();
    manager.ResetData();
    EXPECT_TRUE(manager.ProgressFrozen());

    // What income, buffs and friends of the old scene might still do before the scene ends.
    Step(10);
    // The old scene was launched with 123456 as its money, and a save from memory would put such
    // progress back into the wiped store. While progress is frozen, money, levels, items and job
    // times must therefore not reach it.
    manager.AddMoney(5000);
    wallet().AddMoney(5000);
    EXPECT_FALSE(manager.SubMoney(1));
    manager.AddCrystal(3);  // gems outlive the reset: this one is kept
    EXPECT_FALSE(manager.SubCrystal(1));
    manager.SaveLotteryLevel(0, 9);
    manager.SaveItem(46, 1);
    manager.SaveFriendLevel(2, 5);
    manager.SavePartTimeLevel(1, 4);
    manager.SavePartTimeStartTime(1);
    manager.CompletePartTimeStartTime(2);
    manager.ChangeScene(3);  // the fade to space 1 is not turned elsewhere
    ExpectWiped();
    // The 42 gems from the store plus the 3 added during the fade; the refused SubCrystal took
    // nothing.
    EXPECT_EQ(prefs.GetInt("_KEY_7"), 45);

    // Together with the ten frames above this makes 51: the fiftieth changes the scene and the
    // next one starts it.
    Step(41);
    EXPECT_EQ(SceneIndex(), 1);
    EXPECT_EQ(builds[3], 0);
    EXPECT_EQ(gm().GetMoney(), 0);
    // The freeze ends with the old manager; if it carried over, the new game could not store its
    // progress.
    EXPECT_FALSE(gm().ProgressFrozen());
    gm().AddMoney(10);  // the new scene earns again
    EXPECT_EQ(prefs.GetString("KEY_0"), "10");
}

}  // namespace
}  // namespace d2g::test
