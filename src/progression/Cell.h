#pragma once
// Base of every cell of the tab lists. A list owns a small pool of cells and fills each one anew for the list
// position it is placed at; what a cell shows and sells is up to its kind (lottery, part-time job, friend,
// item, space, achievement).
#include "engine/Component.h"

namespace d2g {

class GameManager;

class Cell : public Component {
  public:
    GameManager* GM = nullptr;  // found in the scene at wake when the layout names none
    int _Int_Index = 0;         // the list position last shown (lottery and part-time cells)

    // Kinds that wake call Cell::Wake() first; the lists also hand their pool cells the manager.
    void Wake() override;

    // --- what the lists ask ---
    // Fills the cell for a list position.
    virtual void InitWithIndex(int position) { (void)position; }
    // Something in the cell can be bought now.
    virtual bool GetIsCanUpgrade() { return false; }
    // Number of positions of a list made of this kind of cell.
    virtual int GetTotalCellNum() { return 0; }
};

}  // namespace d2g
