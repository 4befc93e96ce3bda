// SPDX-License-Identifier: MIT
// The daily reward: the stored due time and its time code, the press that claims the reward, the
// reward screen's sequence, and the claimed reward surviving a quit or a scene load.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_audio_backend.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/local_clock.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "progress/coin_manager.h"
#include "progress/daily_reward_controller.h"
#include "ui/reward_ui_controller.h"

namespace vorla {
namespace {

// Plays the daily reward from the stored text to the closed screen, with a hand-set clock and a
// disk that outlives the engine. A RewardWorld is one run of the program: it loads its preferences
// from a Disk, builds the managers and the reward screen, and writes back when something flushes;
// a second world on the same Disk is the next start. Tests install their clock before the world
// and keep it until the world is gone. Grab follows the order of the real press, claim first and
// show afterwards, and frames then carry the sequence along.
constexpr float kStep = 1.0f / 128;  // exact in binary, so game time does not drift
// In ticks, for due times and clock advances; zone offsets are given in seconds instead.
constexpr Ticks kHour = 3600 * kTicksPerSecond;
constexpr const char* kDueKey = DailyRewardController::NextRewardTimePPK;
constexpr const char* kPendingKey = DailyRewardController::PendingRewardPPK;

// What survives the program: the store as it stood at its last flush.
struct Disk {
    PrefValues values;
    int flushes = 0;
};

// Starts from a copy of the disk and works in memory; Flush copies the whole store back. The disk
// is held by reference, so it must be declared before the world that uses it.
class DiskPrefs : public MemoryPreferences {
public:
    explicit DiskPrefs(Disk& disk) : MemoryPreferences(disk.values), disk_(disk) {}
    void Flush() override {
        disk_.values = values();
        ++disk_.flushes;
    }

private:
    Disk& disk_;
};

// A zone whose offset changes at one instant, as at a daylight-saving change.
class ChangingZoneClock : public LocalClock {
public:
    ChangingZoneClock(Ticks startUtc, Ticks changeUtc, int before, int after)
        : startUtc_(startUtc), changeUtc_(changeUtc), before_(before), after_(after) {}
    Ticks Now() const override {
        // Runs with game time, unlike a clock that a test moves by hand: every frame brings it on,
        // and Advance shifts the start to skip a span without frames.
        return startUtc_ + std::llround(Time::timeAsDouble() * static_cast<double>(kTicksPerSecond));
    }
    // The instant of the change itself already has the new offset.
    int OffsetAt(Ticks utc) const override { return utc < changeUtc_ ? before_ : after_; }
    void Advance(Ticks span) { startUtc_ += span; }

private:
    Ticks startUtc_, changeUtc_;
    int before_, after_;
};

// Installs a clock for the scope.
class UseClock {
public:
    explicit UseClock(LocalClock& clock) : previous_(LocalClock::SetCurrent(&clock)) {}
    ~UseClock() { LocalClock::SetCurrent(previous_); }

private:
    LocalClock* previous_;
};

// Writes a code as the store does, as a signed decimal number: with bit 63 set the text starts
// with a minus sign.
std::string Text(std::uint64_t code) { return std::to_string(static_cast<std::int64_t>(code)); }

// Empty when the value is not a string or does not begin with a number of 64 bits, so a test can
// assert that something readable was stored.
std::optional<std::int64_t> Parse(const PrefValue& value) {
    const std::string* text = std::get_if<std::string>(&value);
    std::int64_t code = 0;
    if (!text || std::from_chars(text->data(), text->data() + text->size(), code).ec != std::errc{})
        return std::nullopt;
    return code;
}

// Collects warning lines for the scope.
struct Warnings {
    std::vector<std::string> lines;
    ScopedLogSink sink{[this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) lines.emplace_back(text);
    }};
};

// A program start on a disk: the managers of a menu and its reward screen over the daily-reward
// button, on a canvas the size of the screen (pixels and canvas units coincide).
class RewardWorld {
public:
    static constexpr int kInitialCoins = 100;
    // The button sits 600 units below the middle of a screen 1920 high: 960 - 600 = 360.
    static constexpr Vec2 kButtonPixel{540, 360};

