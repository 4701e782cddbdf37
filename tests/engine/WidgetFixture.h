#pragma once
// An engine over a recording renderer, with one hand-built scene, stepped exactly 1/60 s per frame; pointer
// input goes through the engine as a player's would.
#include <filesystem>
#include <functional>
#include <memory>

#include "RecordingRenderer.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace d2g::test {

struct WidgetFixture {
    Random random{11};
    Platform platform{};
    RecordingRenderer renderer{};
    Resources resources;
    std::unique_ptr<Engine> engine;

    explicit WidgetFixture(std::filesystem::path dataDir = D2G_TEST_DATA_DIR)
        : resources(std::move(dataDir)) {
        platform.random = &random;
        engine = std::make_unique<Engine>(platform, renderer, resources);
    }
    // Builds and activates the scene, lays it out and draws it once.
    Scene& Load(std::function<void(Scene&)> build) {
        engine->RegisterScene({1, "Widgets", std::move(build), {}});
        engine->LoadScene(1);
        Frame();
        return *engine->ActiveScene();
    }
    Scene& Active() { return *engine->ActiveScene(); }
    void Frame(const PlatformEvents& events = {}) {
        engine->Frame(1.0 / 60.0, events);
        engine->Render();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Pointer events at canvas points (the renderer's output is the 720 × 1280 canvas unless resized).
    void Pointer(PointerPhase phase, Vec2 p, float wheel = 0) {
        PlatformEvents events;
        events.pointers.push_back({phase, p});
        events.wheelY = wheel;
        Frame(events);
    }
    void Down(Vec2 p) { Pointer(PointerPhase::Down, p); }
    void Move(Vec2 p) { Pointer(PointerPhase::Move, p); }
    void Up(Vec2 p) { Pointer(PointerPhase::Up, p); }
    void Tap(Vec2 p) {
        Down(p);
        Up(p);
    }
    void Wheel(Vec2 at, float notches) { Pointer(PointerPhase::Move, at, notches); }
};

}  // namespace d2g::test
