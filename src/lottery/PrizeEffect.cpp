/*
 * Runs one payout from start to finish: SetPrizeText raises the busy flag, fills in the text and
 * sets off the animators, the stamp and the sound. The flag falls again through the animator event
 * that Wake binds, so Wake has to run before the first payout.
 */
#include "lottery/PrizeEffect.h"

#include "core/GameManager.h"
#include "core/SoundControl.h"
#include "core/Util.h"
#include "engine/Animator.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lottery/Stamp.h"

namespace d2g {

void PrizeEffect::Configure(ComponentConfig& config) {
    config.Ref("_GameManager", _GameManager);
    config.Ref("_Text_PrizeText", _Text_PrizeText);
    config.Ref("_Animator", _Animator);
    config.Ref("_Animator_1stPrize", _Animator_1stPrize);
    config.Ref("_Stamp", _Stamp);
}

void PrizeEffect::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (!_Animator) _Animator = node().GetComponent<Animator>();
    if (_Animator) _Animator->BindEvent("EndAnimating", [this] { EndAnimating(); });
}

std::string PrizeEffect::PrizeText(int grade, double paid, int intStat) {
    std::string text = "+ " + Util::GetMoenyString(paid);
    // With a money text of 500 and an Int of 12, grade 1 reads "+ 500(+12%)", while grade 3 stays
    // at "+ 500".
    if (grade >= 0 && grade <= 2) text += "(+" + std::to_string(intStat) + "%)";
    return text;
}

void PrizeEffect::SetPrizeText(int grade, double prize) {
    _IsAnimating = true;
    const double paid = _GameManager ? _GameManager->PayoutOf(grade, prize) : prize;
    const int intStat = _GameManager ? _GameManager->_Int_Int : 0;
    if (_Text_PrizeText) _Text_PrizeText->SetText(PrizeText(grade, paid, intStat));
    // Later siblings draw over earlier ones, so the newest payout covers those still rising.
    node().SetAsLastSibling();
    if (_Animator)
        _Animator->Play("GetPrize");
    else
        _IsAnimating = false;  // nothing would ever end it
    if (grade == 0 && _Animator_1stPrize) _Animator_1stPrize->SetTrigger("1stPrize");

    if (_Stamp) _Stamp->ShowStamp(grade);
    if (SoundControl* sc = SoundControl::Instance(scene())) sc->PlayStampSFX();
}

}  // namespace d2g
