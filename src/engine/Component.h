#pragma once
// Base of everything attached to a node: widgets, actors, controllers.
//
// Life cycle: Wake when the scene is built (every component of the scene wakes before any starts), Start once
// before the first frame on which its node is shown, Update every frame while its node is shown, FixedUpdate
// every physics step while shown, OnPause/OnFocus for the application's events (shown or not), OnDestroy when
// the scene ends or the node is destroyed. Hiding a node does not stop its routines.
#include <string>
#include <string_view>

#include "engine/Routine.h"

namespace d2g {

class Node;
class Scene;
class ComponentConfig;

class Component {
  public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& node() const { return *node_; }
    Scene& scene() const;

    virtual void Wake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnPause(bool paused) { (void)paused; }
    virtual void OnFocus(bool focused) { (void)focused; }
    virtual void OnDestroy() {}

    // Reads the component's scene values and references from layout data; called before Wake.
    virtual void Configure(ComponentConfig& config) { (void)config; }

    // Timed routines owned by this component. A name given again stops the running routine of that name
    // first.
    void StartRoutine(std::string_view name, Routine routine);
    void StartRoutine(Routine routine) { StartRoutine({}, std::move(routine)); }
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    bool Started() const { return started_; }

  protected:
    Component() = default;

  private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    bool woken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace d2g
