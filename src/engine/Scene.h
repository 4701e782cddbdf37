#pragma once
// One loaded scene: its node tree (a canvas for the interface and a world for actors), its camera, its
// routines and its random generator. Components reach each other through Find<T>(), which finds the first
// component of a type in this scene and remembers it: the single instances of a scene, never process-wide
// globals.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/RoutineScheduler.h"
#include "platform/Platform.h"

namespace d2g {

class Engine;
class Renderer;
struct GameTime;

class Scene {
  public:
    Scene(Engine& engine, int index, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int Index() const { return index_; }
    const std::string& Name() const { return name_; }

    Engine& engine() const { return *engine_; }
    Platform& platform() const;
    Random& random() { return random_; }
    Camera& camera() { return camera_; }
    RoutineScheduler& routines() { return routines_; }
    const GameTime& Time() const;

    // The interface root (laid out over the whole canvas) and the world root (actors, drawn under the
    // canvas).
    Node& Canvas() { return *canvas_; }
    Node& World() { return *world_; }
    Vec2 CanvasSize() const;

    // First component of type T in the scene (world first, then canvas, depth-first), remembered once found.
    template <typename T>
    T* Find() {
        auto key = std::type_index(typeid(T));
        if (auto it = found_.find(key); it != found_.end()) return static_cast<T*>(it->second);
        T* t = world_->GetComponentInChildren<T>();
        if (!t) t = canvas_->GetComponentInChildren<T>();
        if (t) found_[key] = t;
        return t;
    }
    // A node by its path ("Canvas/TopBar/T_Money") or by a name; with several nodes of that name the first in
    // tree order.
    Node* FindNode(std::string_view nameOrPath) const;
    std::vector<Node*> FindAllNamed(std::string_view name) const;
    // Every node in tree order (world, then canvas).
    template <typename F>
    void ForEachNode(F&& f) const {
        Visit(*world_, f);
        Visit(*canvas_, f);
    }

    // --- driven by the engine ---
    void WakeAll();
    void WakeNew();   // wakes components added since the last call
    void RunFrame();  // Start where due, then Update, then routines
    void RunFixedStep();
    void DispatchPause(bool paused);
    void DispatchFocus(bool focused);
    void DestroyAll();
    void CollectDestroyed();
    // Lays the tree out for the current canvas size, once per frame at most.
    void EnsureLayout();
    void InvalidateLayout() { layoutFrame_ = -1; }
    void Draw(Renderer& renderer);
    // Asks the renderer to decode ahead the pictures that the next Draw shows, at the sizes it shows them;
    // how many it took on.
    int PreloadPictures(Renderer& renderer);
    // Topmost node under a canvas point that takes pointer input, or nullptr.
    Node* HitTest(Vec2 canvasPoint);
    // Rectangle of a node on the canvas (world actors through the camera).
    RectF CanvasRect(const Node& node);

    // Told of every component that goes away (the engine's pointer routing drops references to it).
    std::function<void(const Component*)> onComponentDestroyed;
    void NoteComponentAdded(Component* component);
    void NoteDestroyed() { anyDestroyed_ = true; }
    bool Woken() const { return woken_; }

  private:
    template <typename F>
    static void Visit(Node& node, F& f) {
        f(node);
        for (size_t i = 0; i < node.Children().size(); ++i) Visit(*node.Children()[i], f);
    }
    template <typename F>
    void ForChildren(Node& node, F&& visit);
    void StartNode(Node& node);
    void UpdateNode(Node& node, bool fixedStep);
    void DestroyComponents(Node& node);
    void CollectIn(Node& node);
    void DrawNode(Node& node, Renderer& renderer);
    int PreloadNode(Node& node, Renderer& renderer);
    Node* HitNode(Node& node, Vec2 point, const RectF* clip);

    Engine* engine_;
    int index_;
    std::string name_;
    Random random_;
    Camera camera_;
    RoutineScheduler routines_;
    std::unique_ptr<Node> root_;
    Node* canvas_ = nullptr;
    Node* world_ = nullptr;
    std::unordered_map<std::type_index, Component*> found_;
    long layoutFrame_ = -1;
    bool woken_ = false;
    std::vector<Component*> unwoken_;
    std::vector<Node*> visiting_;  // ForChildren's stack of sibling lists
    bool anyDestroyed_ = false;
};

}  // namespace d2g
