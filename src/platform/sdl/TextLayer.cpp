/*
 * Turns UTF-8 text into a picture by cutting it into runs that each use one font of a fallback
 * chain. Construction looks up the font files but opens none; Chain opens the faces a style needs,
 * or sets their size. MakeLayout then gives each character a font, wraps each paragraph and stacks
 * the lines, and Render, Measure and DescribeRuns start from that layout. A layout borrows font
 * pointers that the layer owns and resizes, so it holds only until Chain runs again with another
 * size.
 */
#include "platform/sdl/TextLayer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string_view>
#include <system_error>

#include "engine/Utf8.h"
#include "platform/Log.h"

namespace d2g {
namespace {

constexpr int kShadowOffset = 2;
constexpr SDL_Color kShadowColor{0x2B, 0x23, 0x50, 0xFF};
// Multiplied by the text's own alpha in Render, so that the shadow fades with the text.
constexpr float kShadowAlpha = 0.7f;

struct FaceFile {
    const char* regular;
    const char* bold;  // nullptr: the regular face is emboldened
};

// Relative to a fonts folder; the Debian Noto packages put them there.
FaceFile FileOf(int kind) {
    // Row n belongs to the FaceKind with value n, so rows, enum and kFaceKinds must change
    // together. The index is not checked: it must lie in 0 to 7.
    static constexpr FaceFile files[] = {
        {"truetype/noto/NotoSans-Regular.ttf", "truetype/noto/NotoSans-Bold.ttf"},
        {"truetype/noto/NotoSansDisplay-Regular.ttf", "truetype/noto/NotoSansDisplay-Bold.ttf"},
        {"opentype/noto/NotoSansCJK-Regular.ttc", "opentype/noto/NotoSansCJK-Bold.ttc"},
        {"truetype/noto/NotoSansThai-Regular.ttf", "truetype/noto/NotoSansThai-Bold.ttf"},
        {"truetype/noto/NotoSansDevanagari-Regular.ttf", "truetype/noto/NotoSansDevanagari-Bold.ttf"},
        {"truetype/noto/NotoSansSymbols-Regular.ttf", "truetype/noto/NotoSansSymbols-Bold.ttf"},
        {"truetype/noto/NotoSansSymbols2-Regular.ttf", nullptr},
        {"truetype/noto/NotoSansMath-Regular.ttf", nullptr},
    };
    return files[kind];
}
constexpr int kFaceKinds = 8;

// Marks and joiners that belong to the character before them: never split from it, drawn by its face.
bool IsJoiner(char32_t cp) {
    // Besides combining accents this takes in Hangul vowel and final jamo, the zero-width joiners
    // and the variation selectors. For example, U+0301 after an e keeps the font of the e, and no
    // line break falls between them.
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x0483 && cp <= 0x0489) ||
           (cp >= 0x0900 && cp <= 0x0903) || (cp >= 0x093A && cp <= 0x094F) ||
           (cp >= 0x0951 && cp <= 0x0957) || cp == 0x0962 || cp == 0x0963 || cp == 0x0E31 ||
           (cp >= 0x0E34 && cp <= 0x0E3A) || (cp >= 0x0E47 && cp <= 0x0E4E) ||
           (cp >= 0x1160 && cp <= 0x11FF) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || cp == 0x200C || cp == 0x200D || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F) ||
           (cp >= 0xE0100 && cp <= 0xE01EF);
}

