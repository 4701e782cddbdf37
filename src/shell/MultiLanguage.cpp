/*
 * Start looks up the key that Configure read in the scene's LanguageControl and writes the result
 * into the Text on the same node. Without that widget or the language control, nothing changes.
 */
#include "shell/MultiLanguage.h"

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/Log.h"
#include "shell/LanguageControl.h"

namespace d2g {

void MultiLanguage::Configure(ComponentConfig& config) {
    config.Get("text_Key", text_Key);
}

void MultiLanguage::Start() {
    Text* text = node().GetComponent<Text>();
    if (!text) {
        LogWarning("MultiLanguage on '", node().Path(), "' has no text widget to fill");
        return;
    }
    LanguageControl* languages = LanguageControl::Instance(scene());
    if (!languages) return;
    if (const std::string* found = languages->FindText(text_Key)) text->SetText(*found);
    // The font is switched even when the key was not found.
    text->SetFont(languages->_Font_ETC);
}

}  // namespace d2g
