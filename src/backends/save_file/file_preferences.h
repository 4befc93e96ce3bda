// SPDX-License-Identifier: MIT
// The desktop's preferences store: prefs.json in the data directory, one flat JSON object from key to a
// 32-bit integer or a string.
//
// Changes are written at the end of the frame that made them, once however many there were, so a kill
// loses at most that frame's changes. Every write goes to a temporary file in the same directory that is
// synced before it replaces the old file, so a crash at any moment leaves the old file or the new one,
// whole; Flush also syncs the directory, so the new file survives a power cut.
//
// A file that does not read as such an object (not JSON, cut short, not UTF-8, not an object, or any
// value that is neither a 32-bit integer nor a string) is moved aside whole to prefs.json.corrupt-<time>,
// with one warning, and the game starts on defaults: a file we did not write is not trusted in part.
// When the directory cannot be made or written, or the file cannot be read, one warning is logged and the
// preferences live in memory for the session.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/prefs.h"

namespace vorla {

class FilePreferences : public MemoryPreferences {
public:
    // Points inside a write, for tests that simulate a crash there.
    enum class SaveStep { TempHalfWritten, TempSynced, Renamed };
    // Called at each step of every write; false stops the store there as a killed process would stop,
    // and it writes nothing more.
    using SaveProbe = std::function<bool(SaveStep)>;

    explicit FilePreferences(std::string directory, SaveProbe probe = {});
    ~FilePreferences() override;
    FilePreferences(const FilePreferences&) = delete;
    FilePreferences& operator=(const FilePreferences&) = delete;

    void EndFrame() override;
    void Flush() override;

    const std::string& path() const { return path_; }
    // False when storage failed for good this session and the store lives in memory.
    bool persistent() const { return storage_ == Storage::Disk; }

private:
    enum class Storage { Disk, Memory, Crashed };

    bool OpenDirectory();
    void Load();
    void MoveAside(std::string_view reason);
    void Save();
    bool WriteTemp(const std::string& temp, const std::string& text);
    void SyncDirectory();
    bool Probe(SaveStep step);
    void GiveUp(std::string_view why);
    void WarnWriteFailed(std::string_view why);

    std::string directory_;
    std::string path_;
    SaveProbe probe_;
    Storage storage_ = Storage::Disk;
    std::uint64_t savedRevision_ = 0;
    std::uint64_t failedRevision_ = ~std::uint64_t{0};
    bool directorySynced_ = true;
    bool writeWarned_ = false;
};

}  // namespace vorla
