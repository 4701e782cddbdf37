#pragma once
// A renderer that remembers what widgets asked of it, with a text measure simple enough to reason about in
// tests: every character is half an em wide, a line is one em high, and wrapping breaks anywhere.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Renderer.h"

namespace d2g::test {

class FixedTexture final : public Texture {
  public:
    explicit FixedTexture(Vec2 size) : size_(size) {}
    Vec2 Size() const override { return size_; }

  private:
    Vec2 size_;
};

class RecordingRenderer final : public Renderer {
  public:
    struct Drawn {
        std::optional<RectF> src;
        RectF dst;
        Color tint;
        float angle = 0.0f;
    };
    struct Filled {
        RectF dst;
        Color color;
    };
    struct Loaded {
        std::string file;
        Vec2 targetSize;
    };

    Vec2 output{720.0f, 1280.0f};
    Vec2 pictureSize{200.0f, 100.0f};  // every picture's texture size
    std::vector<Drawn> drawn;
    std::vector<Filled> filled;
    std::vector<Loaded> loaded;
    std::vector<TextStyle> rendered;  // one per RenderText
    int measures = 0;
    // With takesPreloads, every picture asked for ahead is taken on and stays pending until AwaitPreloads
    // lets it finish.
    bool takesPreloads = false;
    std::vector<Loaded> preloaded;
    std::vector<int> awaited;  // what each AwaitPreloads allowed to stay pending
    int pending = 0;

    Vec2 OutputSize() const override { return output; }
    void Resize(int width, int height) override { output = {float(width), float(height)}; }

    std::shared_ptr<Texture> LoadPicture(const std::string& filePath, Vec2 targetSize) override {
        loaded.push_back({filePath, targetSize});
        return std::make_shared<FixedTexture>(pictureSize);
    }
    bool PreloadPicture(const std::string& filePath, Vec2 targetSize) override {
        if (!takesPreloads) return false;
        preloaded.push_back({filePath, targetSize});
        ++pending;
        return true;
    }
    int PendingPreloads() override { return pending; }
    void AwaitPreloads(int atMost) override {
        awaited.push_back(atMost);
        pending = std::min(pending, atMost);
    }
    std::shared_ptr<Texture> RenderText(std::string_view utf8, const TextStyle& style,
                                        float maxWidth) override {
        rendered.push_back(style);
        return std::make_shared<FixedTexture>(Measure(utf8, style, maxWidth));
    }
    Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) override {
        ++measures;
        return Measure(utf8, style, maxWidth);
    }
    static Vec2 Measure(std::string_view utf8, const TextStyle& style, float maxWidth) {
        float width = 0.5f * style.size * static_cast<float>(utf8.size());
        if (maxWidth <= 0.0f || width <= maxWidth) return {width, style.size};
        float lines = std::ceil(width / maxWidth);
        return {maxWidth, lines * style.size};
    }

    void BeginFrame(Color) override {
        drawn.clear();
        filled.clear();
    }
    void DrawTexture(const Texture&, const RectF* src, const RectF& dst, Color tint, float angle) override {
        drawn.push_back({src ? std::optional<RectF>(*src) : std::nullopt, dst, tint, angle});
    }
    void FillRect(const RectF& dst, Color color) override { filled.push_back({dst, color}); }
    void SetClip(const RectF*) override {}
    void EndFrame() override {}
    bool SaveScreenshot(const std::string&) override { return false; }
};

}  // namespace d2g::test
