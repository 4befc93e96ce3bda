#include "backends/web/local_storage_preferences.h"

#include "backends/save_file/pref_json.h"
#include "platform/log.h"

namespace vorla {

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::string EntryOf(std::string_view key) {
    return std::string(LocalStoragePreferences::kPrefix) + std::string(key);
}

}  // namespace

LocalStoragePreferences::LocalStoragePreferences(KeyValueStorage& storage, bool otherTabOwns)
    : storage_(storage) {
    if (!storage_.available()) {
        GiveUp("the browser does not let the page use storage");
        return;
    }
    // The other tab owns storage: this one reads it and writes nothing, not even a damaged entry aside.
    if (otherTabOwns) GiveUp("the game is open in another tab, which keeps the progress");
    Load();
    savedRevision_ = revision();
}

LocalStoragePreferences::~LocalStoragePreferences() { Flush(); }

void LocalStoragePreferences::EndFrame() {
    // After a refused write, wait for the next change rather than failing again every frame.
    if (persistent_ && revision() != savedRevision_ && revision() != failedRevision_) Save();
}

void LocalStoragePreferences::Flush() {
    if (persistent_ && revision() != savedRevision_) Save();
}

void LocalStoragePreferences::Load() {
    for (const std::string& entry : storage_.Keys()) {
        const std::string_view name = entry;
        if (name.substr(0, kPrefix.size()) != kPrefix || EndsWith(name, kCorruptSuffix)) continue;
        const std::string_view key = name.substr(kPrefix.size());
        if (!key.empty()) LoadEntry(entry, key);
    }
}

void LocalStoragePreferences::LoadEntry(const std::string& entry, std::string_view key) {
    const std::optional<std::string> text = storage_.Get(entry);
    if (!text) return;
    std::string fault;
    const std::optional<PrefValue> value = ParsePrefValue(*text, fault);
    if (!value) {
        SetAside(entry, *text, fault);
        return;
    }
    if (const int* n = std::get_if<int>(&*value))
        SetInt(key, *n);
    else
        SetString(key, std::get<std::string>(*value));
    saved_.emplace(std::string(key), *value);
}

bool LocalStoragePreferences::SetAside(const std::string& entry, const std::string& text,
                                       std::string_view fault) {
    if (!persistent_) {
        Log::Warning(
            {"preferences: ", entry, " is damaged (", fault, "); this session starts it on its default"});
        return false;
    }
    const std::string aside = entry + std::string(kCorruptSuffix);
    if (!storage_.Set(aside, text)) {
        // Not ours, yet not ours to overwrite either.
        GiveUp(entry + " is damaged (" + std::string(fault) + ") and cannot be moved aside");
        return false;
    }
    storage_.Remove(entry);
    Log::Warning({"preferences: ", entry, " is damaged (", fault, "); moved it to ", aside,
                  " and started it on its default"});
    return true;
}

void LocalStoragePreferences::Save() {
    bool ok = true;
    for (const auto& [key, value] : values()) {
        const auto was = saved_.find(key);
        if (was != saved_.end() && was->second == value) continue;
        if (!storage_.Set(EntryOf(key), PrefValueToJson(value))) {
            ok = false;
            continue;
        }
        saved_.insert_or_assign(key, value);
    }
    for (auto it = saved_.begin(); it != saved_.end();) {
        if (HasKey(it->first)) {
            ++it;
            continue;
        }
        storage_.Remove(EntryOf(it->first));
        it = saved_.erase(it);
    }
    if (ok) {
        savedRevision_ = revision();
        writeWarned_ = false;
        return;
    }
    failedRevision_ = revision();
    // One line per run of refusals: a full storage must not flood the console every frame.
    if (writeWarned_) return;
    writeWarned_ = true;
    Log::Warning(
        "preferences: the browser's storage is full or blocked; keeping changes in memory and "
        "trying again at the next change");
}

void LocalStoragePreferences::GiveUp(std::string_view why) {
    persistent_ = false;
    Log::Warning({"preferences: ", why, "; keeping them in memory this session"});
}

}  // namespace vorla
