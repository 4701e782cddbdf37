#pragma once
// The notice with an icon, for reward messages: the gem notice (notice 1) and the "GET REWARD!!" messages for
// gems or coins. Any other notice index shows nothing.
#include <string>

#include "rewards/NoticeView.h"

namespace d2g {

class Image;

class NoticeView_Reward : public NoticeView {
  public:
    Image* _Image_Icon = nullptr;
    std::string _Sprite_IconSprite;  // picture the icon shows now
    std::string _Sprite_Gem = "Sprite/UI/gem";
    std::string _SPrite_Coin = "Sprite/UI/coin";
    int _Index = -1;
    int _Int_Gem = 0;
    double _Double_Coin = 0.0;

    void Configure(ComponentConfig& config) override;

    void ShowNoticeViewWithIndex(int index) override;
    void ShowReward_Gem(int gem);
    void ShowResard_Coin(double coin);

  private:
    void ShowIcon(const std::string& picture);
};

}  // namespace d2g
