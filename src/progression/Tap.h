#pragma once
// One scrolling list of the tab panel. It owns a small pool of cells, all of one kind, and re-uses them while
// the player scrolls: list position p is shown by pool cell p mod pool size, placed and filled anew for p.
// Cells are re-filled only when the first visible row changes, so the full catalogues scroll smoothly.
//
// The component sits on the list's node next to its ScrollView; the pool cells are children of the scroll
// view's content, and a cell's node rectangle is its size. Tap_Item adds the moon section: a header between
// the items of the room and those of the Moon.
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class Cell;
class GameManager;
class ItemSection;
class Node;
class ScrollView;

// Row and column arithmetic of a list, apart from its nodes so that it can be checked on its own.
struct TapGeometry {
    float paddingTop = 0.0f;
    float paddingLeft = 0.0f;
    float cellHeight = 0.0f;  // row pitch: the cell's height plus half the vertical spacing
    float cellWidth = 0.0f;   // column pitch
    int columns = 1;
    // Extra gap of the item list's section header before position sectionIndex (0: none).
    int sectionIndex = -1;
    float sectionHeight = 0.0f;

    int Rows(int count) const;
    float ContentHeight(int count) const;
    // Top-left corner of position p, y downward from the content's top.
    Vec2 Place(int position) const;
    // First position of the row shown at a scroll offset; negative above the first row.
    int FirstPositionAt(float offset) const;
};

class Tap : public Component {
  public:
    GameManager* GM = nullptr;
    ScrollView* _ScrollView = nullptr;  // on this node when the layout names none
    std::vector<Cell*> _Arr_Cell;       // the pool; the content's cells in order when the layout names none
    float _Float_Padding_Top = 0.0f;
    float _Float_Padding_Left = 0.0f;
    float _Float_Spacing_x = 0.0f;
    float _Float_Spacing_y = 0.0f;
    int _Int_VisibleCellColumn = 1;
    int _Int_VisibleCellRow = 1;
    int _Int_MaxItemNum = -1;  // -1: the first pool cell tells
    float _Float_CellHight = 0.0f;
    float _Float_CellWidth = 0.0f;
    int _Int_CurrentIndex = 0;
    std::vector<Vec2> _Arr_ChildRect;  // each pool cell's size, recorded on first use

    void Configure(ComponentConfig& config) override;
    void Wake() override;
    void Start() override;

    // --- the list ---
    // Builds the pool's placements once per scene.
    virtual void Initchild();
    // Set-up: back to the top when the list is not on screen, then the cells.
    virtual void Init();
    // Re-fills the placed cells (after a purchase).
    virtual void InitCell();
    // The scroll view moved: re-fill only when the first visible row changed.
    virtual void OnValueChange();
    // Jumps so that position p leads.
    void ShowWithIndex(int position);
    // The three-column item list's jump, past the moon section for the later rows.
    void ShowWithIndex_Item(int position);

    int PoolSize() const { return static_cast<int>(_Arr_Cell.size()); }
    bool Built() const { return built_; }
    TapGeometry Geometry() const;

  protected:
    // Moves pool cell `cell` to list position p and fills it.
    void PlaceCell(Cell& cell, int position);
    // A list set up while off screen starts again from the top.
    void ResetIfHidden();
    // The header between two parts of the list and the position it stands before; none in a plain list.
    virtual float SectionHeight() const { return 0.0f; }
    virtual int SectionIndex() const { return -1; }
    bool built_ = false;
    bool placing_ = false;  // a scroll moved by the list itself does not re-fill twice
};

class Tap_Item : public Tap {
  public:
    ItemSection* _MoonSection = nullptr;

    void Configure(ComponentConfig& config) override;
    void Initchild() override;
    void Init() override;
    void InitCell() override;
    void OnValueChange() override;

  protected:
    float SectionHeight() const override;
    int SectionIndex() const override;
};

}  // namespace d2g
