// SPDX-License-Identifier: MIT
#include "app/replay_directory.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "app/sim_replay.h"

namespace vorla {

namespace fs = std::filesystem;

namespace {

// Keeps each replay as one text file in a directory. Where turns a name into its path for Read,
// Write and Remove, and Names goes the other way by stripping the extension. Only Write creates
// the directory, so the other calls have to cope with its absence.
constexpr const char* kExtension = ".replay";

}  // namespace

std::vector<std::string> ReplayDirectory::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing directory sets `ec` and gives an empty list; an error midway ends the walk and
    // keeps the names found so far.
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == kExtension) names.push_back(it->path().stem().string());
    return names;
}

std::string ReplayDirectory::Where(const std::string& name) const { return dir_ + "/" + name + kExtension; }

std::optional<std::string> ReplayDirectory::Read(const std::string& name, std::string& error) const {
    const std::string path = Where(name);
    std::error_code ec;
    // Nullopt with `error` untouched means there is no such replay, as opposed to one that cannot
    // be read.
    if (!fs::exists(path, ec)) return std::nullopt;
    std::string text;
    if (ReadTextFile(path, text)) return text;
    error = "cannot read the replay " + path;
    return std::nullopt;
}

bool ReplayDirectory::Write(const std::string& name, const std::string& text, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    const std::string path = Where(name);
    // Written aside and renamed over the old one, so a crash never leaves half a replay.
    const std::string temp = path + "." + std::to_string(std::random_device{}()) + ".tmp";
    const bool written = !ec && WriteTextFile(temp, text);
    if (written) fs::rename(temp, path, ec);
    if (written && !ec) return true;
    error = ec ? ec.message() : "cannot write " + temp;
    // The message is taken first, since this call overwrites `ec`.
    fs::remove(temp, ec);
    return false;
}

void ReplayDirectory::Remove(const std::string& name) {
    std::error_code ignored;  // one that stays is only a few hundred bytes
    fs::remove(Where(name), ignored);
}

}  // namespace vorla
