/*
 * Turns a grade into an animator state name and plays that state if the animator has it, with the
 * animator taken from its own node when the layout wires none.
 */
#include "lottery/Stamp.h"

#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "platform/Log.h"

namespace d2g {

void Stamp::Configure(ComponentConfig& config) {
    config.Ref("_Animator", _Animator);
    config.Ref("_Image_Stamp", _Image_Stamp);
}

void Stamp::Wake() {
    if (!_Animator) _Animator = node().GetComponent<Animator>();
    if (_Animator) _Animator->BindEvent("EndAnimation", [this] { EndAnimation(); });
}

void Stamp::ShowStamp(int grade) {
    node().SetAsLastSibling();
    if (!_Animator) return;
    const std::string state = StateName(grade);
    // Checked first so that an unpaid or unknown grade leaves the current state alone.
    if (_Animator->HasState(state))
        _Animator->Play(state);
    else
        LogWarning("Stamp: no stamp for grade ", grade);
}

}  // namespace d2g
