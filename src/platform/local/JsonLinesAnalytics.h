#pragma once
// Analytics for the desktop: every event becomes one JSON line {"event":…,"params":{…}} appended to
// analytics.jsonl in the data folder, where QA and balance runs can read it. Losing an event is logged, never
// thrown at the game.
#include <cstdio>
#include <filesystem>

#include "platform/Analytics.h"

namespace d2g {

class JsonLinesAnalytics : public Analytics {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit JsonLinesAnalytics(const std::filesystem::path& dataFolder);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    void LogEvent(std::string_view name, const EventParams& params = {}) override;

    const std::filesystem::path& FilePath() const { return path_; }

  private:
    bool EnsureOpen();

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool failureLogged_ = false;
};

}  // namespace d2g
