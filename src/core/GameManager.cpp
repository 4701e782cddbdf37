#include "core/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/BuffManager.h"
#include "core/Clock.h"
#include "core/FeverGauge.h"
#include "core/MPSMeter.h"
#include "core/MoneyControl.h"
#include "core/SaveManager.h"
#include "core/SoundControl.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/NumberText.h"
#include "engine/Scene.h"
#include "lottery/CoinAnimation.h"
#include "lottery/Girl.h"
#include "lottery/Lottery.h"
#include "lottery/Player.h"
#include "lottery/ScratchMotion.h"
#include "platform/GamesServices.h"
#include "platform/Log.h"
#include "progression/Cell.h"
#include "progression/Friend.h"
#include "progression/Item.h"
#include "progression/PopUpVIew_OffLineIncome.h"
#include "progression/StatusView.h"
#include "progression/Tap.h"
#include "progression/TapView.h"
#include "rewards/NoticeView_YorN.h"
#include "shell/BackGround.h"
#include "shell/LanguageControl.h"

namespace d2g {
namespace {

constexpr const char* kKeyLottery = "KEY_1";
constexpr const char* kKeyItem = "KEY_2";
constexpr const char* kKeyFriend = "KEY_3";
constexpr const char* kKeyPartTime = "_KEY_4";
constexpr const char* kKeyPartTimeStart = "_KEY_5";
constexpr const char* kKeyLastTime = "_KEY_8";
constexpr const char* kKeyNoti = "KEY_NOTI";
constexpr const char* kKeyBgm = "KEY_BGM";
constexpr const char* kKeySfx = "KEY_SFX";
constexpr const char* kKeyGpgs = "KEY_GPGS";
constexpr const char* kKeyAdTime = "KEY_AD";
constexpr const char* kKeyLuckyCatTime = "LuckyCatTime";

constexpr int kQuitDialog = 2;

// The top three grades pay tax.
constexpr int kLastTaxedGrade = 2;
// Visitors come with popularity: one more for every 1000 in the room and on the Moon; in the star palace only
// the last one, from 6000.
constexpr int kPopularityPerVisitor = 1000;
constexpr int kPalaceVisitorPopularity = 6000;
// A stat sum that stays an int whatever the catalogue holds.
int AddStat(int stat, int bonus) {
    long long sum = static_cast<long long>(stat) + bonus;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
constexpr double kFadeStep = 0.02;  // cover alpha per frame: 50 frames from transparent
// The cover keeps its alpha as a float, so an alpha this close to 1 counts as opaque.
constexpr double kOpaque = 1.0 - 1e-6;

}  // namespace

GameManager* GameManager::Instance(Scene& scene) {
    return scene.Find<GameManager>();
}

// --- life ---

void GameManager::Configure(ComponentConfig& config) {
    config.Get("_Int_SceneNum", _Int_SceneNum);
    config.Get("_Int_TaxRate", _Int_TaxRate);
    config.Get("_Int_MAXLeaderboradCount", _Int_MAXLeaderboradCount);
    config.Ref("moneyControl", moneyControl);
    config.Ref("noticeView_YorN", noticeView_YorN);
    config.Ref("_Image_Cover", _Image_Cover);
    config.RefNode("AgreeView", AgreeView);
    config.RefNode("IntroView", IntroView);
    config.RefNode("HelpView", HelpView);
    config.Ref("_Lottery", _Lottery);
    config.Ref("_Player", _Player);
    config.Ref("_ScratchMotion", _ScratchMotion);
    config.Ref("_FeverGauge", _FeverGauge);
    config.Ref("_MPSMeter", _MPSMeter);
    config.Ref("_BackGround", _BackGround);
    config.Ref("bufManager", bufManager);
    config.Ref("coinAnimation", coinAnimation);
    config.RefList("_Arr_Girl", _Arr_Girl);
    config.Ref("_TapView", _TapView);
    config.RefList("_Arr_Friends", _Arr_Friends);
    config.RefList("_Arr_Items", _Arr_Items);
    config.Ref("_StatusView", _StatusView);
    config.Ref("_PupUpView_OffLine", _PupUpView_OffLine);
}

void GameManager::Wake() {
    // The catalogues come first: every component reads them from its Start on. The game refuses to start on
    // damaged data (GameApp checks it at launch), so an error here leaves a scene without records, never a
    // crash.
    try {
        catalogues_ = LoadCatalogues(scene().engine().resources());
    } catch (const DataError& error) {
        LogError("the catalogues cannot be used: ", error.what());
        catalogues_ = Catalogues{};
    }
    if (!moneyControl) moneyControl = node().GetComponentInChildren<MoneyControl>();
    if (!moneyControl) moneyControl = scene().Find<MoneyControl>();
    if (!noticeView_YorN) noticeView_YorN = scene().Find<NoticeView_YorN>();
    LC = LanguageControl::Instance(scene());
    if (!bufManager) bufManager = node().GetComponentInChildren<BuffManager>();
    if (!coinAnimation) coinAnimation = node().GetComponentInChildren<CoinAnimation>();
    if (!coinAnimation) coinAnimation = scene().Find<CoinAnimation>();
    SC = SoundControl::Instance(scene());
    if (!_Lottery) _Lottery = scene().Find<Lottery>();
    if (!_Player) _Player = scene().Find<Player>();
    if (!_ScratchMotion) _ScratchMotion = scene().Find<ScratchMotion>();
    if (!_FeverGauge) _FeverGauge = scene().Find<FeverGauge>();
    if (!_MPSMeter) _MPSMeter = scene().Find<MPSMeter>();
    if (!_BackGround) _BackGround = scene().Find<BackGround>();
    // The visitors of the room in tree order, when the layout does not list them.
    if (_Arr_Girl.empty()) {
        scene().ForEachNode([this](Node& n) {
            if (Girl* girl = n.GetComponent<Girl>()) _Arr_Girl.push_back(girl);
        });
    }
    if (!_TapView) _TapView = scene().Find<TapView>();
    if (_Arr_Items.empty()) _Arr_Items = Item::FindItemsInScene(scene());
    if (!_StatusView) _StatusView = scene().Find<StatusView>();
    if (!_PupUpView_OffLine) _PupUpView_OffLine = scene().Find<PopUpVIew_OffLineIncome>();
    clock = Clock::Instance(scene());
    // One friend actor per type, in tree order, when the layout does not list them.
    if (_Arr_Friends.empty()) {
        scene().ForEachNode([this](Node& n) {
            if (Friend* actor = n.GetComponent<Friend>()) _Arr_Friends.push_back(actor);
        });
    }
    // The task control is found here as well once it exists.
}

void GameManager::Start() {
    PreferenceStore& store = prefs();

    // Korean players confirm the push-notification consent before anything else.
    int language = store.GetInt("LANG", 0);
    int agreed = store.GetInt("AGREE0", 0);
    if (language == LanguageControl::kKorean && agreed == 0 && AgreeView) AgreeView->SetActive(true);

    // Smooth frames, and a screen that stays on while the player watches the income.
    scene().engine().SetTargetFrameRate(60);
    scene().engine().SetKeepScreenAwake(true);

    if (moneyControl) moneyControl->Load();

    // First run: an empty wallet and the first lottery.
    if (LoadLotteryLevel(0) == 0) {
        store.SetString(MoneyControl::kKeyMoney, "0");
        SaveManager::SaveImd(store);
        if (moneyControl) moneyControl->Load();
        SaveLotteryLevel(0, 1);
    }

    CheckTutorial();

    _IsFever = false;

    // Only the first space scene after launch follows the items; later moves choose the space freely.
    // A load requested here happens at the end of the frame, so the rest of the sequence still runs.
    bool space2 = LoadItem(kItemSpace2);
    bool space3 = LoadItem(kItemSpace3);
    bool firstSpace = _Int_SceneNum == 1 && Util::_LASTSCENE == -1;
    if (space2 && !space3) {
        if (firstSpace) scene().engine().LoadScene(2);
        if (LoadLotteryLevel(kLotterySpace2) <= 0) SaveLotteryLevel(kLotterySpace2, 1);
    } else if (space2 && space3) {
        if (firstSpace) scene().engine().LoadScene(3);
    }

    Util::_LASTSCENE = _Int_SceneNum;

    Init();
}

void GameManager::Update() {
    if (!scene().engine().input().BackPressed()) return;
    if (!PopList.empty()) {
        PopListRemoveLast();
        return;
    }
    if (noticeView_YorN && noticeView_YorN->IsShown()) {
        noticeView_YorN->Close();
        return;
    }
    // An open tab closes as its close button does, before the quit question.
    if (_TapView && _TapView->GetActiveIndex() >= 0) {
        _TapView->OnClickedCloseTapButton();
        return;
    }
    if (noticeView_YorN) {
        noticeView_YorN->InitWithIndex(kQuitDialog);
        noticeView_YorN->Show();
    }
}

// --- start-up and set-up ---

void GameManager::CheckTutorial() {
    if (LoadItem(0)) return;
    SaveItem(0, 1);
    if (IntroView) IntroView->SetActive(true);
    if (HelpView) HelpView->SetActive(true);
}

void GameManager::Init() {
    if (moneyControl) moneyControl->Load();
    InitSound();
    InitFriend();
    InitItems();
    InitLottery();
    InitTapView();
    if (clock) clock->InitWithServerTime();
    // The tasks initialise here.
    if (_FeverGauge) _FeverGauge->InitGauge();
    if (_MPSMeter) _MPSMeter->Init();
    _Double_TotalSpend = GetTotalSpend();
    if (bufManager) bufManager->init();
    CheckUpgrade();
}

void GameManager::InitSound() {
    bool music = LoadBGMIsOn();
    bool effects = LoadSFXIsOn();
    if (SC) {
        SC->SetOn_BGM(music);
        SC->SetOn_SFX(effects);
        return;
    }
    AudioDevice* audio = scene().platform().audio;
    if (!audio) return;
    audio->SetGroupMuted(AudioGroup::Music, !music);
    audio->SetGroupMuted(AudioGroup::Effects, !effects);
}

void GameManager::InitSoundMute() {
    if (SC) {
        SC->SetOn_BGM(false);
        SC->SetOn_SFX(false);
        return;
    }
    AudioDevice* audio = scene().platform().audio;
    if (!audio) return;
    audio->SetGroupMuted(AudioGroup::Music, true);
    audio->SetGroupMuted(AudioGroup::Effects, true);
}

void GameManager::InitFriend() {
    int actors = static_cast<int>(_Arr_Friends.size());
    for (const FriendInfo& record : _Arr_FriendInfo) {
        if (LoadFriendLevel(record._Int_Index) <= 0) continue;
        int type = record._Int_Type;
        if (type < 0 || type >= actors || !_Arr_Friends[type]) continue;
        _Arr_Friends[type]->InitWithInfo(&record);
    }
}

void GameManager::InitTapView() {
    if (!_TapView) return;
    for (int i = 0; i < static_cast<int>(_TapView->_Arr_Tap.size()); ++i) _TapView->InitTapViewWithIndex(i);
}

void GameManager::InitBackGround() {
    if (_BackGround) _BackGround->InitBackGroundSpriteWithIndex(_Int_SpoonIndex);
}

// --- the scratch rule ---

void GameManager::Scratch() {
    // No ticket before a lottery is set up (a scene without lottery records).
    if (!_Lottery || !_Lottery->GetInfo()) return;
    // Fever scratches twice as fast.
    int remaining = _Lottery->Scratch();
    if (_IsFever) remaining = _Lottery->Scratch();

    if (remaining <= 0 && !_Lottery->GetIsAnmating()) {
        // The grade and prize of this ticket, before the next one is drawn.
        int grade = _Lottery->GetGrade();
        double prize = PayoutOf(grade, _Lottery->GetPrize());
        if (grade == 0 && _Player) _Player->GetFirstPrize();
        _Lottery->SetPrizeText();
        AddMoney(prize);
        ShowMoneyAnimOnPlayer(prize);
        // The tasks count a finished ticket here.
        return;
    }

    int scratchIndex = _Lottery->GetMaxHp() - remaining;
    if (bufManager && bufManager->_Int_BufCount_CatScratch > 0) {
        if (_ScratchMotion) _ScratchMotion->ShowCatScratchMotion(scratchIndex);
        if (SC) SC->PlayCatScratchSFX();
        FeverMusicForBoost();
        return;
    }
    // Only the player's own strokes fill the gauge; the magic hands sound like fever instead.
    if (!bufManager || bufManager->_Int_BufCount_AutoScratch <= 0) {
        if (_FeverGauge) _FeverGauge->IncreseGauge();
    } else {
        FeverMusicForBoost();
    }
    if (_ScratchMotion) _ScratchMotion->ShowScratchMotion(scratchIndex);
    if (SC) SC->PlayScratchSFX();
}

void GameManager::OnClickedScratchButton() {
    // While a boost scratches, the player's taps do nothing.
    if (bufManager && (bufManager->_Int_BufCount_AutoScratch > 0 || bufManager->_Int_BufCount_CatScratch > 0))
        return;
    Scratch();
}

double GameManager::PayoutOf(int grade, double prize) const {
    double paid = prize;
    // Each point of intelligence takes one point off the tax; beyond the tax base it adds to the prize.
    if (grade >= 0 && grade <= kLastTaxedGrade)
        paid = prize + prize * ((static_cast<double>(_Int_TaxRate) - _Int_Int) * -0.01);
    if (bufManager && bufManager->_Int_BufCount_DoubleIncome > 0) paid = paid + paid;
    // A tax above 100 % would take money away; the ticket then pays nothing.
    return paid > 0.0 ? paid : 0.0;
}

// --- fever and boosts ---

void GameManager::StartFever() {
    _IsFever = true;
    if (SC) SC->PlayFeverBGM();
}

void GameManager::EndFever() {
    _IsFever = false;
    if (SC) SC->PlayBGM();
}

void GameManager::StartBuf(int index, bool doubled) {
    if (!bufManager) return;
    switch (index) {
        case 0:
            bufManager->AddBufCount_CatScratch(doubled);
            break;
        case 1:
            bufManager->AddBufCount_AutoScratch(doubled);
            break;
        case 2:
            bufManager->AddBufCount_DoubleIncome(doubled);
            break;
        case 3:
            bufManager->AddBufCount_DoubleIncome_Quard();
            break;
        default:
            break;
    }
}

void GameManager::SetGoldenTicket(bool golden) {
    if (_Lottery) _Lottery->SetGoldenLottery(golden);
}

void GameManager::BackToNormalMusicUnlessFever() {
    if (SC && SC->IsFeverMusicPlaying() && !_IsFever) SC->PlayBGM();
}

void GameManager::FeverMusicForBoost() {
    if (SC && SC->IsMusicOn() && !SC->IsFeverMusicPlaying()) SC->PlayFeverBGM();
}

// --- items, stats and the lottery ---

void GameManager::InitItems() {
    _Int_SpoonIndex = 0;
    _Int_Luk = _Int_Int = _Int_Will = _Int_Mood = _Int_Pop = 0;
    for (const ItemInfo& item : _Arr_ItemInfo) {
        if (!LoadItem(item._Int_Index)) continue;
        // The furniture stands only in its own space; the stats count wherever it stands.
        int object = item._Int_ObjectIndex;
        if (SpaceOfItem(item._Int_Index) == _Int_SceneNum && object >= 0 &&
            object < static_cast<int>(_Arr_Items.size()) && _Arr_Items[object])
            _Arr_Items[object]->InitWithInfo(item);
        _Int_Luk = AddStat(_Int_Luk, item._Int_Luk);
        _Int_Int = AddStat(_Int_Int, item._Int_Int);
        _Int_Will = AddStat(_Int_Will, item._Int_Will);
        _Int_Mood = AddStat(_Int_Mood, item._Int_Mood);
        _Int_Pop = AddStat(_Int_Pop, item._Int_Pop);
        if (item._Int_SpoonIndex > 0) _Int_SpoonIndex = std::min(item._Int_SpoonIndex, kHighestSpoonClass);
    }

    if (_ScratchMotion) _ScratchMotion->InitWithIndex(_Int_SpoonIndex);
    if (_Player) _Player->InitPlayer(_Int_SpoonIndex);
    InitBackGround();
    if (_StatusView) _StatusView->InitStatusView();

    // Visitors come with popularity.
    int count = static_cast<int>(_Arr_Girl.size());
    if (_Int_SceneNum == 3) {
        Girl* last = count > 0 ? _Arr_Girl.back() : nullptr;
        if (last && _Int_Pop >= kPalaceVisitorPopularity && !last->IsShown()) last->Init();
    } else {
        for (int i = 0; i < count; ++i) {
            Girl* girl = _Arr_Girl[i];
            if (!girl) continue;
            long long needed = static_cast<long long>(kPopularityPerVisitor) * (i + 1);
            if (_Int_Pop < needed)
                girl->node().SetActive(false);
            else if (!girl->IsShown())
                girl->Init();
        }
    }
}

void GameManager::InitLottery() {
    int count = static_cast<int>(_Arr_LotteryInfo.size());
    if (_Int_CurrentLotteryIndex < 0) {
        // Once per scene: every record learns its level, and the highest unlocked one is played.
        for (int i = 0; i < count; ++i) {
            LotteryInfo& record = _Arr_LotteryInfo[i];
            int level = LoadLotteryLevel(record._Int_LotteryIndex);
            record.InitWithLevel(level);
            if (level > 0) _Int_CurrentLotteryIndex = i;
        }
    }
    if (_Int_CurrentLotteryIndex < 0 || _Int_CurrentLotteryIndex >= count) return;
    LotteryInfo& current = _Arr_LotteryInfo[_Int_CurrentLotteryIndex];
    if (_Lottery) _Lottery->InitWithLotteryInfo(current);
    if (_ScratchMotion) {
        if (bufManager && bufManager->_Int_BufCount_CatScratch > 0)
            _ScratchMotion->InitForBuf();
        else
            _ScratchMotion->InitWithIndex(_Int_SpoonIndex);
        _ScratchMotion->InitColor(current._Int_BackColorIndex);
    }
}

void GameManager::CheckUpgrade() {
    double money = GetMoney();
    int lotteries = static_cast<int>(_Arr_LotteryInfo.size());

    // Lottery tab: the next level of the current lottery, or the next lottery once it is at the top.
    _IsAlert_Lottery = false;
    int current = _Int_CurrentLotteryIndex;
    if (current >= 0 && current < lotteries) {
        const LotteryInfo& record = _Arr_LotteryInfo[current];
        int level = LoadLotteryLevel(current);
        const LotteryInfo* compared = nullptr;
        bool affordable = false;
        if (level < record._Int_MAXLevel) {
            compared = &record;
            affordable = money >= record.GetCostWithLevel(level);
        } else if (current + 1 < lotteries) {
            compared = &_Arr_LotteryInfo[current + 1];
            affordable = money >= compared->GetCostWithLevel(LoadLotteryLevel(current + 1));
        }
        if (compared && affordable) {
            int required = compared->_Int_RequireItemIndex;
            _IsAlert_Lottery = required < 0 || LoadItem(required);
        }
    }

    // Friends tab: the first friend cell that can be upgraded decides.
    _IsAlert_Friend = false;
    if (Tap* friends = _TapView ? _TapView->GetTap(TapView::INDEX_FRIEND) : nullptr) {
        for (Cell* cell : friends->_Arr_Cell) {
            if (cell && cell->GetIsCanUpgrade()) {
                _IsAlert_Friend = true;
                break;
            }
        }
    }

    // Items tab: the first item not owned decides, unless it can be neither bought nor reached yet.
    _IsAlert_Item = false;
    for (const ItemInfo& item : _Arr_ItemInfo) {
        if (LoadItem(item._Int_Index)) continue;
        bool blocked = false;
        if (item._Int_RequirementItem != -1 && !LoadItem(item._Int_RequirementItem)) blocked = true;
        if (item._Int_RequirementLottery != -1) {
            int lottery = item._Int_RequirementLottery;
            int maxLevel = lottery >= 0 && lottery < lotteries ? _Arr_LotteryInfo[lottery]._Int_MAXLevel : 0;
            if (LoadLotteryLevel(lottery) < maxLevel) blocked = true;
        }
        if (item._Int_RequireSpoonIndex != -1 && _Int_SpoonIndex < item._Int_RequireSpoonIndex)
            blocked = true;
        if (blocked) break;
        if (money >= item._Double_Cost) {
            _IsAlert_Item = true;
            break;
        }
    }
    // The part-time mark follows its badge instead.
    if (_TapView) {
        _TapView->SetAlertWithIndex(TapView::INDEX_LOTTERY, _IsAlert_Lottery);
        _TapView->SetAlertWithIndex(TapView::INDEX_FRIEND, _IsAlert_Friend);
        _TapView->SetAlertWithIndex(TapView::INDEX_ITEMSTORE, _IsAlert_Item);
    }
}

// --- totals ---

double GameManager::GetTotalMPS() {
    int current = _Int_CurrentLotteryIndex;
    if (current < 0 || current >= static_cast<int>(_Arr_LotteryInfo.size())) return 0.0;
    return _Arr_LotteryInfo[current].GetMPS(LoadLotteryLevel(current)) + GetTotalFriendsMPS();
}

double GameManager::GetTotalFriendsMPS() {
    double total = 0.0;
    for (const Friend* actor : _Arr_Friends)
        if (actor && actor->_Int_Level > 0) total += actor->_Double_MPS;
    return total;
}

double GameManager::GetTotalSpend() {
    double total = 0.0;
    // Levels beyond a record's top cannot have been bought; a damaged store does not make the sum endless.
    for (LotteryInfo& record : _Arr_LotteryInfo) {
        int level = std::min(LoadLotteryLevel(record._Int_LotteryIndex), record._Int_MAXLevel);
        if (level >= 1 && record.Get_TotalAmount() == 0) record.InitWithLevel(level);
        for (int l = 0; l < level; ++l) total += record.GetCostWithLevel(l);
    }
    for (const FriendInfo& record : _Arr_FriendInfo) {
        int level = std::min(LoadFriendLevel(record._Int_Index), record._Int_MaxLevel);
        for (int l = 0; l < level; ++l) total += record.GetCostWithLevel(l);
    }
    double totalMPS = GetTotalMPS();
    for (const PartTimeInfo& record : _Arr_PartTimeInfo) {
        int level = std::min(LoadPartTimeLevel(record._Int_Index), record._Int_MAXlevel);
        for (int l = 0; l < level; ++l) total += record.GetCostWithLevel(l, totalMPS);
    }
    for (const ItemInfo& item : _Arr_ItemInfo)
        if (LoadItem(item._Int_Index)) total += item._Double_Cost;
    return total;
}

int GameManager::SpaceOfItem(int itemIndex) {
    if (itemIndex <= kItemSpace2) return 1;
    if (itemIndex <= kItemSpace3) return 2;
    return 3;
}

int GameManager::ConvertSpoonIndexToItemIndex(int spoonClass) {
    if (spoonClass < 1 || spoonClass > kHighestSpoonClass) return 0;
    return kSpoonItemOfClass[spoonClass];
}

void GameManager::SetLeaderborad() {
    double value = _Double_TotalSpend + GetMoney();
    if (!(value > kLeaderboardUnit)) return;
    GamesServices* games = scene().platform().games;
    if (!games || !games->IsSignedIn()) return;
    // Wealth of 10^48 is 10^30 units, beyond any score a leaderboard keeps: the top score stands for it.
    double units = std::floor(value / kLeaderboardUnit);
    constexpr double kTopScore = static_cast<double>(std::numeric_limits<long long>::max());
    long long score =
        units >= kTopScore ? std::numeric_limits<long long>::max() : static_cast<long long>(units);
    games->ReportScore(kLeaderboardRichest, score);
}

// --- flights from the character ---

Vec3 GameManager::GetPlayerPosition() const {
    return _Player ? Vec3(_Player->node().WorldPosition()) : Vec3{};
}

void GameManager::GetGoldBag(double money) {
    AddMoney(money);
    ShowMoneyAnimOnPlayer(money);
}

void GameManager::ShowMoneyAnimOnPlayer(double money) {
    if (coinAnimation) coinAnimation->ShowCoinAnimation(GetPlayerPosition(), money);
}

void GameManager::ShowGemAnimOnPlayer(int gems) {
    if (coinAnimation) coinAnimation->ShowGemAnimation(GetPlayerPosition(), gems);
}

// --- the pop-up stack ---

void GameManager::PopListAdd(Node& view) {
    PopList.push_back(&view);
}

void GameManager::PopListRemoveLast() {
    if (PopList.empty()) return;
    Node* view = PopList.back();
    PopList.pop_back();
    view->SetActive(false);
}

// --- scenes and reset ---

void GameManager::ChangeScene(int sceneNum) {
    // A reset's fade to space 1 must not be turned elsewhere.
    if (sceneNum == _Int_SceneNum || frozen_) return;
    StartRoutine("ChangeSceneAnim", ChangeSceneAnim(sceneNum));
}

Routine GameManager::ChangeSceneAnim(int sceneNum) {
    // The move does not count as time away from the game.
    prefs().SetString(kKeyLastTime, FormatGeneral(scene().platform().clock->NowSeconds()));
    SaveManager::SaveImd(prefs());

    if (_Image_Cover) {
        Color color = _Image_Cover->color;
        _Image_Cover->node().SetActive(true);
        // Counted in double: fifty float steps of 0.02 fall just short of 1.
        double alpha = color.a;
        while (alpha < kOpaque) {
            alpha += kFadeStep;
            color.a = static_cast<float>(alpha < kOpaque ? alpha : 1.0);
            _Image_Cover->color = color;
            co_await NextFrame{};
        }
    }
    scene().engine().LoadScene(sceneNum);
}

void GameManager::ResetData() {
    if (frozen_) return;  // a reset is already under way
    // Nothing of this scene may write progress back from memory from here on.
    frozen_ = true;
    if (moneyControl) moneyControl->SetFrozen(true);
    StopAllRoutines();
    if (bufManager) bufManager->StopAllRoutines();
    // The friends stop earning: their pay would land in the wiped wallet.
    for (Friend* actor : _Arr_Friends)
        if (actor) actor->StopAllRoutines();

    StopRoutine("DeleteCloudSaveRoutine");
    StartRoutine("DeleteCloudSaveRoutine", DeleteCloudSaveRoutine());

    PreferenceStore& store = prefs();
    // Every level and flag over the catalogues' ranges.
    auto size = [](const auto& records) { return static_cast<int>(records.size()); };
    for (int i = 0; i < size(_Arr_FriendInfo); ++i) store.SetInt(FamilyKey(kKeyFriend, i), 0);
    for (int i = 0; i < size(_Arr_ItemInfo); ++i) store.SetInt(FamilyKey(kKeyItem, i), 0);
    for (int i = 0; i < size(_Arr_LotteryInfo); ++i) store.SetInt(FamilyKey(kKeyLottery, i), 0);
    for (int i = 0; i < size(_Arr_PartTimeInfo); ++i) {
        store.SetString(FamilyKey(kKeyPartTimeStart, i), "-1");
        store.SetInt(FamilyKey(kKeyPartTime, i), 0);
    }

    store.SetString(kKeyLuckyCatTime, "0");
    store.SetString(MoneyControl::kKeyMoney, "0");

    // The task data resets here.
    if (bufManager) bufManager->ResetBufCount();
    if (clock)
        clock->ResetAdTime();
    else
        store.SetString(kKeyAdTime, "0");

    SaveManager::SaveImd(store);
    if (moneyControl) moneyControl->Load_Money();

    // Also from space 1 itself: the fade skips ChangeScene's test.
    StartRoutine("ChangeSceneAnim", ChangeSceneAnim(1));
}

Routine GameManager::DeleteCloudSaveRoutine() {
    // The games services delete the cloud save (and with it the local snapshot) here.
    co_await NextFrame{};
}

// --- wallet ---

void GameManager::AddMoney(double money) {
    if (frozen_ || !moneyControl) return;
    if (!MoneyControl::IsValidAmount(money)) {
        LogWarning("Money gain of ", money, " refused");
        return;
    }
    --_Int_LeaderboradCount;
    moneyControl->AddMoney(money);
    if (_MPSMeter) _MPSMeter->AddMPSInfo(money);
    // The money task counts the gain here.
    CheckUpgrade();
    // The buttons of a shown tab follow the new balance.
    if (_TapView && _TapView->IsShown()) InitTapView();
    if (_Int_LeaderboradCount <= 0) {
        _Int_LeaderboradCount = _Int_MAXLeaderboradCount;
        SetLeaderborad();
    }
}

bool GameManager::SubMoney(double money) {
    if (frozen_ || !moneyControl) return false;
    if (!moneyControl->Sub_Money(money)) return false;
    _Double_TotalSpend += money;
    return true;
}

void GameManager::AddCrystal(int gems) {
    // Gems outlive a reset, so a gem won during its fade is kept.
    if (!moneyControl) return;
    moneyControl->AddGem(gems);
}

bool GameManager::SubCrystal(int gems) {
    if (frozen_ || !moneyControl) return false;
    return moneyControl->Sub_Gem(gems);
}

double GameManager::GetMoney() const {
    return moneyControl ? moneyControl->GetMoney() : 0.0;
}

int GameManager::GetCrystal() const {
    return moneyControl ? moneyControl->GetGem() : 0;
}

// --- stored progress ---

int GameManager::LoadLotteryLevel(int index) {
    return prefs().GetInt(FamilyKey(kKeyLottery, index), 0);
}

void GameManager::SaveLotteryLevel(int index, int level) {
    if (frozen_) return;
    prefs().SetInt(FamilyKey(kKeyLottery, index), level);
    SaveManager::Save(prefs());
}

bool GameManager::LoadItem(int index) {
    return prefs().GetInt(FamilyKey(kKeyItem, index), 0) == 1;
}

void GameManager::SaveItem(int index, int value) {
    if (frozen_) return;
    prefs().SetInt(FamilyKey(kKeyItem, index), value);
    SaveManager::SaveImd(prefs());
}

int GameManager::LoadFriendLevel(int index) {
    return prefs().GetInt(FamilyKey(kKeyFriend, index), 0);
}

void GameManager::SaveFriendLevel(int index, int level) {
    if (frozen_) return;
    prefs().SetInt(FamilyKey(kKeyFriend, index), level);
    SaveManager::Save(prefs());
}

int GameManager::LoadPartTimeLevel(int index) {
    if (index < 0) return -1;
    return prefs().GetInt(FamilyKey(kKeyPartTime, index), 0);
}

void GameManager::SavePartTimeLevel(int index, int level) {
    if (frozen_ || index < 0) return;
    prefs().SetInt(FamilyKey(kKeyPartTime, index), level);
    SaveManager::Save(prefs());
}

double GameManager::LoadParttimeStartDate(int index) {
    if (index < 0) return -1.0;
    std::string text = prefs().GetString(FamilyKey(kKeyPartTimeStart, index), "-1");
    std::optional<double> value = ParseDouble(text);
    if (!value) {
        LogWarning("Stored start of part-time job ", index, " \"", text, "\" is not a time; the job is idle");
        return -1.0;
    }
    return *value;
}

void GameManager::SavePartTimeStartTime(int index) {
    if (frozen_ || index < 0) return;
    prefs().SetString(FamilyKey(kKeyPartTimeStart, index),
                      FormatGeneral(scene().platform().clock->NowSeconds()));
    SaveManager::Save(prefs());
}

void GameManager::DeletePartTimeStartTime(int index) {
    if (frozen_ || index < 0) return;
    prefs().SetString(FamilyKey(kKeyPartTimeStart, index), "-1");
    SaveManager::Save(prefs());
}

void GameManager::CompletePartTimeStartTime(int index) {
    if (frozen_ || index < 0) return;
    prefs().SetString(FamilyKey(kKeyPartTimeStart, index), "0");
    SaveManager::Save(prefs());
    if (_TapView) {
        _TapView->CompleteParttime(index);
        _TapView->InitTapViewWithIndex(TapView::INDEX_PARTTIME);
    }
}

bool GameManager::LoadNotiIsOn() {
    return prefs().GetInt(kKeyNoti, 1) == 1;
}
void GameManager::SaveNotiIsOn(bool on) {
    StoreFlag(kKeyNoti, on);
}
bool GameManager::LoadBGMIsOn() {
    return prefs().GetInt(kKeyBgm, 1) == 1;
}
void GameManager::SaveBGMIsOn(bool on) {
    StoreFlag(kKeyBgm, on);
}
bool GameManager::LoadSFXIsOn() {
    return prefs().GetInt(kKeySfx, 1) == 1;
}
void GameManager::SaveSFXIsOn(bool on) {
    StoreFlag(kKeySfx, on);
}
bool GameManager::LoadGPGSIsOn() {
    return prefs().GetInt(kKeyGpgs, 0) == 1;
}
void GameManager::SaveGPGSIsOn(bool on) {
    StoreFlag(kKeyGpgs, on);
}

std::string GameManager::FamilyKey(std::string_view prefix, int index) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, index);
    std::string key(prefix);
    key.append(digits, result.ptr);
    return key;
}

PreferenceStore& GameManager::prefs() const {
    return *scene().platform().prefs;
}

void GameManager::StoreFlag(const char* key, bool on) {
    // Settings outlive a reset: no freeze here.
    prefs().SetInt(key, on ? 1 : 0);
    SaveManager::SaveImd(prefs());
}

}  // namespace d2g
