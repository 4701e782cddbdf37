/*
 * Reads the language asset, settles on one language and serves its texts from a map. Wake, the
 * text lookups and the font rules go through EnsureChosen, which takes the stored choice or falls
 * back to detection; both paths end in LoadTable, which fills the map. A component that asks
 * before this one's Wake therefore still gets its text. A failed parse leaves the tables empty,
 * and lookups then find nothing.
 */
#include "shell/LanguageControl.h"

#include <pugixml.hpp>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/Log.h"

namespace d2g {
namespace {

// All text inside an element, joined in document order (nested markup included).
void AppendText(const pugi::xml_node& node, std::string& out) {
    // Text before, inside and after a nested element is joined without separators. By default
    // pugixml drops text nodes made only of whitespace, so a lone space between two nested
    // elements is lost.
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            AppendText(child, out);
    }
}

// Every <lang> element, wherever it stands, in document order.
void CollectLanguages(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
    // A match is not searched further, so a language element inside another one is not collected
    // separately.
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) == "lang")
            out.push_back(child);
        else
            CollectLanguages(child, out);
    }
}

// The display-name table, by language index: each name in its own script.
constexpr const char* kDisplayNames[LanguageControl::kDisplayNameCount] = {
    "ENGLISH",  "한국어",  "日本語",    "漢語",       "汉语",   "Deutsch", "Français", "Portuguese",
    "italiano", "Español", "Indonésia", "Tiếng Việt", "Türkçe", "ภาษาไทย", "русский",  "हिंदी",
};

}  // namespace