// Japanese and Chinese lines may break before or after any of these.
bool BreaksAnywhere(char32_t cp) {
    // Hangul syllables are not in these ranges, so purely Korean text wraps at spaces and is cut
    // inside a word only when the word is too long for a line.
    return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Closing punctuation, small kana and the like that must not start a line; Thai vowels written after their
// consonant.
bool NoBreakBefore(char32_t cp) {
    // The ASCII marks count in every language. The rule also wins over a space: in "a !" no line
    // starts at the exclamation mark.
    constexpr std::u32string_view marks =
        U"、。，．」』）！？ー・：；〉》】ぁぃぅぇぉっゃゅょァィゥェォッャュョ!?,.):;%";
    return marks.find(cp) != std::u32string_view::npos || cp == 0x0E30 || cp == 0x0E32 || cp == 0x0E33 ||
           cp == 0x0E45;
}

// Opening brackets, Thai vowels written before their consonant, the Devanagari virama (it joins two
// consonants into one): a line must not end after these.
bool NoBreakAfter(char32_t cp) {
    constexpr std::u32string_view marks = U"「『（〈《【(";
    return marks.find(cp) != std::u32string_view::npos || (cp >= 0x0E40 && cp <= 0x0E44) || cp == 0x094D;
}

bool IsSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0x3000;
}

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Lays the coverage of a white glyph surface over `dst` in one colour, compositing straight alpha so that
// runs and the shadow under them blend without dark fringes.
void Composite(const SDL_Surface* glyphs, SDL_Surface* dst, int dx, int dy, SDL_Color color, float alpha) {
    // Both surfaces must be ARGB8888, with alpha in the top byte of a pixel. An alpha of 0.5
    // becomes 128, so a fully covered pixel gets sa = 255 * 128 / 255 = 128.
    const int alphaScale = static_cast<int>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    for (int y = 0; y < glyphs->h; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst->h) continue;
        auto* srcRow =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(glyphs->pixels) + y * glyphs->pitch);
        auto* dstRow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
        for (int x = 0; x < glyphs->w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= dst->w) continue;
            int sa = static_cast<int>(srcRow[x] >> 24) * alphaScale / 255;
            // Besides saving work, this keeps outA above zero, which the division in mix needs.
            if (sa == 0) continue;
            Uint32 d = dstRow[tx];
            int da = static_cast<int>(d >> 24);
            int keep = da * (255 - sa) / 255;  // what shows of the destination, times its alpha
            // Half covering an opaque pixel: sa = 128 and da = 255 give keep = 127 and outA = 255.
            // On an empty pixel keep is 0, so the result is the plain source colour with alpha sa.
            int outA = sa + keep;
            auto mix = [&](int src, int shift) {
                int dc = static_cast<int>((d >> shift) & 0xFF);
                // The weights sa and keep add up to outA, so the result stays within 0 to 255;
                // adding outA / 2 rounds to nearest instead of down.
                return static_cast<Uint32>((src * sa + dc * keep + outA / 2) / outA);
            };
            dstRow[tx] = static_cast<Uint32>(outA) << 24 | mix(color.r, 16) << 16 | mix(color.g, 8) << 8 |
                         mix(color.b, 0);
        }
    }
}

// Looks for a font below each folder at its usual place, then (other systems file the same fonts elsewhere)
// by its name anywhere below; the folders are read once, on the first miss.
class FontFinder {
  public:
    // Keeps a reference, not a copy: the folder list must outlive the finder.
    explicit FontFinder(const std::vector<std::filesystem::path>& dirs) : dirs_(dirs) {}

    // The usual place is tried in every folder before the search by name, so a file at its usual
    // place in a late folder beats one filed elsewhere in an early folder. An empty path means not
    // found.
    std::filesystem::path Find(const char* relative) {
        std::error_code error;
        for (const auto& dir : dirs_) {
            auto candidate = dir / relative;
            if (std::filesystem::is_regular_file(candidate, error)) return candidate;
        }
        if (!scanned_) Scan();
        auto found = byName_.find(std::filesystem::path(relative).filename().string());
        return found == byName_.end() ? std::filesystem::path{} : found->second;
    }

