// SPDX-License-Identifier: MIT
#include "progress/daily_reward_controller.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/instance.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "progress/coin_manager.h"
#include "progress/saturating.h"

namespace vorla {

namespace {

constexpr std::uint64_t kLocalMarker = std::uint64_t{1} << 63;
constexpr std::uint64_t kUtcKind = std::uint64_t{1} << 62;
constexpr std::uint64_t kTickBits = kUtcKind - 1;  // bits 0 to 61
constexpr Ticks kWrap = Ticks{1} << 62;

bool InYears1To9999(Ticks ticks) { return ticks >= 0 && ticks <= kMaxTicks; }

// A number in decimal, in a buffer that outlives the call.
std::string_view CodeText(std::int64_t code, char (&buffer)[24]) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, code).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

// The last instant the time code can name as a local time on this clock.
Ticks EndOfTime(const LocalClock& clock) { return clock.FromWall(kMaxTicks); }

}  // namespace

std::string DailyRewardController::TimeCodeText(std::int64_t code) {
    char buffer[24];
    return std::string(CodeText(code, buffer));
}

std::optional<std::int64_t> DailyRewardController::ParseTimeCodeText(std::string_view text) {
    std::int64_t code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return code;
}

void DailyRewardController::OnCreate() { KeepFirstInstance(Instance, *this); }

// A press whose screen was cut short by a quit left its amount pending: it is paid at the next start,
// once the coin manager has read the balance (after every first frame of this frame).
void DailyRewardController::OnFirstFrame() {
    if (Instance == this) Invoke(&DailyRewardController::GrantRewardLeftPending, 0.0f);
}

void DailyRewardController::OnDestroy() { ReleaseInstance(Instance, *this); }

std::int64_t DailyRewardController::EncodeTimeCode(Ticks utc) {
    const Ticks ticks = utc < 0 ? utc + kWrap : utc;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | kLocalMarker);
}

// A code without the local marker comes from no writer of ours. Bit 62 then says its ticks are a UTC
// instant, read in the device's zone like our own codes; without it the ticks are a wall time, taken
// as a local time of the device's zone.
std::optional<LocalTime> DailyRewardController::DecodeTimeCode(std::int64_t code, const LocalClock& clock) {
    const auto bits = static_cast<std::uint64_t>(code);
    auto ticks = static_cast<Ticks>(bits & kTickBits);
    LocalTime reading;
    if (bits & kLocalMarker) {
        if (ticks > kWrap - kTicksPerDay) ticks -= kWrap;
        reading = clock.ToLocal(ticks);
    } else {
        if (!InYears1To9999(ticks)) return std::nullopt;
        reading = clock.ToLocal((bits & kUtcKind) ? ticks : clock.FromWall(ticks));
    }
    if (!InYears1To9999(reading.wall)) return std::nullopt;
    return reading;
}

const std::optional<std::int64_t>& DailyRewardController::StoredCode() {
    if (_codeRead) return _code;
    _codeRead = true;
    const std::string text = Prefs::GetString(NextRewardTimePPK, "");
    if (text.empty()) return _code;
    if (const std::optional<std::int64_t> code = ParseTimeCodeText(text))
        _code = code;
    else
        RepairStoredCode(text, "is not a number");
    return _code;
}

// An unreadable due time, or one outside the calendar, cannot be trusted either way: it reads as due
// now, so the player loses at most one interval, and is overwritten with now so the warning comes once.
void DailyRewardController::RepairStoredCode(std::string_view stored, std::string_view problem) {
    Log::Warning({"Daily reward: the stored due time \"", stored, "\" ", problem,
                  "; the reward is due now and the stored time is rewritten"});
    StoreNextRewardTime(LocalClock::Current().Now());
}

LocalTime DailyRewardController::NextRewardTime() {
    const LocalClock& clock = LocalClock::Current();
    if (const std::optional<std::int64_t>& code = StoredCode()) {
        if (const std::optional<LocalTime> due = DecodeTimeCode(*code, clock)) return *due;
        char buffer[24];
        RepairStoredCode(CodeText(*code, buffer), "names a time outside the years 1 to 9999");
    }
    return clock.NowLocal();
}

// A due time at the end of the calendar was stored by the last claim the calendar allows: it never
// comes due again, or every start after it would pay once more, and its countdown stops at zero.
Ticks DailyRewardController::TimeUntilReward() {
    const Ticks left = NextRewardTime().utc - LocalClock::Current().Now();
    return LastClaimTaken() ? std::max<Ticks>(left, 0) : left;
}

bool DailyRewardController::CanRewardNow() { return TimeUntilReward() <= 0 && !LastClaimTaken(); }

bool DailyRewardController::LastClaimTaken() { return StoredCode() && NextRewardTime().wall >= kMaxTicks; }

Ticks DailyRewardController::Interval() const {
    const Ticks seconds =
        (Ticks{rewardIntervalHours} * 60 + rewardIntervalMinutes) * 60 + rewardIntervalSeconds;
    return seconds * kTicksPerSecond;
}

// Past the calendar's last moment the due time could not be read back and the reward would be due at
// once, on every start: it stops at 9999-12-31 23:59:59.9999999 local time instead, even when the clock
// itself has run past it.
void DailyRewardController::ResetNextRewardTime() {
    const LocalClock& clock = LocalClock::Current();
    const Ticks now = clock.Now();
    const Ticks end = EndOfTime(clock);
    StoreNextRewardTime(now <= end && Interval() < end - now ? now + Interval() : end);
}

void DailyRewardController::StoreNextRewardTime(Ticks utc) {
    _code = EncodeTimeCode(utc);
    _codeRead = true;
    char buffer[24];
    Prefs::SetString(NextRewardTimePPK, CodeText(*_code, buffer));
    Prefs::Flush();
}

// The due time moves ahead at once but the coins come at the end of the screen's count: the amount is
// kept pending in the same flush, so a quit in between can neither lose it nor pay it twice.
int DailyRewardController::ClaimReward() {
    if (!CanRewardNow()) return 0;
    const int amount = Random::Int(minRewardValue, maxRewardValue) / 5 * 5;
    const int pending = SaturatingAdd(PendingReward(), amount);
    if (pending > 0) Prefs::SetInt(PendingRewardPPK, pending);
    ResetNextRewardTime();
    return amount;
}

int DailyRewardController::PendingReward() { return Prefs::GetInt(PendingRewardPPK, 0); }

int DailyRewardController::GrantPendingReward() {
    CoinManager* coins = CoinManager::Instance;
    if (!coins || !Prefs::HasKey(PendingRewardPPK)) return 0;
    const int amount = PendingReward();
    Prefs::DeleteKey(PendingRewardPPK);
    if (amount <= 0) return 0;
    coins->AddCoins(amount);
    return amount;
}

void DailyRewardController::GrantRewardLeftPending() {
    const int amount = GrantPendingReward();
    if (amount <= 0) return;
    char buffer[24];
    Log::Info({"Daily reward: granted ", CodeText(amount, buffer), " coins claimed before the last quit"});
}

}  // namespace vorla
