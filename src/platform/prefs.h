// SPDX-License-Identifier: MIT
// The preferences store: integers and strings by key that outlive the program. An absent key, or a key
// holding the other kind of value, reads as the caller's default; only a string that is a plain decimal
// integer in range reads as that integer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine_system.h"

namespace vorla {

using PrefValue = std::variant<int, std::string>;
using PrefValues = std::map<std::string, PrefValue, std::less<>>;

class PreferencesStore : public EngineSystem {
public:
    virtual int GetInt(std::string_view key, int fallback) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Writes to persistent storage now and waits until it is there.
    virtual void Flush() = 0;
};

// Keeps everything in memory; stores that touch storage build on it.
// A key stored for the first time takes one of the entries made when the store opened, so a frame that
// saves a new score or a first coin does not reach the heap.
class MemoryPreferences : public PreferencesStore {
public:
    MemoryPreferences() : MemoryPreferences(PrefValues{}) {}
    explicit MemoryPreferences(PrefValues values);

    int GetInt(std::string_view key, int fallback) const override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void Flush() override {}

    const PrefValues& values() const { return values_; }
    // Grows with every change that alters a value, so a store can tell whether it has something to save.
    std::uint64_t revision() const { return revision_; }

private:
    void Set(std::string_view key, PrefValue value);
    void Insert(std::string_view key, PrefValue value);

    PrefValues values_;
    std::vector<PrefValues::node_type> spare_;  // empty entries with room for a key
    std::uint64_t revision_ = 0;
};

// Game code's door to the running engine's store: Prefs::GetInt("HIGHSCORE", 0).
class Prefs {
public:
    static int GetInt(std::string_view key, int fallback);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view fallback);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void Flush();
};

}  // namespace vorla
