// The shipped language text asset (data/lang/languages.xml) against the game that reads it: the sixteen
// languages in the display-name order under the names the device reports, and a text for every key the game
// looks up, in every language. A language the asset does not carry yet fails with its name; a failure lists
// the keys each language lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Catalogues.h"
#include "engine/DataRecords.h"
#include "engine/Resources.h"
#include "shell/LanguageControl.h"

namespace d2g::test {
namespace {

using Json = nlohmann::json;

// The ids in language-index order: the names the device services report for these languages.
constexpr const char* kLanguageIds[LanguageControl::kDisplayNameCount] = {
    "English",    "Korean",  "Japanese", "ChineseTraditional", "ChineseSimplified", "German",  "French",
    "Portuguese", "Italian", "Spanish",  "Indonesian",         "Vietnamese",        "Turkish", "Thai",
    "Russian",    "Hindi",
};

// The asset is parsed once, on the first call, and every test here shares the result. An
// unreadable file and one that does not parse both come back as an empty list, so a caller must
// check the size before indexing.
const std::vector<LanguageControl::LanguageTable>& ShippedLanguages() {
    static const std::vector<LanguageControl::LanguageTable> tables = [] {
        Resources resources(D2G_TEST_DATA_DIR);
        std::optional<std::string> xml = resources.ReadText("lang/languages.xml");
        if (!xml) return std::vector<LanguageControl::LanguageTable>{};
        return LanguageControl::ParseLanguageAsset(*xml).value_or(
            std::vector<LanguageControl::LanguageTable>{});
    }();
    return tables;
}

// A missing file and malformed text both give nullopt, so callers report a single "cannot be read"
// problem for either.
std::optional<Json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // The third argument turns exceptions off, so a syntax error comes back as a discarded value,
    // which the next line tests for. The fourth lets the parser skip comments.
    Json parsed = Json::parse(text.str(), nullptr, false, true);  // designer comments allowed
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// Every text_Key of a MultiLanguage component anywhere in a layout.
void CollectLayoutKeys(const Json& value, std::set<std::string>& keys) {
    if (value.is_object()) {
        if (value.value("type", "") == "MultiLanguage" && value.contains("text_Key") &&
            value["text_Key"].is_string())
            keys.insert(value["text_Key"].get<std::string>());
        // The walk goes on below a matching component as well, because another one may be nested
        // at any depth. The set absorbs a key that several widgets share.
        for (const auto& [name, child] : value.items()) CollectLayoutKeys(child, keys);
    } else if (value.is_array()) {
        for (const Json& child : value) CollectLayoutKeys(child, keys);
    }
}

// The keys the game looks up, with the problems met while working them out.
struct LookedUpKeys {
    std::set<std::string> keys;
    std::vector<std::string> problems;
};

// Gathers the keys once from four sources: fixed names, the counts in the scene file, the
// catalogue sizes and the layout captions. Trouble is written to the problem list instead of
// asserted, because gtest's ASSERT macros need a function returning void; each language's test
// then reports the list.
const LookedUpKeys& KeysTheGameLooksUp() {
    static const LookedUpKeys result = [] {
        LookedUpKeys out;
        auto add = [&](std::string key) { out.keys.insert(std::move(key)); };
        // Both bounds are inclusive: family("TAB_", 0, 4) adds TAB_0 to TAB_4. With to below from
        // nothing is added, so a count of 0, passed on as 0 - 1, yields no key.
        auto family = [&](const std::string& prefix, int from, int to) {
            for (int i = from; i <= to; ++i) add(prefix + std::to_string(i));
        };

        // Fixed keys.
        for (int i : {0, 2, 3, 4}) add("INTRO_" + std::to_string(i));
        family("TASK_", 0, 3);
        family("TASK_", 100, 103);
        add("TASK_200");
        // These numbers have gaps, so they are listed instead of given as a range. Each one needs
        // both its T and its D key.
        for (int i : {0, 1, 3, 6, 7}) {
            add("NOTI_T" + std::to_string(i));
            add("NOTI_D" + std::to_string(i));
        }
        family("NOTI_YN_T", 0, 3);
        family("NOTI_YN_D", 0, 3);
        for (const char* key : {"GPGS_0", "GPGS_1", "CENTER_LOGIN", "LNOTI_0", "OFFLINE_T", "OFFLINE_D",
                                "AD_NO", "AD_YES", "BUYSPOON", "STATS_INT", "STATS_LUK", "STATS_MOOD",
                                "STATS_POP", "STATS_WILL", "NOTICE", "Intro", "M"})
            add(key);
        family("TAB_", 0, 4);
        family("HELP_T", 0, 4);
        family("HELP_D", 0, 4);

        // Counts the scene sets: tutorial pages and the character's remarks.
        std::filesystem::path data(D2G_TEST_DATA_DIR);
        std::optional<Json> tuning = ReadJson(data / "scenes" / "space1.json");
        if (!tuning) {
            out.problems.push_back("scenes/space1.json cannot be read");
            // An empty object stands in for the unread file, so the two lookups below still work
            // and add their own problems.
            tuning = Json::object();
        }
        const Json tutorial = tuning->value("TutorialView", Json::object());
        // The setting is a count, so the last key is one lower: a value of 5 asks for TUTO_0 to
        // TUTO_4.
        if (tutorial.contains("_Int_MaxIndex"))
            family("TUTO_", 0, tutorial["_Int_MaxIndex"].get<int>() - 1);
        else
            out.problems.push_back("scenes/space1.json has no TutorialView _Int_MaxIndex");
        const Json comments = tuning->value("Comment_Player", Json::object());
        if (comments.contains("_Int_MaxNumOfPublicComment") && comments.contains("_Arr_MaxNumOfComment")) {
            family("COMMENT_P_", 0, comments["_Int_MaxNumOfPublicComment"].get<int>() - 1);
            // The position in the array becomes the first number of the key and the value there is
            // a count. For example, [3, 2] asks for COMMENT_0_0 to COMMENT_0_2, then COMMENT_1_0
            // and COMMENT_1_1.
            const Json& perClass = comments["_Arr_MaxNumOfComment"];
            for (size_t c = 0; c < perClass.size(); ++c)
                family("COMMENT_" + std::to_string(c) + "_", 0, perClass[c].get<int>() - 1);
        } else {
            out.problems.push_back("scenes/space1.json has no Comment_Player remark counts");
        }

        // Names from the catalogues, by record position (the records stand in index order).
        try {
            Catalogues catalogues = LoadCatalogues(Resources(data));
            // An empty catalogue would make its range end at -1 and quietly add no key, so the
            // test would demand less than it should. It is therefore recorded as a problem.
            if (catalogues.items.empty() || catalogues.lotteries.empty() || catalogues.partTimes.empty() ||
                catalogues.luckyCat.empty())
                out.problems.push_back("a catalogue the texts are named after is empty");
            family("ITEM_", 0, static_cast<int>(catalogues.items.size()) - 1);
            family("LOTTERY_", 0, static_cast<int>(catalogues.lotteries.size()) - 1);
            family("JOB_", 0, static_cast<int>(catalogues.partTimes.size()) - 1);
            // The four families share one count, so every luckyCat record needs a text in each of
            // them.
            for (const char* prefix : {"CAT_T", "CAT_D", "RABBIT_T", "RABBIT_D"})
                family(prefix, 0, static_cast<int>(catalogues.luckyCat.size()) - 1);
        } catch (const std::exception& error) {
            // Catching here keeps the keys gathered so far and lets the layouts still be searched,
            // so one broken source does not hide what the others show.
            out.problems.push_back(std::string("the catalogues cannot be loaded: ") + error.what());
        }

        // Captions of the layouts.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "layouts")) {
            if (entry.path().extension() != ".json") continue;
            std::optional<Json> layout = ReadJson(entry.path());
            if (!layout)
                out.problems.push_back(entry.path().filename().string() + " cannot be read");
            else
                CollectLayoutKeys(*layout, out.keys);
        }
        return out;
    }();
    return result;
}

TEST(LanguageAsset, HoldsTheSixteenLanguagesInDisplayNameOrder) {
    const auto& tables = ShippedLanguages();
    ASSERT_FALSE(tables.empty()) << "lang/languages.xml cannot be read or parsed";
    std::vector<std::string> ids;
    for (const auto& table : tables) ids.push_back(table.id);
    std::vector<std::string> expected(std::begin(kLanguageIds), std::end(kLanguageIds));
    std::string missing;
    // Starts at the number of tables found, so only the absent tail is named: with 14 tables the
    // message lists 14 Russian and 15 Hindi. Sixteen tables in a wrong order leave it empty, and
    // the comparison itself shows the difference.
    for (size_t i = ids.size(); i < expected.size(); ++i)
        missing += " " + std::to_string(i) + " " + expected[i];
    EXPECT_EQ(ids, expected) << "languages not in the asset yet:" << missing;
}

TEST(LanguageAsset, NoLanguageGivesAKeyTwice) {
    for (size_t i = 0; i < ShippedLanguages().size(); ++i) {
        const auto& table = ShippedLanguages()[i];
        std::set<std::string> seen;
        std::string twice;
        // The parsed entries are a plain sequence that keeps repeats, which is what makes them
        // visible here. A key given three times is named twice.
        for (const auto& [key, text] : table.entries)
            if (!seen.insert(key).second) twice += " " + key;
        EXPECT_EQ(twice, "") << "language " << i << " (" << table.id << ") gives these keys twice:" << twice;
    }
}

class LanguageKeysTest : public ::testing::TestWithParam<int> {};

TEST_P(LanguageKeysTest, EveryKeyTheGameLooksUpHasAText) {
    const LookedUpKeys& wanted = KeysTheGameLooksUp();
    for (const std::string& problem : wanted.problems) ADD_FAILURE() << problem;
    // A floor against an empty success: if the sources yielded hardly any keys, the loop below
    // would find nothing missing and pass.
    ASSERT_GT(wanted.keys.size(), 100u);

    int index = GetParam();
    const auto& tables = ShippedLanguages();
    // Must stop the test here, since the next statement indexes the table list.
    ASSERT_LT(index, static_cast<int>(tables.size()))
        << "language " << index << " (" << kLanguageIds[index] << ") is not in the asset yet";
    const auto& table = tables[static_cast<size_t>(index)];
    std::map<std::string, std::string> texts(table.entries.begin(), table.entries.end());
    std::string missing;
    int count = 0;
    for (const std::string& key : wanted.keys) {
        auto it = texts.find(key);
        // A text made only of blanks counts as missing, like an absent key. The search also
        // returns npos for an empty string, so one test covers both.
        if (it == texts.end() || it->second.find_first_not_of(" \t\r\n") == std::string::npos) {
            missing += (count++ ? ", " : "") + key;
        }
    }
    EXPECT_EQ(count, 0) << "language " << index << " (" << table.id << ") has no text for " << count
                        << " keys: " << missing;
}

// Range leaves out its upper bound, so the indices run from 0 to kDisplayNameCount - 1. The
// language id becomes the test's suffix, where gtest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageKeysTest, ::testing::Range(0, LanguageControl::kDisplayNameCount),
                         [](const auto& info) { return std::string(kLanguageIds[info.param]); });

}  // namespace
}  // namespace d2g::test
