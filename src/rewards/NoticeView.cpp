/*
 * Fills a dialog's title and description and switches its root node on and off. The texts are set
 * before the node is shown, and OK merely hides it again, so the caller hears nothing back. Title,
 * description and language control may each be missing; that part is then skipped or left empty.
 */
#include "rewards/NoticeView.h"

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "shell/LanguageControl.h"

namespace d2g {

void NoticeView::Configure(ComponentConfig& config) {
    config.Ref("_LanguageControl", _LanguageControl);
    config.Ref("_Text_Title", _Text_Title);
    config.Ref("_Text_Description", _Text_Description);
}

void NoticeView::Wake() {
    if (Node* ok = node().Find("Btn_OK"))
        if (auto* button = ok->GetComponent<Button>()) button->AddListener([this] { OnClicked_OKButton(); });
}

void NoticeView::ShowNoticeViewWithIndex(int index) {
    if (index == 7) {
        // The fourth space: the same words in every language, in the fonts the layout gave.
        SetTitle("NOTICE");
        SetDescription("COMING SOON!!!");
    } else {
        LanguageControl* languages = Languages();
        if (languages && _Text_Title) languages->SetLanguageToTextComp(*_Text_Title, kFontUnit);
        if (languages && _Text_Description) languages->SetLanguageToTextComp(*_Text_Description, kFontUnit);
        // The number completes the table keys: index 3 reads "NOTI_T3" and "NOTI_D3".
        std::string number = std::to_string(index);
        SetTitle(languages ? languages->getCurrentLanguageText("NOTI_T" + number) : std::string());
        SetDescription(languages ? languages->getCurrentLanguageText("NOTI_D" + number) : std::string());
    }
    node().SetActive(true);
}

void NoticeView::CloseNoticeView() {
    node().SetActive(false);
}

bool NoticeView::IsShown() const {
    return node().ActiveSelf();
}

// Closes through the virtual CloseNoticeView, so a derived notice can change what OK does.
void NoticeView::OnClicked_OKButton() {
    // The OK sound plays here once the sound component exists.
    CloseNoticeView();
}

void NoticeView::SetTitle(std::string text) {
    if (_Text_Title) _Text_Title->SetText(std::move(text));
}

void NoticeView::SetDescription(std::string text) {
    if (_Text_Description) _Text_Description->SetText(std::move(text));
}

// Looked up on first need and kept; while none is found, each call looks again.
LanguageControl* NoticeView::Languages() {
    if (!_LanguageControl) _LanguageControl = LanguageControl::Instance(scene());
    return _LanguageControl;
}

}  // namespace d2g
