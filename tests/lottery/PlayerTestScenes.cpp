// The character, the scratch surface and the background in the game's own scenes: the look and the room each
// space shows for a spoon class, the Korean first room, and the pictures the layouts and tuning ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "core/FeverGauge.h"
#include "core/ShellFixture.h"
#include "core/Util.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "lottery/LotteryInfo.h"
#include "lottery/Player.h"
#include "lottery/ScratchMotion.h"
#include "shell/BackGround.h"
#include "shell/LanguageControl.h"

namespace d2g::test {
namespace {

// Items that grant spoon classes 1 to 7.
constexpr int kSpoonItems[] = {5, 11, 18, 26, 36, 46, 57};

class PlayerScenesTest : public ShellFixture {
  protected:
    // A player past the first run who owns the spoons up to `spoonClass`, arriving in `space` from another
    // space (so the start does not send them elsewhere).
    void Arrive(int space, int spoonClass, int language = LanguageControl::kEnglish) {
        prefs.SetInt("KEY_10", 1);
        prefs.SetInt("KEY_20", 1);
        prefs.SetInt("LANG", language);
        for (int c = 1; c <= spoonClass; ++c)
            prefs.SetInt(GameManager::FamilyKey("KEY_2", kSpoonItems[c - 1]), 1);
        Util::_LASTSCENE = space == 1 ? 2 : 1;
        Launch(space);
    }
    Player& player() { return *scene().Find<Player>(); }
    BackGround& background() { return *scene().Find<BackGround>(); }
    const std::string& room() { return background()._SpriteRenderer->Picture(); }
};

struct SpaceCase {
    int space;
    int look;  // what spoon class 7 shows there
};

void PrintTo(const SpaceCase& c, std::ostream* out) {
    *out << "space " << c.space;
}

class DarkMatterSpaceTest : public PlayerScenesTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(DarkMatterSpaceTest, ShowsTheRichestLookAndRoomTheSpaceHas) {
    const SpaceCase c = GetParam();
    Arrive(c.space, 7);
    ASSERT_EQ(scene().Index(), c.space);
    ASSERT_EQ(gm()._Int_SpoonIndex, 7);
    EXPECT_EQ(player()._Animator->GetInteger("SpoonIndex"), c.look);
    EXPECT_EQ(player()._PlayerSprite->Picture(), "Sprite/Player/look_" + std::to_string(c.look));
    EXPECT_EQ(background()._Int_Index, c.look);
    EXPECT_EQ(room(), "Sprite/BackGround/Space" + std::to_string(c.space) + "/" + std::to_string(c.look));
    // The spoon in the hand strokes the ticket all the same: dark matter's own strokes.
    EXPECT_EQ(scene().Find<ScratchMotion>()->_Arr_ScratchMotion[0], ScratchMotion::SheetPath(7) + "_8");
}

INSTANTIATE_TEST_SUITE_P(Spaces, DarkMatterSpaceTest,
                         ::testing::Values(SpaceCase{1, 5}, SpaceCase{2, 6}, SpaceCase{3, 7}));

TEST_F(PlayerScenesTest, KoreanPlayersStartInTheirOwnRooftopRoom) {
    Arrive(1, 0, LanguageControl::kKorean);
    EXPECT_EQ(room(), "Sprite/BackGround/Space1/0_KR");
    // The room already shown stays, language or not; a new scene would pick again.
    LanguageControl::Instance(scene())->GetCurrentLanguageWithIndex(LanguageControl::kEnglish);
    background().InitBackGroundSpriteWithIndex(0);
    EXPECT_EQ(room(), "Sprite/BackGround/Space1/0_KR");
    background().InitBackGroundSpriteWithIndex(2);
    EXPECT_EQ(room(), "Sprite/BackGround/Space1/2");
    background().InitBackGroundSpriteWithIndex(0);
    EXPECT_EQ(room(), "Sprite/BackGround/Space1/0");
}

TEST_F(PlayerScenesTest, AKoreanFirstRoomThatASpaceLacksTriesNoOtherPicture) {
    Arrive(2, 3, LanguageControl::kKorean);
    ASSERT_EQ(room(), "Sprite/BackGround/Space2/3");
    background().InitBackGroundSpriteWithIndex(0);  // the Moon villa has no Korean variant
    EXPECT_EQ(background()._Int_Index, 0);
    EXPECT_EQ(room(), "Sprite/BackGround/Space2/3");
}

TEST_F(PlayerScenesTest, ClassesBeyondASpaceShowItsLastRoom) {
    Arrive(1, 2);
    EXPECT_EQ(room(), "Sprite/BackGround/Space1/2");
    background().InitBackGroundSpriteWithIndex(6);
    EXPECT_EQ(background()._Int_Index, 5);
    EXPECT_EQ(room(), "Sprite/BackGround/Space1/5");
    background()._SpriteRenderer->SetPicture("elsewhere");
    background().InitBackGroundSpriteWithIndex(7);  // still picture 5: nothing to change
    EXPECT_EQ(room(), "elsewhere");
}

// The character's animation: it stands, then walks; a stroke on the ticket stops it, a fever makes it bounce,
// and a first prize makes it jump before it stands again.
TEST_F(PlayerScenesTest, AnimationWalksStopsForStrokesAndCelebrates) {
    Arrive(1, 0);
    Animator& animation = *player()._Animator;
    FeverGauge& gauge = *scene().Find<FeverGauge>();
    EXPECT_EQ(animation.CurrentState(), "Idle");
    const float start = player().node().position.x;
    Step(200);  // a little more than the standing pose
    EXPECT_EQ(animation.CurrentState(), "Walk");
    EXPECT_TRUE(player().IsMove);
    EXPECT_LT(player().node().position.x, start);  // the walk starts to the left

    // The character reads the gauge after the animation has moved on: the pose follows a frame later.
    gauge._Int_CurrentGauge = 300;  // a stroke landed
    Step(2);
    EXPECT_EQ(animation.CurrentState(), "Scratch");
    EXPECT_FALSE(player().IsMove);
    gauge._Int_CurrentGauge = gauge._Int_MaxGauge;
    Step(2);
    EXPECT_EQ(animation.CurrentState(), "Fever");

    player().GetFirstPrize();
    Step();
    EXPECT_EQ(animation.CurrentState(), "Joy");
    gauge._Int_CurrentGauge = 0;
    Step(120);
    EXPECT_NE(animation.CurrentState(), "Joy");
}

// Every picture the scenes' layouts and tuning ask of the character, the surface and the rooms exists.
TEST_F(PlayerScenesTest, EverySpaceHasTheArtItsRulesReachFor) {
    int maxHp = 0, maxColour = 0;
    Arrive(1, 0);
    for (const LotteryInfo& record : gm()._Arr_LotteryInfo) {
        maxHp = std::max(maxHp, record._Int_MAXHP);
        maxColour = std::max(maxColour, record._Int_BackColorIndex);
    }
    ASSERT_GT(maxHp, 0);
    for (int sheet = 0; sheet < 4; ++sheet)
        EXPECT_EQ(resources.SheetFrames(ScratchMotion::SheetPath(sheet * 2)).size(),
                  static_cast<size_t>(ScratchMotion::kSheetFrames))
            << "sheet " << sheet;

    const int lastRoom[] = {0, 5, 6, 7};
    for (int space = 1; space <= 3; ++space) {
        SCOPED_TRACE("space " + std::to_string(space));
        if (space > 1) Launch(space);
        ScratchMotion& motion = *scene().Find<ScratchMotion>();
        ASSERT_GE(motion._Int_FrameUnit, 1);
        EXPECT_EQ(8 % motion._Int_FrameUnit, 0);
        EXPECT_GE(motion._Arr_ScratchBack.size(), static_cast<size_t>(8 * motion._Int_FrameUnit));
        EXPECT_FALSE(motion._Arr_ScratchPiece.empty());
        EXPECT_GE(motion._Arr_ScratchCat.size(), static_cast<size_t>(maxHp));
        EXPECT_GT(motion._Arr_BackColor.size(), static_cast<size_t>(maxColour));
        EXPECT_GT(motion._Arr_PieceColor.size(), static_cast<size_t>(maxColour));

        Player& p = player();
        ASSERT_EQ(p._Arr_BasicSprite.size(), 8u);
        for (const std::string& look : p._Arr_BasicSprite) {
            EXPECT_TRUE(resources.PictureExists(look)) << look;
            EXPECT_TRUE(resources.PictureExists(look + Player::kMirroredSuffix)) << look;
        }
        EXPECT_FALSE(p._Arr_FeverSprite.empty());
        for (int index = 0; index <= lastRoom[space]; ++index)
            EXPECT_TRUE(resources.PictureExists(background()._Str_Path + std::to_string(index))) << index;
    }
    EXPECT_TRUE(resources.PictureExists("Sprite/BackGround/Space1/0_KR"));
}

}  // namespace
}  // namespace d2g::test
