#include "platform/sdl/SvgBands.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace d2g {
namespace {

// Below this many pixels a picture rasterises quickly enough in one piece.
constexpr int kPixelsPerBand = 160 * 1024;
constexpr int kMaxBands = 8;
// SDL_image's smoothing of transparent pixels looks at the neighbour on each side, and skips the second
// column's look at the first; two columns of margin on the left and one on the right keep every kept
// column's neighbours.
constexpr int kMarginLeft = 2;
constexpr int kMarginRight = 1;

struct Attribute {
    std::size_t begin = 0;  // of the value, in the whole text
    std::size_t end = 0;
    std::string_view value;
};

std::optional<Attribute> FindAttribute(std::string_view svg, std::size_t tagBegin, std::size_t tagEnd,
                                       std::string_view name) {
    std::string key = " " + std::string(name) + "=";
    std::size_t at = svg.substr(0, tagEnd).find(key, tagBegin);
    if (at == std::string_view::npos || at + key.size() >= tagEnd) return std::nullopt;
    char quote = svg[at + key.size()];
    if (quote != '"' && quote != '\'') return std::nullopt;
    std::size_t begin = at + key.size() + 1;
    std::size_t end = svg.find(quote, begin);
    if (end == std::string_view::npos || end > tagEnd) return std::nullopt;
    return Attribute{begin, end, svg.substr(begin, end - begin)};
}

// Whole numbers only: a unit or percentage would scale differently, and fractions would not move by exact
// pixels.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

std::string Print(float value) {
    std::array<char, 32> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

struct Picture {
    std::string_view svg;
    Attribute width;    // of the root, rewritten per band
    Attribute viewBox;  // likewise
    int height = 0;     // in the picture's units
};

// Columns [left, left + columns) of the picture rasterised `rows` pixels high. `left` is where whole units
// meet whole pixels, so every point of the band lies exactly where it lies in the whole picture.
SurfacePtr RasteriseBand(const Picture& picture, float scale, int rows, int left, int columns) {
    // A hair narrower than the band, so that SDL_image rounds the band up to exactly `columns` pixels and
    // the height alone sets the scale.
    float bandWidth = (static_cast<float>(columns) - 0.25f) / scale;
    int leftUnits = static_cast<int>(std::lround(static_cast<float>(left) / scale));
    std::string_view svg = picture.svg;
    std::string text;
    text.reserve(svg.size() + 32);
    text.append(svg.substr(0, picture.width.begin));
    text.append(Print(bandWidth));
    text.append(svg.substr(picture.width.end, picture.viewBox.begin - picture.width.end));
    text.append(std::to_string(leftUnits) + " 0 " + Print(bandWidth) + " " + std::to_string(picture.height));
    text.append(svg.substr(picture.viewBox.end));
    SDL_RWops* memory = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!memory) return nullptr;
    SurfacePtr band(IMG_LoadSizedSVG_RW(memory, 0, rows));
    SDL_RWclose(memory);
    return band;
}

}  // namespace

SurfacePtr RasteriseSvgInBands(std::string_view svg, int width, int height) {
    std::size_t tagBegin = svg.find("<svg ");
    if (tagBegin == std::string_view::npos) return nullptr;
    std::size_t tagEnd = svg.find('>', tagBegin);
    if (tagEnd == std::string_view::npos) return nullptr;
    auto widthAttribute = FindAttribute(svg, tagBegin, tagEnd, "width");
    auto heightAttribute = FindAttribute(svg, tagBegin, tagEnd, "height");
    auto viewBoxAttribute = FindAttribute(svg, tagBegin, tagEnd, "viewBox");
    if (!widthAttribute || !heightAttribute || !viewBoxAttribute) return nullptr;
    if (widthAttribute->begin > viewBoxAttribute->begin) return nullptr;  // the order they are rebuilt in
    auto pictureWidth = WholeNumber(widthAttribute->value);
    auto pictureHeight = WholeNumber(heightAttribute->value);
    if (!pictureWidth || !pictureHeight) return nullptr;
    if (viewBoxAttribute->value !=
        "0 0 " + std::to_string(*pictureWidth) + " " + std::to_string(*pictureHeight))
        return nullptr;

    // The scale IMG_LoadSizedSVG_RW picks, worked out the same way; the bands keep it only when the height
    // sets it.
    if (height <= 0) return nullptr;
    float scale = static_cast<float>(height) / static_cast<float>(*pictureHeight);
    if (width > 0) scale = std::min(scale, static_cast<float>(width) / static_cast<float>(*pictureWidth));
    if (scale != static_cast<float>(height) / static_cast<float>(*pictureHeight)) return nullptr;
    int outWidth = static_cast<int>(std::ceil(static_cast<float>(*pictureWidth) * scale));
    int outHeight = static_cast<int>(std::ceil(static_cast<float>(*pictureHeight) * scale));
    int bands = std::min(kMaxBands, outWidth * outHeight / kPixelsPerBand);
    // Band edges every `step` pixels, where `step` pixels are a whole number of the picture's units.
    int step = height / std::gcd(height, *pictureHeight);
    bands = std::min(bands, outWidth / (2 * step));
    if (bands < 2) return nullptr;
    std::vector<int> edges(bands + 1);
    for (int band = 0; band <= bands; ++band) edges[band] = band * outWidth / bands / step * step;
    edges[bands] = outWidth;

    Picture picture{svg, *widthAttribute, *viewBoxAttribute, *pictureHeight};
    const int marginLeft = (kMarginLeft + step - 1) / step * step;
    std::vector<SurfacePtr> pieces(bands);
    std::vector<int> lefts(bands);
    auto rasterise = [&](int band) {
        lefts[band] = std::max(0, edges[band] - marginLeft);
        int right = std::min(outWidth, edges[band + 1] + kMarginRight);
        pieces[band] = RasteriseBand(picture, scale, height, lefts[band], right - lefts[band]);
    };
    std::vector<std::thread> helpers;
    for (int band = 1; band < bands; ++band) {
        try {
            helpers.emplace_back(rasterise, band);
        } catch (const std::system_error&) {
            rasterise(band);  // no thread to be had: this one does it
        }
    }
    rasterise(0);
    for (std::thread& helper : helpers) helper.join();

    Uint32 format = pieces[0] ? pieces[0]->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32);
    SurfacePtr whole(SDL_CreateRGBSurfaceWithFormat(0, outWidth, outHeight, 32, format));
    if (!whole) return nullptr;
    for (int band = 0; band < bands; ++band) {
        const SDL_Surface* piece = pieces[band].get();
        int offset = edges[band] - lefts[band];
        int columns = edges[band + 1] - edges[band];
        if (!piece || piece->h != outHeight || piece->format->format != format || piece->w < offset + columns)
            return nullptr;
        for (int row = 0; row < outHeight; ++row) {
            std::memcpy(static_cast<Uint8*>(whole->pixels) + row * whole->pitch + edges[band] * 4,
                        static_cast<const Uint8*>(piece->pixels) + row * piece->pitch + offset * 4,
                        static_cast<std::size_t>(columns) * 4);
        }
    }
    return whole;
}

}  // namespace d2g
