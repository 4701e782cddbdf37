// Buttons and toggles driven by taps through the engine, as a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Toggle.h"

namespace d2g {
namespace {

// The colour channels differ and lie below 1, so a darkened, faded or restored colour can be told
// from plain white.
constexpr Color kBase{0.8f, 0.6f, 0.4f, 1.0f};

// Two buttons overlap, the small one in front, and each counts its own clicks. That shows both
// whether a tap worked and whether it fell through to the button behind.
struct ButtonTest : ::testing::Test {
    test::WidgetFixture fx;
    Button* button = nullptr;
    Button* below = nullptr;  // a full-screen button under it
    Image* image = nullptr;
    int clicks = 0;
    int belowClicks = 0;

    void SetUp() override {
        fx.Load([&](Scene& s) {
            auto& back = s.Canvas().AddChild("Back");
            back.AddComponent<Image>();
            below = &back.AddComponent<Button>();
            auto& node = s.Canvas().AddChild("_Btn_Upgrade");
            node.layout = RectLayout::Fixed({0, 0}, {200, 300}, {100, 60});  // 150..250 × 270..330
            image = &node.AddComponent<Image>("", kBase);
            button = &node.AddComponent<Button>();
        });
        button->AddListener([&] { ++clicks; });
        below->AddListener([&] { ++belowClicks; });
    }
};

TEST_F(ButtonTest, DarkensWhileHeldAndClicksOnReleaseOverIt) {
    // Holding multiplies the colour channels by 0.85, so red goes from 0.8 to 0.68, while alpha
    // stays at 1. The release is 10 units away but still inside the button, so it clicks.
    fx.Down({200, 300});
    EXPECT_TRUE(button->Pressed());
    EXPECT_FLOAT_EQ(image->color.r, kBase.r * 0.85f);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    fx.Up({210, 310});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->color, kBase);

    // Released elsewhere: no click.
    fx.Down({200, 300});
    // The release point lies over the full-screen button, which still gets no click because the
    // press did not begin on it. The held button must also give its colour back, though it was not
    // clicked.
    fx.Move({400, 600});
    fx.Up({400, 600});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(belowClicks, 0);
    EXPECT_EQ(image->color, kBase);
}

TEST_F(ButtonTest, NotInteractableShowsFadedCatchesTheTapAndDoesNothing) {
    // Disabling takes effect on the image at once, before another frame: alpha drops to 0.3 and
    // the colour channels stay.
    button->SetInteractable(false);
    EXPECT_FLOAT_EQ(image->color.a, 0.3f);
    EXPECT_FLOAT_EQ(image->color.r, kBase.r);
    // The disabled button still takes the tap. If it let taps through, belowClicks would rise and
    // the player would press something hidden behind it.
    fx.Tap({200, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(belowClicks, 0);
    EXPECT_FALSE(button->Pressed());

    // Game code recolours the disabled button: that colour is the new normal look.
    const Color gold{1.0f, 0.85f, 0.2f, 1.0f};
    // The colour is written straight to the image, over the faded one. On the next frame the
    // button has to notice this, keep gold as its normal colour and fade it again. Otherwise
    // enabling it would bring back the old colour.
    image->color = gold;
    fx.Frame();
    EXPECT_FLOAT_EQ(image->color.a, 0.3f);
    button->SetInteractable(true);
    EXPECT_EQ(image->color, gold);
    fx.Tap({200, 300});
    EXPECT_EQ(clicks, 1);
}

// A click runs the listeners that were there when it began. The first one clears the list and adds
// another, yet "second" still runs, and "added" waits for the next click. Walking the live list
// would skip one, or read a listener already removed.
TEST_F(ButtonTest, ListenersMayChangeTheListenersWhileClicked) {
    std::vector<std::string> calls;
    button->RemoveAllListeners();
    button->AddListener([&] {
        calls.push_back("first");
        button->RemoveAllListeners();
        button->AddListener([&] { calls.push_back("added"); });
    });
    button->AddListener([&] { calls.push_back("second"); });
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    fx.Tap({200, 300});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "added"}));
}

