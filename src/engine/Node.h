#pragma once
// A node of the scene tree: a name, a rectangle laid out against its parent, a shown flag, an alpha that
// multiplies down the tree, its components and its children in sibling (draw) order.
//
// Layout follows anchors: the rectangle's corners sit at anchorMin/anchorMax (0..1 of the parent's rectangle,
// y down) moved by offsetMin/offsetMax (canvas units), then by `position` and scaled about its centre by
// `scale`. Nodes under the scene's world root are actors placed in world units (y up) around their parent's
// position; the camera maps them to the canvas.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace d2g {

class Scene;

struct RectLayout {
    Vec2 anchorMin{0.0f, 0.0f};
    Vec2 anchorMax{1.0f, 1.0f};
    Vec2 offsetMin{0.0f, 0.0f};
    Vec2 offsetMax{0.0f, 0.0f};
    // Convenience: a fixed-size rectangle whose centre sits at `anchor` of the parent moved by `center`.
    static RectLayout Fixed(Vec2 anchor, Vec2 center, Vec2 size);
    // Fills the parent, inset by the given margins.
    static RectLayout Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
};

class Node {
  public:
    Node(Scene& scene, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Names from the root, joined by '/', without the scene's own root ("Canvas/TopBar/T_Money").
    std::string Path() const;
    Scene& scene() const { return *scene_; }

    // --- tree ---
    Node* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    Node& AddChild(std::string name);
    // Depth-first search below this node (not this node itself) by name, or by a path relative to this node.
    Node* Find(std::string_view nameOrPath) const;
    int SiblingIndex() const;
    // True when this node is `ancestor` itself or lies somewhere below it.
    bool IsWithin(const Node* ancestor) const {
        for (const Node* n = this; n; n = n->parent_)
            if (n == ancestor) return true;
        return false;
    }
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Removes the node at the end of the frame; its components get OnDestroy.
    void Destroy();
    bool PendingDestroy() const { return pendingDestroy_; }
    bool IsWorld() const { return world_; }

    // --- shown state ---
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active) { active_ = active; }

    // --- layout ---
    RectLayout layout;
    Vec2 position{0.0f, 0.0f};  // extra offset, canvas units (world units, y up, for actors)
    Vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;      // degrees clockwise, drawn about the centre
    float alpha = 1.0f;         // multiplies the alpha of this node and everything below it
    bool clipChildren = false;  // children draw and take pointer input only inside this rectangle
    // Size of a world actor in world units (world nodes use `position`, `scale` and `size`, not `layout`).
    Vec2 size{0.0f, 0.0f};
    // Rectangle on the canvas as of the last layout pass.
    const RectF& Rect() const { return rect_; }
    float Alpha() const { return worldAlpha_; }
    // Lays out this node and everything below it against the parent's rectangle.
    void Layout(const RectF& parentRect, float parentAlpha);
    // World actors: position (y up) and scale accumulated from the world root, as of the last layout pass.
    Vec2 WorldPosition() const { return worldPosition_; }
    Vec2 WorldScale() const { return worldScale_; }

    // --- components ---
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren() const {  // this node first, then depth-first
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {  // this node first, then up the tree
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void LayoutWorld(Vec2 parentPosition, Vec2 parentScale, float parentAlpha);

    Scene* scene_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool world_ = false;
    bool pendingDestroy_ = false;
    RectF rect_{};
    float worldAlpha_ = 1.0f;
    Vec2 worldPosition_{};
    Vec2 worldScale_{1.0f, 1.0f};
};

}  // namespace d2g
