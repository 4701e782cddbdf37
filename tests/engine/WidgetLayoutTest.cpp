// Widgets built from layout data: every field a layout may give reaches the widget, references are wired by
// node name, and values a widget cannot take are errors that name their place.
#include <gtest/gtest.h>

#include "TempDataFolder.h"
#include "WidgetFixture.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace d2g {
namespace {

// References go both ways through the tree: List names its child Rows, while _Btn_Upgrade names
// its parent Panel. Wiring must therefore work whether the named node comes before or after the
// component that asks for it.
constexpr const char* kLayout = R"({ "canvas": [
  { "name": "Panel", "components": [{"type": "Image", "picture": "Sprite/coin", "preserveAspect": true,
                                     "fill": 0.5, "color": "#FF000080", "raycast": false}],
    "children": [
      { "name": "T_Money", "components": [{"type": "Text", "text": "1,234", "font": "ENG", "size": 40,
          "autoSize": true, "minSize": 12, "align": "right", "valign": "bottom", "wrap": true, "bold": true,
          "shadow": true, "color": "#00FF00"}] },
      { "name": "T_Title", "components": [{"type": "Text", "size": 30, "maxSize": 50}] },
      { "name": "_Btn_Upgrade",
        "components": [{"type": "Button", "interactable": false, "target": "Panel"}] },
      { "name": "Tabs", "components": [{"type": "ToggleGroup", "allowSwitchOff": true}],
        "children": [
          { "name": "TabA",
            "components": [{"type": "Toggle", "isOn": true, "group": "Tabs", "checkmark": "CheckA"}],
            "children": [{"name": "CheckA"}] },
          { "name": "TabB", "components": [{"type": "Toggle", "group": "Tabs", "checkmark": "CheckB",
                                            "interactable": false}],
            "children": [{"name": "CheckB"}] } ] },
      { "name": "List", "components": [{"type": "ScrollView", "content": "Rows", "horizontal": true,
                                        "vertical": false, "decelerationRate": 0.5}],
        "children": [{"name": "Rows"}] },
      { "name": "slider_Progress", "components": [{"type": "Slider", "value": 0.25, "fill": "Fill",
                                                   "fillRect": "Bar"}],
        "children": [{"name": "Fill", "components": [{"type": "Image"}]}, {"name": "Bar"}] },
      { "name": "Coin", "components": [{"type": "Animator", "controller": "animations/blink.json"}],
        "children": [{"name": "Glow"}] },
      { "name": "Arrow", "components": [{"type": "Animator", "unscaled": true,
          "clips": {"Bob": {"loop": true, "tracks": {"": {"y": [[0, 0], [1, 10]]}}}}}] } ] } ] })";

// Lit starts true, so the animator stays in its default state On until a test clears the
// parameter. The two transitions have opposite conditions, so either value of Lit settles in one
// state.
constexpr const char* kBlink = R"({
  "parameters": {"Lit": true},
  "clips": {"On": {"tracks": {"Glow": {"active": [[0, true]]}}},
            "Off": {"tracks": {"Glow": {"active": [[0, false]]}}}},
  "default": "On",
  "transitions": [{"from": "On", "to": "Off", "when": "!Lit"}, {"from": "Off", "to": "On", "when": "Lit"}]
})";

// Members are destroyed in reverse order: the loader goes before the registry and the resources it
// was built with, and the data folder is deleted last.
struct WidgetLayoutTest : ::testing::Test {
    test::TempDataFolder data;
    // Held by pointer so that SetUp can write the data files before the engine and its resources
    // are made.
    std::unique_ptr<test::WidgetFixture> fx;
    ComponentRegistry registry;
    std::unique_ptr<LayoutLoader> loader;

    void SetUp() override {
        // An empty drawing is enough, since the test checks the picture's name and not its pixels.
        data.Write("pictures/Sprite/coin.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
        data.Write("animations/blink.json", kBlink);
        fx = std::make_unique<test::WidgetFixture>(data.dir);
        // The loader looks up the "type" values of a layout here, so the engine's widgets are
        // registered before it builds anything.
        ComponentRegistry::RegisterEngineTypes(registry);
        loader = std::make_unique<LayoutLoader>(fx->resources, registry);
    }
    // Goes the whole way from a file on disk to live widgets: the scene's builder runs the loader.
    // Load also steps and draws one frame before it returns, so the checks see widgets that have
    // already been through a frame.
    Scene& Build(const char* layout) {
        data.Write("layouts/widgets.json", layout);
        return fx->Load([&](Scene& s) { loader->Build(s, "layouts/widgets.json"); });
    }
    // Reports a missing node or component under the node's name. A node that was not found is not
    // asked for its component.
    template <typename T>
    T& Get(Scene& s, const char* node) {
        Node* n = s.FindNode(node);
        EXPECT_NE(n, nullptr) << node;
        T* t = n ? n->GetComponent<T>() : nullptr;
        EXPECT_NE(t, nullptr) << node;
        return *t;
    }
};

TEST_F(WidgetLayoutTest, EveryFieldReachesItsWidget) {
    Scene& s = Build(kLayout);

    auto& image = Get<Image>(s, "Panel");
    EXPECT_EQ(image.Picture(), "Sprite/coin");
    EXPECT_TRUE(image.preserveAspect);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.5f);
    EXPECT_FALSE(image.raycastTarget);