  private:
    void Scan() {
        // Set before the walk, so that a scan that finds nothing is not repeated for each further
        // missing font.
        scanned_ = true;
        std::error_code error;
        for (const auto& dir : dirs_) {
            if (!std::filesystem::is_directory(dir, error)) continue;
            auto options = std::filesystem::directory_options::skip_permission_denied;
            for (auto it = std::filesystem::recursive_directory_iterator(dir, options, error);
                 !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                // emplace keeps the first entry for a name, so earlier folders win here too.
                if (it->is_regular_file(error)) byName_.emplace(it->path().filename().string(), it->path());
            }
        }
    }

    const std::vector<std::filesystem::path>& dirs_;
    bool scanned_ = false;
    std::unordered_map<std::string, std::filesystem::path> byName_;
};

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

// Order matters, as FontFinder takes the first match: the folder from the environment, the one
// beside the program, the user's own, then the shared ones. Folders need not exist.
std::vector<std::filesystem::path> TextLayer::DefaultFontDirs() {
    std::vector<std::filesystem::path> dirs;
    if (const char* own = std::getenv("D2G_FONT_DIR")) dirs.emplace_back(own);
    if (char* base = SDL_GetBasePath()) {
        dirs.push_back(std::filesystem::path(base) / "fonts");
        // SDL hands this string over to the caller, who must free it with SDL_free.
        SDL_free(base);
    }
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        dirs.push_back(std::filesystem::path(dataHome) / "fonts");
    } else if (const char* home = std::getenv("HOME")) {
        dirs.push_back(std::filesystem::path(home) / ".local/share/fonts");
    }
    // The system's shared data folders, by the freedesktop.org default when the variable is unset.
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    // Splits at colons and drops empty entries: "/a::/b" gives /a/fonts and /b/fonts. Without a
    // further colon the entry is the whole rest, and the emptied list ends the loop.
    while (!list.empty()) {
        auto colon = list.find(':');
        auto entry = list.substr(0, colon);
        if (!entry.empty()) dirs.push_back(std::filesystem::path(entry) / "fonts");
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    // A session's XDG_DATA_DIRS may leave the system folders out; the Noto packages install there.
    for (const char* system : {"/usr/local/share/fonts", "/usr/share/fonts"})
        if (std::find(dirs.begin(), dirs.end(), std::filesystem::path(system)) == dirs.end())
            dirs.emplace_back(system);
    return dirs;
}

// Only looks up files; OpenFont opens them on first use. A kind without a regular file is dropped
// even if its bold file exists, while a missing bold file makes AddFace fall back to emboldening
// the regular one.
TextLayer::TextLayer(const std::vector<std::filesystem::path>& fontDirs) {
    // Remembered for the destructor, which calls TTF_Quit only after a successful start. After a
    // failure no files are listed, so HasFonts stays false.
    ttfStarted_ = TTF_Init() == 0;
    if (!ttfStarted_) {
        LogError("text: SDL_ttf did not start: ", TTF_GetError());
        return;
    }
    FontFinder finder(fontDirs);
    for (int kind = 0; kind < kFaceKinds; ++kind) {
        FaceFile file = FileOf(kind);
        auto regular = finder.Find(file.regular);
        if (regular.empty()) {
            LogDebug("text: no ", file.regular);
            continue;
        }
        regularFiles_[static_cast<FaceKind>(kind)] = regular;
        if (file.bold) {
            auto bold = finder.Find(file.bold);
            if (!bold.empty()) boldFiles_[static_cast<FaceKind>(kind)] = bold;
        }
    }
    if (regularFiles_.empty()) LogWarning("text: no fonts found, texts will not be drawn");
}

// Fonts must be closed before TTF_Quit shuts the library down. An entry with a null font marks a
// face that failed to open.
TextLayer::~TextLayer() {
    for (auto& [face, open] : fonts_) {
        if (open.font) TTF_CloseFont(open.font);
    }
    if (ttfStarted_) TTF_Quit();
}

// Takes effect with the next layout. Faces of the earlier region stay open under their own index,
// so switching back opens nothing again.
void TextLayer::SetCjkRegion(CjkRegion region) {
    region_ = region;
}

