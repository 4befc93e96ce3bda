// SPDX-License-Identifier: MIT
// vorla --bench-render: how fast the renderer draws a level in play, against the floor of what this
// rasteriser needs for the same pixels and triangles.
//
// At 720x1280 with vsync and the frame cap off, the autopilot plays the first level; once the countdown
// is over, 600 frames are timed whole (game step, drawing, swap). Right after each, the same frame is
// drawn and timed again as the renderer's floor: the geometry in view merged into one static mesh
// (merged untimed) and drawn with one trivial lit shader, no interface. Taking turns frame by frame,
// the two see the same moments of a shared, noisy machine. The runs play sound through OpenAL
// (ALSOFT_DRIVERS=null gives its null device) and save to --data-dir, or to a directory of their own.
// The game's run is timed once more without the shadow map. Prints {"fps": f, "floorFps": g,
// "drawCalls": n, "firstFrameMs": t, "medianMs": m, "p99FrameMs": p, "hitches": h, "floorHitches": k,
// "shadowPassMs": s}, where drawCalls is the most of any timed frame (with the shadow map), firstFrameMs
// runs from launch to the first frame on screen and medianMs is the median of the game's timed frames.
// Hitches are timed frames past the first 60 that took over twice the median; floorHitches counts the
// same for the floor frames: the machine's own noise at the same moments. shadowPassMs is what the
// shadow map adds to a frame on average.
#pragma once

#include <chrono>

#include "app/vorla_options.h"

namespace vorla {

int RunRenderBench(const VorlaOptions& options, std::chrono::steady_clock::time_point launch);

}  // namespace vorla
