// A large picture rasterised in bands side by side comes out as SDL_image draws it in one pass, near enough
// to the last shade; pictures that do not suit go the usual way.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/sdl/SvgBands.h"
#include "sdl/SdlTestSupport.h"

namespace d2g {
namespace {

// A room-like picture: gradients, flat and see-through shapes, strokes and curves crossing every band.
std::string Room(const std::string& size, const std::string& viewBox) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + size + "' height='" + size + "' viewBox='" +
           viewBox +
           "'>"
           "<defs><linearGradient id='wall' x1='0%' y1='0%' x2='0%' y2='100%'>"
           "<stop offset='0%' stop-color='#7F7563'/><stop offset='100%' stop-color='#A0947C'/>"
           "</linearGradient></defs>"
           "<rect width='800' height='500' fill='url(#wall)'/>"
           "<rect y='500' width='800' height='300' fill='#6E5238'/>"
           "<rect x='100' y='50' width='40' height='700' fill='#ffffff' fill-opacity='0.4'/>"
           "<circle cx='400' cy='400' r='300' fill='none' stroke='#203040' stroke-width='9'/>"
           "<path d='M0 800 L800 0' stroke='#FFC93C' stroke-width='5'/></svg>";
}

test::Surface WholeAtOnce(const std::string& svg, int width, int height) {
    SDL_RWops* memory = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    test::Surface surface(IMG_LoadSizedSVG_RW(memory, width, height));
    SDL_RWclose(memory);
    return surface;
}

struct Difference {
    int pixels = 0;
    int most =
        0;  // largest difference of a channel, weighted by alpha so that see-through pixels count little
};

Difference Compare(SDL_Surface* a, SDL_Surface* b) {
    test::Surface left = test::ToArgb(a);
    test::Surface right = test::ToArgb(b);
    Difference d;
    for (int y = 0; y < left->h; ++y) {
        for (int x = 0; x < left->w; ++x) {
            test::Rgba p = test::PixelAt(left.get(), x, y);
            test::Rgba q = test::PixelAt(right.get(), x, y);
            int most = std::abs(p.a - q.a);
            for (auto [u, v] : {std::pair{p.r, q.r}, std::pair{p.g, q.g}, std::pair{p.b, q.b}})
                most = std::max(most, std::abs(u * p.a - v * q.a) / 255);
            d.pixels += most > 0;
            d.most = std::max(d.most, most);
        }
    }
    return d;
}

TEST(SvgBandsTest, BandsMatchTheWholePictureDrawnAtOnce) {
    std::string svg = Room("800", "0 0 800 800");
    for (int size : {800, 1200}) {
        SCOPED_TRACE(size);
        SurfacePtr banded = RasteriseSvgInBands(svg, size, size);
        test::Surface whole = WholeAtOnce(svg, size, size);
        ASSERT_NE(banded, nullptr);
        ASSERT_NE(whole, nullptr);
        ASSERT_EQ(banded->w, whole->w);
        ASSERT_EQ(banded->h, whole->h);
        EXPECT_EQ(banded->format->format, whole->format->format);
        // Points moved by whole pixels may round a shade apart here and there; a band out of place, or one
        // scaled or smoothed differently, would change whole columns.
        Difference d = Compare(banded.get(), whole.get());
        EXPECT_LT(d.pixels, size * size / 5000) << "most " << d.most;
        EXPECT_LE(d.most, 8) << d.pixels << " pixels";
    }
}

TEST(SvgBandsTest, PicturesThatDoNotSuitAreLeftToTheUsualWay) {
    struct Case {
        const char* what;
        std::string svg;
        int width, height;
    };
    const Case cases[] = {
        {"small", Room("800", "0 0 800 800"), 300, 300},
        {"its own size", Room("800", "0 0 800 800"), 0, 0},
        {"bound by its width", Room("800", "0 0 800 800"), 800, 1600},
        {"scaled by its viewBox", Room("800", "0 0 400 400"), 800, 800},
        {"sized in units", Room("800px", "0 0 800 800"), 800, 800},
        {"not a picture", "<html></html>", 800, 800},
    };
    for (const Case& c : cases) EXPECT_EQ(RasteriseSvgInBands(c.svg, c.width, c.height), nullptr) << c.what;
}

}  // namespace
}  // namespace d2g
