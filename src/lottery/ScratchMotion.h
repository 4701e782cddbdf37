#pragma once
// The scratch surface over the ticket's slots. Each shown scratch plays a spoon stroke that wears the surface
// down a few steps and throws a burst of scraps; while the cat-scratch buff runs, a cat paw mark shows
// instead. The spoon of the character's class draws the stroke: the stroke pictures come from one of four
// sheets, two spoon classes a sheet. It decides nothing about money.
//
// Pictures: `_Arr_ScratchBack` (wear steps, step 0 unscratched), `_Arr_ScratchPiece` (scraps frames) and
// `_Arr_ScratchCat` (paw mark per scratch index) are lists of resource paths, or in the layout a sheet path
// (pictures path_0, path_1, …). The colours tint the surface and the scraps per lottery colour index.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class Image;

class ScratchMotion : public Component {
  public:
    static constexpr const char* kSheetPrefix = "Sprite/Lottery/ScratchMotion/scratch_spoon";
    static constexpr int kStrokeFrames = 8;      // stroke pictures per spoon class
    static constexpr int kSheetFrames = 16;      // pictures per sheet: two spoon classes
    static constexpr float kStrokeStep = 40.0f;  // the stroke moves right by this every 8 wear steps

    // --- references ---
    Image* _Image_ScratchBack = nullptr;
    Image* _Image_ScratchPiece = nullptr;
    Image* _Image_ScratchMotion = nullptr;
    Image* _Image_ScratchCat = nullptr;

    // --- scene values ---
    std::vector<Color> _Arr_BackColor;
    std::vector<Color> _Arr_PieceColor;
    std::vector<std::string> _Arr_ScratchBack;
    std::vector<std::string> _Arr_ScratchPiece;
    std::vector<std::string> _Arr_ScratchCat;
    float _Float_AnimSpd = 0.03f;        // seconds per stroke frame
    float _Float_AnimSpd_Piece = 0.04f;  // seconds per scraps frame
    int _Int_FrameUnit = 2;              // stroke frames and wear steps per scratch

    // --- state ---
    int _Int_LastIndex = -1;  // spoon class whose stroke pictures are loaded
    bool _IsAnimating = false;
    bool _IsAnimating_Piece = false;
    std::vector<std::string> _Arr_ScratchMotion = std::vector<std::string>(kStrokeFrames);
    Vec2 _OriginPos_ScratchMotion{};

    // Sheet of a spoon class's strokes: classes 0 and 1 share sheet 0, 2 and 3 sheet 1, and so on.
    static std::string SheetPath(int spoonClass);

    // Loads the strokes of a spoon class (only when it changes) and switches to the spoon look.
    void InitWithIndex(int spoonClass);
    // Tints the surface and the scraps; the scraps stay invisible until they play.
    void InitColor(int colorIndex);
    // An unscratched surface for a new ticket.
    void InitForNew();
    // The cat paw look: surface, stroke and scraps hidden.
    void InitForBuf();
    // A stroke and scraps for a scratch index; nothing while a stroke plays.
    void ShowScratchMotion(int scratchIndex);
    // A paw mark for a scratch index.
    void ShowCatScratchMotion(int scratchIndex);
    Routine ShowMotion(int scratchIndex);
    Routine ShowPiece();
    bool GetIsAnimating() const { return _IsAnimating; }

    void Configure(ComponentConfig& config) override;
    void Wake() override;
};

}  // namespace d2g
