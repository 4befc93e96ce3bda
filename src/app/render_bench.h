// vorla --bench-render: how fast the renderer draws a level in play, against the floor of what this
// rasteriser needs for the same pixels and triangles.
//
// At 720x1280 with vsync and the frame cap off, the autopilot plays the first level; once the countdown
// is over, 600 frames are timed whole (game step, drawing, swap). Then the same run is played again and
// each of its frames is drawn as the renderer's floor: the geometry in view merged into one static mesh
// (merged untimed) and drawn with one trivial lit shader, no interface. Sound is off and the save file
// untouched. The game's run is timed once more without the shadow map. Prints {"fps": f, "floorFps": g,
// "drawCalls": n, "firstFrameMs": t, "medianMs": m, "shadowPassMs": s}, where drawCalls is the most of
// any timed frame (with the shadow map), firstFrameMs runs from launch to the first frame on screen,
// medianMs is the median of the game's timed frames and shadowPassMs is what the shadow map adds to a
// frame on average.
#pragma once

#include <chrono>

#include "app/vorla_options.h"

namespace vorla {

int RunRenderBench(const VorlaOptions& options, std::chrono::steady_clock::time_point launch);

}  // namespace vorla
