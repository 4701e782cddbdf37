// The five stats in the status band of the game's own scene: the numbers follow the owned items, the captions
// of the detail panel follow the language, and the panel shows only while the band is held.
#include <gtest/gtest.h>

#include <string>

#include "core/ShellFixture.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "progression/StatusView.h"
#include "shell/LanguageControl.h"

namespace d2g::test {
namespace {

class StatusViewTest : public ShellFixture {
  protected:
    // A player past the first run who owns the items [0, last], in the given language.
    void Arrive(int last, int language = LanguageControl::kEnglish) {
        prefs.SetInt("KEY_10", 1);
        prefs.SetInt("LANG", language);
        for (int i = 0; i <= last; ++i) prefs.SetInt(GameManager::FamilyKey("KEY_2", i), 1);
        Util::_LASTSCENE = 2;
        Launch(1);
    }
    StatusView& view() { return *scene().Find<StatusView>(); }
    std::string Value(std::string_view name) { return TextNamed(name).GetText(); }
    bool DetailShown() { return view()._DetailView->ActiveSelf(); }
    Vec2 BandCentre() {
        scene().EnsureLayout();
        return scene().CanvasRect(view().node()).Center();
    }
    void Pointer(PointerPhase phase, Vec2 at) {
        engine->QueuePointer({phase, at});
        Step();
    }
};

TEST_F(StatusViewTest, TheNumbersAreTheStatsOfTheOwnedItems) {
    // Items 0 to 4: luck 5 + 5 + 5, willpower 10, popularity 100 + 100.
    Arrive(4);
    ASSERT_EQ(gm()._StatusView, &view());
    EXPECT_EQ(Value("_Text_Luk"), "15");
    EXPECT_EQ(Value("_Text_Int"), "0");
    EXPECT_EQ(Value("_Text_Will"), "10");
    EXPECT_EQ(Value("_Text_Mood"), "0");
    EXPECT_EQ(Value("_Text_Pop"), "200");

    // A purchase recomputes the stats and the band follows: the bare light bulb adds intelligence 2 and
    // popularity 50.
    for (int i = 5; i <= 6; ++i) prefs.SetInt(GameManager::FamilyKey("KEY_2", i), 1);
    gm().InitItems();
    EXPECT_EQ(Value("_Text_Int"), "2");
    EXPECT_EQ(Value("_Text_Pop"), "250");
}

TEST_F(StatusViewTest, LargeStatsKeepAllTheirDigits) {
    Arrive(67);
    EXPECT_EQ(Value("_Text_Mood"), std::to_string(gm().GetMood()));
    EXPECT_EQ(Value("_Text_Mood").size(), 5u);
    EXPECT_EQ(Value("_Text_Pop"), std::to_string(gm().GetPop()));
}

struct CaptionCase {
    int language;
    const char* font;
};

class StatusCaptionTest : public StatusViewTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(StatusCaptionTest, CaptionsComeFromTheLanguageInItsFont) {
    Arrive(0, GetParam().language);
    LanguageControl& languages = *LanguageControl::Instance(scene());
    const std::pair<const char*, const char*> captions[] = {{"_Text_LukDetail", "STATS_LUK"},
                                                            {"_Text_IntDetail", "STATS_INT"},
                                                            {"_Text_WilltDetail", "STATS_WILL"},
                                                            {"_Text_MoodDetail", "STATS_MOOD"},
                                                            {"_Text_PopDetail", "STATS_POP"}};
    for (auto [node, key] : captions) {
        Text& caption = TextNamed(node);
        EXPECT_FALSE(caption.GetText().empty()) << key;
        EXPECT_EQ(caption.GetText(), languages.getCurrentLanguageText(key));
        EXPECT_EQ(caption.Font(), GetParam().font) << key;
    }
    // Set up again after a purchase, the captions keep their size.
    float size = TextNamed("_Text_LukDetail").FontSize();
    view().InitStatusView();
    EXPECT_EQ(TextNamed("_Text_LukDetail").FontSize(), size);
}

INSTANTIATE_TEST_SUITE_P(Languages, StatusCaptionTest,
                         ::testing::Values(CaptionCase{LanguageControl::kEnglish, "ENG"},
                                           CaptionCase{LanguageControl::kKorean, "Korea"}));

TEST_F(StatusViewTest, TheDetailShowsOnlyWhileTheBandIsHeld) {
    Arrive(0);
    EXPECT_FALSE(DetailShown());
    Vec2 band = BandCentre();
    Pointer(PointerPhase::Down, band);
    EXPECT_TRUE(DetailShown());
    Step(10);
    EXPECT_TRUE(DetailShown());
    Pointer(PointerPhase::Up, band);
    EXPECT_FALSE(DetailShown());

    // Released somewhere else, after sliding off the band.
    Pointer(PointerPhase::Down, band);
    Pointer(PointerPhase::Move, band + Vec2{0.0f, 300.0f});
    Pointer(PointerPhase::Up, band + Vec2{0.0f, 300.0f});
    EXPECT_FALSE(DetailShown());

    // Held when the game goes to the background: the press ends there.
    Pointer(PointerPhase::Down, band);
    PlatformEvents pause;
    pause.pause = true;
    engine->Frame(1.0 / 60, pause);
    EXPECT_FALSE(DetailShown());
}

}  // namespace
}  // namespace d2g::test
