// The settings panel and the language panel of a real space scene, played with presses on the screen: what
// the panels show from the stored settings, what their switches store, how they sit on the pop-up stack the
// back key closes, and how a confirmed language reloads the scene in that language.
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "engine/Button.h"
#include "engine/Toggle.h"
#include "rewards/NoticeView_YorN.h"
#include "shell/LanguageControl.h"
#include "shell/LanguageUI.h"
#include "shell/SettingControl.h"

namespace d2g::test {
namespace {

// Tests act through presses at canvas points and read back nodes, the store and the sound. The
// accessors look their object up in the running scene on each call, so they still work after a
// relaunch or reload, whereas a reference kept by a test belongs to the scene it was taken from.
class SettingPanelsTest : public ShellFixture {
  protected:
    SettingPanelsTest() { platform.audio = &audio; }

    // The language goes into the store before the launch, so that the scene starts with it. LANG
    // is always written here, so a test that needs the key absent has to call Launch itself.
    void LaunchSpace(int language = LanguageControl::kEnglish, int space = 1) {
        prefs.SetInt("LANG", language);
        Launch(space);
    }
    SettingControl& settings() { return *scene().Find<SettingControl>(); }
    LanguageUI& languagePanel() { return *scene().Find<LanguageUI>(); }
    Toggle& ToggleNamed(std::string_view name) { return *NodeNamed(name).GetComponent<Toggle>(); }

    // A finger press and release at a canvas point (the output is the canvas here), delivered in one frame.
    void PressAt(Vec2 point) {
        engine->QueuePointer({PointerPhase::Down, point});
        engine->QueuePointer({PointerPhase::Up, point});
        Step();
    }
    void Tap(std::string_view name) {
        // The press is aimed at a point and not handed to the node, so the layout has to be
        // current before the rectangle is read.
        scene().EnsureLayout();
        Node& node = NodeNamed(name);
        // A failed assertion leaves only this helper. The calling test records the failure and
        // runs on, with no press delivered.
        ASSERT_TRUE(node.ActiveInHierarchy()) << name << " is hidden";
        PressAt(scene().CanvasRect(node).Center());
    }
    void OpenSettings() { Tap("Btn_Setting"); }
    // Starts from a closed settings panel. With the settings already open, tapping B_Lang alone is
    // enough.
    void OpenLanguages() {
        OpenSettings();
        Tap("B_Lang");
    }
    // Takes the parents into account: a node that is active itself but lies under a hidden one
    // counts as not shown.
    bool Shown(std::string_view name) { return NodeNamed(name).ActiveInHierarchy(); }

