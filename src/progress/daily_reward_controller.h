// SPDX-License-Identifier: MIT
// Keeps the moment the next daily reward is due, and the reward claimed but not yet counted on the
// reward screen. A single instance that outlives scene loads.
//
// The due time is stored as a 64-bit time code (decimal text) in ticks of 100 ns since 0001-01-01:
// bit 63 marks a local time, and bits 0 to 61 hold that moment's UTC instant (an instant before the
// year 1 stored plus 2^62). All arithmetic runs on instants, so a zone or daylight-saving change
// moves neither the due time nor the countdown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/behaviour.h"
#include "platform/local_clock.h"

namespace vorla {

class DailyRewardController : public Behaviour {
public:
    static inline DailyRewardController* Instance = nullptr;
    static constexpr const char* NextRewardTimePPK = "VORLA_NEXT_DAILY_REWARD_TIME";
    // The amount claimed by the last press until the reward screen has counted it (integer).
    static constexpr const char* PendingRewardPPK = "VORLA_PENDING_REWARD";

    // Tuning, authored with the scene.
    bool disable = false;
    int rewardIntervalHours = 6;
    int rewardIntervalMinutes = 0;
    int rewardIntervalSeconds = 0;
    int minRewardValue = 20;
    int maxRewardValue = 50;

    // The due time: its instant and its reading on the device's clock now. Due now when none is stored.
    LocalTime NextRewardTime();
    // The due instant minus now; zero or less when due.
    Ticks TimeUntilReward();
    bool CanRewardNow();
    // Due one interval from now.
    void ResetNextRewardTime();
    // Stores a due instant and flushes the store at once.
    void StoreNextRewardTime(Ticks utc);

    // The daily-reward button's press, for a due reward: draws the amount (a multiple of 5 from
    // minRewardValue to maxRewardValue), moves the due time one interval ahead and records the amount
    // as pending, all in one flush, and returns the amount for the reward screen. A reward that is not
    // due changes nothing and returns 0.
    int ClaimReward();

    // The amount claimed and not yet added to the balance (0 when none).
    static int PendingReward();
    // Adds the pending amount to the balance and clears it; returns it. Needs the coin manager: without
    // one the amount stays pending.
    static int GrantPendingReward();

    // The time code of an instant, and back to its reading on a clock; nullopt when the code names a
    // local time outside the years 1 to 9999.
    static std::int64_t EncodeTimeCode(Ticks utc);
    static std::optional<LocalTime> DecodeTimeCode(std::int64_t code, const LocalClock& clock);
    // The stored text of a code, and back: a plain decimal integer; nullopt for any other text.
    static std::string TimeCodeText(std::int64_t code);
    static std::optional<std::int64_t> ParseTimeCodeText(std::string_view text);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    Ticks Interval() const;
    // True once a claim has stored the calendar's last moment as the due time.
    bool LastClaimTaken();
    // The stored code, read once: this controller is the key's only writer.
    const std::optional<std::int64_t>& StoredCode();
    void RepairStoredCode(std::string_view stored, std::string_view problem);
    void GrantRewardLeftPending();

    std::optional<std::int64_t> _code;
    bool _codeRead = false;
};

}  // namespace vorla
