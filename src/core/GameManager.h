#pragma once
// The centre of a space scene: it runs the start-up sequence, sends the player to the space the items decide,
// closes open views with the back key (last opened first), fades the screen out to change scene, wipes the
// progress on request, and wraps the wallet and the stored progress for the rest of the game.
//
// One instance per space scene, on the node "GameManager" next to the wallet; others reach it through
// Instance(scene).
#include <string>
#include <string_view>
#include <vector>

#include "core/Catalogues.h"
#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class BackGround;
class BuffManager;
class Clock;
class CoinAnimation;
class FeverGauge;
class Friend;
class Girl;
class Image;
class Item;
class LanguageControl;
class Lottery;
class MoneyControl;
class MPSMeter;
class Node;
class NoticeView_YorN;
class Player;
class PopUpVIew_OffLineIncome;
class PreferenceStore;
class ScratchMotion;
class SoundControl;
class StatusView;
class TapView;

class GameManager : public Component {
  public:
    static GameManager* Instance(Scene& scene);

    // --- references wired by the scene ---
    NoticeView_YorN* noticeView_YorN = nullptr;
    MoneyControl* moneyControl = nullptr;
    Image* _Image_Cover = nullptr;  // full-screen cover faded in before a scene change
    Node* AgreeView = nullptr;      // push-notification consent (Korean players); may be absent
    Node* IntroView = nullptr;      // may be absent
    Node* HelpView = nullptr;       // may be absent
    LanguageControl* LC = nullptr;  // the scene's languages
    // The scratch loop's parts; each found in the scene at wake when the layout does not name it, and each
    // may be missing (the steps that need it are skipped then).
    Lottery* _Lottery = nullptr;
    Player* _Player = nullptr;
    ScratchMotion* _ScratchMotion = nullptr;
    FeverGauge* _FeverGauge = nullptr;
    MPSMeter* _MPSMeter = nullptr;
    BackGround* _BackGround = nullptr;
    BuffManager* bufManager = nullptr;       // among this node's children
    CoinAnimation* coinAnimation = nullptr;  // among this node's children
    SoundControl* SC = nullptr;
    std::vector<Girl*> _Arr_Girl;  // the visitors, in the order their popularity brings them
    // The progression's parts, found in the scene at wake when the layout does not name them.
    TapView* _TapView = nullptr;
    std::vector<Friend*> _Arr_Friends;  // one actor per friend type, by type
    std::vector<Item*> _Arr_Items;      // the furniture actors of this space, by object index
    StatusView* _StatusView = nullptr;
    Clock* clock = nullptr;
    PopUpVIew_OffLineIncome* _PupUpView_OffLine = nullptr;

    // --- scene values ---
    int _Int_SceneNum = 1;  // this scene's space: 1, 2 or 3
    int _Int_TaxRate = 33;
    int _Int_MAXLeaderboradCount = 10;  // money gains between two leaderboard reports

  private:
    Catalogues catalogues_;  // declared before the arrays below, which refer into it

  public:
    // --- the catalogues, loaded when the manager wakes; empty when the game data could not be loaded ---
    // Records stand at their index. The lottery records are not const: they keep their derived prize tables.
    std::vector<LotteryInfo>& _Arr_LotteryInfo = catalogues_.lotteries;
    std::vector<ItemInfo>& _Arr_ItemInfo = catalogues_.items;
    std::vector<FriendInfo>& _Arr_FriendInfo = catalogues_.friends;
    std::vector<PartTimeInfo>& _Arr_PartTimeInfo = catalogues_.partTimes;
    // All six, the lucky-cat outcomes and the shop products included.
    const Catalogues& catalogues() const { return catalogues_; }

    // --- game state ---
    int _Int_SpoonIndex = 0;
    double _Double_TotalSpend = 0.0;
    int _Int_CurrentLotteryIndex = -1;  // -1 until the lottery is set up
    int _Int_Luk = 0;
    int _Int_Int = 0;
    int _Int_Will = 0;
    int _Int_Mood = 0;
    int _Int_Pop = 0;
    bool _IsFever = false;
    int _Int_LeaderboradCount = 0;  // money gains left until the next leaderboard report
    // Marks on the tabs: something there can be bought now. The tab view shows them once it exists.
    bool _IsAlert_Lottery = false;
    bool _IsAlert_Friend = false;
    bool _IsAlert_Item = false;

    // Items that move the player: the sixth and seventh spoon classes live in spaces 2 and 3.
    static constexpr int kItemSpace2 = 46;
    static constexpr int kItemSpace3 = 57;
    static constexpr int kLotterySpace2 = 28;  // the lottery that space 2 opens with

    // --- life ---
    void Configure(ComponentConfig& config) override;
    void Wake() override;
    void Start() override;   // the start-up sequence
    void Update() override;  // the back key

    // --- start-up and set-up ---
    void CheckTutorial();
    void Init();
    void InitSound();
    // The friend actors show the highest class hired of their type and go to work.
    void InitFriend();
    // Every tab's list set up again.
    void InitTapView();
    void InitSoundMute();
    void InitBackGround();

