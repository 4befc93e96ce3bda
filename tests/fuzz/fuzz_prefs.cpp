// SPDX-License-Identifier: MIT
// The save file's text, parsed as a string and loaded from a file by the desktop store. An accepted text
// must save to a text that loads to the same values, and stop being accepted with a byte after it; the
// store must hold exactly what the parser accepted, and move a refused file aside whole.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "backends/save_file/file_preferences.h"
#include "backends/save_file/prefs_json.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using namespace vorla;

[[noreturn]] void Broken(const char* property) {
    std::fprintf(stderr, "broken property: %s\n", property);
    std::abort();
}

const fs::path& Directory() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "vorla-fuzz-prefs-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) Broken("a temporary directory can be made");
        std::atexit([] { fs::remove_all(Directory()); });
        return fs::path(pattern);
    }();
    return dir;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CheckRoundTrip(const ParsedPrefs& parsed) {
    const ParsedPrefs again = ParsePrefsText(PrefsText(parsed.values));
    if (!again.fault.empty()) Broken("an accepted text saves to an accepted text");
    if (again.values != parsed.values) Broken("an accepted text saves to the same values");
}

// The whole text was the object, so anything after it is left over: a torn write's tail must not hide
// behind an early end.
void CheckWhole(std::string_view text) {
    if (text.size() >= kMaxPrefsTextBytes) return;
    if (ParsePrefsText(std::string(text) + "x").fault.empty())
        Broken("a byte after an accepted text is refused");
}

void CheckLoader(std::string_view text, const ParsedPrefs& parsed) {
    const fs::path file = Directory() / "prefs.json";
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    {
        const FilePreferences prefs(Directory().string());
        if (parsed.fault.empty() && prefs.values() != parsed.values)
            Broken("the store loads what the parser read");
        if (!parsed.fault.empty() && !prefs.values().empty()) Broken("a refused file starts on defaults");
    }
    bool aside = false;
    for (const auto& entry : fs::directory_iterator(Directory())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("prefs.json.corrupt-", 0) != 0) continue;
        if (ReadAll(entry.path()) != text) Broken("a refused file is kept aside whole");
        aside = true;
        fs::remove(entry.path());
    }
    if (aside == parsed.fault.empty()) Broken("only a refused file is moved aside");
    if (parsed.fault.empty() && ReadAll(file) != text) Broken("loading leaves an accepted file as it is");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The store warns about every refused file; the fuzzer's output must stay readable.
    static ScopedLogSink quiet([](LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedPrefs parsed = ParsePrefsText(text);
    if (parsed.fault.empty()) {
        CheckRoundTrip(parsed);
        CheckWhole(text);
    }
    CheckLoader(text, parsed);
    return 0;
}
