// Every character of every language of the shipped language text asset can be drawn by the font role the
// game draws that language in: English in "ENG", Korean in "Korea", every other language in "ETC". A
// character no face of the role's chain has would show as a box. The asset is read with a small scanner of
// its own, so this check does not lean on the game's reader.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Utf8.h"
#include "platform/sdl/TextLayer.h"
#include "sdl/SdlTestSupport.h"

namespace d2g {
namespace {

// The id only labels failures and stays empty when the tag has no id attribute.
struct LanguageText {
    std::string id;
    std::string text;  // every text of the language, run together
};

// Appends one code point as one to four bytes, the lead byte carrying the length and each later
// byte six bits. U+AE08 (금) takes the three-byte branch: 0xE0 | 0xA, 0x80 | 0x38, 0x80 | 0x08,
// which is EA B8 88.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The character data of one <lang> element's body: markup and comments left out, CDATA kept, entities
// decoded.
std::string CharacterData(std::string_view body) {
    std::string out;
    for (size_t pos = 0; pos < body.size();) {
        // Comments and CDATA are tested before the plain "<" branch: both begin with "<" and may
        // hold a ">" inside, where a simple tag skip would stop too early. An unterminated
        // comment, CDATA section or tag runs to the end of the body.
        if (body.compare(pos, 4, "<!--") == 0) {
            size_t end = body.find("-->", pos);
            pos = end == std::string_view::npos ? body.size() : end + 3;
        } else if (body.compare(pos, 9, "<![CDATA[") == 0) {
            size_t end = body.find("]]>", pos);
            // The 9 is the length of the opening marker. For "<![CDATA[a&b]]>" the end is found at
            // 12, so 12 - 0 - 9 = 3 characters are copied, and the "&" stays as it is because
            // entities are not decoded here.
            out += body.substr(pos + 9, (end == std::string_view::npos ? body.size() : end) - pos - 9);
            pos = end == std::string_view::npos ? body.size() : end + 3;
        } else if (body[pos] == '<') {
            size_t end = body.find('>', pos);
            pos = end == std::string_view::npos ? body.size() : end + 1;
        } else if (body[pos] == '&') {
            size_t end = body.find(';', pos);
            std::string_view name = body.substr(pos + 1, end - pos - 1);
            if (name == "amp")
                out += '&';
            else if (name == "lt")
                out += '<';
            else if (name == "gt")
                out += '>';
            else if (name == "quot")
                out += '"';
            else if (name == "apos")
                out += '\'';
            else if (!name.empty() && name[0] == '#') {
                // "#x41" and "#65" both give "A": the prefix picks the base and is cut off before
                // parsing.
                bool hex = name.size() > 1 && name[1] == 'x';
                std::string_view digits = name.substr(hex ? 2 : 1);
                // from_chars leaves its target untouched when it finds no number, so a malformed
                // reference becomes the replacement character U+FFFD.
                unsigned long cp = 0xFFFD;
                std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
                AppendUtf8(out, static_cast<char32_t>(cp));
            }
            pos = end + 1;
        } else {
            // Copying single bytes keeps multi-byte characters whole, since no byte of a UTF-8
            // sequence can equal "<" or "&".
            out += body[pos++];
        }
    }
    return out;
}

// Returns the languages in document order, which the test relies on to choose font roles. An
// unreadable file gives an empty list.
std::vector<LanguageText> ShippedLanguageTexts() {
    std::ifstream in(std::string(D2G_TEST_DATA_DIR) + "/lang/languages.xml", std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string xml = buffer.str();
    std::vector<LanguageText> languages;
    for (size_t pos = 0; (pos = xml.find("<lang", pos)) != std::string::npos;) {
        size_t open = xml.find('>', pos);
        size_t close = xml.find("</lang>", open);
        // An element without its end stops the scan; the languages gathered before it are kept.
        if (open == std::string::npos || close == std::string::npos) break;
        // A view into xml, so it is used only while that string lives; what goes into the result
        // is copied.
        std::string_view tag(xml.data() + pos, open - pos);
        LanguageText language;
        // The value begins four characters on, past id=", and runs to the next quote.
        if (size_t id = tag.find("id=\""); id != std::string_view::npos)
            language.id = std::string(tag.substr(id + 4, tag.find('"', id + 4) - id - 4));
        language.text = CharacterData(std::string_view(xml).substr(open + 1, close - open - 1));
        languages.push_back(std::move(language));
        // Resuming at the closing tag cannot find the same element again, because "</lang>" does
        // not contain "<lang".
        pos = close;
    }
    return languages;
}

// The whole text of a language is checked in one call first; only when that reports missing glyphs
// does the slower walk over single characters run, to name them.
TEST(LanguageGlyphs, EveryCharacterOfEveryLanguageHasAFaceInItsFontRole) {
    TextLayer layer;
    if (!layer.HasFonts()) D2G_SKIP_WITHOUT_FONTS();
    std::vector<LanguageText> languages = ShippedLanguageTexts();
    ASSERT_GE(languages.size(), 2u) << "lang/languages.xml holds fewer than English and Korean";

    for (size_t index = 0; index < languages.size(); ++index) {
        const LanguageText& language = languages[index];
        // The role depends on position alone, so reordering the asset would test languages against
        // the wrong fonts.
        const char* role = index == 0 ? "ENG" : index == 1 ? "Korea" : "ETC";
        SCOPED_TRACE(language.id + " in " + role);
        // An empty text would miss no glyphs and pass, so a scanner that found nothing has to fail
        // here.
        EXPECT_GT(language.text.size(), 100u) << "the scanner found next to no text";
        // Regular and bold may draw from different faces, so one passing says nothing about the
        // other.
        for (bool bold : {false, true}) {
            TextStyle style{.font = role, .size = 24, .bold = bold};
            if (layer.MissingGlyphCount(language.text, style) == 0) continue;
            // Name the characters that would show as boxes.
            std::set<char32_t> seen;
            std::string missing;
            for (size_t pos = 0; pos < language.text.size();) {
                size_t start = pos;
                // NextCodePoint moves pos past the character, so start to pos spans exactly its
                // bytes.
                char32_t cp = NextCodePoint(language.text, pos);
                // Repeated characters are skipped, so each is measured and named once.
                if (!seen.insert(cp).second) continue;
                std::string one = language.text.substr(start, pos - start);
                if (layer.MissingGlyphCount(one, style) > 0) {
                    char hex[16];
                    auto [end, ec] = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(cp), 16);
                    (void)ec;
                    // to_chars writes no terminating zero, so the string is built from the range
                    // up to end.
                    missing += " '" + one + "' U+" + std::string(hex, end);
                }
            }
            // This failure is not fatal: the loop goes on and one run lists the gaps of the
            // remaining styles and languages too.
            ADD_FAILURE() << (bold ? "bold" : "regular") << " faces lack:" << missing;
        }
    }
}

}  // namespace
}  // namespace d2g
