/*
 * Keeps a toggle's value, its checkmark and its group in step. Taps and code both end in Set,
 * which stores the value, turns the rest of the group off, updates the checkmark and then
 * notifies. Toggle and group hold plain pointers to each other, and each destructor clears the
 * other's side.
 */
#include "engine/Toggle.h"

#include <algorithm>

#include "engine/Layout.h"
#include "engine/Node.h"

namespace d2g {

Toggle::~Toggle() {
    if (group_) group_->Remove(this);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group == group_) return;
    if (group_) group_->Remove(this);
    group_ = group;
    if (group_) {
        group_->Add(this);
        // A toggle that joins while on wins over the member that was on, whose handlers run.
        if (isOn_) group_->TurnOthersOff(this, true);
    }
}

void Toggle::Wake() {
    if (configuredGroup_) SetGroup(configuredGroup_);
    ShowCheckmark();
}

void Toggle::OnPointerUp(Vec2 canvasPoint, bool click) {
    (void)canvasPoint;
    if (!click || !interactable) return;
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::Configure(ComponentConfig& config) {
    // Stored directly, so no handler runs; Wake later joins the group and shows the checkmark.
    config.Get("isOn", isOn_);
    config.Get("interactable", interactable);
    config.RefNode("checkmark", checkmark);
    config.Ref("group", configuredGroup_);
}

void Toggle::Set(bool on, bool notify) {
    // An unchanged value stops here, which also ends the recursion when a handler sets the same
    // value again.
    if (on == isOn_) return;
    isOn_ = on;
    if (on && group_) group_->TurnOthersOff(this, notify);
    ShowCheckmark();
    if (notify) Notify();
}

void Toggle::Notify() {
    auto listeners = listeners_;  // a handler may change the list
    // Taken once, so every listener of this round hears the same value even if one of them flips
    // the toggle.
    bool value = isOn_;
    for (auto& listener : listeners)
        if (listener) listener(value);
}

void Toggle::ShowCheckmark() {
    if (checkmark) checkmark->SetActive(isOn_);
}

ToggleGroup::~ToggleGroup() {
    for (Toggle* t : toggles_) t->group_ = nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::Configure(ComponentConfig& config) {
    config.Get("allowSwitchOff", allowSwitchOff);
}

void ToggleGroup::Add(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::Remove(Toggle* toggle) {
    std::erase(toggles_, toggle);
}

void ToggleGroup::TurnOthersOff(Toggle* keep, bool notify) {
    auto members = toggles_;  // a handler may change the group
    for (Toggle* t : members)
        if (t != keep && t->IsOn() && std::find(toggles_.begin(), toggles_.end(), t) != toggles_.end())
            t->Set(false, notify);
}

}  // namespace d2g
