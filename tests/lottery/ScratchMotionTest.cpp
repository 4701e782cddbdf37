// The scratch surface: which wear steps and stroke frames a scratch index shows and where the stroke plays,
// the stroke sheet of each spoon class, the scraps, the colours and the switch to the cat paw and back. The
// surface sits in a small scene built in code; the stroke sheets are the game's own pictures.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/FakeDevices.h"
#include "engine/Engine.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "lottery/ScratchMotion.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/SystemClock.h"

namespace d2g::test {
namespace {

// Plays scratches on a surface with made-up picture names and compares the pictures that appear,
// in order, with lists worked out from the scratch index. The fixture's constructor sets up the
// engine, loads the scene and runs one frame; a test then picks a spoon class with InitWithIndex
// and shows a scratch, mostly through Play, which steps frames and records what it sees. Names
// like "back/5" carry their own index, so a wrong picture is plain from the failure. Stroke
// pictures alone have real names, because InitWithIndex replaces them with those of the class's
// sheet.
std::vector<std::string> Numbered(const std::string& prefix, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// Builds the name the surface gives a stroke picture: the prefix, the sheet, an underscore and the
// picture's number within the sheet.
std::string Stroke(int sheet, int picture) {
    return std::string(ScratchMotion::kSheetPrefix) + std::to_string(sheet) + "_" + std::to_string(picture);
}

class ScratchMotionTest : public ::testing::Test {
  protected:
    ScratchMotionTest() : resources_(D2G_TEST_DATA_DIR) {
        platform_.prefs = &prefs_;
        platform_.clock = &clock_;
        platform_.analytics = &analytics_;
        platform_.device = &device_;
        platform_.audio = &audio_;
        platform_.random = &random_;
        engine_ = std::make_unique<Engine>(platform_, renderer_, resources_);
        engine_->RegisterScene({1, "Space1", [this](Scene& s) { Build(s); }, {}});
        // Loading runs Build, and the single frame after it gives the surface its first update
        // before a test touches it.
        engine_->LoadScene(1);
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.0 / 60);
    }
    ScratchMotion& motion() { return *engine_->ActiveScene()->Find<ScratchMotion>(); }
    Image& back() { return *motion()._Image_ScratchBack; }
    Image& stroke() { return *motion()._Image_ScratchMotion; }
    Image& piece() { return *motion()._Image_ScratchPiece; }
    Image& cat() { return *motion()._Image_ScratchCat; }

    // What a stroke shows, frame by frame until it ends: the wear steps and stroke pictures in the order they
    // came (repeats folded), and where the stroke stood.
    struct Played {
        std::vector<std::string> backs, strokes;
        Vec2 at{};
        bool shown = false;
    };
    Played Play(int scratchIndex) {
        Played p;
        // The stroke has to begin within this call, since the loop looks before it steps and would
        // otherwise miss the first picture.
        motion().ShowScratchMotion(scratchIndex);
        // An upper limit rather than the stroke's length. A stroke still running after it fails
        // the check below the loop.
        for (int frame = 0; frame < 120; ++frame) {
            if (motion().GetIsAnimating()) {
                p.shown = true;
                p.at = stroke().node().position;
                // Visibility is a matter of alpha: 1 while a stroke plays and 0 once it ends, with
                // the node left active.
                EXPECT_EQ(stroke().color.a, 1.0f);
                // Only neighbouring repeats are folded, so a picture that came back later would be
                // listed again and break the comparison.
                if (p.backs.empty() || p.backs.back() != back().Picture())
                    p.backs.push_back(back().Picture());
                if (p.strokes.empty() || p.strokes.back() != stroke().Picture())
                    p.strokes.push_back(stroke().Picture());
            }
            Step();
        }
        EXPECT_FALSE(motion().GetIsAnimating());
        EXPECT_EQ(stroke().color.a, 0.0f);
        return p;
    }

  private:
    void Build(Scene& s) {
        Node& root = s.Canvas().AddChild("ScratchMotion");
        ScratchMotion& m = root.AddComponent<ScratchMotion>();
        // The surface and the scraps start with the first picture of their lists, the ones
        // InitForNew returns to.
        m._Image_ScratchBack = &root.AddChild("_Image_ScratchBack").AddComponent<Image>("back/0");
        m._Image_ScratchPiece = &root.AddChild("_Image_ScratchPiece").AddComponent<Image>("piece/0");
        m._Image_ScratchMotion = &root.AddChild("_Image_ScratchMotion").AddComponent<Image>();
        m._Image_ScratchCat = &root.AddChild("_Image_ScratchCat").AddComponent<Image>();
        // Eight scratches of up to four wear steps each, the largest frame unit tested: scratch 7
        // then ends on picture 31, the last one.
        m._Arr_ScratchBack = Numbered("back/", 32);
        m._Arr_ScratchPiece = Numbered("piece/", 3);
        m._Arr_ScratchCat = Numbered("cat/", 8);
        // Two colours for each list, so 0 and 1 are the only valid colour indices.
        m._Arr_BackColor = {{1, 0, 0, 1}, {0, 0, 1, 1}};
        m._Arr_PieceColor = {{1, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}};
        m._Float_AnimSpd = 0.05f;
        m._Float_AnimSpd_Piece = 0.05f;
    }

    Resources resources_;
    HeadlessRenderer renderer_;
    MemoryPreferenceStore prefs_;
    ManualClock clock_{1000.0};
    RecordingAnalytics analytics_;
    FakeDevice device_;
    FakeAudio audio_;
    Random random_{7};
    Platform platform_;
    // Declared after everything it is given, so it is destroyed first, while the platform, the
    // renderer and the resources still exist.
    std::unique_ptr<Engine> engine_;
};

// --- strokes and wear steps ---

struct StrokeCase {
    // How many wear steps, and as many stroke pictures, one scratch goes through.
    int frameUnit;
    int scratchIndex;
    std::vector<int> backs;    // wear steps shown
    std::vector<int> strokes;  // stroke pictures of spoon class 0 (sheet 0, pictures 0..7)
    float right;               // how far right of home the stroke plays
};

void PrintTo(const StrokeCase& c, std::ostream* out) {
    *out << "frame unit " << c.frameUnit << ", scratch " << c.scratchIndex;
}

class ScratchStrokeTest : public ScratchMotionTest, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(ScratchStrokeTest, ShowsItsWearStepsAndStrokeFramesAtItsPlace) {
    const StrokeCase c = GetParam();
    // Set before the scratch is shown, because the unit decides which pictures it runs through.
    motion()._Int_FrameUnit = c.frameUnit;
    // Class 0 uses the first half of sheet 0, so the stroke numbers in the cases are picture
    // numbers as they stand.
    motion().InitWithIndex(0);
    Played p = Play(c.scratchIndex);
    ASSERT_TRUE(p.shown);
    std::vector<std::string> backs, strokes;
    for (int k : c.backs) backs.push_back("back/" + std::to_string(k));
    for (int m : c.strokes) strokes.push_back(Stroke(0, m));
    EXPECT_EQ(p.backs, backs);
    EXPECT_EQ(p.strokes, strokes);
    // Home is 20 units below where the stroke is laid out.
    EXPECT_EQ(p.at, (Vec2{c.right, 20.0f}));
    // Checked after the stroke has ended and its picture has turned invisible.
    EXPECT_EQ(back().Picture(), backs.back());  // the surface keeps its last wear step
}

// All three results follow from index x unit. Scratch 5 at unit 2 starts at 10: it wears through
// 10 and 11, takes stroke pictures 10 mod 8 = 2 and 3, and plays 40 to the right because 10 / 8 is
// 1. Scratch 7 at unit 4 starts at 28: pictures 28 to 31, strokes 4 to 7, and 28 / 8 = 3 places of
// 40, so 120.
INSTANTIATE_TEST_SUITE_P(Indexes, ScratchStrokeTest,
                         ::testing::Values(StrokeCase{2, 5, {10, 11}, {2, 3}, 40.0f},
                                           StrokeCase{2, 0, {0, 1}, {0, 1}, 0.0f},
                                           StrokeCase{2, 3, {6, 7}, {6, 7}, 0.0f},
                                           StrokeCase{2, 7, {14, 15}, {6, 7}, 40.0f},
                                           StrokeCase{1, 7, {7}, {7}, 0.0f},
                                           StrokeCase{4, 3, {12, 13, 14, 15}, {4, 5, 6, 7}, 40.0f},
                                           StrokeCase{4, 7, {28, 29, 30, 31}, {4, 5, 6, 7}, 120.0f}));

TEST_F(ScratchMotionTest, OnlyTheFirstEightScratchesShowAStrokeButScrapsStillFly) {
    motion().InitWithIndex(0);
    Played seventh = Play(7);
    EXPECT_TRUE(seventh.shown);
    // Scratches 8 and 9 leave the surface at the last step of scratch 7: 7 x 2 + 1 = 15 with two
    // steps to a scratch.
    for (int index : {8, 9}) {
        Played p = Play(index);
        EXPECT_FALSE(p.shown) << "index " << index;
        EXPECT_EQ(back().Picture(), "back/15");
    }
    // Called without Play, because the flag is set at once and Play's frames would run past the
    // scraps' end.
    motion().ShowScratchMotion(9);
    EXPECT_TRUE(motion()._IsAnimating_Piece);
}

TEST_F(ScratchMotionTest, AScratchDuringAStrokeShowsNothingOfItsOwn) {
    motion().InitWithIndex(0);
    motion().ShowScratchMotion(2);
    motion().ShowScratchMotion(3);  // arrives while the first stroke plays
    // Long enough for the first stroke to end. Scratch 2 stops at 2 x 2 + 1 = 5, on the surface
    // and in the stroke; had scratch 3 been played or queued, both would stand at 7.
    Step(60);
    EXPECT_EQ(back().Picture(), "back/5");
    EXPECT_EQ(stroke().Picture(), Stroke(0, 5));
}

TEST_F(ScratchMotionTest, ScrapsPlayOnceInTheirColourAndANewTicketStartsUnscratched) {
    motion().InitWithIndex(0);
    motion().InitColor(1);
    EXPECT_EQ(back().color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(piece().color, (Color{0.5f, 0.5f, 1, 0}));  // invisible until they play
    motion().ShowScratchMotion(0);
    std::vector<std::string> seen;
    // Ends when the scraps clear their own flag; the 60 frames only keep a run that never stops
    // from hanging the test.
    for (int frame = 0; frame < 60 && motion()._IsAnimating_Piece; ++frame) {
        EXPECT_EQ(piece().color.a, 1.0f);
        if (seen.empty() || seen.back() != piece().Picture()) seen.push_back(piece().Picture());
        if (frame == 4) motion().ShowScratchMotion(1);  // the scraps already fly: they do not start over
        Step();
    }
    // Once piece/1 has been seen, a restart would add a second piece/0 to this list.
    EXPECT_EQ(seen, (std::vector<std::string>{"piece/0", "piece/1", "piece/2"}));
    EXPECT_FALSE(motion()._IsAnimating_Piece);
    EXPECT_EQ(piece().color.a, 0.0f);

    // The surface was worn by scratch 0 and the scraps stopped on their last picture; both go back
    // to the first.
    motion().InitForNew();
    EXPECT_EQ(back().Picture(), "back/0");
    EXPECT_EQ(piece().Picture(), "piece/0");
}

TEST_F(ScratchMotionTest, AColourIndexWithoutColoursLeavesTheColours) {
    motion().InitColor(0);
    // There are two colours, so 2 is just past the end and -1 just before the start. Both calls
    // have to be ignored, leaving the colours of index 0. The scraps' alpha of 0 only means that
    // they are not flying.
    motion().InitColor(2);
    motion().InitColor(-1);
    EXPECT_EQ(back().color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(piece().color, (Color{1, 0.5f, 0.5f, 0}));
}

// --- spoon classes and the cat ---

TEST_F(ScratchMotionTest, EachSpoonClassStrokesWithItsHalfOfItsSheet) {
    // Two classes share a sheet of 16 pictures: the even class takes 0 to 7 and the odd one 8 to
    // 15. Class 5 uses sheet 5 / 2 = 2 from picture 8.
    for (int k = 0; k < 8; ++k) {
        motion().InitWithIndex(k);
        // Guards the indexing in the loop below.
        ASSERT_EQ(motion()._Arr_ScratchMotion.size(), 8u);
        for (int m = 0; m < 8; ++m)
            EXPECT_EQ(motion()._Arr_ScratchMotion[m], Stroke(k / 2, (k % 2) * 8 + m)) << "class " << k;
    }
}

TEST_F(ScratchMotionTest, StrokePicturesLoadOnlyWhenTheSpoonClassChanges) {
    motion().InitWithIndex(3);
    // A marker in place of a real name: a second load would overwrite it, so its survival shows
    // that the list was left alone.
    motion()._Arr_ScratchMotion[0] = "kept";
    motion().InitWithIndex(3);
    EXPECT_EQ(motion()._Arr_ScratchMotion[0], "kept");
    // Classes 2 and 3 share sheet 1, yet the pictures have to be loaded again because the half
    // differs.
    motion().InitWithIndex(2);
    EXPECT_EQ(motion()._Arr_ScratchMotion[0], Stroke(1, 0));
    EXPECT_EQ(motion()._Int_LastIndex, 2);
}

TEST_F(ScratchMotionTest, CatPawReplacesTheSurfaceUntilTheSpoonLookReturns) {
    motion().InitWithIndex(1);
    // The index picks the paw picture directly, one for each scratch, without the frame unit.
    motion().ShowCatScratchMotion(4);
    EXPECT_TRUE(cat().node().ActiveSelf());
    EXPECT_EQ(cat().Picture(), "cat/4");
    // Here the nodes themselves are switched off, unlike the alpha that hides a finished stroke.
    for (Image* hidden : {&back(), &stroke(), &piece()}) EXPECT_FALSE(hidden->node().ActiveSelf());

    motion().ShowCatScratchMotion(99);  // beyond the paw pictures: the paw stays as it was
    EXPECT_EQ(cat().Picture(), "cat/4");

    motion().InitWithIndex(1);  // same spoon class: nothing to load, but the spoon look is back
    EXPECT_FALSE(cat().node().ActiveSelf());
    for (Image* shown : {&back(), &stroke(), &piece()}) EXPECT_TRUE(shown->node().ActiveSelf());
}

}  // namespace
}  // namespace d2g::test
