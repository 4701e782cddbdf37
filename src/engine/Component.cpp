/*
 * Hands routine calls to the scene's shared routines object, with this component as owner.
 */
#include "engine/Component.h"

#include "engine/Node.h"
#include "engine/Scene.h"

namespace d2g {

Component::~Component() = default;

Scene& Component::scene() const {
    // node_ is null until the component is attached, so neither this nor the routine calls work in
    // a constructor.
    return node_->scene();
}

void Component::StartRoutine(std::string_view name, Routine routine) {
    scene().routines().Start(this, name, std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
    scene().routines().Stop(this, name);
}

void Component::StopAllRoutines() {
    scene().routines().StopAll(this);
}

bool Component::IsRoutineRunning(std::string_view name) const {
    return scene().routines().IsRunning(this, name);
}

}  // namespace d2g
