// SPDX-License-Identifier: MIT
// The device's language from this process's environment (LC_ALL, LC_MESSAGES, LANG), or the --lang value.
#pragma once

#include <string_view>

#include "platform/system_language.h"

namespace vorla {

SystemLanguage LanguageFromEnvironment(std::string_view override = {});

}  // namespace vorla
