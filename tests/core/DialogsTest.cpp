// The notice and yes/no dialogs of a real space scene: their texts in both languages, the developer-page
// button, and what each confirmed question does to the stored progress.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <limits>
#include <optional>
#include <regex>

#include "ShellFixture.h"
#include "core/MoneyControl.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "rewards/NoticeView.h"
#include "rewards/NoticeView_Reward.h"
#include "rewards/NoticeView_YorN.h"
#include "shell/LanguageControl.h"

namespace d2g::test {
namespace {

// Starts a space, clicks the dialogs' buttons as a player would and reads the outcome from the
// dialogs' public fields, the pop-up stack, the preference store and the recording device and
// analytics. LaunchSpace has to come first in a test, because the accessors search the running
// scene on each call. The parameterised fixtures below repeat one flow per language or per gem
// balance. The date test at the end needs no scene: it calls the formatter directly under a
// swapped time zone.
class DialogsTest : public ShellFixture {
  protected:
    void LaunchSpace(int language = LanguageControl::kEnglish) {
        // Stored before the launch, so that the scene starts up in this language.
        prefs.SetInt("LANG", language);
        Launch(1);
    }
    NoticeView& notice() { return *scene().Find<NoticeView>(); }
    NoticeView_Reward& reward() { return *scene().Find<NoticeView_Reward>(); }
    NoticeView_YorN& yorn() { return *scene().Find<NoticeView_YorN>(); }
    LanguageControl& languages() { return *LanguageControl::Instance(scene()); }
    void Tap(const char* button) { NodeNamed(button).GetComponent<Button>()->Click(); }
    // The search starts at the dialog's own node, so a short name such as Btn_YES is enough, where
    // Tap passes a path from Canvas down.
    void TapInYorN(const char* button) { yorn().node().Find(button)->GetComponent<Button>()->Click(); }
    const std::string& YorNTitle() { return yorn()._Text_Title->GetText(); }
};

class NoticeLanguageTest : public DialogsTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoticeLanguageTest, NoticeSevenIsFixedAndOthersComeFromTheLanguage) {
    LaunchSpace(GetParam());
    // The comparisons with the language table would also hold in the wrong language, since both
    // sides come from whichever one is active.
    ASSERT_EQ(languages().CurrentLanguageIndex(), GetParam());
    NoticeView& view = notice();

    // Read before the first notice is shown; read afterwards, the values would only be compared
    // with themselves.
    float titleSize = view._Text_Title->FontSize();
    std::string titleFont = view._Text_Title->Font();
    view.ShowNoticeViewWithIndex(7);
    EXPECT_TRUE(view.IsShown());
    EXPECT_EQ(view._Text_Title->GetText(), "NOTICE");
    EXPECT_EQ(view._Text_Description->GetText(), "COMING SOON!!!");
    // Fixed texts keep the layout's fonts.
    EXPECT_EQ(view._Text_Title->Font(), titleFont);
    EXPECT_EQ(view._Text_Title->FontSize(), titleSize);

    view.ShowNoticeViewWithIndex(1);
    std::string title = view._Text_Title->GetText();
    // Two empty strings would satisfy the comparison below, so the title first has to hold some
    // text.
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(title, languages().getCurrentLanguageText("NOTI_T1"));
    EXPECT_EQ(view._Text_Description->GetText(), languages().getCurrentLanguageText("NOTI_D1"));