// Returns a position in faces_, or -1 when the kind has no file. The list only grows, so a
// position stays valid and can serve as the key of fonts_.
int TextLayer::AddFace(FaceKind kind, bool bold, CjkRegion region) {
    auto regular = regularFiles_.find(kind);
    if (regular == regularFiles_.end()) return -1;
    Face face;
    auto boldFile = bold ? boldFiles_.find(kind) : boldFiles_.end();
    face.path = (boldFile != boldFiles_.end() ? boldFile->second : regular->second).string();
    face.syntheticBold = bold && boldFile == boldFiles_.end();
    // The region's number is used as the face index inside the CJK collection, so Korean picks
    // face 1. The other files use face 0.
    face.index = kind == FaceKind::Cjk ? static_cast<long>(region) : 0;
    // Without the script HarfBuzz shapes these as unknown text: Thai marks pile up, Hindi conjuncts fall
    // apart.
    face.script = kind == FaceKind::Thai ? "Thai" : kind == FaceKind::Devanagari ? "Deva" : "";
    // Each Chain call asks for the same faces again; finding the old entry is what keeps it to one
    // open font per face. The script follows from the kind, and each kind has its own files, so it
    // needs no comparing.
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        const Face& known = faces_[i];
        if (known.path == face.path && known.index == face.index &&
            known.syntheticBold == face.syntheticBold) {
            return static_cast<int>(i);
        }
    }
    faces_.push_back(face);
    return static_cast<int>(faces_.size() - 1);
}

