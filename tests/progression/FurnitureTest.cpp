// The furniture actors on their own: copies, secondary pictures, the photo wall, the disco ball's spin, the
// wardrobe's shelf, the table seats and the spoon that stays in the hand. Actors are built in code in a
// headless space scene, with as many renderers as each case needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "progression/Friend.h"
#include "progression/Item.h"
#include "progression/ItemInfo.h"

namespace d2g::test {
namespace {

ItemInfo Record(int index, int copies = 1, std::string sub = "") {
    ItemInfo info;
    info._Int_Index = index;
    info._Int_ObjectCount = copies;
    info._Sprite_Item = "Sprite/Item/item_" + std::to_string(index);
    info._Sprite_SubItem = std::move(sub);
    return info;
}

class FurnitureTest : public CoreFixture {
  protected:
    void SetUp() override {
        prefs.SetInt("KEY_10", 1);
        prefs.SetInt("KEY_20", 1);
        Launch(1);
    }

    // A hidden actor with `renderers` copies and `secondaries` secondary renderers, each starting hidden with
    // a picture of its own, the way the room layouts give them.
    template <typename T>
    T& Actor(int renderers, int secondaries = 0, std::string tag = "") {
        Node& actor = scene().World().AddChild("Actor" + std::to_string(++actors_));
        actor.SetActive(false);
        T& item = actor.AddComponent<T>();
        item._Str_Tag = std::move(tag);
        for (int i = 0; i < secondaries; ++i) item._Arr_SubRenderer.push_back(&Part(actor, "Sub", i));
        for (int i = 0; i < renderers; ++i) item._Arr_Renderer.push_back(&Part(actor, "Copy", i));
        scene().WakeNew();
        return item;
    }
    // Four friend actors, one per type, at the given levels.
    void Friends(std::vector<int> levels) {
        for (int type = 0; type < static_cast<int>(levels.size()); ++type) {
            Friend& pal = scene().World().AddChild("Friend" + std::to_string(type)).AddComponent<Friend>();
            pal._Int_Level = levels[type];
            gm()._Arr_Friends.push_back(&pal);
        }
        scene().WakeNew();
    }
    void Own(int item) { prefs.SetInt(GameManager::FamilyKey("KEY_2", item), 1); }

    static bool Shown(const Image* image) { return image->node().ActiveSelf(); }
    static std::vector<bool> ShownOf(const std::vector<Image*>& images) {
        std::vector<bool> shown;
        for (const Image* image : images) shown.push_back(Shown(image));
        return shown;
    }

