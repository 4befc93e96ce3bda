// SPDX-License-Identifier: MIT
// Marks an object of the interface that comes in with a little motion when it shows: it and what lies
// under it fade in and grow to full size over `seconds` of real time, so a panel never cuts in. The
// backend draws the motion; the layout and the hit tests see the object at rest.
#pragma once

#include "platform/component.h"

namespace vorla {

class Appear : public Component {
public:
    float seconds = 0.2f;
    float fromScale = 0.92f;
};

}  // namespace vorla
