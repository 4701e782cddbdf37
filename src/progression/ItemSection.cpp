/*
 * Turns stored progress into three goal badges with captions. Init_MoonSection drives the work: it
 * runs the three goal tests, which read levels and ownership through the game manager, hands each
 * result to ShowBadge, then writes the captions in the current language. No result is kept, so the
 * badges stay as they are until Init_MoonSection runs again. Wake fills in only the references
 * that Configure left null.
 */
#include "progression/ItemSection.h"

#include "core/GameManager.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "shell/LanguageControl.h"

namespace d2g {
namespace {

// A missing picture is tolerated: with a list of one entry, a met goal asks for entry 1, finds
// none and leaves the badge as it was.
void ShowBadge(Image* badge, const std::vector<std::string>& pictures, bool met) {
    if (!badge) return;
    size_t entry = met ? 1 : 0;
    if (entry < pictures.size()) badge->SetPicture(pictures[entry]);
}

}  // namespace

void ItemSection::Configure(ComponentConfig& config) {
    config.RefNode("_Rtr", _Rtr);
    config.Get("_Int_TargeIndex", _Int_TargeIndex);
    config.Get("_Float_SectionHight", _Float_SectionHight);
    config.Ref("_GameManager", _GameManager);
    config.Ref("_Image_LotteryMax", _Image_LotteryMax);
    config.Ref("_Image_FriendMax", _Image_FriendMax);
    config.Ref("_Image_ItemMax", _Image_ItemMax);
    config.Get("_Arr_LotterySprite", _Arr_LotterySprite);
    config.Get("_Arr_FriendSprite", _Arr_FriendSprite);
    config.Get("_Arr_ItemSprite", _Arr_ItemSprite);
    config.Ref("_Text_LotteryMax", _Text_LotteryMax);
    config.Ref("_Text_FriendMax", _Text_FriendMax);
    config.Ref("_Text_ItemMax", _Text_ItemMax);
}

void ItemSection::Wake() {
    if (!_Rtr) _Rtr = &node();
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
}

void ItemSection::Init_MoonSection() {
    ShowBadge(_Image_LotteryMax, _Arr_LotterySprite, IsLotteryGoalMet());
    ShowBadge(_Image_ItemMax, _Arr_ItemSprite, IsItemGoalMet());
    ShowBadge(_Image_FriendMax, _Arr_FriendSprite, IsFriendGoalMet());

    // The captions name the goals as the red diamond spoon's cell does.
    LanguageControl* languages = LanguageControl::Instance(scene());
    // The badges are already set by now, so a missing language control costs only the captions.
    if (!languages) return;
    auto caption = [languages](Text* text, const char* tab) {
        if (!text) return;
        languages->SetLanguageToTextComp(*text, kCaptionUnit);
        text->SetText(languages->getCurrentLanguageText(tab) + " MAX");
    };
    caption(_Text_LotteryMax, "TAB_0");
    caption(_Text_ItemMax, "TAB_3");
    caption(_Text_FriendMax, "TAB_2");
}

bool ItemSection::IsLotteryGoalMet() {
    if (!_GameManager) return false;
    const auto& lotteries = _GameManager->_Arr_LotteryInfo;
    // Index 27 needs at least 28 lotteries; with 27 the test 27 >= 27 holds and the goal counts as
    // open. The check has to come before the list is indexed.
    if (kLastRoomLottery >= static_cast<int>(lotteries.size())) return false;
    return _GameManager->LoadLotteryLevel(kLastRoomLottery) >= lotteries[kLastRoomLottery]._Int_MAXLevel;
}

bool ItemSection::IsItemGoalMet() {
    if (!_GameManager) return false;
    // The bound is inclusive: items 0 to 45, 46 in total, and the first one not owned settles the
    // answer.
    for (int i = 0; i <= kLastRoomItem; ++i)
        if (!_GameManager->LoadItem(i)) return false;
    return true;
}

bool ItemSection::IsFriendGoalMet() {
    if (!_GameManager) return false;
    const auto& friends = _GameManager->_Arr_FriendInfo;
    for (int i = kFirstTopFriend; i <= kLastTopFriend; ++i) {
        // A catalogue that ends early leaves the goal open: with 14 friends, 12 and 13 are
        // compared and index 14 returns false.
        if (i >= static_cast<int>(friends.size())) return false;
        if (_GameManager->LoadFriendLevel(i) < friends[i]._Int_MaxLevel) return false;
    }
    return true;
}

}  // namespace d2g