// Returns nullptr when the face could not be opened. The font is shared by all users of the face,
// so asking for another size changes it for every holder of the pointer.
TTF_Font* TextLayer::OpenFont(int face, int pixelSize) {
    // One font per face, sized for each text: opening a face costs far more than sizing it (milliseconds for
    // the CJK collection, at every size a screen uses), and the glyphs come out the same.
    if (auto found = fonts_.find(face); found != fonts_.end()) {
        OpenFace& open = found->second;
        if (open.font && open.pixelSize != pixelSize) {
            if (TTF_SetFontSize(open.font, pixelSize) == 0) {
                open.pixelSize = pixelSize;
            } else {
                LogWarning("text: cannot size ", faces_[face].path, " to ", pixelSize, ": ", TTF_GetError());
            }
        }
        return open.font;
    }
    const Face& chosen = faces_[face];
    // At the default 72 dpi a point is a pixel.
    TTF_Font* font = TTF_OpenFontIndex(chosen.path.c_str(), pixelSize, chosen.index);
    if (!font) {
        LogWarning("text: cannot open ", chosen.path, " face ", chosen.index, ": ", TTF_GetError());
    } else {
        if (!chosen.script.empty() && TTF_SetFontScriptName(font, chosen.script.c_str()) != 0) {
            LogDebug("text: no shaping script ", chosen.script, " for ", chosen.path);
        }
        if (chosen.syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    // Failures are stored too, as nullptr, so that a broken file is tried and logged once, not for
    // every text.
    fonts_.emplace(face, OpenFace{font, pixelSize});
    return font;
}

// Goes through the kinds in order of preference, so an earlier font in the result has the first
// claim on a character. If faces is given, its entries match the result position by position,
// which lets DescribeRuns name the file.
std::vector<TTF_Font*> TextLayer::Chain(const TextStyle& style, int pixelSize, std::vector<int>* faces) {
    enum class Role { Korea, Eng, Eng1, Etc };
    Role role = style.font == "Korea"   ? Role::Korea
                : style.font == "ENG"   ? Role::Eng
                : style.font == "ENG_1" ? Role::Eng1
                                        : Role::Etc;
    bool bold = style.bold || style.font == "Bold";
    // The Korean role draws Latin letters with the Korean face, as a Korean font would; the others start
    // Latin.
    CjkRegion cjkRegion = role == Role::Korea ? CjkRegion::Korean : region_;
    // Both orders hold the same seven kinds with the first two swapped. A Hangul syllable followed
    // by A is one run in the Korea order, since the CJK face has both, and two runs in the Latin
    // order.
    static constexpr FaceKind korea[] = {FaceKind::Cjk,        FaceKind::Latin,   FaceKind::Thai,
                                         FaceKind::Devanagari, FaceKind::Symbols, FaceKind::Symbols2,
                                         FaceKind::Math};
    static constexpr FaceKind latin[] = {FaceKind::Latin,      FaceKind::Cjk,     FaceKind::Thai,
                                         FaceKind::Devanagari, FaceKind::Symbols, FaceKind::Symbols2,
                                         FaceKind::Math};
    std::vector<TTF_Font*> chain;
    auto add = [&](FaceKind kind) {
        int face = AddFace(kind, bold, cjkRegion);
        // A kind without a file, or whose font does not open, is passed over, so the chain may be
        // shorter than the list or even empty.
        if (face < 0) return;
        TTF_Font* font = OpenFont(face, pixelSize);
        if (font && std::find(chain.begin(), chain.end(), font) == chain.end()) {
            chain.push_back(font);
            if (faces) faces->push_back(face);
        }
    };
    // Goes in front of the plain Latin face, which then serves for characters the first one lacks.
    if (role == Role::Eng1) add(FaceKind::LatinNarrow);
    for (FaceKind kind :
         role == Role::Korea ? std::span<const FaceKind>(korea) : std::span<const FaceKind>(latin)) {
        add(kind);
    }
    return chain;
}

// Makes one entry per code point, newlines included, since MakeLayout splits at them. The font
// list must not be empty: index 0 is the last fallback and is not checked.
std::vector<TextLayer::Glyph> TextLayer::AssignFonts(std::string_view utf8,
                                                     const std::vector<TTF_Font*>& fonts) const {
    std::vector<Glyph> glyphs;
    glyphs.reserve(utf8.size());
    auto firstHaving = [&](char32_t cp) {
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            if (TTF_GlyphIsProvided32(fonts[i], cp)) return static_cast<int>(i);
        }
        return -1;
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::size_t offset = pos;
        char32_t cp = NextCodePoint(utf8, pos);
        int font = -1;
        bool follows = !glyphs.empty() && glyphs.back().codePoint != U'\n';
        // Marks stay with their letter, spaces with the run they are in, so runs are not cut needlessly.
        if (follows && (IsJoiner(cp) || IsSpace(cp))) {
            int previous = glyphs.back().font;
            // A mark keeps the previous font even if that font lacks it, so that it is shaped
            // together with its letter. A space the font lacks goes through the chain like any
            // other character.
            if (IsJoiner(cp) || TTF_GlyphIsProvided32(fonts[previous], cp)) font = previous;
        }
        if (font < 0) font = firstHaving(cp);
        if (font < 0) font = follows ? glyphs.back().font : 0;  // drawn as the face's box
        glyphs.push_back({offset, cp, font});
    }
    return glyphs;
}

// Measures run by run, as each run is drawn with its own font. AddLine cuts at the same places, so
// the width WrapParagraph tested is the width the line gets.
int TextLayer::Width(std::string_view utf8, const std::vector<Glyph>& glyphs, std::size_t begin,
                     std::size_t end, const std::vector<TTF_Font*>& fonts) {
    int width = 0;
    for (std::size_t runBegin = begin; runBegin < end;) {
        std::size_t runEnd = runBegin + 1;
        while (runEnd < end && glyphs[runEnd].font == glyphs[runBegin].font) ++runEnd;
        // The next glyph's offset ends the run even when that glyph lies outside the range, as
        // trimmed spaces do; only a run at the very end of the text lacks one.
        std::size_t byteEnd = runEnd < glyphs.size() ? glyphs[runEnd].offset : utf8.size();
        scratch_.assign(utf8.substr(glyphs[runBegin].offset, byteEnd - glyphs[runBegin].offset));
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(fonts[glyphs[runBegin].font], scratch_.c_str(), &w, &h) == 0) width += w;
        runBegin = runEnd;
    }
    return width;
}

