// The flush policy: deferred saves reach the disk at every 60th call, immediate saves at once, and a failed
// flush keeps its writes for the next one.
#include <gtest/gtest.h>

#include "core/SaveManager.h"
#include "platform/local/MemoryPreferenceStore.h"

namespace d2g {
namespace {

class SaveManagerTest : public ::testing::Test {
  protected:
    SaveManagerTest() { SaveManager::ResetCountForTests(); }
    ~SaveManagerTest() override { SaveManager::ResetCountForTests(); }

    void DeferredWrites(int count) {
        for (int i = 0; i < count; ++i) {
            prefs.SetInt("KEY_3" + std::to_string(i % 7), i);
            SaveManager::Save(prefs);
        }
    }

    MemoryPreferenceStore prefs;
};

TEST_F(SaveManagerTest, SixtiethDeferredSaveFlushesAndRestartsTheCount) {
    DeferredWrites(59);
    EXPECT_EQ(prefs.FlushCount(), 0);
    EXPECT_EQ(SaveManager::_Int_SaveCount, 59);
    EXPECT_GT(prefs.PendingCount(), 0);

    DeferredWrites(1);
    EXPECT_EQ(prefs.FlushCount(), 1);
    EXPECT_EQ(SaveManager::_Int_SaveCount, 0);
    EXPECT_EQ(prefs.PendingCount(), 0);

    DeferredWrites(59);
    EXPECT_EQ(prefs.FlushCount(), 1);
}

TEST_F(SaveManagerTest, ImmediateSaveFlushesAndRestartsTheCount) {
    DeferredWrites(30);
    SaveManager::SaveImd(prefs);
    EXPECT_EQ(prefs.FlushCount(), 1);
    EXPECT_EQ(SaveManager::_Int_SaveCount, 0);

    DeferredWrites(59);  // counted from the immediate save, not from the start
    EXPECT_EQ(prefs.FlushCount(), 1);
    DeferredWrites(1);
    EXPECT_EQ(prefs.FlushCount(), 2);
}

TEST_F(SaveManagerTest, FailedFlushIsLoggedAndRetriedByTheNextSave) {
    prefs.SetString("KEY_0", "125");
    prefs.SetFailFlush(true);
    testing::internal::CaptureStderr();
    SaveManager::SaveImd(prefs);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Saving the progress failed"), std::string::npos) << log;
    EXPECT_EQ(prefs.FailedFlushCount(), 1);
    EXPECT_EQ(prefs.PendingCount(), 1);

    prefs.SetFailFlush(false);
    DeferredWrites(SaveManager::_Int_MaxSaveCount);
    EXPECT_EQ(prefs.FlushCount(), 1);
    EXPECT_EQ(prefs.PendingCount(), 0);  // the failed write went with it
}

}  // namespace
}  // namespace d2g