std::optional<std::vector<LanguageControl::LanguageTable>> LanguageControl::ParseLanguageAsset(
    std::string_view xml, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    // Text without a single element, such as an empty file, also fails here; well-formed XML
    // without languages passes and gives an empty list.
    if (!result) {
        if (error) *error = Cat(result.description(), " at byte ", result.offset);
        return std::nullopt;
    }
    // These are handles into doc, not copies, so ids, names and texts must be copied into the
    // tables before doc goes out of scope.
    std::vector<pugi::xml_node> langs;
    CollectLanguages(doc, langs);
    std::vector<LanguageTable> tables;
    tables.reserve(langs.size());
    for (const pugi::xml_node& lang : langs) {
        LanguageTable table;
        // pugixml returns an empty string for a missing attribute, so a language without an id is
        // kept and still takes up its index.
        table.id = lang.attribute("id").value();
        for (const pugi::xml_node& entry : lang.children("object")) {
            std::string text;
            AppendText(entry, text);
            table.entries.emplace_back(entry.attribute("name").value(), std::move(text));
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

const char* LanguageControl::LanguageDisplayName(int index) {
    if (index < 0 || index >= kDisplayNameCount) return "ERROR";
    return kDisplayNames[index];
}

LanguageControl* LanguageControl::Instance(Scene& scene) {
    return scene.Find<LanguageControl>();
}

void LanguageControl::Configure(ComponentConfig& config) {
    config.Get("GameAsset", GameAsset);
    config.Get("_Font_ENG", _Font_ENG);
    config.Get("_Font_ENG_1", _Font_ENG_1);
    config.Get("_Font_Korea", _Font_Korea);
    config.Get("_Font_ETC", _Font_ETC);
}

void LanguageControl::Wake() {
    EnsureChosen();
}

std::string LanguageControl::getCurrentLanguageText(std::string_view key) {
    const std::string* text = FindText(key);
    return text ? *text : std::string();
}

// The pointer leads into the map and holds only until the next LoadTable, which clears it.
const std::string* LanguageControl::FindText(std::string_view key) {
    EnsureChosen();
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &it->second;
}

int LanguageControl::CurrentLanguageIndex() {
    EnsureChosen();
    return index_Language;
}

// Parses but does not choose: EnsureChosen calls this while chosen_ is still false, so choosing
// here would recurse without end.
int LanguageControl::LanguageCount() {
    ParseAsset();
    return static_cast<int>(languages_.size());
}

// Item 7 is looked up as "ITEM_7"; if that key is absent the name is empty and only the fixed word
// remains.
std::string LanguageControl::GetCurrentLanguageItemRequireText(int itemIndex) {
    std::string name = getCurrentLanguageText("ITEM_" + std::to_string(itemIndex));
    // Korean puts the verb after the name.
    if (CurrentLanguageIndex() == kKorean) return name + " 필요";
    return "Require " + name;
}

void LanguageControl::GetCurrentLanguage() {
    chosen_ = true;
    ParseAsset();
    int found = -1;
    if (DeviceServices* device = scene().platform().device) {
        std::string deviceLanguage = device->DeviceLanguage();
        for (size_t i = 0; i < languages_.size(); ++i) {
            // The comparison is exact, including case, and the first match wins when two tables
            // share an id.
            if (languages_[i].id == deviceLanguage) {
                found = static_cast<int>(i);
                break;
            }
        }
    }
    if (found >= 0) {
        // Stored at once: the choice decides every text of the next start too.
        PreferenceStore& prefs = *scene().platform().prefs;
        prefs.SetInt("LANG", found);
        if (!prefs.Flush()) LogWarning("Language: the detected language could not be saved yet");
    }
    // Nothing matched: English, and "LANG" stays absent so the next start looks again.
    LoadTable(found >= 0 ? found : kEnglish);
}

void LanguageControl::GetCurrentLanguageWithIndex(int index) {
    chosen_ = true;
    LoadTable(index);
}

// With size 30 and unit 3, Korean ends at size 33 and maximum 33, the other languages at size 27
// and maximum 33. The widget's font name is the only record that the switch was made, so
// _Font_Korea must differ from the other font names or repeated calls would keep shifting the
// size.
void LanguageControl::SetLanguageToTextComp(Text& text, int unit) {
    int language = CurrentLanguageIndex();
    // Read before the setters run, because both new values start from the size the widget has now.
    float size = text.FontSize();
    if (language == kKorean) {
        if (text.Font() == _Font_Korea) return;
        text.SetFont(_Font_Korea);
        text.SetMaxAutoSize(size + static_cast<float>(unit));
        text.SetFontSize(size + static_cast<float>(unit));
        return;
    }
    if (text.Font() != _Font_Korea) return;
    text.SetFont(language == kEnglish ? _Font_ENG : _Font_ETC);
    text.SetMaxAutoSize(size + static_cast<float>(unit));
    text.SetFontSize(size - static_cast<float>(unit));
}

void LanguageControl::SetLanguageToTextComp_1(Text& text, int unit) {
    int language = CurrentLanguageIndex();
    float size = text.FontSize();
    if (language == kEnglish) {
        // As above, a font other than the Korean one means the widget is already switched or was
        // never meant to be.
        if (text.Font() != _Font_Korea) return;
        text.SetFont(_Font_ENG_1);
        text.SetMaxAutoSize(size + static_cast<float>(unit));
        text.SetFontSize(size - static_cast<float>(unit));
    } else if (language == kKorean) {
        if (text.Font() == _Font_Korea) return;
        text.SetFont(_Font_Korea);
        text.SetMaxAutoSize(size + static_cast<float>(unit));
        text.SetFontSize(size + static_cast<float>(unit));
    }
    // Every other language keeps the widget as it was laid out.
}

void LanguageControl::EnsureChosen() {
    if (chosen_) return;
    int stored = scene().platform().prefs->GetInt("LANG", -1);
    // With 3 languages in the asset, a stored 5 is refused and detection runs, replacing the
    // stored value if an id matches. An unreadable asset counts 0 languages, so no stored choice
    // passes, but none is overwritten either.
    if (stored >= 0 && stored < LanguageCount()) {
        GetCurrentLanguageWithIndex(stored);
        return;
    }
    if (stored >= 0)
        LogWarning("Language: stored language ", stored, " is not in the language asset; detecting again");
    GetCurrentLanguage();
}

bool LanguageControl::ParseAsset() {
    if (parsed_) return !languages_.empty();
    // Set before reading, so a missing or damaged asset is logged once and later calls return
    // false without trying again.
    parsed_ = true;
    languages_.clear();
    std::optional<std::string> xml = scene().engine().resources().ReadText(GameAsset);
    if (!xml) {
        LogError("Language: cannot read the language asset '", GameAsset, "'; texts stay empty");
        return false;
    }
    std::string error;
    auto tables = ParseLanguageAsset(*xml, &error);
    if (!tables) {
        LogError("Language: the language asset '", GameAsset, "' is damaged (", error, "); texts stay empty");
        return false;
    }
    languages_ = std::move(*tables);
    return !languages_.empty();
}

void LanguageControl::LoadTable(int index) {
    ParseAsset();
    // Cleared before the index is checked, so texts of the previous language cannot linger when no
    // table can be loaded.
    obj.clear();
    if (index < 0 || index >= static_cast<int>(languages_.size())) {
        if (!languages_.empty())
            LogWarning("Language: no language ", index, " in the asset; showing English");
        index = kEnglish;
    }
    // With no tables at all, the check above has already turned the index into English, so this
    // never holds an index the asset lacks except 0.
    index_Language = index;
    if (languages_.empty()) return;
    const LanguageTable& language = languages_[static_cast<size_t>(index)];
    // Chinese characters in this scene's texts take the language's own regional shapes.
    scene().engine().renderer().SetTextLanguage(language.id);
    obj.reserve(language.entries.size());
    std::string twice;
    // emplace leaves an existing entry alone and reports false, which is how a repeated key is
    // noticed and collected for one joint warning.
    for (const auto& [key, text] : language.entries) {
        // A key given twice keeps its first text, so a stray copy further down cannot change a shown text.
        if (!obj.emplace(key, text).second) twice += (twice.empty() ? "'" : ", '") + key + "'";
    }
    if (!twice.empty())
        LogWarning("Language: language ", index, " of '", GameAsset,
                   "' gives these keys more than once; the ", "first text of each is used: ", twice);
}

}  // namespace d2g
