/*
 * Checks how PollSdlEvents turns SDL's queue into one PlatformEvents value. Each test pushes
 * hand-made events through the fixture's helpers, polls once to drain them and compares the
 * pointers, optional flags and sizes that come out. The helpers for mouse, finger and window
 * events stamp them with the ID of an offscreen 200 x 100 window, the size finger positions are
 * scaled by. The queue belongs to SDL and is shared, so the fixture empties it before a test
 * begins, and some results depend on what earlier polls saw.
 */
#include <gtest/gtest.h>

#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SdlVideo.h"
#include "sdl/SdlTestSupport.h"

namespace d2g {
namespace {

// Events are pushed into SDL's queue as the system would deliver them, then polled.
class SdlEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::UseHeadlessDrivers();
        video_ = SdlVideo::Create({.mode = VideoMode::Offscreen, .width = 200, .height = 100});
        ASSERT_NE(video_, nullptr);
        windowId_ = SDL_GetWindowID(video_->Window());
        // Without this drain the first poll of a test would also report the events of the window's
        // creation.
        PollSdlEvents();  // whatever creating the window queued
    }

    // Fills the motion and button structs by position, so the order of the values must follow
    // SDL's declarations. The button's state field stays 0 even for a press, which leaves the
    // event type as the only difference between press and release.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion = {type, 0, windowId_, which, SDL_BUTTON_LMASK, x, y, 0, 0};
        } else {
            e.button = {type, 0, windowId_, which, button, 0, 1, 0, x, y};
        }
        SDL_PushEvent(&e);
    }
    // Takes x and y as SDL delivers them, as fractions of the window from 0 to 1. The default
    // touch ID is merely one that differs from SDL_MOUSE_TOUCHID, which marks touches made up from
    // the mouse.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = windowId_;
        SDL_PushEvent(&e);
    }
    void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = windowId_;
        SDL_PushEvent(&e);
    }
    void Plain(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    // A non-zero repeat marks the automatic repeat of a key held down.
    void Key(SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<SdlVideo> video_;
    // Read in SetUp from the live window; video_ keeps that window open for the length of the
    // test.
    Uint32 windowId_ = 0;
};

TEST_F(SdlEventsTest, MouseDragsBecomePointersAndTouchCopiesAreDropped) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEMOTION, 15, 25);
    Mouse(SDL_MOUSEBUTTONUP, 16, 26);
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID);  // SDL's mouse copy of a tap
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT);
    PlatformEvents events = PollSdlEvents();
    // Five events go in and three come out: the copy of a tap and the right button yield nothing.
    // The assertion also guards the indexing below.
    ASSERT_EQ(events.pointers.size(), 3u);
    const PointerPhase phases[] = {PointerPhase::Down, PointerPhase::Move, PointerPhase::Up};
    const Vec2 positions[] = {{10, 20}, {15, 25}, {16, 26}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events.pointers[i].phase, phases[i]) << i;
        EXPECT_EQ(events.pointers[i].position, positions[i]) << i;
        EXPECT_EQ(events.pointers[i].id, 0) << i;
    }
}

