#include "backends/save_file/pref_json.h"

#include <climits>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace vorla {

namespace {

using Json = nlohmann::json;

bool IsStorableInt(const Json& value) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    const std::int64_t n = value.get<std::int64_t>();
    return n >= INT_MIN && n <= INT_MAX;
}

}  // namespace

std::optional<PrefValue> PrefValueFromJson(const Json& value) {
    if (IsStorableInt(value)) return PrefValue(value.get<int>());
    if (value.is_string()) return PrefValue(value.get<std::string>());
    return std::nullopt;
}

std::optional<PrefValue> ParsePrefValue(std::string_view text, std::string& fault) {
    if (text.size() > kMaxPrefsBytes) {
        fault = "larger than any preference";
        return std::nullopt;
    }
    // The parser checks UTF-8 inside strings, and bytes outside strings are syntax errors anyway.
    const Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        fault = "not valid JSON text";
        return std::nullopt;
    }
    std::optional<PrefValue> value = PrefValueFromJson(json);
    if (!value) fault = "neither a 32-bit integer nor a string";
    return value;
}

std::string PrefValueToJson(const PrefValue& value) {
    // Invalid UTF-8 handed in by a caller is replaced rather than failing the save.
    return std::visit(
        [](const auto& v) { return Json(v).dump(-1, ' ', false, Json::error_handler_t::replace); }, value);
}

}  // namespace vorla