    Tap("Canvas/GameManager/NoticeView/Card/Btn_OK");
    EXPECT_FALSE(view.IsShown());
}

INSTANTIATE_TEST_SUITE_P(Languages, NoticeLanguageTest,
                         ::testing::Values(LanguageControl::kEnglish, LanguageControl::kKorean));

TEST_F(DialogsTest, TheTwoLanguagesShowDifferentTexts) {
    LaunchSpace(LanguageControl::kEnglish);
    yorn().InitWithIndex(2);
    // A copy, because YorNTitle returns a reference into the scene that the second launch
    // replaces.
    std::string english = YorNTitle();
    LaunchSpace(LanguageControl::kKorean);
    yorn().InitWithIndex(2);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(YorNTitle().empty());
    EXPECT_NE(YorNTitle(), english);
}

TEST_F(DialogsTest, AMissingKeyLeavesTheTextsEmpty) {
    LaunchSpace();
    NoticeView& view = notice();
    // The old texts prove that an unknown index writes empty strings; labels that were empty from
    // the start would pass even if nothing were written.
    view.SetTitle("stale");
    view.SetDescription("stale");
    view.ShowNoticeViewWithIndex(42);
    EXPECT_EQ(view._Text_Title->GetText(), "");
    EXPECT_EQ(view._Text_Description->GetText(), "");

    yorn()._Text_Title->SetText("stale");
    yorn().InitWithIndex(42);
    EXPECT_EQ(YorNTitle(), "");
    EXPECT_EQ(yorn()._Text_Desc->GetText(), "");
}

TEST_F(DialogsTest, OnlyTheQuitQuestionShowsTheDeveloperPageButton) {
    LaunchSpace();
    for (int index = 0; index <= 3; ++index) {
        SCOPED_TRACE(index);
        yorn().InitWithIndex(index);
        yorn().Show();
        EXPECT_TRUE(yorn().IsShown());
        // Index 3 follows 2, so the button also has to be switched off again, not just on.
        EXPECT_EQ(yorn().Button_PELCOR->ActiveSelf(), index == 2);
        EXPECT_EQ(gm().PopListSize(), 1);
        TapInYorN("Btn_NO");
        EXPECT_FALSE(yorn().IsShown());
        EXPECT_EQ(gm().PopListSize(), 0);
    }
}

TEST_F(DialogsTest, TheDeveloperPageButtonOpensTheConfiguredPage) {
    LaunchSpace();
    yorn().InitWithIndex(2);
    yorn().Show();
    TapInYorN("Button_PELCOR");
    ASSERT_EQ(device.openedUrls.size(), 1u);
    EXPECT_EQ(device.openedUrls[0], yorn()._Str_DeveloperPageUrl);
    // The equality above would hold for an empty setting too, so the shape of the address is
    // checked on its own.
    EXPECT_NE(device.openedUrls[0].find("/store/apps/developer?id="), std::string::npos);
    EXPECT_TRUE(yorn().IsShown());  // the question stays open
}

TEST_F(DialogsTest, ShowAndCloseKeepThePopUpStackBalanced) {
    LaunchSpace();
    Node& other = NodeNamed("NoticeView");
    gm().PopListAdd(other);
    // Closing a dialog that is not open leaves the other view on the stack.
    yorn().Close();
    EXPECT_EQ(gm().PopListSize(), 1);
    yorn().InitWithIndex(1);
    yorn().Show();
    // A second Show on the open dialog must not push it again: one other view plus the dialog
    // makes 2, and a duplicate entry would survive the single Close below.
    yorn().Show();
    EXPECT_EQ(gm().PopListSize(), 2);
    yorn().Close();
    EXPECT_EQ(gm().PopListSize(), 1);
    EXPECT_EQ(gm().PopList.back(), &other);
}

TEST_F(DialogsTest, TheRewardNoticeShowsOnlyTheGemNotice) {
    LaunchSpace();
    NoticeView_Reward& view = reward();
    view.ShowNoticeViewWithIndex(0);
    EXPECT_FALSE(view.IsShown());
    EXPECT_EQ(view._Index, 0);

    view.ShowNoticeViewWithIndex(1);
    EXPECT_TRUE(view.IsShown());
    EXPECT_EQ(view._Image_Icon->Picture(), view._Sprite_Gem);
    EXPECT_EQ(view._Text_Title->GetText(), languages().getCurrentLanguageText("NOTI_T1"));

    view.ShowReward_Gem(20);
    // A reward by amount is not one of the numbered notices, so the index goes from 1 to -1.
    EXPECT_EQ(view._Index, -1);
    EXPECT_EQ(view._Text_Title->GetText(), "GET REWARD!!");
    EXPECT_EQ(view._Text_Description->GetText(), "20GEM GET !!");
    view.ShowResard_Coin(1500.0);
    EXPECT_EQ(view._Image_Icon->Picture(), view._SPrite_Coin);
    // The expected text uses the game's own formatter, so this pins the amount and the suffix, not
    // how 1500 is written.
    EXPECT_EQ(view._Text_Description->GetText(), Util::GetMoenyString(1500.0) + "GET !!");
    EXPECT_EQ(view._Int_Gem, 0);
}

TEST_F(DialogsTest, YesToTheResetWipesTheProgressButKeepsTheGems) {
    LaunchSpace();
    gm().SaveLotteryLevel(3, 7);
    gm().SaveItem(5, 1);
    gm().AddCrystal(9);
    // Read back instead of assuming 9, so the check does not depend on the balance at launch.
    int gems = gm().GetCrystal();

    yorn().InitWithIndex(1);
    yorn().Show();
    TapInYorN("Btn_YES");

    EXPECT_FALSE(yorn().IsShown());
    EXPECT_TRUE(gm().ProgressFrozen());
    // A family key is its prefix followed by the index: KEY_1 and lottery 3 give KEY_13, KEY_2 and
    // item 5 give KEY_25. The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs.GetInt("KEY_13", -1), 0);
    EXPECT_EQ(prefs.GetInt("KEY_25", -1), 0);
    EXPECT_EQ(prefs.GetInt("_KEY_7"), gems);
    EXPECT_EQ(prefs.PendingCount(), 0);
}

TEST_F(DialogsTest, YesToQuitLogsTheEndAndQuitsWithEverythingSaved) {
    LaunchSpace();
    gm().AddMoney(125.0);
    // Without an unsaved write at this point, the zero checked after the quit would prove nothing.
    ASSERT_GT(prefs.PendingCount(), 0);

    yorn().InitWithIndex(2);
    yorn().Show();
    TapInYorN("Btn_YES");

    EXPECT_EQ(device.quits, 1);
    // The fake device takes this count inside Quit, so 0 means the save came before the quit; a
    // save made afterwards would leave a positive number here.
    EXPECT_EQ(device.pendingAtQuit, 0);
    ASSERT_EQ(analytics.Count("GAME_END"), 1);
    const RecordedEvent& event = analytics.Events().back();
    ASSERT_EQ(event.params.size(), 1u);
    EXPECT_EQ(event.params[0].first, "TIME");
    // Only the shape of the text is matched; the values are checked in LocalDateTimeText below.
    EXPECT_TRUE(std::regex_match(event.params[0].second, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")))
        << event.params[0].second;
    EXPECT_FALSE(yorn().IsShown());
}

TEST_F(DialogsTest, NoToQuitNeitherQuitsNorLogs) {
    LaunchSpace();
    yorn().InitWithIndex(2);
    yorn().Show();
    TapInYorN("Btn_NO");
    EXPECT_EQ(device.quits, 0);
    EXPECT_EQ(analytics.Count("GAME_END"), 0);
}

struct PartTimeCase {
    int gems;
    bool finishes;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const PartTimeCase& c, std::ostream* out) {
    *out << c.gems << " gems" << (c.finishes ? ", finishes" : ", refused");
}

class PartTimeFinishTest : public DialogsTest, public ::testing::WithParamInterface<PartTimeCase> {};

TEST_P(PartTimeFinishTest, FinishingAJobNowPaysGemsOrDoesNothing) {
    LaunchSpace();
    // The checks at the end take the whole balance to be this amount, so the launch has to start
    // without gems.
    gm().AddCrystal(GetParam().gems);
    gm().SavePartTimeStartTime(2);
    double started = gm().LoadParttimeStartDate(2);
    int cloudSaves = 0;
    gm().moneyControl->onCloudSaveRequested = [&] { ++cloudSaves; };

    // Job 2 at a price of 10 gems. The job number is not the question's index: the dialog turns to
    // question 3, hence the key NOTI_YN_T3.
    yorn().InitForParttime(2, 10);
    EXPECT_EQ(yorn()._Int_Index, 3);
    EXPECT_EQ(YorNTitle(), languages().getCurrentLanguageText("NOTI_YN_T3"));
    yorn().Show();
    TapInYorN("Btn_YES");

    // Yes closes the dialog in both outcomes, even when the gems do not suffice.
    EXPECT_FALSE(yorn().IsShown());
    EXPECT_EQ(gm().PopListSize(), 0);
    if (GetParam().finishes) {
        EXPECT_EQ(gm().GetCrystal(), GetParam().gems - 10);
        EXPECT_EQ(gm().LoadParttimeStartDate(2), 0.0);
        EXPECT_EQ(cloudSaves, 1);
    } else {
        EXPECT_EQ(gm().GetCrystal(), GetParam().gems);
        EXPECT_EQ(gm().LoadParttimeStartDate(2), started);
        EXPECT_EQ(cloudSaves, 0);
    }
}

// With a price of 10, a balance of 9 is one short and nothing changes, exactly 10 is enough and
// leaves 0, and 25 leaves 15.
INSTANTIATE_TEST_SUITE_P(Gems, PartTimeFinishTest,
                         ::testing::Values(PartTimeCase{9, false}, PartTimeCase{10, true},
                                           PartTimeCase{25, true}));

// Sets the process's time zone for one test.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        // Copied into a string at once, because the setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* old = getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value for its local time conversions.
        tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    // Empty when TZ was not set at all; the destructor then removes the variable instead of
    // setting it to an empty text.
    std::optional<std::string> old_;
};

TEST(LocalDateTimeText, IsTheDeviceClockInLocalTime) {
    struct Case {
        const char* zone;
        double clockSeconds;
        const char* text;
    };
    // The clock counts seconds from the start of 2018 in UTC, and the text puts the month first.
    // 31 days and 3661.9 s give 1 February, 01:01:01, with the fraction dropped. In POSIX notation
    // KST-9 lies nine hours ahead of UTC, so second 0 reads 09:00.
    const Case cases[] = {
        {"UTC", 0.0, "01/01/2018 00:00:00"},
        {"UTC", 31 * 86400.0 + 3661.9, "02/01/2018 01:01:01"},
        {"UTC", 2.0 * 365 * 86400 + 86399.0, "01/01/2020 23:59:59"},
        {"KST-9", 0.0, "01/01/2018 09:00:00"},
        // A clock moved past any calendar falls back to the zero date instead of an undefined conversion.
        {"UTC", 1e300, "01/01/1970 00:00:00"},
        {"UTC", -std::numeric_limits<double>::infinity(), "01/01/1970 00:00:00"},
    };
    for (const Case& c : cases) {
        // Needs a name to live until the end of the round; an unnamed temporary would restore the
        // old zone before the conversion runs.
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(NoticeView_YorN::LocalDateTimeText(c.clockSeconds), c.text)
            << c.zone << " " << c.clockSeconds;
    }
}

}  // namespace
}  // namespace d2g::test