// Positions are fractions times 200 x 100, so (0.5, 0.25) becomes (100, 25). Finger 501 gets
// number 0 and 502 gets 1; lifting 501 frees 0, which 503 then takes while 502 keeps its 1. The
// made-up touch 504 takes no number and gives no pointer. Lifting 502 and 503 at the end leaves no
// finger held for a later poll.
TEST_F(SdlEventsTest, FingersAreScaledToPixelsAndNumberedFromZero) {
    Finger(SDL_FINGERDOWN, 501, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 502, 0.1f, 0.1f);
    Finger(SDL_FINGERMOTION, 501, 0.6f, 0.5f);
    Finger(SDL_FINGERUP, 501, 0.6f, 0.5f);
    Finger(SDL_FINGERDOWN, 503, 1.0f, 1.0f);                     // takes the freed number
    Finger(SDL_FINGERDOWN, 504, 0.0f, 0.0f, SDL_MOUSE_TOUCHID);  // SDL's touch copy of a click
    Finger(SDL_FINGERUP, 502, 0.1f, 0.1f);
    Finger(SDL_FINGERUP, 503, 1.0f, 1.0f);
    PlatformEvents events = PollSdlEvents();
    struct Expected {
        PointerPhase phase;
        Vec2 position;
        int id;
    };
    const Expected expected[] = {
        {PointerPhase::Down, {100, 25}, 0},  {PointerPhase::Down, {20, 10}, 1},
        {PointerPhase::Move, {120, 50}, 0},  {PointerPhase::Up, {120, 50}, 0},
        {PointerPhase::Down, {200, 100}, 0}, {PointerPhase::Up, {20, 10}, 1},
        {PointerPhase::Up, {200, 100}, 0},
    };
    ASSERT_EQ(events.pointers.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(events.pointers[i].phase, expected[i].phase) << i;
        EXPECT_NEAR(events.pointers[i].position.x, expected[i].position.x, 0.01) << i;
        EXPECT_NEAR(events.pointers[i].position.y, expected[i].position.y, 0.01) << i;
        EXPECT_EQ(events.pointers[i].id, expected[i].id) << i;
    }
}

TEST_F(SdlEventsTest, KeysAndLifeEvents) {
    Key(SDLK_a);
    Key(SDLK_ESCAPE, 1);  // held down: not a new press
    // The optionals stay empty when nothing changed, which is not the same as false: false means
    // resumed or focus lost.
    PlatformEvents none = PollSdlEvents();
    EXPECT_FALSE(none.backPressed);
    EXPECT_FALSE(none.pause.has_value());
    EXPECT_FALSE(none.focus.has_value());
    EXPECT_FALSE(none.quitRequested);

    Key(SDLK_AC_BACK);
    // Going to the background and losing focus arrive in one poll but are reported in separate
    // fields, so neither hides the other.
    Plain(SDL_APP_WILLENTERBACKGROUND);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    PlatformEvents away = PollSdlEvents();
    EXPECT_TRUE(away.backPressed);
    EXPECT_EQ(away.pause, true);
    EXPECT_EQ(away.focus, false);

    Plain(SDL_APP_DIDENTERFOREGROUND);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    PlatformEvents back = PollSdlEvents();
    EXPECT_EQ(back.pause, false);
    EXPECT_EQ(back.focus, true);

    Plain(SDL_QUIT);
    EXPECT_TRUE(PollSdlEvents().quitRequested);
}

TEST_F(SdlEventsTest, MinimisingPausesAndOnlyARestoreAfterItResumes) {
    // The same event has two outcomes here: it gives no pause value at first, and false once a
    // minimise has been seen. That memory has to last from one poll to the next, as each event is
    // polled on its own.
    Window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(PollSdlEvents().pause.has_value()) << "restored from maximised: was never paused";
    Window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(PollSdlEvents().pause, true);
    Window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(PollSdlEvents().pause, false);
}

TEST_F(SdlEventsTest, ResizeReportsTheNewPixelSize) {
    // No event is pushed by hand; SDL queues the size change itself.
    SDL_SetWindowSize(video_->Window(), 120, 240);
    PlatformEvents events = PollSdlEvents();
    ASSERT_TRUE(events.resized.has_value());
    EXPECT_EQ(*events.resized, (Vec2{120, 240}));
}

TEST_F(SdlEventsTest, WheelAddsUp) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 1.5f;
    SDL_PushEvent(&e);
    // SDL_PushEvent copies the event, so the struct can be altered and pushed again.
    e.wheel.preciseY = 1.0f;
    // A flipped wheel counts with its sign turned: 1.5 - 1.0 = 0.5. Ignoring the direction would
    // give 2.5.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&e);
    EXPECT_FLOAT_EQ(PollSdlEvents().wheelY, 0.5f);
}

}  // namespace
}  // namespace d2g
