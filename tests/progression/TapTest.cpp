// The recycled lists of the tab panel: the row and column arithmetic, which pool cell shows which position,
// when scrolling re-fills the cells, jumps that end at the bottom of a list, and lists set up off screen.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "core/FakeDevices.h"
#include "engine/Engine.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/SystemClock.h"
#include "progression/Cell.h"
#include "progression/Tap.h"

namespace d2g::test {
namespace {

// --- the arithmetic ---

TEST(TapGeometryTest, RowsContentHeightAndPlacesOfASeventyPositionGrid) {
    // 70 positions in 3 columns, top margin 10, spacing 20 x 20, cells of 100 x 100.
    TapGeometry g;
    g.paddingTop = 10;
    g.cellHeight = 100 + 20 * 0.5f;
    g.cellWidth = 100 + 20 * 0.5f;
    g.columns = 3;
    EXPECT_EQ(g.Rows(70), 24);
    EXPECT_FLOAT_EQ(g.ContentHeight(70), 10 + 110 * 24 + 20);
    EXPECT_FLOAT_EQ(g.ContentHeight(70), 2670);
    EXPECT_EQ(g.Place(13).x, 110);  // second column
    EXPECT_EQ(g.Place(13).y, 10 + 110 * 4);
    EXPECT_EQ(g.Rows(0), 0);
}

struct OffsetCase {
    float offset;
    int first;
};

class FirstPositionTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(FirstPositionTest, FollowsTheRowAtTheTop) {
    TapGeometry g;
    g.paddingTop = 10;
    g.cellHeight = 110;
    g.columns = 3;
    EXPECT_EQ(g.FirstPositionAt(GetParam().offset), GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(Offsets, FirstPositionTest,
                         ::testing::Values(OffsetCase{0, 0}, OffsetCase{119, 0}, OffsetCase{120, 3},
                                           OffsetCase{10 + 110 * 5, 15},
                                           // Above the first row by more than a row: negative, ignored.
                                           OffsetCase{-200, -3}));

TEST(TapGeometryTest, RowsAfterTheSectionHeaderSitLower) {
    // The item list: three columns, a header of 236 before position 45 (row 15).
    TapGeometry g;
    g.paddingTop = 8;
    g.cellHeight = 308;
    g.columns = 3;
    g.sectionIndex = 45;
    g.sectionHeight = 236;
    EXPECT_EQ(g.Place(44).y, 8 + 308 * 14);
    EXPECT_EQ(g.Place(45).y, 8 + 308 * 15 + 236);
    EXPECT_FLOAT_EQ(g.ContentHeight(67), 8 + 308 * 23 + 20 + 236);
    // The header itself at the top: the row under it leads.
    EXPECT_EQ(g.FirstPositionAt(8 + 308 * 15 + 100), 45);
    // Row 15 still shows its lower part once the view passed a whole row's height beyond the header's top.
    EXPECT_EQ(g.FirstPositionAt(8 + 308 * 16 + 10), 45);
    EXPECT_EQ(g.FirstPositionAt(8 + 308 * 16 + 236 + 10), 48);
}

// --- a list with real nodes ---

// A cell that remembers what it was asked to show.
class RecordingCell : public Cell {
  public:
    int GetTotalCellNum() override { return total; }
    void InitWithIndex(int position) override {
        shown = position;
        ++fills;
    }
    int total = 0;
    int shown = -1;
    int fills = 0;
};

struct ListShape {
    int positions = 70;
    int pool = 12;
    int columns = 3;
    Vec2 cell{100, 100};
    float spacing = 20;
    float paddingTop = 10;
    float viewportHeight = 400;
};

class TapListTest : public ::testing::Test {
  protected:
    TapListTest() : resources_(D2G_TEST_DATA_DIR) {
        platform_.prefs = &prefs_;
        platform_.clock = &clock_;
        platform_.device = &device_;
        platform_.random = &random_;
        engine_ = std::make_unique<Engine>(platform_, renderer_, resources_);
    }

    // A scene with one list on screen; `shown` false keeps the list's node hidden.
    void Build(const ListShape& shape, bool shown = true) {
        shape_ = shape;
        engine_->RegisterScene({1, "Lists", [this, shown](Scene& scene) { BuildList(scene, shown); }, {}});
        engine_->LoadScene(1);
        engine_->Frame(1.0 / 60);
        engine_->ActiveScene()->EnsureLayout();
    }

    void BuildList(Scene& scene, bool shown) {
        Node& listNode = scene.Canvas().AddChild("List");
        listNode.layout =
            RectLayout::Fixed({0, 0}, {360, 100 + shape_.viewportHeight / 2}, {720, shape_.viewportHeight});
        listNode.SetActive(shown);
        Node& contentNode = listNode.AddChild("Content");
        contentNode.layout.anchorMin = {0, 0};
        contentNode.layout.anchorMax = {1, 0};
        scroll_ = &listNode.AddComponent<ScrollView>();
        scroll_->content = &contentNode;
        for (int i = 0; i < shape_.pool; ++i) {
            Node& cellNode = contentNode.AddChild("Cell_" + std::to_string(i));
            cellNode.layout = RectLayout::Fixed({0, 0}, shape_.cell * 0.5f, shape_.cell);
            auto& cell = cellNode.AddComponent<RecordingCell>();
            cell.total = shape_.positions;
            cells_.push_back(&cell);
        }
        list_ = &listNode.AddComponent<Tap>();
        list_->_Int_VisibleCellColumn = shape_.columns;
        list_->_Float_Padding_Top = shape_.paddingTop;
        list_->_Float_Spacing_x = shape_.spacing;
        list_->_Float_Spacing_y = shape_.spacing;
    }

    // Positions shown by pool cells that are on screen, by position.
    std::map<int, RecordingCell*> Shown() {
        std::map<int, RecordingCell*> out;
        for (RecordingCell* cell : cells_)
            if (cell->node().ActiveSelf()) out[cell->shown] = cell;
        return out;
    }
    int TotalFills() {
        int n = 0;
        for (RecordingCell* cell : cells_) n += cell->fills;
        return n;
    }
    float TopOf(const RecordingCell& cell) { return cell.node().layout.offsetMin.y; }

    ListShape shape_;
    Tap* list_ = nullptr;
    ScrollView* scroll_ = nullptr;
    std::vector<RecordingCell*> cells_;
    Resources resources_;
    HeadlessRenderer renderer_{{720.0f, 1280.0f}};
    MemoryPreferenceStore prefs_;
    ManualClock clock_{1000.0};
    FakeDevice device_;
    Random random_{3};
    Platform platform_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(TapListTest, PoolCellsShowPositionsModuloThePoolAndScrollingOneRowRefillsTheNextTwelve) {
    Build({});
    list_->Init();
    EXPECT_EQ(list_->_Int_MaxItemNum, 70);  // the first cell told
    EXPECT_FLOAT_EQ(list_->_Float_CellHight, 110);
    EXPECT_FLOAT_EQ(scroll_->ContentSize().y, 2670);
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 12u);
    EXPECT_EQ(shown.begin()->first, 0);
    EXPECT_EQ(shown.rbegin()->first, 11);

    // One row down: positions 3 to 14; position 13 is pool cell 1, placed in the fifth row.
    scroll_->SetScrollOffset(10 + 110);
    EXPECT_EQ(list_->_Int_CurrentIndex, 3);
    shown = Shown();
    ASSERT_EQ(shown.size(), 12u);
    EXPECT_EQ(shown.begin()->first, 3);
    EXPECT_EQ(shown.rbegin()->first, 14);
    EXPECT_EQ(shown[13], cells_[1]);
    EXPECT_FLOAT_EQ(TopOf(*cells_[1]), 10 + 110 * 4);
    EXPECT_FLOAT_EQ(cells_[1]->node().layout.offsetMin.x, 110);
}

TEST_F(TapListTest, ScrollingWithinARowFillsNothing) {
    Build({});
    list_->Init();
    scroll_->SetScrollOffset(10 + 110);
    int fills = TotalFills();
    scroll_->SetScrollOffset(10 + 110 + 60);
    scroll_->SetScrollOffset(10 + 110 + 109);
    EXPECT_EQ(TotalFills(), fills);
    scroll_->SetScrollOffset(10 + 220);
    EXPECT_EQ(TotalFills(), fills + 12);
}

TEST_F(TapListTest, AJumpPastTheLastFullScreenStopsThereAndFillsEveryVisibleRow) {
    // 20 rows of 100 under a viewport of 350: the view stops with rows 16 to 19 in sight.
    Build({.positions = 20,
           .pool = 5,
           .columns = 1,
           .cell = {600, 100},
           .spacing = 0,
           .paddingTop = 0,
           .viewportHeight = 350});
    list_->Init();
    list_->ShowWithIndex(19);
    EXPECT_FLOAT_EQ(scroll_->ScrollOffset(), 100 * 20 + 20 - 350);
    EXPECT_EQ(list_->_Int_CurrentIndex, 16);
    auto shown = Shown();
    for (int p = 16; p < 20; ++p) {
        ASSERT_TRUE(shown.count(p)) << "position " << p;
        EXPECT_FLOAT_EQ(TopOf(*shown[p]), 100.0f * p);
    }
    // Four positions left for a pool of five: the fifth cell is not left at a stale place.
    EXPECT_EQ(shown.size(), 4u);
}

TEST_F(TapListTest, AJumpPutsThePositionsRowAtTheTop) {
    Build({.positions = 52,
           .pool = 5,
           .columns = 1,
           .cell = {680, 190},
           .spacing = 16,
           .paddingTop = 8,
           .viewportHeight = 630});
    list_->ShowWithIndex(5);
    EXPECT_FLOAT_EQ(scroll_->ScrollOffset(), 8 + 198 * 5);
    EXPECT_EQ(list_->_Int_CurrentIndex, 5);
    EXPECT_TRUE(Shown().count(5));
}

TEST_F(TapListTest, AListSetUpOffScreenReturnsToTheTopOneOnScreenKeepsItsPlace) {
    Build({});
    list_->Init();
    scroll_->SetScrollOffset(10 + 330);
    ASSERT_EQ(list_->_Int_CurrentIndex, 9);
    list_->Init();
    EXPECT_EQ(list_->_Int_CurrentIndex, 9);

    list_->node().SetActive(false);
    list_->Init();
    EXPECT_EQ(list_->_Int_CurrentIndex, 0);
    EXPECT_FLOAT_EQ(scroll_->ScrollOffset(), 0);
    EXPECT_EQ(Shown().begin()->first, 0);
}

TEST_F(TapListTest, APoolLargerThanTheListHidesItsSpareCells) {
    Build({.positions = 4, .pool = 6, .columns = 2});
    list_->Init();
    auto shown = Shown();
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.rbegin()->first, 3);
    EXPECT_FALSE(cells_[4]->node().ActiveSelf());
    EXPECT_FALSE(cells_[5]->node().ActiveSelf());
}

TEST_F(TapListTest, AListNobodySetUpSetsItselfUpWhenFirstShown) {
    Build({.positions = 5, .pool = 5, .columns = 5}, false);
    EXPECT_FALSE(list_->Built());
    list_->node().SetActive(true);
    engine_->Frame(1.0 / 60);
    EXPECT_TRUE(list_->Built());
    EXPECT_EQ(Shown().size(), 5u);
}

}  // namespace
}  // namespace d2g::test
