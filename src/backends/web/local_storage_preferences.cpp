// SPDX-License-Identifier: MIT
#include "backends/web/local_storage_preferences.h"

#include "platform/log.h"

namespace vorla {

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the ending.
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
    // The order matters. Load fills the base store, loaded_ then remembers what was read, and
    // taking the revision last makes the loaded state count as saved, so an unchanged session
    // writes no values back.
    Load();
    loaded_ = values();
    sizeGuard_.Measured(PrefsText(values()).size());
    savedRevision_ = revision();
}

LocalStoragePreferences::~LocalStoragePreferences() { Flush(); }

int LocalStoragePreferences::GetInt(std::string_view key, int fallback) const {
    NoteKind(key, true);
    return MemoryPreferences::GetInt(key, fallback);
}

std::string LocalStoragePreferences::GetString(std::string_view key, std::string_view fallback) const {
    NoteKind(key, false);
    return MemoryPreferences::GetString(key, fallback);
}

void LocalStoragePreferences::SetInt(std::string_view key, int value) {
    if (Admits(key, PrefValue(value))) MemoryPreferences::SetInt(key, value);
}

void LocalStoragePreferences::SetString(std::string_view key, std::string_view value) {
    if (Admits(key, PrefValue(std::string(value)))) MemoryPreferences::SetString(key, value);
}

void LocalStoragePreferences::EndFrame() {
    if (!persistent_) return;
    KeepMisread();
    // After a refused write, wait for the next change rather than failing again every frame.
    if (revision() != savedRevision_ && revision() != failedRevision_) Save();
}

void LocalStoragePreferences::Flush() {
    // Unlike EndFrame, this ignores failedRevision_, so a save that was refused gets another try
    // here, including the last one from the destructor.
    if (!persistent_) return;
    KeepMisread();
    if (revision() != savedRevision_) Save();
}

void LocalStoragePreferences::Load() {
    // Keys() returns a list of its own, so SetAside can add and remove entries during the loop
    // without shifting what is still to be visited.
    for (const std::string& entry : storage_.Keys()) {
        const std::string_view name = entry;
        // Set-aside copies share the prefix, so without the suffix test "vorla.A.corrupt" would
        // load as a key named "A.corrupt".
        if (name.substr(0, kPrefix.size()) != kPrefix || EndsWith(name, kCorruptSuffix)) continue;
        const std::string_view key = name.substr(kPrefix.size());
        if (!key.empty()) LoadEntry(entry, key);
    }
}

void LocalStoragePreferences::LoadEntry(const std::string& entry, std::string_view key) {
    const std::optional<std::string> text = storage_.Get(entry);
    if (!text) return;
    ParsedPrefValue parsed = ParsePrefValueText(*text);
    if (!parsed.fault.empty()) {
        SetAside(entry, *text, parsed.fault);
        return;
    }
    if (const int* n = std::get_if<int>(&parsed.value))
        MemoryPreferences::SetInt(key, *n);
    else
        MemoryPreferences::SetString(key, std::get<std::string>(parsed.value));
    // Recording the value as already stored lets Save skip it until it changes. Damaged entries
    // never get here, so Save does not treat them as its own to remove.
    saved_.emplace(std::string(key), std::move(parsed.value));
}

// Reading happens in const getters; the copy is made at the end of the frame, before the save that
// would overwrite the value the game could not read.
void LocalStoragePreferences::NoteKind(std::string_view key, bool wantInt) const {
    const auto it = loaded_.find(key);
    // Equal means the kinds agree. If a string was loaded and GetInt asks, this compares false
    // with true and the key is noted. The value read at start decides, not the current one, since
    // that is what storage held.
    if (it == loaded_.end() || std::holds_alternative<int>(it->second) == wantInt) return;
    // Looking first avoids building a std::string on every repeated read of the same key.
    if (misread_.find(key) == misread_.end()) misread_.emplace(key);
}

void LocalStoragePreferences::KeepMisread() {
    for (const std::string& key : misread_) {
        // A key is marked before its copy is tried, so it gets one attempt and one warning even if
        // storage refuses the copy.
        if (!misreadKept_.insert(key).second) continue;
        const std::string entry = EntryOf(key), aside = entry + std::string(kCorruptSuffix);
        // The lookup cannot miss: NoteKind adds only keys found in loaded_, and loaded_ does not
        // change after the constructor.
        const bool isInt = std::holds_alternative<int>(loaded_.find(key)->second);
        const std::string what = entry + " holds " + (isInt ? "a number" : "a string") +
                                 " where the game reads " + (isInt ? "a string" : "a number");
        if (storage_.Set(aside, PrefValueText(loaded_.find(key)->second)))
            Log::Warning({"preferences: ", what, "; kept a copy at ", aside});
        else
            Log::Warning({"preferences: ", what, "; could not keep a copy at ", aside});
    }
}

bool LocalStoragePreferences::Admits(std::string_view key, const PrefValue& value) {
    if (sizeGuard_.Admits(values(), key, value)) return true;
    // Only this value stays out, so storage never holds more than the next start would read.
    if (!refusalWarned_)
        Log::Warning({"preferences: refused to store \"", key,
                      "\": the preferences would grow past their limit of ",
                      std::to_string(kMaxPrefsTextBytes), " bytes"});
    // Nothing resets this flag, so later refusals in the session are silent, whatever their key.
    refusalWarned_ = true;
    return false;
}

bool LocalStoragePreferences::SetAside(const std::string& entry, const std::string& text,
                                       std::string_view fault) {
    // Besides a second tab, this covers damaged entries met after an earlier one in the same load
    // could not be moved: they too stay where they are.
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
    // The original goes only after the copy has been stored, so a refused write cannot lose the
    // text.
    storage_.Remove(entry);
    Log::Warning({"preferences: ", entry, " is damaged (", fault, "); moved it to ", aside,
                  " and started it on its default"});
    return true;
}

void LocalStoragePreferences::Save() {
    bool ok = true;
    // One refused key does not stop the others. It keeps its old state in saved_, so the next Save
    // finds it different and tries it again, while keys that were written are skipped.
    for (const auto& [key, value] : values()) {
        const auto was = saved_.find(key);
        if (was != saved_.end() && was->second == value) continue;
        if (!storage_.Set(EntryOf(key), PrefValueText(value))) {
            ok = false;
            continue;
        }
        saved_.insert_or_assign(key, value);
    }
    // The second pass deletes entries whose key has left the store. It walks saved_, so it touches
    // only entries that were loaded or written here, and erase supplies the next iterator because
    // the current one becomes invalid.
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
    // savedRevision_ stays behind on purpose, so the change still counts as unsaved. If revision 7
    // is refused, EndFrame stays quiet while the revision is 7 and saves again at 8.
    failedRevision_ = revision();
    // One line per run of refusals: a full storage must not flood the console every frame.
    if (writeWarned_) return;
    writeWarned_ = true;
    Log::Warning(
        "preferences: the browser's storage is full or blocked; keeping changes in memory and "
        "trying again at the next change");
}

void LocalStoragePreferences::GiveUp(std::string_view why) {
    // Nothing sets this back to true, so EndFrame, Flush and the destructor write nothing from
    // here on.
    persistent_ = false;
    Log::Warning({"preferences: ", why, "; keeping them in memory this session"});
}

}  // namespace vorla
