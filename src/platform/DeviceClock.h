#pragma once
// The device's wall clock, as seconds since 2018-01-01 00:00:00 UTC. Behind an interface so that tests and
// the automation driver can move it forward and back like a player changing the phone's date.
namespace d2g {

// 2018-01-01 00:00:00 UTC in Unix seconds: the zero of the clock seconds.
inline constexpr double kClockEpochUnixSeconds = 1514764800.0;

class DeviceClock {
  public:
    virtual ~DeviceClock() = default;
    virtual double NowSeconds() const = 0;
    // Shifts what NowSeconds() reports from now on; negative moves the clock back.
    virtual void Advance(double seconds) = 0;
};

}  // namespace d2g