    auto& money = Get<Text>(s, "T_Money");
    EXPECT_EQ(money.GetText(), "1,234");
    EXPECT_EQ(money.Font(), "ENG");
    EXPECT_EQ(money.FontSize(), 40);
    EXPECT_EQ(money.MaxAutoSize(), 40);  // grows up to its size unless told otherwise
    EXPECT_TRUE(money.autoSize);
    EXPECT_EQ(money.minSize, 12);
    EXPECT_EQ(money.align, HAlign::Right);
    EXPECT_EQ(money.valign, VAlign::Bottom);
    EXPECT_TRUE(money.wrap && money.bold && money.shadow);
    EXPECT_EQ(money.color, (Color{0, 1, 0, 1}));
    // An explicit maxSize wins over the size of 30.
    EXPECT_EQ(Get<Text>(s, "T_Title").MaxAutoSize(), 50);

    // The disabled button shows the panel's colour faded.
    auto& button = Get<Button>(s, "_Btn_Upgrade");
    EXPECT_FALSE(button.Interactable());
    EXPECT_EQ(button.targetGraphic, &image);
    // The layout's alpha of 80 hex is 128 of 255, about 0.502. Disabling the button multiplies it
    // by 0.3, which leaves about 0.151 on the panel's image, the button's target.
    EXPECT_NEAR(image.color.a, 0.3f * 128 / 255, 1e-6);

    auto& a = Get<Toggle>(s, "TabA");
    auto& b = Get<Toggle>(s, "TabB");
    auto& group = Get<ToggleGroup>(s, "Tabs");
    EXPECT_TRUE(a.IsOn());
    EXPECT_EQ(a.Group(), &group);
    // Both tabs name the same group node, so both must have joined it.
    EXPECT_EQ(group.Toggles().size(), 2u);
    EXPECT_TRUE(group.allowSwitchOff);
    EXPECT_TRUE(s.FindNode("CheckA")->ActiveSelf());
    // TabB gives no isOn, so it starts off and its checkmark is hidden.
    EXPECT_FALSE(s.FindNode("CheckB")->ActiveSelf());
    EXPECT_FALSE(b.Interactable());

    auto& list = Get<ScrollView>(s, "List");
    EXPECT_EQ(list.content, s.FindNode("Rows"));
    EXPECT_TRUE(list.horizontal);
    EXPECT_FALSE(list.vertical);
    EXPECT_FLOAT_EQ(list.decelerationRate, 0.5f);

    auto& slider = Get<Slider>(s, "slider_Progress");
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
    EXPECT_EQ(slider.fill, &Get<Image>(s, "Fill"));
    // One value drives both displays: the image's fill amount and the right anchor of the bar.
    EXPECT_FLOAT_EQ(slider.fill->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(s.FindNode("Bar")->layout.anchorMax.x, 0.25f);

    auto& coin = Get<Animator>(s, "Coin");
    EXPECT_TRUE(coin.IsInState("On"));
    coin.SetBool("Lit", false);
    // A single frame must both take the transition and apply the new clip's key at time 0, which
    // hides Glow.
    fx->Frame();
    EXPECT_TRUE(coin.IsInState("Off"));
    EXPECT_FALSE(s.FindNode("Glow")->ActiveSelf());

    auto& arrow = Get<Animator>(s, "Arrow");
    EXPECT_TRUE(arrow.useUnscaledTime);
    // With inline clips and no default named, the only clip is the one that plays.
    EXPECT_TRUE(arrow.IsInState("Bob"));
}

TEST_F(WidgetLayoutTest, FieldsAWidgetCannotTakeAreErrorsNamingTheNodeAndField) {
    struct Case {
        const char* layout;
        // A part of the message the error must contain, so the wording around it can change
        // freely.
        const char* says;
    };
    // The first two swap the axes: "middle" is given as a horizontal alignment and "left" as a
    // vertical one. The others name a node or a file that does not exist, or give a number for the
    // loop flag.
    const Case cases[] = {
        {R"({"canvas": [{"name": "T", "components": [{"type": "Text", "align": "middle"}]}]})",
         "'T' Text field 'align'"},
        {R"({"canvas": [{"name": "T", "components": [{"type": "Text", "valign": "left"}]}]})",
         "field 'valign'"},
        {R"({"canvas": [{"name": "B", "components": [{"type": "Button", "target": "Nowhere"}]}]})",
         "Nowhere"},
        {R"({"canvas": [{"name": "A",
                         "components": [{"type": "Animator", "controller": "animations/none.json"}]}]})",
         "none.json"},
        {R"({"canvas": [{"name": "A", "components": [{"type": "Animator", "clips": {"X": {"loop": 1}}}]}]})",
         "'A' Animator field 'clips'"},
    };
    for (const auto& c : cases) {
        data.Write("layouts/bad.json", c.layout);
        LayoutLoader fresh(fx->resources, registry);  // files are parsed once per loader
        // This scene is built directly and not loaded through the engine, so the error lands in
        // the catch below and the half-built scene is dropped at the end of each pass.
        Scene scene(*fx->engine, 9, "Bad");
        try {
            fresh.Build(scene, "layouts/bad.json");
            // Reached only when Build returns normally, which means the bad value was accepted.
            ADD_FAILURE() << "built " << c.layout;
        } catch (const LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace d2g
