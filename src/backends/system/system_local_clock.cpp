// SPDX-License-Identifier: MIT
#include "backends/system/system_local_clock.h"

#include <chrono>
#include <ctime>

namespace vorla {

// Reentrant conversions are not required to read TZ themselves, so read it once here.
SystemLocalClock::SystemLocalClock() { ::tzset(); }

Ticks SystemLocalClock::Now() const {
    using TickDuration = std::chrono::duration<Ticks, std::ratio<1, kTicksPerSecond>>;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<TickDuration>(since).count();
}

int SystemLocalClock::OffsetAt(Ticks utc) const {
    const std::time_t seconds = static_cast<std::time_t>(UnixSecondsFromTicks(utc));
    std::tm local{};
    if (!::localtime_r(&seconds, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace vorla
