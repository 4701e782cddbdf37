#pragma once
// The reveal of a newly bought item: "Get Item !!" is typed over its picture, then the picture flies into the
// room to its furniture (several copies for furniture that stands several times, one per seat for the
// tables), pulses, and the room, the stats and the lists are rebuilt. A spoon changes the character's look
// behind a fade; the red diamond and dark matter spoons move the player to the Moon villa and the star
// palace. The reveal ends with the new item's reactions: achievements, analytics, special tasks and the
// popularity notice.
//
// The component sits on the view's root node, which covers the screen while shown so that nothing beneath
// takes a tap during the reveal; the game keeps running. When the picture sets off into the room an open tab
// slides down, so that the player sees it arrive.
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"
#include "progression/ItemInfo.h"

namespace d2g {

class Animator;
class GameManager;
class Image;
class Node;
class Text;

class GetItemView : public Component {
  public:
    static constexpr const char* kAnnouncement = "Get Item !!";
    static constexpr float kFadeStep = 0.02f;  // cover alpha per frame around a spoon change
    // Item achievements.
    static constexpr const char* kAchievementCollector = "achievement_im_jack";
    // Popularity notices of the tab panel's dialog: each new thousand, and the star palace's visitor.
    static constexpr int kNoticePopularity = 3;
    static constexpr int kNoticePalaceVisitor = 6;

    // --- references ---
    GameManager* GM = nullptr;
    Image* _Image_Panel = nullptr;
    Image* _Image_Frame = nullptr;
    std::vector<Image*> _Arr_ImageItem;  // flying copies; copy 0 is the announced one
    Text* _Text_GetItem = nullptr;
    Image* _Image_Cover = nullptr;
    Animator* _Animator = nullptr;  // on this node when the layout names none
    // --- scene values ---
    int _Int_GetItemFrame = 60;
    int _Int_BackFrameRate = 1;
    int _Int_TextFrameRate = 2;
    int _Int_TranslateFrame = 30;
    int _Int_ScaleFrame = 6;
    float _Float_ScaleFactor = 0.2f;
    // --- state ---
    Vec3 _TargetPos{};
    Vec3 _OriginPos{};
    ItemInfo _ItemInfo;

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    // Starts the reveal of an item. A reveal still running is brought to its end first, so that no item's
    // reactions are lost.
    void InitWithItemIndex(int itemIndex);
    bool IsShown() const;

    // --- the reveal's steps (timed routines) ---
    Routine GetItemTextAnim();
    Routine ItemMoveAnim();
    Routine MultiItemMoveAnim();
    // The spoon class's analytics event and achievement.
    void CheckSpoonAchievement();

    // --- rules, apart from the nodes ---
    // Whether an item flies alone: one of a later space, furniture of one copy, or the stereo in the closet.
    static bool FliesAlone(const ItemInfo& item, int space);
    // Copies of the multi flight: one per seat for the tables of the rooftop room, three or four framed
    // photos.
    int MultiFlightCount(const ItemInfo& item) const;
    // The pulse's scale for each of its frames: grow, back, shrink, back, grow, back to 1.
    static std::vector<float> PulseScales(int scaleFrames, float factor);
    // The notice a popularity change brings in a space, or -1 for none.
    static int PopularityNotice(int before, int after, int space);
    // The analytics event of a spoon class; nullptr for class 0 and anything outside 1 to 7.
    static const char* SpoonEvent(int spoonClass);
    // The achievement of a spoon class; nullptr where it has none.
    static const char* SpoonAchievement(int spoonClass);

  private:
    // The first `copies` copies pulse together.
    Routine Pulse(int copies);
    // Items, stats and lists again, noting the popularity before.
    void Rebuild();
    // What follows a flight: achievements, the spoon's reaction (single flight), the cheer, the popularity
    // notice; then the view hides.
    void EndReactions(int popularityBefore, bool single);
    bool AllItemsOwned();
    // Canvas point of copy i of the item's furniture actor; nullopt when the room has no such copy.
    std::optional<Vec2> FurnitureCopyPoint(int copy) const;
    // The copies are about to fly into the room: the veil gives way and an open tab slides down.
    void MakeWayToTheRoom();
    Vec2 TabButtonPoint() const;
    Vec2 CopyCentre(int copy) const;
    void MoveCopy(int copy, Vec2 delta);
    void ResetCopies();
    // Finishes a reveal cut short by a new one: the rebuild and the reactions it still owed.
    void FinishPending();

    bool running_ = false;
    bool rebuilt_ = false;  // the running reveal has rebuilt the room already
    int popularityBefore_ = 0;
    int typed_ = 0;
};

}  // namespace d2g
