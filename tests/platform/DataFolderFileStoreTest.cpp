// Files in the data folder: whole-text round trips that leave no temporary files, names that could leave the
// folder refused for every operation, and where the default data folder lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/local/DataFolder.h"
#include "platform/local/DataFolderFileStore.h"

namespace d2g {
namespace {

// Exercises a file store that keeps whole texts under plain names in one folder, and the choice of
// that folder. Each test works in its own temporary folder and compares what the store reports
// with what is really on disk, using the sorted listing to catch stray files that the store's own
// calls would not reveal. Sorting matters because directory iteration has no fixed order. The last
// test controls the environment variables that decide the default folder.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DataFolderFileStore, WritesReplaceWholeTextAndLeaveNoTemporaryFiles) {
    test::TempFolder temp;
    DataFolderFileStore files(temp / "data");  // created on demand
    EXPECT_FALSE(files.Exists("save.json"));
    EXPECT_EQ(files.ReadText("save.json"), std::nullopt);

    const std::string big(300000, 'g');
    // The explicit length of 8 keeps the bytes after the NUL, which a plain C string would lose.
    const std::string binary("nul\0and\xff", 8);
    // The order matters: the 8 bytes follow 300000 characters, so a write that failed to cut off
    // the old text would leave a long tail behind and the read would differ.
    for (const std::string& text : {std::string("{\"gold\":1}"), big, binary, std::string()}) {
        ASSERT_TRUE(files.WriteText("save.json", text));
        EXPECT_TRUE(files.Exists("save.json"));
        EXPECT_EQ(files.ReadText("save.json"), text);
        EXPECT_EQ(Listing(files.Folder()), std::vector<std::string>{"save.json"});
    }
    EXPECT_TRUE(files.Delete("save.json"));
    EXPECT_FALSE(files.Exists("save.json"));
    EXPECT_EQ(files.ReadText("save.json"), std::nullopt);
    EXPECT_TRUE(files.Delete("save.json"));  // already gone is fine
}

TEST(DataFolderFileStore, FailedWriteLeavesNoTemporaryFile) {
    test::TempFolder temp;
    DataFolderFileStore files(temp.Path());
    std::filesystem::create_directory(temp / "taken");
    EXPECT_FALSE(files.WriteText("taken", "text"));  // a folder cannot be replaced by a file
    EXPECT_FALSE(files.Exists("taken"));
    EXPECT_EQ(files.ReadText("taken"), std::nullopt);
    // Only the folder made above may remain, so whatever the failed write created on its way must
    // be gone.
    EXPECT_EQ(Listing(temp.Path()), std::vector<std::string>{"taken"});
}

TEST(DataFolderFileStore, NamesThatAreNotPlainFileNamesAreRefused) {
    test::TempFolder temp;
    DataFolderFileStore files(temp / "data");
    test::WriteAll(temp / "outside", "keep");
    // This needs the data folder to exist already, as create_directory makes no parents;
    // constructing the store has to have created it.
    std::filesystem::create_directory(temp / "data" / "sub");
    test::WriteAll(temp / "data" / "sub" / "inner", "keep");

    const std::string refused[] = {"",           ".",         "..",
                                   "../outside", "sub/inner", "sub\\inner",
                                   "/etc/hosts", "a/",        std::string("save\0.json", 10)};
    // The name check and each operation are tested separately, so that no operation can skip the
    // check unnoticed.
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DataFolderFileStore::IsPlainName(name));
        EXPECT_FALSE(files.Exists(name));
        EXPECT_EQ(files.ReadText(name), std::nullopt);
        EXPECT_FALSE(files.WriteText(name, "overwritten"));
        EXPECT_FALSE(files.Delete(name));
    }
    EXPECT_EQ(test::ReadAll(temp / "outside"), "keep");
    EXPECT_EQ(test::ReadAll(temp / "data" / "sub" / "inner"), "keep");
    EXPECT_EQ(Listing(temp / "data"), std::vector<std::string>{"sub"});
    // Only the exact names "." and ".." are special: other names that begin with dots pass, and so
    // do names with bytes outside ASCII.
    for (const char* name : {"save.json", ".hidden", "...", "세이브.txt"})
        EXPECT_TRUE(DataFolderFileStore::IsPlainName(name));
}

TEST(DefaultDataFolder, FollowsXdgDataHomeElseHomeAndCreatesIt) {
    test::TempFolder temp;
    const std::string xdg = (temp / "xdg").string();
    const std::string home = (temp / "home").string();
    struct Case {
        std::optional<std::string> xdgDataHome;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {xdg, temp / "xdg" / "dust2gold"},
        {std::nullopt, temp / "home" / ".local" / "share" / "dust2gold"},
        {"", temp / "home" / ".local" / "share" / "dust2gold"},
        {"relative/path", temp / "home" / ".local" / "share" / "dust2gold"},  // relative ones are ignored
    };
    // HOME stays set for all the cases, so the first one also shows that an absolute XDG_DATA_HOME
    // wins over it.
    test::ScopedEnv homeEnv("HOME", home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgDataHome.value_or("<unset>"));
        test::ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(DefaultDataFolder(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
}

}  // namespace
}  // namespace d2g
