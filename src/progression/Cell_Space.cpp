/*
 * Presents one destination as current, locked or open, and takes the player there on a press.
 * InitWithIndex works out the widgets' state afresh from the current scene number and the stored
 * item, and the press reads the item again before it changes scene.
 */
#include "progression/Cell_Space.h"

#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "progression/TapView.h"
#include "rewards/NoticeView.h"

namespace d2g {

void Cell_Space::Configure(ComponentConfig& config) {
    config.Ref("_Btn_Move", _Btn_Move);
    config.RefNode("_Gobj_Lock", _Gobj_Lock);
    config.RefNode("_Gobj_Cover", _Gobj_Cover);
    config.Get("_Int_TargetScenNum", _Int_TargetScenNum);
    config.Get("_Int_RequireItemIndex", _Int_RequireItemIndex);
}

void Cell_Space::Wake() {
    Cell::Wake();
    if (!_Btn_Move)
        if (Node* n = node().Find("_Btn_Move")) _Btn_Move = n->GetComponent<Button>();
    if (_Btn_Move) _Btn_Move->AddListener([this] { OnClicked_BtnMove(); });
}

void Cell_Space::InitWithIndex(int position) {
    (void)position;  // each cell keeps the space the scene gave it
    bool here = GM && GM->_Int_SceneNum == _Int_TargetScenNum;
    // Being in the space outranks owning its item, so the current space shows no lock even when
    // the item is missing. Without a game manager the cell counts as locked.
    bool locked = !here && !(GM && GM->LoadItem(_Int_RequireItemIndex));
    if (_Btn_Move) _Btn_Move->SetInteractable(!here);
    if (_Gobj_Lock) _Gobj_Lock->SetActive(locked);
    if (_Gobj_Cover) _Gobj_Cover->SetActive(locked);
}

void Cell_Space::OnClicked_BtnMove() {
    // This returns before the item check, so target 4 never changes scene, even with its item
    // owned.
    if (_Int_TargetScenNum == kSpaceNotOpen) {
        TapView* tabs = GM ? GM->_TapView : nullptr;
        NoticeView* notice = tabs && tabs->_NoticeView ? tabs->_NoticeView : scene().Find<NoticeView>();
        if (notice) notice->ShowNoticeViewWithIndex(kNoticeNotOpen);
        return;
    }
    // The cover lies over a locked cell's button, so a locked space cannot be reached from here.
    if (GM && GM->LoadItem(_Int_RequireItemIndex)) GM->ChangeScene(_Int_TargetScenNum);
}

}  // namespace d2g
