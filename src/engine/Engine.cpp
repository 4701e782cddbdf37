/*
 * Drives the game one frame at a time and owns the running scene. Frame takes in platform changes,
 * advances the clocks, delivers pointer input through the event system, runs fixed steps and then
 * the scene's update, and last moves background loads on and swaps scenes. Scene requests meet in
 * pendingLoad_, with readyScene_ holding a tree already built for it; ApplyPendingLoad consumes
 * both and Activate does the swap. Render is separate and only draws what Frame left behind.
 */
#include "engine/Engine.h"

#include <algorithm>

#include "engine/EventSystem.h"
#include "engine/Renderer.h"
#include "platform/Log.h"

namespace d2g {

Engine::Engine(Platform& platform, Renderer& renderer, Resources& resources)
    : platform_(&platform),
      renderer_(&renderer),
      resources_(&resources),
      events_(std::make_unique<EventSystem>()) {}

Engine::~Engine() {
    // The scene goes first, by hand: events_ is declared after active_ and would otherwise be
    // destroyed before it, while the callback set in Activate still uses events_.
    if (active_) active_->DestroyAll();
    active_.reset();
}

// --- scenes ---

void Engine::RegisterScene(SceneDefinition definition) {
    // Registering an index again replaces the earlier definition. This changes the vector, so
    // pointers obtained from Definition do not survive it.
    std::erase_if(definitions_, [&](const SceneDefinition& d) { return d.index == definition.index; });
    definitions_.push_back(std::move(definition));
}

const SceneDefinition* Engine::Definition(int index) const {
    for (auto& d : definitions_)
        if (d.index == index) return &d;
    return nullptr;
}

bool Engine::HasScene(int index) const {
    return Definition(index) != nullptr;
}

int Engine::SceneIndexOf(std::string_view name) const {
    for (auto& d : definitions_)
        if (d.name == name) return d.index;
    return -1;
}

void Engine::LoadScene(int index) {
    if (!HasScene(index)) {
        LogError("no scene with index ", index);
        return;
    }
    if (!active_) {
        Activate(index, nullptr);
        return;
    }
    // Only the index is noted, because the caller may be running inside the scene to be replaced.
    // A later request in the same frame overwrites an earlier one. Indices must not be negative,
    // as -1 stands for no request.
    pendingLoad_ = index;
}

void Engine::LoadScene(std::string_view name) {
    int index = SceneIndexOf(name);
    if (index < 0) {
        LogError("no scene named '", name, "'");
        return;
    }
    LoadScene(index);
}

void Engine::ReloadActiveScene() {
    if (active_) LoadScene(active_->Index());
}

// The load is shared between the caller and the engine's queue, so the caller may drop it and it
// still completes. An unknown index gives a load that is done at once with progress 0 and is never
// queued.
std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(int index, bool allowActivation) {
    auto load = std::make_shared<SceneLoad>();
    load->index_ = index;
    load->allowActivation_ = allowActivation;
    if (!HasScene(index)) {
        LogError("no scene with index ", index);
        load->done_ = true;
        return load;
    }
    asyncLoads_.push_back(load);
    return load;
}

// Each call moves every queued load by one step. A scene without pictures needs three calls
// (prepare, build, activate); one with pictures needs six more for step 2.
void Engine::StepAsyncLoads() {
    constexpr float kParsed = 0.45f;
    constexpr float kLoaded = 0.9f;
    constexpr int kPictureFrames = 6;
    for (auto& load : asyncLoads_) {
        if (load->done_) continue;
        const SceneDefinition* def = Definition(load->index_);
        switch (load->step_) {
            case 0:  // read and parse the scene's data
                if (def->prepare) def->prepare();
                load->progress_ = kParsed;
                load->step_ = 1;
                break;
            case 1:  // build its tree, not yet awake, and have its pictures decoded meanwhile
                load->built_ = std::make_unique<Scene>(*this, def->index, def->name);
                try {
                    if (def->build) def->build(*load->built_);
                } catch (const std::exception& ex) {
                    // A failed build is logged and the load goes on with whatever part of the tree
                    // exists.
                    LogError("scene '", def->name, "' failed to build: ", ex.what());
                }
                load->preloads_ = load->built_->PreloadPictures(*renderer_);
                load->step_ = load->preloads_ > 0 ? 2 : 3;
                load->progress_ = load->preloads_ > 0 ? kParsed : kLoaded;
                break;
            case 2: {  // waits for its pictures
                // Always the same number of frames, each waiting for its share if the workers are behind, so
                // that runs stepped at fixed times play the same on any machine.
                int frame = ++load->pictureFrames_;
                // The argument shrinks to 0 over the six frames: 12 pictures give 10, 8, 6, 4, 2,
                // 0, and 3 pictures give 2, 2, 1, 1, 0, 0 by integer division.
                renderer_->AwaitPreloads(load->preloads_ * (kPictureFrames - frame) / kPictureFrames);
                renderer_->PendingPreloads();  // takes in what is finished
                load->progress_ = kParsed + (kLoaded - kParsed) * static_cast<float>(frame) / kPictureFrames;
                if (frame == kPictureFrames) load->step_ = 3;
                break;
            }
            default:  // waits for activation
                // Waits while another scene change is pending, so two finished loads cannot
                // overwrite each other's readyScene_; the second is taken in a later frame.
                if (load->allowActivation_ && pendingLoad_ < 0) {
                    load->step_ = 4;
                    load->progress_ = 1.0f;
                    load->done_ = true;
                    readyScene_ = std::move(load->built_);
                    pendingLoad_ = load->index_;
                }
                break;
        }
    }
    // Erased after the loop, since removing entries inside it would invalidate the iteration.
    std::erase_if(asyncLoads_, [](const auto& l) { return l->done_; });
}

void Engine::ApplyPendingLoad() {
    if (pendingLoad_ < 0) return;
    // Both members are emptied before Activate runs, so a LoadScene made while the new scene wakes
    // is kept as a fresh request.
    int index = std::exchange(pendingLoad_, -1);
    std::unique_ptr<Scene> ready = std::move(readyScene_);
    // A LoadScene for another index may have replaced the request after the background scene was
    // handed over; that prebuilt tree is then dropped and the requested scene is built in
    // Activate.
    if (ready && ready->Index() != index) ready.reset();
    Activate(index, std::move(ready));
}

// Expects an index that has a definition, since `def` is used unchecked; LoadScene and
// LoadSceneAsync test this beforehand. Without a prebuilt tree the old scene is gone before the
// new one is built.
void Engine::Activate(int index, std::unique_ptr<Scene> prebuilt) {
    const SceneDefinition* def = Definition(index);
    if (active_) {
        active_->DestroyAll();
        // Reset rather than Cancel: the pressed and dragged handlers belonged to the scene just
        // ended and must not be called any more.
        events_->Reset();
        active_.reset();
    }
    std::unique_ptr<Scene> scene = std::move(prebuilt);
    if (!scene) {
        scene = std::make_unique<Scene>(*this, def->index, def->name);
        try {
            if (def->prepare) def->prepare();
            if (def->build) def->build(*scene);
        } catch (const std::exception& ex) {
            LogError("scene '", def->name, "' failed to build: ", ex.what());
        }
    }
    active_ = std::move(scene);
    // Set before WakeAll, so a component destroyed during waking is already forgotten by the event
    // system.
    active_->onComponentDestroyed = [this](const Component* c) { events_->Forget(c); };
    // Routines started on waking wait from the game's time now, not from the new scheduler's zero.
    active_->routines().SetClock(time_.frameCount, time_.time);
    active_->WakeAll();
    // Decoded side by side while the first frame draws them one after the other (a background load has
    // asked for them already).
    active_->PreloadPictures(*renderer_);
    if (onSceneActivated) onSceneActivated(*active_);
}

// --- frames ---

void Engine::Frame(double deltaSeconds, const PlatformEvents& events) {
    // Takes a request made between frames. It stands before the pause test, so a scene change goes
    // through even while paused.
    ApplyPendingLoad();
    if (events.resized) {
        renderer_->Resize(static_cast<int>(events.resized->x), static_cast<int>(events.resized->y));
        if (active_) active_->InvalidateLayout();
    }
    // Comparing with the current state makes repeated reports of the same state do nothing.
    if (events.pause && *events.pause != paused_) {
        paused_ = *events.pause;
        if (paused_) events_->Cancel();  // its release never comes while paused
        if (active_) active_->DispatchPause(paused_);
    }
    if (events.focus && *events.focus != focused_) {
        focused_ = *events.focus;
        if (active_) active_->DispatchFocus(focused_);
    }
    if (paused_ || !active_) {
        // Dropped, not kept, or everything queued during a pause would fire at once on resuming.
        queuedPointers_.clear();
        return;
    }

    deltaSeconds = std::clamp(deltaSeconds, 0.0, 0.25);  // a long stall must not jump the game
    time_.unscaledDeltaTime = deltaSeconds;
    time_.unscaledTime += deltaSeconds;
    // With a time scale of 0 the game time stands still, while unscaled time and the frame count
    // go on.
    time_.deltaTime = deltaSeconds * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    active_->routines().SetClock(time_.frameCount, time_.time);

    // Input of this frame.
    input_.back_ = events.backPressed;
    // down_ lasts for one frame, held_ until the release. A tap that begins and ends within one
    // frame leaves down_ true and held_ false.
    input_.down_ = false;
    std::vector<PointerEvent> pointers = events.pointers;
    pointers.insert(pointers.end(), queuedPointers_.begin(), queuedPointers_.end());
    queuedPointers_.clear();
    active_->WakeNew();
    for (const auto& p : pointers) {
        Vec2 canvas = PixelToCanvas(p.position);
        input_.pointer_ = canvas;
        if (p.phase == PointerPhase::Down) {
            input_.down_ = true;
            input_.held_ = true;
        } else if (p.phase == PointerPhase::Up) {
            input_.held_ = false;
        }
        events_->Handle(*active_, p.phase, canvas);
    }
    if (events.wheelY != 0.0f) events_->Wheel(*active_, input_.pointer_, events.wheelY);

    // Physics in fixed steps of game time.
    fixedAccumulator_ += time_.deltaTime;
    // The remainder carries over: with steps of 0.02 s, a frame of 0.05 s runs two and leaves 0.01
    // s for the next.
    int steps = 0;
    while (fixedAccumulator_ >= time_.fixedDeltaTime && steps < 8) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        active_->RunFixedStep();
        ++steps;
    }
    // At the limit the backlog is dropped so that slow frames cannot pile up ever more work: 0.25
    // s of game time runs eight steps (0.16 s) and forgets the other 0.09 s.
    if (steps == 8) fixedAccumulator_ = 0.0;

