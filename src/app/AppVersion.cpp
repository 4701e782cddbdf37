// The version the app reports to the device services and the analytics.
#include "app/AppVersion.h"

namespace d2g {
const char* AppVersion() {
    return D2G_VERSION;
}
}  // namespace d2g
