// SPDX-License-Identifier: MIT
// A still line-up of every hazard, with a coin and a pickup beside them for comparison, seen from the
// level camera's angle: the place to look at their shapes and motions side by side, in screenshots.
#pragma once

namespace vorla {

class Engine;

inline constexpr const char* kHazardGalleryScene = "Hazards";

void BuildHazardGallery(Engine& engine);

}  // namespace vorla
