/*
 * Drives a tree of nodes through its life: components queue up, wake, start, update each frame and
 * are finally destroyed. RunFrame does the waking, starting and updating in that order and then
 * ticks the routines. Destruction has two phases: DestroyComponents flags components and runs
 * their callbacks while the memory is still valid, and CollectIn later frees the nodes. Layout is
 * cached by frame number; drawing, preloading and hit testing all make sure of it first and then
 * take rectangles from CanvasRect, so they agree on where a node is.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Widget.h"

namespace d2g {
namespace {

// Writes the overlap to out and tells whether it has any area. Spans 0 to 10 and 6 to 20 give x 6,
// width 4; rectangles that merely touch give size 0 and false.
bool Intersect(const RectF& a, const RectF& b, RectF& out) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    out = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    return out.w > 0 && out.h > 0;
}

}  // namespace

Scene::Scene(Engine& engine, int index, std::string name)
    : engine_(&engine), index_(index), name_(std::move(name)) {
    // Without a random source on the platform the generator keeps its default state.
    if (engine.platform().random) random_.Seed(engine.platform().random->NextU64());
    root_ = std::make_unique<Node>(*this, "");
    world_ = &root_->AddChild("World");
    world_->world_ = true;
    canvas_ = &root_->AddChild("Canvas");
}

Scene::~Scene() {
    // Routines go first, since their frames may refer to nodes and components that the reset below
    // frees. No OnDestroy is called from here; DestroyAll does that.
    routines_.StopEverything();
    // Components may reach other nodes from their destructors' members; tear down children first.
    canvas_ = world_ = nullptr;
    root_.reset();
}

Platform& Scene::platform() const {
    return engine_->platform();
}

const GameTime& Scene::Time() const {
    return engine_->Time();
}

Vec2 Scene::CanvasSize() const {
    return engine_->CanvasSize();
}

Node* Scene::FindNode(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    if (Node* n = root_->Find(nameOrPath)) return n;
    return nullptr;
}

std::vector<Node*> Scene::FindAllNamed(std::string_view name) const {
    std::vector<Node*> out;
    ForEachNode([&](Node& n) {
        if (n.Name() == name) out.push_back(&n);
    });
    return out;
}

void Scene::NoteComponentAdded(Component* component) {
    // The pointer does not own the component. CollectIn takes ended components out of this queue
    // before their nodes are freed.
    unwoken_.push_back(component);
}

void Scene::WakeAll() {
    woken_ = true;
    WakeNew();
}

void Scene::WakeNew() {
    // Until WakeAll has run, the queue is left untouched and components keep waiting.
    if (!woken_) return;
    // Waking may add components; they wake in the same pass.
    for (size_t i = 0; i < unwoken_.size(); ++i) {
        Component* c = unwoken_[i];
        if (c->woken_ || c->destroyed_) continue;
        // Set before the call, so that a WakeNew reached from inside Wake does not wake this
        // component again.
        c->woken_ = true;
        c->Wake();
    }
    unwoken_.clear();
}

void Scene::StartNode(Node& node) {
    // An inactive node holds back its whole subtree; those components start in the first frame
    // that finds them active.
    if (!node.active_) return;
    // By index, because Start may add components to this node and make the list reallocate.
    for (size_t i = 0; i < node.components_.size(); ++i) {
        Component* c = node.components_[i].get();
        if (!c->started_ && c->woken_ && !c->destroyed_) {
            c->started_ = true;
            c->Start();
        }
    }
    ForChildren(node, [this](Node& child) { StartNode(child); });
}

void Scene::UpdateNode(Node& node, bool fixedStep) {
    if (!node.active_) return;
    for (size_t i = 0; i < node.components_.size(); ++i) {
        Component* c = node.components_[i].get();
        // Nothing updates before its Start, so a component that woke after this frame's start pass
        // waits for the next frame.
        if (!c->started_ || c->destroyed_) continue;
        if (fixedStep)
            c->FixedUpdate();
        else
            c->Update();
    }
    ForChildren(node, [&](Node& child) { UpdateNode(child, fixedStep); });
}

// Visits the children as they stood before the first visit: a component may bring its node to the front or
// back in Start or Update, and every sibling still runs exactly once. Nodes are freed only at the end of the
// frame, so the pointers hold.
template <typename F>
void Scene::ForChildren(Node& node, F&& visit) {
    // All nesting levels share one stack, and each call owns the slots from first to last. With
    // World and Canvas in slots 0 and 1, three actors under World take 2 to 4 and give them back
    // before Canvas is visited. Slots are read by index because deeper calls may reallocate the
    // vector.
    size_t first = visiting_.size();
    for (auto& child : node.children_) visiting_.push_back(child.get());
    size_t last = visiting_.size();
    for (size_t i = first; i < last; ++i) visit(*visiting_[i]);
    visiting_.resize(first);
}

void Scene::RunFrame() {
    WakeNew();
    StartNode(*root_);
    UpdateNode(*root_, false);
    // Routines resume after every Update, so they see this frame's changes.
    routines_.Tick(engine_->Time().frameCount, engine_->Time().time);
}

void Scene::RunFixedStep() {
    UpdateNode(*root_, true);
}

void Scene::DispatchPause(bool paused) {
    // Unlike Update, this also reaches woken components on inactive nodes.
    ForEachNode([&](Node& n) {
        for (size_t i = 0; i < n.components_.size(); ++i)
            if (n.components_[i]->woken_) n.components_[i]->OnPause(paused);
    });
}

void Scene::DispatchFocus(bool focused) {
    ForEachNode([&](Node& n) {
        for (size_t i = 0; i < n.components_.size(); ++i)
            if (n.components_[i]->woken_) n.components_[i]->OnFocus(focused);
    });
}

void Scene::DestroyComponents(Node& node) {
    // By index: OnDestroy may add components or nodes (an effect left behind).
    for (size_t i = 0; i < node.components_.size(); ++i) {
        Component* c = node.components_[i].get();
        if (c->destroyed_) continue;
        // Flagged before any callback, so a second pass over the same node skips it and OnDestroy
        // runs at most once.
        c->destroyed_ = true;
        routines_.StopAll(c);
        // A component that never woke gets no OnDestroy, but the listener below still hears of it.
        if (c->woken_) c->OnDestroy();
        // The lookup cache is cleaned after OnDestroy, which may itself have looked this component
        // up again.
        std::erase_if(found_, [&](const auto& kv) { return kv.second == c; });
        if (onComponentDestroyed) onComponentDestroyed(c);
    }
    for (size_t i = 0; i < node.children_.size(); ++i) DestroyComponents(*node.children_[i]);
}

void Scene::DestroyAll() {
    // Ends every component but frees no node; the memory stays until the tree is collected or
    // reset.
    DestroyComponents(*root_);
}

void Scene::CollectIn(Node& node) {
    bool any = false;
    for (size_t i = 0; i < node.children_.size(); ++i) {
        if (!node.children_[i]->pendingDestroy_) continue;
        // Callbacks run for all the marked children before any is erased, so an OnDestroy can
        // still reach a sibling that goes in the same pass.
        DestroyComponents(*node.children_[i]);
        any = true;
    }
    if (any) {
        // Drop every reference to what goes now, while it can still be asked: components added this frame
        // wait to wake, and an OnDestroy may have found a component already ended.
        std::erase_if(unwoken_, [](Component* c) { return c->destroyed_; });
        std::erase_if(found_, [](const auto& kv) { return kv.second->destroyed_; });
        std::erase_if(node.children_, [](const auto& child) { return child->pendingDestroy_; });
    }
    for (size_t i = 0; i < node.children_.size(); ++i) CollectIn(*node.children_[i]);
}

void Scene::CollectDestroyed() {
    if (!anyDestroyed_) return;
    // Lowered before the walk, so a NoteDestroyed made by an OnDestroy raises it again for the
    // next call.
    anyDestroyed_ = false;
    CollectIn(*root_);
    InvalidateLayout();
}

void Scene::EnsureLayout() {
    long frame = engine_->Time().frameCount;
    if (layoutFrame_ == frame) return;
    // Set before the layout runs: an InvalidateLayout made during the pass puts it back to -1, and
    // the next call lays out again.
    layoutFrame_ = frame;
    Vec2 size = CanvasSize();
    RectF whole{0, 0, size.x, size.y};
    world_->Layout(whole, 1.0f);
    canvas_->Layout(whole, 1.0f);
}

RectF Scene::CanvasRect(const Node& node) {
    if (!node.IsWorld()) return node.Rect();
    Vec2 canvasSize = CanvasSize();
    // World nodes are centred on their projected position. With size 100, scale 2 and zoom 0.5 the
    // width is 100, so a centre at x 400 gives a rectangle from 350 to 450.
    Vec2 c = camera_.WorldToCanvas(node.WorldPosition(), canvasSize);
    float zoom = camera_.Zoom(canvasSize);
    float w = node.size.x * node.WorldScale().x * zoom, h = node.size.y * node.WorldScale().y * zoom;
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

void Scene::Draw(Renderer& renderer) {
    EnsureLayout();
    DrawNode(*world_, renderer);
    DrawNode(*canvas_, renderer);
}

void Scene::DrawNode(Node& node, Renderer& renderer) {
    // A node that is inactive or fully transparent hides its children too.
    if (!node.active_ || node.worldAlpha_ <= 0.0f) return;
    DrawContext ctx{renderer, engine_->PixelsPerCanvasUnit(), {0, 0}};
    RectF rect = CanvasRect(node);
    for (auto& c : node.components_) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && c->woken_ && !c->destroyed_)
            g->Draw(ctx, rect, node.worldAlpha_);
    }
    if (node.children_.empty()) return;
    // Set after the node's own graphics are drawn, so the clip cuts only its children.
    if (node.clipChildren) {
        RectF clip = ctx.ToPixels(rect);
        renderer.SetClip(&clip);
    }
    for (size_t i = 0; i < node.children_.size(); ++i) DrawNode(*node.children_[i], renderer);
    if (node.clipChildren) renderer.SetClip(nullptr);
}

int Scene::PreloadPictures(Renderer& renderer) {
    // A scene still loading has not been laid out; lay it out now and again when it draws.
    InvalidateLayout();
    EnsureLayout();
    int asked = PreloadNode(*world_, renderer) + PreloadNode(*canvas_, renderer);
    InvalidateLayout();
    return asked;
}

// Follows DrawNode: the nodes it draws, with their rectangles. Components need not be awake yet.
int Scene::PreloadNode(Node& node, Renderer& renderer) {
    if (!node.active_ || node.worldAlpha_ <= 0.0f) return 0;
    DrawContext ctx{renderer, engine_->PixelsPerCanvasUnit(), {0, 0}};
    RectF rect = CanvasRect(node);
    int asked = 0;
    for (auto& c : node.components_) {
        if (auto* image = dynamic_cast<Image*>(c.get()); image && !c->destroyed_)
            asked += image->Preload(ctx, rect, node.worldAlpha_) ? 1 : 0;
    }
    for (size_t i = 0; i < node.children_.size(); ++i) asked += PreloadNode(*node.children_[i], renderer);
    return asked;
}

Node* Scene::HitTest(Vec2 canvasPoint) {
    // Laid out afresh for each test, so nodes moved since the last layout are hit where they are
    // now.
    InvalidateLayout();
    EnsureLayout();
    // The canvas is asked first because it is drawn over the world.
    if (Node* n = HitNode(*canvas_, canvasPoint, nullptr)) return n;
    return HitNode(*world_, canvasPoint, nullptr);
}

Node* Scene::HitNode(Node& node, Vec2 point, const RectF* clip) {
    if (!node.active_) return nullptr;
    RectF rect = CanvasRect(node);
    RectF childClip{};
    const RectF* useClip = clip;
    if (node.clipChildren) {
        if (clip) {
            // Nested clips narrow each other: a clip from 0 to 100 and a view from 80 to 130 leave
            // 80 to 100. With no overlap nothing in this subtree can be hit.
            if (!Intersect(*clip, rect, childClip)) return nullptr;
        } else {
            childClip = rect;
        }
        useClip = &childClip;
    }
    // The reverse of drawing order: the last child lies on top, and children lie over their
    // parent. They are asked before the parent's own rectangle, so a child that sticks out of it
    // can still be hit.
    for (size_t i = node.children_.size(); i-- > 0;)
        if (Node* n = HitNode(*node.children_[i], point, useClip)) return n;
    // The node itself is bound by its ancestors' clip, not by the one it sets for its children.
    if (clip && !clip->Contains(point)) return nullptr;
    if (!rect.Contains(point)) return nullptr;
    for (auto& c : node.components_) {
        if (c->destroyed_) continue;
        // A graphic counts only as a raycast target, while a pointer handler makes its node
        // hittable without any graphic.
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget) return &node;
        if (dynamic_cast<PointerHandler*>(c.get())) return &node;
    }
    return nullptr;
}

}  // namespace d2g
