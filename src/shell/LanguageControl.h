#pragma once
// The scene's language: which table of the language text asset is current, lookups of its texts by key, and
// the font rule for text widgets that were laid out with the Korean font.
//
// The asset (data/lang/languages.xml) holds one <lang id="…"> per language in language-index order (0
// English, 1 Korean); its <object name="KEY">text</object> children are the entries. The current language is
// the stored choice "LANG", else the device language matched against the ids, else English. It is fixed for
// the life of the scene: a new choice is stored and the scene reloaded.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"

namespace d2g {

class Text;

class LanguageControl : public Component {
  public:
    static constexpr int kEnglish = 0;
    static constexpr int kKorean = 1;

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
    int CurrentLanguageIndex();
    int GetLanguageIndex() { return CurrentLanguageIndex(); }
    // Number of languages the asset holds.
    int LanguageCount();

    // --- choosing ---
    // Detection from the device language; stores "LANG" (flushed at once) only when an id matched.
    void GetCurrentLanguage();
    // Makes `index` current and loads its table (no range check beyond falling back to English).
    void GetCurrentLanguageWithIndex(int index);

    // --- fonts ---
    // Switches a widget laid out in the Korean font to the current language's font, once: a widget already in
    // the right font is left alone, so calling it again changes nothing.
    void SetLanguageToTextComp(Text& text, int unit);

  private:
    struct Language {
        std::string id;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    void EnsureChosen();
    bool ParseAsset();
    void LoadTable(int index);

    std::vector<Language> languages_;
    bool parsed_ = false;
    bool chosen_ = false;

  public:
    int index_Language = kEnglish;
    std::unordered_map<std::string, std::string> obj;
};

}  // namespace d2g
