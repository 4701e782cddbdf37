#pragma once
// The one-button notice: a title and a text from the language table, chosen by a notice index, closed with
// OK. Notices: 0 an ad failed or there is no network, 1 too few gems, 3 and 6 popularity milestones, 7 the
// fourth space that is not open yet (fixed texts in every language).
//
// The component sits on the dialog's root node; the OK button is its child node "Btn_OK".
#include <string>

#include "engine/Component.h"

namespace d2g {

class LanguageControl;
class Text;

class NoticeView : public Component {
  public:
    // Size unit of the notice texts' font adaptation.
    static constexpr int kFontUnit = 4;

    LanguageControl* _LanguageControl = nullptr;  // the scene's single instance when the layout names none
    // The OK sound's player arrives with the sound component.
    Text* _Text_Title = nullptr;
    Text* _Text_Description = nullptr;

    void Configure(ComponentConfig& config) override;
    void Wake() override;

    // --- showing ---
    virtual void ShowNoticeViewWithIndex(int index);
    virtual void CloseNoticeView();
    bool IsShown() const;

    // --- buttons and texts ---
    void OnClicked_OKButton();
    void SetTitle(std::string text);
    void SetDescription(std::string text);

  protected:
    LanguageControl* Languages();
};

}  // namespace d2g
