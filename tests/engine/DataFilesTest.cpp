/*
 * Turns small JSON files into typed records and scene components, and checks that broken files are
 * refused with a useful message. Each test writes its files into a temporary folder and reads them
 * through Resources, either with LoadRecords and a parse function or with a LayoutLoader that
 * knows the registered component types. A component type has to be registered before a layout that
 * uses it is built, and the build itself runs inside LoadScene, so nodes are looked up only after
 * that call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TempDataFolder.h"
#include "engine/DataRecords.h"
#include "engine/Layout.h"
#include "engine/Text.h"

namespace d2g {
namespace {

struct Job {
    int index = 0;
    std::string name;
    std::vector<double> prices;
    int maxLevel = 100;
};

// Fields read without a default must be present, while "_Int_MaxLevel" falls back to 100. The
// position is compared last, so a record with several faults reports a bad field before a wrong
// index.
Job ParseJob(const RecordReader& r) {
    Job j;
    j.index = r.Int("_Int_Index");
    j.name = r.String("name");
    j.prices = r.Doubles("prices");
    j.maxLevel = r.Int("_Int_MaxLevel", 100);
    if (j.index != r.Index()) r.Fail("_Int_Index", "must equal the record's position");
    return j;
}

// Here the list sits under "records"; the refusal cases use a bare list, and both forms are
// accepted. An empty price list is valid, and only the second record replaces the default of 100.
TEST(DataRecords, ReadsRecordsWithDefaults) {
    test::TempDataFolder folder;
    folder.Write("catalogues/jobs.json", R"({"records": [
        {"_Int_Index": 0, "name": "Flyers", "prices": [1, 2.5]},
        {"_Int_Index": 1, "name": "Dishes", "prices": [], "_Int_MaxLevel": 50}]})");
    Resources resources(folder.dir);
    auto jobs = LoadRecords<Job>(resources, "catalogues/jobs.json", ParseJob);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].prices, (std::vector<double>{1, 2.5}));
    EXPECT_EQ(jobs[0].maxLevel, 100);
    EXPECT_EQ(jobs[1].maxLevel, 50);
}

// A faulty file and the complete message it must give. The text is compared whole, so changing the
// wording of an error means changing it here too.
struct BadCatalogue {
    const char* text;
    const char* message;
};

class DataRecordsRefusal : public ::testing::TestWithParam<BadCatalogue> {};

TEST_P(DataRecordsRefusal, NamesTheFileTheRecordAndTheField) {
    test::TempDataFolder folder;
    folder.Write("jobs.json", GetParam().text);
    Resources resources(folder.dir);
    try {
        LoadRecords<Job>(resources, "jobs.json", ParseJob);
        // Reached only if the file was accepted. An exception of another type is not caught here
        // and fails the test as well.
        FAIL() << "accepted " << GetParam().text;
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// The record's name follows its position, as in "record 0 (A)", when it has one; the first case
// lacks it and shows the position alone. A default does not excuse a wrong type, so "9" as text is
// refused. 18446744073709551615 is the largest unsigned 64-bit value and must be reported as out
// of range, not wrapped into a small or negative index.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataRecordsRefusal,
    ::testing::Values(
        BadCatalogue{"[{\"_Int_Index\": 0, \"prices\": []}]", "jobs.json: record 0 field 'name': is missing"},
        BadCatalogue{"[{\"_Int_Index\": 0, \"name\": \"A\", \"prices\": [1, \"x\"]}]",
                     "jobs.json: record 0 (A) field 'prices': expected a list of numbers"},
        BadCatalogue{"[{\"_Int_Index\": 0.5, \"name\": \"A\", \"prices\": []}]",
                     "jobs.json: record 0 (A) field '_Int_Index': expected a whole number"},
        BadCatalogue{"[{\"_Int_Index\": 3, \"name\": \"A\", \"prices\": []}]",
                     "jobs.json: record 0 (A) field '_Int_Index': must equal the record's position"},
        BadCatalogue{"[{\"_Int_Index\": 0, \"name\": \"A\", \"prices\": [], \"_Int_MaxLevel\": \"9\"}]",
                     "jobs.json: record 0 (A) field '_Int_MaxLevel': expected a whole number"},
        BadCatalogue{"[{\"_Int_Index\": 18446744073709551615, \"name\": \"A\", \"prices\": []}]",
                     "jobs.json: record 0 (A) field '_Int_Index': is out of range"},
        BadCatalogue{"[7]", "jobs.json: record 0: a record must be an object"},
        BadCatalogue{"{\"jobs\": []}", "jobs.json: expected a list of records (or {\"records\": [...]})"},
        BadCatalogue{"[{", "jobs.json: not valid JSON"}));

TEST(DataRecords, AMissingFileIsAnError) {
    test::TempDataFolder folder;
    Resources resources(folder.dir);
    EXPECT_THROW(LoadRecords<Job>(resources, "none.json", ParseJob), DataError);
}

struct Tuned : Component {
    int _Int_TaxRate = 0;
    std::string _Str_Name;
    // The same function receives values from the layout and from the scene's tuning file, so a
    // component needs no code of its own to be tunable.
    void Configure(ComponentConfig& c) override {
        c.Get("_Int_TaxRate", _Int_TaxRate);
        c.Get("_Str_Name", _Str_Name);
    }
};

// The tuning is keyed by component type, not by node. It replaces the 10 that node "a" gives and
// also reaches "b", which gives nothing, so both end at 33. The name of "a" is not in the tuning
// and stays as the layout has it. The tuning file opens with a comment line, which the reader must
// accept.
TEST(LayoutTuning, SceneValuesApplyByTypeAndWinOverTheLayout) {
    test::TempDataFolder folder;
    folder.Write("scenes/one.json", R"(// tuning
        {"Tuned": {"_Int_TaxRate": 33}})");
    folder.Write("layouts/one.json", R"({"tuning": "scenes/one.json", "canvas": [
        {"name": "a", "components": [{"type": "Tuned", "_Int_TaxRate": 10, "_Str_Name": "a"}]},
        {"name": "b", "components": [{"type": "Tuned"}]}]})");
    test::EngineFixture fx;
    Resources resources(folder.dir);
    ComponentRegistry registry;
    registry.Register<Tuned>("Tuned");
    LayoutLoader loader(resources, registry);
    // This runs only when LoadScene builds the scene. It holds the loader by reference, so the
    // loader, its registry and its resources must still exist then.
    fx.AddScene(1, [&](Scene& s) { loader.Build(s, "layouts/one.json"); });
    fx.engine->LoadScene(1);
    Scene& s = fx.Active();
    EXPECT_EQ(s.FindNode("a")->GetComponent<Tuned>()->_Int_TaxRate, 33);
    EXPECT_EQ(s.FindNode("a")->GetComponent<Tuned>()->_Str_Name, "a");
    EXPECT_EQ(s.FindNode("b")->GetComponent<Tuned>()->_Int_TaxRate, 33);
}

struct Labelled : Component {
    Text* label = nullptr;
    // The layout gives a node's name, and Ref turns it into a pointer to the Text on that node.
    void Configure(ComponentConfig& c) override { c.Ref("label", label); }
};

TEST(LayoutTuning, ReferencesWireToTheNearestNodeOfThatName) {
    // Two copies of one prefab: each must reach its own label, not the first in the scene.
    test::TempDataFolder folder;
    folder.Write("layouts/cells.json", R"({"canvas": [
        {"name": "Cell", "components": [{"type": "Labelled", "label": "Label"}],
         "children": [{"name": "Label", "components": [{"type": "Text", "text": "one"}]}]},
        {"name": "Cell", "components": [{"type": "Labelled", "label": "Label"}],
         "children": [{"name": "Label", "components": [{"type": "Text", "text": "two"}]}]}]})");
    test::EngineFixture fx;
    Resources resources(folder.dir);
    ComponentRegistry registry;
    // The layout also uses the engine's own "Text" type, which a new registry has to be given
    // before the build.
    ComponentRegistry::RegisterEngineTypes(registry);
    registry.Register<Labelled>("Labelled");
    LayoutLoader loader(resources, registry);
    fx.AddScene(1, [&](Scene& s) { loader.Build(s, "layouts/cells.json"); });
    fx.engine->LoadScene(1);
    auto cells = fx.Active().FindAllNamed("Cell");
    ASSERT_EQ(cells.size(), 2u);
    // Both cells have a child of the same name. A search from the top of the scene would give
    // "one" to both, so the second cell's "two" is what proves the nearest node is taken.
    EXPECT_EQ(cells[0]->GetComponent<Labelled>()->label->GetText(), "one");
    EXPECT_EQ(cells[1]->GetComponent<Labelled>()->label->GetText(), "two");
}

// "a.json" uses "b.json", which uses "a.json" again, so following them would not end. The loader
// stops at a depth limit, and the words looked for in the message are those of that limit.
TEST(LayoutUse, FilesThatUseEachOtherAreAnErrorNotAHang) {
    test::TempDataFolder folder;
    folder.Write("a.json", R"({"nodes": [{"name": "A", "children": [{"use": "b.json"}]}]})");
    folder.Write("b.json", R"({"nodes": [{"name": "B", "children": [{"use": "a.json"}]}]})");
    folder.Write("loop.json", R"({"canvas": [{"use": "a.json"}]})");
    test::EngineFixture fx;
    Resources resources(folder.dir);
    ComponentRegistry registry;
    LayoutLoader loader(resources, registry);
    bool refused = false;
    // The error is caught inside the build function, so it does not pass through LoadScene. The
    // flag stays false if the build succeeds or fails for some other reason, and the test then
    // fails.
    fx.AddScene(1, [&](Scene& s) {
        try {
            loader.Build(s, "loop.json");
        } catch (const LayoutError& e) {
            refused = std::string(e.what()).find("nest deeper") != std::string::npos;
        }
    });
    fx.engine->LoadScene(1);
    EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace d2g
