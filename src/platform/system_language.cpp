// SPDX-License-Identifier: MIT
#include "platform/system_language.h"

#include <cctype>

namespace vorla {

namespace {

// Turns locale names into the language the game works with. Resolve picks the first source that
// has a value, and FromLocale cuts it down to a lower-case code and looks that up in a table of
// English names. The chosen language is held in one object for the whole program, which SetCurrent
// overwrites and Current reads.
struct KnownLanguage {
    std::string_view code;
    std::string_view name;
};

// ISO 639-1 codes of the languages a player is most likely to run; the rest log their raw code.
constexpr KnownLanguage kKnownLanguages[] = {
    {"ar", "Arabic"},     {"ca", "Catalan"},   {"cs", "Czech"},    {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},   {"es", "Spanish"},  {"eu", "Basque"},     {"fi", "Finnish"},
    {"fr", "French"},     {"gl", "Galician"},  {"he", "Hebrew"},   {"hi", "Hindi"},      {"hu", "Hungarian"},
    {"id", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"}, {"ko", "Korean"},     {"nb", "Norwegian"},
    {"nl", "Dutch"},      {"no", "Norwegian"}, {"pl", "Polish"},   {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},    {"sv", "Swedish"},   {"th", "Thai"},     {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

// "es_ES.UTF-8@euro" and "es-ES" both name the language "es".
std::string LanguageCode(std::string_view locale) {
    std::string code;
    for (const char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // The cast matters where char is signed: tolower has no defined result for negative values
        // other than EOF.
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return code;
}

SystemLanguage& CurrentLanguage() {
    static SystemLanguage language;
    return language;
}

}  // namespace

SystemLanguage SystemLanguage::FromLocale(std::string_view locale) {
    // "C.UTF-8" is cut to "c" and so reads as English by the test below.
    const std::string code = LanguageCode(locale);
    // The C locale has no language of its own; its messages are English.
    if (code.empty() || code == "c" || code == "posix") return {};
    for (const KnownLanguage& known : kKnownLanguages) {
        if (known.code != code) continue;
        if (code == "en") return {};
        // Spanish alone gets its own value here: "fr_FR" gives Other with the name "French".
        const Language language = code == "es" ? Language::Spanish : Language::Other;
        return {language, std::string(known.name)};
    }
    // A code not in the table names itself: "xx-YY" gives Other with the name "xx".
    return {Language::Other, code};
}

SystemLanguage SystemLanguage::Resolve(std::string_view override, std::string_view lcAll,
                                       std::string_view lcMessages, std::string_view lang) {
    // Only emptiness moves on to the next source: an lcAll of "C" gives English even when lang is
    // "es_ES".
    for (const std::string_view value : {override, lcAll, lcMessages, lang})
        if (!value.empty()) return FromLocale(value);
    return {};
}

// The reference is to the shared object, so a later SetCurrent shows through it.
const SystemLanguage& SystemLanguage::Current() { return CurrentLanguage(); }

void SystemLanguage::SetCurrent(SystemLanguage language) { CurrentLanguage() = std::move(language); }

}  // namespace vorla
