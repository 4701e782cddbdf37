/*
 * Builds and reorders the scene tree and computes where its nodes lie. A layout pass enters at
 * Layout, which resolves anchors against the parent's rectangle and recurses; at a world node it
 * hands the subtree to LayoutWorld, which accumulates position and scale instead. Both multiply
 * alpha on the way down. Adding a child, attaching a component and destroying a node are reported
 * to the owning Scene.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Scene.h"

namespace d2g {

RectLayout RectLayout::Fixed(Vec2 anchor, Vec2 center, Vec2 size) {
    RectLayout l;
    // Equal anchors make the size independent of the parent: centre x 10 and width 100 give
    // offsets -40 and 60.
    l.anchorMin = anchor;
    l.anchorMax = anchor;
    l.offsetMin = {center.x - size.x * 0.5f, center.y - size.y * 0.5f};
    l.offsetMax = {center.x + size.x * 0.5f, center.y + size.y * 0.5f};
    return l;
}

RectLayout RectLayout::Stretch(float left, float top, float right, float bottom) {
    RectLayout l;
    l.offsetMin = {left, top};
    // Negated because offsetMax is added to the parent's far edge: a right margin of 10 in a 200
    // wide parent ends at 190.
    l.offsetMax = {-right, -bottom};
    return l;
}

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Node::~Node() = default;

std::string Node::Path() const {
    if (!parent_) return {};
    std::string parentPath = parent_->Path();
    return parentPath.empty() ? name_ : parentPath + "/" + name_;
}

Node& Node::AddChild(std::string name) {
    auto child = std::make_unique<Node>(*scene_, std::move(name));
    child->parent_ = this;
    // The world flag is copied at creation, so descendants of a world node take the LayoutWorld
    // path too.
    child->world_ = world_;
    Node& ref = *child;
    children_.push_back(std::move(child));
    scene_->InvalidateLayout();
    return ref;
}

// In a path, the head must name a direct child, but the last part is searched depth-first below
// it. Among children sharing the head's name, the next is tried when one lacks the rest.
Node* Node::Find(std::string_view nameOrPath) const {
    if (auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        std::string_view head = nameOrPath.substr(0, slash);
        for (auto& c : children_)
            if (c->name_ == head)
                if (Node* n = c->Find(nameOrPath.substr(slash + 1))) return n;
        return nullptr;
    }
    // Direct children are checked first, so they win over a deeper node of the same name.
    for (auto& c : children_)
        if (c->name_ == nameOrPath) return c.get();
    for (auto& c : children_)
        if (Node* n = c->Find(nameOrPath)) return n;
    return nullptr;
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int from = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (from == index) return;
    // The index is the final position, counted after removal: moving A to 2 in A B C D gives B C A
    // D.
    auto self = std::move(sib[from]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

void Node::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Only marks the node and hides its subtree; it stays in its parent's children, and pointers to it
// stay valid, when this returns.
void Node::Destroy() {
    pendingDestroy_ = true;
    active_ = false;
    scene_->NoteDestroyed();
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

void Node::Attach(std::unique_ptr<Component> component) {
    component->node_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    scene_->NoteComponentAdded(raw);
}

void Node::LayoutWorld(Vec2 parentPosition, Vec2 parentScale, float parentAlpha) {
    worldAlpha_ = parentAlpha * alpha;
    // The offset is scaled by the parent's scale, not the node's own: parent x 10, scale 2 and
    // position 3 give 16.
    worldPosition_ = {parentPosition.x + position.x * parentScale.x,
                      parentPosition.y + position.y * parentScale.y};
    worldScale_ = {parentScale.x * scale.x, parentScale.y * scale.y};
    for (auto& c : children_) c->LayoutWorld(worldPosition_, worldScale_, worldAlpha_);
}

void Node::Layout(const RectF& parentRect, float parentAlpha) {
    if (world_) {
        LayoutWorld({0.0f, 0.0f}, {1.0f, 1.0f}, parentAlpha);
        return;
    }
    worldAlpha_ = parentAlpha * alpha;
    float x0 = parentRect.x + parentRect.w * layout.anchorMin.x + layout.offsetMin.x;
    float y0 = parentRect.y + parentRect.h * layout.anchorMin.y + layout.offsetMin.y;
    float x1 = parentRect.x + parentRect.w * layout.anchorMax.x + layout.offsetMax.x;
    float y1 = parentRect.y + parentRect.h * layout.anchorMax.y + layout.offsetMax.y;
    RectF r{x0 + position.x, y0 + position.y, x1 - x0, y1 - y0};
    // Scaling keeps the centre: x 0, width 100 at scale 0.5 becomes x 25, width 50. Children are
    // then laid out against the scaled rectangle.
    if (scale.x != 1.0f || scale.y != 1.0f) {
        Vec2 c = r.Center();
        r.w *= scale.x;
        r.h *= scale.y;
        r.x = c.x - r.w * 0.5f;
        r.y = c.y - r.h * 0.5f;
    }
    rect_ = r;
    for (auto& c : children_) c->Layout(rect_, worldAlpha_);
}

}  // namespace d2g
