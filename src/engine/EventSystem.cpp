/*
 * Follows one pointer from press to release and decides whether it is a click or a drag. Handle
 * keeps either a pressed or a dragging handler, each stored with its Component pointer so that
 * Forget can recognise it when that component is destroyed. Handlers are found by walking from the
 * hit node to the root. Cancel tells the current handler that its gesture ended; Reset clears the
 * state silently.
 */
#include "engine/EventSystem.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Widget.h"

namespace d2g {
namespace {

template <typename Pred>
PointerHandler* FindUp(Node* node, Node** owner, Pred pred) {
    // The nearest node wins, and within a node the first matching component. `owner` is written
    // only on success, so it must hold null beforehand.
    for (Node* n = node; n; n = n->Parent()) {
        for (auto& c : n->Components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && pred(*h)) {
                if (owner) *owner = n;
                return h;
            }
        }
    }
    return nullptr;
}

const Component* AsComponent(PointerHandler* h) {
    // A cast across to the component side of the same object; a null handler gives null.
    return dynamic_cast<const Component*>(h);
}

}  // namespace

PointerHandler* EventSystem::HandlerFor(Node* node, Node** owner) {
    return FindUp(node, owner, [](PointerHandler&) { return true; });
}

PointerHandler* EventSystem::DragHandlerFor(Node* node, Node** owner) {
    return FindUp(node, owner, [](PointerHandler& h) { return h.WantsDrag(); });
}

void EventSystem::Handle(Scene& scene, PointerPhase phase, Vec2 p) {
    switch (phase) {
        case PointerPhase::Down: {
            Cancel();
            down_ = true;
            downAt_ = last_ = p;
            Node* hit = scene.HitTest(p);
            pressed_ = HandlerFor(hit, &pressedNode_);
            pressedComponent_ = AsComponent(pressed_);
            if (pressed_) pressed_->OnPointerDown(p);
            break;
        }
        case PointerPhase::Move: {
            if (!down_) return;
            Vec2 delta = p - last_;
            last_ = p;
            if (dragging_) {
                dragging_->OnDrag(p, delta);
                return;
            }
            // Measured from the press point, so slow movement adds up: an offset of (8, 8) is
            // about 11.3 and still a press, (9, 9) is about 12.7 and may drag.
            if ((p - downAt_).Length() < kDragThreshold) return;
            Node* hit = pressedNode_ ? pressedNode_ : scene.HitTest(downAt_);
            if (auto* drag = DragHandlerFor(hit)) {
                // A handler that takes both roles gets no release here and goes straight on to the
                // drag.
                if (pressed_ && pressed_ != drag) pressed_->OnPointerUp(p, false);
                pressed_ = nullptr;
                pressedComponent_ = nullptr;
                dragging_ = drag;
                draggingComponent_ = AsComponent(drag);
                dragging_->OnDragBegin(downAt_);
                // The first delta covers the whole way from the press point, so the distance spent
                // reaching the threshold is not lost.
                dragging_->OnDrag(p, p - downAt_);
            }
            break;
        }
        case PointerPhase::Up: {
            if (!down_) return;
            if (dragging_) {
                dragging_->OnDragEnd(p);
            } else if (pressed_) {
                Node* hit = scene.HitTest(p);
                // Releasing over any descendant of the pressed node also counts, such as pressing
                // a button's label and releasing on its icon.
                bool click = hit && hit->IsWithin(pressedNode_);
                pressed_->OnPointerUp(p, click);
            }
            Reset();
            break;
        }
    }
}

void EventSystem::Wheel(Scene& scene, Vec2 p, float amount) {
    Node* hit = scene.HitTest(p);
    // Unlike a press, the wheel passes on upward until a handler's OnScroll returns true.
    for (Node* n = hit; n; n = n->Parent())
        for (auto& c : n->Components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->OnScroll(amount)) return;
}

void EventSystem::Forget(const Component* component) {
    // Uses Reset so that no call reaches the component going away. Moves and the release are then
    // ignored until the next press.
    if (component == pressedComponent_ || component == draggingComponent_) Reset();
}

void EventSystem::Cancel() {
    if (dragging_)
        dragging_->OnDragEnd(last_);
    else if (pressed_)
        pressed_->OnPointerUp(last_, false);
    Reset();
}

void EventSystem::Reset() {
    pressedNode_ = nullptr;
    pressed_ = nullptr;
    pressedComponent_ = nullptr;
    dragging_ = nullptr;
    draggingComponent_ = nullptr;
    down_ = false;
}

}  // namespace d2g
