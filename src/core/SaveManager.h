#pragma once
// When the preference store goes to disk. Progress counters write through a deferred save, which flushes the
// store only at every 60th call, so that a tapping player does not hit the disk every tap; flags, purchases
// made with gems and everything that must survive a crash use the immediate save. The count is static: it
// carries over from one space scene to the next.
#include "platform/PreferenceStore.h"

namespace d2g {

class SaveManager {
  public:
    // Deferred saves counted since the last flush.
    static inline int _Int_SaveCount = 0;
    static constexpr int _Int_MaxSaveCount = 60;

    // Deferred save: counts the write; the 60th one flushes.
    static void Save(PreferenceStore& prefs);
    // Immediate save: flushes now and starts counting anew. A failed flush is logged; its writes stay pending
    // in the store and go to disk with the next flush.
    static void SaveImd(PreferenceStore& prefs);

    static void ResetCountForTests() { _Int_SaveCount = 0; }
};

}  // namespace d2g
