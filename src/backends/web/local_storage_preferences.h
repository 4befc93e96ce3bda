// SPDX-License-Identifier: MIT
// The browser's preferences store: each key of prefs.json in its own localStorage entry "vorla.<KEY>",
// holding the value's JSON text, written by the end of the frame that changed it.
//
// It keeps the file store's rules, one key at a time: an entry that is not valid JSON, holds neither a
// 32-bit integer nor a string, or is larger than any preferences file is moved aside to
// "vorla.<KEY>.corrupt" with one warning, and that key starts on its default. A value of the other kind
// than the game reads (a number where it reads a string) is copied there before the game can overwrite
// it. A change that would make the preferences larger than a preferences file may be is refused, with
// one warning. Storage that is blocked (private mode) or full costs one warning and the game plays on
// with its progress in memory. A second tab of the game keeps its progress in memory only, so it never
// overwrites the first tab's.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "backends/save_file/prefs_json.h"
#include "platform/prefs.h"

namespace vorla {

// The little of localStorage the store uses, so tests can stand in for the browser.
class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;
    // False when the page may not use storage at all.
    virtual bool available() const = 0;
    virtual std::vector<std::string> Keys() const = 0;
    virtual std::optional<std::string> Get(const std::string& key) const = 0;
    // False when the browser refused (quota, blocked).
    virtual bool Set(const std::string& key, const std::string& value) = 0;
    virtual void Remove(const std::string& key) = 0;
};

class LocalStoragePreferences : public MemoryPreferences {
public:
    static constexpr std::string_view kPrefix = "vorla.";
    static constexpr std::string_view kCorruptSuffix = ".corrupt";

    // `storage` must outlive the store. `otherTabOwns`: another tab of the game holds the progress.
    LocalStoragePreferences(KeyValueStorage& storage, bool otherTabOwns);
    ~LocalStoragePreferences() override;
    LocalStoragePreferences(const LocalStoragePreferences&) = delete;
    LocalStoragePreferences& operator=(const LocalStoragePreferences&) = delete;

    int GetInt(std::string_view key, int fallback) const override;
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void EndFrame() override;
    void Flush() override;

    // False when changes stay in memory this session.
    bool persistent() const { return persistent_; }

private:
    void Load();
    void LoadEntry(const std::string& entry, std::string_view key);
    bool SetAside(const std::string& entry, const std::string& text, std::string_view fault);
    void NoteKind(std::string_view key, bool wantInt) const;
    void KeepMisread();
    bool Admits(std::string_view key, const PrefValue& value);
    void Save();
    void GiveUp(std::string_view why);

    KeyValueStorage& storage_;
    bool persistent_ = true;
    PrefValues saved_;   // what storage holds now, as far as the store knows
    PrefValues loaded_;  // as read at start, to tell a value read as the other kind
    mutable std::set<std::string, std::less<>> misread_;
    std::set<std::string, std::less<>> misreadKept_;
    PrefsSizeGuard sizeGuard_;
    bool refusalWarned_ = false;
    std::uint64_t savedRevision_ = 0;
    std::uint64_t failedRevision_ = ~std::uint64_t{0};
    bool writeWarned_ = false;
};

}  // namespace vorla
