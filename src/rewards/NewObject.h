#pragma once
// One product of the gem shop as the shop's name labels show it: only NAME is shown; prices and effects are
// the shop panel's own scene values.
#include <string>

namespace d2g {

struct NewObject {
    std::string ID = "KEY";
    std::string NAME = "TITLE";
    float COST = 0.0f;
    std::string DES = "DESCRIPTION";
};

}  // namespace d2g
