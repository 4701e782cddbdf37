/*
 * Wires an engine to a headless renderer and test data, for tests that register scenes as lambdas,
 * load one and then step frames by hand.
 */
#pragma once
// A headless engine with hand-built scenes, stepped exactly 1/60 s per frame.
#include <functional>
#include <memory>

#include "engine/Engine.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Resources.h"

namespace d2g::test {

struct EngineFixture {
    Random random{7};
    Platform platform{};
    HeadlessRenderer renderer{};
    Resources resources{D2G_TEST_DATA_DIR};
    // Declared last, so it is destroyed before the objects it was built from.
    std::unique_ptr<Engine> engine;

    EngineFixture() {
        platform.random = &random;
        engine = std::make_unique<Engine>(platform, renderer, resources);
    }
    void AddScene(int index, std::function<void(Scene&)> build) {
        engine->RegisterScene({index, "Scene" + std::to_string(index), std::move(build), {}});
    }
    void Frames(int n, const PlatformEvents& events = {}) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60.0, events);
    }
    // Needs an active scene: the pointer is not checked.
    Scene& Active() { return *engine->ActiveScene(); }
};

}  // namespace d2g::test
