/*
 * Keeps typed entries in one table and the names of changed keys in a set beside it. Setters go
 * through Put, which stores the value and marks the key, and DeleteKey erases and marks. Flush
 * pairs each marked key with its current value and passes the list to Commit, so several writes to
 * one key are committed as one change.
 */
#include "platform/CachedPreferenceStore.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace d2g {

int CachedPreferenceStore::GetInt(std::string_view key, int def) const {
    const int* v = Find<int>(key);
    return v ? *v : def;
}

float CachedPreferenceStore::GetFloat(std::string_view key, float def) const {
    const float* v = Find<float>(key);
    return v ? *v : def;
}

std::string CachedPreferenceStore::GetString(std::string_view key, std::string_view def) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(def);
}

bool CachedPreferenceStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

std::optional<PrefValueType> CachedPreferenceStore::TypeOf(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    // The variant's alternatives are in PrefValueType's order: int, float, string.
    static_assert(std::is_same_v<std::variant_alternative_t<0, PreferenceValue>, int> &&
                  std::is_same_v<std::variant_alternative_t<1, PreferenceValue>, float> &&
                  std::is_same_v<std::variant_alternative_t<2, PreferenceValue>, std::string>);
    // The cast relies on the order asserted above; reordering either the variant or the enum needs
    // the other changed too.
    return static_cast<PrefValueType>(it->second.index());
}

void CachedPreferenceStore::SetInt(std::string_view key, int value) {
    Put(key, value);
}

void CachedPreferenceStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}

void CachedPreferenceStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

void CachedPreferenceStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    // Deleting a key that is not there leaves nothing pending.
    if (it == entries_.end()) return;
    entries_.erase(it);
    MarkDirty(key);
}

bool CachedPreferenceStore::Flush() {
    std::vector<PreferenceChange> changes;
    changes.reserve(dirty_.size());
    for (const std::string& key : dirty_) {
        auto it = entries_.find(key);
        // The change points into the table instead of copying, so Commit must not alter the
        // entries or keep the pointers. A key set and then deleted before the flush arrives as
        // nullptr.
        changes.push_back({key, it == entries_.end() ? nullptr : &it->second});
    }
    // A fixed order keeps the commit reproducible and walks the table's index in order.
    std::sort(changes.begin(), changes.end(),
              [](const PreferenceChange& a, const PreferenceChange& b) { return a.key < b.key; });
    if (!Commit(changes)) return false;
    dirty_.clear();
    return true;
}

void CachedPreferenceStore::LoadEntry(std::string key, PreferenceValue value) {
    // Bypasses Put so that loaded values are not marked as changed and written back.
    entries_.insert_or_assign(std::move(key), std::move(value));
}

void CachedPreferenceStore::ClearEntries() {
    entries_.clear();
    dirty_.clear();
}

template <typename T>
const T* CachedPreferenceStore::Find(std::string_view key) const {
    auto it = entries_.find(key);
    // get_if gives null for another type, so an int entry read as a float falls back to the
    // caller's default.
    return it == entries_.end() ? nullptr : std::get_if<T>(&it->second);
}

void CachedPreferenceStore::Put(std::string_view key, PreferenceValue value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    MarkDirty(key);
}

void CachedPreferenceStore::MarkDirty(std::string_view key) {
    // Looking up by view first avoids building a string for a key that is already marked.
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

}  // namespace d2g
