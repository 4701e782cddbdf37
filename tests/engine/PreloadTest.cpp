// A scene loaded in the background has the pictures of its first frame decoded ahead, at the sizes that
// frame draws them, and its progress counts them over a fixed number of frames.
#include <gtest/gtest.h>

#include "TempDataFolder.h"
#include "WidgetFixture.h"
#include "engine/Image.h"
#include "engine/Scene.h"

namespace d2g {
namespace {

struct PreloadTest : ::testing::Test {
    test::TempDataFolder folder;
    test::WidgetFixture fx{folder.dir};

    PreloadTest() {
        for (const char* name : {"room", "coin", "hidden", "clear"})
            folder.Write(std::string("pictures/Sprite/") + name + ".svg",
                         "<svg xmlns='http://www.w3.org/2000/svg'/>");
        fx.renderer.takesPreloads = true;
        fx.renderer.output = {1080, 1920};  // 1.5 pixels per canvas unit
        fx.engine->RegisterScene({0, "Loading", [](Scene&) {}, {}});
        fx.engine->RegisterScene(
            {1,
             "Space",
             [](Scene& s) {
                 // A world actor 180 × 200 units; the camera shows 200 units over the
                 // whole height.
                 auto& room = s.World().AddChild("room");
                 room.size = {180, 200};
                 room.AddComponent<Image>("Sprite/room");
                 auto& coin = s.Canvas().AddChild("coin");
                 coin.layout = RectLayout::Fixed({0, 0}, {100, 100}, {120, 60});
                 coin.AddComponent<Image>("Sprite/coin");
                 auto& hidden = s.Canvas().AddChild("hidden");
                 hidden.AddComponent<Image>("Sprite/hidden");
                 hidden.SetActive(false);
                 s.Canvas().AddChild("clear").AddComponent<Image>("Sprite/clear", Color{1, 1, 1, 0});
                 s.Canvas().AddChild("nowhere").AddComponent<Image>("Sprite/none");
             },
             {}});
        fx.engine->LoadScene(0);
        fx.Frame();
    }
    std::string File(const char* name) { return *fx.resources.PictureFile(std::string("Sprite/") + name); }
};

TEST_F(PreloadTest, ShownPicturesAreDecodedAheadAtTheirDrawnSizeAndCountIntoTheProgress) {
    auto load = fx.engine->LoadSceneAsync(1, false);
    std::vector<float> progress;
    for (int i = 0; i < 9; ++i) {
        fx.Frame();
        progress.push_back(load->Progress());
    }
    // Read, built (pictures asked for), six frames each waiting for its share, then held for activation.
    const float expected[] = {0.45f, 0.45f, 0.525f, 0.6f, 0.675f, 0.75f, 0.825f, 0.9f, 0.9f};
    ASSERT_EQ(progress.size(), std::size(expected));
    for (std::size_t i = 0; i < progress.size(); ++i)
        EXPECT_NEAR(progress[i], expected[i], 1e-5f) << "frame " << i;
    EXPECT_EQ(fx.renderer.awaited, (std::vector<int>{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(fx.renderer.pending, 0);

    ASSERT_EQ(fx.renderer.preloaded.size(), 2u)
        << "hidden, see-through and missing pictures are not asked for";
    EXPECT_EQ(fx.renderer.preloaded[0].file, File("room"));
    EXPECT_EQ(fx.renderer.preloaded[0].targetSize, (Vec2{1728, 1920}));
    EXPECT_EQ(fx.renderer.preloaded[1].file, File("coin"));
    EXPECT_EQ(fx.renderer.preloaded[1].targetSize, (Vec2{180, 90}));

    // The first frame asks for exactly what was preloaded.
    load->AllowActivation();
    fx.Frames(2);
    ASSERT_EQ(fx.Active().Index(), 1);
    auto asked = [&](const std::string& file) {
        for (const auto& l : fx.renderer.loaded)
            if (l.file == file) return l.targetSize;
        return Vec2{-1, -1};
    };
    EXPECT_EQ(asked(File("room")), (Vec2{1728, 1920}));
    EXPECT_EQ(asked(File("coin")), (Vec2{180, 90}));
}

TEST_F(PreloadTest, WithoutPicturesToDecodeTheLoadTakesNoExtraFrames) {
    fx.renderer.takesPreloads = false;
    auto load = fx.engine->LoadSceneAsync(1, false);
    fx.Frames(2);
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    EXPECT_TRUE(fx.renderer.awaited.empty());
}

}  // namespace
}  // namespace d2g
