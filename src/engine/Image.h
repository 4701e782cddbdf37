#pragma once
// A picture stretched over its node's rectangle, tinted by its colour; without a picture, a flat rectangle of
// its colour. `fillAmount` below 1 draws only the left part (progress bars). The picture is rasterised at the
// size it is drawn at, and again only when drawn more than a quarter larger; a missing picture draws nothing
// (logged once per picture). A scene being loaded preloads its pictures at the sizes its first frame draws.
// Layout fields: "picture" (resource path), "preserveAspect", "fill" (fillAmount), "color", "raycast".
#include <memory>
#include <string>

#include "engine/Widget.h"

namespace d2g {

class Texture;

class Image : public Graphic {
  public:
    Image() = default;
    explicit Image(std::string picture, Color tint = {}) : picture_(std::move(picture)) { color = tint; }

    // Resource path of the picture ("" for none).
    const std::string& Picture() const { return picture_; }
    void SetPicture(std::string resourcePath);
    bool preserveAspect = false;
    float fillAmount = 1.0f;

    void Draw(DrawContext& context, const RectF& rect, float alpha) override;
    // Asks the renderer to decode ahead the picture that Draw would load for the same rectangle; true when
    // the renderer took it on.
    bool Preload(DrawContext& context, const RectF& rect, float alpha);
    void Configure(ComponentConfig& config) override;

  private:
    std::string picture_;
    std::shared_ptr<Texture> texture_;
    std::string loadedFile_;
    Vec2 loadedSize_{};
    bool missing_ = false;
};

}  // namespace d2g
