#pragma once
// What the game asks of the device itself: who it is, what language it speaks, opening pages, quitting.
#include <string>
#include <string_view>

namespace d2g {

class DeviceServices {
  public:
    virtual ~DeviceServices() = default;
    virtual std::string Version() const = 0;
    virtual std::string PackageId() const = 0;
    // The device language as an English name ("English", "Korean", "Japanese", …).
    virtual std::string DeviceLanguage() const = 0;
    // Opens an http(s) address in the desktop's browser; false when refused or it could not start.
    virtual bool OpenUrl(std::string_view url) = 0;
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    // Keep the screen from dimming or sleeping while the game runs.
    virtual void SetKeepScreenAwake(bool on) = 0;
};

}  // namespace d2g
