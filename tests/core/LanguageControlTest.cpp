// The language core: which language a scene starts in, lookups by key, the font rules for widgets laid out in
// the Korean font, the item requirement caption, and the two small components that fill widgets with texts.
// A small asset of four languages is written for each test, so that the cases do not depend on the game's
// own texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "ShellFixture.h"
#include "engine/Engine.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/TempFolder.h"
#include "shell/LanguageControl.h"
#include "shell/LanguageUI.h"
#include "shell/MultiLanguage.h"
#include "shell/TextSetting.h"

namespace d2g::test {
namespace {

// Position decides a language's index: English 0, Korean 1, Japanese 2, ChineseTraditional 3.
// Korean sits inside a group element and still counts second, so nesting must not matter. The
// English entries hold the awkward shapes: inner tags, CDATA, a foreign element, a repeated key
// and an entry without text. Adding or moving entries changes the numbers the tests below expect.
constexpr const char* kAsset = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
  <lang id="English" name="English">
    <object name="HELLO">Hello</object>
    <object name="JOINED">Win <b>up</b> to<![CDATA[ 1000]]>!</object>
    <!-- a comment between entries -->
    <note name="HELLO">not an entry</note>
    <object name="TWICE">first</object>
    <object name="TWICE">second</object>
    <object name="EMPTY"></object>
    <object name="ITEM_5">Iron Spoon</object>
    <object name="Intro">Once upon a time</object>
    <object name="M">Money</object>
  </lang>
  <group>
    <lang id="Korean" name="Korean">
      <object name="HELLO">안녕하세요</object>
      <object name="ITEM_5">쇠 숟가락</object>
    </lang>
  </group>
  <lang id="Japanese" name="Japanese"><object name="HELLO">こんにちは</object></lang>
  <lang id="ChineseTraditional" name="ChineseTraditional"><object name="HELLO">你好</object></lang>
</root>
)";

class LanguageControlTest : public ::testing::Test {
  protected:
    // The asset is written before anything can load it. The platform holds pointers to prefs and
    // device, so a test can change either one between two starts and the next start sees the
    // change.
    LanguageControlTest() {
        std::filesystem::create_directories(folder_ / "lang");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a scene reads it.
        std::ofstream(folder_ / "lang" / "test.xml") << kAsset;
        resources_ = std::make_unique<Resources>(folder_.Path());
        platform_.prefs = &prefs;
        platform_.device = &device;
        engine_ = std::make_unique<Engine>(platform_, renderer_, *resources_);
        // Build runs at each load of the scene, not here, so what a test assigns to asset before
        // Start takes effect.
        engine_->RegisterScene({0, "Languages", [this](Scene& scene) { Build(scene); }, {}});
    }
    // The engine goes first because it was built from the renderer, the resources and the
    // platform.
    ~LanguageControlTest() override { engine_.reset(); }

    // Loads the scene afresh and runs one frame, so that the components have started before a test
    // looks at them. The reference belongs to the scene just loaded; after another Start, use the
    // one that call returns.
    LanguageControl& Start() {
        engine_->LoadScene(0);
        engine_->Frame(1.0 / 60);
        return *LanguageControl::Instance(*engine_->ActiveScene());
    }
    // Nothing is checked on the way, so the name must be one that Build gave a Text.
    Text& TextOf(std::string_view name) {
        return *engine_->ActiveScene()->FindNode(name)->GetComponent<Text>();
    }

    MemoryPreferenceStore prefs;
    FakeDevice device;
    std::string asset = "lang/test.xml";

  private:
    void Build(Scene& scene) {
        Node& node = scene.Canvas().AddChild("LanguageControl");
        node.AddComponent<LanguageControl>().GameAsset = asset;
        // Every label starts out with the text "laid out", the font Korea, and 30 for both size
        // and maximum. The tests recognise an unfilled widget by that text and measure font
        // changes from those numbers.
        auto label = [&](const char* name) -> Text& {
            Text& text = scene.Canvas().AddChild(name).AddComponent<Text>("laid out");
            text.SetFont("Korea");
            text.SetFontSize(30);
            text.SetMaxAutoSize(30);
            return text;
        };
        label("Label");
        for (const char* key : {"HELLO", "MISSING", "EMPTY"}) {
            Text& text = label(key);
            // The node is named after its key, so TextOf("HELLO") finds the widget filled with
            // that key.
            text.node().AddComponent<MultiLanguage>().text_Key = key;
        }
        TextSetting& setting = scene.Canvas().AddChild("TextSetting").AddComponent<TextSetting>();
        setting.T0 = &label("T0");
        setting.T1 = &label("T1");
        setting.T2 = &label("T2");
    }

