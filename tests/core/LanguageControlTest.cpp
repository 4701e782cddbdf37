// The language core: which language a scene starts in, lookups by key, and the font rule for widgets laid out
// in the Korean font. A small asset of three languages is written for each test, so that the cases do not
// depend on the game's own texts.
#include <gtest/gtest.h>
#include <stdlib.h>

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
#include "shell/LanguageControl.h"

namespace d2g::test {
namespace {

constexpr const char* kAsset = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
  <lang id="English" name="English">
    <object name="HELLO">Hello</object>
    <object name="JOINED">Win <b>up</b> to<![CDATA[ 1000]]>!</object>
    <!-- a comment between entries -->
    <note name="HELLO">not an entry</note>
    <object name="TWICE">first</object>
    <object name="TWICE">second</object>
  </lang>
  <group>
    <lang id="Korean" name="Korean"><object name="HELLO">안녕하세요</object></lang>
  </group>
  <lang id="Japanese" name="Japanese"><object name="HELLO">こんにちは</object></lang>
</root>
)";

class LanguageControlTest : public ::testing::Test {
  protected:
    LanguageControlTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "d2g-lang-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        std::filesystem::create_directories(dir_ / "lang");
        std::ofstream(dir_ / "lang" / "test.xml") << kAsset;
        resources_ = std::make_unique<Resources>(dir_);
        platform_.prefs = &prefs;
        platform_.device = &device;
        engine_ = std::make_unique<Engine>(platform_, renderer_, *resources_);
        engine_->RegisterScene({0,
                                "Languages",
                                [this](Scene& scene) {
                                    Node& node = scene.Canvas().AddChild("LanguageControl");
                                    auto& control = node.AddComponent<LanguageControl>();
                                    control.GameAsset = asset;
                                    Text& text = scene.Canvas().AddChild("Label").AddComponent<Text>();
                                    text.SetFont("Korea");
                                    text.SetFontSize(30);
                                    text.SetMaxAutoSize(30);
                                },
                                {}});
    }
    ~LanguageControlTest() override {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    LanguageControl& Start() {
        engine_->LoadScene(0);
        engine_->Frame(1.0 / 60);
        return *LanguageControl::Instance(*engine_->ActiveScene());
    }
    Text& Label() { return *engine_->ActiveScene()->FindNode("Label")->GetComponent<Text>(); }

    MemoryPreferenceStore prefs;
    FakeDevice device;
    std::string asset = "lang/test.xml";

  private:
    std::filesystem::path dir_;
    std::unique_ptr<Resources> resources_;
    HeadlessRenderer renderer_;
    Platform platform_;
    std::unique_ptr<Engine> engine_;
};

struct ChoiceCase {
    std::optional<int> stored;
    const char* deviceLanguage;
    int expected;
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
    prefs.Flush();
    int flushesBefore = prefs.FlushCount();
    device.language = c.deviceLanguage;

    LanguageControl& languages = Start();

    EXPECT_EQ(languages.CurrentLanguageIndex(), c.expected);
    if (c.storedAfter)
        EXPECT_EQ(prefs.GetInt("LANG", -1), *c.storedAfter);
    else
        EXPECT_FALSE(prefs.HasKey("LANG"));
    EXPECT_EQ(prefs.FlushCount() - flushesBefore, c.flushes);
    EXPECT_EQ(prefs.PendingCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoiceTest,
    ::testing::Values(
        // First start on a Korean device: Korean, stored and flushed at once.
        ChoiceCase{std::nullopt, "Korean", 1, 1, 1},
        // A device language the asset lacks: English, nothing stored, so the next start looks again.
        ChoiceCase{std::nullopt, "Klingon", 0, std::nullopt, 0},
        // A stored choice wins over the device.
        ChoiceCase{0, "Korean", 0, 0, 0}, ChoiceCase{2, "English", 2, 2, 0},
        // A stored index the asset does not have: detected again as on a first start.
        ChoiceCase{7, "Japanese", 2, 2, 1}, ChoiceCase{7, "Klingon", 0, 7, 0}));

TEST_F(LanguageControlTest, LooksUpTheCurrentLanguagesTexts) {
    prefs.SetInt("LANG", 1);
    LanguageControl& korean = Start();
    EXPECT_EQ(korean.getCurrentLanguageText("HELLO"), "안녕하세요");
    EXPECT_EQ(korean.getCurrentLanguageText("JOINED"), "");  // only English has it
    EXPECT_EQ(korean.LanguageCount(), 3);

    prefs.SetInt("LANG", 0);
    LanguageControl& english = Start();
    EXPECT_EQ(english.getCurrentLanguageText("HELLO"), "Hello");
    EXPECT_EQ(english.getCurrentLanguageText("JOINED"), "Win up to 1000!");
    EXPECT_EQ(english.getCurrentLanguageText("TWICE"), "first");
    EXPECT_EQ(english.getCurrentLanguageText("MISSING"), "");
    EXPECT_EQ(english.getCurrentLanguageText(""), "");
}

TEST_F(LanguageControlTest, AnUnreadableAssetLeavesEveryTextEmpty) {
    asset = "lang/missing.xml";
    device.language = "Korean";
    LanguageControl& languages = Start();
    EXPECT_EQ(languages.CurrentLanguageIndex(), 0);
    EXPECT_EQ(languages.getCurrentLanguageText("HELLO"), "");
    EXPECT_FALSE(prefs.HasKey("LANG"));
}

struct FontCase {
    int language;
    const char* fontBefore;
    const char* fontAfter;
    float sizeAfter;
    float maxAfter;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const FontCase& c, std::ostream* out) {
    *out << "language " << c.language << ", font " << c.fontBefore;
}

class FontRuleTest : public LanguageControlTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontRuleTest, SwitchesAWidgetOnceWhateverTheCalls) {
    const FontCase& c = GetParam();
    prefs.SetInt("LANG", c.language);
    LanguageControl& languages = Start();
    Text& label = Label();
    label.SetFont(c.fontBefore);

    languages.SetLanguageToTextComp(label, 3);
    languages.SetLanguageToTextComp(label, 3);

    EXPECT_EQ(label.Font(), c.fontAfter);
    EXPECT_FLOAT_EQ(label.FontSize(), c.sizeAfter);
    EXPECT_FLOAT_EQ(label.MaxAutoSize(), c.maxAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontRuleTest,
    ::testing::Values(FontCase{0, "Korea", "ENG", 27, 33},    // English: 30 unit 3 → 27, max 33
                      FontCase{2, "Korea", "ETC", 27, 33},    // any other language
                      FontCase{1, "Korea", "Korea", 30, 30},  // Korean in Korean: untouched
                      FontCase{1, "ENG", "Korea", 33, 33},    // back to the Korean font
                      FontCase{0, "ENG", "ENG", 30, 30}));    // already switched

}  // namespace
}  // namespace d2g::test
