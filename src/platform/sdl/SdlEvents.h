#pragma once
// SDL's events turned into the engine's PlatformEvents: mouse and fingers as pointers in output pixels, the
// Escape or Android back key, quit, pause, focus and resize. Never waits: on phones the event loop must keep
// turning while the app is in the background.
#include "engine/Input.h"

namespace d2g {

// Everything that arrived since the last call.
PlatformEvents PollSdlEvents();

// Keeps the screen from dimming while the game wants it awake (an idle game is watched, not touched).
void SdlKeepScreenAwake(bool awake);

}  // namespace d2g
