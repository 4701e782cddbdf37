// The scenes as the layout files build them: every scene builds, holds the nodes the game's components and
// the automation driver rely on, and shows only pictures that exist. Then the two screen components of the
// shell: the loading bar and the fit to notched and 3:4 screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "ShellFixture.h"
#include "core/MoneyControl.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "rewards/NoticeView.h"
#include "rewards/NoticeView_Reward.h"
#include "rewards/NoticeView_YorN.h"
#include "shell/CanvasX.h"
#include "shell/LanguageControl.h"
#include "shell/SceneLoader.h"

namespace d2g::test {
namespace {

struct SceneFile {
    // Must equal the scene number stored in the layout's GameManager, except for the loading scene
    // 0, where no such check is made.
    int index;
    const char* file;
};
constexpr SceneFile kSceneFiles[] = {
    {0, "layouts/loading.json"},
    {1, "layouts/space1.json"},
    {2, "layouts/space2.json"},
    {3, "layouts/space3.json"},
};

// A node the scene must hold, and what must sit on it.
struct Required {
    const char* name;
    // Receives the node itself and not just its components, so a check can also cover state such
    // as being hidden.
    std::function<bool(Node&)> has;
    // Completes the failure message "node ... lacks ...", so it has to describe everything the
    // check demands.
    const char* what;
};

// Tests only that the component is present. An entry that also needs a hidden or transparent node
// writes its own check.
template <typename T>
std::function<bool(Node&)> With() {
    return [](Node& n) { return n.GetComponent<T>() != nullptr; };
}

// These hold for all three spaces, so a node added here must be in each of their layouts.
// NoticeView_Reward is required only to exist; that it is closed is checked after a real start, in
// SpaceStartTest.
const std::vector<Required>& SpaceNodes() {
    static const std::vector<Required> nodes = {
        {"GameManager",
         [](Node& n) { return n.GetComponent<GameManager>() && n.GetComponent<MoneyControl>(); },
         "GameManager and MoneyControl"},
        {"T_Money", With<Text>(), "Text"},
        {"T_Money_Short", With<Text>(), "Text"},
        {"T_Gem", With<Text>(), "Text"},
        {"MoneyBag", With<Image>(), "Image"},
        {"GemBag", With<Image>(), "Image"},
        {"TopBar", With<Image>(), "Image"},
        {"Cover",
         [](Node& n) {
             // Cover must be both inactive and fully transparent in the layout, with an alpha of
             // exactly 0.
             auto* image = n.GetComponent<Image>();
             return image && !n.ActiveSelf() && image->color.a == 0.0f;
         },
         "a hidden, transparent Image"},
        {"NoticeView_YorN", [](Node& n) { return n.GetComponent<NoticeView_YorN>() && !n.ActiveSelf(); },
         "a hidden NoticeView_YorN"},
        {"NoticeView_YorN/Btn_YES", With<Button>(), "Button"},
        {"NoticeView_YorN/Btn_NO", With<Button>(), "Button"},
        {"NoticeView_YorN/Button_PELCOR", With<Button>(), "Button"},
        {"NoticeView", [](Node& n) { return n.GetComponent<NoticeView>() && !n.ActiveSelf(); },
         "a hidden NoticeView"},
        {"NoticeView/Btn_OK", With<Button>(), "Button"},
        {"NoticeView_Reward", With<NoticeView_Reward>(), "NoticeView_Reward"},
        {"LanguageControl", With<LanguageControl>(), "LanguageControl"},
        {"SafeArea", With<CanvasX>(), "CanvasX"},
    };
    return nodes;
}

const std::vector<Required>& LoadingNodes() {
    static const std::vector<Required> nodes = {
        {"slider_Progress", With<Slider>(), "Slider"},
        {"text_Progress", With<Text>(), "Text"},
        {"SceneLoader", With<SceneLoader>(), "SceneLoader"},
    };
    return nodes;
}

// "NoticeView_YorN/Btn_YES": the first node named Btn_YES below the first node named NoticeView_YorN.
Node* FindRequired(Scene& scene, std::string_view name) {
    // Only the first slash splits the name; what follows goes to the parent's Find in one piece. A
    // missing parent gives null, just like a missing child, so the caller reports both in the same
    // way.
    auto slash = name.find('/');
    if (slash == std::string_view::npos) return scene.FindNode(name);
    Node* parent = scene.FindNode(name.substr(0, slash));
    return parent ? parent->Find(name.substr(slash + 1)) : nullptr;
}

class SceneLayoutTest : public ShellFixture, public ::testing::WithParamInterface<SceneFile> {};

TEST_P(SceneLayoutTest, BuildsWithTheNodesTheGameNeeds) {
    const SceneFile& file = GetParam();
    // The scene is built directly and no frame is run on it, so the checks see the state the
    // layout file gives and not what start-up code makes of it.
    Scene built(*engine, file.index, "built");
    ASSERT_NO_THROW(loader.Build(built, file.file)) << file.file;

    for (const Required& r : file.index == 0 ? LoadingNodes() : SpaceNodes()) {
        Node* node = FindRequired(built, r.name);
        // Has to stop the test, because the next line dereferences the node.
        ASSERT_NE(node, nullptr) << file.file << ": no node '" << r.name << "'";
        EXPECT_TRUE(r.has(*node)) << file.file << ": node '" << r.name << "' lacks " << r.what;
    }
    // Every node name a component reaches through Find<> is there once.
    if (file.index != 0) {
        // The count must be exactly one, so a second node with the same name fails just as a
        // missing one does.
        for (const char* unique :
             {"GameManager", "NoticeView_YorN", "T_Money", "T_Money_Short", "T_Gem", "Cover"})
            EXPECT_EQ(built.FindAllNamed(unique).size(), 1u) << file.file << ": node '" << unique << "'";
        // Catches a layout that was copied from another space and kept that space's number.
        EXPECT_EQ(built.Find<GameManager>()->_Int_SceneNum, file.index) << file.file;
    }
}

TEST_P(SceneLayoutTest, ShowsOnlyPicturesThatExistAndEveryButtonHasAnImage) {
    const SceneFile& file = GetParam();
    Scene built(*engine, file.index, "built");
    loader.Build(built, file.file);
    int pictures = 0;
    built.ForEachNode([&](Node& node) {
        // An Image without a picture is allowed and is not counted; only a named picture has to
        // exist.
        if (auto* image = node.GetComponent<Image>(); image && !image->Picture().empty()) {
            ++pictures;
            EXPECT_TRUE(resources.PictureExists(image->Picture()))
                << file.file << ": node '" << node.Path() << "' shows missing picture '" << image->Picture()
                << "'";
        }
        if (node.GetComponent<Button>()) {
            EXPECT_NE(node.GetComponent<Image>(), nullptr) << file.file << ": button '" << node.Path() << "'";
        }
    });
    // Guards against an empty success: if the walk met no pictures, every check inside it would
    // pass. At least four are needed.
    EXPECT_GT(pictures, 3) << file.file;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneLayoutTest, ::testing::ValuesIn(kSceneFiles),
                         [](const auto& info) { return std::to_string(info.param.index); });

class SpaceStartTest : public ShellFixture, public ::testing::WithParamInterface<int> {};

// Here the scene is launched and not merely built, so the values on screen have passed through the
// start-up code.
TEST_P(SpaceStartTest, StartsWithTheWalletShownAndEveryDialogClosed) {
    // The saved values must be in place before Launch, since the scene takes its wallet from them
    // when it starts. The money is stored as a string and the 12 for T_Gem as an integer.
    prefs.SetString("KEY_0", "2500");
    prefs.SetInt("KEY_10", 1);
    prefs.SetInt("KEY_20", 1);
    prefs.SetInt("_KEY_7", 12);
    Launch(GetParam());
    ASSERT_EQ(scene().Index(), GetParam());
    // The expected texts come from the game's own formatters, so this checks which amount and
    // which format each widget shows, not the formatting itself.
    EXPECT_EQ(TextNamed("T_Money_Short").GetText(), Util::GetMoenyString(2500));
    EXPECT_EQ(TextNamed("T_Money").GetText(), Util::GetMoneyString_OnlyNum(2500));
    EXPECT_EQ(TextNamed("T_Gem").GetText(), "12");
    for (const char* dialog : {"NoticeView", "NoticeView_Reward", "NoticeView_YorN", "Cover"})
        EXPECT_FALSE(NodeNamed(dialog).ActiveSelf()) << dialog;
    EXPECT_EQ(gm().PopListSize(), 0);
}

INSTANTIATE_TEST_SUITE_P(Spaces, SpaceStartTest, ::testing::Values(1, 2, 3));

// --- the loading bar ---

class LoadingTest : public ShellFixture {
  protected:
    // The helpers look the nodes up again at each call and check nothing, so they work only while
    // the loading scene is the active one.
    Slider& Bar() { return *NodeNamed("slider_Progress").GetComponent<Slider>(); }
    Image& BarFill() { return *Bar().fill; }
    std::string ProgressText() { return TextNamed("text_Progress").GetText(); }
};

TEST_F(LoadingTest, ShowsTheLoadsProgressAndHandsOverWhenItIsReady) {
    engine->LoadScene(0);
    float progress = 0.45f;
    auto* loader = scene().Find<SceneLoader>();
    ASSERT_NE(loader, nullptr);
    // Installed before the first Step, so no frame sees the real load. The lambda captures
    // progress by reference, which lets the test move the load on by assigning to the variable.
    loader->readProgress = [&] { return progress; };

    Step(5);
    ASSERT_EQ(scene().Index(), 0);
    // A reading of 0.9 counts as complete, so 0.45 / 0.9 gives 0.5. The text, the slider value and
    // the fill must all show that scaled figure and not the raw 0.45.
    EXPECT_EQ(ProgressText(), "50%");
    EXPECT_FLOAT_EQ(Bar().Value(), 0.5f);
    EXPECT_FLOAT_EQ(BarFill().fillAmount, 0.5f);
    EXPECT_FALSE(loader->isLoaded);

    // One frame at 0.9 is enough to hand over. The loader pointer is not used after this step,
    // because the scene it belongs to has been replaced.
    progress = 0.9f;
    Step();
    EXPECT_EQ(scene().Index(), 1);
    EXPECT_EQ(scene().Name(), "Space1");
}

TEST_F(LoadingTest, TheRealLoadReachesTheFirstSpace) {
    std::vector<std::string> shown;
    engine->LoadScene(0);
    // The limit of ten frames makes a load that never finishes fail at the index check below
    // instead of looping for ever.
    for (int frame = 0; frame < 10 && scene().Index() == 0; ++frame) {
        Step();
        // The index is tested again because the step may just have handed over, and the progress
        // text exists only in the loading scene.
        if (scene().Index() == 0) shown.push_back(ProgressText());
    }
    EXPECT_EQ(scene().Index(), 1);
    // Which frame shows 50% is left open; it only has to appear before the hand-over.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "50%"), shown.end());
    // Space 1 starts on its first frame, with its own start-up sequence.
    Step();
    EXPECT_EQ(Util::_LASTSCENE, 1);
}

// --- fitting odd screens ---

struct ScreenCase {
    // Also used as the test's suffix, so it may hold only letters, digits and underscores.
    const char* name;
    Vec2 output;
    // In output pixels, like the screen size; nullopt stands for a device that reports no safe
    // area.
    std::optional<RectF> safeArea;
    float cameraSize;
    Vec2 cameraPosition;
    // The strip left free at the top and again at the bottom, in canvas units and not in pixels.
    float inset;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class CanvasXTest : public ShellFixture, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    // The screen size has to reach the base class at construction, which is why it is taken from
    // the parameter here and not in the test body.
    CanvasXTest() : ShellFixture(GetParam().output) {
        // Index 9 keeps this small scene apart from the game's own scenes 0 to 3.
        engine->RegisterScene({9,
                               "Fit",
                               [](Scene& scene) {
                                   // The camera starts away from the origin, so a case that
                                   // expects {1, 2} proves that the position was left alone and
                                   // not reset to zero.
                                   scene.camera().position = {1, 2};
                                   Node& safe = scene.Canvas().AddChild("SafeArea");
                                   safe.AddComponent<CanvasX>();
                                   Node& bar = safe.AddChild("TopBar");
                                   // TopBar hangs from the upper edge of SafeArea and is 110 high,
                                   // so its y shows how far the area was pushed down.
                                   bar.layout.anchorMax = {1, 0};
                                   bar.layout.offsetMax = {0, 110};
                               },
                               {}});
    }
};

TEST_P(CanvasXTest, FitsTheCameraAndTheInterfaceToTheScreen) {
    const ScreenCase& c = GetParam();
    // Set before the launch, because the fit is made while the scene starts.
    engine->SetSafeArea(c.safeArea);
    Launch(9);
    // The rectangles are read only after the layout has been brought up to date with the changed
    // insets.
    scene().EnsureLayout();
    EXPECT_FLOAT_EQ(scene().camera().orthographicSize, c.cameraSize);
    EXPECT_EQ(scene().camera().position, c.cameraPosition);
    const RectF& bar = NodeNamed("TopBar").Rect();
    const RectF& safe = NodeNamed("SafeArea").Rect();
    Vec2 canvas = scene().CanvasSize();
    EXPECT_FLOAT_EQ(bar.y, c.inset);
    EXPECT_FLOAT_EQ(bar.h, 110.0f);
    // The lower edge must move up by the same amount, while the bar above keeps its height of 110:
    // the area shrinks and its content is not scaled.
    EXPECT_FLOAT_EQ(safe.y + safe.h, canvas.y - c.inset);
}

// Tablet is exactly 3:4 (1536 / 2048 = 0.75): its camera grows to 110 and moves, with no inset.
// Both notch cases grow the camera but keep its position. One loses 180 pixels of height and the
// other 80 of width, yet both expect an inset of 43, so the inset does not follow the size of the
// cut-out.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasXTest,
    ::testing::Values(
        ScreenCase{"Phone", {1080, 1920}, std::nullopt, 100.0f, {1, 2}, 0.0f},
        ScreenCase{"Tablet", {1536, 2048}, std::nullopt, 110.0f, {48, 86}, 0.0f},
        ScreenCase{"Notch", {1080, 2340}, RectF{0, 90, 1080, 2160}, 110.0f, {1, 2}, 43.0f},
        ScreenCase{"NotchOnTheSide", {1080, 2340}, RectF{0, 0, 1000, 2340}, 110.0f, {1, 2}, 43.0f},
        // A safe area as large as the screen, only moved, counts as no notch.
        ScreenCase{"ShiftedSafeArea", {720, 1280}, RectF{0, 10, 720, 1280}, 100.0f, {1, 2}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace d2g::test
