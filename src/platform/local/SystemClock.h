#pragma once
// Device clocks for the desktop: the real one, shifted by however far the player (or a test) moved it, and a
// manual one that only moves when told, for tests and headless runs that must not depend on the hour.
#include "platform/DeviceClock.h"

namespace d2g {

class SystemClock : public DeviceClock {
  public:
    double NowSeconds() const override;
    void Advance(double seconds) override { offset_ += seconds; }

  private:
    double offset_ = 0.0;
};

class ManualClock : public DeviceClock {
  public:
    explicit ManualClock(double seconds = 0.0) : seconds_(seconds) {}
    double NowSeconds() const override { return seconds_; }
    void Advance(double seconds) override { seconds_ += seconds; }
    void Set(double seconds) { seconds_ = seconds; }

  private:
    double seconds_;
};

}  // namespace d2g
