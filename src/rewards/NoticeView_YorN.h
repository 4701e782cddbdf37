#pragma once
// The yes/no dialog. It asks one of four questions, chosen by its dialog index, and carries out the confirmed
// action itself: 0 buy a shop product, 1 reset the game, 2 quit, 3 finish a part-time job now for gems. Only
// the quit question shows the button to the developer's page in the store.
//
// The component sits on the dialog's root node; its buttons are the child nodes "Btn_YES", "Btn_NO" and
// "Button_PELCOR". Callers set the dialog up with InitWithIndex or InitForParttime and then call Show.
#include <string>

#include "engine/Component.h"

namespace d2g {

class GameManager;
class LanguageControl;
class Node;
class Text;

class NoticeView_YorN : public Component {
  public:
    // Size unit of the dialog texts' font adaptation.
    static constexpr int kFontUnit = 3;
    static constexpr const char* kDefaultDeveloperPageUrl =
        "https://dust2gold.example/store/apps/developer?id=Dust2Gold";

    GameManager* _GameManager = nullptr;
    // The shop's purchase answers arrive with the gem shop.
    Node* Button_PELCOR = nullptr;
    Text* _Text_Title = nullptr;
    Text* _Text_Desc = nullptr;
    int _Int_ParttimeIndex = 0;
    int _Int_GemCost = 0;
    int _Int_Index = -1;
    // Scene value: the developer's page in the store.
    std::string _Str_DeveloperPageUrl = kDefaultDeveloperPageUrl;

    void Configure(ComponentConfig& config) override;
    // Wires the three buttons found under the dialog.
    void Wake() override;

    // --- set-up and showing ---
    void InitWithIndex(int index);
    void InitForParttime(int index, int cost);
    // Pushes the dialog on the pop-up stack and shows it; showing it again while it is open pushes nothing.
    void Show();
    // Pops the pop-up stack and hides the dialog; nothing when it is not shown.
    void Close();
    bool IsShown() const;

    // --- buttons ---
    void OnClicked_BtnYES();
    void OnClicked_BtnNO();
    void OnClicked_BtnNORDA();

    // The device clock's time as local date and time text, "MM/dd/yyyy HH:mm:ss" (analytics' "TIME").
    static std::string LocalDateTimeText(double clockSeconds);

  private:
    void SetTexts(int index);
    GameManager* Manager();
    void QuitGame();
    void FinishPartTimeNow();
};

}  // namespace d2g
