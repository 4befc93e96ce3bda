// SPDX-License-Identifier: MIT
#include "backends/save_file/data_directory.h"

#include <cstdlib>

namespace vorla {

namespace {

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::string DataDirectory(std::string_view xdgDataHome, std::string_view home) {
    // A relative XDG_DATA_HOME is invalid and must be ignored, or the data would follow the working
    // directory.
    if (!xdgDataHome.empty() && xdgDataHome.front() == '/') return std::string(xdgDataHome) + "/vorla";
    if (!home.empty()) return std::string(home) + "/.local/share/vorla";
    return {};
}

std::string DefaultDataDirectory() { return DataDirectory(Env("XDG_DATA_HOME"), Env("HOME")); }

}  // namespace vorla
