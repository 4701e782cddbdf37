/*
 * Stands in for a real renderer where nothing is shown: textures carry only a size, and drawing
 * only counts calls. Text is measured by fixed advances per character, so layout gets the same
 * sizes without any font. MeasureText does the line breaking, and RenderText wraps its result in a
 * texture, so both always agree.
 */
#include "engine/HeadlessRenderer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/Utf8.h"
#include "platform/Log.h"

namespace d2g {
namespace {

class HeadlessTexture final : public Texture {
  public:
    explicit HeadlessTexture(Vec2 size) : size_(size) {}
    Vec2 Size() const override { return size_; }

  private:
    Vec2 size_;
};

// Hangul, kana, CJK ideographs and full-width forms: a full em wide.
bool IsWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) ||
           (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Japanese and Chinese text has no spaces; a line may break after any of these (breaking before one is what
// happens anyway when it does not fit).
bool BreaksAnywhere(char32_t cp) {
    // Hangul is left out although IsWide counts it as wide: Korean text has spaces and breaks
    // there.
    return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

}  // namespace

HeadlessRenderer::HeadlessRenderer(Vec2 outputSize) : outputSize_(outputSize) {}

void HeadlessRenderer::Resize(int width, int height) {
    outputSize_ = {static_cast<float>(width), static_cast<float>(height)};
}

std::shared_ptr<Texture> HeadlessRenderer::LoadPicture(const std::string& filePath, Vec2 targetSize) {
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined counts as missing.
    if (!std::filesystem::exists(filePath, error)) return nullptr;
    // The file is never opened, so its real size is unknown; without a full target size the
    // texture is 1 × 1.
    Vec2 size = targetSize.x > 0.0f && targetSize.y > 0.0f ? targetSize : Vec2{1.0f, 1.0f};
    return std::make_shared<HeadlessTexture>(size);
}

std::shared_ptr<Texture> HeadlessRenderer::RenderText(std::string_view utf8, const TextStyle& style,
                                                      float maxWidth) {
    return std::make_shared<HeadlessTexture>(MeasureText(utf8, style, maxWidth));
}

// Breaks lines greedily, remembering the last possible break. For "ab cde" at size 20 and maxWidth
// 50 each letter advances 11: 'd' would reach 55, so the line ends before the space at 22 and 'c'
// is carried over with 11. Adding 'd' and 'e' gives 33, so the result is 33 × 50 for two lines. A
// maxWidth of 0 or less breaks only at '\n'.
Vec2 HeadlessRenderer::MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) {
    if (utf8.empty()) return {};
    const float narrow = 0.55f * style.size;
    const float wide = 1.0f * style.size;
    int lines = 1;
    float widest = 0.0f;
    float lineWidth = 0.0f;
    // The last place the line may break: the width kept on this line and the width carried to the next.
    bool canBreak = false;
    float widthBeforeBreak = 0.0f;
    float widthAfterBreak = 0.0f;
    auto newLine = [&](float keptWidth, float carriedWidth) {
        widest = std::max(widest, keptWidth);
        ++lines;
        lineWidth = carriedWidth;
        canBreak = false;
    };
    // The loop has no increment; NextCodePoint must move `pos` forward.
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, pos);
        if (cp == U'\n') {
            newLine(lineWidth, 0.0f);
            continue;
        }
        float advance = IsWide(cp) ? wide : narrow;
        if (cp == U' ') {
            // Spaces hang at the end of a broken line.
            canBreak = true;
            widthBeforeBreak = lineWidth;
            widthAfterBreak = 0.0f;
            lineWidth += advance;
            continue;
        }
        if (maxWidth > 0.0f && lineWidth + advance > maxWidth && lineWidth > 0.0f) {
            if (canBreak) newLine(widthBeforeBreak, widthAfterBreak);
            // Splits inside a word when there was no break, or when the carried part plus this
            // character is still too wide. The test for lineWidth > 0 lets a character wider than
            // maxWidth stand alone on its line instead of adding empty ones.
            if (lineWidth > 0.0f && lineWidth + advance > maxWidth) newLine(lineWidth, 0.0f);
        }
        lineWidth += advance;
        widthAfterBreak += advance;
        if (BreaksAnywhere(cp)) {
            canBreak = true;
            widthBeforeBreak = lineWidth;
            widthAfterBreak = 0.0f;
        }
    }
    // The last line never passes through newLine, so its width is taken in here.
    widest = std::max(widest, lineWidth);
    return {widest, static_cast<float>(lines) * 1.25f * style.size};
}

void HeadlessRenderer::BeginFrame(Color clear) {
    (void)clear;
    // drawCalls_ runs on over all frames; the count at the start lets EndFrame work out this
    // frame's share by subtraction.
    frameStartDrawCalls_ = drawCalls_;
}

void HeadlessRenderer::DrawTexture(const Texture& texture, const RectF* src, const RectF& dst, Color tint,
                                   float angleDegrees) {
    (void)texture, (void)src, (void)dst, (void)tint, (void)angleDegrees;
    ++drawCalls_;
}

void HeadlessRenderer::FillRect(const RectF& dst, Color color) {
    (void)dst, (void)color;
    ++drawCalls_;
}

void HeadlessRenderer::SetClip(const RectF* clip) {
    (void)clip;
}

void HeadlessRenderer::EndFrame() {
    lastFrameDrawCalls_ = drawCalls_ - frameStartDrawCalls_;
    ++frames_;
}

bool HeadlessRenderer::SaveScreenshot(const std::string& pngPath) {
    LogWarning("screenshot ", pngPath, " not written: headless renderer has no pixels");
    return false;
}

}  // namespace d2g
