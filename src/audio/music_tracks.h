// SPDX-License-Identifier: MIT
// The game's three music loops, each a whole number of bars at an exact tempo and a little over a
// minute long, stereo at `kMusicRate`.
#pragma once

#include <memory>
#include <vector>

#include "audio/synth/track.h"

namespace vorla {

inline constexpr int kMusicRate = 44100;

// Bright and bouncy, in the manner of an old sound chip: square leads, a triangle bass, noise drums.
std::shared_ptr<const synth::Track> SunnySprintTrack();
// Relaxed and swung: electric piano chords, a round bass, soft drums, a bell melody with echo.
std::shared_ptr<const synth::Track> LagoonGrooveTrack();
// Driving night-drive synths: pulsing bass, four-on-the-floor, wide pads, a saw lead with echo.
std::shared_ptr<const synth::Track> NeonDriveTrack();

// One bar of a written voice: the pitch classes of the bar's chord and the voice's notes (MIDI).
struct HarmonyBar {
    std::vector<int> chordTones;
    std::vector<int> pitches;
};
// The second voice under the return of Sunny Sprint's theme, bar by bar, as its track writes it.
std::vector<HarmonyBar> SunnySprintSecondVoice();

}  // namespace vorla