void TextLayer::AddLine(std::string_view utf8, const std::vector<Glyph>& glyphs, std::size_t begin,
                        std::size_t end, Layout& layout) {
    Line line;
    TTF_Font* primary = layout.fonts.front();
    line.ascent = TTF_FontAscent(primary);
    line.below = TTF_FontHeight(primary) - line.ascent;
    for (std::size_t runBegin = begin; runBegin < end;) {
        std::size_t runEnd = runBegin + 1;
        while (runEnd < end && glyphs[runEnd].font == glyphs[runBegin].font) ++runEnd;
        int font = glyphs[runBegin].font;
        std::size_t byteEnd = runEnd < glyphs.size() ? glyphs[runEnd].offset : utf8.size();
        // The width so far is where this run starts, so it must be read before the run's own width
        // is added.
        Run run{font, glyphs[runBegin].offset, byteEnd, line.width};
        line.width += Width(utf8, glyphs, runBegin, runEnd, layout.fonts);
        line.ascent = std::max(line.ascent, TTF_FontAscent(layout.fonts[font]));
        line.below =
            std::max(line.below, TTF_FontHeight(layout.fonts[font]) - TTF_FontAscent(layout.fonts[font]));
        line.runs.push_back(run);
        runBegin = runEnd;
    }
    layout.width = std::max(layout.width, line.width);
    layout.height += line.ascent + line.below;
    layout.lines.push_back(std::move(line));
}

// Takes a range without newlines and adds at least one line, even for an empty range. Each pass
// adds one line and goes on with the rest.
void TextLayer::WrapParagraph(std::string_view utf8, const std::vector<Glyph>& glyphs, std::size_t begin,
                              std::size_t end, float maxWidth, Layout& layout) {
    auto fits = [&](std::size_t from, std::size_t to) {
        return static_cast<float>(Width(utf8, glyphs, from, to, layout.fonts)) <= maxWidth;
    };
    // The line ends before its trailing spaces, which hang past the edge.
    auto trimmed = [&](std::size_t from, std::size_t to) {
        while (to > from && IsSpace(glyphs[to - 1].codePoint)) --to;
        return to;
    };
    std::size_t lineBegin = begin;
    while (true) {
        if (maxWidth <= 0.0f) {
            AddLine(utf8, glyphs, lineBegin, end, layout);
            return;
        }
        if (fits(lineBegin, trimmed(lineBegin, end))) {
            AddLine(utf8, glyphs, lineBegin, trimmed(lineBegin, end), layout);
            return;
        }
        // Where the next line may start: after spaces, around Japanese and Chinese characters.
        std::vector<std::size_t> breaks;
        std::vector<std::size_t> clusters;  // any character boundary, for words too long for a line
        // Each entry is the first character of a possible next line. With two spaces between a and
        // b only position 3 is listed, because no line may start at a space; trimming then leaves
        // "a" as the first line.
        for (std::size_t i = lineBegin + 1; i < end; ++i) {
            char32_t before = glyphs[i - 1].codePoint;
            char32_t after = glyphs[i].codePoint;
            if (IsJoiner(after) || IsSpace(after) || NoBreakBefore(after) || NoBreakAfter(before)) continue;
            clusters.push_back(i);
            if (IsSpace(before) || BreaksAnywhere(before) || BreaksAnywhere(after)) breaks.push_back(i);
        }
        // The farthest break whose line still fits (widths grow with the line, so a binary search will do).
        auto farthest = [&](const std::vector<std::size_t>& candidates) -> std::size_t {
            auto it = std::partition_point(candidates.begin(), candidates.end(), [&](std::size_t at) {
                return fits(lineBegin, trimmed(lineBegin, at));
            });
            // Candidates are greater than lineBegin, so 0 cannot be a real position and can mean
            // that none fits.
            return it == candidates.begin() ? 0 : *(it - 1);
        };
        std::size_t next = farthest(breaks);
        if (next == 0) {
            // Nothing breaks early enough: cut the word at the edge, at least one character per line.
            std::size_t wordEnd = breaks.empty() ? end : breaks.front();
            // If three letters fit, "abcdef gh" has its only break at 7, which is too far. Of the
            // cuts 1 to 5 inside the word, 3 is the farthest that fits, and the lines become
            // "abc", "def" and "gh".
            std::vector<std::size_t> inWord;
            for (std::size_t at : clusters) {
                if (at < wordEnd) inWord.push_back(at);
            }
            next = farthest(inWord);
            // Even a character wider than the limit is taken, so next lies beyond lineBegin and
            // the loop comes to an end.
            if (next == 0) next = inWord.empty() ? wordEnd : inWord.front();
        }
        AddLine(utf8, glyphs, lineBegin, trimmed(lineBegin, next), layout);
        lineBegin = next;
        if (lineBegin >= end) return;
    }
}

