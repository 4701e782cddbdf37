/*
 * Gives a waking cell the scene's manager unless one is already set.
 */
#include "progression/Cell.h"

#include "core/GameManager.h"

namespace d2g {

void Cell::Wake() {
    if (!GM) GM = GameManager::Instance(scene());
}

}  // namespace d2g
