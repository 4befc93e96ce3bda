#include "backends/save_file/file_preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "backends/save_file/pref_json.h"
#include "platform/local_clock.h"
#include "platform/log.h"

namespace vorla {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kMaxFileBytes = kMaxPrefsBytes;

struct Parsed {
    PrefValues values;
    std::string fault;  // empty when the text is a good preferences object
};

std::string Describe(const std::string& what, int error) { return what + ": " + std::strerror(error); }

Parsed Parse(const std::string& text) {
    // The parser checks UTF-8 inside strings, and bytes outside strings are syntax errors anyway.
    const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return {{}, "not valid JSON text"};
    if (!json.is_object()) return {{}, "not a JSON object"};
    Parsed parsed;
    for (const auto& [key, value] : json.items()) {
        std::optional<PrefValue> stored = PrefValueFromJson(value);
        if (!stored) return {{}, "the value of \"" + key + "\" is neither a 32-bit integer nor a string"};
        parsed.values.emplace(key, std::move(*stored));
    }
    return parsed;
}

std::string Serialize(const PrefValues& values) {
    Json object = Json::object();
    for (const auto& entry : values)
        std::visit([&](const auto& v) { object[entry.first] = v; }, entry.second);
    // Invalid UTF-8 handed in by a caller is replaced rather than failing the whole save.
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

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
        if (text.size() > kMaxFileBytes) return true;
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

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

FilePreferences::FilePreferences(std::string directory, SaveProbe probe)
    : directory_(std::move(directory)), probe_(std::move(probe)) {
    if (OpenDirectory()) Load();
    savedRevision_ = revision();
}

FilePreferences::~FilePreferences() { Flush(); }

void FilePreferences::EndFrame() {
    // After a failed write, wait for the next change rather than failing again every frame.
    if (storage_ == Storage::Disk && revision() != savedRevision_ && revision() != failedRevision_) Save();
}

void FilePreferences::Flush() {
    if (storage_ != Storage::Disk) return;
    if (revision() != savedRevision_) Save();
    if (storage_ == Storage::Disk && revision() == savedRevision_ && !directorySynced_) SyncDirectory();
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
    return true;
}

void FilePreferences::Load() {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is a first start; one we cannot read must not be overwritten.
        if (errno != ENOENT) GiveUp(Describe("cannot read " + path_, errno));
        return;
    }
    std::string text;
    int error = 0;
    const bool read = ReadFile(fd, text, error);
    ::close(fd);
    if (!read) {
        GiveUp(Describe("cannot read " + path_, error));
        return;
    }
    if (text.size() > kMaxFileBytes) {
        MoveAside("larger than any preferences file");
        return;
    }
    Parsed parsed = Parse(text);
    if (!parsed.fault.empty()) {
        MoveAside(parsed.fault);
        return;
    }
    for (auto& [key, value] : parsed.values) {
        if (const int* n = std::get_if<int>(&value))
            SetInt(key, *n);
        else
            SetString(key, std::get<std::string>(value));
    }
}

void FilePreferences::MoveAside(std::string_view reason) {
    const std::string base = path_ + ".corrupt-" + Timestamp();
    std::string target = base;
    for (int n = 2; Exists(target); ++n) target = base + "-" + std::to_string(n);
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        GiveUp(
            Describe(path_ + " is damaged (" + std::string(reason) + ") and cannot be moved aside", errno));
        return;
    }
    Log::Warning({"preferences: ", path_, " is damaged (", reason, "); moved it to ", target,
                  " and started on defaults"});
}

void FilePreferences::Save() {
    const std::string temp = path_ + ".tmp";
    if (!WriteTemp(temp, Serialize(values()))) return;
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        WarnWriteFailed(Describe("cannot replace " + path_, errno));
        ::unlink(temp.c_str());
        return;
    }
    savedRevision_ = revision();
    directorySynced_ = false;
    writeWarned_ = false;
    Probe(SaveStep::Renamed);
}

bool FilePreferences::WriteTemp(const std::string& temp, const std::string& text) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        WarnWriteFailed(Describe("cannot write " + temp, errno));
        return false;
    }
    const std::size_t half = text.size() / 2;
    bool ok = WriteAll(fd, text.data(), half);
    if (ok && !Probe(SaveStep::TempHalfWritten)) {
        ::close(fd);
        return false;
    }
    ok = ok && WriteAll(fd, text.data() + half, text.size() - half) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        WarnWriteFailed(Describe("cannot write " + temp, error));
        ::unlink(temp.c_str());
        return false;
    }
    return Probe(SaveStep::TempSynced);
}

void FilePreferences::SyncDirectory() {
    // Some file systems refuse to sync a directory; the file itself is already whole, so that is no fault.
    const int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    directorySynced_ = true;
}

bool FilePreferences::Probe(SaveStep step) {
    if (!probe_ || probe_(step)) return true;
    storage_ = Storage::Crashed;
    return false;
}

void FilePreferences::GiveUp(std::string_view why) {
    storage_ = Storage::Memory;
    Log::Warning({"preferences: ", why, "; keeping them in memory this session"});
}

void FilePreferences::WarnWriteFailed(std::string_view why) {
    failedRevision_ = revision();
    // One line per run of failures: a full disk must not flood the log every frame.
    if (writeWarned_) return;
    writeWarned_ = true;
    Log::Warning({"preferences: ", why, "; keeping changes in memory and trying again at the next change"});
}

}  // namespace vorla
