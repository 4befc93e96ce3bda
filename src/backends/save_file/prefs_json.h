// SPDX-License-Identifier: MIT
// The text of a preferences file: one flat JSON object from key to a 32-bit integer or a string. Pure
// functions on strings, so every store that keeps this text (the desktop file, the browser's storage)
// reads and writes it by the same rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/prefs.h"

namespace vorla {

// Far above anything the game stores; a bigger text is not ours, and no store writes one.
inline constexpr std::size_t kMaxPrefsTextBytes = std::size_t{1} << 20;

struct ParsedPrefs {
    PrefValues values;
    std::string fault;  // empty when the text is a good preferences object
};

// Accepts only a whole text: every byte must belong to the object, so a torn write (NUL padding, the
// tail of another write, trailing junk) makes the text damaged rather than silently shorter.
ParsedPrefs ParsePrefsText(std::string_view text);
std::string PrefsText(const PrefValues& values);

// One value's text by the same rules, for a store that keeps each key on its own ("42", "\"NORMAL\"").
struct ParsedPrefValue {
    PrefValue value;
    std::string fault;  // empty when the text is one good value
};
ParsedPrefValue ParsePrefValueText(std::string_view text);
std::string PrefValueText(const PrefValue& value);

// Tells whether setting one more value keeps the text within kMaxPrefsTextBytes. It keeps an upper bound
// of the text's size and serializes only when that bound comes near the limit, so the common small
// change costs nothing.
class PrefsSizeGuard {
public:
    bool Admits(const PrefValues& values, std::string_view key, const PrefValue& value);
    void Measured(std::size_t textSize) { bound_ = textSize; }

private:
    std::size_t bound_ = 0;
};

}  // namespace vorla
