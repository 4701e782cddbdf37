#pragma once
// A renderer that draws nothing, for tests, the automation driver and headless runs. Pictures exist when
// their file does; texts get an approximate size (a Latin letter is 0.55 em wide, a Korean, Japanese or
// Chinese one a full em, lines are 1.25 em apart) so that layout and automatic text sizing behave plausibly
// without fonts. Draw calls are only counted, so tests can tell whether something was drawn.
#include <cstdint>

#include "engine/Renderer.h"

namespace d2g {

class HeadlessRenderer final : public Renderer {
  public:
    explicit HeadlessRenderer(Vec2 outputSize = {720.0f, 1280.0f});

    Vec2 OutputSize() const override { return outputSize_; }
    void Resize(int width, int height) override;

    std::shared_ptr<Texture> LoadPicture(const std::string& filePath, Vec2 targetSize) override;
    std::shared_ptr<Texture> RenderText(std::string_view utf8, const TextStyle& style,
                                        float maxWidth) override;
    Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) override;

    void BeginFrame(Color clear) override;
    void DrawTexture(const Texture& texture, const RectF* src, const RectF& dst, Color tint,
                     float angleDegrees = 0.0f) override;
    void FillRect(const RectF& dst, Color color) override;
    void SetClip(const RectF* clip) override;
    void EndFrame() override;

    bool SaveScreenshot(const std::string& pngPath) override;

    // Textures and rectangles drawn since construction, and in the last finished frame.
    std::uint64_t DrawCallCount() const { return drawCalls_; }
    std::uint64_t LastFrameDrawCallCount() const { return lastFrameDrawCalls_; }
    std::uint64_t FrameCount() const { return frames_; }

  private:
    Vec2 outputSize_;
    std::uint64_t drawCalls_ = 0;
    std::uint64_t frameStartDrawCalls_ = 0;
    std::uint64_t lastFrameDrawCalls_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace d2g
