/*
 * Offers a lump of money and pays it out at most once. InitOffLineIncome works out the amount,
 * opens the offer and shows the pop-up; the answer then comes from the No button or, after the Yes
 * button, from the ad's result in AdIsFinish. Both end in Pay, then hide the pop-up and have the
 * clock save its time. The shared state is `_money`, the single amount, and `offerOpen_`, which
 * each answer checks first and Pay clears.
 */
#include "progression/PopUpVIew_OffLineIncome.h"

#include <cmath>

#include "core/Clock.h"
#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "rewards/ADControl.h"
#include "rewards/NoticeView.h"
#include "shell/LanguageControl.h"

namespace d2g {

void PopUpVIew_OffLineIncome::Configure(ComponentConfig& config) {
    config.Ref("_GameManager", _GameManager);
    config.Ref("_AdControl", _AdControl);
    config.Ref("_NoticeView", _NoticeView);
    config.Ref("_Text_Title", _Text_Title);
    config.Ref("_Text_Description", _Text_Description);
    config.Ref("_Text_No", _Text_No);
    config.Ref("_Text_Yes", _Text_Yes);
}

void PopUpVIew_OffLineIncome::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (!_AdControl) _AdControl = ADControl::Instance(scene());
    if (!_NoticeView) _NoticeView = scene().Find<NoticeView>();
    if (Node* no = node().Find("Btn_No"))
        if (auto* button = no->GetComponent<Button>()) button->AddListener([this] { OnClicked_NoButton(); });
    if (Node* yes = node().Find("Btn_Yes"))
        if (auto* button = yes->GetComponent<Button>())
            button->AddListener([this] { OnClicked_YesButton(); });
    // The result of the ad that OnClicked_YesButton requests under this same index arrives here,
    // so the two indices must stay equal.
    if (_AdControl)
        _AdControl->RegisterReceiver(kRewardIndex, [this](bool finished) { AdIsFinish(finished); });
}

// --- the offer ---

void PopUpVIew_OffLineIncome::InitOffLineIncome(double rate) {
    GameManager* manager = Manager();
    // Friends earning 50 per second at a rate of 3600 give an offer of 180000. Without a manager
    // the offer is 0.
    double amount = manager ? manager->GetTotalFriendsMPS() * rate : 0.0;
    // Whatever the stored levels say, the offer is a real amount of money.
    _money = std::isfinite(amount) && amount > 0.0 ? amount : 0.0;
    // The offer opens even for an amount of 0, otherwise neither button could close the pop-up. A
    // new call replaces an unpaid amount and does not add to it.
    offerOpen_ = true;

    LanguageControl* languages = LanguageControl::Instance(scene());
    // Without a language control the text is just the prefix, so the description still shows the
    // amount.
    auto fill = [&](Text* text, const char* key, std::string prefix = {}) {
        if (!text) return;
        if (languages) languages->SetLanguageToTextComp(*text, kFontStyle);
        text->SetText(prefix + (languages ? languages->getCurrentLanguageText(key) : std::string()));
    };
    fill(_Text_Title, "OFFLINE_T");
    fill(_Text_Description, "OFFLINE_D", Util::GetMoenyString(_money));
    fill(_Text_No, "AD_NO");
    fill(_Text_Yes, "AD_YES");
    ShowPopUpView();
}

// --- buttons ---

void PopUpVIew_OffLineIncome::OnClicked_NoButton() {
    if (!offerOpen_) return;
    if (SoundControl* sound = SoundControl::Instance(scene())) sound->PlayButtonSFX_OK();
    Pay(_money);
    ClosePupUpView();
    if (Clock* clock = Clock::Instance(scene())) clock->SaveLastTime();
}

void PopUpVIew_OffLineIncome::OnClicked_YesButton() {
    if (!offerOpen_) return;
    if (SoundControl* sound = SoundControl::Instance(scene())) sound->PlayButtonSFX_OK();
    // Without a network the notice shows at once here, once the device can tell; until then the ad client's
    // failure brings the same notice.
    if (_AdControl) {
        // Nothing is paid yet and the offer stays open. If the No button answers first, the ad's
        // later result finds the offer closed and pays nothing.
        _AdControl->ShowAd(kRewardIndex);
    } else if (_NoticeView) {
        _NoticeView->ShowNoticeViewWithIndex(kNoticeAdFailed);
    }
}

void PopUpVIew_OffLineIncome::AdIsFinish(bool success) {
    if (!offerOpen_) return;
    if (!success) {
        // An ad without success takes the No button's whole path: the single amount is paid and
        // the pop-up closes.
        OnClicked_NoButton();
        return;
    }
    Pay(2.0 * _money);
    ClosePupUpView();
    if (Clock* clock = Clock::Instance(scene())) clock->SaveLastTime();
}

// --- showing ---

void PopUpVIew_OffLineIncome::ShowPopUpView() {
    node().SetActive(true);
}

void PopUpVIew_OffLineIncome::ClosePupUpView() {
    node().SetActive(false);
}

bool PopUpVIew_OffLineIncome::IsShown() const {
    return node().ActiveSelf();
}

// --- helpers ---

void PopUpVIew_OffLineIncome::Pay(double money) {
    // Closed before the money moves: nothing that the payment sets off can pay the offer again.
    offerOpen_ = false;
    GameManager* manager = Manager();
    // Written as a negated comparison so that NaN is turned away along with 0 and negative
    // amounts. The offer counts as answered even when nothing is paid.
    if (!manager || !(money > 0.0)) return;
    manager->AddMoney(money);
    manager->ShowMoneyAnimOnPlayer(money);
}

GameManager* PopUpVIew_OffLineIncome::Manager() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    return _GameManager;
}

}  // namespace d2g
