#pragma once
// The key-value store that holds all progress and settings. Every entry lives in memory: reads never touch
// the disk, writes land in memory at once, and Flush() makes every write since the last flush durable in one
// go.
#include <optional>
#include <string>
#include <string_view>

namespace d2g {

// The type an entry was last written as.
enum class PrefValueType { Int, Float, String };

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    // Typed reads; a missing key, or an entry of another type, reads as the default.
    virtual int GetInt(std::string_view key, int def = 0) const = 0;
    virtual float GetFloat(std::string_view key, float def = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view def = "") const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // The entry's type, or nullopt when there is no entry (tools and the automation driver ask this).
    virtual std::optional<PrefValueType> TypeOf(std::string_view key) const = 0;

    // Writes replace the entry whatever its type was.
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;

    // Commits every pending write; false when that failed, in which case the writes stay pending for the next
    // try.
    virtual bool Flush() = 0;
    // Writes made since the last successful flush.
    virtual int PendingCount() const = 0;
};

}  // namespace d2g