    explicit RewardWorld(Disk& disk) {
        Input::SetScreen(1080, 1920, 160);
        Input::Feed({});
        EngineServices services;
        auto audio = std::make_unique<RecordingAudioBackend>();
        // The engine takes over the backend; this plain pointer is kept for reading the recorded
        // calls and is valid as long as the engine lives.
        audio_ = audio.get();
        services.audio = std::move(audio);
        services.prefs = std::make_unique<DiskPrefs>(disk);
        engine = std::make_unique<Engine>(std::move(services));
        Build();
        // One frame before the test takes over, so the managers have run once.
        engine->Frame(kStep);
    }
    ~RewardWorld() {
        engine.reset();
        Input::SetScreen(540, 960, 160);
        Input::Feed({});
    }

    // The press of the daily-reward button as the screens make it.
    int Grab() {
        const int amount = daily().ClaimReward();
        screen->sceneObject().SetActive(true);
        screen->Reward(amount);
        return amount;
    }
    // Counts game time, not frames, and may run past the asked span by less than one step.
    void RunFor(double seconds) {
        const double end = Time::timeAsDouble() + seconds;
        while (Time::timeAsDouble() < end) engine->Frame(kStep);
    }
    // Three frames: pressed, released, and one with no button that lets the click take effect.
    // Whether the game saw the press is read right after the first frame, when the interface has
    // had its chance to take it.
    void Tap(Vec2 at) {
        for (int phase = 0; phase < 3; ++phase) {
            InputFrame f;
            f.pointerDown = phase == 0;
            f.pointerHeld = phase == 0;
            f.pointerUp = phase == 1;
            f.pointerPosition = at;
            Input::Feed(f);
            engine->Frame(kStep);
            if (phase == 0) tapReachedGame = Input::PointerDown();
        }
        Input::Feed({});
    }
    // Game times at which the named clip was started, in order of play; compare them with
    // Time::timeAsDouble, not with the time since the screen opened.
    std::vector<double> PlayTimes(const std::string& clip) const {
        std::vector<double> times;
        for (const AudioCall& c : audio_->calls())
            if (c.kind == AudioCall::Kind::PlayOneShot && c.clip == clip) times.push_back(c.time);
        return times;
    }

    DailyRewardController& daily() { return *DailyRewardController::Instance; }
    int coins() const { return CoinManager::Instance->Coins(); }

    std::unique_ptr<Engine> engine;
    RewardUIController* screen = nullptr;
    SceneObject* giftBox = nullptr;
    SceneObject* congrats = nullptr;
    SceneObject* sunburst = nullptr;
    SceneObject* reward = nullptr;
    Label* rewardText = nullptr;
    int buttonClicks = 0;
    bool tapReachedGame = false;

private:
    void Build() {
        Engine& e = *engine;
        // Everything is made inside one batch, because fields such as initialCoins and the
        // screen's references are filled in only after AddComponent has returned.
        e.BeginBatch();
        e.CreateObject("CoinManager").AddComponent<CoinManager>().initialCoins = kInitialCoins;
        e.CreateObject("DailyRewardController").AddComponent<DailyRewardController>();
        SceneObject& sound = e.CreateObject("SoundManager");
        sound.AddComponent<AudioSource>();
        SoundManager& sounds = sound.AddComponent<SoundManager>();
        sounds.tick.clip = AudioClip::FromGenerator("tick", 0.02f, 1000, 1, {});
        sounds.rewarded.clip = AudioClip::FromGenerator("rewarded", 1.0f, 1000, 1, {});

        SceneObject& canvas = e.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& button = Add(canvas, "dailyRewardBtn", {0, -600}, {400, 150});
        button.AddComponent<Button>().onClick.AddListener([this] { ++buttonClicks; });

        // Made after the button on the same canvas, so the open screen lies over it.
        SceneObject& rewardUI = e.CreateObject("rewardUI", &canvas);
        giftBox = &Add(rewardUI, "animatedGiftBox", {0, 0}, {300, 300});
        giftBox->AddComponent<Image>();
        congrats = &Add(rewardUI, "congratsText", {0, 500}, {800, 120});
        congrats->AddComponent<Label>("Congratulations");
        sunburst = &Add(rewardUI, "sunburst", {0, 0}, {900, 900});
        sunburst->AddComponent<Image>();
        reward = &Add(rewardUI, "reward", {0, 0}, {400, 200});
        auto graph = std::make_shared<AnimatorController>();
        graph->states = {{"Idle", 1.0f, true}, {"Rewarded", 1.0f, false}};
        // The single transition leads to Rewarded through Reward, so finding the animator in that
        // state later proves that the screen set it off.
        graph->transitions = {{"", "Rewarded", "Reward", true, false}};
        reward->AddComponent<Animator>().SetController(graph);
        rewardText = &Add(*reward, "rewardText", {0, 0}, {400, 200}).AddComponent<Label>("0");
        screen = &rewardUI.AddComponent<RewardUIController>();
        screen->animatedGiftBox = giftBox;
        screen->congratsText = congrats;
        screen->sunburst = sunburst;
        screen->reward = reward;
        screen->rewardText = rewardText;
        // Inactive from the start, as in a menu where the reward button has not been pressed; Grab
        // switches it on.
        rewardUI.SetActive(false);
        e.EndBatch();
    }
    // Gives a child its rectangle at once, so the component added next finds one in place.
    SceneObject& Add(SceneObject& parent, const char* name, Vec2 position, Vec2 size) {
        SceneObject& o = engine->CreateObject(name, &parent);
        o.AddComponent<RectTransform>(position, size);
        return o;
    }

