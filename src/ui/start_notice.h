// SPDX-License-Identifier: MIT
// A line the game shows in its own window for a few seconds after start, over every screen and across
// scene loads, then takes away: a player who started it from a menu has no terminal to read it in.
#pragma once

#include <string>

#include "platform/behaviour.h"

namespace vorla {

class Engine;

class StartNotice : public Behaviour {
public:
    static constexpr float kShowSeconds = 6;  // of real time, so a pause does not keep it

    // Creates the banner with `text` at the window's bottom edge.
    static StartNotice& Show(Engine& engine, const std::string& text);

    void OnLateFrame() override;

private:
    double shownAt_ = -1;
};

}  // namespace vorla
