// SPDX-License-Identifier: MIT
// The device's language. The frontend reads it from its environment and sets it before the first scene;
// the game only tells English, Spanish and the rest apart, and names the language in log lines.
#pragma once

#include <string>
#include <string_view>

namespace vorla {

enum class Language { English, Spanish, Other };

struct SystemLanguage {
    Language language = Language::English;
    std::string name = "English";  // in English ("Spanish", "French"), or the raw code when unknown

    bool operator==(const SystemLanguage&) const = default;

    // A POSIX locale name ("es_ES.UTF-8", "fr", "C") or a language code ("es").
    static SystemLanguage FromLocale(std::string_view locale);
    // An override ("en", "es") wins; otherwise the first non-empty of the three locale variables, in
    // the order the C library gives them precedence. Nothing set reads as English.
    static SystemLanguage Resolve(std::string_view override, std::string_view lcAll,
                                  std::string_view lcMessages, std::string_view lang);

    // The language of this device as the frontend set it; English until then.
    static const SystemLanguage& Current();
    static void SetCurrent(SystemLanguage language);
};

}  // namespace vorla
