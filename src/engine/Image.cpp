/*
 * Draws a picture or a flat colour bar, loading the texture lazily from inside the draw call. Draw
 * passes its visibility tests first, then asks the resources for the file and the renderer for a
 * texture sized to the pixels needed. The texture, its file, the requested size and the missing
 * flag belong to the current path and are reset together when it changes. Preload repeats Draw's
 * early tests so that it asks for the same file and size ahead of time.
 */
#include "engine/Image.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "platform/Log.h"

namespace d2g {
namespace {

// A picture is re-rasterised only when it is drawn this much larger than it was loaded for.
constexpr float kReloadGrowth = 1.25f;

// One line per missing picture however many images show it.
void NoteMissing(const std::string& resourcePath) {
    static std::unordered_set<std::string> logged;
    if (logged.insert(resourcePath).second) LogWarning("Image: no picture '", resourcePath, "'");
}

}  // namespace

void Image::SetPicture(std::string resourcePath) {
    // Setting the same path again keeps the texture, and also keeps missing_, so a failed picture
    // is not retried until the path changes.
    if (resourcePath == picture_) return;
    picture_ = std::move(resourcePath);
    texture_.reset();
    loadedFile_.clear();
    loadedSize_ = {};
    missing_ = false;
}

void Image::Draw(DrawContext& context, const RectF& rect, float alpha) {
    Color tint = color;
    tint.a *= alpha;
    float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (tint.a <= 0.0f || fill <= 0.0f) return;
    RectF dst = context.ToPixels(rect);
    if (dst.w <= 0.0f || dst.h <= 0.0f) return;

    if (picture_.empty()) {
        // A 200 pixel wide bar with fill 0.25 becomes 50 wide; its left edge stays put.
        dst.w *= fill;
        context.renderer.FillRect(dst, tint);
        return;
    }
    if (missing_) return;

    // Either side can trigger a reload: loaded for 100 wide, a draw at 125 keeps the texture and
    // one at 126 reloads. Shrinking never does.
    bool grown = dst.w > loadedSize_.x * kReloadGrowth || dst.h > loadedSize_.y * kReloadGrowth;
    if (!texture_ || grown) {
        if (loadedFile_.empty()) {
            auto file = scene().engine().resources().PictureFile(picture_);
            if (!file) {
                missing_ = true;
                NoteMissing(picture_);
                return;
            }
            loadedFile_ = *file;
        }
        auto loaded = context.renderer.LoadPicture(loadedFile_, {dst.w, dst.h});
        if (!loaded) {
            missing_ = true;
            NoteMissing(picture_);
            return;
        }
        texture_ = std::move(loaded);
        // This is the size asked for, not the texture's own, because the growth test compares it
        // with later requests.
        loadedSize_ = {dst.w, dst.h};
    }

    Vec2 size = texture_->Size();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    if (preserveAspect) {
        // The smaller ratio fits both sides: a 100x50 texture in a 200x200 box scales by 2 to
        // 200x100 and moves down 50 to centre.
        float s = std::min(dst.w / size.x, dst.h / size.y);
        Vec2 fitted{size.x * s, size.y * s};
        dst = {dst.x + (dst.w - fitted.x) * 0.5f, dst.y + (dst.h - fitted.y) * 0.5f, fitted.x, fitted.y};
    }
    RectF src{0.0f, 0.0f, size.x, size.y};
    if (fill < 1.0f) {
        // Source and target are cut by the same fraction, so the visible part is cropped rather
        // than squeezed.
        src.w *= fill;
        dst.w *= fill;
    }
    context.renderer.DrawTexture(*texture_, fill < 1.0f ? &src : nullptr, dst, tint, node().rotation);
}

bool Image::Preload(DrawContext& context, const RectF& rect, float alpha) {
    // What Draw would skip, or has loaded already, needs nothing.
    if (picture_.empty() || missing_ || texture_) return false;
    if (color.a * alpha <= 0.0f || fillAmount <= 0.0f) return false;
    RectF dst = context.ToPixels(rect);
    if (dst.w <= 0.0f || dst.h <= 0.0f) return false;
    // A file not found here leaves missing_ alone; Draw does the marking and logging.
    auto file = scene().engine().resources().PictureFile(picture_);
    return file && context.renderer.PreloadPicture(*file, {dst.w, dst.h});
}

void Image::Configure(ComponentConfig& config) {
    Graphic::Configure(config);
    // Starting from the current path means an absent field reaches SetPicture unchanged and resets
    // nothing.
    std::string picture = picture_;
    config.Get("picture", picture);
    SetPicture(std::move(picture));
    config.Get("preserveAspect", preserveAspect);
    config.Get("fill", fillAmount);
}

}  // namespace d2g
