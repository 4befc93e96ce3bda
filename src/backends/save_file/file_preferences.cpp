// SPDX-License-Identifier: MIT
#include "backends/save_file/file_preferences.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/local_clock.h"
#include "platform/log.h"

namespace vorla {

namespace {

constexpr auto kDirectorySyncInterval = std::chrono::seconds(1);

std::string Describe(const std::string& what, int error) { return what + ": " + std::strerror(error); }

bool ReadFile(int fd, std::string& text, int& error) {
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxPrefsTextBytes) return true;
    }
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// UTC, sortable, safe in file names.
std::string Timestamp() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    const DateTime t = DateTimeFromTicks(TicksFromUnixSeconds(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A name for a kept-aside copy that no earlier copy holds.
std::string AsideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    for (int n = 2; Exists(target); ++n) target = base + "-" + std::to_string(n);
    return target;
}

std::string Directory(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file a write must replace: prefs.json itself, or the file its symlink names, so the link and its
// target stay what the player made them.
std::string SaveTarget(const std::string& path) {
    namespace fs = std::filesystem;
    constexpr int kMostLinks = 40;  // as the kernel allows, so a loop of links ends
    fs::path file = path;
    std::error_code error;
    for (int i = 0; i < kMostLinks && fs::is_symlink(file, error); ++i) {
        const fs::path target = fs::read_symlink(file, error);
        if (error) return path;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file.lexically_normal().string();
}

}  // namespace

FilePreferences::Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

// Writes the newest text it was handed from a thread of its own. Everything the two threads share is
// under mutex_; the probe and the failure warning's state belong to the writer thread alone.
class FilePreferences::Writer {
public:
    Writer(std::string savePath, SaveProbe probe)
        : savePath_(std::move(savePath)), probe_(std::move(probe)), thread_([this] { Run(); }) {}
    ~Writer() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // A newer text replaces one still waiting: only the newest needs to reach the disk.
    void Write(std::string text, std::uint64_t revision) {
        {
            const std::lock_guard lock(mutex_);
            pending_.swap(text);
            pendingRevision_ = revision;
            hasPending_ = true;
        }
        wake_.notify_all();
    }

    // Waits until everything handed over is written (or failed) and the directory is synced; returns the
    // revision last written whole.
    std::uint64_t Settle() {
        std::unique_lock lock(mutex_);
        ++settling_;
        wake_.notify_all();
        wake_.wait(lock, [this] { return stopped_ || (!hasPending_ && !busy_ && directorySynced_); });
        --settling_;
        return writtenRevision_;
    }

    void SetWritten(std::uint64_t revision) {
        const std::lock_guard lock(mutex_);
        writtenRevision_ = revision;
    }

    // Warnings the writer met since the last call, for the game's thread to log.
    std::vector<std::string> TakeWarnings() {
        const std::lock_guard lock(mutex_);
        return std::exchange(warnings_, {});
    }

private:
    enum class Outcome { Written, Failed, Stopped };

    void Run();
    void WriteNext(std::unique_lock<std::mutex>& lock);
    void SyncDirectoryWhenDue(std::unique_lock<std::mutex>& lock);
    Outcome Save(const std::string& text);
    Outcome WriteTemp(std::string& temp, const std::string& text);
    void SyncDirectory();
    bool Probe(SaveStep step) { return !probe_ || probe_(step); }
    void WarnWriteFailed(std::string_view why);

    const std::string savePath_;
    SaveProbe probe_;
    bool writeWarned_ = false;  // writer thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    std::uint64_t pendingRevision_ = 0;
    bool hasPending_ = false;
    bool busy_ = false;
    bool directorySynced_ = true;
    std::chrono::steady_clock::time_point lastDirectorySync_{};
    std::uint64_t writtenRevision_ = 0;
    int settling_ = 0;
    bool stopping_ = false;
    bool stopped_ = false;  // a probe stopped the writer as a kill would
    std::vector<std::string> warnings_;
    std::thread thread_;  // last: it starts once everything above is made
};

void FilePreferences::Writer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (hasPending_ && !stopped_)
            WriteNext(lock);
        else if (!directorySynced_ && !stopped_)
            SyncDirectoryWhenDue(lock);
        else if (stopping_)
            return;
        else
            wake_.wait(lock);
    }
}

// Writes without the lock, so the game can hand over a newer text meanwhile.
void FilePreferences::Writer::WriteNext(std::unique_lock<std::mutex>& lock) {
    const std::string text = std::exchange(pending_, {});
    const std::uint64_t revision = pendingRevision_;
    hasPending_ = false;
    busy_ = true;
    lock.unlock();
    const Outcome outcome = Save(text);
    lock.lock();
    busy_ = false;
    if (outcome == Outcome::Written) {
        writtenRevision_ = revision;
        directorySynced_ = false;
    }
    stopped_ = stopped_ || outcome == Outcome::Stopped;
    wake_.notify_all();
}

// At most once a second, unless the game waits for it or the store closes.
void FilePreferences::Writer::SyncDirectoryWhenDue(std::unique_lock<std::mutex>& lock) {
    const auto due = lastDirectorySync_ + kDirectorySyncInterval;
    if (!stopping_ && settling_ == 0 && std::chrono::steady_clock::now() < due) {
        wake_.wait_until(lock, due);
        return;
    }
    lock.unlock();
    SyncDirectory();
    lock.lock();
    directorySynced_ = true;
    lastDirectorySync_ = std::chrono::steady_clock::now();
    wake_.notify_all();
}

FilePreferences::Writer::Outcome FilePreferences::Writer::Save(const std::string& text) {
    std::string temp;
    if (const Outcome made = WriteTemp(temp, text); made != Outcome::Written) return made;
    if (::rename(temp.c_str(), savePath_.c_str()) != 0) {
        WarnWriteFailed(Describe("cannot replace " + savePath_, errno));
        ::unlink(temp.c_str());
        return Outcome::Failed;
    }
    writeWarned_ = false;
    return Probe(SaveStep::Renamed) ? Outcome::Written : Outcome::Stopped;
}

// A name of its own for every write: two writers can never share, truncate or rename each other's file.
FilePreferences::Writer::Outcome FilePreferences::Writer::WriteTemp(std::string& temp,
                                                                    const std::string& text) {
    temp = savePath_ + ".tmp-XXXXXX";
    const Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        WarnWriteFailed(Describe("cannot write a temporary file beside " + savePath_, errno));
        return Outcome::Failed;
    }
    const std::size_t half = text.size() / 2;
    bool ok = ::fchmod(fd.get(), 0644) == 0 && WriteAll(fd.get(), text.data(), half);
    if (ok && !Probe(SaveStep::TempHalfWritten)) return Outcome::Stopped;
    ok = ok && WriteAll(fd.get(), text.data() + half, text.size() - half) && ::fsync(fd.get()) == 0;
    if (!ok) {
        WarnWriteFailed(Describe("cannot write " + temp, errno));
        ::unlink(temp.c_str());
        return Outcome::Failed;
    }
    return Probe(SaveStep::TempSynced) ? Outcome::Written : Outcome::Stopped;
}