    active_->RunFrame();
    StepAsyncLoads();
    active_->CollectDestroyed();
    // Last in the frame, when no code of the old scene is running any more and it can be
    // destroyed. A load that StepAsyncLoads has just released is activated in this same frame.
    ApplyPendingLoad();
}

void Engine::Render(Color clear) {
    renderer_->BeginFrame(clear);
    if (active_) {
        active_->InvalidateLayout();
        active_->Draw(*renderer_);
    }
    renderer_->EndFrame();
}

void Engine::SetKeepScreenAwake(bool on) {
    if (platform_->device) platform_->device->SetKeepScreenAwake(on);
}

// --- canvas ---

float Engine::PixelsPerCanvasUnit() const {
    // The smaller ratio wins, so the whole reference area fits: 1080 × 2400 gives min(1.5, 1.875)
    // = 1.5. An output without size gives 1, which keeps the divisions by this scale valid.
    Vec2 out = renderer_->OutputSize();
    if (out.x <= 0 || out.y <= 0) return 1.0f;
    return std::min(out.x / kReferenceSize.x, out.y / kReferenceSize.y);
}

Vec2 Engine::CanvasSize() const {
    Vec2 out = renderer_->OutputSize();
    float s = PixelsPerCanvasUnit();
    if (out.x <= 0 || out.y <= 0) return kReferenceSize;
    // One side keeps its reference length and the other grows: 1080 × 2400 at 1.5 gives 720 ×
    // 1600, and 1536 × 2048 at 1.6 gives 960 × 1280.
    return {out.x / s, out.y / s};
}

Vec2 Engine::PixelToCanvas(Vec2 pixel) const {
    float s = PixelsPerCanvasUnit();
    return {pixel.x / s, pixel.y / s};
}

RectF Engine::SafeArea() const {
    if (safeArea_) return *safeArea_;
    Vec2 out = renderer_->OutputSize();
    return {0, 0, out.x, out.y};
}

}  // namespace d2g
