// SPDX-License-Identifier: MIT
#include "platform/prefs.h"

#include <charconv>

#include "platform/engine.h"

namespace vorla {

namespace {

// More keys than the game stores, each with room for the longest of its names.
constexpr std::size_t kSpareEntries = 64;
// The constructor reserves this much per spare key, so Insert can assign a key of up to 48
// characters without growing the string's buffer.
constexpr std::size_t kSpareKeyBytes = 48;

}  // namespace

// Takes over the given values, then fills the pool that Insert draws from. A map node can only be
// obtained from a map, so each spare is made as the sole entry of a temporary map and extracted
// from it. The key is moved in, not copied, because a copy need not keep the reserved room.
MemoryPreferences::MemoryPreferences(PrefValues values) : values_(std::move(values)) {
    spare_.reserve(kSpareEntries);
    for (std::size_t i = 0; i < kSpareEntries; ++i) {
        std::string key;
        key.reserve(kSpareKeyBytes);
        PrefValues one;
        one.emplace(std::move(key), 0);
        spare_.push_back(one.extract(one.begin()));
    }
}

int MemoryPreferences::GetInt(std::string_view key, int fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    // A number stored as its decimal text (by hand, or by another tool) still reads as that number.
    const std::string& text = std::get<std::string>(it->second);
    int value = 0;
    // from_chars accepts a minus sign but no leading space or plus, and stops at the first
    // character that does not fit. So "-7" gives -7, "12a" leaves end short of the text's end and
    // gives the fallback, and "2147483648" fails as out of range for a 32-bit int.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && !text.empty() ? value : fallback;
}

std::string MemoryPreferences::GetString(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const std::string* value = std::get_if<std::string>(&it->second);
    // Unlike GetInt, this does not convert: a key holding the integer 5 gives the fallback, not
    // "5".
    return value ? *value : std::string(fallback);
}

void MemoryPreferences::SetInt(std::string_view key, int value) { Set(key, PrefValue(value)); }

void MemoryPreferences::SetString(std::string_view key, std::string_view value) {
    Set(key, PrefValue(std::string(value)));
}

bool MemoryPreferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryPreferences::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    // Extracting unlinks the node without freeing it, so its key buffer can serve a later Insert.
    PrefValues::node_type entry = values_.extract(it);
    // Staying within the capacity keeps push_back from reallocating. When the pool is full, the
    // node is freed on return.
    if (spare_.size() < spare_.capacity()) {
        entry.mapped() = 0;  // lets a long text go now rather than when the entry is reused
        spare_.push_back(std::move(entry));
    }
    ++revision_;
}

void MemoryPreferences::Set(std::string_view key, PrefValue value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        Insert(key, std::move(value));
    } else {
        // Rewriting the same value is common (settings saved on every toggle) and must not cost a write.
        if (it->second == value) return;
        // The comparison above covers the kind as well as the content, so replacing the integer 5
        // with the text "5" gets here and counts as a change.
        it->second = std::move(value);
    }
    ++revision_;
}

// The key must be absent, as Set has checked: inserting a node under an existing key would leave
// the old value in place. With the pool empty, it falls back to an ordinary allocation.
void MemoryPreferences::Insert(std::string_view key, PrefValue value) {
    if (spare_.empty()) {
        values_.emplace(std::string(key), std::move(value));
        return;
    }
    PrefValues::node_type entry = std::move(spare_.back());
    spare_.pop_back();
    // The key is set while the node is outside the map, since the map orders its entries by it.
    entry.key().assign(key);
    entry.mapped() = std::move(value);
    values_.insert(std::move(entry));
}

int Prefs::GetInt(std::string_view key, int fallback) {
    return Engine::Current().prefs().GetInt(key, fallback);
}
void Prefs::SetInt(std::string_view key, int value) { Engine::Current().prefs().SetInt(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    return Engine::Current().prefs().GetString(key, fallback);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Engine::Current().prefs().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) { return Engine::Current().prefs().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { Engine::Current().prefs().DeleteKey(key); }
void Prefs::Flush() { Engine::Current().prefs().Flush(); }

}  // namespace vorla
