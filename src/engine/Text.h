#pragma once
// A text in its node's rectangle. It has a font role, a size and, with automatic sizing on, the largest size
// it may grow to (it shrinks to fit, never below minSize). The text is rendered once and cached until the
// text, the style, the rectangle's size or the output scale changes; its colour and the node's alpha tint it
// at draw time, so fading or recolouring a text costs no rendering. Sizes are canvas units.
// Layout fields: "text", "font", "size", "maxSize" (the size when not given), "autoSize", "minSize",
// "align" (left, center, right), "valign" (top, middle, bottom), "wrap", "bold", "shadow", "color".
#include <memory>
#include <string>

#include "engine/Renderer.h"
#include "engine/Widget.h"

namespace d2g {

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }
    explicit Text(std::string text) : Text() { text_ = std::move(text); }

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);

    const std::string& Font() const { return font_; }
    void SetFont(std::string font);
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);
    float MaxAutoSize() const { return maxAutoSize_; }
    void SetMaxAutoSize(float size);
    bool autoSize = false;
    float minSize = 10.0f;
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = false;
    bool bold = false;
    bool shadow = false;

    void Draw(DrawContext& context, const RectF& rect, float alpha) override;
    void Configure(ComponentConfig& config) override;

    // The size the text is drawn at for the given rectangle (automatic sizing applied), in canvas units.
    float EffectiveSize(Renderer& renderer, const RectF& rect, float pixelScale);

  private:
    std::string text_;
    std::string font_ = "Korea";
    float fontSize_ = 26.0f;
    float maxAutoSize_ = 26.0f;
    // Whether the cached rendering still matches what would be rendered now.
    bool CacheValid(float pixelScale, const RectF& rect) const;

    // cache
    std::shared_ptr<Texture> texture_;
    bool dirty_ = true;
    float cachedPixelScale_ = 0.0f;
    RectF cachedRect_{};
    TextStyle cachedStyle_{};
    float cachedSize_ = 0.0f;
    bool cachedAutoSize_ = false;
    float cachedMinSize_ = 0.0f;
    bool cachedWrap_ = false;
};

}  // namespace d2g
