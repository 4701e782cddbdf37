/*
 * Draws the game's frames with SDL and turns decoded pictures and laid-out text into textures for
 * them. A picture is decoded to a surface by the decoder, made into a texture here and kept in a
 * map, so later requests for the same key skip the decoder. A frame runs from BeginFrame through
 * the drawing calls to EndFrame. When the frame texture is in use, drawing goes into it and
 * EndFrame copies it to the window, leaving it readable for SaveScreenshot. Textures share a
 * liveness flag with the renderer, because callers may hold them longer than it exists.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/Log.h"

namespace d2g {
namespace {

// Clamping comes first, so a tint outside 0 to 1 saturates instead of wrapping round in the byte.
// 0.5 gives 127.5, which rounds to 128.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Leaves a core for the main thread; a handful is plenty for one scene's pictures.
int PictureWorkers() {
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns the resulting
    // -1 into one worker. Two cores also give 1, and eight give 7, cut to 4.
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

}  // namespace

// A picture or text on the SDL side. A null handle (empty text) draws nothing.
class SdlTexture final : public Texture {
  public:
    // Takes ownership of the handle; the flag is shared with the renderer that made it.
    SdlTexture(SDL_Texture* texture, Vec2 size, std::shared_ptr<bool> rendererAlive)
        : texture_(texture), size_(size), rendererAlive_(std::move(rendererAlive)) {}
    ~SdlTexture() override {
        // Once the SDL renderer is gone it has freed its textures itself.
        if (texture_ && *rendererAlive_) SDL_DestroyTexture(texture_);
    }
    Vec2 Size() const override { return size_; }
    SDL_Texture* Handle() const { return texture_; }

  private:
    SDL_Texture* texture_;
    Vec2 size_;
    std::shared_ptr<bool> rendererAlive_;
};

// Members initialise in the order the class declares them, so video_ must stay ahead of renderer_,
// which is read from it.
SdlRenderer::SdlRenderer(std::unique_ptr<SdlVideo> video, const std::vector<std::filesystem::path>& fontDirs)
    : video_(std::move(video)),
      renderer_(video_->Renderer()),
      alive_(std::make_shared<bool>(true)),
      text_(fontDirs),
      decoder_(PictureWorkers()) {
    // IMG_Init returns the formats it has ready, hence the mask. A failure is only logged, and the
    // renderer still works for everything else.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        LogWarning("pictures: no PNG support: ", IMG_GetError());
    }
    // This governs FillRect; textures carry their own blend mode, set in MakeTexture.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (video_->Mode() == VideoMode::Window && video_->Accelerated() &&
        SDL_GetRendererInfo(renderer_, &info) == 0) {
        useFrameTexture_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    }
}

SdlRenderer::~SdlRenderer() {
    // Must run while the flag is still true, so that textures owned only by this map are destroyed
    // properly. Those shared with other holders outlive the clear and find the flag false later.
    pictures_.clear();
    if (frame_) SDL_DestroyTexture(frame_);
    *alive_ = false;
    // video_ goes last, taking the SDL renderer and every texture still held elsewhere with it.
}

Vec2 SdlRenderer::OutputSize() const {
    int w = 0;
    int h = 0;
    // While the frame texture is the target, the renderer reports the texture's size, which lags a resize.
    if (useFrameTexture_) {
        SDL_GetWindowSizeInPixels(video_->Window(), &w, &h);
    } else {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Does nothing for an empty size or one already in effect. In a window the request is scaled by
// units per pixel: with 450 units showing 900 pixels, asking for 720 pixels sets 360 units.
// Offscreen the numbers pass through unscaled.
void SdlRenderer::Resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    Vec2 now = OutputSize();
    if (static_cast<int>(now.x) == width && static_cast<int>(now.y) == height) return;
    int windowW = width;
    int windowH = height;
    if (video_->Mode() == VideoMode::Window && now.x > 0 && now.y > 0) {
        // The window is sized in its own units, which on high-density screens are larger than pixels.
        int unitsW = 0;
        int unitsH = 0;
        SDL_GetWindowSize(video_->Window(), &unitsW, &unitsH);
        windowW = static_cast<int>(std::lround(width * unitsW / now.x));
        windowH = static_cast<int>(std::lround(height * unitsH / now.y));
    }
    SDL_SetWindowSize(video_->Window(), windowW, windowH);
}

// The surface stays the caller's. Returns nullptr, with the reason logged, when SDL cannot make
// the texture.
std::shared_ptr<Texture> SdlRenderer::MakeTexture(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) {
        LogWarning("cannot make a ", surface->w, "x", surface->h, " texture: ", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    Vec2 size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
    return std::make_shared<SdlTexture>(texture, size, alive_);
}

// May return nullptr: a remembered failure is found in the map like any other entry and is not
// tried again.
std::shared_ptr<Texture> SdlRenderer::LoadPicture(const std::string& filePath, Vec2 targetSize) {
    PictureKey key = MakePictureKey(filePath, targetSize);
    if (auto found = pictures_.find(key); found != pictures_.end()) return found->second;
    DecodedPicture decoded = decoder_.Take(key);
    return KeepPicture(std::move(key), std::move(decoded));
}

// False means the key already has an entry, even a failed one. A queued picture gets its texture
// only once PendingPreloads or LoadPicture collects it.
bool SdlRenderer::PreloadPicture(const std::string& filePath, Vec2 targetSize) {
    PictureKey key = MakePictureKey(filePath, targetSize);
    if (pictures_.contains(key)) return false;
    decoder_.Queue(std::move(key));
    return true;
}

// Workers hand over surfaces only; the textures are made on the calling thread, as SDL's renderer
// is not meant to be used from several threads.
int SdlRenderer::PendingPreloads() {
    // Textures of the finished ones now, so that the first frame only draws.
    for (auto& [key, decoded] : decoder_.TakeFinished()) KeepPicture(std::move(key), std::move(decoded));
    return decoder_.Pending();
}

// The faces are opened on the first call only, before the wait, so both jobs overlap. No textures
// are made here; PendingPreloads does that afterwards.
void SdlRenderer::AwaitPreloads(int pending) {
    // The workers are busy with the pictures meanwhile.
    if (!facesOpened_) {
        text_.OpenFaces();
        facesOpened_ = true;
    }
    decoder_.AwaitPending(pending);
}

std::shared_ptr<Texture> SdlRenderer::KeepPicture(PictureKey key, DecodedPicture decoded) {
    std::shared_ptr<Texture> texture;
    if (decoded.surface) {
        texture = MakeTexture(decoded.surface.get());
    } else {
        // Has to come before the key is moved into the map below.
        LogWarning("cannot load picture ", key.file, ": ", decoded.error);
    }
    // A failure is remembered too, so that a missing picture is reported once.
    pictures_.emplace(std::move(key), texture);
    return texture;
}

std::shared_ptr<Texture> SdlRenderer::RenderText(std::string_view utf8, const TextStyle& style,
                                                 float maxWidth) {
    SurfacePtr surface = text_.Render(utf8, style, maxWidth);
    std::shared_ptr<Texture> texture;
    if (surface) texture = MakeTexture(surface.get());
    // Covers both no surface and a failed texture, so callers can draw the result without a null
    // check.
    if (!texture) texture = std::make_shared<SdlTexture>(nullptr, Vec2{}, alive_);
    return texture;
}

void SdlRenderer::SetTextLanguage(std::string_view languageId) {
    // Han characters look different in each region; every other language keeps the Korean shapes the
    // game's layouts were drawn with.
    CjkRegion region = CjkRegion::Korean;
    if (languageId == "Japanese")
        region = CjkRegion::Japanese;
    else if (languageId == "ChineseSimplified")
        region = CjkRegion::SimplifiedChinese;
    else if (languageId == "ChineseTraditional")
        region = CjkRegion::TraditionalChinese;
    text_.SetCjkRegion(region);
}

Vec2 SdlRenderer::MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) {
    return text_.Measure(utf8, style, maxWidth);
}

// Keeps the frame texture at the output size, recreating it after a resize. If creation fails,
// frame_ is null and the flag goes off for good, so BeginFrame's target becomes the window itself.
void SdlRenderer::PrepareFrameTexture() {
    Vec2 size = OutputSize();
    int w = static_cast<int>(size.x);
    int h = static_cast<int>(size.y);
    int frameW = 0;
    int frameH = 0;
    if (frame_) SDL_QueryTexture(frame_, nullptr, nullptr, &frameW, &frameH);
    if (frame_ && frameW == w && frameH == h) return;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!frame_) {
        LogWarning("no frame texture, drawing straight to the window: ", SDL_GetError());
        useFrameTexture_ = false;
    }
}

void SdlRenderer::BeginFrame(Color clear) {
    if (useFrameTexture_) {
        PrepareFrameTexture();
        SDL_SetRenderTarget(renderer_, frame_);
    }
    // A clip left over from earlier drawing must not cut into this frame.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderer::DrawTexture(const Texture& texture, const RectF* src, const RectF& dst, Color tint,
                              float angleDegrees) {
    // The cast is unchecked: only textures made by this class may be passed in.
    SDL_Texture* handle = static_cast<const SdlTexture&>(texture).Handle();
    if (!handle || tint.a <= 0.0f) return;
    // The tint sticks to the SDL texture, which several users may share, so it is set afresh for
    // each draw.
    SDL_SetTextureColorMod(handle, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(handle, ToByte(tint.a));
    SDL_Rect srcRect;
    if (src) {
        srcRect = {static_cast<int>(std::lround(src->x)), static_cast<int>(std::lround(src->y)),
                   static_cast<int>(std::lround(src->w)), static_cast<int>(std::lround(src->h))};
    }
    SDL_FRect dstRect{dst.x, dst.y, dst.w, dst.h};
    if (angleDegrees == 0.0f) {
        SDL_RenderCopyF(renderer_, handle, src ? &srcRect : nullptr, &dstRect);
    } else {
        // The null centre means rotation about the middle of dst, clockwise for positive angles.
        SDL_RenderCopyExF(renderer_, handle, src ? &srcRect : nullptr, &dstRect, angleDegrees, nullptr,
                          SDL_FLIP_NONE);
    }
}

void SdlRenderer::FillRect(const RectF& dst, Color color) {
    if (color.a <= 0.0f) return;
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_FRect rect{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderFillRectF(renderer_, &rect);
}

void SdlRenderer::SetClip(const RectF* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Whole pixels that the rectangle touches.
    int left = static_cast<int>(std::floor(clip->x));
    int top = static_cast<int>(std::floor(clip->y));
    // The far edge is rounded up on its own, not the width: x 10.4 and w 20.2 end at 30.6, giving
    // columns 10 up to 31, 21 wide.
    int right = static_cast<int>(std::ceil(clip->x + clip->w));
    int bottom = static_cast<int>(std::ceil(clip->y + clip->h));
    SDL_Rect rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::EndFrame() {
    if (frame_ && useFrameTexture_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        // The copy must replace the window's contents; blending would let them show through
        // wherever the frame's alpha is below 1.
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    } else if (video_->Mode() == VideoMode::Window) {
        SDL_RenderPresent(renderer_);
    } else {
        // Offscreen nobody looks; the frame only has to be finished for a screenshot.
        SDL_RenderFlush(renderer_);
    }
}

// Call it between EndFrame and the next BeginFrame: with a frame texture it leaves the window as
// the target, so drawing after it in the same frame would miss the texture. Each failing step is
// logged and gives false.
bool SdlRenderer::SaveScreenshot(const std::string& pngPath) {
    if (frame_ && useFrameTexture_) SDL_SetRenderTarget(renderer_, frame_);
    int w = 0;
    int h = 0;
    // Asked after the target is set, so this is the size of the frame being read, even if the
    // window has since been resized.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    bool saved = false;
    SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!pixels) {
        LogWarning("screenshot ", pngPath, ": no ", w, "x", h, " surface: ", SDL_GetError());
    } else if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                                    pixels->pitch) != 0) {
        LogWarning("screenshot ", pngPath, ": cannot read the frame: ", SDL_GetError());
    } else if (IMG_SavePNG(pixels.get(), pngPath.c_str()) != 0) {
        LogWarning("screenshot ", pngPath, ": cannot write: ", IMG_GetError());
    } else {
        saved = true;
    }
    if (frame_ && useFrameTexture_) SDL_SetRenderTarget(renderer_, nullptr);
    return saved;
}

}  // namespace d2g
