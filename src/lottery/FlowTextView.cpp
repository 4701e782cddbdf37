/*
 * Slides two text nodes left by a fixed step a frame in one endless routine, giving string j to
 * node j % 2. Both nodes move while a line runs, so the previous line goes on sliding out as the
 * next one enters. Without both widgets and at least one string the routine ends at once.
 */
#include "lottery/FlowTextView.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace d2g {

void FlowTextView::Configure(ComponentConfig& config) {
    config.Ref("_Text_FlowText_0", _Text_FlowText_0);
    config.Ref("_Text_FlowText_1", _Text_FlowText_1);
    config.Get("_Arr_FlowString", _Arr_FlowString);
    config.Get("_Float_FlowSpeed", _Float_FlowSpeed);
    config.Get("_Float_Interval", _Float_Interval);
}

void FlowTextView::Start() {
    StartRoutine("Flow", Flow());
}

Routine FlowTextView::Flow() {
    if (!_Text_FlowText_0 || !_Text_FlowText_1 || _Arr_FlowString.empty()) co_return;
    // The lines' width as laid out for this screen; laid out again before drawing.
    scene().EnsureLayout();
    scene().InvalidateLayout();
    Node* lines[2] = {&_Text_FlowText_0->node(), &_Text_FlowText_1->node()};
    Text* texts[2] = {_Text_FlowText_0, _Text_FlowText_1};
    // The minimum of 1 keeps start and end apart; at width 0 they would coincide and lines would
    // be skipped without a frame. A width of 800 runs from 800 to -400, which is 600 frames at
    // speed 2.
    const float startX = std::max(lines[0]->Rect().w, 1.0f);
    const float endX = -0.5f * startX;
    for (;;) {
        for (size_t j = 0; j < _Arr_FlowString.size(); ++j) {
            Node* line = lines[j % 2];
            texts[j % 2]->SetText(_Arr_FlowString[j]);
            line->position.x = startX;
            currentLine_ = static_cast<int>(j);
            // The speed must be above 0, or the line never reaches its end and the next one never
            // starts.
            while (line->position.x > endX) {
                lines[0]->position.x -= _Float_FlowSpeed;
                lines[1]->position.x -= _Float_FlowSpeed;
                co_await NextFrame{};
            }
        }
        Node* last = lines[(_Arr_FlowString.size() - 1) % 2];
        const double until = scene().Time().time + _Float_Interval;
        // The body runs before the test, so even an interval of 0 gives up one frame.
        do {
            last->position.x -= _Float_FlowSpeed;
            co_await NextFrame{};
        } while (scene().Time().time < until);
    }
}

}  // namespace d2g
