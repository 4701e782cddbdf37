#include "shell/SettingControl.h"

#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "platform/Log.h"
#include "rewards/NoticeView_YorN.h"
#include "shell/LanguageControl.h"
#include "shell/LanguageUI.h"

namespace d2g {
namespace {

constexpr int kResetDialog = 1;

void OnClick(Button* button, std::function<void()> action) {
    if (button) button->AddListener(std::move(action));
}

void OnChange(Toggle* toggle, std::function<void(bool)> action) {
    if (toggle) toggle->AddListener(std::move(action));
}

}  // namespace

void SettingControl::Configure(ComponentConfig& config) {
    config.Ref("POP_LanguageView", POP_LanguageView);
    config.RefNode("POP_CreditView", POP_CreditView);
    config.RefNode("Panel_AgreeGDPR", Panel_AgreeGDPR);
    config.Ref("T_BGM", T_BGM);
    config.Ref("T_SFX", T_SFX);
    config.Ref("T_Push", T_Push);
    config.Ref("B_Lang", B_Lang);
    config.Ref("B_Reset", B_Reset);
    config.Ref("B_GPGS", B_GPGS);
    config.Ref("B_GDPR", B_GDPR);
    config.Ref("B_FacebookPage", B_FacebookPage);
    config.Ref("B_Support", B_Support);
    config.Ref("B_Credit", B_Credit);
    config.Ref("B_Close", B_Close);
    config.Ref("_Btn_Open", _Btn_Open);
    config.Ref("Text_Version", Text_Version);
    config.Ref("Text_Lang", Text_Lang);
    config.Ref("Text_GPGS", Text_GPGS);
    config.Get("sprite_GPGS_AOS", sprite_GPGS_AOS);
    config.Get("_Str_SocialPageUrl", _Str_SocialPageUrl);
}

void SettingControl::Wake() {
    GM = GameManager::Instance(scene());
    OnClick(_Btn_Open, [this] { Open(); });
    OnChange(T_BGM, [this](bool on) { Toggle_BGM(on); });
    OnChange(T_SFX, [this](bool on) { Toggle_SFX(on); });
    OnChange(T_Push, [this](bool on) { Toggle_Push(on); });
    OnClick(B_Lang, [this] { Button_Language(); });
    OnClick(B_Reset, [this] { Button_Reset(); });
    OnClick(B_FacebookPage, [this] { Button_FacebookPage(); });
    OnClick(B_Support, [this] { Button_Support(); });
    OnClick(B_Close, [this] { Button_Close(); });
    // B_GPGS opens the games-services prompt once the games services are in the game.
    // B_GDPR opens the EU consent page once the consent view is in the game.
    // B_Credit shows the credits (pushed on the pop-up stack) once the credits view is in the game.
}

void SettingControl::Open() {
    // The top bar switches its games-services toggle off here once that toggle exists.
    // The OK sound plays here once the sound component exists.
    InitSetting();
    // Opening it twice must not leave a second entry that the back key then pops in vain.
    if (!IsShown() && GM) GM->PopListAdd(node());
    node().SetActive(true);
}

void SettingControl::InitSetting() {
    PreferenceStore& prefs = *scene().platform().prefs;

    bool connected = GM && GM->LoadGPGSIsOn();
    if (Text_GPGS) Text_GPGS->SetText(connected ? "CONNECTED" : "DISCONNECTED");
    if (B_GPGS && !sprite_GPGS_AOS.empty())
        if (Image* picture = B_GPGS->node().GetComponent<Image>()) picture->SetPicture(sprite_GPGS_AOS);

    // Restoring the stored state is not a change by the player: nothing is stored or rescheduled.
    if (GM) {
        if (T_BGM) T_BGM->SetIsOnWithoutNotify(GM->LoadBGMIsOn());
        if (T_SFX) T_SFX->SetIsOnWithoutNotify(GM->LoadSFXIsOn());
        if (T_Push) T_Push->SetIsOnWithoutNotify(GM->LoadNotiIsOn());
    }

    // The language the scene speaks: the stored choice, except when it names a language the asset lacks and
    // the scene fell back to another.
    if (Text_Lang) {
        LanguageControl* languages = LanguageControl::Instance(scene());
        int language = languages ? languages->GetLanguageIndex() : prefs.GetInt("LANG", 0);
        Text_Lang->SetText(LanguageControl::LanguageDisplayName(language));
    }

    if (Text_Version) {
        DeviceServices* device = scene().platform().device;
        Text_Version->SetText("ver. " + (device ? device->Version() : std::string()));
    }

    // The EU consent can be reviewed once it was given, and only from the first space.
    bool gdpr = prefs.GetString("GDPR_AGREE", "N") == "Y" && GM && GM->_Int_SceneNum == 1;
    if (B_GDPR) B_GDPR->node().SetActive(gdpr);
}

bool SettingControl::IsShown() const {
    return node().ActiveSelf();
}

void SettingControl::Toggle_BGM(bool on) {
    if (!GM) return;
    GM->SaveBGMIsOn(on);
    GM->InitSound();
    // The OK sound plays here once the sound component exists.
}

void SettingControl::Toggle_SFX(bool on) {
    if (!GM) return;
    GM->SaveSFXIsOn(on);
    GM->InitSound();
    // The OK sound plays here once the sound component exists.
}

void SettingControl::Toggle_Push(bool on) {
    if (!GM) return;
    GM->SaveNotiIsOn(on);
    // Reminder key_Noti is cancelled here, and when on scheduled again in 28800 s with the text of "LNOTI_0",
    // once local notifications are in the game.
}

void SettingControl::Button_Language() {
    if (POP_LanguageView) POP_LanguageView->ShowPanel();
}

void SettingControl::Button_Reset() {
    if (IsShown() && GM) GM->PopListRemoveLast();
    node().SetActive(false);
    // The OK sound plays here once the sound component exists.
    NoticeView_YorN* dialog = GM ? GM->noticeView_YorN : nullptr;
    if (!dialog) {
        LogWarning("Settings: no yes/no dialog for the reset question");
        return;
    }
    dialog->InitWithIndex(kResetDialog);
    dialog->Show();
}

void SettingControl::Button_FacebookPage() {
    OpenSocialPage();
}

void SettingControl::Button_Support() {
    OpenSocialPage();
}

void SettingControl::Button_Close() {
    // Closing a panel that is not open must not pop a view that someone else pushed.
    if (!IsShown()) return;
    if (GM) GM->PopListRemoveLast();
    // The OK sound plays here once the sound component exists.
    node().SetActive(false);
}

void SettingControl::OnPointerDown(Vec2 canvasPoint) {
    // Presses on the card or a control bubble up here too; only the veil itself closes.
    if (scene().HitTest(canvasPoint) != &node()) return;
    // The views are hidden below, so the stack's entries are dropped without hiding them one by one.
    if (GM) GM->PopList.clear();
    node().SetActive(false);
    if (POP_LanguageView) POP_LanguageView->node().SetActive(false);
    if (POP_CreditView) POP_CreditView->SetActive(false);
}

void SettingControl::OpenSocialPage() {
    DeviceServices* device = scene().platform().device;
    if (!device || !device->OpenUrl(_Str_SocialPageUrl))
        LogWarning("Settings: could not open the social page ", _Str_SocialPageUrl);
}

}  // namespace d2g
