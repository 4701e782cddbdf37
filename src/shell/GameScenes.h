#pragma once
// The game's scenes and the component types their layouts may name: scene 0 is the loading scene, 1 to 3 the
// three spaces. Each scene is built from its layout file under data/layouts.
namespace d2g {

class ComponentRegistry;
class Engine;
class LayoutLoader;

// Every game component by its class name, plus the engine's own widgets.
void RegisterGameComponents(ComponentRegistry& registry);
// The loading scene and the three spaces; `loader` must outlive the engine's use of the scenes.
void RegisterGameScenes(Engine& engine, LayoutLoader& loader);

}  // namespace d2g
