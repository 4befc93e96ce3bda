// One stored preference as JSON, with the rules every store of prefs.json's kind keeps: a value is a
// 32-bit integer or a string, and nothing bigger than kMaxPrefsBytes is ours.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/prefs.h"

namespace vorla {

// Far above anything the game stores; a bigger text is not ours.
inline constexpr std::size_t kMaxPrefsBytes = 1 << 20;

// The value when it is one the game can have stored; nullopt for any other JSON value.
std::optional<PrefValue> PrefValueFromJson(const nlohmann::json& value);

// One value's JSON text ("42", "\"NORMAL\""). On nullopt, `fault` says why in a few words.
std::optional<PrefValue> ParsePrefValue(std::string_view text, std::string& fault);
std::string PrefValueToJson(const PrefValue& value);

}  // namespace vorla
