#pragma once
// The ticker near the top of the room: its lines scroll right to left one after another through two text
// widgets used in turn, then a pause, then again from the first line. It runs for the life of the scene.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace d2g {

class Text;

class FlowTextView : public Component {
  public:
    Text* _Text_FlowText_0 = nullptr;  // the two text lines used in turn
    Text* _Text_FlowText_1 = nullptr;
    std::vector<std::string> _Arr_FlowString;  // the ticker's lines (scene data)
    float _Float_FlowSpeed = 2.0f;             // canvas units a frame
    float _Float_Interval = 3.0f;              // seconds of pause after the last line

    Routine Flow();
    // Index of the line shown last (-1 before the first).
    int CurrentLine() const { return currentLine_; }

    void Configure(ComponentConfig& config) override;
    void Start() override;

  private:
    int currentLine_ = -1;
};

}  // namespace d2g
