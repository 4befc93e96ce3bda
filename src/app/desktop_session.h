// SPDX-License-Identifier: MIT
// The desktop game: the window, the renderer, OpenAL sound and the save file around one engine, driven
// at the scene's frame rate until the window closes or the game quits. With --frames it instead
// renders that many frames at a fixed step and may keep the last one as a PNG.
#pragma once

#include <string>

#include "app/vorla_options.h"

namespace vorla {

// Returns the process exit status.
int RunDesktop(const VorlaOptions& options);

// The scene to start in: --scene when given, else "Main", else the first level. Empty, with `error`
// set, when the asked scene does not exist.
std::string StartScene(const VorlaOptions& options, std::string& error);
// The first registered level; empty when there is none.
std::string FirstLevel();

}  // namespace vorla
