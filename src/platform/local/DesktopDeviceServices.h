#pragma once
// Device services of a desktop: the version the app was built as, the language from the locale environment,
// web pages through xdg-open, and the quit and keep-awake requests the window layer acts on.
#include <string>
#include <string_view>
#include <utility>

#include "platform/DeviceServices.h"

namespace d2g {

class DesktopDeviceServices : public DeviceServices {
  public:
    static constexpr const char* kDefaultPackageId = "com.dust2gold.game";

    explicit DesktopDeviceServices(std::string version, std::string packageId = kDefaultPackageId,
                                   std::string languageOverride = "");

    std::string Version() const override { return version_; }
    std::string PackageId() const override { return packageId_; }
    // The override when one is set, else the locale environment (LC_ALL, LC_MESSAGES, LANG).
    std::string DeviceLanguage() const override;
    // Starts the browser without waiting for it. With D2G_NO_BROWSER=1 or CI set it only logs the address.
    bool OpenUrl(std::string_view url) override;
    void Quit() override { quitRequested_ = true; }
    bool QuitRequested() const override { return quitRequested_; }
    void SetKeepScreenAwake(bool on) override { keepScreenAwake_ = on; }
    bool KeepScreenAwake() const { return keepScreenAwake_; }

    // An empty override goes back to the locale.
    void SetLanguageOverride(std::string language) { languageOverride_ = std::move(language); }
    // The program OpenUrl starts, looked up on PATH; xdg-open unless changed.
    void SetBrowserCommand(std::string command) { browserCommand_ = std::move(command); }

    // "ko_KR.UTF-8" -> "Korean", "zh_TW" -> "ChineseTraditional", "C" or "" -> "English", else "Unknown".
    static std::string LanguageFromLocale(std::string_view locale);
    // An http or https address with a host and without spaces or control characters.
    static bool IsOpenableUrl(std::string_view url);

  private:
    std::string version_;
    std::string packageId_;
    std::string languageOverride_;
    std::string browserCommand_ = "xdg-open";
    bool quitRequested_ = false;
    bool keepScreenAwake_ = false;
};

}  // namespace d2g