  private:
    static Image& Part(Node& actor, const char* kind, int i) {
        Node& part = actor.AddChild(std::string(kind) + std::to_string(i));
        part.SetActive(false);
        Image& image = part.AddComponent<Image>();
        image.SetPicture(std::string("scene/") + kind + std::to_string(i));
        return image;
    }
    int actors_ = 0;
};

TEST_F(FurnitureTest, AnActorWithoutAnItemStaysAsTheSceneLeftIt) {
    Item& actor = Actor<Item>(2, 1);
    actor.Init();
    EXPECT_FALSE(actor.GetIsActive());
    EXPECT_FALSE(actor.node().ActiveSelf());
    EXPECT_EQ(ShownOf(actor._Arr_Renderer), (std::vector<bool>{false, false}));
    EXPECT_EQ(actor._Arr_Renderer[0]->Picture(), "scene/Copy0");
}

TEST_F(FurnitureTest, CopiesFollowTheRecordAndSecondaryRenderersGoWithTheirCopy) {
    // Two copies on four renderers, one secondary renderer.
    Item& actor = Actor<Item>(4, 1);
    ItemInfo rug = Record(10, 2, "Sprite/Item/rug_fringe");
    actor._Arr_Renderer[3]->node().SetActive(true);  // a copy shown before is hidden again
    actor.InitWithInfo(rug);

    EXPECT_TRUE(actor.GetIsActive());
    EXPECT_TRUE(actor.node().ActiveSelf());
    EXPECT_EQ(ShownOf(actor._Arr_Renderer), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(actor._Arr_Renderer[0]->Picture(), "Sprite/Item/item_10");
    EXPECT_EQ(actor._Arr_Renderer[1]->Picture(), "Sprite/Item/item_10");
    EXPECT_TRUE(Shown(actor._Arr_SubRenderer[0]));
    EXPECT_EQ(actor._Arr_SubRenderer[0]->Picture(), "Sprite/Item/rug_fringe");

    // More copies than renderers show what there is; a record without a secondary picture leaves the
    // renderer's own one.
    Item& small = Actor<Item>(2, 2);
    ItemInfo plain = Record(8, 5);
    small.InitWithInfo(plain);
    EXPECT_EQ(ShownOf(small._Arr_Renderer), (std::vector<bool>{true, true}));
    EXPECT_EQ(ShownOf(small._Arr_SubRenderer), (std::vector<bool>{true, true}));
    EXPECT_EQ(small._Arr_SubRenderer[1]->Picture(), "scene/Sub1");
}

TEST_F(FurnitureTest, TheLastItemGivenToASharedActorIsTheOneDrawn) {
    Item& beds = Actor<Item>(1);
    ItemInfo mattress = Record(7), single = Record(14);
    beds.InitWithInfo(mattress);
    beds.InitWithInfo(single);
    EXPECT_EQ(beds._Info, &single);
    EXPECT_EQ(beds._Arr_Renderer[0]->Picture(), "Sprite/Item/item_14");
}

struct PhotoCase {
    bool goldSpoon;
    int recordCopies;
    std::vector<bool> shown;
};

class PhotoWallTest : public FurnitureTest, public ::testing::WithParamInterface<PhotoCase> {};

TEST_P(PhotoWallTest, ThreeFramesFourWithTheGoldSpoonWhateverTheRecordSays) {
    const PhotoCase& c = GetParam();
    if (c.goldSpoon) Own(Item::kItemGoldSpoon);
    Item& wall = Actor<Item>(5, 2);
    ItemInfo photos = Record(Item::kItemPhotos, c.recordCopies, "Sprite/Item/photo_nail");
    wall.InitWithInfo(photos);

    EXPECT_EQ(ShownOf(wall._Arr_Renderer), c.shown);
    for (const Image* frame : wall._Arr_Renderer) EXPECT_EQ(frame->Picture(), "Sprite/Item/item_23");
    // The frames have no secondary pictures: those renderers stay as the scene left them.
    EXPECT_EQ(ShownOf(wall._Arr_SubRenderer), (std::vector<bool>{false, false}));
    EXPECT_EQ(wall._Arr_SubRenderer[0]->Picture(), "scene/Sub0");
}

INSTANTIATE_TEST_SUITE_P(Frames, PhotoWallTest,
                         ::testing::Values(PhotoCase{false, 3, {true, true, true, false, false}},
                                           PhotoCase{true, 3, {true, true, true, true, false}},
                                           PhotoCase{false, 1, {true, true, true, false, false}},
                                           PhotoCase{true, 5, {true, true, true, true, false}}));

TEST_F(FurnitureTest, TheDiscoBallSpinsOnlyOnceTheHiFiPlays) {
    Item& disco = Actor<Item>(1);
    Animator& spin = disco.node().AddComponent<Animator>();
    disco._Animator = &spin;
    scene().WakeNew();
    ItemInfo ball = Record(Item::kItemDiscoBall);

    disco.InitWithInfo(ball);
    EXPECT_TRUE(disco.node().ActiveSelf());
    EXPECT_FALSE(disco.GetIsAnimationOn());

    // The reveal of the stereo sets the room up again.
    Own(Item::kItemHiFi);
    disco.InitWithInfo(ball);
    EXPECT_TRUE(disco.GetIsAnimationOn());

    // Only the disco ball listens to the stereo.
    Item& lamp = Actor<Item>(1);
    Animator& flicker = lamp.node().AddComponent<Animator>();
    lamp._Animator = &flicker;
    scene().WakeNew();
    ItemInfo bulb = Record(6);
    lamp.InitWithInfo(bulb);
    EXPECT_FALSE(lamp.GetIsAnimationOn());
}

TEST_F(FurnitureTest, TheStereoStandsOnTheWardrobeShelf) {
    Item_Closet& closet = Actor<Item_Closet>(2, 1);
    Node& home = closet._Arr_Renderer[0]->node();
    Node& shelf = closet._Arr_Renderer[1]->node();
    home.position = {2.0f, 20.0f};
    home.size = {22.0f, 44.0f};
    shelf.position = {1.0f, 12.0f};
    shelf.size = {14.0f, 8.0f};
    ItemInfo wardrobe = Record(22), stereo = Record(Item::kItemHiFi);

    closet.InitWithInfo(wardrobe);
    EXPECT_EQ(home.position, (Vec2{2.0f, 20.0f}));
    EXPECT_EQ(ShownOf(closet._Arr_Renderer), (std::vector<bool>{true, false}));

    closet.InitWithInfo(stereo);
    EXPECT_EQ(home.position, shelf.position);
    EXPECT_EQ(home.size, shelf.size);
    EXPECT_EQ(closet._Arr_Renderer[0]->Picture(), "Sprite/Item/item_35");
    // The wardrobe itself stays behind the stereo.
    EXPECT_TRUE(Shown(closet._Arr_SubRenderer[0]));
    EXPECT_FALSE(Shown(closet._Arr_Renderer[1]));

    // Set up again after a purchase, in catalogue order: the wardrobe goes home first, the stereo back up.
    closet.InitWithInfo(wardrobe);
    EXPECT_EQ(home.position, (Vec2{2.0f, 20.0f}));
    EXPECT_EQ(home.size, (Vec2{22.0f, 44.0f}));
    closet.InitWithInfo(stereo);
    EXPECT_EQ(home.position, shelf.position);
}

struct SeatCase {
    std::vector<int> friendLevels;  // by friend type
    std::vector<bool> seats;
};

class TableSeatTest : public FurnitureTest, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(TableSeatTest, EveryFriendTypeInTheRoomGetsASeat) {
    const SeatCase& c = GetParam();
    Friends(c.friendLevels);
    Item_Table& table = Actor<Item_Table>(4, 4);
    for (Image* sub : table._Arr_SubRenderer) sub->node().SetActive(true);
    ItemInfo boxes = Record(1, 1, "Sprite/Item/cushion");
    table.InitWithInfo(boxes);

    EXPECT_EQ(ShownOf(table._Arr_Renderer), c.seats);
    // A seat's secondary picture comes and goes with it.
    EXPECT_EQ(ShownOf(table._Arr_SubRenderer), c.seats);
    for (size_t i = 0; i < c.seats.size(); ++i) {
        if (!c.seats[i]) continue;
        EXPECT_EQ(table._Arr_Renderer[i]->Picture(), "Sprite/Item/item_1");
        EXPECT_EQ(table._Arr_SubRenderer[i]->Picture(), "Sprite/Item/cushion");
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, TableSeatTest,
                         ::testing::Values(
                             // Seat 0 is always laid, even before the dog comes.
                             SeatCase{{0, 0, 0, 0}, {true, false, false, false}},
                             SeatCase{{0, 2, 0, 1}, {true, true, false, true}},
                             SeatCase{{3, 1, 1, 1}, {true, true, true, true}},
                             // A seat without a friend actor stays empty.
                             SeatCase{{0, 1}, {true, true, false, false}}));

TEST_F(FurnitureTest, ATableSeatsOnlyItsFirstPlaceWithoutFriendActors) {
    Item_Table& table = Actor<Item_Table>(3);
    ItemInfo folding = Record(4, 3);
    table.InitWithInfo(folding);
    EXPECT_EQ(ShownOf(table._Arr_Renderer), (std::vector<bool>{true, false, false}));
}

TEST_F(FurnitureTest, EachItemOfASharedActorTakesItsOwnPlace) {
    Item& media = Actor<Item>(1);
    media.node().position = {40.0f, 90.0f};
    media._Arr_Renderer[0]->node().size = {10.0f, 10.0f};
    media._Arr_Placement = {{19, {50.0f, 92.0f}, {18.0f, 20.0f}}, {38, {52.0f, 93.0f}, {32.0f, 22.0f}}};
    ItemInfo radio = Record(9), tube = Record(19), cinema = Record(38);

    media.InitWithInfo(radio);  // no placement of its own: where the layout put the actor
    EXPECT_EQ(media.node().position, (Vec2{40.0f, 90.0f}));
    EXPECT_EQ(media._Arr_Renderer[0]->node().size, (Vec2{10.0f, 10.0f}));
    media.InitWithInfo(tube);
    EXPECT_EQ(media.node().position, (Vec2{50.0f, 92.0f}));
    EXPECT_EQ(media._Arr_Renderer[0]->node().size, (Vec2{18.0f, 20.0f}));
    media.InitWithInfo(cinema);
    EXPECT_EQ(media.node().position, (Vec2{52.0f, 93.0f}));
    EXPECT_EQ(media._Arr_Renderer[0]->node().size, (Vec2{32.0f, 22.0f}));
}

TEST_F(FurnitureTest, ActorsAreFoundByTheirObjectIndexWhateverTheDrawOrder) {
    // Drawn back to front: the rug first, the bed, then an actor that names no index, then a second claim.
    Item& rug = Actor<Item>(1);
    rug._Int_ObjectIndex = 2;
    Item& bed = Actor<Item>(1);
    bed._Int_ObjectIndex = 5;
    Item& unnamed = Actor<Item>(1);
    Item& twice = Actor<Item>(1);
    twice._Int_ObjectIndex = 2;

    std::vector<Item*> found = Item::FindItemsInScene(scene());
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[0], &unnamed);  // the first place left free
    EXPECT_EQ(found[2], &rug);
    EXPECT_EQ(found[5], &bed);
    for (int free : {1, 3, 4}) EXPECT_EQ(found[free], nullptr);
    EXPECT_EQ(std::count(found.begin(), found.end(), &twice), 0);
}

TEST_F(FurnitureTest, TheSpoonIsHeldNotShownYetCountsAsActive) {
    Item& spoon = Actor<Item>(1, 0, Item::kSpoonTag);
    ItemInfo iron = Record(5);
    spoon.node().SetActive(true);
    spoon.InitWithInfo(iron);
    EXPECT_TRUE(spoon.GetIsActive());
    EXPECT_FALSE(spoon.node().ActiveSelf());
    EXPECT_EQ(spoon._Arr_Renderer[0]->Picture(), "Sprite/Item/item_5");
}

}  // namespace
}  // namespace d2g::test
