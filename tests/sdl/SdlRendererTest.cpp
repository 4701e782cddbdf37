/*
 * Draws small frames with SdlRenderer into an offscreen 64 x 48 target and checks single pixels of
 * the screenshot. A typical test writes a picture into the scratch directory, loads it, draws
 * between BeginFrame and EndFrame and then reads the frame back through a PNG file. Other tests
 * compare the returned texture pointers and the decode count to see what the renderer caches,
 * preloads or remembers as failed. Pixel comparisons go through Near, and tests that need real
 * glyphs skip themselves when no fonts are found.
 */
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sdl/SdlRenderer.h"
#include "sdl/SdlTestSupport.h"

namespace d2g {
namespace {

using test::Near;
using test::PixelAt;
using test::Rgba;

// Whole byte values divided by 255, so the pixel reads back as 16, 32, 48. The three channels
// differ, which makes swapped channels show up.
constexpr Color kClear{16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1.0f};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kWhite{1, 1, 1, 1};

class SdlRendererTest : public ::testing::Test {
  protected:
    // The renderer takes over the video object, so the window and the renderer end together when
    // renderer_ is reset.
    void SetUp() override {
        test::UseHeadlessDrivers();
        auto video = SdlVideo::Create({.mode = VideoMode::Offscreen, .width = 64, .height = 48});
        ASSERT_NE(video, nullptr);
        renderer_ = std::make_unique<SdlRenderer>(std::move(video));
        dir_ = test::ScratchDir();
    }

    // The finished frame as the PNG a screenshot writes, read back in ARGB.
    test::Surface Screenshot() {
        auto path = (dir_ / "frame.png").string();
        EXPECT_TRUE(renderer_->SaveScreenshot(path));
        test::Surface loaded(IMG_Load(path.c_str()));
        // ASSERT macros cannot be used in a function that returns a value, so a failed load is
        // noted here and handed on as null; callers assert on the result before reading pixels.
        EXPECT_NE(loaded, nullptr) << IMG_GetError();
        return loaded ? test::ToArgb(loaded.get()) : nullptr;
    }

    // A PNG whose left half is `left` and right half `right`.
    std::string WriteTwoColourPng(const char* name, int w, int h, Uint32 left, Uint32 right) {
        // Colours are given as 0xAARRGGBB to match this format.
        test::Surface surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_Rect leftHalf{0, 0, w / 2, h};
        // Takes what the integer division leaves over, so an odd width is still filled completely.
        SDL_Rect rightHalf{w / 2, 0, w - w / 2, h};
        SDL_FillRect(surface.get(), &leftHalf, left);
        SDL_FillRect(surface.get(), &rightHalf, right);
        auto path = (dir_ / name).string();
        EXPECT_EQ(IMG_SavePNG(surface.get(), path.c_str()), 0);
        return path;
    }

    std::unique_ptr<SdlRenderer> renderer_;
    std::filesystem::path dir_;
};

TEST_F(SdlRendererTest, OffscreenOutputHasTheAskedSize) {
    EXPECT_EQ(renderer_->Video().Mode(), VideoMode::Offscreen);
    EXPECT_EQ(renderer_->OutputSize(), (Vec2{64, 48}));
}

TEST_F(SdlRendererTest, ScreenshotShowsBlendedAndClippedRectangles) {
    renderer_->BeginFrame(kClear);
    renderer_->FillRect({0, 0, 32, 48}, kRed);
    // Half green over red gives (128, 128, 0). Over the clear colour it gives 16 / 2 = 8, 32 / 2 +
    // 128 = 144 and 48 / 2 = 24.
    renderer_->FillRect({16, 0, 32, 24}, kGreen.WithAlpha(0.5f));
    RectF lowerHalf{0, 24, 64, 24};
    // Of the blue rectangle, 48 pixels high, only the part from y = 24 down remains, so (50, 10)
    // keeps the clear colour and (50, 40) turns blue.
    renderer_->SetClip(&lowerHalf);
    renderer_->FillRect({40, 0, 24, 48}, kBlue);
    // The clip is lifted before the transparent fill. That fill lies in the upper half, so a clip
    // still in force would hide it and the alpha of 0 would go untested.
    renderer_->SetClip(nullptr);
    renderer_->FillRect({60, 0, 4, 4}, kWhite.WithAlpha(0.0f));
    renderer_->EndFrame();

    auto shot = Screenshot();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 64);
    ASSERT_EQ(shot->h, 48);
    struct Case {
        int x, y;
        Rgba expected;
        const char* what;
    };
    const Case cases[] = {
        {5, 30, {255, 0, 0, 255}, "opaque red"},
        {20, 10, {128, 128, 0, 255}, "half green over red"},
        {36, 10, {8, 144, 24, 255}, "half green over the clear colour"},
        {36, 30, {16, 32, 48, 255}, "clear colour"},
        {50, 10, {16, 32, 48, 255}, "blue clipped away"},
        {50, 40, {0, 0, 255, 255}, "blue inside the clip"},
        {62, 2, {16, 32, 48, 255}, "transparent fill"},
    };
    for (const Case& c : cases) {
        Rgba actual = PixelAt(shot.get(), c.x, c.y);
        EXPECT_TRUE(Near(actual, c.expected)) << c.what << " at " << c.x << "," << c.y << ": " << actual;
    }
}

TEST_F(SdlRendererTest, DrawsPictureWithSourceRectTintAndClockwiseRotation) {
    // Left half opaque red, right half opaque white.
    auto path = WriteTwoColourPng("halves.png", 20, 10, 0xFFFF0000, 0xFFFFFFFF);
    auto picture = renderer_->LoadPicture(path, {});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Size(), (Vec2{20, 10}));

