// SPDX-License-Identifier: MIT
// The device's clock and zone rules, from the C library: TZ is honoured, else the system's zone.
#pragma once

#include "platform/local_clock.h"

namespace vorla {

class SystemLocalClock : public LocalClock {
public:
    SystemLocalClock();

    Ticks Now() const override;
    // Zero for an instant the C library cannot convert.
    int OffsetAt(Ticks utc) const override;
};

}  // namespace vorla
