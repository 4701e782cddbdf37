#pragma once
// Game events with string parameters, for the maker's analytics.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace d2g {

using EventParams = std::vector<std::pair<std::string, std::string>>;

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void LogEvent(std::string_view name, const EventParams& params = {}) = 0;
};

}  // namespace d2g
