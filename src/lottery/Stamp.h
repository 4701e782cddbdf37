#pragma once
// The rubber stamp that marks a paid ticket with its grade: one state per grade ("Stamp_" + grade) thumps
// the grade's stamp picture onto the ticket and lets it fade.
#include <string>

#include "engine/Component.h"

namespace d2g {

class Animator;
class Image;

class Stamp : public Component {
  public:
    Animator* _Animator = nullptr;  // the stamp's animation; found on the same node when not wired
    Image* _Image_Stamp = nullptr;  // may be absent: the states pick the grade's picture themselves

    // Brings the stamp to the front and plays the grade's state; a grade without a state is logged once.
    void ShowStamp(int grade);
    // Called by the stamp animation when it ends; nothing to do.
    void EndAnimation() {}

    static std::string StateName(int grade) { return "Stamp_" + std::to_string(grade); }

    void Configure(ComponentConfig& config) override;
    void Wake() override;
};

}  // namespace d2g
