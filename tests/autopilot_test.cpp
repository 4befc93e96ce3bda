// SPDX-License-Identifier: MIT
// The autopilot plays the real Canyon level through the input model, as the demo mode does.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/autopilot.h"
#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "player/camera_controller.h"
#include "player/player_controller.h"
#include "progress/score_manager.h"
#include "scenes/level_scenes.h"
#include "scenes/scenes.h"

namespace vorla {
namespace {

constexpr float kStep = 1.0f / 60.0f;

EngineServices MemoryServices() {
    EngineServices services;
    services.prefs = std::make_unique<MemoryPreferences>();
    return services;
}

struct LevelRun {
    std::uint64_t seed;
    int turns;
};

// Every tap it gives must do what a tap does at that moment: jump, or turn the runner waiting on a
// turn block. None comes before the camera follows, when a tap would do nothing. Seed 10 brings a
// thorn trap by turn 17.
TEST(Autopilot, TakesCanyonThroughItsTurnsWithTapsThatAllAct) {
    RegisterScenes();
    for (const LevelRun run : {LevelRun{1, 10}, LevelRun{10, 20}}) {
        SCOPED_TRACE(testing::Message() << "seed " << run.seed);
        Random::Seed(run.seed);
        Input::SetScreen(540, 960, 160);
        Engine engine(MemoryServices());
        ASSERT_TRUE(engine.LoadSceneNow(kCanyonScene));
        engine.prefs().SetString(GameManager::Instance->Level, "NORMAL");

        Autopilot bot;
        int taps = 0;
        for (int f = 0; f < 60 * 120 && ScoreManager::Instance->Score() < run.turns; ++f) {
            const GameManager& gm = *GameManager::Instance;
            const PlayerController* runner = gm.playerController;  // placed on the level's first frame
            ASSERT_TRUE(!runner || !runner->isDead) << "died of " << runner->deathCause << " at frame " << f;
            const InputFrame input = bot.Next(engine);
            const bool following =
                runner && gm.gameState() == GameState::Playing && !runner->cameraController->stop;
            const int jumps = runner ? runner->jumpsTaken : 0;
            const Vec3 direction = runner ? runner->movingDirection : Vec3{};
            Input::Feed(input);
            engine.Frame(kStep);
            if (!input.pointerDown) continue;
            ++taps;
            ASSERT_TRUE(following) << "a tap at frame " << f << " before the camera follows";
            EXPECT_TRUE(runner->jumpsTaken != jumps || !(runner->movingDirection == direction))
                << "the tap at frame " << f << " did nothing";
        }
        Input::Feed({});
        EXPECT_EQ(ScoreManager::Instance->Score(), run.turns);
        EXPECT_GT(taps, run.turns);  // the turns and some jumps
    }
}

}  // namespace
}  // namespace vorla
