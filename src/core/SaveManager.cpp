/*
 * Counts deferred saves and passes the due one on to the immediate save.
 */
#include "core/SaveManager.h"

#include "platform/Log.h"

namespace d2g {

void SaveManager::Save(PreferenceStore& prefs) {
    ++_Int_SaveCount;
    if (_Int_SaveCount >= _Int_MaxSaveCount) SaveImd(prefs);
}

void SaveManager::SaveImd(PreferenceStore& prefs) {
    if (!prefs.Flush())
        LogError("Saving the progress failed; ", prefs.PendingCount(), " changes wait for the next save");
    // Restarts after a failed flush too, so deferred saves retry 60 calls later, not on every
    // call.
    _Int_SaveCount = 0;
}

}  // namespace d2g
