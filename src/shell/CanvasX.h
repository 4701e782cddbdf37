#pragma once
// Fits the interface to odd screens when the canvas is created. On a screen with a notch or cut-out (a safe
// area smaller than the screen) the camera zooms out a little and the interface under this node moves 43
// units in from the top and the bottom; on a 3:4 screen (tablets) the camera zooms out and moves so that the
// room stays framed. Sits on the node that holds every band of the interface ("SafeArea" under the canvas).
#include "engine/Component.h"

namespace d2g {

class CanvasX : public Component {
  public:
    static constexpr float kCameraSize = 110.0f;
    static constexpr float kSafeInset = 43.0f;
    static constexpr float kTabletCameraX = 48.0f;
    static constexpr float kTabletCameraY = 86.0f;

    void Wake() override;
};

}  // namespace d2g