    FakeAudio audio;
};

TEST_F(SettingPanelsTest, OpensFromTheTopBarWithTheStoredSettings) {
    struct Case {
        const char* name;
        // An empty value means the key is absent, which is not the same as 0: an absent KEY_BGM
        // shows the switch on, a stored 0 shows it off.
        std::optional<int> bgm, sfx, noti, gpgs, lang;
        // Apart from an absent key only a stored 1 counts as on, so the row with 2 in KEY_BGM
        // expects the switch off.
        bool bgmOn, sfxOn, notiOn;
        const char* gpgsText;
        const char* langText;
        const char* device = "English";
    };
    const Case cases[] = {
        {"nothing stored", {}, {}, {}, {}, {}, true, true, true, "DISCONNECTED", "ENGLISH"},
        {"all off, Korean", 0, 0, 0, 1, 1, false, false, false, "CONNECTED", "한국어"},
        {"a stray value", 2, 1, 0, 0, 0, false, true, false, "DISCONNECTED", "ENGLISH"},
        // A stored language the asset lacks: the scene speaks English and says so.
        {"no such language", 1, 1, 1, 0, 40, true, true, true, "DISCONNECTED", "ENGLISH", "Klingon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one store, so the keys are cleared first and no row depends on what an
        // earlier one left.
        for (const char* key : {"KEY_BGM", "KEY_SFX", "KEY_NOTI", "KEY_GPGS", "LANG"}) prefs.DeleteKey(key);
        auto store = [&](const char* key, std::optional<int> value) {
            if (value) prefs.SetInt(key, *value);
        };
        store("KEY_BGM", c.bgm);
        store("KEY_SFX", c.sfx);
        store("KEY_NOTI", c.noti);
        store("KEY_GPGS", c.gpgs);
        store("LANG", c.lang);
        device.language = c.device;
        Launch(1);
        // Taken after the launch and before the panel opens, so writes made by the scene's start
        // are not blamed on the panel.
        int writes = prefs.PendingCount();

        OpenSettings();
        EXPECT_TRUE(Shown("SettingView"));
        EXPECT_EQ(gm().PopList, std::vector<Node*>{&NodeNamed("SettingView")});
        EXPECT_EQ(ToggleNamed("T_BGM").IsOn(), c.bgmOn);
        EXPECT_EQ(ToggleNamed("T_SFX").IsOn(), c.sfxOn);
        EXPECT_EQ(ToggleNamed("T_Push").IsOn(), c.notiOn);
        EXPECT_EQ(TextNamed("Text_GPGS").GetText(), c.gpgsText);
        EXPECT_EQ(TextNamed("Text_Lang").GetText(), c.langText);
        EXPECT_EQ(TextNamed("Text_Version").GetText(), "ver. " + device.Version());
        EXPECT_EQ(prefs.PendingCount(), writes) << "showing the settings stores nothing";
    }
}

TEST_F(SettingPanelsTest, ThePrivacyButtonShowsOnlyForGivenConsentInTheFirstSpace) {
    struct Case {
        const char* consent;  // nullptr: never asked
        int space;
        bool shown;
    };
    // Only an exact capital Y in space 1 shows the button; each other row changes the consent or
    // the space and expects it hidden.
    const Case cases[] = {
        {"Y", 1, true}, {"N", 1, false}, {nullptr, 1, false}, {"Y", 2, false}, {"y", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.consent ? c.consent : "absent") + " in space " + std::to_string(c.space));
        // Without this the row with no consent would still find the N stored by the row before it.
        prefs.DeleteKey("GDPR_AGREE");
        if (c.consent) prefs.SetString("GDPR_AGREE", c.consent);
        Util::_LASTSCENE = 1;  // no redirect between spaces
        LaunchSpace(0, c.space);
        OpenSettings();
        EXPECT_EQ(Shown("B_GDPR"), c.shown);
    }
}

TEST_F(SettingPanelsTest, SwitchesStoreAtOnceAndApplyTheSound) {
    LaunchSpace();
    OpenSettings();
    // Read after the panel has opened, so the difference below covers just the four switch taps.
    int flushes = prefs.FlushCount();

    Tap("T_BGM");
    EXPECT_EQ(prefs.GetInt("KEY_BGM", -1), 0);
    EXPECT_TRUE(audio.GroupMuted(AudioGroup::Music));
    EXPECT_FALSE(audio.GroupMuted(AudioGroup::Effects));
    Tap("T_SFX");
    EXPECT_EQ(prefs.GetInt("KEY_SFX", -1), 0);
    EXPECT_TRUE(audio.GroupMuted(AudioGroup::Effects));
    Tap("T_Push");
    EXPECT_EQ(prefs.GetInt("KEY_NOTI", -1), 0);
    // A second tap on the same switch covers the way back: 1 is stored and the music is heard
    // again.
    Tap("T_BGM");
    EXPECT_EQ(prefs.GetInt("KEY_BGM", -1), 1);
    EXPECT_FALSE(audio.GroupMuted(AudioGroup::Music));

    EXPECT_EQ(prefs.PendingCount(), 0);
    // One flush for each of the four taps is the least that fits; more are allowed.
    EXPECT_GE(prefs.FlushCount() - flushes, 4);
    // The next opening shows what was stored.
    Tap("B_Close");
    OpenSettings();
    EXPECT_TRUE(ToggleNamed("T_BGM").IsOn());
    EXPECT_FALSE(ToggleNamed("T_SFX").IsOn());
    EXPECT_FALSE(ToggleNamed("T_Push").IsOn());
}

TEST_F(SettingPanelsTest, PanelsLieOnThePopUpStackTheBackKeyCloses) {
    LaunchSpace();
    OpenSettings();
    EXPECT_EQ(gm().PopListSize(), 1);
    Tap("B_Lang");
    EXPECT_TRUE(Shown("POP_LanguageView"));
    EXPECT_EQ(gm().PopListSize(), 2);

    // The same event is fed to two frames. Each frame may close only the top entry, so the stack
    // goes from 2 to 1 to 0.
    PlatformEvents back;
    back.backPressed = true;
    engine->Frame(1.0 / 60, back);
    EXPECT_FALSE(Shown("POP_LanguageView"));
    EXPECT_TRUE(Shown("SettingView"));
    engine->Frame(1.0 / 60, back);
    EXPECT_FALSE(Shown("SettingView"));
    EXPECT_EQ(gm().PopListSize(), 0);

    // Close buttons pop their own entry, and a close of a panel not shown pops nobody else's.
    OpenLanguages();
    Tap("Btn_LangClose");
    EXPECT_EQ(gm().PopListSize(), 1);
    Tap("B_Close");
    EXPECT_EQ(gm().PopListSize(), 0);
    EXPECT_FALSE(Shown("SettingView"));
    // Stands in for another pop-up's entry while both panels are closed. If either close call
    // popped without checking that its panel was shown, the size would drop to 0.
    gm().PopListAdd(NodeNamed("NoticeView"));
    settings().Button_Close();
    languagePanel().HidePanel();
    EXPECT_EQ(gm().PopListSize(), 1);
}

TEST_F(SettingPanelsTest, APressOnTheVeilClosesEverythingAndOneOnTheCardNothing) {
    LaunchSpace();
    OpenLanguages();
    scene().EnsureLayout();
    // Searched below the language panel because the settings panel has a Card too. Both press
    // points derive from this rectangle: one inside it near an edge, the other halfway between the
    // canvas edge at x = 0 and the card, so a card starting at x = 200 is missed at x = 100.
    RectF card = scene().CanvasRect(*NodeNamed("POP_LanguageView").Find("Card"));

    // Inside the language card, off its controls.
    PressAt({card.Center().x, card.y + card.h - 40});
    EXPECT_TRUE(Shown("POP_LanguageView"));
    EXPECT_EQ(gm().PopListSize(), 2);

    // Beside the card, on the settings panel's own background.
    PressAt({card.x / 2, card.Center().y});
    // ActiveSelf rather than Shown, since a panel under a hidden parent would pass as hidden
    // without having been closed itself.
    EXPECT_FALSE(NodeNamed("SettingView").ActiveSelf());
    EXPECT_FALSE(NodeNamed("POP_LanguageView").ActiveSelf());
    EXPECT_EQ(gm().PopListSize(), 0);

    // The settings alone: a press on its card or a caption keeps it open.
    OpenSettings();
    Tap("Row_0");
    EXPECT_TRUE(Shown("SettingView"));
    EXPECT_EQ(gm().PopListSize(), 1);
}

TEST_F(SettingPanelsTest, ResetAsksTheResetQuestionInsteadOfTheSettings) {
    LaunchSpace();
    OpenSettings();
    Tap("B_Reset");
    EXPECT_FALSE(Shown("SettingView"));
    NoticeView_YorN& dialog = *gm().noticeView_YorN;
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(dialog._Int_Index, 1);
    // The dialog must be the sole entry: hiding the settings without popping them would leave two.
    EXPECT_EQ(gm().PopList, std::vector<Node*>{&dialog.node()});
    // The fallback is 0, so reading 1 proves that the key is still stored.
    EXPECT_EQ(prefs.GetInt("KEY_10", 0), 1) << "nothing is wiped before the answer";
}

TEST_F(SettingPanelsTest, CommunityAndSupportOpenTheSocialPage) {
    LaunchSpace();
    OpenSettings();
    Tap("B_FacebookPage");
    // Tapped without reopening the settings, so this also requires that the first link left the
    // panel up.
    Tap("B_Support");
    ASSERT_EQ(device.openedUrls.size(), 2u);
    EXPECT_EQ(device.openedUrls[0], settings()._Str_SocialPageUrl);
    EXPECT_EQ(device.openedUrls[1], settings()._Str_SocialPageUrl);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(settings()._Str_SocialPageUrl.rfind("https://", 0), 0u);
}

TEST_F(SettingPanelsTest, LanguagePanelShowsEveryLanguageAndOnlyTheCarriedOnesCanBePicked) {
    LaunchSpace(LanguageControl::kKorean);
    OpenLanguages();
    LanguageUI& panel = languagePanel();
    // Asked of the running scene, so the test follows the number of languages carried. With 2
    // carried, toggles 0 and 1 can be picked and 2 to 15 cannot.
    int carried = LanguageControl::Instance(scene())->LanguageCount();
    ASSERT_EQ(panel.Toggle_List.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        Toggle& toggle = *panel.Toggle_List[static_cast<size_t>(i)];
        EXPECT_EQ(toggle.node().Name(), "Toggle_Lang_" + std::to_string(i));
        EXPECT_EQ(toggle.node().GetComponentInChildren<Text>()->GetText(), LanguageUI::GetLanguageText(i));
        EXPECT_EQ(toggle.IsOn(), i == LanguageControl::kKorean);
        EXPECT_EQ(toggle.Interactable(), i < carried);
    }
}

TEST_F(SettingPanelsTest, APickWaitsForTheConfirmAndReopeningStartsFromTheCurrentLanguage) {
    LaunchSpace(LanguageControl::kKorean);
    OpenLanguages();
    EXPECT_EQ(languagePanel().PendingIndex(), LanguageControl::kKorean);
    Tap("Toggle_Lang_0");
    EXPECT_EQ(languagePanel().PendingIndex(), 0);
    // The toggles act as one group: switching one on has to switch the previous one off.
    EXPECT_TRUE(ToggleNamed("Toggle_Lang_0").IsOn());
    EXPECT_FALSE(ToggleNamed("Toggle_Lang_1").IsOn());
    EXPECT_EQ(prefs.GetInt("LANG", -1), LanguageControl::kKorean) << "nothing is stored before the confirm";

    // Closing drops the pick. The settings panel is still open beneath, so B_Lang can be tapped
    // directly.
    Tap("Btn_LangClose");
    Tap("B_Lang");
    EXPECT_EQ(languagePanel().PendingIndex(), LanguageControl::kKorean);
    EXPECT_TRUE(ToggleNamed("Toggle_Lang_1").IsOn());
    EXPECT_FALSE(ToggleNamed("Toggle_Lang_0").IsOn());
}

TEST_F(SettingPanelsTest, ConfirmStoresTheChoiceAndReloadsTheSceneEvenForTheSameLanguage) {
    struct Case {
        int from;
        // Without a pick the pending index is still the current language, so confirming from
        // Korean stores 1 again.
        const char* pick;  // nullptr: confirm without a pick
        int stored;
    };
    const Case cases[] = {
        {LanguageControl::kEnglish, "Toggle_Lang_1", 1},
        {LanguageControl::kKorean, "Toggle_Lang_0", 0},
        {LanguageControl::kKorean, nullptr, 1},
        {LanguageControl::kEnglish, "Toggle_Lang_0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.stored));
        LaunchSpace(c.from);
        OpenLanguages();
        if (c.pick) Tap(c.pick);
        // A marker that only the running scene has. A rebuilt scene lacks it, which proves the
        // reload even where the language stays the same.
        scene().Canvas().AddChild("OldScene");
        Tap("Btn_LangSelect");
        // The store is checked before the extra frame: the choice must be written and flushed by
        // the time the reload is looked for.
        EXPECT_EQ(prefs.GetInt("LANG", -1), c.stored);
        EXPECT_EQ(prefs.PendingCount(), 0);
        Step();
        EXPECT_EQ(scene().FindNode("OldScene"), nullptr) << "the scene was reloaded";
        EXPECT_EQ(scene().Name(), "Space1");
        EXPECT_EQ(LanguageControl::Instance(scene())->GetLanguageIndex(), c.stored);
        EXPECT_EQ(gm().PopListSize(), 0);
    }
}

TEST_F(SettingPanelsTest, CaptionsComeFromTheLanguageInTheOtherLanguagesFont) {
    LaunchSpace(LanguageControl::kKorean);
    OpenLanguages();
    LanguageControl& languages = *LanguageControl::Instance(scene());
    const std::pair<const char*, const char*> captions[] = {
        {"SettingView", "Card/Title"},      {"Row_0", "Caption"},        {"B_Reset", "Label"},
        {"POP_LanguageView", "Card/Title"}, {"Btn_LangSelect", "Label"},
    };
    // Runs parallel to captions: entry i is the key of caption i. The loop is bounded by captions
    // alone, so a caption added there needs its key here at the same position.
    const char* keys[] = {"SET_TITLE", "SET_BGM", "SET_RESET", "LANG_TITLE", "LANG_OK"};
    for (size_t i = 0; i < std::size(captions); ++i) {
        auto [parent, path] = captions[i];
        const char* key = keys[i];
        SCOPED_TRACE(key);
        Text& text = *NodeNamed(parent).Find(path)->GetComponent<Text>();
        // A key the language has no text for skips the comparison of words, but the font is still
        // checked.
        if (const std::string* expected = languages.FindText(key)) {
            EXPECT_EQ(text.GetText(), *expected);
        }
        EXPECT_EQ(text.Font(), languages._Font_ETC);
    }
}

}  // namespace
}  // namespace d2g::test
