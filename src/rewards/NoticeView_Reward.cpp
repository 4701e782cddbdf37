/*
 * Adds an icon and ready-made reward messages to the base notice, whose texts and closing it
 * reuses. The two reward methods bypass the language table, set _Index to -1 and clear the amount
 * of the other kind.
 */
#include "rewards/NoticeView_Reward.h"

#include "core/Util.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"

namespace d2g {

void NoticeView_Reward::Configure(ComponentConfig& config) {
    NoticeView::Configure(config);
    config.Ref("_Image_Icon", _Image_Icon);
    config.Get("_Sprite_Gem", _Sprite_Gem);
    config.Get("_SPrite_Coin", _SPrite_Coin);
}

void NoticeView_Reward::ShowNoticeViewWithIndex(int index) {
    _Index = index;
    // The index is stored even when it is refused here, and a dialog already open stays as it was.
    if (index != 1) return;
    ShowIcon(_Sprite_Gem);
    NoticeView::ShowNoticeViewWithIndex(index);
}

void NoticeView_Reward::ShowReward_Gem(int gem) {
    _Index = -1;
    _Int_Gem = gem;
    _Double_Coin = 0.0;
    node().SetActive(true);
    ShowIcon(_Sprite_Gem);
    SetTitle("GET REWARD!!");
    SetDescription(std::to_string(gem) + "GEM GET !!");
}

void NoticeView_Reward::ShowResard_Coin(double coin) {
    _Index = -1;
    _Int_Gem = 0;
    _Double_Coin = coin;
    node().SetActive(true);
    ShowIcon(_SPrite_Coin);
    SetTitle("GET REWARD!!");
    SetDescription(Util::GetMoenyString(coin) + "GET !!");
}

void NoticeView_Reward::ShowIcon(const std::string& picture) {
    // Remembered even with no image wired, so the field names the picture last asked for.
    _Sprite_IconSprite = picture;
    if (!_Image_Icon) return;
    _Image_Icon->SetPicture(picture);
    _Image_Icon->node().SetActive(true);
}

}  // namespace d2g
