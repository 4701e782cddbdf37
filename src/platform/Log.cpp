/*
 * Filters messages by a process-wide threshold and prints the rest to standard error with a level
 * tag.
 */
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace d2g {
namespace {

LogLevel LevelFromEnvironment() {
    const char* env = std::getenv("D2G_LOG");
    if (!env) return LogLevel::Info;
    std::string v = env;
    if (v == "debug") return LogLevel::Debug;
    if (v == "warning") return LogLevel::Warning;
    if (v == "error") return LogLevel::Error;
    return LogLevel::Info;
}

LogLevel& Threshold() {
    // Set up on first use, so logging works even during static initialisation; the environment is
    // read only that once.
    static LogLevel level = LevelFromEnvironment();
    return level;
}

const char* Tag(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void SetLogLevel(LogLevel level) {
    Threshold() = level;
}

void LogLine(LogLevel level, std::string_view message) {
    if (level < Threshold()) return;
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[dust2gold %s] %.*s\n", Tag(level), static_cast<int>(message.size()),
                 message.data());
}

}  // namespace d2g
