// SPDX-License-Identifier: MIT
#include "backends/system/environment_language.h"

#include <cstdlib>

namespace vorla {

namespace {

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    // getenv returns null for an unset variable, and a string_view must not be built from null, so
    // unset reads the same as empty.
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

SystemLanguage LanguageFromEnvironment(std::string_view override) {
    return SystemLanguage::Resolve(override, Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG"));
}

}  // namespace vorla
