/*
 * Draws a text from a texture that is rendered on demand and kept between frames. The setters
 * raise dirty_ when a value really changes, while the public style fields are compared with the
 * copies taken at the last rendering. Draw renders again when either check fails, then aligns and
 * tints the texture on every call. EffectiveSize picks the size in canvas units, and Draw
 * multiplies it by the pixel scale.
 */
#include "engine/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/Layout.h"

namespace d2g {
namespace {

// A measured text fits when it is no larger than the rectangle, give or take rounding.
constexpr float kFitSlack = 0.01f;

// An unknown name throws rather than falling back to a default; the message starts with the place
// passed in, so the faulty layout entry can be found.
HAlign ParseHAlign(const std::string& name, const std::string& where) {
    if (name == "left") return HAlign::Left;
    if (name == "center") return HAlign::Center;
    if (name == "right") return HAlign::Right;
    throw LayoutError(where + ": '" + name + "' is not left, center or right");
}

VAlign ParseVAlign(const std::string& name, const std::string& where) {
    if (name == "top") return VAlign::Top;
    if (name == "middle" || name == "center") return VAlign::Middle;
    if (name == "bottom") return VAlign::Bottom;
    throw LayoutError(where + ": '" + name + "' is not top, middle or bottom");
}

}  // namespace

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

void Text::SetFont(std::string font) {
    if (font == font_) return;
    font_ = std::move(font);
    dirty_ = true;
}

void Text::SetFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    dirty_ = true;
}

void Text::SetMaxAutoSize(float size) {
    if (size == maxAutoSize_) return;
    maxAutoSize_ = size;
    dirty_ = true;
}

// Text, font and the two sizes are covered by dirty_; the public fields have no setter, so they
// are compared here. A new field that affects the rendered picture needs a cached copy and a test
// here. The rectangle's position, valign and color are left out because Draw applies them afresh.
bool Text::CacheValid(float pixelScale, const RectF& rect) const {
    // A failed rendering counts as cached too: it is not retried every frame, only once something changes.
    return !dirty_ && cachedPixelScale_ == pixelScale && cachedRect_.w == rect.w && cachedRect_.h == rect.h &&
           cachedAutoSize_ == autoSize && cachedMinSize_ == minSize && cachedWrap_ == wrap &&
           cachedStyle_.align == align && cachedStyle_.bold == bold && cachedStyle_.shadow == shadow;
}

void Text::Draw(DrawContext& context, const RectF& rect, float alpha) {
    if (text_.empty()) return;
    // A fully transparent text leaves before the cache check, so it is not rendered until it first
    // becomes visible.
    Color tint = color;
    tint.a *= alpha;
    if (tint.a <= 0.0f) return;
    RectF box = context.ToPixels(rect);

    if (!CacheValid(context.pixelScale, rect)) {
        cachedSize_ = EffectiveSize(context.renderer, rect, context.pixelScale);
        // Rendered white; the colour is applied as a tint when drawing.
        cachedStyle_ = TextStyle{font_, cachedSize_ * context.pixelScale, Color{}, align, bold, shadow};
        // The wrapping width is in output pixels, like the style's size; 0 stands for no wrapping.
        texture_ = context.renderer.RenderText(text_, cachedStyle_, wrap ? box.w : 0.0f);
        cachedPixelScale_ = context.pixelScale;
        cachedRect_ = rect;
        cachedAutoSize_ = autoSize;
        cachedMinSize_ = minSize;
        cachedWrap_ = wrap;
        dirty_ = false;
    }
    if (!texture_) return;

    Vec2 size = texture_->Size();
    float x = box.x;
    // In a box 200 pixels wide, a texture of 120 moves right by 40 when centred and by 80 when
    // right aligned.
    if (align == HAlign::Center) x += (box.w - size.x) * 0.5f;
    if (align == HAlign::Right) x += box.w - size.x;
    float y = box.y;
    if (valign == VAlign::Middle) y += (box.h - size.y) * 0.5f;
    if (valign == VAlign::Bottom) y += box.h - size.y;
    // Whole pixels keep glyph edges crisp.
    RectF dst{std::round(x), std::round(y), size.x, size.y};
    context.renderer.DrawTexture(*texture_, nullptr, dst, tint, node().rotation);
}

// Tries the maximum first, then searches the whole sizes by halving, which relies on a smaller
// size fitting whenever a larger one does. With sizes 10 to 26 where 17 is the largest that fits,
// it tries 26, 10, 18, 14, 16 and 17.
float Text::EffectiveSize(Renderer& renderer, const RectF& rect, float pixelScale) {
    if (!autoSize || text_.empty()) return fontSize_;
    float low = minSize;
    float high = std::max(maxAutoSize_, minSize);
    Vec2 room{rect.w * pixelScale + kFitSlack, rect.h * pixelScale + kFitSlack};
    float maxWidth = wrap ? rect.w * pixelScale : 0.0f;
    TextStyle style{font_, 0.0f, Color{}, align, bold, shadow};
    auto fits = [&](float size) {
        style.size = size * pixelScale;
        Vec2 m = renderer.MeasureText(text_, style, maxWidth);
        return m.x <= room.x && m.y <= room.y;
    };
    if (fits(high)) return high;
    // The largest whole size below the maximum that fits; the minimum when none does.
    int a = static_cast<int>(std::ceil(low));
    int b = static_cast<int>(std::floor(high));
    // A whole maximum has already failed, so it is not measured again.
    if (static_cast<float>(b) == high) --b;
    // No whole size may lie in the range: 10.5 to 10.9 gives a = 11 and b = 10. The minimum is
    // returned unmeasured, so the text can still overflow its rectangle.
    if (a > b || !fits(static_cast<float>(a))) return low;
    while (a < b) {
        // Rounds up so that the range shrinks each time; with a = 16 and b = 17, rounding down
        // would pick 16 again and loop forever.
        int mid = a + (b - a + 1) / 2;
        if (fits(static_cast<float>(mid)))
            a = mid;
        else
            b = mid - 1;
    }
    return static_cast<float>(a);
}

// Text, font and sizes go through their setters, so a changed value discards the cached rendering.
void Text::Configure(ComponentConfig& config) {
    Graphic::Configure(config);
    std::string text = text_;
    config.Get("text", text);
    SetText(std::move(text));
    std::string font = font_;
    config.Get("font", font);
    SetFont(std::move(font));
    float size = fontSize_;
    config.Get("size", size);
    SetFontSize(size);
    // Without its own largest size, an automatically sized text grows up to its size.
    float maxSize = config.Has("size") ? size : maxAutoSize_;
    config.Get("maxSize", maxSize);
    SetMaxAutoSize(maxSize);
    config.Get("autoSize", autoSize);
    config.Get("minSize", minSize);
    std::string name;
    if (config.Has("align")) {
        config.Get("align", name);
        align = ParseHAlign(name, config.Where("align"));
    }
    if (config.Has("valign")) {
        config.Get("valign", name);
        valign = ParseVAlign(name, config.Where("valign"));
    }
    config.Get("wrap", wrap);
    config.Get("bold", bold);
    config.Get("shadow", shadow);
}

}  // namespace d2g
