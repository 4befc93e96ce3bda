// SPDX-License-Identifier: MIT
// The daily reward's time code: decoding any stored code, encoding its instant again, the calendar of
// what it reads, and the code's decimal text. Input: 8 bytes of code, 4 of zone offset, then a text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/local_clock.h"
#include "progress/daily_reward_controller.h"

namespace {

using namespace vorla;
using Controller = DailyRewardController;

constexpr int kMostOffsetSeconds = 18 * 3600;  // the widest zone offsets there are, and some more

[[noreturn]] void Broken(const char* property) {
    std::fprintf(stderr, "broken property: %s\n", property);
    std::abort();
}

// Copies a value off the front of the input and moves both `data` and `size` past it, so calls
// chain. Short input is no error: the missing bytes stay zero. With 10 bytes, the code gets 8, the
// offset gets 2 and two zero bytes, and the text is empty.
template <typename T>
T Take(const std::uint8_t*& data, std::size_t& size) {
    T value{};
    const std::size_t n = size < sizeof value ? size : sizeof value;
    // A copy, not a cast, since the input need not be aligned for T.
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

// A code that does not decode is a valid outcome and ends the check; the properties bind only what
// was read.
void CheckCode(std::int64_t code, const LocalClock& clock) {
    const std::optional<LocalTime> reading = Controller::DecodeTimeCode(code, clock);
    if (!reading) return;
    // The range comes first, so the calendar conversion below only meets ticks inside it.
    if (reading->wall < 0 || reading->wall > kMaxTicks) Broken("a decoded time lies in the years 1 to 9999");
    if (reading->wall != reading->utc + Ticks{reading->offsetSeconds} * kTicksPerSecond)
        Broken("a decoded time's wall time is its instant plus its offset");
    const DateTime date = DateTimeFromTicks(reading->wall);
    if (!IsValid(date) || TicksFromDateTime(date) != reading->wall)
        Broken("a decoded time is a calendar time");
    // Encoding takes the instant, not the wall time. The two readings are compared and not the
    // codes.
    const std::optional<LocalTime> again =
        Controller::DecodeTimeCode(Controller::EncodeTimeCode(reading->utc), clock);
    if (!again || again->utc != reading->utc || again->wall != reading->wall)
        Broken("a decoded time encodes to a code that decodes to it");
}

void CheckText(std::string_view text, std::int64_t code) {
    // A failed parse is an empty optional, which equals no code, so it breaks the property too.
    if (Controller::ParseTimeCodeText(Controller::TimeCodeText(code)) != code)
        Broken("a code's text reads back");
    const std::optional<std::int64_t> parsed = Controller::ParseTimeCodeText(text);
    if (parsed && Controller::ParseTimeCodeText(Controller::TimeCodeText(*parsed)) != parsed)
        Broken("a parsed text's code writes and reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto code = Take<std::int64_t>(data, size);
    const auto rawOffset = Take<std::int32_t>(data, size);
    // The remainder keeps its sign, so every 32-bit value lands in -64800 to 64800; 64801 becomes
    // 0.
    const int offset = rawOffset % (kMostOffsetSeconds + 1);
    // A fixed start time, not the machine's, lets a failing input fail again.
    const SimulatedClock clock({2026, 1, 1, 12, 0, 0, 0}, offset);
    CheckCode(code, clock);
    CheckText(std::string_view(reinterpret_cast<const char*>(data), size), code);
    return 0;
}
