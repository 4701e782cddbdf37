#pragma once
// A preference store that lives only in memory, for tests and headless runs. It keeps the same rules as the
// real store (typed reads, pending writes until a flush) and lets a test count flushes or make them fail, to
// check what the game does when saving goes wrong.
#include <vector>

#include "platform/CachedPreferenceStore.h"

namespace d2g {

class MemoryPreferenceStore : public CachedPreferenceStore {
  public:
    // While on, every Flush fails and leaves the writes pending.
    void SetFailFlush(bool fail) { failFlush_ = fail; }
    // Flush calls that succeeded, and those that failed.
    int FlushCount() const { return flushCount_; }
    int FailedFlushCount() const { return failedFlushCount_; }

  protected:
    bool Commit(const std::vector<PreferenceChange>& changes) override;

  private:
    bool failFlush_ = false;
    int flushCount_ = 0;
    int failedFlushCount_ = 0;
};

}  // namespace d2g
