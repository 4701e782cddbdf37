// The furniture of the game's own rooms: every object index of a space has its actor, the spoon actor is the
// only spoon, the pictures are there, and a room shows exactly what the player owns, half furnished or full.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ShellFixture.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "progression/Item.h"
#include "progression/ItemInfo.h"

namespace d2g::test {
namespace {

struct SpaceRoom {
    int space;
    int firstItem, lastItem;  // the items that stand in this space
    int objects;              // actors of its room
};

void PrintTo(const SpaceRoom& room, std::ostream* out) {
    *out << "space " << room.space;
}

constexpr SpaceRoom kRooms[] = {{1, 0, 46, 14}, {2, 47, 57, 11}, {3, 58, 67, 11}};

class FurnitureRoomTest : public ShellFixture {
  protected:
    // A player past the first run who owns the items [0, last], arriving in `space` from another space.
    void Arrive(int space, int last, std::vector<int> friendLevels = {}) {
        prefs.SetInt("KEY_10", 1);
        for (int i = 0; i <= last; ++i) prefs.SetInt(GameManager::FamilyKey("KEY_2", i), 1);
        for (size_t i = 0; i < friendLevels.size(); ++i)
            prefs.SetInt(GameManager::FamilyKey("KEY_3", static_cast<int>(i)), friendLevels[i]);
        Util::_LASTSCENE = space == 1 ? 2 : 1;
        Launch(space);
        ASSERT_EQ(scene().Index(), space);
    }
    std::vector<Item*> Actors() { return Item::FindItemsInScene(scene()); }
    Item& Actor(int object) { return *Actors().at(object); }
    static std::vector<bool> Shown(const std::vector<Image*>& renderers) {
        std::vector<bool> shown;
        for (const Image* r : renderers) shown.push_back(r->node().ActiveSelf());
        return shown;
    }
};

class RoomOfSpaceTest : public FurnitureRoomTest, public ::testing::WithParamInterface<SpaceRoom> {};

TEST_P(RoomOfSpaceTest, EveryItemOfTheSpaceHasItsActorAndPicture) {
    const SpaceRoom room = GetParam();
    Arrive(room.space, 0);
    std::vector<Item*> actors = Actors();
    ASSERT_EQ(static_cast<int>(actors.size()), room.objects);
    EXPECT_EQ(gm()._Arr_Items, actors);
    for (int object = 0; object < room.objects; ++object) {
        ASSERT_NE(actors[object], nullptr) << "object " << object;
        EXPECT_EQ(actors[object]->IsSpoon(), object == 0) << "object " << object;
        EXPECT_FALSE(actors[object]->_Arr_Renderer.empty()) << "object " << object;
    }
    const Resources& pictures = resources;
    for (int i = room.firstItem; i <= room.lastItem; ++i) {
        const ItemInfo& item = gm()._Arr_ItemInfo.at(i);
        EXPECT_LT(item._Int_ObjectIndex, room.objects) << "item " << i;
        EXPECT_TRUE(pictures.PictureExists(item._Sprite_Item)) << item._Sprite_Item;
    }
    // What the layouts draw besides the items' own pictures.
    for (Item* actor : actors)
        for (const std::vector<Image*>* list : {&actor->_Arr_Renderer, &actor->_Arr_SubRenderer})
            for (const Image* image : *list)
                EXPECT_TRUE(pictures.PictureExists(image->Picture())) << image->Picture();
}

TEST_P(RoomOfSpaceTest, AFullRoomShowsEveryPieceAndKeepsTheSpoonInHand) {
    const SpaceRoom room = GetParam();
    Arrive(room.space, room.lastItem, {1, 1, 1, 1});
    std::vector<Item*> actors = Actors();
    for (int object = 0; object < room.objects; ++object) {
        Item& actor = *actors[object];
        // Space 3 has no spoon of its own: the held one is that of space 2.
        bool given = !(room.space == 3 && object == 0);
        EXPECT_EQ(actor.GetIsActive(), given) << "object " << object;
        EXPECT_EQ(actor.node().ActiveSelf(), given && object != 0) << "object " << object;
    }
    // Each shared actor draws the last of its items.
    for (int i = room.firstItem; i <= room.lastItem; ++i) {
        const ItemInfo& item = gm()._Arr_ItemInfo[i];
        const ItemInfo* shown = actors[item._Int_ObjectIndex]->_Info;
        ASSERT_NE(shown, nullptr);
        EXPECT_GE(shown->_Int_Index, i);
        EXPECT_EQ(shown->_Int_ObjectIndex, item._Int_ObjectIndex);
    }
}

INSTANTIATE_TEST_SUITE_P(Spaces, RoomOfSpaceTest, ::testing::ValuesIn(kRooms));

TEST_F(FurnitureRoomTest, AHalfFurnishedRoomShowsOnlyWhatIsOwned) {
    Arrive(1, 12);
    std::vector<bool> shown;
    for (Item* actor : Actors()) shown.push_back(actor->node().ActiveSelf());
    // Owned: tables 1 and 4, mat and rug (2), curtains (3), mattress (5), bulb (6), cactus (8), radio (9).
    std::vector<bool> expected = {false, true, true, true,  true,  true,  true,
                                  false, true, true, false, false, false, false};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Actor(2)._Info->_Int_Index, 10);  // the secondhand rug replaced the straw mat
    EXPECT_EQ(Actor(0)._Info->_Int_Index, 11);  // the bronze spoon is held
}

TEST_F(FurnitureRoomTest, SharedActorsGiveEachItemItsOwnPlaceAndSize) {
    Arrive(1, 7);
    Item& bed = Actor(5);
    Vec2 mattress = bed._Arr_Renderer[0]->node().size;
    Util::_LASTSCENE = 2;
    for (int i = 8; i <= 37; ++i) prefs.SetInt(GameManager::FamilyKey("KEY_2", i), 1);
    Launch(1);
    Item& kingSize = Actor(5);
    ASSERT_EQ(kingSize._Info->_Int_Index, 37);
    Vec2 king = kingSize._Arr_Renderer[0]->node().size;
    EXPECT_GT(king.y, mattress.y * 2.0f);  // a proper bed stands far taller than a mattress on the floor
    EXPECT_GT(king.x, mattress.x);
}

TEST_F(FurnitureRoomTest, TheTablesLayASeatForEveryFriendTypeInTheRoom) {
    // The dog's and the bird's types are hired; the pal's and the robot's are not.
    Arrive(1, 20, {0, 0, 0, 0, 1, 0, 2, 0});
    for (int object : {1, 4}) {
        Item& table = Actor(object);
        ASSERT_EQ(table._Arr_Renderer.size(), 4u);
        EXPECT_EQ(Shown(table._Arr_Renderer), (std::vector<bool>{true, false, true, false}))
            << "object " << object;
    }
    EXPECT_EQ(Actor(4)._Arr_Renderer[2]->Picture(), "Sprite/Item/item_20");
}

struct PhotoRoomCase {
    int lastOwned;
    int frames;
};

class PhotoRoomTest : public FurnitureRoomTest, public ::testing::WithParamInterface<PhotoRoomCase> {};

TEST_P(PhotoRoomTest, ThePhotoWallGrowsWithTheGoldSpoon) {
    Arrive(1, GetParam().lastOwned);
    std::vector<bool> shown = Shown(Actor(7)._Arr_Renderer);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(GoldSpoon, PhotoRoomTest,
                         ::testing::Values(PhotoRoomCase{23, 3}, PhotoRoomCase{25, 3}, PhotoRoomCase{26, 4}));

TEST_F(FurnitureRoomTest, TheDiscoBallTurnsOnlyOnceTheStereoPlays) {
    Arrive(1, 34);
    Item& disco = Actor(11);
    Node& rays = *disco.node().Find("Rays");
    Step(30);
    EXPECT_FALSE(disco.GetIsAnimationOn());
    EXPECT_FALSE(rays.ActiveSelf());

    // The stereo is revealed: the room is set up again.
    prefs.SetInt(GameManager::FamilyKey("KEY_2", Item::kItemHiFi), 1);
    gm().InitItems();
    Step(2);
    EXPECT_TRUE(disco.GetIsAnimationOn());
    EXPECT_TRUE(rays.ActiveSelf());
    float before = rays.rotation;
    Step(30);
    EXPECT_NE(rays.rotation, before);
    // ...and the stereo stands on the wardrobe's shelf, the open wardrobe behind it.
    Item& closet = Actor(10);
    EXPECT_EQ(closet._Arr_Renderer[0]->Picture(), "Sprite/Item/item_35");
    EXPECT_EQ(closet._Arr_Renderer[0]->node().position, closet._Arr_Renderer[1]->node().position);
    EXPECT_TRUE(closet._Arr_SubRenderer[0]->node().ActiveSelf());
}

}  // namespace
}  // namespace d2g::test
