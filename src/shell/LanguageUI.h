#pragma once
// The language selection panel: one toggle per language in language-index order, each labelled with the
// language's own name, a confirm button that stores the choice and reloads the scene in it, and a close
// button. The settings panel's language button opens it with ShowPanel.
//
// The choice waits until confirmed: picking a toggle only remembers it. Opening the panel starts the pending
// choice at the current language, so confirming without a pick keeps the language the player has. Toggles of
// languages the language text asset does not carry yet are shown dimmed and cannot be picked.
// Layout fields: "Toggle_List" (toggle nodes in language-index order), "Btn_Select", "Btn_Close" (nodes).
#include <vector>

#include "engine/Component.h"

namespace d2g {

class Button;
class GameManager;
class LanguageControl;
class Toggle;

class LanguageUI : public Component {
  public:
    static constexpr float kUnavailableAlpha = 0.3f;

    std::vector<Toggle*> Toggle_List;
    Button* Btn_Select = nullptr;  // confirms the pending choice
    Button* Btn_Close = nullptr;

    void Configure(ComponentConfig& config) override;
    // Wires the toggles and buttons and labels every toggle with its language's name.
    void Wake() override;
    // Shows the current language's toggle on.
    void Start() override;

    // --- showing ---
    // Pushes the panel on the pop-up stack, shows it and sets its toggles to the current language.
    void ShowPanel();
    // The close button: pops the pop-up stack and hides the panel.
    void HidePanel();
    bool IsShown() const;

    // --- choosing ---
    // A toggle picked by the player, with its own index.
    void toggleLanguage(int index);
    // The confirm button: stores "LANG" at once and reloads the running scene, even for the same language.
    void Button_SelectedLanguage();
    int PendingIndex() const { return pendingIndex_; }

    // The name a language goes by in its own script; "ERROR" outside 0..15.
    static const char* GetLanguageText(int index);

  private:
    // Every toggle off, then the current language's on, without running their handlers.
    void RefreshToggles();
    GameManager* Manager();
    LanguageControl* Languages();

    GameManager* gameManager_ = nullptr;
    LanguageControl* languages_ = nullptr;
    int pendingIndex_ = 0;
};

}  // namespace d2g