    TempFolder folder_{"d2g-lang-"};
    std::unique_ptr<Resources> resources_;
    HeadlessRenderer renderer_;
    Platform platform_;
    std::unique_ptr<Engine> engine_;
};

struct ChoiceCase {
    // The LANG preference before the start; nullopt leaves the key absent, as on a first start.
    std::optional<int> stored;
    const char* deviceLanguage;
    int expected;
    // LANG after the start; nullopt means that the key must not exist at all.
    std::optional<int> storedAfter;
    int flushes;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << (c.deviceLanguage ? c.deviceLanguage : "no device language") << " -> " << c.expected;
}

class LanguageChoiceTest : public LanguageControlTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoiceTest, StoredChoiceElseDeviceLanguageElseEnglish) {
    const ChoiceCase& c = GetParam();
    if (c.stored) prefs.SetInt("LANG", *c.stored);
    // Flushing the prepared value first keeps it out of the count, so the difference measured
    // below belongs to the start alone.
    prefs.Flush();
    int flushesBefore = prefs.FlushCount();
    device.language = c.deviceLanguage;

    LanguageControl& languages = Start();

    EXPECT_EQ(languages.GetLanguageIndex(), c.expected);
    if (c.storedAfter)
        EXPECT_EQ(prefs.GetInt("LANG", -1), *c.storedAfter);
    else
        EXPECT_FALSE(prefs.HasKey("LANG"));
    EXPECT_EQ(prefs.FlushCount() - flushesBefore, c.flushes);
    // Whatever the start wrote must also have been flushed, so no case may leave a write waiting.
    EXPECT_EQ(prefs.PendingCount(), 0);
}

// An index outside 0 to 3, negative ones included, counts as no choice. With 7 stored and an
// unknown device language, English is shown but the 7 stays as it was, because only a successful
// detection writes. With 7 stored and a Japanese device, 2 replaces it and is flushed once.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoiceTest,
    ::testing::Values(
        // First start on a Korean device: Korean, stored and flushed at once.
        ChoiceCase{std::nullopt, "Korean", 1, 1, 1},
        // A device language the asset lacks: English, nothing stored, so the next start looks again.
        ChoiceCase{std::nullopt, "Klingon", 0, std::nullopt, 0},
        // A stored choice wins over the device, the fourth language included.
        ChoiceCase{0, "Korean", 0, 0, 0}, ChoiceCase{3, "English", 3, 3, 0},
        // A stored index the asset does not have: detected again as on a first start.
        ChoiceCase{7, "Japanese", 2, 2, 1}, ChoiceCase{7, "Klingon", 0, 7, 0},
        ChoiceCase{-5, "ChineseTraditional", 3, 3, 1}));

// English as a fallback must not be stored. Otherwise the second start would take that 0 for the
// player's choice and never look at the changed device language.
TEST_F(LanguageControlTest, AnUnmatchedDeviceIsDetectedAgainAtTheNextStart) {
    device.language = "Klingon";
    EXPECT_EQ(Start().GetLanguageIndex(), 0);
    EXPECT_FALSE(prefs.HasKey("LANG"));
    // The device's language changed between two starts.
    device.language = "Japanese";
    EXPECT_EQ(Start().GetLanguageIndex(), 2);
    EXPECT_EQ(prefs.GetInt("LANG", -1), 2);
}

TEST_F(LanguageControlTest, LooksUpTheCurrentLanguagesTexts) {
    prefs.SetInt("LANG", 1);
    LanguageControl& korean = Start();
    EXPECT_EQ(korean.getCurrentLanguageText("HELLO"), "안녕하세요");
    EXPECT_EQ(korean.getCurrentLanguageText("JOINED"), "");  // only English has it
    // FindText tells an absent key (null) from an empty entry, while getCurrentLanguageText gives
    // an empty string for both.
    EXPECT_EQ(korean.FindText("JOINED"), nullptr);
    EXPECT_EQ(korean.LanguageCount(), 4);

    prefs.SetInt("LANG", 0);
    // The preference is read when a scene starts, so a new index needs a new start.
    LanguageControl& english = Start();
    EXPECT_EQ(english.getCurrentLanguageText("HELLO"), "Hello");
    // The inner tags vanish and their text stays, joined with the CDATA part, which brings the
    // space before 1000.
    EXPECT_EQ(english.getCurrentLanguageText("JOINED"), "Win up to 1000!");
    EXPECT_EQ(english.getCurrentLanguageText("MISSING"), "");
    EXPECT_EQ(english.getCurrentLanguageText(""), "");
    // An entry with no text is there, unlike an absent one.
    ASSERT_NE(english.FindText("EMPTY"), nullptr);
    EXPECT_EQ(*english.FindText("EMPTY"), "");
}