    renderer_->BeginFrame(kClear);
    RectF rightHalf{10, 0, 10, 10};
    // The tint multiplies: white times green is green, while red from the wrong half would come
    // out black.
    renderer_->DrawTexture(*picture, &rightHalf, {0, 0, 10, 10}, kGreen);
    // A quarter turn clockwise about (40, 25) brings the left half on top.
    renderer_->DrawTexture(*picture, nullptr, {30, 20, 20, 10}, kWhite, 90.0f);
    renderer_->DrawTexture(*picture, nullptr, {0, 30, 20, 10}, kWhite.WithAlpha(0.5f));
    renderer_->EndFrame();

    auto shot = Screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(Near(PixelAt(shot.get(), 5, 5), {0, 255, 0, 255})) << PixelAt(shot.get(), 5, 5);
    // The turned 20 x 10 picture covers x 35 to 45 and y 15 to 35, red above y = 25 and white
    // below. (40, 18) and (40, 32) lie in one half each; turning the other way would swap them.
    // (32, 25) is inside the unturned rectangle only, so it must show the clear colour.
    EXPECT_TRUE(Near(PixelAt(shot.get(), 40, 18), {255, 0, 0, 255})) << PixelAt(shot.get(), 40, 18);
    EXPECT_TRUE(Near(PixelAt(shot.get(), 40, 32), {255, 255, 255, 255})) << PixelAt(shot.get(), 40, 32);
    EXPECT_TRUE(Near(PixelAt(shot.get(), 32, 25), {16, 32, 48, 255}))
        << "rotated away: " << PixelAt(shot.get(), 32, 25);
    // Half white over the clear colour: (255 + 16) / 2, (255 + 32) / 2 and (255 + 48) / 2 round to
    // 136, 144 and 152.
    EXPECT_TRUE(Near(PixelAt(shot.get(), 15, 35), {136, 144, 152, 255}))
        << "half-transparent: " << PixelAt(shot.get(), 15, 35);
}

TEST_F(SdlRendererTest, PicturesAreCachedAndMissingOnesAreNull) {
    auto path = WriteTwoColourPng("cached.png", 4, 4, 0xFF000000, 0xFF000000);
    auto first = renderer_->LoadPicture(path, {4, 4});
    EXPECT_NE(first, nullptr);
    // Pointer equality proves the cache was used: the target size plays no part for a PNG.
    EXPECT_EQ(renderer_->LoadPicture(path, {8, 8}), first) << "a PNG has one size";
    EXPECT_EQ(renderer_->LoadPicture((dir_ / "missing.png").string(), {4, 4}), nullptr);
    // Asked a second time, because a remembered failure has to come back as null too.
    EXPECT_EQ(renderer_->LoadPicture((dir_ / "missing.png").string(), {4, 4}), nullptr);
}

