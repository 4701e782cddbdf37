/*
 * Drains SDL's event queue into one PlatformEvents per call, turning mouse and finger input into
 * pointers measured in window pixels. The finger slots and the minimised flag outlive the call,
 * because a touch or a minimised window can last over many polls; they have no lock, so polling
 * belongs on one thread. Within one poll the last size, pause or focus event wins, while pointers
 * keep their order and wheel steps add up. A separate switch holds off the screen saver.
 */
#include "platform/sdl/SdlEvents.h"

#include <SDL2/SDL.h>

#include <array>

namespace d2g {
namespace {

// Pointer ids for fingers: the lowest free slot, so the first finger is 0 like the mouse.
std::array<SDL_FingerID, 10> fingerSlots;
// An entry of fingerSlots means something only while its flag here is true.
std::array<bool, 10> slotUsed{};
// Tells a return from minimised apart from other restore and maximise events.
bool minimised = false;

// Gives a finger the same id from down to up. If fingers 0 and 1 are down and 0 lifts, the next
// finger takes 0 while the other stays 1. Returns -1 for an unknown finger when claim is false, or
// when all ten slots are taken.
int SlotFor(SDL_FingerID finger, bool claim) {
    for (std::size_t i = 0; i < fingerSlots.size(); ++i) {
        if (slotUsed[i] && fingerSlots[i] == finger) return static_cast<int>(i);
    }
    if (!claim) return -1;
    for (std::size_t i = 0; i < fingerSlots.size(); ++i) {
        if (!slotUsed[i]) {
            slotUsed[i] = true;
            fingerSlots[i] = finger;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// If the event's id matches no window, the one under the mouse or with the keyboard is used; the
// result can still be null.
SDL_Window* WindowOf(Uint32 windowId) {
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) return window;
    if (SDL_Window* window = SDL_GetMouseFocus()) return window;
    return SDL_GetKeyboardFocus();
}

// The size the renderer draws at, in pixels, which differs from the window's size on high-density screens.
// (Not the renderer's output size: that is the render target's while one is set.)
Vec2 PixelSize(SDL_Window* window) {
    int w = 0;
    int h = 0;
    if (window) SDL_GetWindowSizeInPixels(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// SDL gives mouse positions in window units: in a window 800 wide but 1600 pixels across, x = 100
// becomes 200.
Vec2 MouseToPixels(Uint32 windowId, int x, int y) {
    SDL_Window* window = WindowOf(windowId);
    if (!window) return {static_cast<float>(x), static_cast<float>(y)};
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    Vec2 pixels = PixelSize(window);
    // A window of no width keeps a scale of 1, which avoids a division by zero.
    float scaleX = w > 0 ? pixels.x / static_cast<float>(w) : 1.0f;
    float scaleY = h > 0 ? pixels.y / static_cast<float>(h) : 1.0f;
    return {static_cast<float>(x) * scaleX, static_cast<float>(y) * scaleY};
}

void AddFinger(PlatformEvents& out, const SDL_TouchFingerEvent& finger, PointerPhase phase) {
    // A mouse that SDL also reports as a touch is already a pointer.
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;
    // Only a touch going down may claim a slot, so moves of a finger that never got one are
    // ignored.
    int id = SlotFor(finger.fingerId, phase == PointerPhase::Down);
    if (id < 0) return;
    // The id is already read, so the up event still carries it while the slot is free for the next
    // finger.
    if (phase == PointerPhase::Up) slotUsed[id] = false;
    // Finger positions come normalised to the window.
    Vec2 pixels = PixelSize(WindowOf(finger.windowID));
    // At x = 0.5 in a window 1600 pixels wide the pointer is at 800.
    out.pointers.push_back({phase, {finger.x * pixels.x, finger.y * pixels.y}, id});
}

void AddWindowEvent(PlatformEvents& out, const SDL_WindowEvent& event) {
    switch (event.event) {
        // Sent for size changes made by the program as well as by the user, unlike
        // SDL_WINDOWEVENT_RESIZED.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.resized = PixelSize(SDL_GetWindowFromID(event.windowID));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised = true;
            out.pause = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // A window can be restored or maximised without having been minimised; that must not
            // report the end of a pause.
            if (minimised) out.pause = false;
            minimised = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.focus = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.focus = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.quitRequested = true;
            break;
        default:
            break;
    }
}

}  // namespace

PlatformEvents PollSdlEvents() {
    PlatformEvents out;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                out.quitRequested = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                out.pause = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                out.pause = false;
                break;
            case SDL_WINDOWEVENT:
                AddWindowEvent(out, event.window);
                break;
            case SDL_KEYDOWN:
                // Holding the key down counts as one press. SDLK_AC_BACK is the back button on
                // Android.
                if (!event.key.repeat &&
                    (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
                    out.backPressed = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Taps arrive as finger events too; the copies SDL makes of them as mouse clicks are dropped.
                const SDL_MouseButtonEvent& button = event.button;
                // The left button uses pointer id 0, the same as the first finger.
                if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) break;
                PointerPhase phase =
                    event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up;
                out.pointers.push_back({phase, MouseToPixels(button.windowID, button.x, button.y), 0});
                break;
            }
            case SDL_MOUSEMOTION: {
                // Only drags, as on a touch screen; hovering means nothing to the game.
                const SDL_MouseMotionEvent& motion = event.motion;
                if (motion.which == SDL_TOUCH_MOUSEID || !(motion.state & SDL_BUTTON_LMASK)) break;
                out.pointers.push_back(
                    {PointerPhase::Move, MouseToPixels(motion.windowID, motion.x, motion.y), 0});
                break;
            }
            case SDL_MOUSEWHEEL: {
                // The precise value keeps the fractions of a step that trackpads send.
                float y = event.wheel.preciseY;
                // With flipped scrolling SDL reports the opposite sign; turning it back gives
                // wheelY one meaning on every system.
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                out.wheelY += y;
                break;
            }
            case SDL_FINGERDOWN:
                AddFinger(out, event.tfinger, PointerPhase::Down);
                break;
            case SDL_FINGERMOTION:
                AddFinger(out, event.tfinger, PointerPhase::Move);
                break;
            case SDL_FINGERUP:
                AddFinger(out, event.tfinger, PointerPhase::Up);
                break;
            default:
                break;
        }
    }
    return out;
}

// Calls are not counted: a single false undoes any number of earlier trues.
void SdlKeepScreenAwake(bool awake) {
    if (awake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

}  // namespace d2g
