// SPDX-License-Identifier: MIT
#include "app/storage_replay_shelf.h"

namespace vorla {

// Maps replay names to storage keys by adding a fixed prefix, and back by cutting it off, so a
// listing picks the replays out of the storage's other entries. Calls go straight to the storage;
// the shelf keeps no copy of names or texts.
std::string StorageReplayShelf::Where(const std::string& name) const { return std::string(kPrefix) + name; }

std::vector<std::string> StorageReplayShelf::Names() const {
    std::vector<std::string> names;
    // A key that is the bare prefix is skipped, so an empty name is never listed.
    for (const std::string& key : storage_.Keys())
        if (key.size() > kPrefix.size() && key.compare(0, kPrefix.size(), kPrefix) == 0)
            names.push_back(key.substr(kPrefix.size()));
    return names;
}

std::optional<std::string> StorageReplayShelf::Read(const std::string& name, std::string&) const {
    return storage_.Get(Where(name));
}

bool StorageReplayShelf::Write(const std::string& name, const std::string& text, std::string& error) {
    // One entry is set whole or not at all.
    if (storage_.Set(Where(name), text)) return true;
    error = "it is full or blocked";
    return false;
}

void StorageReplayShelf::Remove(const std::string& name) { storage_.Remove(Where(name)); }

}  // namespace vorla