TEST_F(LanguageControlTest, AKeyGivenTwiceKeepsItsFirstTextAndIsReportedOnce) {
    // Capturing begins before the start, so the report is caught whether it is made while loading
    // or at a lookup.
    testing::internal::CaptureStderr();
    LanguageControl& languages = Start();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(languages.getCurrentLanguageText("TWICE"), "first");
    std::string log = testing::internal::GetCapturedStderr();
    size_t first = log.find("'TWICE'");
    ASSERT_NE(first, std::string::npos) << log;
    // Searches on from just past the first report. The three lookups above must not have added
    // another.
    EXPECT_EQ(log.find("'TWICE'", first + 1), std::string::npos) << log;
}

// Without tables even a Korean device matches nothing: the index stays 0 and nothing is stored, so
// a later start can still detect the language.
TEST_F(LanguageControlTest, AnUnreadableAssetLeavesEveryTextEmpty) {
    asset = "lang/missing.xml";
    device.language = "Korean";
    LanguageControl& languages = Start();
    EXPECT_EQ(languages.GetLanguageIndex(), 0);
    EXPECT_EQ(languages.getCurrentLanguageText("HELLO"), "");
    EXPECT_FALSE(prefs.HasKey("LANG"));
}

TEST(LanguageAssetParse, ADamagedAssetIsRefusedWithItsReason) {
    std::string error;
    EXPECT_FALSE(LanguageControl::ParseLanguageAsset("<root><lang id=\"English\"><object>", &error));
    EXPECT_NE(error, "");
    auto tables = LanguageControl::ParseLanguageAsset(kAsset);
    ASSERT_TRUE(tables);
    ASSERT_EQ(tables->size(), 4u);
    EXPECT_EQ((*tables)[3].id, "ChineseTraditional");
    // The eight are HELLO, JOINED, TWICE two times, EMPTY, ITEM_5, Intro and M. The parser keeps
    // the repeated key and the empty entry; choosing the first text is left to the lookup.
    EXPECT_EQ((*tables)[0].entries.size(), 8u) << "comments and other elements are no entries";
}

struct FontCase {
    bool variant1;  // SetLanguageToTextComp_1 rather than SetLanguageToTextComp
    int language;
    const char* fontBefore;
    const char* fontAfter;
    float sizeAfter;
    float maxAfter;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const FontCase& c, std::ostream* out) {
    *out << (c.variant1 ? "_1, " : "") << "language " << c.language << ", font " << c.fontBefore;
}

class FontRuleTest : public LanguageControlTest, public ::testing::WithParamInterface<FontCase> {};

// Label carries no MultiLanguage, so it still has its size of 30 after the start, and only the
// calls made here can change it.
TEST_P(FontRuleTest, SwitchesAWidgetOnceWhateverTheCalls) {
    const FontCase& c = GetParam();
    prefs.SetInt("LANG", c.language);
    LanguageControl& languages = Start();
    Text& label = TextOf("Label");
    label.SetFont(c.fontBefore);

    // The second call must change nothing. If the step of 3 were applied again, a switch from
    // Korea would end at 24 and 36 instead of 27 and 33.
    for (int call = 0; call < 2; ++call) {
        if (c.variant1)
            languages.SetLanguageToTextComp_1(label, 3);
        else
            languages.SetLanguageToTextComp(label, 3);
    }

    EXPECT_EQ(label.Font(), c.fontAfter);
    EXPECT_FLOAT_EQ(label.FontSize(), c.sizeAfter);
    EXPECT_FLOAT_EQ(label.MaxAutoSize(), c.maxAfter);
}