    RecordingAudioBackend* audio_ = nullptr;
};

DateTime At(int year, int month, int day, int hour, int minute = 0, int second = 0, Ticks fraction = 0) {
    return {year, month, day, hour, minute, second, fraction};
}

// ---- The stored due time -------------------------------------------------------------------------

TEST(DailyRewardTime, StoredCodesReadAsLocalTimesOrAsDueNow) {
    // The code keeps its marks in the top two bits: 63 for a local time, 62 for UTC. Under either
    // mark the ticks below are a UTC instant; with neither they are the wall time itself.
    constexpr std::uint64_t kLocal = std::uint64_t{1} << 63;
    constexpr std::uint64_t kUtc = std::uint64_t{1} << 62;
    const std::uint64_t noon = static_cast<std::uint64_t>(TicksFromDateTime(At(2026, 1, 1, 12)));
    const std::uint64_t lastTick = static_cast<std::uint64_t>(kMaxTicks);
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        int offsetHours;
        std::optional<DateTime> reads;  // none: due now, with a warning and a repair
    };
    // The first code plus 2^63 is noon UTC on 1 January 2026, thus 13:00 an hour ahead. The
    // second, freed of bit 63, is 2^62 less 36,000,000,000 ticks: one hour before the calendar
    // begins. Two hours ahead that is 01:00 on the first day; with no offset there is no such
    // date, so the reward counts as due now.
    const Case cases[] = {
        {"local marker over the UTC instant", "-8584343380854775808", 1, At(2026, 1, 1, 13)},
        {"negative UTC ticks, stored plus 2^62", "-4611686054427387904", 2, At(1, 1, 1, 1)},
        {"negative UTC ticks that are before the year 1 here too", "-4611686054427387904", 0, std::nullopt},
        {"bit 62 under the local marker is no tick", Text(kLocal | kUtc | noon), 1, At(2026, 1, 1, 13)},
        {"bit 62 alone marks UTC", Text(kUtc | noon), 1, At(2026, 1, 1, 13)},
        {"a plain count is a local time", Text(noon), 1, At(2026, 1, 1, 12)},
        {"the last tick of the year 9999", Text(kLocal | lastTick), -1,
         At(9999, 12, 31, 22, 59, 59, 9'999'999)},
        {"past the year 9999 once local", Text(kLocal | lastTick), 1, std::nullopt},
        {"past the year 9999 in UTC", Text(kLocal | (lastTick + 1)), 0, std::nullopt},
        {"a plain count past the year 9999", Text(kUtc - 1), 0, std::nullopt},
        {"not a number", "soon", 0, std::nullopt},
        {"trailing text", "12x", 0, std::nullopt},
        {"more than 64 bits", "99999999999999999999", 0, std::nullopt},
        {"absent", std::nullopt, 0, At(2026, 1, 1, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Disk disk;
        // The absent case leaves the key out altogether, a fresh install: it is due now too, but
        // without a warning.
        if (c.stored) disk.values[kDueKey] = *c.stored;
        SimulatedClock clock(At(2026, 1, 1, 12), c.offsetHours * 3600);
        UseClock use(clock);
        Warnings warnings;
        RewardWorld world(disk);

        const LocalTime due = world.daily().NextRewardTime();
        if (c.reads) {
            EXPECT_EQ(DateTimeFromTicks(due.wall), *c.reads);
            EXPECT_TRUE(warnings.lines.empty());
            // Not even the absent key is written on a read; the stored value changes just when it
            // is faulty or a claim moves it.
            EXPECT_EQ(disk.flushes, 0) << "reading writes nothing";
            continue;
        }
        EXPECT_EQ(due.utc, clock.Now());
        EXPECT_EQ(world.daily().TimeUntilReward(), 0);
        EXPECT_TRUE(world.daily().CanRewardNow());
        ASSERT_EQ(warnings.lines.size(), 1u);
        // Read from the disk and not from memory, so the repaired time is known to have been
        // flushed. It must decode to the present instant.
        const std::optional<std::int64_t> repaired = Parse(disk.values.at(kDueKey));
        ASSERT_TRUE(repaired) << "the repair is flushed";
        EXPECT_EQ(DailyRewardController::DecodeTimeCode(*repaired, clock)->utc, clock.Now());
        world.engine->Frame(kStep);
        // A second read finds the repaired value, so the warning is not repeated.
        world.daily().NextRewardTime();
        EXPECT_EQ(warnings.lines.size(), 1u) << "warned once";
    }
}

TEST(DailyRewardTime, RoundTripsAcrossTheYearsAndZones) {
    // A fixed seed keeps the random times the same in every run, so a failure can be repeated.
    Random::Seed(11);
    // From 14 hours behind to 14 ahead, with 3:30 and 5:45 among them so that offsets which are
    // not whole hours are covered.
    const int offsets[] = {-14 * 3600, -3 * 3600 - 1800, 0, 5 * 3600 + 2700, 14 * 3600};
    std::vector<DateTime> walls = {At(1, 1, 1, 0), At(9999, 12, 31, 23, 59, 59, 9'999'999)};
    // Days stop at 28, so every month and year drawn gives a valid date.
    for (int year : {1, 2, 400, 1582, 1970, 2026, 2400, 5000, 9998, 9999})
        walls.push_back(At(year, Random::Int(1, 12), Random::Int(1, 28), Random::Int(0, 23),
                           Random::Int(0, 59), Random::Int(0, 59), Random::Int(0, 9'999'999)));
    for (const DateTime& wall : walls) {
        for (int offset : offsets) {
            SCOPED_TRACE(std::to_string(wall.year) + " at offset " + std::to_string(offset));
            SimulatedClock clock(wall, offset);
            UseClock use(clock);
            Disk disk;
            {
                RewardWorld first(disk);
                // This world ends before the disk is read, so the checks see what a new start
                // would find.
                first.daily().StoreNextRewardTime(clock.FromWall(TicksFromDateTime(wall)));
            }
            const std::optional<std::int64_t> code = Parse(disk.values.at(kDueKey));
            ASSERT_TRUE(code);
            EXPECT_LT(*code, 0) << "bit 63, the local marker";
            // May fall outside the calendar. Midnight of the first day at 14 hours ahead lies 14
            // hours before it, hence negative, and the last tick of 9999 at 14 hours behind lies
            // after its end. Both must come back, since the local time is within range.
            const Ticks utc = TicksFromDateTime(wall) - offset * kTicksPerSecond;
            // The lower 62 bits have no room for a sign, so a negative instant is stored with 2^62
            // added and compared in that form.
            EXPECT_EQ(static_cast<std::uint64_t>(*code) & ((std::uint64_t{1} << 62) - 1),
                      static_cast<std::uint64_t>(utc < 0 ? utc + (Ticks{1} << 62) : utc));
            // A new start on the same disk must arrive at the same instant and the same wall time,
            // to the tick.
            RewardWorld second(disk);
            const LocalTime due = second.daily().NextRewardTime();
            EXPECT_EQ(due.utc, utc);
            EXPECT_EQ(DateTimeFromTicks(due.wall), wall);
        }
    }
}

TEST(DailyRewardTime, AZoneChangeKeepsTheInstant) {
    SimulatedClock clock(At(2026, 3, 1, 9), 3600);
    UseClock use(clock);
    Disk disk;
    RewardWorld world(disk);
    // 9:00 at one hour ahead is 8:00 UTC, so six hours on is 14:00 UTC, shown as 15:00.
    world.daily().ResetNextRewardTime();
    EXPECT_EQ(DateTimeFromTicks(world.daily().NextRewardTime().wall), At(2026, 3, 1, 15));

    // The same 14:00 UTC reads as 9:00 at five hours behind. The wait is still six hours: a moved
    // zone neither shortens nor lengthens it.
    clock.SetOffset(-5 * 3600);
    EXPECT_EQ(world.daily().TimeUntilReward(), 6 * kHour);
    EXPECT_EQ(DateTimeFromTicks(world.daily().NextRewardTime().wall), At(2026, 3, 1, 9));
    RewardWorld restarted(disk);
    EXPECT_EQ(DateTimeFromTicks(restarted.daily().NextRewardTime().wall), At(2026, 3, 1, 9));
}

// Six hours stay six hours across the change, and the reward is due at the instant the countdown ends.
TEST(DailyRewardTime, ADaylightSavingChangeKeepsTheIntervalAndTheCountdown) {
    struct Case {
        int before, after;  // offsets, hours
    };
    for (const Case c : {Case{1, 2}, Case{2, 1}}) {
        SCOPED_TRACE("from +" + std::to_string(c.before) + " to +" + std::to_string(c.after));
        const Ticks change = TicksFromDateTime(At(2026, 3, 29, 1));
        // Starts one hour before the change, so the change falls inside the six-hour wait.
        ChangingZoneClock clock(change - kHour, change, c.before * 3600, c.after * 3600);
        UseClock use(clock);
        Disk disk;
        RewardWorld world(disk);
        // From here on no frame is run, so the clock moves by Advance alone and the comparisons
        // can be exact to the tick.
        const Ticks startWall = clock.NowLocal().wall;
        world.daily().ResetNextRewardTime();

        EXPECT_EQ(world.daily().TimeUntilReward(), 6 * kHour);
        // Going from +1 to +2 the wall clock skips an hour, so six real hours show as seven; from
        // +2 to +1 they show as five.
        EXPECT_EQ(world.daily().NextRewardTime().wall, startWall + (6 + c.after - c.before) * kHour);
        // One tick short of the due instant it is still too early.
        clock.Advance(6 * kHour - 1);
        EXPECT_FALSE(world.daily().CanRewardNow());
        clock.Advance(1);
        EXPECT_EQ(world.daily().TimeUntilReward(), 0);
        EXPECT_TRUE(world.daily().CanRewardNow()) << "exactly zero is due";
    }
}

// ---- The press ------------------------------------------------------------------------------------

TEST(DailyRewardClaim, FreshInstallIsDueAndTheClaimMovesItOneIntervalInOneFlush) {
    Random::Seed(3);
    SimulatedClock clock(At(2026, 5, 4, 10), 7200);
    UseClock use(clock);
    Disk disk;
    RewardWorld world(disk);
    DailyRewardController& daily = world.daily();
    EXPECT_TRUE(daily.CanRewardNow());

    const int amount = daily.ClaimReward();
    EXPECT_EQ(amount % 5, 0);
    EXPECT_GE(amount, daily.minRewardValue);
    EXPECT_LE(amount, daily.maxRewardValue);
    // One flush for both values: with two, a program killed between them could keep the reward
    // without moving the due time, or move the time and lose the reward.
    EXPECT_EQ(disk.flushes, 1);
    EXPECT_EQ(std::get<int>(disk.values.at(kPendingKey)), amount) << "flushed with the due time";
    EXPECT_EQ(DateTimeFromTicks(
                  DailyRewardController::DecodeTimeCode(*Parse(disk.values.at(kDueKey)), clock)->wall),
              At(2026, 5, 4, 16));
    EXPECT_FALSE(daily.CanRewardNow());

    // Shortened so that a wrongly accepted second claim would show: it would set the due time to
    // 11:00 instead of leaving 16:00.
    daily.rewardIntervalHours = 1;
    EXPECT_EQ(daily.ClaimReward(), 0) << "not due: nothing changes";
    EXPECT_EQ(disk.flushes, 1);
    EXPECT_EQ(DateTimeFromTicks(daily.NextRewardTime().wall), At(2026, 5, 4, 16));
}

TEST(DailyRewardClaim, AtTheEndOfTheCalendarTheLastClaimIsNeverDueAgain) {
    struct Case {
        DateTime now;
        int offsetSeconds;
        Ticks runOn = 0;  // the clock runs on past the calendar before the first claim
    };
    // An interval from these moments leaves the calendar, so the due time is held at its last
    // tick. From 18:00 six hours lead to midnight, one tick beyond 23:59:59.9999999, the smallest
    // overrun there is.
    const Case cases[] = {
        {At(9999, 12, 31, 20), 0},
        {At(9999, 12, 31, 20), 14 * 3600},
        {At(9999, 12, 31, 20), -12 * 3600},
        {At(9999, 12, 31, 18), 0},  // exactly one interval before the end
        {At(9999, 12, 31, 23, 59, 59, kTicksPerSecond - 1), 3600},
        {At(9999, 12, 31, 23, 59, 59), 0, 5 * kTicksPerSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.now.hour << ":" << c.now.minute << " offset " << c.offsetSeconds);
        Random::Seed(5);
        SimulatedClock clock(c.now, c.offsetSeconds);
        // Done before the world is built, so in the last case the very first claim already happens
        // past the end.
        clock.Advance(c.runOn);
        UseClock use(clock);
        Disk disk;
        {
            RewardWorld world(disk);
            EXPECT_GT(world.daily().ClaimReward(), 0);
            const LocalTime due = world.daily().NextRewardTime();
            EXPECT_EQ(due.wall, kMaxTicks) << "9999-12-31 23:59:59.9999999 local";
            EXPECT_FALSE(world.daily().CanRewardNow());
        }
        // The advances add up: the three restarts come 0, 3 and 33 hours after the claim. By then
        // the clock has passed the stored time, and yet the last tick must not count as due.
        for (const Ticks later : {Ticks{0}, 3 * kHour, 30 * kHour}) {
            clock.Advance(later);
            RewardWorld restarted(disk);
            DailyRewardController& daily = restarted.daily();
            EXPECT_FALSE(daily.CanRewardNow()) << later / kHour << " hours later";
            EXPECT_EQ(daily.ClaimReward(), 0);
            const Ticks left = daily.TimeUntilReward();
            EXPECT_GE(left, 0);
            // The wait must stay in range even when the clock is past the due time: neither
            // negative nor a full day.
            EXPECT_LT(left, 24 * kHour) << "the countdown's hours stay 0 to 23";
        }
    }
}

// ---- The reward screen ------------------------------------------------------------------------------

struct Seen {
    double time;
    bool box, reward, congrats, sunburst;
    std::string text;
    int coins;
    Vec3 boxScale;
    float boxRoll;  // degrees, -180..180
};

TEST(RewardScreen, ShakesBurstsCountsThenCongratulates) {
    for (int amount : {0, 20, 50}) {
        SCOPED_TRACE(std::to_string(amount) + " coins");
        Random::Seed(5);
        SimulatedClock clock(At(2026, 1, 1, 12));
        UseClock use(clock);
        Disk disk;
        RewardWorld world(disk);
        // Equal limits leave no choice to the random draw. 0 tests a count without any number, 50
        // the longest one.
        world.daily().minRewardValue = world.daily().maxRewardValue = amount;
        ASSERT_EQ(world.Grab(), amount);
        const double opened = Time::timeAsDouble();

        std::vector<Seen> seen;
        while (world.screen->isRewarding) {
            // Called on every frame from 2.5 s on. With 20 and 50 coins that begins within the
            // count, with 0 during the congratulation, so both stages are shown to ignore a second
            // start and an early close.
            if (!seen.empty() && seen.back().time - opened > 2.5) {
                world.screen->Reward(5);  // both ignored while it runs
                world.screen->Close();
            }
            world.engine->Frame(kStep);
            // Angles come as 0 to 360; a tilt of 350 degrees is recorded as -10, so the bound on
            // the shake can be checked by its absolute value.
            float roll = world.giftBox->transform().eulerAngles().z;
            seen.push_back({Time::timeAsDouble() - opened, world.giftBox->activeSelf(),
                            world.reward->activeSelf(), world.congrats->activeSelf(),
                            world.sunburst->activeSelf(), world.rewardText->text(), world.coins(),
                            world.giftBox->transform().localScale(), roll > 180 ? roll - 360 : roll});
            // Ends the loop if the screen never reports that it has finished.
            ASSERT_LT(seen.back().time, 10.0);
        }
        const double end = seen.back().time;
        // Shake, burst, 0.03 s a coin, pause and congratulation: 5.35 s for 0 coins, 5.95 for 20
        // and 6.85 for 50. The tolerance covers waits that end on the next whole frame.
        EXPECT_NEAR(end, 2.0 + 0.15 + 0.03 * amount + 0.2 + 3.0, 0.12);
        if (amount == 50) {
            EXPECT_LT(end, 7.0);
        }
        EXPECT_TRUE(world.screen->sceneObject().activeSelf()) << "Close did nothing while it ran";

        // The box shakes within its bounds, swells for its burst and gives way to the reward.
        double burstEnd = 0;
        float largest = 0;
        for (const Seen& s : seen) {
            // The box is switched off for good at the burst, so the first frame without it ends
            // this part, and burstEnd keeps the last frame that had it.
            if (!s.box) break;
            burstEnd = s.time;
            EXPECT_FALSE(s.reward || s.congrats || s.sunburst);
            largest = std::max(largest, s.boxScale.x);
            // The limits of the shake hold up to the burst; after 2 s the box swells far beyond
            // them.
            if (s.time < 2.0) {
                EXPECT_LE(std::abs(s.boxRoll), 10.0f + 1e-3f);
                for (float axis : {s.boxScale.x, s.boxScale.y, s.boxScale.z}) {
                    EXPECT_GE(axis, 0.9f - 1e-4f);
                    EXPECT_LE(axis, 1.3f + 1e-4f);
                }
            }
        }
        EXPECT_NEAR(burstEnd, 2.15, 0.1);
        EXPECT_GT(largest, 10.0f);
        // 20 * 0.75 + 1.3 * 0.25 is 15.325: the box must grow past 10 but be gone before it is
        // three quarters of the way from 1.3 to 20.
        EXPECT_LT(largest, 20.0f * 0.75f + 1.3f * 0.25f);

        // The count: one number and one tick every 0.03 s, and the balance only after the last.
        std::vector<std::string> texts;
        std::vector<double> textTimes;
        // Collects the frames in which the number changed, taking "0" as the text before the
        // first. At each of them the coins must still be the starting 100, since the balance is
        // credited in one go at the end.
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (seen[i].text != (i ? seen[i - 1].text : std::string("0"))) {
                texts.push_back(seen[i].text);
                textTimes.push_back(seen[i].time);
                EXPECT_TRUE(seen[i].reward && !seen[i].box);
                EXPECT_EQ(seen[i].coins, RewardWorld::kInitialCoins);
            }
        // The sizes must agree before the texts are read by index. For 0 coins the list is empty
        // and the label never changes.
        ASSERT_EQ(texts.size(), static_cast<std::size_t>(amount));
        for (int i = 0; i < amount; ++i) EXPECT_EQ(texts[i], std::to_string(i + 1));
        for (std::size_t i = 1; i < textTimes.size(); ++i)
            EXPECT_NEAR(textTimes[i] - textTimes[i - 1], 0.03, 0.01);
        EXPECT_EQ(world.PlayTimes("tick").size(), static_cast<std::size_t>(amount));
        EXPECT_EQ(seen.back().coins, RewardWorld::kInitialCoins + amount);
        EXPECT_FALSE(Prefs::HasKey(kPendingKey)) << "the count clears the pending amount";

        // The congratulation comes 0.2 s after the count, and stays 3 s before the screen may close.
        double congratsAt = -1;
        for (const Seen& s : seen)
            if (s.congrats) {
                congratsAt = s.time;
                break;
            }
        double countEnd = 0;
        for (const Seen& s : seen)
            if (s.reward) {
                // The last number stands for its own 0.03 s before the count is over. With no
                // numbers the count ends as soon as the reward appears.
                countEnd = amount ? textTimes.back() + 0.03 : s.time;
                break;
            }
        EXPECT_NEAR(congratsAt, countEnd + 0.2, 0.03);
        for (const Seen& s : seen)
            if (s.time >= congratsAt) {
                // Nothing is taken away again by the sequence itself; the screen keeps all three
                // until Close.
                EXPECT_TRUE(s.congrats && s.sunburst && s.reward);
            }
        ASSERT_EQ(world.PlayTimes("rewarded").size(), 1u);
        // The sound belongs to the very frame in which the congratulation appears, hence the tiny
        // tolerance.
        EXPECT_NEAR(world.PlayTimes("rewarded")[0] - opened, congratsAt, 1e-6);
        EXPECT_TRUE(world.reward->GetComponent<Animator>()->IsInState("Rewarded"));
        EXPECT_NEAR(end - congratsAt, 3.0, 0.02);

        // The same call that was ignored during the sequence hides the screen now.
        world.screen->Close();
        EXPECT_FALSE(world.screen->sceneObject().activeSelf());
    }
}

TEST(RewardScreen, TakesEveryTapWhileOpen) {
    SimulatedClock clock(At(2026, 1, 1, 12));
    UseClock use(clock);
    Disk disk;
    RewardWorld world(disk);
    world.Grab();
    world.RunFor(1.0);
    // No picture of the screen reaches this point: the gift box ends 150 units from the middle,
    // the button lies 600 below it. The tap must be taken by the screen as a whole, and the game
    // must not see it either.
    world.Tap(RewardWorld::kButtonPixel);
    EXPECT_EQ(world.buttonClicks, 0) << "the button lies under the open screen";
    EXPECT_FALSE(world.tapReachedGame);

    // Close is ignored while the sequence runs, so it is given time to finish before the same tap
    // is tried on the closed screen.
    world.RunFor(7.0);
    world.screen->Close();
    world.Tap(RewardWorld::kButtonPixel);
    EXPECT_EQ(world.buttonClicks, 1);
}

// ---- The claimed reward across a quit ---------------------------------------------------------------

TEST(PendingReward, SurvivesAQuitAndIsGrantedOnce) {
    struct Case {
        const char* what;
        double quitAfter;     // seconds of the screen
        bool killed;          // the program dies: only what was flushed is on the disk
        bool grantedAtStart;  // rather than by the count before the quit
    };
    // A quit before the count ends leaves the amount pending, and so does a kill after it when the
    // credit was not yet flushed; the next start then grants it. A normal quit after the count has
    // saved the credited coins, so nothing is left to grant.
    const Case cases[] = {
        {"quit mid-shake", 1.0, false, true},
        {"quit mid-count", 2.5, false, true},
        {"killed mid-count", 2.5, true, true},
        {"killed after the count, before any flush", 4.0, true, true},
        {"quit after the count", 4.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Random::Seed(9);
        SimulatedClock clock(At(2026, 1, 1, 12));
        UseClock use(clock);
        Disk disk;
        int amount = 0;
        {
            RewardWorld world(disk);
            amount = world.Grab();
            ASSERT_GT(amount, 0);
            world.RunFor(c.quitAfter);
            // Copied before the engine is destroyed, because a normal quit flushes. For a kill the
            // copy is put back, which undoes that last write.
            const PrefValues flushed = disk.values;
            world.engine.reset();
            if (c.killed) disk.values = flushed;
        }
        std::vector<std::string> info;
        // In place before the restart, since the line is logged while the world is being built.
        ScopedLogSink sink([&](LogLevel level, std::string_view text) {
            if (level == LogLevel::Info && text.find("Daily reward") != std::string_view::npos)
                info.emplace_back(text);
        });
        RewardWorld restarted(disk);
        // The same total in all five cases: the balance and the pending amount reach the disk
        // together or not at all.
        EXPECT_EQ(restarted.coins(), RewardWorld::kInitialCoins + amount);
        EXPECT_FALSE(Prefs::HasKey(kPendingKey));
        EXPECT_EQ(info.size(), c.grantedAtStart ? 1u : 0u) << "a grant at start-up says so";
        restarted.RunFor(1.0);
        EXPECT_EQ(restarted.coins(), RewardWorld::kInitialCoins + amount) << "never twice";
        EXPECT_FALSE(restarted.daily().CanRewardNow()) << "the due time moved on with the press";
    }
}

TEST(PendingReward, ASceneLoadMidCountGrantsItAtOnce) {
    // An empty scene to leave for; the reward screen is gone after the load and cannot finish its
    // count.
    SceneRegistry::Register({"RewardTestNext", SceneKind::Demo, [](Engine&) {}});
    SimulatedClock clock(At(2026, 1, 1, 12));
    UseClock use(clock);
    Disk disk;
    RewardWorld world(disk);
    const int amount = world.Grab();
    world.RunFor(2.5);
    world.engine->LoadScene("RewardTestNext");
    // The load and the grant both happen within this one frame, so the coins are not lost with the
    // screen that was counting them.
    world.engine->Frame(kStep);
    EXPECT_EQ(world.coins(), RewardWorld::kInitialCoins + amount);
    EXPECT_FALSE(Prefs::HasKey(kPendingKey));
    // Longer than the rest of the count would have taken, to show that it does not go on and pay a
    // second time.
    world.RunFor(5.0);
    EXPECT_EQ(world.coins(), RewardWorld::kInitialCoins + amount);
}

}  // namespace
}  // namespace vorla
