#pragma once
// A piece of furniture in the room: it shows the owned item the game manager gives it, and several items
// share one actor as successive upgrades (all spoons share actor 0, the four tables of a kind share a table
// actor); each owned item of the space is given in catalogue order, so the last one owned is what the room
// shows.
//
// The actor draws its item's picture on one renderer per copy (`_Arr_Renderer`, the images the layout names,
// or the actor's own image) and may draw a secondary picture with each copy (`_Arr_SubRenderer`). The
// framed photos hang three copies, four once the gold spoon is owned; the disco ball spins only while the
// hi-fi stereo plays. The spoon actor (scene tag "Spoon") stays hidden: the spoon is drawn in the character's
// hand, yet the actor reports itself active.
//
// Variants: Item_Table gives every friend type obtained its own seat at the table; Item_Closet puts the hi-fi
// stereo on the shelf inside the wardrobe.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class Animator;
class GameManager;
class Image;
class Scene;
struct ItemInfo;

class Item : public Component {
  public:
    static constexpr const char* kSpoonTag = "Spoon";
    // The items with a rule of their own.
    static constexpr int kItemDiscoBall = 15;
    static constexpr int kItemPhotos = 23;
    static constexpr int kItemGoldSpoon = 26;
    static constexpr int kItemHiFi = 35;
    // Photos on the wall: three, four once the gold spoon is owned.
    static constexpr int kPhotoCount = 3;
    static constexpr int kPhotoCountGold = 4;
    // The bool parameter of the actor's animator that lets its animation run.
    static constexpr const char* kAnimationParameter = "Play";

    // Where one item of a shared actor stands and how large it is drawn: the actor's position and the size of
    // its first renderer, so that a radio and a home cinema can share a place and each keep its own shape.
    struct Placement {
        int _Int_Item = -1;
        Vec2 pos{};
        Vec2 size{};
    };

    // --- references and scene values ---
    GameManager* _GameManager = nullptr;
    std::vector<Image*> _Arr_Renderer;     // one per copy of the furniture picture
    std::vector<Image*> _Arr_SubRenderer;  // entry i goes with copy i; may be shorter or empty
    Animator* _Animator = nullptr;         // optional animation of the furniture
    // The actor's scene tag; "Spoon" marks the spoon actor.
    std::string _Str_Tag;
    // The object index the items of this actor name; -1 takes the actor's place in the layout's order.
    int _Int_ObjectIndex = -1;
    std::vector<Placement> _Arr_Placement;  // items without one stand where the layout puts the actor

    // --- state ---
    const ItemInfo* _Info = nullptr;  // none until an owned item is given
    bool _IsActive = false;           // set once an owned item has been given

    // Shows the owned item: the actor's own set-up, then the actor shown (the spoon actor hidden again).
    void InitWithInfo(const ItemInfo& record);
    // Draws `_Info` onto the renderers; nothing while no item has been given.
    virtual void Init();
    bool GetIsActive() const { return _IsActive; }
    bool IsSpoon() const { return _Str_Tag == kSpoonTag; }
    // Whether the furniture's animation may run (the disco ball while the hi-fi stereo is owned).
    bool GetIsAnimationOn() const;

    // The furniture actors of a scene by object index: each at its `_Int_ObjectIndex`, the others in the
    // layout's order in the places left free. Places no actor claims stay empty (nullptr).
    static std::vector<Item*> FindItemsInScene(Scene& scene);

    void Configure(ComponentConfig& config) override;
    void Wake() override;

  protected:
    // Owned in the stored progress; not owned without a game manager.
    bool IsOwned(int itemIndex) const;
    // The friend actor of that type works in the room (its level is above 0).
    bool FriendInRoom(int friendType) const;
    // A renderer shown with a picture; a secondary renderer keeps its own picture when the record has none.
    static void ShowWithPicture(Image* renderer, const std::string& picture);
    static void ShowSecondary(Image* renderer, const std::string& picture);
    static void Hide(Image* renderer);

  private:
    void SetAnimationOn(bool on);
    void ApplyPlacement(int itemIndex);
};

// A table with one seat per friend type: seat 0 is always laid, seat i once friend type i is in the room.
class Item_Table : public Item {
  public:
    void Init() override;
};

// The wardrobe, whose inside shelf holds the hi-fi stereo: for that item the first renderer takes the place
// and size of the second one, which only marks the shelf.
class Item_Closet : public Item {
  public:
    void Init() override;

  private:
    // Where the first renderer stands for the wardrobe itself, kept before the stereo first moves it.
    Vec2 homePosition_{};
    Vec2 homeSize_{};
    bool homeKept_ = false;
};

}  // namespace d2g
