// SPDX-License-Identifier: MIT
#include "backends/save_file/prefs_json.h"

#include <climits>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace vorla {

namespace {

using Json = nlohmann::json;

// A JSON string escapes a byte in at most 6 (\u00XX); the rest is quotes, colon, indent and newline.
constexpr std::size_t kEscapeFactor = 6;
constexpr std::size_t kEntryOverhead = 16;
constexpr std::size_t kIntDigits = 11;

bool IsStorableInt(const Json& value) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    const std::int64_t n = value.get<std::int64_t>();
    return n >= INT_MIN && n <= INT_MAX;
}

// The value when it is one the game can have stored.
std::optional<PrefValue> StorableValue(const Json& value) {
    if (IsStorableInt(value)) return PrefValue(value.get<int>());
    if (value.is_string()) return PrefValue(value.get<std::string>());
    return std::nullopt;
}

// What makes a text damaged before it is parsed; null when nothing does.
const char* RawTextFault(std::string_view text) {
    if (text.size() > kMaxPrefsTextBytes) return "larger than any preferences file";
    // The parser takes a NUL byte for the end of the text and would accept what came before it. JSON
    // text never holds one (inside strings it must be escaped), so any NUL means a damaged file.
    if (text.find('\0') != std::string_view::npos) return "holds NUL bytes, as a torn write leaves";
    return nullptr;
}

std::size_t EntryBound(std::string_view key, const PrefValue& value) {
    const std::string* text = std::get_if<std::string>(&value);
    return kEscapeFactor * key.size() + (text ? kEscapeFactor * text->size() : kIntDigits) + kEntryOverhead;
}

}  // namespace

ParsedPrefs ParsePrefsText(std::string_view text) {
    if (const char* fault = RawTextFault(text)) return {{}, fault};
    // The parser checks UTF-8 inside strings, and bytes outside strings are syntax errors anyway.
    const Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return {{}, "not valid JSON text"};
    if (!json.is_object()) return {{}, "not a JSON object"};
    ParsedPrefs parsed;
    for (const auto& [key, value] : json.items()) {
        std::optional<PrefValue> stored = StorableValue(value);
        if (!stored) return {{}, "the value of \"" + key + "\" is neither a 32-bit integer nor a string"};
        parsed.values.emplace(key, std::move(*stored));
    }
    return parsed;
}

ParsedPrefValue ParsePrefValueText(std::string_view text) {
    if (const char* fault = RawTextFault(text)) return {{}, fault};
    const Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return {{}, "not valid JSON text"};
    std::optional<PrefValue> stored = StorableValue(json);
    if (!stored) return {{}, "neither a 32-bit integer nor a string"};
    return {std::move(*stored), {}};
}

std::string PrefValueText(const PrefValue& value) {
    // Invalid UTF-8 handed in by a caller is replaced rather than failing the save.
    return std::visit(
        [](const auto& v) { return Json(v).dump(-1, ' ', false, Json::error_handler_t::replace); }, value);
}

std::string PrefsText(const PrefValues& values) {
    Json object = Json::object();
    for (const auto& entry : values)
        std::visit([&](const auto& v) { object[entry.first] = v; }, entry.second);
    // Invalid UTF-8 handed in by a caller is replaced rather than failing the whole save.
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool PrefsSizeGuard::Admits(const PrefValues& values, std::string_view key, const PrefValue& value) {
    const std::size_t bound = bound_ + EntryBound(key, value);
    if (bound <= kMaxPrefsTextBytes) {
        bound_ = bound;
        return true;
    }
    PrefValues candidate = values;
    const auto it = candidate.find(key);
    if (it != candidate.end())
        it->second = value;
    else
        candidate.emplace(std::string(key), value);
    const std::size_t exact = PrefsText(candidate).size();
    if (exact > kMaxPrefsTextBytes) return false;
    bound_ = exact;
    return true;
}

}  // namespace vorla
