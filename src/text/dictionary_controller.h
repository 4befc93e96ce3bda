// SPDX-License-Identifier: MIT
// The texts of the screens in the device's language. On an English device every label keeps the text
// authored with the scene; on a Spanish device the Spanish table replaces it, and on any other device
// the English table does.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system_language.h"
#include "text/id_strings.h"

namespace vorla {

class DictionaryController {
public:
    using Table = std::map<ID_strings, std::string>;

    // The language whose devices show the authored texts and never build a table.
    static constexpr Language languageDefault = Language::English;

    // The text to show for `id_text`, where `txt` is the text the label already has.
    static std::string getText(ID_strings id_text, std::string_view txt);

    // Each holds the 24 texts of its language.
    static Table Spanish();
    static Table English();

    // Whether the table has been built: it is, by the first look-up on a non-English device, and then
    // lasts for the rest of the program.
    static bool built() { return txtDictionary.has_value(); }
    // Forgets the table, as a new program would start; for tests.
    static void Reset() { txtDictionary.reset(); }

private:
    static void getLanguage();

    static inline std::optional<Table> txtDictionary;
};

}  // namespace vorla
