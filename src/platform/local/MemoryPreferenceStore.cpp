/*
 * Decides each commit by failFlush_ alone and counts the outcome; the changes are ignored.
 */
#include "platform/local/MemoryPreferenceStore.h"

namespace d2g {

bool MemoryPreferenceStore::Commit(const std::vector<PreferenceChange>&) {
    if (failFlush_) {
        ++failedFlushCount_;
        return false;
    }
    ++flushCount_;
    return true;
}

}  // namespace d2g
