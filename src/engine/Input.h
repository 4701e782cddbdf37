#pragma once
// What the platform layer reports each frame: pointer presses and drags, the wheel, the back key, and the
// application's life events (quit, pause, focus, resize). Filled by the platform without blocking; the engine
// turns it into widget input and component life calls.
#include <optional>
#include <vector>

#include "engine/Geometry.h"

namespace d2g {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    Vec2 position;  // output pixels
    // The mouse and the first finger on the screen are both 0, so single-pointer code works on phones and
    // desktops alike; further fingers count up from 1.
    int id = 0;
};

struct PlatformEvents {
    std::vector<PointerEvent> pointers;  // in the order they happened
    float wheelY = 0;                    // mouse wheel, positive = up
    bool backPressed = false;            // Escape key or the Android back key
    bool quitRequested = false;          // window closed
    // When several arrive in one poll, the last one wins.
    std::optional<bool> pause;  // application paused (true) / resumed (false), also window minimised/restored
    std::optional<bool> focus;  // focus lost (false) / gained (true)
    std::optional<Vec2> resized;  // new output size in pixels
};

// What the game asks of the input each frame.
class Input {
  public:
    // The back key went down this frame.
    bool BackPressed() const { return back_; }
    // Pointer position on the canvas, and whether it is held.
    Vec2 PointerPosition() const { return pointer_; }
    bool PointerHeld() const { return held_; }
    // A press began this frame, anywhere.
    bool PointerDown() const { return down_; }

  private:
    friend class Engine;
    bool back_ = false;
    bool down_ = false;
    bool held_ = false;
    Vec2 pointer_{};
};

}  // namespace d2g
