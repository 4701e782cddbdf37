#pragma once
// The in-memory half every preference store shares: the entries, their types and which of them changed since
// the last durable flush. A concrete store only says how to make a set of changes durable (Commit); reads and
// writes never leave memory.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/PreferenceStore.h"

namespace d2g {

using PreferenceValue = std::variant<int, float, std::string>;

// One key to make durable: its new value, or nullptr when it was deleted.
struct PreferenceChange {
    std::string_view key;
    const PreferenceValue* value;
};

class CachedPreferenceStore : public PreferenceStore {
  public:
    int GetInt(std::string_view key, int def = 0) const override;
    float GetFloat(std::string_view key, float def = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view def = "") const override;
    bool HasKey(std::string_view key) const override;
    std::optional<PrefValueType> TypeOf(std::string_view key) const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;

    // Hands the changed keys, sorted by key, to Commit and forgets them only when it succeeded.
    bool Flush() override;
    int PendingCount() const override { return static_cast<int>(dirty_.size()); }

    std::size_t EntryCount() const { return entries_.size(); }

  protected:
    // Makes every change durable as one unit: all of them or none. Called by every Flush, even with no
    // changes.
    virtual bool Commit(const std::vector<PreferenceChange>& changes) = 0;
    // Fills the cache from what is already durable; not a pending write.
    void LoadEntry(std::string key, PreferenceValue value);
    void ClearEntries();

  private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    template <typename T>
    const T* Find(std::string_view key) const;
    void Put(std::string_view key, PreferenceValue value);
    void MarkDirty(std::string_view key);

    std::unordered_map<std::string, PreferenceValue, KeyHash, std::equal_to<>> entries_;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> dirty_;
};

}  // namespace d2g
