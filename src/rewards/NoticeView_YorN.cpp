#include "rewards/NoticeView_YorN.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "core/GameManager.h"
#include "core/MoneyControl.h"
#include "core/SaveManager.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/DeviceClock.h"
#include "platform/Log.h"
#include "shell/LanguageControl.h"

namespace d2g {
namespace {

void AppendPadded(std::string& out, int value, int width) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
    (void)ec;
    for (int pad = width - static_cast<int>(end - digits); pad > 0; --pad) out += '0';
    out.append(digits, end);
}

void WireButton(Node& root, const char* name, std::function<void()> action) {
    Node* node = root.Find(name);
    Button* button = node ? node->GetComponent<Button>() : nullptr;
    if (!button) {
        LogWarning("Yes/no dialog: no button '", name, "' under '", root.Path(), "'");
        return;
    }
    button->AddListener(std::move(action));
}

}  // namespace

void NoticeView_YorN::Configure(ComponentConfig& config) {
    config.Ref("_GameManager", _GameManager);
    config.RefNode("Button_PELCOR", Button_PELCOR);
    config.Ref("_Text_Title", _Text_Title);
    config.Ref("_Text_Desc", _Text_Desc);
    config.Get("_Str_DeveloperPageUrl", _Str_DeveloperPageUrl);
}

void NoticeView_YorN::Wake() {
    WireButton(node(), "Btn_YES", [this] { OnClicked_BtnYES(); });
    WireButton(node(), "Btn_NO", [this] { OnClicked_BtnNO(); });
    WireButton(node(), "Button_PELCOR", [this] { OnClicked_BtnNORDA(); });
}

void NoticeView_YorN::InitWithIndex(int index) {
    _Int_Index = index;
    SetTexts(index);
}

void NoticeView_YorN::InitForParttime(int index, int cost) {
    _Int_ParttimeIndex = index;
    _Int_GemCost = cost;
    _Int_Index = 3;
    SetTexts(3);
}

void NoticeView_YorN::Show() {
    // A second Show while open would leave a stale entry on the stack that the back key then pops in vain.
    if (!IsShown())
        if (GameManager* manager = Manager()) manager->PopListAdd(node());
    if (Button_PELCOR) Button_PELCOR->SetActive(_Int_Index == 2);
    node().SetActive(true);
}

void NoticeView_YorN::Close() {
    // Closing a dialog that is not open must not pop a view that someone else pushed.
    if (!IsShown()) return;
    if (GameManager* manager = Manager()) manager->PopListRemoveLast();
    node().SetActive(false);
}

bool NoticeView_YorN::IsShown() const {
    return node().ActiveSelf();
}

void NoticeView_YorN::OnClicked_BtnYES() {
    // The OK sound plays here once the sound component exists.
    switch (_Int_Index) {
        case 0:
            // The gem shop's purchase goes here when the shop arrives.
            break;
        case 1:
            if (GameManager* manager = Manager()) manager->ResetData();
            break;
        case 2:
            QuitGame();
            break;
        case 3:
            FinishPartTimeNow();
            break;
        default:
            break;
    }
    Close();
}

void NoticeView_YorN::OnClicked_BtnNO() {
    // The OK sound plays here once the sound component exists.
    // For index 0 the gem shop hears of the refusal here when it arrives.
    Close();
}

void NoticeView_YorN::OnClicked_BtnNORDA() {
    DeviceServices* device = scene().platform().device;
    if (!device || !device->OpenUrl(_Str_DeveloperPageUrl))
        LogWarning("Yes/no dialog: could not open the developer page ", _Str_DeveloperPageUrl);
}

std::string NoticeView_YorN::LocalDateTimeText(double clockSeconds) {
    double unix = std::floor(clockSeconds + kClockEpochUnixSeconds);
    // Far beyond any calendar (a clock moved by hand): converting it to time_t would be undefined.
    if (!(std::fabs(unix) < 1e17)) return "01/01/1970 00:00:00";
    std::time_t t = static_cast<std::time_t>(unix);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "01/01/1970 00:00:00";
    std::string out;
    out.reserve(19);
    AppendPadded(out, local.tm_mon + 1, 2);
    out += '/';
    AppendPadded(out, local.tm_mday, 2);
    out += '/';
    AppendPadded(out, local.tm_year + 1900, 4);
    out += ' ';
    AppendPadded(out, local.tm_hour, 2);
    out += ':';
    AppendPadded(out, local.tm_min, 2);
    out += ':';
    AppendPadded(out, local.tm_sec, 2);
    return out;
}

void NoticeView_YorN::SetTexts(int index) {
    LanguageControl* languages = LanguageControl::Instance(scene());
    if (languages && _Text_Title) languages->SetLanguageToTextComp(*_Text_Title, kFontUnit);
    if (languages && _Text_Desc) languages->SetLanguageToTextComp(*_Text_Desc, kFontUnit);
    std::string number = std::to_string(index);
    std::string title = languages ? languages->getCurrentLanguageText("NOTI_YN_T" + number) : std::string();
    std::string desc = languages ? languages->getCurrentLanguageText("NOTI_YN_D" + number) : std::string();
    if (_Text_Title) _Text_Title->SetText(std::move(title));
    if (_Text_Desc) _Text_Desc->SetText(std::move(desc));
}

GameManager* NoticeView_YorN::Manager() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    return _GameManager;
}

void NoticeView_YorN::QuitGame() {
    Platform& platform = scene().platform();
    if (platform.analytics) {
        double now = platform.clock ? platform.clock->NowSeconds() : 0.0;
        platform.analytics->LogEvent("GAME_END", {{"TIME", LocalDateTimeText(now)}});
    }
    // Everything written so far goes to disk before the app ends.
    SaveManager::SaveImd(*platform.prefs);
    if (platform.device) platform.device->Quit();
}

void NoticeView_YorN::FinishPartTimeNow() {
    GameManager* manager = Manager();
    // Too few gems: nothing is finished and the dialog just closes.
    if (!manager || !manager->SubCrystal(_Int_GemCost)) return;
    manager->CompletePartTimeStartTime(_Int_ParttimeIndex);
    // The gem payment reaches the cloud copy of the progress.
    if (manager->moneyControl && manager->moneyControl->onCloudSaveRequested)
        manager->moneyControl->onCloudSaveRequested();
}

}  // namespace d2g
