// Images: flat rectangles, pictures fitted and cut, loading at the drawn size; and the slider that drives an
// image's fill.
#include <gtest/gtest.h>

#include "TempDataFolder.h"
#include "WidgetFixture.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Slider.h"

namespace d2g {
namespace {

// A data folder holding one picture, "Sprite/coin".
struct PictureFolder : test::TempDataFolder {
    PictureFolder() { Write("pictures/Sprite/coin.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"); }
};

// The folder comes before the fixture because the fixture is built from its path; members are
// constructed in the order they are declared.
struct ImageTest : ::testing::Test {
    PictureFolder folder;
    test::WidgetFixture fx{folder.dir};
    Image* image = nullptr;
    Node* node = nullptr;

    // The builder captures the parameters by reference, so Load has to run it before Build
    // returns. Tests read the renderer straight afterwards, so Load must have drawn a frame too.
    void Build(std::string picture, Vec2 size = {100, 100}) {
        fx.Load([&](Scene& s) {
            node = &s.Canvas().AddChild("icon");
            node->layout = RectLayout::Fixed({0, 0}, {150, 250}, size);  // top left at (100, 200)
            image = &node->AddComponent<Image>(picture, Color{1, 1, 1, 0.8f});
        });
    }
};

TEST_F(ImageTest, WithoutPictureFillsItsColourAndFillCutsTheRightSide) {
    Build("");
    ASSERT_EQ(fx.renderer.filled.size(), 1u);
    EXPECT_EQ(fx.renderer.filled[0].dst, (RectF{100, 200, 100, 100}));
    // Node alpha multiplies the image's own alpha, 0.5 × 0.8 = 0.4, and the fill keeps the left
    // quarter of the width, 100 × 0.25 = 25. An amount of zero issues no fill at all, not one of
    // zero width.
    node->alpha = 0.5f;
    image->fillAmount = 0.25f;
    fx.Frame();
    ASSERT_EQ(fx.renderer.filled.size(), 1u);
    EXPECT_EQ(fx.renderer.filled[0].dst, (RectF{100, 200, 25, 100}));
    EXPECT_FLOAT_EQ(fx.renderer.filled[0].color.a, 0.4f);
    image->fillAmount = 0;
    fx.Frame();
    EXPECT_TRUE(fx.renderer.filled.empty());
}

TEST_F(ImageTest, PictureLetterboxesWithPreserveAspectAndFillCutsTheSource) {
    Build("Sprite/coin");  // the texture is 200 × 100
    ASSERT_EQ(fx.renderer.drawn.size(), 1u);
    EXPECT_EQ(fx.renderer.drawn[0].dst, (RectF{100, 200, 100, 100}));
    EXPECT_FALSE(fx.renderer.drawn[0].src.has_value());

    // Fitting 200 × 100 into a 100 × 100 box gives 100 × 50, centred, so the top moves down by 25
    // to y = 225.
    image->preserveAspect = true;
    fx.Frame();
    EXPECT_EQ(fx.renderer.drawn.at(0).dst, (RectF{100, 225, 100, 50}));

    // Source and destination are cut by the same share, so the picture is cropped and not
    // squeezed: 200 × 0.5 = 100 texture pixels go into 100 × 0.5 = 50 units.
    image->fillAmount = 0.5f;
    fx.Frame();
    ASSERT_TRUE(fx.renderer.drawn.at(0).src.has_value());
    EXPECT_EQ(*fx.renderer.drawn[0].src, (RectF{0, 0, 100, 100}));
    EXPECT_EQ(fx.renderer.drawn[0].dst, (RectF{100, 225, 50, 50}));
}

TEST_F(ImageTest, LoadsAtTheDrawnSizeAndAgainOnlyWhenMuchLargerOrChanged) {
    Build("Sprite/coin");
    fx.Frames(10);
    ASSERT_EQ(fx.renderer.loaded.size(), 1u);
    EXPECT_EQ(fx.renderer.loaded[0].targetSize, (Vec2{100, 100}));
    EXPECT_NE(fx.renderer.loaded[0].file.find("coin.svg"), std::string::npos);

    // The loaded list keeps growing over frames, while drawn and filled hold only the latest one.
    // A draw 1.2 times the loaded size still reuses the texture; at 1.3 times it is loaded again,
    // for 100 × 1.3 = 130.
    node->scale = {1.2f, 1.2f};
    fx.Frames(2);
    EXPECT_EQ(fx.renderer.loaded.size(), 1u);
    node->scale = {1.3f, 1.3f};
    fx.Frames(2);
    ASSERT_EQ(fx.renderer.loaded.size(), 2u);
    EXPECT_FLOAT_EQ(fx.renderer.loaded[1].targetSize.x, 130);
    node->scale = {0.5f, 0.5f};  // smaller draws reuse the sharper picture
    fx.Frames(2);
    EXPECT_EQ(fx.renderer.loaded.size(), 2u);

    // A named picture that cannot be found draws nothing, unlike an empty name, which fills the
    // rectangle with the colour.
    image->SetPicture("Sprite/none");
    fx.Frames(3);
    EXPECT_EQ(fx.renderer.loaded.size(), 2u);
    EXPECT_TRUE(fx.renderer.drawn.empty());
    EXPECT_TRUE(fx.renderer.filled.empty());

    // The texture from before the change is not reused, so coming back to the same name costs a
    // third load.
    image->SetPicture("Sprite/coin");
    fx.Frame();
    EXPECT_EQ(fx.renderer.loaded.size(), 3u);
    EXPECT_EQ(fx.renderer.drawn.size(), 1u);
}

TEST_F(ImageTest, SliderFillFollowsItsValueClampedAndNotifies) {
    Slider* slider = nullptr;
    Node* bar = nullptr;
    fx.Load([&](Scene& s) {
        auto& root = s.Canvas().AddChild("slider_Progress");
        root.layout = RectLayout::Fixed({0, 0}, {300, 500}, {400, 40});
        // The slider can drive two things at once: the fill amount of an image and the width of a
        // node.
        slider = &root.AddComponent<Slider>();
        auto& fillNode = root.AddChild("Fill");
        slider->fill = &fillNode.AddComponent<Image>();
        bar = &root.AddChild("Bar");  // stretched from the left
        slider->fillRect = bar;
    });
    std::vector<float> heard;
    slider->AddListener([&](float v) { heard.push_back(v); });
    EXPECT_FALSE(slider->Interactable());
    EXPECT_FLOAT_EQ(slider->fill->fillAmount, 0.0f);

    slider->SetValue(0.45f);
    fx.Frame();
    EXPECT_FLOAT_EQ(slider->fill->fillAmount, 0.45f);
    // The slider is 400 wide, so the bar gets 400 × 0.45 = 180.
    EXPECT_FLOAT_EQ(bar->Rect().w, 180.0f);
    // 1.5 is clamped to 1 and heard as 1. The repeat changes nothing and the last call is silent,
    // so only two values are heard.
    slider->SetValue(1.5f);
    slider->SetValue(1.0f);  // already there after clamping
    slider->SetValueWithoutNotify(0.2f);
    EXPECT_EQ(heard, (std::vector<float>{0.45f, 1.0f}));
    EXPECT_FLOAT_EQ(slider->Value(), 0.2f);

    // A loading bar ignores taps.
    fx.Tap({450, 500});
    EXPECT_FLOAT_EQ(slider->Value(), 0.2f);
    slider->interactable = true;
    // The slider is centred on x = 300 and spans 100 to 500, so a tap at 400 gives (400 − 100) /
    // 400 = 0.75.
    fx.Tap({400, 500});
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
}

}  // namespace
}  // namespace d2g
