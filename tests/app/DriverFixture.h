#pragma once
// The base of the play tests: the real game, headless, driven through the automation driver, on an in-memory
// store, a manual device clock and recording analytics, with its progress folder in a temporary folder.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/AutomationDriver.h"
#include "app/GameApp.h"
#include "platform/TestSupport.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/SystemClock.h"

namespace d2g::test {

class DriverFixture : public testing::Test {
  protected:
    using Json = nlohmann::json;

    // Starts the game with a seed and the device clock at `clockSeconds`; `options` may set the rest (ads
    // off, the device language…).
    void StartGame(int seed, double clockSeconds, Options options = {}) {
        clock_.Set(clockSeconds);
        options.headless = true;
        options.automation = true;
        options.seed = seed;
        options.dataDir = folder_.Path().string();
        GameAppOverrides overrides;
        overrides.prefs = &prefs_;
        overrides.clock = &clock_;
        overrides.analytics = &analytics_;
        overrides.resourcesDir = D2G_TEST_DATA_DIR;
        app_ = std::make_unique<GameApp>(options, nullptr, overrides);
        driver_ = std::make_unique<AutomationDriver>(*app_);
    }

    // One command; its one-line answer (null when the driver answered nothing).
    Json Send(const std::string& line) {
        std::optional<std::string> reply = driver_->Handle(line);
        if (!reply) return Json();
        EXPECT_EQ(reply->find('\n'), std::string::npos) << "a reply is one line";
        return Json::parse(*reply);
    }
    // A command that must succeed.
    Json Ok(const std::string& line) {
        Json reply = Send(line);
        EXPECT_EQ(reply.value("ok", false), true) << line << " -> " << reply.dump();
        return reply;
    }
    // A command that must be refused; the error text.
    std::string Refused(const std::string& line) {
        Json reply = Send(line);
        EXPECT_EQ(reply.value("ok", true), false) << line << " -> " << reply.dump();
        return reply.value("error", "");
    }
    Json State() { return Ok(R"({"cmd":"state"})"); }

    TempFolder folder_;
    MemoryPreferenceStore prefs_;
    ManualClock clock_;
    RecordingAnalytics analytics_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<AutomationDriver> driver_;
};

}  // namespace d2g::test
