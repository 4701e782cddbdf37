#include "platform/local/JsonLinesAnalytics.h"

#include <cerrno>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "platform/Log.h"

namespace d2g {

JsonLinesAnalytics::JsonLinesAnalytics(const std::filesystem::path& dataFolder)
    : path_(dataFolder / kFileName) {
    EnsureOpen();
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::LogEvent(std::string_view name, const EventParams& params) {
    if (!EnsureOpen()) return;
    std::string line;
    try {
        nlohmann::json paramsJson = nlohmann::json::object();
        for (const auto& [key, value] : params) paramsJson[key] = value;
        nlohmann::json event = {{"event", std::string(name)}, {"params", std::move(paramsJson)}};
        // Text that is not UTF-8 is replaced rather than thrown on: an event is not worth a crash.
        line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& e) {
        LogError("analytics event ", name, " dropped: ", e.what());
        return;
    }
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0) {
        failureLogged_ = false;
        return;
    }
    if (!failureLogged_) {
        LogError("analytics events are not written to ", path_, ": ",
                 std::error_code(errno, std::generic_category()).message(),
                 "; dropping them until it works again");
        failureLogged_ = true;
    }
    std::fclose(file_);
    file_ = nullptr;  // reopened by the next event
}

// Opens on demand, so that a folder that comes back later is used again. A failure is told once, not on every
// event, until a line is written again.
bool JsonLinesAnalytics::EnsureOpen() {
    if (file_) return true;
    file_ = std::fopen(path_.c_str(), "ae");
    if (file_) return true;
    if (!failureLogged_) {
        LogError("analytics file ", path_,
                 " cannot be opened: ", std::error_code(errno, std::generic_category()).message(),
                 "; events are dropped");
        failureLogged_ = true;
    }
    return false;
}

}  // namespace d2g