// Three tabs, optionally in a group, with each handler call written to one list as text such as
// "1:on". The order of the list shows which toggle was told first.
struct ToggleTest : ::testing::Test {
    test::WidgetFixture fx;
    std::vector<Toggle*> toggles;
    std::vector<Node*> checks;
    ToggleGroup* group = nullptr;
    std::vector<std::string> heard;

    // Three toggles side by side at x = 100, 300, 500 (y = 100); the first is on.
    void Build(bool grouped) {
        fx.Load([&](Scene& s) {
            auto& tabs = s.Canvas().AddChild("Tabs");
            if (grouped) group = &tabs.AddComponent<ToggleGroup>();
            for (int i = 0; i < 3; ++i) {
                auto& node = tabs.AddChild("Tab" + std::to_string(i));
                node.layout = RectLayout::Fixed({0, 0}, {100.0f + 200.0f * i, 100}, {150, 80});
                node.AddComponent<Image>();
                auto& toggle = node.AddComponent<Toggle>();
                // The checkmark is assigned before the first state is set, so that setting the
                // state can show or hide it.
                toggle.checkmark = &node.AddChild("Check");
                toggle.SetIsOnWithoutNotify(i == 0);
                toggle.SetGroup(group);
                toggles.push_back(&toggle);
                checks.push_back(toggle.checkmark);
            }
        });
        // Listeners are added once the scene is built, so setting up the first states leaves the
        // list empty. Each takes its index by value, since the loop variable is gone when it runs.
        for (int i = 0; i < 3; ++i)
            toggles[i]->AddListener(
                [this, i](bool on) { heard.push_back(std::to_string(i) + (on ? ":on" : ":off")); });
    }
    std::vector<bool> States() const {
        std::vector<bool> s;
        for (auto* t : toggles) s.push_back(t->IsOn());
        return s;
    }
    // The checkmark must follow the state however it was changed, including by the silent setter.
    void ExpectCheckmarksFollow() const {
        for (size_t i = 0; i < toggles.size(); ++i)
            EXPECT_EQ(checks[i]->ActiveSelf(), toggles[i]->IsOn()) << i;
    }
};

TEST_F(ToggleTest, SetFromCodeRunsTheHandlerOnceAsATapWould) {
    Build(false);
    ExpectCheckmarksFollow();
    // The second call changes nothing and so tells nobody; handlers hear changes, not assignments.
    toggles[1]->SetIsOn(true);
    toggles[1]->SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"1:on"}));
    fx.Tap({300, 100});
    EXPECT_EQ(heard, (std::vector<std::string>{"1:on", "1:off"}));
    // Skipping the handler must not skip the picture: the list stays at two entries while the
    // state and its checkmark change. Without a group, toggle 0 also stays on.
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, true}));
    ExpectCheckmarksFollow();

    toggles[2]->interactable = false;
    fx.Tap({500, 100});
    EXPECT_TRUE(toggles[2]->IsOn());
}

TEST_F(ToggleTest, GroupKeepsAtMostOneOn) {
    Build(true);
    // The toggle that was on goes off before the new one is reported, so a handler that closes one
    // page and opens another runs in that order.
    fx.Tap({500, 100});
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(heard, (std::vector<std::string>{"0:off", "2:on"}));
    ExpectCheckmarksFollow();

    fx.Tap({500, 100});  // tapping the tab that is on keeps it on
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(group->ActiveToggle(), toggles[2]);

    toggles[1]->SetIsOn(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    // The silent setter still keeps the group to one. Toggle 1 goes off as toggle 0 goes on, and
    // neither change reaches the list.
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(heard, (std::vector<std::string>{"0:off", "2:on", "2:off", "1:on"}));
    ExpectCheckmarksFollow();

    // With this set, tapping the active toggle turns it off and leaves the group with none on,
    // which is why the rule is at most one and not exactly one.
    group->allowSwitchOff = true;
    fx.Tap({100, 100});
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace d2g
