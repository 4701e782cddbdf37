#pragma once
// Analytics that keeps every event in memory, so that tests can check which events the game sent.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/Analytics.h"

namespace d2g {

struct RecordedEvent {
    std::string name;
    EventParams params;
};

class RecordingAnalytics : public Analytics {
  public:
    void LogEvent(std::string_view name, const EventParams& params = {}) override {
        events_.push_back({std::string(name), params});
    }

    const std::vector<RecordedEvent>& Events() const { return events_; }
    int Count(std::string_view name) const {
        return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                              [&](const RecordedEvent& e) { return e.name == name; }));
    }
    void Clear() { events_.clear(); }

  private:
    std::vector<RecordedEvent> events_;
};

}  // namespace d2g
