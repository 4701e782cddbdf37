/*
 * Fills five stat numbers and their captions, and shows a detail panel while a press lasts. Wake
 * looks up the game manager and hides the panel, so it has to run before InitStatusView can read
 * any stats, unless the manager was wired beforehand. InitStatusView then pushes each stat through
 * its setter, and every setter ends in the same number formatter. The pointer handlers only switch
 * the panel on and off.
 */
#include "progression/StatusView.h"

#include <charconv>
#include <string>

#include "core/GameManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "shell/LanguageControl.h"

namespace d2g {
namespace {

// A stat without a wired text is skipped. to_chars writes no terminating zero, so the string is
// built from the range up to result.ptr. Sixteen characters hold any 32-bit int, the longest being
// -2147483648 with 11, so the error code is not checked.
void SetNumber(Text* text, int value) {
    if (!text) return;
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    text->SetText(std::string(digits, result.ptr));
}

}  // namespace

// --- the stats ---

void StatusView::InitStatusView() {
    // Without a language control the captions keep the text they have, and the numbers below are
    // still refreshed.
    if (LanguageControl* languages = LanguageControl::Instance(scene())) {
        struct Caption {
            Text* text;
            const char* key;
        };
        const Caption captions[] = {
            {_Text_IntDetail, "STATS_INT"},    {_Text_LukDetail, "STATS_LUK"},
            {_Text_MoodDetail, "STATS_MOOD"},  {_Text_PopDetail, "STATS_POP"},
            {_Text_WilltDetail, "STATS_WILL"},
        };
        for (const Caption& caption : captions) {
            // The font is set before the text, and a caption that is not wired does not stop the
            // others.
            if (!caption.text) continue;
            languages->SetLanguageToTextComp(*caption.text, kCaptionFontUnit);
            caption.text->SetText(languages->getCurrentLanguageText(caption.key));
        }
    }
    if (!_GameManager) return;
    SetText_Luk(_GameManager->GetLuk());
    SetText_Int(_GameManager->GetInt());
    SetText_Will(_GameManager->GetWill());
    SetText_Mood(_GameManager->GetMood());
    SetText_Pop(_GameManager->GetPop());
}

void StatusView::SetText_Luk(int value) {
    SetNumber(_Text_Luk, value);
}
void StatusView::SetText_Int(int value) {
    SetNumber(_Text_Int, value);
}
void StatusView::SetText_Will(int value) {
    SetNumber(_Text_Will, value);
}
void StatusView::SetText_Mood(int value) {
    SetNumber(_Text_Mood, value);
}
void StatusView::SetText_Pop(int value) {
    SetNumber(_Text_Pop, value);
}

// --- the press ---

void StatusView::OnPointerDown_StatusDetail() {
    if (_DetailView) _DetailView->SetActive(true);
}

void StatusView::OnPointerUp_StatusDetail() {
    if (_DetailView) _DetailView->SetActive(false);
}

void StatusView::OnPointerDown(Vec2 canvasPoint) {
    (void)canvasPoint;
    OnPointerDown_StatusDetail();
}

void StatusView::OnPointerUp(Vec2 canvasPoint, bool click) {
    (void)canvasPoint;
    (void)click;
    OnPointerUp_StatusDetail();
}

// --- life ---

void StatusView::Configure(ComponentConfig& config) {
    config.Ref("_Text_Luk", _Text_Luk);
    config.Ref("_Text_Int", _Text_Int);
    config.Ref("_Text_Will", _Text_Will);
    config.Ref("_Text_Mood", _Text_Mood);
    config.Ref("_Text_Pop", _Text_Pop);
    config.RefNode("_DetailView", _DetailView);
    config.Ref("_Text_LukDetail", _Text_LukDetail);
    config.Ref("_Text_IntDetail", _Text_IntDetail);
    config.Ref("_Text_WilltDetail", _Text_WilltDetail);
    config.Ref("_Text_MoodDetail", _Text_MoodDetail);
    config.Ref("_Text_PopDetail", _Text_PopDetail);
}

void StatusView::Wake() {
    // A manager already wired is kept.
    if (!_GameManager) _GameManager = GameManager::Instance(scene());
    // The panel only shows while pressed.
    if (_DetailView) _DetailView->SetActive(false);
}

}  // namespace d2g
