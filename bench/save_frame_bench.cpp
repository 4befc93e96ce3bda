// SPDX-License-Identifier: MIT
// What saving costs the frame that changed something: the desktop store in a fresh directory under
// $TMPDIR (or /var/tmp, which is on disk where /tmp may be memory) holds a save of the game's size;
// each frame changes the coins and ends, and the end of the frame is timed. The store's closing flush
// is timed too. Usage: save_frame_bench [frames, default 300]. Prints one JSON line:
// {"frames": n, "median_us": m, "p99_us": p, "max_us": x, "close_ms": c}.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "backends/save_file/file_preferences.h"
#include "platform/log.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

std::string MakeDirectory() {
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/var/tmp") + "/vorla-save-bench-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// About what a player's save holds after some days of play.
void FillLikeAPlayer(vorla::PreferencesStore& prefs) {
    prefs.SetInt("HIGHSCORE", 812);
    prefs.SetInt("VORLA_COINS", 1000);
    prefs.SetString("VORLA_LEVEL_MODE", "NORMAL");
    prefs.SetString("MODAL_EASY", "NO");
    prefs.SetString("MODAL_NORMAL", "NO");
    prefs.SetString("VORLA_NEXT_DAILY_REWARD_TIME", "639012345678900000");
    prefs.SetString("VORLA_DAILY_BESTS_1", std::string(600, '7'));
    for (int i = 0; i < 8; ++i) prefs.SetInt("CHARACTER_" + std::to_string(i), 1);
    prefs.Flush();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorla;
    std::int64_t frames = 300;
    bool help = false;
    const std::string error = ParsePositionalNumbers(argc, argv, {{"FRAMES", 1, 100'000, frames}}, help);
    if (!error.empty()) {
        std::fputs(CommandLineErrorLine("save_frame_bench", error).c_str(), stderr);
        return 2;
    }
    if (help) {
        std::puts("usage: save_frame_bench [FRAMES]  (default: 300 frames, each saving a change)");
        return 0;
    }
    const std::string dir = MakeDirectory();
    if (dir.empty()) {
        std::fputs("save_frame_bench: cannot make a directory under $TMPDIR or /var/tmp\n", stderr);
        return 1;
    }
    std::vector<double> times;
    double closeMs = 0;
    {
        std::optional<FilePreferences> prefs(std::in_place, dir);
        FillLikeAPlayer(*prefs);
        times.reserve(static_cast<std::size_t>(frames));
        for (std::int64_t f = 0; f < frames; ++f) {
            prefs->SetInt("VORLA_COINS", 1001 + static_cast<int>(f));
            const Clock::time_point t0 = Clock::now();
            prefs->EndFrame();
            times.push_back(Micros(Clock::now() - t0));
        }
        const Clock::time_point t0 = Clock::now();
        prefs.reset();
        closeMs = Micros(Clock::now() - t0) / 1000.0;
    }
    std::filesystem::remove_all(dir);
    std::sort(times.begin(), times.end());
    std::printf(
        "{\"frames\": %zu, \"median_us\": %.1f, \"p99_us\": %.1f, \"max_us\": %.1f, \"close_ms\": %.3f}\n",
        times.size(), times[times.size() / 2], times[times.size() * 99 / 100], times.back(), closeMs);
    return 0;
}