// Returns a layout of width and height 0 when there is no text or no usable font. Its fonts are
// set to this style's size, so it must be used before another Chain call.
TextLayer::Layout TextLayer::MakeLayout(std::string_view utf8, const TextStyle& style, float maxWidth) {
    Layout layout;
    if (utf8.empty() || !HasFonts()) return layout;
    layout.fonts = Chain(style, std::max(1, static_cast<int>(std::lround(style.size))), &layout.faces);
    if (layout.fonts.empty()) return layout;
    std::vector<Glyph> glyphs = AssignFonts(utf8, layout.fonts);
    std::size_t paragraph = 0;
    // The extra pass with i equal to the size closes the last paragraph. A text of "a" and a
    // newline therefore makes two lines, the second one empty.
    for (std::size_t i = 0; i <= glyphs.size(); ++i) {
        if (i < glyphs.size() && glyphs[i].codePoint != U'\n') continue;
        WrapParagraph(utf8, glyphs, paragraph, i, maxWidth, layout);
        paragraph = i + 1;
    }
    return layout;
}

SurfacePtr TextLayer::Render(std::string_view utf8, const TextStyle& style, float maxWidth) {
    Layout layout = MakeLayout(utf8, style, maxWidth);
    // A text of newlines alone has height but no width, so it ends here too.
    if (layout.width <= 0 || layout.height <= 0) return nullptr;
    int extra = style.shadow ? kShadowOffset : 0;
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, layout.width + extra, layout.height + extra, 32,
                                                     SDL_PIXELFORMAT_ARGB8888));
    if (!target) {
        LogWarning("text: no surface for ", layout.width, "x", layout.height, ": ", SDL_GetError());
        return nullptr;
    }
    // Composite blends with what is already there, so the target must start fully transparent.
    SDL_FillRect(target.get(), nullptr, 0);

    // A rendered run and its place, kept so that one rendering serves both the shadow and the
    // letters.
    struct Placed {
        SurfacePtr glyphs;
        int x, y;
    };
    std::vector<Placed> placed;
    int top = 0;
    for (const Line& line : layout.lines) {
        // Lines are aligned within the widest line, not within maxWidth. With widths 100 and 60,
        // the shorter line starts at 0, 40 or 20 for left, right and centre.
        int left = style.align == HAlign::Left    ? 0
                   : style.align == HAlign::Right ? layout.width - line.width
                                                  : (layout.width - line.width) / 2;
        for (const Run& run : line.runs) {
            TTF_Font* font = layout.fonts[run.font];
            scratch_.assign(utf8.substr(run.begin, run.end - run.begin));
            // Rendered in white because only the coverage in the alpha channel is used; Composite
            // brings the colour.
            SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, scratch_.c_str(), SDL_Color{255, 255, 255, 255}));
            if (!glyphs) continue;  // a run of nothing visible
            if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
                glyphs.reset(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_ARGB8888, 0));
                if (!glyphs) continue;
            }
            // Runs of different faces share the line's baseline.
            placed.push_back({std::move(glyphs), left + run.x, top + line.ascent - TTF_FontAscent(font)});
        }
        top += line.ascent + line.below;
    }
    // All shadows first, so that no shadow falls over the neighbouring run's letters.
    if (style.shadow) {
        for (const Placed& p : placed) {
            Composite(p.glyphs.get(), target.get(), p.x + kShadowOffset, p.y + kShadowOffset, kShadowColor,
                      kShadowAlpha * style.color.a);
        }
    }
    // The 255 has no effect: Composite reads only red, green and blue here and gets the text's
    // opacity as a separate argument.
    SDL_Color color{ToByte(style.color.r), ToByte(style.color.g), ToByte(style.color.b), 255};
    for (const Placed& p : placed) Composite(p.glyphs.get(), target.get(), p.x, p.y, color, style.color.a);
    return target;
}

