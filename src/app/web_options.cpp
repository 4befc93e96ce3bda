// SPDX-License-Identifier: MIT
#include "app/web_options.h"

#include <optional>

namespace vorla {

namespace {

// Splits the URL query at each "&", decodes the name and value of a part and applies them to the
// options at once. A bad value or an unknown name adds a warning and reading goes on, so the
// caller gets usable options whatever the URL holds. When a parameter is repeated, its last good
// value wins.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded: "+" is a space, "%XX" a byte; a broken escape stays as it is.
std::string Decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Two characters must follow the "%": in "%4" the test 0 + 2 < 2 fails and the text is
        // copied unchanged.
        const bool escape = s[i] == '%' && i + 2 < s.size();
        const int hi = escape ? HexDigit(s[i + 1]) : -1;
        const int lo = escape ? HexDigit(s[i + 2]) : -1;
        if (hi >= 0 && lo >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A; the index then skips both digits.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(s[i] == '+' ? ' ' : s[i]);
        }
    }
    return out;
}

// An empty value counts as on, so a bare "?demo" works like "?demo=1".
std::optional<bool> Switch(const std::string& value) {
    if (value == "1" || value == "true" || value.empty()) return true;
    if (value == "0" || value == "false") return false;
    return std::nullopt;
}

void Apply(const std::string& name, const std::string& value, WebParse& r) {
    WebOptions& o = r.options;
    auto bad = [&](const char* use) {
        r.warnings.push_back("bad value for the URL parameter " + name + ": \"" + value + "\" (" + use +
                             "); starting with the default");
    };
    if (name == "scene") {
        if (value.empty())
            bad("use a scene's name");
        else
            o.scene = value;
    } else if (name == "lang") {
        if (value == "en" || value == "es")
            o.lang = value;
        else
            bad("use en or es");
    } else if (name == "demo" || name == "mute" || name == "bench") {
        bool& flag = name == "demo" ? o.demo : name == "mute" ? o.mute : o.bench;
        if (const std::optional<bool> on = Switch(value))
            flag = *on;
        else
            bad("use 1 or 0");
    } else {
        r.warnings.push_back("unknown URL parameter ignored: " + name);
    }
}

}  // namespace

WebParse ParseWebQuery(std::string_view query) {
    WebParse r;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty()) continue;
        // The split comes before decoding, so an escaped "&" or "=" stays part of its text. Only
        // the first "=" separates; without one, the whole part is the name.
        const std::size_t eq = part.find('=');
        const std::string name = Decode(part.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? std::string() : Decode(part.substr(eq + 1));
        Apply(name, value, r);
    }
    return r;
}

}  // namespace vorla
