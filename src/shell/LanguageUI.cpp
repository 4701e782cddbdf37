#include "shell/LanguageUI.h"

#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "platform/Log.h"
#include "shell/LanguageControl.h"

namespace d2g {

void LanguageUI::Configure(ComponentConfig& config) {
    config.RefList("Toggle_List", Toggle_List);
    config.Ref("Btn_Select", Btn_Select);
    config.Ref("Btn_Close", Btn_Close);
}

void LanguageUI::Wake() {
    // The scene's sound control is found here once it exists.
    int available = Languages() ? Languages()->LanguageCount() : 0;
    for (size_t i = 0; i < Toggle_List.size(); ++i) {
        Toggle* toggle = Toggle_List[i];
        int index = static_cast<int>(i);
        // A group turns the other toggles off as one goes on; only the one going on is a pick.
        toggle->AddListener([this, index](bool on) {
            if (on) toggleLanguage(index);
        });
        if (Text* label = toggle->node().GetComponentInChildren<Text>())
            label->SetText(GetLanguageText(index));
        // Picking a language the asset lacks would reload the scene in English; it waits for its texts.
        if (index >= available) {
            toggle->interactable = false;
            toggle->node().alpha = kUnavailableAlpha;
        }
    }
    if (Btn_Select) Btn_Select->AddListener([this] { Button_SelectedLanguage(); });
    if (Btn_Close) Btn_Close->AddListener([this] { HidePanel(); });
}

void LanguageUI::Start() {
    RefreshToggles();
}

void LanguageUI::ShowPanel() {
    // A second show while open would leave a stale entry that the back key then pops in vain.
    if (!IsShown())
        if (GameManager* manager = Manager()) manager->PopListAdd(node());
    RefreshToggles();
    node().SetActive(true);
}

void LanguageUI::HidePanel() {
    // Closing a panel that is not open must not pop a view that someone else pushed.
    if (!IsShown()) return;
    if (GameManager* manager = Manager()) manager->PopListRemoveLast();
    // The OK sound plays here once the sound component exists.
    node().SetActive(false);
}

bool LanguageUI::IsShown() const {
    return node().ActiveSelf();
}

void LanguageUI::toggleLanguage(int index) {
    // The OK sound plays here once the sound component exists.
    pendingIndex_ = index;
}

void LanguageUI::Button_SelectedLanguage() {
    // The OK sound plays here once the sound component exists.
    PreferenceStore& prefs = *scene().platform().prefs;
    prefs.SetInt("LANG", pendingIndex_);
    SaveManager::SaveImd(prefs);
    // Every component starts again, so every view shows its texts in the chosen language.
    LogInfo("Language: ", pendingIndex_, " chosen; reloading ", scene().Name());
    scene().engine().LoadScene(scene().Name());
}

const char* LanguageUI::GetLanguageText(int index) {
    return LanguageControl::LanguageDisplayName(index);
}

void LanguageUI::RefreshToggles() {
    int current = Languages() ? Languages()->GetLanguageIndex() : LanguageControl::kEnglish;
    for (Toggle* toggle : Toggle_List) toggle->SetIsOnWithoutNotify(false);
    if (current >= 0 && current < static_cast<int>(Toggle_List.size()))
        Toggle_List[static_cast<size_t>(current)]->SetIsOnWithoutNotify(true);
    pendingIndex_ = current;
}

GameManager* LanguageUI::Manager() {
    if (!gameManager_) gameManager_ = GameManager::Instance(scene());
    return gameManager_;
}

LanguageControl* LanguageUI::Languages() {
    if (!languages_) languages_ = LanguageControl::Instance(scene());
    return languages_;
}

}  // namespace d2g