TEST_F(SdlRendererTest, SvgIsRasterisedAtTheTargetSize) {
    auto path = (dir_ / "halves.svg").string();
    // The stream is a temporary and closes at the end of the statement, so the whole file is on
    // disk before it is loaded.
    std::ofstream(path)
        << "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 20 10'>"
           "<rect width='10' height='10' fill='#ff0000'/>"
           "<rect x='10' width='10' height='10' fill='#0000ff'/></svg>";
    auto large = renderer_->LoadPicture(path, {40, 20});
    auto small = renderer_->LoadPicture(path, {10, 5});
    // With no target size the SVG's own 20 x 10 applies.
    auto natural = renderer_->LoadPicture(path, {});
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(natural, nullptr);
    EXPECT_EQ(large->Size(), (Vec2{40, 20}));
    EXPECT_EQ(small->Size(), (Vec2{10, 5}));
    EXPECT_EQ(natural->Size(), (Vec2{20, 10}));
    // 40.3 and 19.8 round to 40 and 20. Without rounding, tiny layout differences would each
    // produce another texture.
    EXPECT_EQ(renderer_->LoadPicture(path, {40.3f, 19.8f}), large) << "cached by rounded size";
    // A square target keeps the picture's shape.
    EXPECT_EQ(renderer_->LoadPicture(path, {40, 40})->Size(), (Vec2{40, 20}));

    renderer_->BeginFrame(kClear);
    // Drawn at its own size, so the colour edge falls at x = 20 and the two pixels read below lie
    // well to either side.
    renderer_->DrawTexture(*large, nullptr, {0, 0, 40, 20}, kWhite);
    renderer_->EndFrame();
    auto shot = Screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(Near(PixelAt(shot.get(), 10, 10), {255, 0, 0, 255})) << PixelAt(shot.get(), 10, 10);
    EXPECT_TRUE(Near(PixelAt(shot.get(), 30, 10), {0, 0, 255, 255})) << PixelAt(shot.get(), 30, 10);
}

TEST_F(SdlRendererTest, ResizeChangesOutputAndScreenshot) {
    renderer_->Resize(100, 60);
    EXPECT_EQ(renderer_->OutputSize(), (Vec2{100, 60}));
    renderer_->BeginFrame(kClear);
    // This corner lies outside the original 64 x 48, so the pixel at (99, 59) can only be red if
    // the target really grew.
    renderer_->FillRect({90, 50, 10, 10}, kRed);
    renderer_->EndFrame();
    auto shot = Screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 100);
    EXPECT_EQ(shot->h, 60);
    EXPECT_TRUE(Near(PixelAt(shot.get(), 99, 59), {255, 0, 0, 255})) << PixelAt(shot.get(), 99, 59);
}

TEST_F(SdlRendererTest, TextTextureDrawsAndMatchesItsMeasure) {
    if (!renderer_->Text().HasFonts()) D2G_SKIP_WITHOUT_FONTS();
    TextStyle style{.font = "ENG", .size = 20, .color = {0, 0, 0, 1}};
    auto text = renderer_->RenderText("Gold", style, 0);
    ASSERT_NE(text, nullptr);
    // Measuring and rendering must agree exactly, since callers place text by its measure.
    EXPECT_EQ(text->Size(), renderer_->MeasureText("Gold", style, 0));
    ASSERT_GT(text->Size().x, 0);

    renderer_->BeginFrame(kWhite);
    // The text is already rendered black, and a white tint leaves its colour unchanged.
    renderer_->DrawTexture(*text, nullptr, {0, 0, text->Size().x, text->Size().y}, kWhite);
    renderer_->EndFrame();
    auto shot = Screenshot();
    ASSERT_NE(shot, nullptr);
    int dark = 0;
    for (int y = 0; y < static_cast<int>(text->Size().y); ++y) {
        // Each comparison adds 0 or 1. Counting dark pixels instead of checking fixed positions
        // keeps the test independent of the font found.
        for (int x = 0; x < static_cast<int>(text->Size().x); ++x) dark += PixelAt(shot.get(), x, y).r < 100;
    }
    EXPECT_GT(dark, 20);
}

// Empty text gives a real texture object of size zero, so callers need no null check of their own
// for it. Drawing it has to be harmless even into a rectangle that is not empty; the frame is only
// run, no pixel is read.
TEST_F(SdlRendererTest, EmptyTextIsAZeroSizedTextureThatDrawsNothing) {
    auto text = renderer_->RenderText("", TextStyle{}, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Size(), (Vec2{}));
    renderer_->BeginFrame(kClear);
    renderer_->DrawTexture(*text, nullptr, {0, 0, 10, 10}, kWhite);
    renderer_->EndFrame();
}

TEST_F(SdlRendererTest, TexturesMayOutliveTheRenderer) {
    auto path = WriteTwoColourPng("kept.png", 4, 4, 0xFF000000, 0xFF000000);
    std::shared_ptr<Texture> kept = renderer_->LoadPicture(path, {});
    std::shared_ptr<Texture> text = renderer_->RenderText("x", TextStyle{}, 0);
    ASSERT_NE(kept, nullptr);
    // Destroys the renderer while both textures are still held. The size must stay readable
    // afterwards, and the two resets below run the textures' cleanup with no renderer left to call
    // on.
    renderer_.reset();
    EXPECT_EQ(kept->Size(), (Vec2{4, 4}));
    kept.reset();
    text.reset();
}

