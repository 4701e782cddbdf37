#pragma once
// Text drawn with SDL_ttf and the Noto fonts. SDL_ttf has no font fallback, so each font role ("Korea",
// "ENG", "ENG_1", "ETC"; "Bold" is ETC in bold; anything else is ETC) is a chain of faces, and a text is cut
// into runs by the first face of the chain that has each character. That way Korean, Japanese, Chinese, Thai,
// Hindi, Russian and Vietnamese all draw in one line. Lines wrap at spaces, and inside Japanese or Chinese
// text (or a word too long for the line) between characters.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace d2g {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Which regional glyph forms the shared Chinese characters take in roles other than "Korea".
enum class CjkRegion { Japanese = 0, Korean = 1, SimplifiedChinese = 2, TraditionalChinese = 3 };

class TextLayer {
  public:
    // Font folders to search (each like a system fonts folder, holding truetype/noto/… below it).
    static std::vector<std::filesystem::path> DefaultFontDirs();

    explicit TextLayer(const std::vector<std::filesystem::path>& fontDirs = DefaultFontDirs());
    ~TextLayer();
    TextLayer(const TextLayer&) = delete;
    TextLayer& operator=(const TextLayer&) = delete;

    // False when no font file was found: texts then draw nothing.
    bool HasFonts() const { return !regularFiles_.empty(); }
    void SetCjkRegion(CjkRegion region);

    // A 32-bit ARGB surface with the text in style.color (straight alpha); nullptr for an empty text or
    // without fonts. maxWidth 0 keeps each paragraph on one line.
    SurfacePtr Render(std::string_view utf8, const TextStyle& style, float maxWidth);
    // The size Render's surface would have.
    Vec2 Measure(std::string_view utf8, const TextStyle& style, float maxWidth);
    // Opens every face the font roles use, regular and bold, so that the first texts of a scene need not
    // wait for them (the loading screen does it while pictures decode). Each face opens once in any case.
    void OpenFaces();
    // Characters that no face of the style's chain has (they would draw as boxes).
    std::size_t MissingGlyphCount(std::string_view utf8, const TextStyle& style);

    // How a text is laid out: each run's line, text and face ("NotoSansCJK-Regular.ttc#1"), to find out why a
    // text looks wrong.
    struct RunInfo {
        int line;
        std::string text;
        std::string face;
        friend bool operator==(const RunInfo&, const RunInfo&) = default;
    };
    std::vector<RunInfo> DescribeRuns(std::string_view utf8, const TextStyle& style, float maxWidth);

  private:
    enum class FaceKind { Latin, LatinNarrow, Cjk, Thai, Devanagari, Symbols, Symbols2, Math };
    struct Face {
        std::string path;
        long index = 0;
        std::string script;  // for HarfBuzz; empty: let it be
        bool syntheticBold = false;
    };
    struct Glyph {
        std::size_t offset;  // byte offset in the text
        char32_t codePoint;
        int font;  // position in the chain
    };
    struct Run {
        int font;
        std::size_t begin, end;  // bytes
        int x;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
        int ascent = 0;
        int below = 0;  // height under the baseline
    };
    struct Layout {
        std::vector<TTF_Font*> fonts;
        std::vector<int> faces;  // of each font
        std::vector<Line> lines;
        int width = 0;
        int height = 0;
    };

    // The faces of a role, regular or bold, set to a pixel size until the next call; faces that fail to open
    // are left out.
    std::vector<TTF_Font*> Chain(const TextStyle& style, int pixelSize, std::vector<int>* faces = nullptr);
    TTF_Font* OpenFont(int face, int pixelSize);
    int AddFace(FaceKind kind, bool bold, CjkRegion region);
    Layout MakeLayout(std::string_view utf8, const TextStyle& style, float maxWidth);
    std::vector<Glyph> AssignFonts(std::string_view utf8, const std::vector<TTF_Font*>& fonts) const;
    // Width in pixels of glyphs [begin, end) of one line.
    int Width(std::string_view utf8, const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end,
              const std::vector<TTF_Font*>& fonts);
    void WrapParagraph(std::string_view utf8, const std::vector<Glyph>& glyphs, std::size_t begin,
                       std::size_t end, float maxWidth, Layout& layout);
    void AddLine(std::string_view utf8, const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end,
                 Layout& layout);

    std::unordered_map<FaceKind, std::filesystem::path> regularFiles_;
    std::unordered_map<FaceKind, std::filesystem::path> boldFiles_;
    std::vector<Face> faces_;
    CjkRegion region_ = CjkRegion::Korean;
    struct OpenFace {
        TTF_Font* font = nullptr;  // nullptr: failed to open
        int pixelSize = 0;         // as last set
    };
    std::unordered_map<int, OpenFace> fonts_;  // face → its one font
    std::string scratch_;                      // a run's text, NUL-terminated for SDL_ttf
    bool ttfStarted_ = false;
};

}  // namespace d2g
