#pragma once
// The Renderer on SDL_Renderer: pictures through SDL_image (SVG rasterised at the size they are drawn at,
// preloaded ones on worker threads, see PictureDecoder), texts through the TextLayer, tinted and rotated
// copies, alpha-blended rectangles, clipping and PNG screenshots. In a window with an accelerated renderer
// each frame is drawn into a texture first and then shown, so that a screenshot always finds the last
// finished frame; the software renderer keeps it anyway.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/TextLayer.h"

struct SDL_Texture;

namespace d2g {

class SdlRenderer final : public Renderer {
  public:
    explicit SdlRenderer(std::unique_ptr<SdlVideo> video,
                         const std::vector<std::filesystem::path>& fontDirs = TextLayer::DefaultFontDirs());
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SdlVideo& Video() { return *video_; }
    TextLayer& Text() { return text_; }

    Vec2 OutputSize() const override;
    // Offscreen: the new output size. In a window: asks the window for that many pixels.
    void Resize(int width, int height) override;

    std::shared_ptr<Texture> LoadPicture(const std::string& filePath, Vec2 targetSize) override;
    bool PreloadPicture(const std::string& filePath, Vec2 targetSize) override;
    int PendingPreloads() override;
    void AwaitPreloads(int pending) override;
    // Pictures read from their files so far, on this thread or the workers.
    int PictureDecodeCount() const { return decoder_.DecodeCount(); }
    // Never nullptr: an empty text (or one without fonts) is a texture of size 0 that draws nothing.
    std::shared_ptr<Texture> RenderText(std::string_view utf8, const TextStyle& style,
                                        float maxWidth) override;
    Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) override;
    void SetTextLanguage(std::string_view languageId) override;

    void BeginFrame(Color clear) override;
    void DrawTexture(const Texture& texture, const RectF* src, const RectF& dst, Color tint,
                     float angleDegrees = 0.0f) override;
    void FillRect(const RectF& dst, Color color) override;
    void SetClip(const RectF* clip) override;
    void EndFrame() override;

    bool SaveScreenshot(const std::string& pngPath) override;

  private:
    std::shared_ptr<Texture> MakeTexture(SDL_Surface* surface);
    std::shared_ptr<Texture> KeepPicture(PictureKey key, DecodedPicture decoded);
    void PrepareFrameTexture();

    std::unique_ptr<SdlVideo> video_;
    SDL_Renderer* renderer_;
    // Lets textures kept by widgets know whether the SDL renderer that made them still exists.
    std::shared_ptr<bool> alive_;
    TextLayer text_;
    bool useFrameTexture_ = false;
    bool facesOpened_ = false;
    SDL_Texture* frame_ = nullptr;
    std::map<PictureKey, std::shared_ptr<Texture>> pictures_;
    // Last, so that its workers stop before anything else goes.
    PictureDecoder decoder_;
};

}  // namespace d2g
