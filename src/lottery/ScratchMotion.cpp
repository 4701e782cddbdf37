/*
 * Drives four images as small sprite animations, with the stroke and the scraps running as
 * separate routines. Configure reads pictures and colours, Wake settles the frame unit and the
 * rest position, and InitWithIndex loads the eight strokes that ShowMotion steps through. Each
 * routine has its own busy flag because the two can end at different times. Wake must come before
 * InitWithIndex: it empties the stroke list, and _Int_LastIndex would still count that class as
 * loaded.
 */
#include "lottery/ScratchMotion.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "platform/Log.h"

namespace d2g {
namespace {

// A list of pictures from the layout: a list of resource paths, or one sheet path for all its pictures.
void ReadPictures(ComponentConfig& config, const char* key, Resources& resources,
                  std::vector<std::string>& out) {
    // A missing key leaves the list as it was, and the users of these lists check for empty or
    // short ones.
    if (!config.Has(key)) return;
    if (config.Data().at(key).is_string()) {
        std::string sheet;
        config.Get(key, sheet);
        out = resources.SheetFrames(sheet);
        if (out.empty()) LogWarning("ScratchMotion: no pictures in sheet '", sheet, "' (", key, ")");
        return;
    }
    config.Get(key, out);
}

void ReadColors(ComponentConfig& config, const char* key, std::vector<Color>& out) {
    if (!config.Has(key)) return;
    std::vector<std::string> hex;
    config.Get(key, hex);
    out.clear();
    for (const std::string& h : hex) {
        auto c = Color::FromHex(h);
        // A malformed colour stops the layout from loading, whereas a sheet without pictures is
        // only logged.
        if (!c) throw LayoutError(config.Where(key) + ": expected colours like \"#RRGGBB\"");
        out.push_back(*c);
    }
}

void SetShown(Image* image, bool shown) {
    if (image) image->node().SetActive(shown);
}

void SetAlpha(Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

}  // namespace

std::string ScratchMotion::SheetPath(int spoonClass) {
    // Integer division pairs the classes: 5 / 2 gives sheet 2, the same as class 4. Class -1 would
    // give sheet 0, which is why InitWithIndex tests the sign itself.
    return std::string(kSheetPrefix) + std::to_string(spoonClass / 2);
}

void ScratchMotion::Configure(ComponentConfig& config) {
    config.Ref("_Image_ScratchBack", _Image_ScratchBack);
    config.Ref("_Image_ScratchPiece", _Image_ScratchPiece);
    config.Ref("_Image_ScratchMotion", _Image_ScratchMotion);
    config.Ref("_Image_ScratchCat", _Image_ScratchCat);
    ReadColors(config, "_Arr_BackColor", _Arr_BackColor);
    ReadColors(config, "_Arr_PieceColor", _Arr_PieceColor);
    Resources& resources = config.node().scene().engine().resources();
    ReadPictures(config, "_Arr_ScratchBack", resources, _Arr_ScratchBack);
    ReadPictures(config, "_Arr_ScratchPiece", resources, _Arr_ScratchPiece);
    ReadPictures(config, "_Arr_ScratchCat", resources, _Arr_ScratchCat);
    config.Get("_Float_AnimSpd", _Float_AnimSpd);
    config.Get("_Float_AnimSpd_Piece", _Float_AnimSpd_Piece);
    config.Get("_Int_FrameUnit", _Int_FrameUnit);
}

void ScratchMotion::Wake() {
    // A stroke below 1 frame or not dividing 8 would run past the wear steps the surface has.
    if (_Int_FrameUnit < 1 || kStrokeFrames % _Int_FrameUnit != 0) {
        // Testing for less than 1 first keeps a unit of 0 out of the remainder, which would divide
        // by zero. A unit of 3 leaves 8 % 3 = 2 and is replaced; 1, 2, 4 and 8 pass.
        LogWarning("ScratchMotion: frame unit ", _Int_FrameUnit, " does not divide 8; using 1");
        _Int_FrameUnit = 1;
    }
    // The stroke plays a little below where it is laid out.
    if (_Image_ScratchMotion)
        _OriginPos_ScratchMotion = _Image_ScratchMotion->node().position + Vec2{0.0f, 20.0f};
    // Eight empty entries let ShowMotion index the list even when no sheet could be loaded.
    _Arr_ScratchMotion.assign(kStrokeFrames, std::string());
    // Stroke and scraps are hidden by alpha, not by deactivating their nodes; the routines raise
    // the alpha while they play.
    SetAlpha(_Image_ScratchMotion, 0.0f);
    SetAlpha(_Image_ScratchPiece, 0.0f);
}

void ScratchMotion::InitWithIndex(int spoonClass) {
    if (spoonClass != _Int_LastIndex) {
        // Remembered before the sheet is checked, so a class with missing strokes is looked up and
        // logged once, not on each repeated call.
        _Int_LastIndex = spoonClass;
        std::vector<std::string> sheet = scene().engine().resources().SheetFrames(SheetPath(spoonClass));
        // Odd classes use the second half of a sheet: class 3 reads pictures 8 to 15 of sheet 1,
        // and class 2 reads 0 to 7.
        int first = spoonClass % 2 != 0 ? kStrokeFrames : 0;
        if (spoonClass < 0 || static_cast<int>(sheet.size()) < first + kStrokeFrames) {
            // Keep the strokes we have rather than draw empty ones.
            LogWarning("ScratchMotion: sheet '", SheetPath(spoonClass), "' lacks the strokes of spoon class ",
                       spoonClass);
        } else {
            for (int f = 0; f < kStrokeFrames; ++f) _Arr_ScratchMotion[f] = sheet[first + f];
        }
    }
    // Done even when the class is unchanged, since InitForBuf may have hidden these images in the
    // meantime.
    SetShown(_Image_ScratchBack, true);
    SetShown(_Image_ScratchMotion, true);
    SetShown(_Image_ScratchPiece, true);
    SetShown(_Image_ScratchCat, false);
}

void ScratchMotion::InitColor(int colorIndex) {
    // Each list is checked against its own size, so an index that only one of them covers still
    // tints that image before the warning.
    if (colorIndex >= 0 && colorIndex < static_cast<int>(_Arr_BackColor.size()) && _Image_ScratchBack)
        _Image_ScratchBack->color = _Arr_BackColor[colorIndex];
    // The zero alpha also hides a burst in progress, because ShowPiece raises the alpha only at
    // its start.
    if (colorIndex >= 0 && colorIndex < static_cast<int>(_Arr_PieceColor.size()) && _Image_ScratchPiece)
        _Image_ScratchPiece->color = _Arr_PieceColor[colorIndex].WithAlpha(0.0f);
    if (colorIndex < 0 || colorIndex >= static_cast<int>(_Arr_BackColor.size()) ||
        colorIndex >= static_cast<int>(_Arr_PieceColor.size()))
        LogWarning("ScratchMotion: no colours for colour index ", colorIndex);
}

void ScratchMotion::InitForNew() {
    if (_Image_ScratchBack && !_Arr_ScratchBack.empty()) _Image_ScratchBack->SetPicture(_Arr_ScratchBack[0]);
    if (_Image_ScratchPiece && !_Arr_ScratchPiece.empty())
        _Image_ScratchPiece->SetPicture(_Arr_ScratchPiece[0]);
}

void ScratchMotion::InitForBuf() {
    SetShown(_Image_ScratchBack, false);
    SetShown(_Image_ScratchMotion, false);
    SetShown(_Image_ScratchPiece, false);
    SetShown(_Image_ScratchCat, true);
}

void ScratchMotion::ShowScratchMotion(int scratchIndex) {
    if (_IsAnimating) return;  // the scratch still counted on the ticket; only the picture is skipped
    StartRoutine("ShowMotion", ShowMotion(scratchIndex));
    // The scraps do not depend on the index, so a ninth scratch still throws them although
    // ShowMotion returns at once. A burst still running is left to finish.
    if (!_IsAnimating_Piece) StartRoutine("ShowPiece", ShowPiece());
}

void ScratchMotion::ShowCatScratchMotion(int scratchIndex) {
    // The look is switched before the index is checked, so an index without a paw picture shows
    // the mark set last.
    InitForBuf();
    if (_Image_ScratchCat && scratchIndex >= 0 && scratchIndex < static_cast<int>(_Arr_ScratchCat.size()))
        _Image_ScratchCat->SetPicture(_Arr_ScratchCat[scratchIndex]);
}

Routine ScratchMotion::ShowMotion(int scratchIndex) {
    // Only the first eight scratches of a ticket wear the surface.
    if (scratchIndex > 7 || scratchIndex < 0) co_return;
    // Set only after the index check; a return with the flag up would block later strokes.
    _IsAnimating = true;
    // k counts wear steps over the whole ticket and m is the place within the eight strokes. With
    // a unit of 2, scratch 5 starts at k = 10 and m = 2, shifts the stroke by 10 / 8 = 1 step of
    // 40, then shows wear steps 10 and 11 with strokes 2 and 3.
    int k = scratchIndex * _Int_FrameUnit;
    int m = k % kStrokeFrames;
    if (_Image_ScratchMotion) {
        _Image_ScratchMotion->node().position =
            _OriginPos_ScratchMotion + Vec2{static_cast<float>(k / kStrokeFrames) * kStrokeStep, 0.0f};
        SetAlpha(_Image_ScratchMotion, 1.0f);
    }
    for (int step = 0; step < _Int_FrameUnit; ++step) {
        // Past the end of the wear list the surface keeps its last picture while the stroke plays
        // on.
        if (_Image_ScratchBack && k < static_cast<int>(_Arr_ScratchBack.size()))
            _Image_ScratchBack->SetPicture(_Arr_ScratchBack[k]);
        if (_Image_ScratchMotion) {
            const std::string& stroke = _Arr_ScratchMotion[m % kStrokeFrames];
            // A stroke without its picture stays unseen instead of drawing a bare rectangle.
            if (!stroke.empty()) _Image_ScratchMotion->SetPicture(stroke);
            SetAlpha(_Image_ScratchMotion, stroke.empty() ? 0.0f : 1.0f);
        }
        ++k;
        ++m;
        co_await WaitSeconds{_Float_AnimSpd};
    }
    SetAlpha(_Image_ScratchMotion, 0.0f);
    _IsAnimating = false;
}

Routine ScratchMotion::ShowPiece() {
    _IsAnimating_Piece = true;
    SetAlpha(_Image_ScratchPiece, _Arr_ScratchPiece.empty() ? 0.0f : 1.0f);
    // The loop holds its place in the list across each wait, so the list must not change while a
    // burst plays.
    for (const std::string& piece : _Arr_ScratchPiece) {
        if (_Image_ScratchPiece) _Image_ScratchPiece->SetPicture(piece);
        co_await WaitSeconds{_Float_AnimSpd_Piece};
    }
    SetAlpha(_Image_ScratchPiece, 0.0f);
    _IsAnimating_Piece = false;
}

}  // namespace d2g
