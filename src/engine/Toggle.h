#pragma once
// An on/off switch (sound, music, notifications, tabs). A tap flips it; setting it from code runs its change
// handlers exactly as a tap would, so the game has one place that reacts to a change. Its checkmark node is
// shown exactly while it is on. Toggles of one ToggleGroup are exclusive: at most one is on.
// Layout fields: Toggle "isOn", "interactable", "checkmark" (node), "group" (node of the ToggleGroup);
// ToggleGroup "allowSwitchOff".
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Widget.h"

namespace d2g {

class Node;
class ToggleGroup;

class Toggle : public Component, public PointerHandler {
  public:
    Toggle() = default;
    ~Toggle() override;

    bool IsOn() const { return isOn_; }
    // Runs the change handlers when the value changes. Turning on a toggle of a group turns the others off
    // first (their handlers run before this one's).
    void SetIsOn(bool on);
    // Same without running any handler (restoring saved settings).
    void SetIsOnWithoutNotify(bool on);
    void AddListener(std::function<void(bool)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    bool interactable = true;
    bool Interactable() const override { return interactable; }

    // Shown while on, hidden while off.
    Node* checkmark = nullptr;
    ToggleGroup* Group() const { return group_; }
    void SetGroup(ToggleGroup* group);

    void Wake() override;
    void OnPointerUp(Vec2 canvasPoint, bool click) override;
    void Configure(ComponentConfig& config) override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void Notify();
    void ShowCheckmark();

    std::vector<std::function<void(bool)>> listeners_;
    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
    ToggleGroup* configuredGroup_ = nullptr;  // wired by the layout, joined on Wake
};

// Keeps the toggles that name it exclusive. With allowSwitchOff false, tapping the toggle that is on leaves
// it on, so a group of tabs always shows one; code may still turn it off.
class ToggleGroup : public Component {
  public:
    ToggleGroup() = default;
    ~ToggleGroup() override;

    bool allowSwitchOff = false;
    const std::vector<Toggle*>& Toggles() const { return toggles_; }
    // The toggle that is on, or nullptr.
    Toggle* ActiveToggle() const;

    void Configure(ComponentConfig& config) override;

  private:
    friend class Toggle;
    void Add(Toggle* toggle);
    void Remove(Toggle* toggle);
    void TurnOthersOff(Toggle* keep, bool notify);

    std::vector<Toggle*> toggles_;
};

}  // namespace d2g