// However the first frame finds a preload (finished, under way or not yet started), the picture is read once.
TEST_F(SdlRendererTest, APreloadedPictureIsDecodedOnceWheneverItIsDrawn) {
    struct Case {
        const char* name;
        bool awaited;
    };
    for (const Case c : {Case{"finished", true}, Case{"asked for at once", false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file name, as a picture cached by the first would otherwise
        // answer for the second.
        auto path = (dir_ / (std::string(c.awaited ? "awaited" : "at_once") + ".svg")).string();
        std::ofstream(path)
            << "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 20 10'>"
               "<rect width='20' height='10' fill='#00ff00'/></svg>";
        // The counter runs on over the renderer's life, so the check below uses the difference.
        int before = renderer_->PictureDecodeCount();
        // True means the request was accepted as new; once the picture is loaded, the same request
        // returns false.
        EXPECT_TRUE(renderer_->PreloadPicture(path, {40, 20}));
        if (c.awaited) {
            renderer_->AwaitPreloads(0);
            EXPECT_EQ(renderer_->PendingPreloads(), 0);
        }
        // In the case that did not wait, the preload may be in any state here, and this call still
        // has to return the finished picture without reading the file again.
        auto picture = renderer_->LoadPicture(path, {40, 20});
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Size(), (Vec2{40, 20}));
        EXPECT_FALSE(renderer_->PreloadPicture(path, {40, 20})) << "loaded already";
        EXPECT_EQ(renderer_->LoadPicture(path, {40, 20}), picture);
        // One decode covers the preload, both loads and the refused second preload.
        EXPECT_EQ(renderer_->PictureDecodeCount() - before, 1);

        renderer_->BeginFrame(kClear);
        renderer_->DrawTexture(*picture, nullptr, {0, 0, 40, 20}, kWhite);
        renderer_->EndFrame();
        auto shot = Screenshot();
        ASSERT_NE(shot, nullptr);
        EXPECT_TRUE(Near(PixelAt(shot.get(), 30, 10), {0, 255, 0, 255})) << PixelAt(shot.get(), 30, 10);
    }
    // A preload of a file that is not there, or holds nothing, fails like a load, once.
    auto empty = (dir_ / "empty.svg").string();
    // Opening the stream is enough to create a file of zero length.
    std::ofstream{empty};
    for (const auto& path : {(dir_ / "missing.svg").string(), empty}) {
        // The preload is accepted even though the file is missing or empty; the failure only shows
        // when the picture is loaded. After that the failure is remembered, so the last call
        // refuses to try again.
        EXPECT_TRUE(renderer_->PreloadPicture(path, {10, 10})) << path;
        EXPECT_EQ(renderer_->LoadPicture(path, {10, 10}), nullptr) << path;
        EXPECT_FALSE(renderer_->PreloadPicture(path, {10, 10})) << path;
    }
}

// Han characters follow the scene's language: Japanese, simplified and traditional Chinese each get their own
// regional forms, everybody else the Korean ones the layouts were drawn with.
TEST_F(SdlRendererTest, TextLanguagePicksTheRegionalHanForms) {
    if (!renderer_->Text().HasFonts()) D2G_SKIP_WITHOUT_FONTS();
    // The second value is the ending expected in the face's name, a number that tells the regional
    // variants apart. German stands for the languages without Han forms of their own and shares
    // the Korean ending.
    const std::pair<const char*, const char*> cases[] = {{"Japanese", "#0"},
                                                         {"Korean", "#1"},
                                                         {"ChineseSimplified", "#2"},
                                                         {"ChineseTraditional", "#3"},
                                                         {"German", "#1"}};
    TextStyle style;
    style.font = "ETC";
    for (const auto& [language, face] : cases) {
        renderer_->SetTextLanguage(language);
        auto runs = renderer_->Text().DescribeRuns("漢字", style, 0);
        // Both characters must come from a single face. More than one run would mean they were
        // drawn from different fonts, and the assertion also guards runs[0].
        ASSERT_EQ(runs.size(), 1u) << language;
        EXPECT_TRUE(runs[0].face.ends_with(face)) << language << ": " << runs[0].face;
    }
    renderer_->SetTextLanguage("Korean");
}

}  // namespace
}  // namespace d2g
