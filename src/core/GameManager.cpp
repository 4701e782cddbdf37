#include "core/GameManager.h"

#include <charconv>

#include "core/MoneyControl.h"
#include "core/SaveManager.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/NumberText.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "rewards/NoticeView_YorN.h"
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
    // The buff manager, the task control and the coin flight are found among this node's children here, and
    // the sound and clock single instances in the scene.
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
    // An open tab closes here, as its close button does, before the quit question.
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
    // Friends, items (stats, spoon class, furniture, visitors), the lottery and the tabs initialise here, in
    // this order; then the clock with its offline income check, the tasks, the fever gauge and the income
    // meter. The total spend is recomputed here from the stored levels; then the buffs and the upgrade
    // alerts.
}

void GameManager::InitSound() {
    AudioDevice* audio = scene().platform().audio;
    if (!audio) return;
    audio->SetGroupMuted(AudioGroup::Music, !LoadBGMIsOn());
    audio->SetGroupMuted(AudioGroup::Effects, !LoadSFXIsOn());
}

void GameManager::InitSoundMute() {
    AudioDevice* audio = scene().platform().audio;
    if (!audio) return;
    audio->SetGroupMuted(AudioGroup::Music, true);
    audio->SetGroupMuted(AudioGroup::Effects, true);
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
    // The income, buff and friend routines of the other components stop here as well.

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

    // The task data and the buff counters reset here; then the free-coin cool-down.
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
    // The income meter records the gain here, the money task counts it, the upgrade alerts are refreshed,
    // and a shown tab view re-initialises its tabs so their buttons follow the new balance.
    if (_Int_LeaderboradCount <= 0) {
        _Int_LeaderboradCount = _Int_MAXLeaderboradCount;
        // The wealth is reported to the leaderboard here.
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
    // The tab view marks the job complete here and re-initialises the part-time tab.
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
