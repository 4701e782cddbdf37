/*
 * Start writes the looked-up texts into whichever of the three widgets the layout supplied.
 * Without a LanguageControl in the scene, they keep the text they had.
 */
#include "shell/TextSetting.h"

#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "shell/LanguageControl.h"

namespace d2g {

void TextSetting::Configure(ComponentConfig& config) {
    config.Ref("T0", T0);
    config.Ref("T1", T1);
    config.Ref("T2", T2);
}

void TextSetting::Start() {
    LanguageControl* languages = LanguageControl::Instance(scene());
    if (!languages) return;
    if (T0) T0->SetText(languages->getCurrentLanguageText("Intro"));
    if (T1) T1->SetText(languages->getCurrentLanguageText("M"));
    if (T2) T2->SetText(languages->getCurrentLanguageText("Intro"));
}

}  // namespace d2g