void FilePreferences::Writer::SyncDirectory() {
    // Some file systems refuse to sync a directory; the file itself is already whole, so that is no fault.
    const Fd fd(::open(Directory(savePath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

void FilePreferences::Writer::WarnWriteFailed(std::string_view why) {
    // One line per run of failures: a full disk must not flood the log every frame.
    if (writeWarned_) return;
    writeWarned_ = true;
    const std::lock_guard lock(mutex_);
    warnings_.push_back("preferences: " + std::string(why) +
                        "; keeping changes in memory and trying again at the next change");
}

FilePreferences::FilePreferences(std::string directory, SaveProbe probe) : directory_(std::move(directory)) {
    if (OpenDirectory()) {
        if (Lock()) DeleteStaleTemps();
        Load();
    }
    handedRevision_ = revision();
    sizeGuard_.Measured(PrefsText(values()).size());
    if (storage_ == Storage::Disk) {
        writer_ = std::make_unique<Writer>(savePath_, std::move(probe));
        writer_->SetWritten(handedRevision_);
    }
}

FilePreferences::~FilePreferences() {
    Flush();
    writer_.reset();
    LogWriterWarnings();
}

std::string FilePreferences::InUseNotice() const {
    return directory_ + " is in use by another Vorla; this copy will not save progress";
}

int FilePreferences::GetInt(std::string_view key, int fallback) const {
    NoteKind(key, true);
    return MemoryPreferences::GetInt(key, fallback);
}

std::string FilePreferences::GetString(std::string_view key, std::string_view fallback) const {
    NoteKind(key, false);
    return MemoryPreferences::GetString(key, fallback);
}

void FilePreferences::SetInt(std::string_view key, int value) {
    if (Admits(key, PrefValue(value))) MemoryPreferences::SetInt(key, value);
}

void FilePreferences::SetString(std::string_view key, std::string_view value) {
    if (Admits(key, PrefValue(std::string(value)))) MemoryPreferences::SetString(key, value);
}

void FilePreferences::EndFrame() {
    if (!writer_) return;
    KeepMisreadFile();
    // Each change is handed over once: after a failed write the writer waits for the next change rather
    // than failing again every frame.
    if (revision() != handedRevision_) HandOff();
    LogWriterWarnings();
}

void FilePreferences::Flush() {
    if (!writer_) return;
    KeepMisreadFile();
    // A change whose write failed is tried again: the caller is about to rely on it.
    if (revision() != handedRevision_ || writer_->Settle() != revision()) HandOff();
    writer_->Settle();
    LogWriterWarnings();
}

void FilePreferences::HandOff() {
    std::string text = PrefsText(values());
    sizeGuard_.Measured(text.size());
    handedRevision_ = revision();
    writer_->Write(std::move(text), handedRevision_);
}

void FilePreferences::LogWriterWarnings() {
    if (!writer_) return;
    for (const std::string& line : writer_->TakeWarnings()) Log::Warning(line);
}

bool FilePreferences::OpenDirectory() {
    if (directory_.empty()) {
        GiveUp("no data directory (neither XDG_DATA_HOME nor HOME is set)");
        return false;
    }
    path_ = directory_ + "/prefs.json";
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (!error && !std::filesystem::is_directory(directory_, error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
        GiveUp("cannot make the data directory " + directory_ + ": " + error.message());
        return false;
    }
    savePath_ = SaveTarget(path_);
    return true;
}

// True when this copy owns the directory. Without the lock the store still reads, so the player sees
// their progress, but never writes.
bool FilePreferences::Lock() {
    const std::string lockPath = path_ + ".lock";
    Fd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (fd.get() < 0) {
        GiveUp(Describe("cannot open " + lockPath, errno));
        return false;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            inUse_ = true;
            storage_ = Storage::Memory;
            Log::Warning(InUseNotice());
        } else {
            GiveUp(Describe("cannot lock " + lockPath, errno));
        }
        return false;
    }
    lock_ = std::move(fd);
    return true;
}

// Only the owner gets here, so every temporary file is a dead copy's.
void FilePreferences::DeleteStaleTemps() {
    const std::string dir = Directory(savePath_);
    const std::string prefix = BaseName(savePath_) + ".tmp";
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // "prefs.json.tmp" itself is the one name older versions used.
        if (name.rfind(prefix, 0) != 0 || (name.size() > prefix.size() && name[prefix.size()] != '-'))
            continue;
        ::unlinkat(::dirfd(listing), name.c_str(), 0);
    }
    ::closedir(listing);
}

void FilePreferences::Load() {
    // Non-blocking and checked before reading: a FIFO or a device in its place must not hang the game.
    const Fd fd(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        // A missing file is a first start; one we cannot read must not be overwritten.
        if (errno != ENOENT) GiveUp(Describe("cannot read " + path_, errno));
        return;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        GiveUp(Describe("cannot read " + path_, errno));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        GiveUp(path_ + " is not a regular file");
        return;
    }
    std::string text;
    int error = 0;
    if (!ReadFile(fd.get(), text, error)) {
        GiveUp(Describe("cannot read " + path_, error));
        return;
    }
    ParsedPrefs parsed = ParsePrefsText(text);
    if (!parsed.fault.empty()) {
        // A copy that does not own the directory leaves the file to its owner.
        if (storage_ == Storage::Disk) MoveAside(parsed.fault);
        return;
    }
    for (const auto& [key, value] : parsed.values) {
        if (const int* n = std::get_if<int>(&value))
            MemoryPreferences::SetInt(key, *n);
        else
            MemoryPreferences::SetString(key, std::get<std::string>(value));
    }
    loaded_ = std::move(parsed.values);
    loadedText_ = std::move(text);
}

void FilePreferences::MoveAside(std::string_view reason) {
    const std::string target = AsideName(path_);
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        GiveUp(
            Describe(path_ + " is damaged (" + std::string(reason) + ") and cannot be moved aside", errno));
        return;
    }
    Log::Warning({"preferences: ", path_, " is damaged (", reason, "); moved it to ", target,
                  " and started on defaults"});
}

// Reading happens in const getters; the copy is written at the end of the frame, before the save that
// would overwrite the value the game could not read.
void FilePreferences::NoteKind(std::string_view key, bool wantInt) const {
    if (misreadKept_ || !misreadKey_.empty()) return;
    const auto it = loaded_.find(key);
    if (it != loaded_.end() && std::holds_alternative<int>(it->second) != wantInt) misreadKey_ = key;
}

void FilePreferences::KeepMisreadFile() {
    if (misreadKept_ || misreadKey_.empty()) return;
    misreadKept_ = true;
    const std::string target = AsideName(path_);
    const Fd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    const bool kept =
        fd.get() >= 0 && WriteAll(fd.get(), loadedText_.data(), loadedText_.size()) && ::fsync(fd.get()) == 0;
    const bool isInt = std::holds_alternative<int>(loaded_.find(misreadKey_)->second);
    const std::string what = std::string("\"") + misreadKey_ + "\" holds " +
                             (isInt ? "a number" : "a string") + " where the game reads " +
                             (isInt ? "a string" : "a number");
    if (kept)
        Log::Warning({"preferences: ", path_, ": ", what, "; kept a copy of the file at ", target});
    else
        Log::Warning({"preferences: ", path_, ": ", what, "; could not keep a copy at ", target});
}

bool FilePreferences::Admits(std::string_view key, const PrefValue& value) {
    if (sizeGuard_.Admits(values(), key, value)) return true;
    // The rest of the save goes on; only this value stays out, so the file never grows past what the
    // next start would read.
    if (!refusalWarned_)
        Log::Warning({"preferences: refused to store \"", key, "\": the file would grow past its limit of ",
                      std::to_string(kMaxPrefsTextBytes), " bytes"});
    refusalWarned_ = true;
    return false;
}

void FilePreferences::GiveUp(std::string_view why) {
    storage_ = Storage::Memory;
    Log::Warning({"preferences: ", why, "; keeping them in memory this session"});
}

}  // namespace vorla
