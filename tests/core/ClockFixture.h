#pragma once
// A real space scene with the in-house ads, for the clock, the offline income and the rewarded ads: a player
// past the first run, taps on the screen, focus changes, and the device clock moved by hand.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ShellFixture.h"
#include "core/Clock.h"
#include "core/MoneyControl.h"
#include "engine/Button.h"
#include "engine/NumberText.h"
#include "platform/local/LocalRewardedAds.h"
#include "progression/PopUpVIew_OffLineIncome.h"
#include "rewards/ADControl.h"
#include "rewards/AdView.h"
#include "rewards/NoticeView.h"

namespace d2g::test {

class ClockFixture : public ShellFixture {
  protected:
    ClockFixture() {
        platform.ads = &ads;
        clock.Set(kToday);
    }
    // The scene ends before the ads it reports to.
    ~ClockFixture() override { engine.reset(); }
    static constexpr double kToday = 283e6;  // clock seconds of a day in 2026
    // A money amount as the wallet keeps it: read back from its stored text.
    static double Stored(double money) { return *ParseDouble(FormatGeneral(money)); }

    // Space 1 for a player past the first run, with `money` in the wallet.
    void LaunchSpace(double money = 0.0) {
        prefs.SetInt("KEY_10", 1);
        prefs.SetInt("KEY_20", 1);
        prefs.SetString(MoneyControl::kKeyMoney, FormatGeneral(money));
        Launch(1);
    }
    void Hire(int friendIndex, int level = 1) { prefs.SetInt("KEY_3" + std::to_string(friendIndex), level); }
    void LastSeen(double clockSeconds) { prefs.SetString("_KEY_8", FormatGeneral(clockSeconds)); }
    double StoredLastSeen() { return *ParseDouble(prefs.GetString("_KEY_8", "0")); }

    // The application loses focus, the device clock moves, and the player comes back.
    void Away(double seconds) {
        Focus(false);
        clock.Advance(seconds);
        Focus(true);
    }
    void Focus(bool focused) {
        PlatformEvents events;
        events.focus = focused;
        engine->Frame(1.0 / 60, events);
    }
    void PressBack() {
        PlatformEvents events;
        events.backPressed = true;
        engine->Frame(1.0 / 60, events);
    }

    // A finger press and release on a shown node's centre (the output is the canvas here), in one frame.
    void Tap(std::string_view name) {
        scene().EnsureLayout();
        Node& node = NodeNamed(name);
        ASSERT_TRUE(node.ActiveInHierarchy()) << name << " is hidden";
        Vec2 point = scene().CanvasRect(node).Center();
        engine->QueuePointer({PointerPhase::Down, point});
        engine->QueuePointer({PointerPhase::Up, point});
        Step();
    }
    bool Shown(std::string_view name) { return NodeNamed(name).ActiveInHierarchy(); }
    Button& ButtonNamed(std::string_view name) { return *NodeNamed(name).GetComponent<Button>(); }

    Clock& gameClock() { return *Clock::Instance(scene()); }
    PopUpVIew_OffLineIncome& offlinePopup() { return *scene().Find<PopUpVIew_OffLineIncome>(); }
    ADControl& adControl() { return *ADControl::Instance(scene()); }
    AdView& adView() { return *scene().Find<AdView>(); }
    NoticeView& notice() { return *NodeNamed("NoticeView").GetComponent<NoticeView>(); }
    double Money() { return gm().GetMoney(); }

    LocalRewardedAds ads;
};

}  // namespace d2g::test
