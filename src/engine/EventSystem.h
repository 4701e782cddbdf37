#pragma once
// Routes pointer input to the scene: a press goes to the first pointer handler from the node under it upward;
// a release over the same node is a click; moving far enough hands the pointer to the first handler upward
// that wants drags (a scroll view), which cancels the press.
#include "engine/Geometry.h"
#include "engine/Input.h"

namespace d2g {

class Component;
class Node;
class Scene;
class PointerHandler;

class EventSystem {
  public:
    static constexpr float kDragThreshold = 12.0f;  // canvas units

    void Handle(Scene& scene, PointerPhase phase, Vec2 canvasPoint);
    void Wheel(Scene& scene, Vec2 canvasPoint, float amount);
    // Forgets everything about a component that is going away.
    void Forget(const Component* component);
    // Ends a press or drag that will get no release (a new press, the app going to the background): the
    // handler hears a release that is no click.
    void Cancel();
    void Reset();

    // The handler of a node or of its nearest ancestor that has one.
    static PointerHandler* HandlerFor(Node* node, Node** owner = nullptr);
    static PointerHandler* DragHandlerFor(Node* node, Node** owner = nullptr);

  private:
    Node* pressedNode_ = nullptr;
    PointerHandler* pressed_ = nullptr;
    const Component* pressedComponent_ = nullptr;
    PointerHandler* dragging_ = nullptr;
    const Component* draggingComponent_ = nullptr;
    Vec2 downAt_{};
    Vec2 last_{};
    bool down_ = false;
};

}  // namespace d2g
