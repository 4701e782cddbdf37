#pragma once
// The moon section: a header in the item list between the items of the rooftop room and those of the Moon
// villa. Its three badges show the goals of the red diamond spoon (item 46), the spoon that opens the Moon:
// the last lottery of the room at its top level, every item of the room owned, the four friends of the
// highest class at their top levels. Each badge shows picture 1 once its goal is met, else picture 0, and
// its caption names the goal as the spoon's cell does.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace d2g {

class GameManager;
class Image;
class Node;
class Text;

class ItemSection : public Component {
  public:
    static constexpr int kLastRoomLottery = 27;
    static constexpr int kLastRoomItem = 45;  // items 0 to 45 owned
    static constexpr int kFirstTopFriend = 12;
    static constexpr int kLastTopFriend = 15;

    Node* _Rtr = nullptr;      // its placement in the list; this node when the layout names none
    int _Int_TargeIndex = 45;  // the list position before which the header stands
    float _Float_SectionHight = 200.0f;
    GameManager* _GameManager = nullptr;
    Image* _Image_LotteryMax = nullptr;
    Image* _Image_FriendMax = nullptr;
    Image* _Image_ItemMax = nullptr;
    // Entry 0: goal still open; entry 1: goal met.
    std::vector<std::string> _Arr_LotterySprite;
    std::vector<std::string> _Arr_FriendSprite;
    std::vector<std::string> _Arr_ItemSprite;
    // Captions under the badges ("Lottery MAX"…); may be absent.
    Text* _Text_LotteryMax = nullptr;
    Text* _Text_FriendMax = nullptr;
    Text* _Text_ItemMax = nullptr;
    static constexpr int kCaptionUnit = 6;

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    // Sets the three badges; the item list runs it each time it is set up.
    void Init_MoonSection();

    // --- the goals, from the stored progress ---
    bool IsLotteryGoalMet();
    bool IsItemGoalMet();
    bool IsFriendGoalMet();
};

}  // namespace d2g
