#pragma once
// The three boosts a player buys with gems or wins from the lucky cat: auto scratch (magic hands scratch the
// ticket), cat scratch (a cat does it, with its own paw and sounds) and double income (prizes doubled, the
// ticket turns golden). Each is a counter of seconds left, stored under "BUF_0".."BUF_2", counted down once
// per second of game time while the game runs; the scratching boosts stroke the ticket on their own every
// `_Float_AutoScratchFrame` seconds. An icon with a timer text shows each running boost.
//
// A child of the game manager's node; the game manager finds it at wake.
#include "engine/Component.h"

namespace d2g {

class GameManager;
class Image;
class Text;

class BuffManager : public Component {
  public:
    // --- wired by the scene ---
    GameManager* _GameManager = nullptr;
    Image* _Image_AutoScratch = nullptr;
    Text* _Text_TimerAutoScratch = nullptr;
    Image* _Image_CatScratch = nullptr;
    Text* _Text_TimerCatScratch = nullptr;
    Image* _image_DoubleIncome = nullptr;
    Text* _Text_TimerDoubleIncome = nullptr;

    // --- scene values: seconds one purchase adds, and the stroke interval of the scratching boosts ---
    int _Int_MaxBufTime_AutoScratch = 300;
    int _Int_MaxBufTime_CatScratch = 180;
    int _Int_MaxBufTime_DoubleIncome = 300;
    float _Float_AutoScratchFrame = 0.1f;

    // --- seconds left; a boost runs while its counter is above 0 ---
    int _Int_BufCount_AutoScratch = 0;
    int _Int_BufCount_CatScratch = 0;
    int _Int_BufCount_DoubleIncome = 0;

    static constexpr const char* _KEY_BUFAUTOSCRATCH = "BUF_0";
    static constexpr const char* _KEY_BUFCATSCRATCH = "BUF_1";
    static constexpr const char* _KEY_BUFDOUBLEINCOME = "BUF_2";
    // The long double income of the lucky cat lasts this many purchases.
    static constexpr int kLongDoubleIncomeFactor = 6;

    void Configure(ComponentConfig& config) override;
    void Wake() override;
    void OnPause(bool paused) override;  // counters stored on pause, read back on resume

    // Restarts the boosts from the store: icons, timers and the per-second tick.
    void init();

    // --- the stored counters ---
    void LoadBufCount();
    void SaveBufCount();   // deferred save
    void ResetBufCount();  // 0 under the three keys, immediate save; the counters in memory stay

    // --- adding time: a negative counter starts from 0; doubled adds twice the purchase ---
    void AddBufCount_AutoScratch(bool doubled);
    void AddBufCount_CatScratch(bool doubled);
    void AddBufCount_DoubleIncome(bool doubled);
    void AddBufCount_DoubleIncome_Quard();  // six purchases of double income; the timer text is left

    // --- running boosts ---
    bool BufIsOn_AutoScratch() const;  // the cat takes over while both run
    bool BufIsOn_CatScratch() const;
    bool BufIsOn_DoubleIncome() const;

    // The per-second tick and the strokes of the scratching boosts (for the life of the scene).
    Routine CheckBuf();

  private:
    void RefreshIcons();
    static void SetTimerText(Text* text, int seconds);
};

}  // namespace d2g
