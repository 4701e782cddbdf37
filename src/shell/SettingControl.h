#pragma once
// The settings panel: switches for music, sound effects and push notifications, the current language (its
// button opens the language panel), the games-services state, the app version, the game reset, the maker's
// social page, and the credits. The top bar's settings button opens it; it lies on the pop-up stack while
// shown. A press on the veil around the card closes it together with the language panel and the credits,
// and empties the pop-up stack.
//
// The component sits on the panel's root node, whose picture is the veil; the card and the controls are
// below it. Layout fields name the nodes of the fields below.
#include <string>

#include "engine/Component.h"
#include "engine/Widget.h"

namespace d2g {

class Button;
class GameManager;
class LanguageUI;
class Node;
class Text;
class Toggle;

class SettingControl : public Component, public PointerHandler {
  public:
    static constexpr int key_Noti = 7;  // the game's reminder notification
    static constexpr const char* kDefaultSocialPageUrl = "https://dust2gold.example/community";

    // --- views it leads to ---
    LanguageUI* POP_LanguageView = nullptr;
    Node* POP_CreditView = nullptr;   // the credits, once they exist; may be absent
    Node* Panel_AgreeGDPR = nullptr;  // the EU consent page, once it exists; may be absent

    // --- controls ---
    Toggle* T_BGM = nullptr;
    Toggle* T_SFX = nullptr;
    Toggle* T_Push = nullptr;
    Button* B_Lang = nullptr;
    Button* B_Reset = nullptr;
    Button* B_GPGS = nullptr;
    Button* B_GDPR = nullptr;
    Button* B_FacebookPage = nullptr;
    Button* B_Support = nullptr;
    Button* B_Credit = nullptr;
    Button* B_Close = nullptr;
    Button* _Btn_Open = nullptr;  // the top bar's settings button
    Text* Text_Version = nullptr;
    Text* Text_Lang = nullptr;  // the language button's label
    Text* Text_GPGS = nullptr;  // the games-services button's label
    GameManager* GM = nullptr;

    // --- scene values ---
    std::string sprite_GPGS_AOS;  // picture of the games-services button
    std::string _Str_SocialPageUrl = kDefaultSocialPageUrl;

    void Configure(ComponentConfig& config) override;
    // Finds the game manager and wires the controls.
    void Wake() override;

    // --- showing ---
    // The top bar's settings button: shows the panel, set up afresh, and pushes it on the pop-up stack.
    void Open();
    // Sets every control from the stored settings; runs each time the panel is shown.
    void InitSetting();
    bool IsShown() const;

    // --- controls ---
    void Toggle_BGM(bool on);
    void Toggle_SFX(bool on);
    void Toggle_Push(bool on);
    void Button_Language();
    void Button_Reset();
    void Button_FacebookPage();
    void Button_Support();
    void Button_Close();
    // A press on the panel: only one on its own veil (no control, no card) closes everything.
    void OnPointerDown(Vec2 canvasPoint) override;

  private:
    void OpenSocialPage();
};

}  // namespace d2g
