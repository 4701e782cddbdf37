/*
 * Reads the system clock as fractional seconds, counted from kClockEpochUnixSeconds and shifted by
 * what Advance has added up.
 */
#include "platform/local/SystemClock.h"

#include <chrono>

namespace d2g {

double SystemClock::NowSeconds() const {
    using Seconds = std::chrono::duration<double>;
    double unix =
        std::chrono::duration_cast<Seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return unix - kClockEpochUnixSeconds + offset_;
}

}  // namespace d2g
