#include "progression/Tap.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "progression/Cell.h"
#include "progression/ItemSection.h"

namespace d2g {
namespace {

// Room under the last row, so that it never sits on the panel's edge.
constexpr float kBottomMargin = 20.0f;
constexpr float kRowAllowance = 1e-4f;
// Top margins a jump past the section header adds to the row's offset.
constexpr float kSectionJumpMargins = 3.0f;

Vec2 NodeSize(const Node& node) {
    const RectLayout& l = node.layout;
    return {l.offsetMax.x - l.offsetMin.x, l.offsetMax.y - l.offsetMin.y};
}

}  // namespace

// --- geometry ---

int TapGeometry::Rows(int count) const {
    int c = std::max(columns, 1);
    if (count <= 0) return 0;
    return (count + c - 1) / c;
}

float TapGeometry::ContentHeight(int count) const {
    float height = paddingTop + cellHeight * static_cast<float>(Rows(count)) + kBottomMargin;
    if (sectionIndex >= 0) height += sectionHeight;
    return height;
}

Vec2 TapGeometry::Place(int position) const {
    int c = std::max(columns, 1);
    float x = paddingLeft + cellWidth * static_cast<float>(position % c);
    float y = paddingTop + cellHeight * static_cast<float>(position / c);
    if (sectionIndex >= 0 && position >= sectionIndex) y += sectionHeight;
    return {x, y};
}

int TapGeometry::FirstPositionAt(float offset) const {
    if (cellHeight <= 0.0f) return 0;
    int c = std::max(columns, 1);
    // A jump lands exactly on a row's top; the small allowance keeps rounding from reading the row above.
    auto rowAt = [&](float y) {
        return static_cast<int>(std::trunc((y - paddingTop) / cellHeight + kRowAllowance));
    };
    int k = c * rowAt(offset);
    // Past the section header the rows sit lower by its height.
    if (sectionIndex >= 0 && k > sectionIndex) k = c * rowAt(offset - sectionHeight);
    return k;
}

// --- life ---

void Tap::Configure(ComponentConfig& config) {
    config.Ref("_ScrollView", _ScrollView);
    config.RefList("_Arr_Cell", _Arr_Cell);
    config.Get("_Float_Padding_Top", _Float_Padding_Top);
    config.Get("_Float_Padding_Left", _Float_Padding_Left);
    config.Get("_Float_Spacing_x", _Float_Spacing_x);
    config.Get("_Float_Spacing_y", _Float_Spacing_y);
    config.Get("_Int_VisibleCellColumn", _Int_VisibleCellColumn);
    config.Get("_Int_VisibleCellRow", _Int_VisibleCellRow);
    config.Get("_Int_MaxItemNum", _Int_MaxItemNum);
}

void Tap::Wake() {
    GM = GameManager::Instance(scene());
    if (!_ScrollView) _ScrollView = node().GetComponent<ScrollView>();
    if (_Arr_Cell.empty() && _ScrollView && _ScrollView->content) {
        for (auto& child : _ScrollView->content->Children())
            if (Cell* cell = child->GetComponent<Cell>()) _Arr_Cell.push_back(cell);
    }
    for (Cell* cell : _Arr_Cell)
        if (!cell->GM) cell->GM = GM;
    if (_Int_VisibleCellColumn < 1) _Int_VisibleCellColumn = 1;
    if (_ScrollView) _ScrollView->AddListener([this](float) { OnValueChange(); });
}

void Tap::Start() {
    // A list nobody set up (the achievements shelf) sets itself up when first shown.
    if (!built_) Init();
}

// --- the list ---

TapGeometry Tap::Geometry() const {
    TapGeometry g;
    g.paddingTop = _Float_Padding_Top;
    g.paddingLeft = _Float_Padding_Left;
    g.cellHeight = _Float_CellHight;
    g.cellWidth = _Float_CellWidth;
    g.columns = std::max(_Int_VisibleCellColumn, 1);
    g.sectionIndex = SectionIndex();
    g.sectionHeight = SectionHeight();
    return g;
}

void Tap::Initchild() {
    if (built_) return;
    built_ = true;
    if (_Int_MaxItemNum < 0)
        _Int_MaxItemNum = _Arr_Cell.empty() ? 0 : std::max(_Arr_Cell[0]->GetTotalCellNum(), 0);
    _Arr_ChildRect.clear();
    for (Cell* cell : _Arr_Cell) _Arr_ChildRect.push_back(NodeSize(cell->node()));
    Vec2 first = _Arr_ChildRect.empty() ? Vec2{} : _Arr_ChildRect[0];
    _Float_CellHight = first.y + _Float_Spacing_y * 0.5f;
    _Float_CellWidth = first.x + _Float_Spacing_x * 0.5f;
    if (_ScrollView) _ScrollView->SetContentHeight(Geometry().ContentHeight(_Int_MaxItemNum));
}

void Tap::Init() {
    Initchild();
    ResetIfHidden();
    InitCell();
}

void Tap::ResetIfHidden() {
    if (!node().ActiveInHierarchy()) {
        placing_ = true;
        if (_ScrollView) {
            _ScrollView->StopMovement();
            _ScrollView->SetScrollOffset(0.0f);
        }
        placing_ = false;
        _Int_CurrentIndex = 0;
    }
}

void Tap::PlaceCell(Cell& cell, int position) {
    Node& n = cell.node();
    Vec2 size = NodeSize(n);
    Vec2 at = Geometry().Place(position);
    n.layout.anchorMin = {0.0f, 0.0f};
    n.layout.anchorMax = {0.0f, 0.0f};
    n.layout.offsetMin = at;
    n.layout.offsetMax = {at.x + size.x, at.y + size.y};
    n.SetActive(true);
    cell.InitWithIndex(position);
}

void Tap::InitCell() {
    int pool = PoolSize();
    if (pool == 0) return;
    std::vector<bool> placed(static_cast<size_t>(pool), false);
    int first = std::max(_Int_CurrentIndex, 0);
    for (int p = first; p < first + pool && p < _Int_MaxItemNum; ++p) {
        int slot = p % pool;
        placed[static_cast<size_t>(slot)] = true;
        PlaceCell(*_Arr_Cell[static_cast<size_t>(slot)], p);
    }
    // A pool cell with no position to show would stand at a stale place.
    for (int i = 0; i < pool; ++i)
        if (!placed[static_cast<size_t>(i)]) _Arr_Cell[static_cast<size_t>(i)]->node().SetActive(false);
}

void Tap::OnValueChange() {
    if (placing_ || !built_ || !_ScrollView) return;
    int k = Geometry().FirstPositionAt(_ScrollView->ScrollOffset());
    if (k != _Int_CurrentIndex && k >= 0) {
        _Int_CurrentIndex = k;
        InitCell();
    }
}

void Tap::ShowWithIndex(int position) {
    Initchild();
    // The viewport's size decides where the view stops at the end.
    scene().EnsureLayout();
    int c = std::max(_Int_VisibleCellColumn, 1);
    float offset =
        _Float_Padding_Top + _Float_CellHight * static_cast<float>(position) / static_cast<float>(c);
    placing_ = true;
    if (_ScrollView) {
        _ScrollView->StopMovement();
        _ScrollView->SetScrollOffset(offset);
        // Near the end the view stops at its last row: the cells follow where it stopped.
        offset = _ScrollView->ScrollOffset();
    }
    placing_ = false;
    _Int_CurrentIndex = std::max(Geometry().FirstPositionAt(offset), 0);
    InitCell();
}

void Tap::ShowWithIndex_Item(int position) {
    Initchild();
    scene().EnsureLayout();
    TapGeometry g = Geometry();
    // The row of `position` at the top; past the moon section the view stops a little lower, so that the
    // header over the Moon's items shows.
    float offset = _Float_CellHight * static_cast<float>(std::max(position, 0) / g.columns) + _Float_Padding_Top;
    if (g.sectionIndex >= 0 && position >= g.sectionIndex) offset += kSectionJumpMargins * _Float_Padding_Top;
    placing_ = true;
    if (_ScrollView) {
        _ScrollView->StopMovement();
        _ScrollView->SetScrollOffset(offset);
        offset = _ScrollView->ScrollOffset();
    }
    placing_ = false;
    _Int_CurrentIndex = std::max(g.FirstPositionAt(offset), 0);
    InitCell();
}

// --- the item list ---

void Tap_Item::Configure(ComponentConfig& config) {
    Tap::Configure(config);
    config.Ref("_MoonSection", _MoonSection);
}

float Tap_Item::SectionHeight() const {
    return _MoonSection ? _MoonSection->_Float_SectionHight : 0.0f;
}

int Tap_Item::SectionIndex() const {
    return _MoonSection ? _MoonSection->_Int_TargeIndex : -1;
}

void Tap_Item::Initchild() {
    Tap::Initchild();
}

void Tap_Item::Init() {
    Initchild();
    ResetIfHidden();
    if (_MoonSection) {
        _MoonSection->Init_MoonSection();
        // The header stands in the row gap before its position, at its own x.
        Node* header = _MoonSection->_Rtr ? _MoonSection->_Rtr : &_MoonSection->node();
        RectLayout& l = header->layout;
        Vec2 size{l.offsetMax.x - l.offsetMin.x, l.offsetMax.y - l.offsetMin.y};
        int c = std::max(_Int_VisibleCellColumn, 1);
        float top = _Float_Padding_Top + _Float_CellHight * static_cast<float>(SectionIndex() / c);
        l.anchorMin = {0.0f, 0.0f};
        l.anchorMax = {0.0f, 0.0f};
        l.offsetMin.y = top;
        l.offsetMax = {l.offsetMin.x + size.x, top + size.y};
    }
    InitCell();
}

void Tap_Item::InitCell() {
    Tap::InitCell();
}

void Tap_Item::OnValueChange() {
    Tap::OnValueChange();
}

}  // namespace d2g
