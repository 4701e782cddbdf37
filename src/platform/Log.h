#pragma once
// Debug log lines the player never sees, written to standard error.
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace d2g {

enum class LogLevel { Debug, Info, Warning, Error };

void LogLine(LogLevel level, std::string_view message);
// Lines below this level are dropped; Info by default, the D2G_LOG environment variable
// (debug, info, warning, error) overrides it at start.
void SetLogLevel(LogLevel level);

// Joins the arguments as text, independent of the user's locale.
template <typename... Args>
std::string Cat(Args&&... args) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    (out << ... << std::forward<Args>(args));
    return out.str();
}

template <typename... Args>
void LogDebug(Args&&... args) {
    LogLine(LogLevel::Debug, Cat(std::forward<Args>(args)...));
}
template <typename... Args>
void LogInfo(Args&&... args) {
    LogLine(LogLevel::Info, Cat(std::forward<Args>(args)...));
}
template <typename... Args>
void LogWarning(Args&&... args) {
    LogLine(LogLevel::Warning, Cat(std::forward<Args>(args)...));
}
template <typename... Args>
void LogError(Args&&... args) {
    LogLine(LogLevel::Error, Cat(std::forward<Args>(args)...));
}

}  // namespace d2g
