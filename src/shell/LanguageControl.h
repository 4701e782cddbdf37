#pragma once
// The scene's language: which table of the language text asset is current, lookups of its texts by key, and
// the font rules for text widgets that were laid out with the Korean font.
//
// The asset (data/lang/languages.xml) holds one <lang id="…"> per language in language-index order (0
// English, 1 Korean, then the display-name table's order); its <object name="KEY">text</object> children are
// the entries. The current language is the stored choice "LANG", else the device language matched against
// the ids, else English. It is fixed for the life of the scene: a new choice is stored and the scene
// reloaded. The asset is parsed once per scene start; lookups are map lookups.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace d2g {

class Text;

class LanguageControl : public Component {
  public:
    static constexpr int kEnglish = 0;
    static constexpr int kKorean = 1;
    // Languages the display-name table knows; the selection panel has one toggle for each.
    static constexpr int kDisplayNameCount = 16;

    // One <lang> element of the asset: the device-language name that picks it, and its entries in document
    // order (a key given twice is kept twice here; loading keeps the first).
    struct LanguageTable {
        std::string id;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // Every <lang> element of an asset, wherever it stands, in document order; nullopt (with the reason in
    // `error`) when the text is not well-formed XML.
    static std::optional<std::vector<LanguageTable>> ParseLanguageAsset(std::string_view xml,
                                                                        std::string* error = nullptr);
    // The name a language goes by in its own script ("ENGLISH", "한국어", …); "ERROR" outside 0..15.
    static const char* LanguageDisplayName(int index);

    // Scene values: the asset's path under data/ and the font roles.
    std::string GameAsset = "lang/languages.xml";
    std::string _Font_ENG = "ENG";
    std::string _Font_ENG_1 = "ENG_1";
    std::string _Font_Korea = "Korea";
    std::string _Font_ETC = "ETC";

    // Single instance of the running scene.
    static LanguageControl* Instance(Scene& scene);

    void Configure(ComponentConfig& config) override;
    // Chooses and loads the language before any component's start reads a text.
    void Wake() override;

    // --- lookups ---
    // The current language's text for the key; "" when the key is absent.
    std::string getCurrentLanguageText(std::string_view key);
    // The same, but nullptr when the key is absent, for widgets that keep their own text then.
    const std::string* FindText(std::string_view key);
    int CurrentLanguageIndex();
    int GetLanguageIndex() { return CurrentLanguageIndex(); }
    // Number of languages the asset holds.
    int LanguageCount();
    // The caption of an item cell's requirement: "Require " + the item's name, or in Korean the name + "
    // 필요".
    std::string GetCurrentLanguageItemRequireText(int itemIndex);

    // --- choosing ---
    // Detection from the device language; stores "LANG" (flushed at once) only when an id matched.
    void GetCurrentLanguage();
    // Makes `index` current and loads its table; an index the asset lacks shows English.
    void GetCurrentLanguageWithIndex(int index);

    // --- fonts ---
    // Switches a widget laid out in the Korean font to the current language's font, once: a widget already in
    // the right font is left alone, so calling it again changes nothing.
    void SetLanguageToTextComp(Text& text, int unit);
    // The part-time cells' variant: English gets the second English font, other languages stay as laid out.
    void SetLanguageToTextComp_1(Text& text, int unit);

  private:
    // Lets the key map be searched with a string_view, so a lookup builds no string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    void EnsureChosen();
    bool ParseAsset();
    void LoadTable(int index);

    std::vector<LanguageTable> languages_;
    bool parsed_ = false;
    bool chosen_ = false;

  public:
    int index_Language = kEnglish;
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> obj;
};

}  // namespace d2g
