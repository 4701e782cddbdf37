// Choosing a language as a player does, through the automation driver: the settings from the top bar, the
// language panel, a pick and the confirm; the choice is on disk, the scene starts again and shows its texts
// in the chosen language.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AutomationDriver.h"
#include "app/DriverFixture.h"
#include "app/GameApp.h"
#include "engine/Resources.h"
#include "platform/TestSupport.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/SystemClock.h"
#include "shell/LanguageControl.h"

namespace d2g {
namespace {

using Json = nlohmann::json;

// A text of the shipped language asset, read apart from the game.
std::string AssetText(int language, const std::string& key) {
    Resources resources(D2G_TEST_DATA_DIR);
    auto tables = LanguageControl::ParseLanguageAsset(resources.ReadText("lang/languages.xml").value_or(""));
    if (!tables || language >= static_cast<int>(tables->size())) return "";
    for (const auto& [name, text] : (*tables)[static_cast<size_t>(language)].entries)
        if (name == key) return text;
    return "";
}

class LanguagePlayTest : public test::DriverFixture {
  protected:
    LanguagePlayTest() {
        Options options;
        options.deviceLanguage = "English";
        StartGame(3, 1000.0, options);
    }

    Json Tap(const std::string& node) { return Ok(Json{{"cmd", "tap"}, {"node", node}}.dump()); }
    std::string TextOf(const std::string& node) {
        return Ok(Json{{"cmd", "text"}, {"node", node}}.dump()).value("text", "");
    }
    int Popups() { return Ok(R"({"cmd":"state"})").value("popups", -1); }
};

TEST_F(LanguagePlayTest, PickingKoreanStoresItAndRestartsTheSceneInKorean) {
    const std::string title = "Canvas/GameManager/SettingView/Card/Title";
    const std::string koreanTitle = AssetText(LanguageControl::kKorean, "SET_TITLE");
    ASSERT_NE(koreanTitle, "") << "the asset has no Korean settings title";
    ASSERT_NE(koreanTitle, AssetText(LanguageControl::kEnglish, "SET_TITLE"));

    Ok(R"({"cmd":"wait_scene","index":1})");
    EXPECT_EQ(Ok(R"({"cmd":"pref_get","key":"LANG"})")["value"], 0) << "detected from the English device";
    Tap("Btn_Setting");
    EXPECT_EQ(TextOf("Text_Lang"), "ENGLISH");
    EXPECT_EQ(TextOf(title), AssetText(LanguageControl::kEnglish, "SET_TITLE"));
    Tap("B_Lang");
    EXPECT_EQ(Popups(), 2);
    Tap("Toggle_Lang_1");
    EXPECT_EQ(Ok(R"({"cmd":"pref_get","key":"LANG"})")["value"], 0) << "a pick alone stores nothing";

    std::uint64_t activations = app_->SceneActivations();
    Tap("Btn_LangSelect");
    EXPECT_EQ(Ok(R"({"cmd":"pref_get","key":"LANG"})")["value"], 1);
    EXPECT_EQ(prefs_.PendingCount(), 0) << "the choice is on disk at once";
    Ok(R"({"cmd":"frames","n":1})");
    EXPECT_EQ(app_->SceneActivations(), activations + 1) << "the scene started again";
    EXPECT_EQ(Ok(R"({"cmd":"scene"})")["name"], "Space1");
    EXPECT_EQ(Popups(), 0);

    Tap("Btn_Setting");
    EXPECT_EQ(TextOf(title), koreanTitle);
    EXPECT_EQ(TextOf("Text_Lang"), "한국어");
}

}  // namespace
}  // namespace d2g
