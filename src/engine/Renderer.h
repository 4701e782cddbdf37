#pragma once
// What the engine draws through. Implementations: the SDL renderer (window or offscreen, see
// platform/sdl) and the headless one (draws nothing, measures text approximately) for tests and the driver.
// All coordinates are output pixels; the engine maps its canvas onto them.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Geometry.h"

namespace d2g {

// A picture or a rendered text living on the renderer's side. Shared so that widgets can cache it.
class Texture {
  public:
    virtual ~Texture() = default;
    virtual Vec2 Size() const = 0;  // pixels
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// How a text is drawn. `font` names a font role ("Korea", "ENG", "ENG_1", "ETC", "Bold"…); each role maps to
// a chain of faces so that every script finds a glyph.
struct TextStyle {
    std::string font = "Korea";
    float size = 26.0f;  // pixels
    Color color{};
    HAlign align = HAlign::Center;
    bool bold = false;
    bool shadow = false;  // 2 px dark shadow, for text on gold or gem
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual Vec2 OutputSize() const = 0;
    virtual void Resize(int width, int height) {
        (void)width;
        (void)height;
    }

    // Loads a picture file (SVG or PNG) once; nullptr when it cannot be read. `targetSize` is the pixel size
    // the picture will mostly be drawn at, so that vector art is rasterised sharp.
    virtual std::shared_ptr<Texture> LoadPicture(const std::string& filePath, Vec2 targetSize) = 0;
    // Starts decoding a picture in the background, so that a LoadPicture of the same file and size later
    // finds it ready (the next scene's pictures, while the loading screen shows). False when there is nothing
    // to decode: the picture is loaded already, or the renderer decodes nothing.
    virtual bool PreloadPicture(const std::string& filePath, Vec2 targetSize) {
        (void)filePath;
        (void)targetSize;
        return false;
    }
    // Preloads not finished yet. Called on the main thread, which meanwhile takes in the finished ones.
    virtual int PendingPreloads() { return 0; }
    // Blocks until at most `pending` preloads are unfinished, lending the main thread to the work meanwhile.
    virtual void AwaitPreloads(int pending) { (void)pending; }
    // Renders a text once, wrapped at maxWidth pixels (0: one line), for the caller to cache until it
    // changes.
    virtual std::shared_ptr<Texture> RenderText(std::string_view utf8, const TextStyle& style,
                                                float maxWidth) = 0;
    // Size the text would take, without rendering it.
    virtual Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) = 0;
    // The language of the texts to come (an id of the language asset: "Japanese", "ChineseSimplified"…):
    // Chinese characters take that language's regional shapes. Texts rendered before keep theirs.
    virtual void SetTextLanguage(std::string_view languageId) { (void)languageId; }

    virtual void BeginFrame(Color clear) = 0;
    // src in texture pixels (nullptr: whole texture); angle in degrees clockwise about the destination's
    // centre.
    virtual void DrawTexture(const Texture& texture, const RectF* src, const RectF& dst, Color tint,
                             float angleDegrees = 0.0f) = 0;
    virtual void FillRect(const RectF& dst, Color color) = 0;
    // Limits drawing to a rectangle until cleared with nullptr (scroll views).
    virtual void SetClip(const RectF* clip) = 0;
    virtual void EndFrame() = 0;

    // Writes the last finished frame as a PNG; false (with the reason logged) when it could not.
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;
};

}  // namespace d2g
