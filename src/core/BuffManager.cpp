/*
 * Keeps three counters of seconds in memory, mirrors them in the preference store and spends them
 * in one endless routine. init loads the counters and starts CheckBuf; the adding methods may
 * raise a counter at any moment, and the routine sees it on its next pass. A pass has two jobs at
 * different rates: once more than a second has gone by it takes time off and saves, and on every
 * pass it strokes the ticket or lets the music go back. The game is reached through _GameManager,
 * which may be null.
 */
#include "core/BuffManager.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace d2g {
namespace {

// Adds `seconds` to a counter; a stored negative counter starts from 0, and the sum stops at the largest int.
int AddSeconds(int counter, long long seconds) {
    // Summed in 64 bits so that it can't wrap before the limit applies: 2147483600 + 300 gives
    // 2147483647, and -5 + 300 gives 300.
    long long sum = static_cast<long long>(std::max(counter, 0)) + std::max(seconds, 0LL);
    return static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

// Widened before the multiplication, so doubling a large scene value can't overflow int.
long long Purchase(int maxTime, bool doubled) {
    return static_cast<long long>(maxTime) * (doubled ? 2 : 1);
}

void ShowIcon(Image* icon, bool shown) {
    if (icon) icon->node().SetActive(shown);
}

}  // namespace

void BuffManager::Configure(ComponentConfig& config) {
    config.Ref("_GameManager", _GameManager);
    config.Ref("_Image_AutoScratch", _Image_AutoScratch);
    config.Ref("_Text_TimerAutoScratch", _Text_TimerAutoScratch);
    config.Ref("_Image_CatScratch", _Image_CatScratch);
    config.Ref("_Text_TimerCatScratch", _Text_TimerCatScratch);
    config.Ref("_image_DoubleIncome", _image_DoubleIncome);
    config.Ref("_Text_TimerDoubleIncome", _Text_TimerDoubleIncome);
    config.Get("_Int_MaxBufTime_AutoScratch", _Int_MaxBufTime_AutoScratch);
    config.Get("_Int_MaxBufTime_CatScratch", _Int_MaxBufTime_CatScratch);
    config.Get("_Int_MaxBufTime_DoubleIncome", _Int_MaxBufTime_DoubleIncome);
    config.Get("_Float_AutoScratchFrame", _Float_AutoScratchFrame);
}

void BuffManager::Wake() {
    // A manager wired by the scene is kept; the nearest one up the tree comes next, then the
    // scene's instance.
    if (!_GameManager) _GameManager = node().GetComponentInParent<GameManager>();
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
}

void BuffManager::OnPause(bool paused) {
    // Nothing is counted while the game is away; what was left is kept for its return.
    if (paused)
        SaveBufCount();
    else
        LoadBufCount();
}

void BuffManager::init() {
    // Without this a second init would leave two CheckBuf routines running, each taking its own
    // seconds off.
    StopAllRoutines();
    LoadBufCount();
    SetTimerText(_Text_TimerAutoScratch, _Int_BufCount_AutoScratch);
    SetTimerText(_Text_TimerCatScratch, _Int_BufCount_CatScratch);
    SetTimerText(_Text_TimerDoubleIncome, _Int_BufCount_DoubleIncome);
    RefreshIcons();
    StartRoutine("CheckBuf", CheckBuf());
}

// --- the stored counters ---

void BuffManager::LoadBufCount() {
    PreferenceStore& prefs = *scene().platform().prefs;
    _Int_BufCount_AutoScratch = prefs.GetInt(_KEY_BUFAUTOSCRATCH, 0);
    _Int_BufCount_CatScratch = prefs.GetInt(_KEY_BUFCATSCRATCH, 0);
    _Int_BufCount_DoubleIncome = prefs.GetInt(_KEY_BUFDOUBLEINCOME, 0);
}

void BuffManager::SaveBufCount() {
    // During a reset's fade the wiped counters must not come back from memory.
    if (_GameManager && _GameManager->ProgressFrozen()) return;
    PreferenceStore& prefs = *scene().platform().prefs;
    prefs.SetInt(_KEY_BUFAUTOSCRATCH, _Int_BufCount_AutoScratch);
    prefs.SetInt(_KEY_BUFCATSCRATCH, _Int_BufCount_CatScratch);
    prefs.SetInt(_KEY_BUFDOUBLEINCOME, _Int_BufCount_DoubleIncome);
    SaveManager::Save(prefs);
}

// Writes the store alone, so a later SaveBufCount that ProgressFrozen doesn't hold back would
// store the old seconds again.
void BuffManager::ResetBufCount() {
    PreferenceStore& prefs = *scene().platform().prefs;
    prefs.SetInt(_KEY_BUFAUTOSCRATCH, 0);
    prefs.SetInt(_KEY_BUFCATSCRATCH, 0);
    prefs.SetInt(_KEY_BUFDOUBLEINCOME, 0);
    SaveManager::SaveImd(prefs);
}

// --- adding time ---

void BuffManager::AddBufCount_AutoScratch(bool doubled) {
    _Int_BufCount_AutoScratch =
        AddSeconds(_Int_BufCount_AutoScratch, Purchase(_Int_MaxBufTime_AutoScratch, doubled));
    SetTimerText(_Text_TimerAutoScratch, _Int_BufCount_AutoScratch);
    SaveBufCount();
}

void BuffManager::AddBufCount_CatScratch(bool doubled) {
    _Int_BufCount_CatScratch =
        AddSeconds(_Int_BufCount_CatScratch, Purchase(_Int_MaxBufTime_CatScratch, doubled));
    SetTimerText(_Text_TimerCatScratch, _Int_BufCount_CatScratch);
    SaveBufCount();
}

void BuffManager::AddBufCount_DoubleIncome(bool doubled) {
    _Int_BufCount_DoubleIncome =
        AddSeconds(_Int_BufCount_DoubleIncome, Purchase(_Int_MaxBufTime_DoubleIncome, doubled));
    SetTimerText(_Text_TimerDoubleIncome, _Int_BufCount_DoubleIncome);
    SaveBufCount();
}

// With the default of 300 s this adds 1800 s. The timer text catches up at CheckBuf's next tick,
// which rewrites it after taking a second off.
void BuffManager::AddBufCount_DoubleIncome_Quard() {
    _Int_BufCount_DoubleIncome =
        AddSeconds(_Int_BufCount_DoubleIncome,
                   static_cast<long long>(_Int_MaxBufTime_DoubleIncome) * kLongDoubleIncomeFactor);
    SaveBufCount();
}

// --- running boosts ---

bool BuffManager::BufIsOn_AutoScratch() const {
    // With cat 20 and auto 50 this is false, yet the auto scratch icon stays shown, because
    // RefreshIcons looks at each counter alone.
    return _Int_BufCount_AutoScratch > 0 && _Int_BufCount_CatScratch <= 0;
}

bool BuffManager::BufIsOn_CatScratch() const {
    return _Int_BufCount_CatScratch > 0;
}

bool BuffManager::BufIsOn_DoubleIncome() const {
    return _Int_BufCount_DoubleIncome > 0;
}

// --- the tick ---

Routine BuffManager::CheckBuf() {
    double stamp = scene().Time().time;
    for (;;) {
        // A tick takes off one second however long the gap was: stamp restarts from the current
        // time, so a 5 s gap costs one second and nothing is caught up.
        if (scene().Time().time - stamp > 1.0) {
            bool changed = false;
            bool catWorking = false;
            // The cat works first; the magic hands wait for it and keep their seconds.
            if (_Int_BufCount_CatScratch > 0) {
                --_Int_BufCount_CatScratch;
                SetTimerText(_Text_TimerCatScratch, _Int_BufCount_CatScratch);
                changed = true;
                // catWorking stays false on the cat's last second, so the hands start in the same
                // tick: cat 1 and auto 10 become 0 and 9.
                if (_Int_BufCount_CatScratch == 0) {
                    // The paw leaves: the ticket gets its spoon back.
                    if (_GameManager) _GameManager->InitLottery();
                } else {
                    catWorking = true;
                }
            }
            if (!catWorking && _Int_BufCount_AutoScratch > 0) {
                --_Int_BufCount_AutoScratch;
                SetTimerText(_Text_TimerAutoScratch, _Int_BufCount_AutoScratch);
                changed = true;
            }
            if (_Int_BufCount_DoubleIncome > 0) {
                // Called before the decrement, so the tick that goes from 1 to 0 still asks for
                // gold; the next tick asks for the plain ticket.
                if (_GameManager) _GameManager->SetGoldenTicket(true);
                --_Int_BufCount_DoubleIncome;
                SetTimerText(_Text_TimerDoubleIncome, _Int_BufCount_DoubleIncome);
                // This one save also covers the scratch counters changed above.
                SaveBufCount();
            } else {
                if (_GameManager) _GameManager->SetGoldenTicket(false);
                if (changed) SaveBufCount();
            }
            RefreshIcons();
            stamp = scene().Time().time;
        }

        // Outside the one-second test: with the default interval of 0.1 s there are about ten
        // strokes a second.
        if (_Int_BufCount_CatScratch > 0 || _Int_BufCount_AutoScratch > 0) {
            if (_GameManager) _GameManager->Scratch();
        } else if (_GameManager) {
            // The boosts played the fever tune; without them and without a fever it goes back.
            _GameManager->BackToNormalMusicUnlessFever();
        }
        co_await WaitSeconds{_Float_AutoScratchFrame};
    }
}

void BuffManager::RefreshIcons() {
    ShowIcon(_Image_AutoScratch, _Int_BufCount_AutoScratch > 0);
    ShowIcon(_Image_CatScratch, _Int_BufCount_CatScratch > 0);
    ShowIcon(_image_DoubleIncome, _Int_BufCount_DoubleIncome > 0);
}

void BuffManager::SetTimerText(Text* text, int seconds) {
    if (!text) return;
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, seconds).ptr;
    // to_chars writes no terminator, hence the end pointer; 16 places hold any int, which takes 11
    // characters at most.
    std::string shown(digits, end);
    shown += 's';
    text->SetText(std::move(shown));
}

}  // namespace d2g
