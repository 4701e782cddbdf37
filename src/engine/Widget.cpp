/*
 * Reads the colour and press-catching fields that graphics such as Text share.
 */
#include "engine/Widget.h"

#include "engine/Layout.h"

namespace d2g {

void Graphic::Configure(ComponentConfig& config) {
    config.Get("color", color);
    config.Get("raycast", raycastTarget);
}

}  // namespace d2g
