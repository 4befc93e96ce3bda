// SPDX-License-Identifier: MIT
// The desktop's preferences store: prefs.json in the data directory, the text of prefs_json.h.
//
// One copy of the game at a time owns a data directory: the store takes an exclusive lock on
// prefs.json.lock as it opens. A second copy on the same directory reads the player's progress, says
// once that it will not save, and keeps its changes in memory, so two windows (or a window and the
// simulator) never write over each other.
//
// Changes are handed at the end of the frame that made them, once however many there were, to a writer
// thread, which writes the newest text it holds; the frame never waits for the disk, and a kill loses at
// most what the writer had not finished, a frame or two. Flush waits until everything is written and
// the directory synced. Every write goes to a temporary file of its own in the same directory that is
// synced before it replaces the old file, so a crash at any moment leaves the old file or the new one,
// whole. The directory is synced at most once a second, and at every Flush. A symlinked prefs.json is
// written through to its target. Temporary files that a killed copy left behind are deleted by the next
// owner. The writer's warnings are logged on the game's thread, at the end of a frame.
//
// A file that does not read as such an object is moved aside whole to prefs.json.corrupt-<time>, with
// one warning, and the game starts on defaults: a file we did not write is not trusted in part. A value
// that the game reads as the other kind (a score stored as a string) keeps a copy of the file aside,
// once, before anything overwrites it. A value that would take the file past its size limit is refused
// with a warning. When the directory cannot be made or written, or the file cannot be read or is not a
// regular file, one warning is logged and the preferences live in memory for the session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "backends/save_file/prefs_json.h"
#include "platform/prefs.h"

namespace vorla {

class FilePreferences : public MemoryPreferences {
public:
    // Points inside a write, for tests that simulate a crash there.
    enum class SaveStep { TempHalfWritten, TempSynced, Renamed };
    // Called on the writer thread at each step of every write; false stops the store there as a killed
    // process would stop, and it writes nothing more.
    using SaveProbe = std::function<bool(SaveStep)>;

    explicit FilePreferences(std::string directory, SaveProbe probe = {});
    ~FilePreferences() override;
    FilePreferences(const FilePreferences&) = delete;
    FilePreferences& operator=(const FilePreferences&) = delete;

    int GetInt(std::string_view key, int fallback) const override;
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void EndFrame() override;
    void Flush() override;

    const std::string& directory() const { return directory_; }
    const std::string& path() const { return path_; }
    // False when storage failed for good this session and the store lives in memory.
    bool persistent() const { return storage_ == Storage::Disk; }
    // True when another copy of the game holds the data directory.
    bool inUse() const { return inUse_; }
    // What this copy tells the player then.
    std::string InUseNotice() const;

private:
    enum class Storage { Disk, Memory };

    // Owns a file descriptor.
    class Fd {
    public:
        explicit Fd(int fd = -1) : fd_(fd) {}
        ~Fd();
        Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
        Fd& operator=(Fd&& other) noexcept {
            std::swap(fd_, other.fd_);
            return *this;
        }
        int get() const { return fd_; }

    private:
        int fd_;
    };

    bool OpenDirectory();
    bool Lock();
    void DeleteStaleTemps();
    void Load();
    void MoveAside(std::string_view reason);
    void KeepMisreadFile();
    void NoteKind(std::string_view key, bool wantInt) const;
    bool Admits(std::string_view key, const PrefValue& value);
    void HandOff();
    void LogWriterWarnings();
    void GiveUp(std::string_view why);

    class Writer;

    std::string directory_;
    std::string path_;      // prefs.json in the data directory
    std::string savePath_;  // the file written: path_, or a symlink's target
    Fd lock_;
    Storage storage_ = Storage::Disk;
    bool inUse_ = false;
    std::string loadedText_;  // the file as read at start, for the copy kept when a value is misread
    PrefValues loaded_;
    mutable std::string misreadKey_;
    bool misreadKept_ = false;
    PrefsSizeGuard sizeGuard_;
    bool refusalWarned_ = false;
    std::uint64_t handedRevision_ = 0;
    std::unique_ptr<Writer> writer_;  // only while this copy owns the directory
};

}  // namespace vorla