    // --- the scratch rule ---
    // One stroke on the ticket (two hit points in fever); the stroke after the last hit point pays the prize,
    // taxed for the top three grades and doubled under double income. Pays at most one prize per call.
    void Scratch();
    // The scratch button: only while neither scratching boost runs.
    void OnClickedScratchButton();
    // Prize actually paid for a ticket of `grade` worth `prize`: the tax less intelligence on grades 0 to 2,
    // then doubled under double income.
    double PayoutOf(int grade, double prize) const;

    // --- fever and boosts ---
    void StartFever();
    void EndFever();
    bool GetIsFever() const { return _IsFever; }
    // 0 cat scratch, 1 auto scratch, 2 double income (doubled: twice the time), 3 six times double income.
    void StartBuf(int index, bool doubled);
    // The ticket's golden look while double income runs.
    void SetGoldenTicket(bool golden);
    // The scratching boosts play the fever tune; once neither runs and no fever is on, the normal tune
    // returns.
    void BackToNormalMusicUnlessFever();

    // --- items, stats and the lottery ---
    // Stats and spoon class from the owned items, then the look of the player, the scratch surface, the
    // background and the visitors that popularity brings.
    void InitItems();
    // The current lottery (the highest one unlocked, found once per scene) onto the ticket.
    void InitLottery();
    int GetCurrentLotteryIndex() const { return _Int_CurrentLotteryIndex; }
    void SetCurrentLotteryIndex(int index) { _Int_CurrentLotteryIndex = index; }
    // The marks of the lottery, friend and item tabs from the balance.
    void CheckUpgrade();

    // --- totals ---
    double GetTotalMPS();         // current lottery plus friends; 0 before the lottery is set up
    double GetTotalFriendsMPS();  // the friends alone
    double GetTotalSpend();       // everything bought so far, from the stored levels (gems not counted)
    int GetLuk() const { return _Int_Luk; }
    int GetInt() const { return _Int_Int; }
    int GetWill() const { return _Int_Will; }
    int GetMood() const { return _Int_Mood; }
    int GetPop() const { return _Int_Pop; }
    int GetSpoonIndex() const { return _Int_SpoonIndex; }
    // The space whose room shows an item as furniture: 0-46 the rooftop room, 47-57 the Moon villa, the rest
    // the star palace.
    static int SpaceOfItem(int itemIndex);
    // The item that grants a spoon class; 0 for anything outside 1 to 7.
    static int ConvertSpoonIndexToItemIndex(int spoonClass);
    // Total spend plus money, in whole units of 10^18, to the leaderboard while signed in.
    void SetLeaderborad();
    static constexpr double kLeaderboardUnit = 1e18;

    // --- flights from the character ---
    Vec3 GetPlayerPosition() const;  // world position coin and gem flights start from
    void GetGoldBag(double money);   // adds the money and flies it from the character
    void ShowMoneyAnimOnPlayer(double money);
    void ShowGemAnimOnPlayer(int gems);

    // --- the pop-up stack the back key closes ---
    void PopListAdd(Node& view);
    void PopListRemoveLast();  // hides the top view and pops it; nothing when empty
    int PopListSize() const { return static_cast<int>(PopList.size()); }

    // --- scenes and reset ---
    void ChangeScene(int sceneNum);  // ignored for this scene's own space
    Routine ChangeSceneAnim(int sceneNum);
    // Wipes the progress and restarts in space 1. From here until the scene ends the progress is frozen:
    // writes of the old scene's routines from their memory cannot bring the wiped progress back.
    void ResetData();
    Routine DeleteCloudSaveRoutine();
    bool ProgressFrozen() const { return frozen_; }

    // --- wallet ---
    void AddMoney(double money);
    bool SubMoney(double money);
    void AddCrystal(int gems);
    bool SubCrystal(int gems);
    double GetMoney() const;
    int GetCrystal() const;

    // --- stored progress; progress writes are ignored while frozen, settings are not ---
    int LoadLotteryLevel(int index);
    void SaveLotteryLevel(int index, int level);
    bool LoadItem(int index);  // owned only when the stored flag is exactly 1
    void SaveItem(int index, int value);
    int LoadFriendLevel(int index);
    void SaveFriendLevel(int index, int level);
    // Part-time index -1 means "no job": reads give -1 without touching the store, writes are ignored.
    int LoadPartTimeLevel(int index);
    void SavePartTimeLevel(int index, int level);
    double LoadParttimeStartDate(int index);  // clock seconds; -1 not running, 0 finished for gems
    void SavePartTimeStartTime(int index);
    void DeletePartTimeStartTime(int index);
    void CompletePartTimeStartTime(int index);
    bool LoadNotiIsOn();
    void SaveNotiIsOn(bool on);
    bool LoadBGMIsOn();
    void SaveBGMIsOn(bool on);
    bool LoadSFXIsOn();
    void SaveSFXIsOn(bool on);
    bool LoadGPGSIsOn();
    void SaveGPGSIsOn(bool on);

    // Key of a family: the prefix followed directly by the index's digits ("KEY_1" + 28 is "KEY_128").
    static std::string FamilyKey(std::string_view prefix, int index);

    std::vector<Node*> PopList;

  private:
    PreferenceStore& prefs() const;
    // The boosts play the fever tune while they scratch, when the music is on.
    void FeverMusicForBoost();
    void StoreFlag(const char* key, bool on);

    bool frozen_ = false;
};

}  // namespace d2g