// Builds the same layout as Render and adds the same shadow margin, which keeps the two sizes
// equal, but renders no glyphs.
Vec2 TextLayer::Measure(std::string_view utf8, const TextStyle& style, float maxWidth) {
    Layout layout = MakeLayout(utf8, style, maxWidth);
    if (layout.width <= 0 || layout.height <= 0) return {};
    int extra = style.shadow ? kShadowOffset : 0;
    return {static_cast<float>(layout.width + extra), static_cast<float>(layout.height + extra)};
}

// Calls Chain only to fill fonts_. The size 16 does not bind later texts, since OpenFont resizes;
// a region set afterwards has its CJK face opened at first use.
void TextLayer::OpenFaces() {
    if (!HasFonts()) return;
    for (const char* role : {"Korea", "ENG", "ENG_1", "ETC"}) {
        for (bool bold : {false, true}) Chain(TextStyle{.font = role, .bold = bold}, 16);
    }
}

// Counts occurrences, so a missing character used twice counts twice. Without fonts, every
// character that is not skipped counts as missing.
std::size_t TextLayer::MissingGlyphCount(std::string_view utf8, const TextStyle& style) {
    std::vector<TTF_Font*> fonts;
    if (HasFonts()) fonts = Chain(style, std::max(1, static_cast<int>(std::lround(style.size))));
    std::size_t missing = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, pos);
        if (cp < 0x20 || cp == 0x200C || cp == 0x200D) continue;
        bool found = std::any_of(fonts.begin(), fonts.end(),
                                 [&](TTF_Font* font) { return TTF_GlyphIsProvided32(font, cp) != 0; });
        if (!found) ++missing;
    }
    return missing;
}

std::vector<TextLayer::RunInfo> TextLayer::DescribeRuns(std::string_view utf8, const TextStyle& style,
                                                        float maxWidth) {
    Layout layout = MakeLayout(utf8, style, maxWidth);
    std::vector<RunInfo> runs;
    for (std::size_t line = 0; line < layout.lines.size(); ++line) {
        for (const Run& run : layout.lines[line].runs) {
            // run.font is a position in the chain, and layout.faces turns it into one in faces_. A
            // face without a bold file reads like "NotoSansMath-Regular.ttf#0 emboldened".
            const Face& face = faces_[layout.faces[run.font]];
            runs.push_back({static_cast<int>(line), std::string(utf8.substr(run.begin, run.end - run.begin)),
                            Cat(std::filesystem::path(face.path).filename().string(), "#", face.index,
                                face.syntheticBold ? " emboldened" : "")});
        }
    }
    return runs;
}

}  // namespace d2g