// Leaving Korea takes the unit off the size and adds it to the maximum, 30 - 3 and 30 + 3.
// Returning to Korea adds it to both, which gives 33 and 33. The _1 variant switches away only for
// English in these cases: languages 2 and 3 keep the font they came with.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontRuleTest,
    ::testing::Values(FontCase{false, 0, "Korea", "ENG", 27, 33},    // 30 unit 3 → 27, max 33
                      FontCase{false, 2, "Korea", "ETC", 27, 33},    // any other language
                      FontCase{false, 1, "Korea", "Korea", 30, 30},  // Korean: untouched
                      FontCase{false, 1, "ENG", "Korea", 33, 33},    // back to Korean
                      FontCase{false, 0, "ENG", "ENG", 30, 30},      // already switched
                      FontCase{true, 0, "Korea", "ENG_1", 27, 33}, FontCase{true, 0, "ETC", "ETC", 30, 30},
                      FontCase{true, 1, "ENG_1", "Korea", 33, 33},
                      FontCase{true, 1, "Korea", "Korea", 30, 30},
                      FontCase{true, 2, "Korea", "Korea", 30, 30}, FontCase{true, 3, "ENG", "ENG", 30, 30}));

// English puts the name after the word and Korean puts it before. The number 5 leads to the entry
// ITEM_5; where a language lacks it, the name is empty and only "Require " remains, trailing space
// included.
TEST_F(LanguageControlTest, RequirementCaptionPutsTheItemWhereTheLanguageWantsIt) {
    prefs.SetInt("LANG", 0);
    EXPECT_EQ(Start().GetCurrentLanguageItemRequireText(5), "Require Iron Spoon");
    prefs.SetInt("LANG", 1);
    EXPECT_EQ(Start().GetCurrentLanguageItemRequireText(5), "쇠 숟가락 필요");
    prefs.SetInt("LANG", 2);  // Japanese has no item names yet
    EXPECT_EQ(Start().GetCurrentLanguageItemRequireText(5), "Require ");
}

// Both functions are static, so no scene or asset is needed. The valid indices are 0 to 15, and -1
// and 16 probe just outside them.
TEST(LanguageDisplayNames, EachLanguageInItsOwnScriptAndErrorOutside) {
    const std::pair<int, const char*> cases[] = {
        {-1, "ERROR"},   {0, "ENGLISH"}, {1, "한국어"}, {3, "漢語"},     {4, "汉语"},
        {13, "ภาษาไทย"}, {15, "हिंदी"},   {16, "ERROR"}, {1000, "ERROR"},
    };
    for (auto [index, name] : cases) {
        EXPECT_STREQ(LanguageUI::GetLanguageText(index), name) << index;
        EXPECT_STREQ(LanguageControl::LanguageDisplayName(index), name) << index;
    }
}

TEST_F(LanguageControlTest, MultiLanguageFillsItsWidgetAndKeepsTheLaidOutTextForAnAbsentKey) {
    prefs.SetInt("LANG", 1);
    Start();
    EXPECT_EQ(TextOf("HELLO").GetText(), "안녕하세요");
    EXPECT_EQ(TextOf("MISSING").GetText(), "laid out");
    EXPECT_EQ(TextOf("EMPTY").GetText(), "laid out") << "Korean has no EMPTY entry";
    // The font changes even where the text stays. It becomes ETC although the language is Korean,
    // so the component does not follow the SetLanguageToTextComp rule, which leaves Korea alone
    // for that language.
    for (const char* name : {"HELLO", "MISSING"}) EXPECT_EQ(TextOf(name).Font(), "ETC") << name;

    prefs.SetInt("LANG", 0);
    Start();
    EXPECT_EQ(TextOf("EMPTY").GetText(), "") << "an entry without text is still the language's text";
}

// T0 and T2 both show Intro, and T1 shows M. Unlike MultiLanguage, this component blanks a widget
// whose key is absent instead of leaving "laid out" in place.
TEST_F(LanguageControlTest, TextSettingFillsItsThreeWidgets) {
    prefs.SetInt("LANG", 0);
    Start();
    EXPECT_EQ(TextOf("T0").GetText(), "Once upon a time");
    EXPECT_EQ(TextOf("T1").GetText(), "Money");
    EXPECT_EQ(TextOf("T2").GetText(), "Once upon a time");
    prefs.SetInt("LANG", 2);
    Start();
    EXPECT_EQ(TextOf("T1").GetText(), "") << "a key the language lacks shows nothing";
}

}  // namespace
}  // namespace d2g::test
