/*
 * Chooses the picture for the current space and hands it to an image. The class index is clamped
 * to the space's range and compared with the last one chosen; only a change goes on to build the
 * path and look the picture up.
 */
#include "shell/BackGround.h"

#include <string>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "shell/LanguageControl.h"

namespace d2g {

// An index of 9 gives 5 in space 1, 6 in space 2 and stays 9 in space 3; a negative one gives 0.
int BackGround::IndexForSpace(int index, int space) {
    if (index < 0) return 0;
    if (space == 1 && index > 5) return 5;
    if (space == 2 && index > 6) return 6;
    return index;
}

void BackGround::Configure(ComponentConfig& config) {
    config.Ref("_SpriteRenderer", _SpriteRenderer);
    config.Get("_Str_Path", _Str_Path);
}

void BackGround::Wake() {
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    if (!_SpriteRenderer) _SpriteRenderer = node().GetComponent<Image>();
}

void BackGround::InitBackGroundSpriteWithIndex(int index) {
    int space = _GameManager ? _GameManager->_Int_SceneNum : scene().Index();
    index = IndexForSpace(index, space);
    // A change of language shows only with the next scene, which builds a new background.
    if (index == _Int_Index) return;
    // Stored before the lookup, so a missing picture is logged once per change, not on each call;
    // the image then keeps what it had.
    _Int_Index = index;

    std::string picture = _Str_Path + std::to_string(index);
    if (index == 0) {
        LanguageControl* languages = LanguageControl::Instance(scene());
        if (languages && languages->CurrentLanguageIndex() == LanguageControl::kKorean)
            picture = _Str_Path + "0" + kKoreanSuffix;
    }
    if (!scene().engine().resources().PictureExists(picture)) {
        LogWarning("BackGround: no picture '", picture, "'");
        return;
    }
    if (_SpriteRenderer) _SpriteRenderer->SetPicture(picture);
}

}  // namespace d2g
