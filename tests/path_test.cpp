// SPDX-License-Identifier: MIT
// The path: pools, the two generators, their extras, recycling and the turn markers.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "level_fixture.h"

namespace vorla {
namespace {

using test::LevelFixture;
using test::LevelSetup;
using test::Piece;

using Pool = std::vector<SceneObject*> GameManager::*;

// Each axis is compared on its own within 1e-4, and the checks are non-fatal, so one wrong vector
// can report up to three axes. A failure points into this helper rather than at the caller, which
// is why what has to name the value.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Angles around a full turn come out near zero: the half degree added before fmod and taken off
// afterwards moves the wrap point from 360 to 359.5. A yaw of 359.9999 becomes 360.4999, then
// 0.4999, then -0.0001, which still compares as near 0, while 270 stays 270.
float Yaw(const SceneObject& o) { return std::fmod(o.transform().eulerAngles().y + 0.5f, 360.0f) - 0.5f; }

// Everything the generators may lay, at the same high chance, with a score that allows it all.
LevelSetup Busy(bool easy = false) {
    LevelSetup setup;
    setup.easy = easy;
    setup.tune = [](GameManager& m) {
        m.trapFrequency = m.hiddenGroundFrequency = m.obstacleFrequency = 0.3f;
        m.enemisFrequency = m.weaponsFrequency = m.stairFrequency = m.coinFrequency = 0.3f;
    };
    return setup;
}

// ---- Pools and the first frame -----------------------------------------------------------------

TEST(FirstFrame, LaysFivePlainBlocksThenTheFirstPieces) {
    LevelSetup setup;
    // A hidden ground makes one generator call lay more than one piece, which would upset the
    // count of pieces per call below.
    setup.tune = [](GameManager& m) { m.hiddenGroundFrequency = 0; };  // no nested calls
    LevelFixture level(1, setup);
    // Recording has to begin before the first frame, since that frame both lays the plain blocks
    // and makes the first generator calls.
    level.Record();
    level.Frame();
    const std::vector<Piece> pieces = level.StopRecording();
    GameManager& m = level.manager();

    ExpectNear(m.groundSize, test::kGroundSize, "groundSize");
    ExpectNear(m.lastGroundSize, test::kLastGroundSize, "lastGroundSize");
    ExpectNear(m.sawTrapSize, test::kSawTrapSize, "sawTrapSize");
    // The first recorded entry holds the five plain blocks together, and each of the 15 logged
    // CreatePath() calls adds one more, so 1 + 15 = 16. The check is fatal because the next line
    // indexes into the list.
    ASSERT_EQ(pieces.size(), 16u) << "the plain blocks, then one piece per call";
    EXPECT_EQ(pieces[0].laid, std::vector<std::string>(5, "Ground"));
    EXPECT_EQ(level.CountLog("CreatePath()"), 15);
    for (int k = 0; k < 5; ++k)
        ExpectNear(m.listGround[k]->transform().position(), {0, 0, 2.0f * (k + 1)}, "plain block");
    EXPECT_EQ(m.gameState(), GameState::Prepare);
    EXPECT_TRUE(level.warnings().empty());
}

TEST(Pools, SizesAndOrderFollowTheTemplates) {
    // Two values tell the scaled pools from the fixed ones. Going from 15 to 4 takes ground from
    // 30 to 8 and turn from 15 to 4, while obstacle, enemy and guns must stay at 45, 30 and 15.
    for (const int initial : {15, 4}) {
        LevelSetup setup;
        setup.tune = [initial](GameManager& m) { m.initialGround = initial; };
        LevelFixture level(2, setup);
        level.Frame();
        GameManager& m = level.manager();
        SCOPED_TRACE(initial);
        const std::size_t n = static_cast<std::size_t>(initial);

        // Each entry pairs a pointer to a GameManager member with the size its list must have; the
        // key serves only as the label of a failure. The pointer is applied to the live manager
        // with m.*pool.first.
        const std::map<std::string, std::pair<Pool, std::size_t>> sizes = {
            {"ground", {&GameManager::listGround, 2 * n}},  {"coin", {&GameManager::listCoin, 2 * n}},
            {"turn", {&GameManager::listLastGround, n}},    {"stair", {&GameManager::listStair, n}},
            {"rock", {&GameManager::listRock, n}},          {"saw", {&GameManager::listSawTrap, n}},
            {"torus", {&GameManager::listTorusTrap, n}},    {"bullet", {&GameManager::listBullet, n}},
            {"obstacle", {&GameManager::listObstacle, 45}}, {"enemy", {&GameManager::listEnemis, 30}},
            {"guns", {&GameManager::listGuns, 15}},
        };
        for (const auto& [name, pool] : sizes) EXPECT_EQ((m.*pool.first).size(), pool.second) << name;

        const std::vector<std::string> rocks = {"RockA", "RockB"};
        const std::vector<std::string> obstacles = {"ObstacleA", "ObstacleB", "ObstacleC"};
        // Templates alternate through a pool instead of filling it in blocks, so the first free
        // objects are of mixed kinds. Index 3 of the rocks is RockB (3 % 2 = 1), and index 4 of
        // the obstacles is ObstacleB (4 % 3 = 1).
        for (std::size_t i = 0; i < m.listRock.size(); ++i) EXPECT_EQ(m.listRock[i]->name(), rocks[i % 2]);
        for (std::size_t i = 0; i < m.listObstacle.size(); ++i)
            EXPECT_EQ(m.listObstacle[i]->name(), obstacles[i % 3]);
        for (std::vector<SceneObject*>* pool : level.Pools())
            for (const SceneObject* o : *pool) {
                // The first frame has already put some objects on the path, and a taken object has
                // no parent, so only the inactive ones are expected to hang under the manager.
                if (o->activeSelf()) continue;
                EXPECT_EQ(o->parent(), &m.sceneObject()) << o->name();
            }
    }
}

TEST(Pools, TakeGivesTheFirstFreeObjectAndNothingWhenAllAreOut) {
    LevelFixture level(3);
    level.Frame();
    GameManager& m = level.manager();
    level.ClearPath();

    // With the path cleared every coin is free, so the first free one has to be index 0. Taking it
    // also activates it and detaches it from the manager.
    SceneObject* first = m.GetObject(m.listCoin);
    ASSERT_EQ(first, m.listCoin[0]);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(first->parent(), nullptr);

    first->transform().SetPosition({7, 3, 9});
    // The coin is switched off without HandBack, so nothing resets its position. Being inactive is
    // enough for GetObject to give it out again, and the caller must therefore place whatever it
    // takes.
    first->SetActive(false);  // a collected coin stays where it was
    EXPECT_EQ(m.GetObject(m.listCoin), first) << "free again at once";
    ExpectNear(first->transform().position(), {7, 3, 9}, "taken from where it stands");

    // Once all coins are out, the answer is null and not a new object, so code that takes from a
    // pool must handle null. The 30 is twice the 15 of initialGround, the same before and after.
    level.Drain(m.listCoin);
    EXPECT_EQ(m.GetObject(m.listCoin), nullptr);
    EXPECT_EQ(m.listCoin.size(), 30u) << "the pool does not grow";
}

// ---- Run structure -------------------------------------------------------------------------------

struct LaidRun {
    int length = 0;  // groundNumberOnPath when the run began
    std::vector<Piece> pieces;
    Piece turn;
};

// Lays calls (handing everything back after each, so no pool runs dry) until `runs` whole runs have
// been laid after the first turn.
std::vector<LaidRun> LayRuns(LevelFixture& level, int runs) {
    GameManager& m = level.manager();
    // A run boundary is where groundCount is 0, so pieces are laid and handed back until the run
    // in progress is over. The guard keeps a generator that never turns from hanging the test.
    for (int guard = 0; guard < 20 && m.groundCount != 0; ++guard) {
        level.LayPiece();
        level.ClearPath();
    }
    std::vector<LaidRun> out;
    while (static_cast<int>(out.size()) < runs) {
        LaidRun run;
        // The length is read before the first piece is laid, because once the turn is down the
        // field may already describe the next run.
        run.length = m.groundNumberOnPath;
        for (int guard = 0; guard < 20; ++guard) {
            std::vector<Piece> pieces = level.LayPiece();
            level.ClearPath();
            // A turn counts only when it is the sole piece of its call. Other calls may return
            // several pieces when a gap nests a further call, and each of them is added to the
            // run. If 20 calls bring no turn, the run is stored with turn left at its default, for
            // CheckRuns to judge.
            if (pieces.size() == 1 && pieces[0].IsTurn()) {
                run.turn = pieces[0];
                break;
            }
            run.pieces.insert(run.pieces.end(), pieces.begin(), pieces.end());
        }
        out.push_back(run);
    }
    return out;
}

// Mini-enemies and weapons are named separately because this file treats them as distinct from
// hazards: in CheckRuns neither raises the hazard count. The predicate is applied to the first and
// last piece of a run, the ones next to a turn.
bool IsEdgeSafe(const Piece& p) { return !p.IsHazard() && !p.Has("MiniEnemi") && !p.Has("Weapons"); }

// The ASSERT lines leave only this helper, not the test that called it, so callers look at
// HasFailure() before going on to another seed. Comparing the piece count with the length also
// shows that no call was skipped or laid twice.
void CheckRuns(const std::vector<LaidRun>& runs, int minLength, int maxLength) {
    for (const LaidRun& run : runs) {
        ASSERT_TRUE(run.turn.IsTurn()) << "every run ends on a turn block";
        EXPECT_GE(run.length, minLength);
        EXPECT_LE(run.length, maxLength);
        ASSERT_EQ(static_cast<int>(run.pieces.size()), run.length) << "gaps and stairs count as pieces";
        EXPECT_TRUE(IsEdgeSafe(run.pieces.front())) << "first piece";
        EXPECT_TRUE(IsEdgeSafe(run.pieces.back())) << "last piece";
        // The count starts afresh in each run and carries across a mini-enemy block. Hazard,
        // mini-enemy, hazard, hazard gives 1, 1, 2, 3 and fails, whereas hazard, hazard, plain,
        // hazard gives 1, 2, 0, 1 and passes.
        int inARow = 0;
        for (const Piece& p : run.pieces) {
            if (p.IsHazard())
                ++inARow;
            else if (!p.Has("MiniEnemi"))  // a mini-enemy block does not break a series
                inARow = 0;
            EXPECT_LE(inARow, 2) << "at most two hazards in a row";
        }
    }
}

// Two hazards, a plain block, a hazard: the plain block opened a new series.
bool HazardAfterAPlainBlock(const std::vector<Piece>& pieces) {
    // The index names the last of four consecutive pieces, so it starts at 3 to keep i - 3 in
    // range. Mini-enemy and stair blocks are refused as the third piece, so that a match can be
    // credited to a plain block alone.
    for (std::size_t i = 3; i < pieces.size(); ++i) {
        const Piece& plain = pieces[i - 1];
        if (pieces[i - 3].IsHazard() && pieces[i - 2].IsHazard() && !plain.IsHazard() &&
            !plain.Has("MiniEnemi") && !plain.Has("Stair") && pieces[i].IsHazard())
            return true;
    }
    return false;
}

TEST(NormalPath, EveryRunIsWholeWithSafeEndsAndSpacedHazards) {
    // These two collect over all seeds and are judged after the loop, since a single level need
    // not show every kind of piece or a restarted series.
    std::set<std::string> seen;
    bool seriesRestarts = false;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        LevelFixture level(seed, Busy());
        level.Frame();
        // A score of 60 lies above the 49 at which TrapChoice expects all five trap kinds, so no
        // kind is held back by the score.
        level.SetScore(60);
        const std::vector<LaidRun> runs = LayRuns(level, 12);
        CheckRuns(runs, 4, 7);
        for (const LaidRun& run : runs) {
            const Piece& t = run.turn;
            EXPECT_TRUE(t.Has("Rock"));
            // Each Has() result adds 0 or 1, so the sum is the number of different extras on the
            // turn block. The rock is required separately and does not count as one.
            EXPECT_LE(t.Has("TorusTrap") + t.Has("Coin") + t.Has("Weapons"), 1) << "one extra at most";
            for (const Piece& p : run.pieces) seen.insert(p.laid.begin(), p.laid.end());
            seen.insert(t.laid.begin(), t.laid.end());
            seriesRestarts = seriesRestarts || HazardAfterAPlainBlock(run.pieces);
        }
        if (HasFailure()) return;
    }
    // Without this the run checks could pass on a path that never held the pieces they are meant
    // to restrict.
    for (const char* tag :
         {"Ground", "Stair", "SawTrap", "IceTrap", "Obstacle", "MiniEnemi", "Weapons", "Coin", "TorusTrap"})
        EXPECT_TRUE(seen.count(tag)) << tag << " never laid: the draws are not reaching that step";
    EXPECT_TRUE(seriesRestarts) << "a plain block lets hazards start again";
}

// A stair needs two draws: one below 0.5, then one within stairFrequency.
TEST(Stairs, ComeOnHalfThePiecesAtFullFrequency) {
    for (const bool easy : {false, true}) {
        LevelSetup setup;
        setup.easy = easy;
        setup.tune = [](GameManager& m) {
            // At frequency 1 the second draw cannot fail, which leaves only the first one with its
            // even chance. Traps and hidden grounds are off so that they do not take pieces away
            // from the stairs.
            m.stairFrequency = 1;
            m.trapFrequency = m.hiddenGroundFrequency = 0;
        };
        LevelFixture level(12, setup);
        level.Frame();
        int stairs = 0, pieces = 0;
        for (const LaidRun& run : LayRuns(level, 200)) {
            for (const Piece& p : run.pieces) stairs += p.Has("Stair");
            pieces += static_cast<int>(run.pieces.size());
        }
        // Runs of 4 to 7 pieces make 800 to 1400 samples. At 800 independent even draws the share
        // has a standard deviation of about 0.018, so 0.04 allows a little over two of them, and
        // the fixed seed repeats the same sequence.
        EXPECT_NEAR(static_cast<double>(stairs) / pieces, 0.5, 0.04) << (easy ? "easy" : "normal");
    }
}

TEST(EasyPath, HasRunsStairsAndGapsButNothingHostile) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        LevelFixture level(seed, Busy(/*easy=*/true));
        level.Frame();
        level.SetScore(60);
        const std::vector<LaidRun> runs = LayRuns(level, 12);
        CheckRuns(runs, 4, 7);
        for (const LaidRun& run : runs) {
            // The whole list is compared, order included, so any extra on the turn block fails as
            // surely as a missing rock.
            EXPECT_EQ(run.turn.laid, (std::vector<std::string>{"LastGround", "Rock"})) << "a bare turn block";
            int gaps = 0;
            for (const Piece& p : run.pieces) {
                EXPECT_FALSE(p.IsTrap() || p.Has("Obstacle") || p.Has("MiniEnemi") || p.Has("Weapons"));
                // The stair clears the count before the piece's own gap is added, and the count is
                // new for each run because a turn ends the sequence too. Gap, gap, stair, gap
                // counts 1, 2, 0, 1 and passes; a third gap without a stair between would fail.
                if (p.Has("Stair")) gaps = 0;
                gaps += p.gap;
                EXPECT_LE(gaps, 2) << "at most two gaps between stairs and turns";
            }
        }
        // The easy level must not fall back on the normal generator even once; the two log
        // different names, so neither is counted as the other.
        EXPECT_EQ(level.CountLog("CreatePath()"), 0);
        if (HasFailure()) return;
    }
}

// A coin floats exactly 1.0 or 3.5 above the block's top, both in turn, and nowhere else.
TEST(Extras, CoinsStandAtExactlyTheTwoHeights) {
    LevelFixture level(9);
    level.Frame();
    GameManager& m = level.manager();
    m.coinFrequency = 1;
    SceneObject& block = *m.GetObject(m.listGround);
    block.transform().SetPosition({6, -2, 30});
    std::set<float> heights;
    for (int i = 0; i < 40; ++i) {
        // The ground pool is exempt from the clearing so that the block under test stays in place,
        // while the coin of the previous round goes back. That makes listCoin[0] the coin of this
        // round.
        level.ClearPath(&m.listGround);
        m.CreateCoin(block);
        const SceneObject* coin = m.listCoin[0];
        ASSERT_TRUE(coin->activeSelf());
        EXPECT_EQ(coin->transform().position().x, 6);
        EXPECT_EQ(coin->transform().position().z, 30);
        // Taking off the block's top, -2 + groundSize.y, leaves the height above it. The set
        // compares floats exactly, so a third height, or one off by a rounding error, would show
        // up as an extra element.
        heights.insert(coin->transform().position().y - (-2 + m.groundSize.y));
    }
    EXPECT_EQ(heights, (std::set<float>{1.0f, 3.5f}));
}

// ---- Traps, the saw, the torus -------------------------------------------------------------------

TEST(TrapChoice, WidensWithScore) {
    struct Case {
        int score;
        std::set<std::string> allowed;
    };
    // The rows on either side of a threshold fix where it lies: 9 still gives one kind and 10
    // gives two. The saw is absent at 39 and present at 49, and 400 checks that nothing drops out
    // at high scores.
    const Case cases[] = {
        {0, {"SpeedDownTrap"}},
        {9, {"SpeedDownTrap"}},
        {10, {"SpeedDownTrap", "ThornTrap"}},
        {20, {"SpeedDownTrap", "ThornTrap", "FireTrap"}},
        {39, {"SpeedDownTrap", "ThornTrap", "FireTrap", "IceTrap"}},
        {49, {"SpeedDownTrap", "ThornTrap", "FireTrap", "SawTrap", "IceTrap"}},
        {400, {"SpeedDownTrap", "ThornTrap", "FireTrap", "SawTrap", "IceTrap"}},
    };
    for (const Case& c : cases) {
        LevelFixture level(static_cast<std::uint64_t>(c.score) + 1);
        level.Frame();
        level.SetScore(c.score);
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) {
            SceneObject* trap = level.manager().PickATrap();
            ASSERT_NE(trap, nullptr);
            EXPECT_TRUE(c.allowed.count(trap->tag())) << "score " << c.score << ": " << trap->tag();
            seen.insert(trap->tag());
            // Handing the trap back at once keeps the pools full through 200 draws, so a null
            // result cannot be put down to an empty pool.
            level.manager().HandBack(*trap);
        }
        EXPECT_EQ(seen, c.allowed) << "score " << c.score << ": every allowed kind comes up";
    }
}

// Puts the cursor mid-run, where a trap may go.
void MidRun(GameManager& m, Vec3 direction, Vec3 at) {
    // With piece 1 of 6 due, the cursor is at neither end of the run, where hazards are not
    // allowed, and trapCount 0 means no earlier hazards hold a new one back.
    m.generateDirection = direction;
    m.nextPos = at;
    m.groundCount = 1;
    m.groundNumberOnPath = 6;
    m.trapCount = 0;
}

TEST(SawTrap, IsTurnedInForwardRunsAndShiftedOneUnitAlong) {
    struct Case {
        Vec3 direction;
        float yaw;
    };
    for (const Case& c : {Case{Vec3::Forward(), 270}, Case{Vec3::Right(), 0}}) {
        LevelFixture level(4);
        level.Frame();
        GameManager& m = level.manager();
        m.trapFrequency = 1;
        level.SetScore(40);
        const Vec3 at{10, -2, 30};
        SceneObject* saw = nullptr;
        // Which trap comes is drawn, so the piece is laid again until it is a saw. Each attempt
        // clears the path and resets the cursor, because laying a piece moves both the cursor and
        // the counters. The saw is then index 0, the first free one.
        for (int attempt = 0; attempt < 100 && !saw; ++attempt) {
            level.ClearPath();
            MidRun(m, c.direction, at);
            const std::vector<Piece> pieces = level.LayPiece();
            if (pieces[0].Has("SawTrap")) saw = m.listSawTrap[0];
        }
        ASSERT_NE(saw, nullptr);
        ExpectNear(saw->transform().position(), at + c.direction, "one unit past the cursor");
        EXPECT_NEAR(Yaw(*saw), c.yaw, 1e-3f);
        // The advance uses the x size in both directions, since the quarter turn in forward runs
        // brings the saw's x side along the path. The one-unit shift of the saw itself does not
        // add to the advance.
        ExpectNear(m.nextPos, at + c.direction * test::kSawTrapSize.x,
                   "the next piece starts a saw length on");
        EXPECT_EQ(m.trapCount, 1);
    }
}

// Rays skip trigger volumes, so a coin on the torus's line does not count as something behind.
TEST(TurnBlock, TorusStandsBeyondUnlessSomethingSolidIsBehind) {
    struct Case {
        Vec3 direction;
        bool blocked;
        bool coinOnLine = false;
    };
    const Case cases[] = {{Vec3::Forward(), false},       {Vec3::Right(), false},
                          {Vec3::Forward(), true},        {Vec3::Right(), true},
                          {Vec3::Forward(), false, true}, {Vec3::Right(), false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked ? "blocked" : c.coinOnLine ? "a coin on the line" : "clear");
        LevelFixture level(5);
        level.Frame();
        GameManager& m = level.manager();
        // Both chances are certain, so whether the torus or the coin appears depends only on what
        // the ray finds behind the turn.
        m.trapFrequency = 1;
        m.coinFrequency = 1;
        level.SetScore(50);
        level.ClearPath();
        const Vec3 at{20, 0, 40};
        m.generateDirection = c.direction;
        m.nextPos = at;
        // A full count makes the very next call lay the turn block.
        m.groundCount = m.groundNumberOnPath;
        if (c.blocked || c.coinOnLine) {
            SceneObject* behind = m.GetObject(c.blocked ? m.listObstacle : m.listCoin);
            // The object goes 15 units back along the run, half a unit above the height of a
            // ground block. For a forward run from {20, 0, 40} that is x 20 and z 25; for a run to
            // the right it is x 5 and z 40.
            behind->transform().SetPosition(at - c.direction * 15 + Vec3{0, m.groundSize.y + 0.5f, 0});
        }
        const std::vector<Piece> pieces = level.LayPiece();
        ASSERT_EQ(pieces.size(), 1u);
        // A solid object behind rules the torus out, and the coin takes its place as the one
        // extra. A coin on the line leaves the torus standing, and that coin is not in the piece,
        // having been placed before the call.
        EXPECT_EQ(pieces[0].Has("TorusTrap"), !c.blocked);
        EXPECT_EQ(pieces[0].Has("Coin"), c.blocked);  // the coin on the line was placed before
        ExpectNear(m.listRock[0]->transform().position(), at - Vec3::Up(), "rock below");
        if (!c.blocked) {
            const SceneObject& torus = *m.listTorusTrap[0];
            ExpectNear(torus.transform().position(),
                       at + c.direction * test::kLastGroundSize.x + Vec3{0, test::kLastGroundSize.y, 0},
                       "torus one block beyond, raised");
            EXPECT_NEAR(Yaw(torus), c.direction == Vec3::Right() ? 90.0f : 0.0f, 1e-3f);
        }
        // Directions alternate between forward and right. The new cursor is offset along the new
        // direction only, so a forward run that turns at {20, 0, 40} goes on at z 40 with a larger
        // x.
        const Vec3 turned = c.direction == Vec3::Forward() ? Vec3::Right() : Vec3::Forward();
        EXPECT_EQ(m.generateDirection, turned);
        ExpectNear(m.nextPos, at + turned * test::kLastGroundSize.x, "next run starts past the turn block");
        EXPECT_EQ(m.groundCount, 0);
    }
}

// ---- Empty pools and missing renderers -----------------------------------------------------------

TEST(EmptyPool, IsSkippedWithOneWarningAndNeverLeavesAHole) {
    struct Case {
        const char* name;
        Pool pool;
        const char* tag;
    };
    const Case cases[] = {
        {"listGround", &GameManager::listGround, "Ground"},
        {"listLastGround", &GameManager::listLastGround, "LastGround"},
        {"listStair", &GameManager::listStair, "Stair"},
        {"listSawTrap", &GameManager::listSawTrap, "SawTrap"},
        {"listRock", &GameManager::listRock, "Rock"},
        {"listCoin", &GameManager::listCoin, "Coin"},
        {"listObstacle", &GameManager::listObstacle, "Obstacle"},
        {"listEnemis", &GameManager::listEnemis, "MiniEnemi"},
        {"listGuns", &GameManager::listGuns, "Weapons"},
        {"listTorusTrap", &GameManager::listTorusTrap, "TorusTrap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFixture level(6, Busy());
        level.Frame();
        level.SetScore(60);
        GameManager& m = level.manager();
        std::vector<SceneObject*>& pool = m.*c.pool;
        level.ClearPath();
        // Warnings from the first frame are dropped here, so the count at the end covers only the
        // calls made with the drained pool.
        level.ClearLog();
        level.Drain(pool);
        for (int call = 0; call < 150; ++call) {
            const Vec3 cursor = m.nextPos, direction = m.generateDirection;
            const int count = m.groundCount;
            const std::vector<Piece> pieces = level.LayPiece();
            // All pools but the drained one are refilled after each call, so the missing kind is
            // the only shortage the generator meets in 150 calls.
            level.ClearPath(&pool);
            for (const Piece& p : pieces) EXPECT_FALSE(p.Has(c.tag));
            if (pieces.size() == 1 && pieces[0].IsEmpty()) {
                // A call that lays nothing must leave position, direction and count as they were;
                // advancing any of them would open a hole or shorten the run. The comparison is
                // exact because nothing may have been recomputed.
                EXPECT_EQ(m.nextPos, cursor) << "nothing laid, the cursor waits";
                EXPECT_EQ(m.generateDirection, direction);
                EXPECT_EQ(m.groundCount, count);
            }
        }
        int warned = 0;
        // Each warning that contains the pool's name adds one. The search is for a substring, but
        // listGround does not occur inside listLastGround, so those two cases stay apart.
        for (const std::string& w : level.warnings()) warned += w.find(c.name) != std::string::npos;
        EXPECT_EQ(warned, 1) << "one warning per pool";
    }
}

TEST(EmptyPool, TurnWaitsOnItsSpotUntilATurnBlockIsFree) {
    LevelFixture level(7);
    level.Frame();
    GameManager& m = level.manager();
    level.ClearPath();
    level.Drain(m.listLastGround);
    m.groundCount = m.groundNumberOnPath;
    const Vec3 cursor = m.nextPos, direction = m.generateDirection;
    // Repeated calls must keep failing in the same place, not skip the turn and begin a run in the
    // old direction.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(level.LayPiece()[0].IsEmpty());
    EXPECT_EQ(m.nextPos, cursor);

    // Only index 3 is free now, so the search has to pass over the three active blocks before it.
    // The turn then lands on the cursor saved before the failed calls.
    m.HandBack(*m.listLastGround[3]);
    const std::vector<Piece> pieces = level.LayPiece();
    EXPECT_TRUE(pieces[0].IsTurn());
    ExpectNear(m.listLastGround[3]->transform().position(), cursor, "laid where the run ended");
    EXPECT_NE(m.generateDirection, direction);
}

TEST(BlockSizes, FallBackToTheBoxColliderThenToAUnitCube) {
    struct Case {
        const char* name;
        bool withRenderers;
        bool bareGround;
        Vec3 groundSize;
        const char* warning;
    };
    // The order of preference is renderer, box collider, unit cube. The first two rows give the
    // same size, so only the warning shows which source was used, and the renderer row expects
    // none.
    const Case cases[] = {
        {"renderer", true, false, test::kGroundSize, nullptr},
        {"box collider", false, false, test::kGroundSize, "box collider"},
        {"nothing", true, true, Vec3::One(), "1 x 1 x 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSetup setup;
        setup.withRenderers = c.withRenderers;
        if (c.bareGround)
            setup.tune = [](GameManager& m) {
                // The replacement template carries the Ground tag but is given neither a renderer
                // nor a collider, which leaves nothing to measure even though withRenderers is
                // true for this row.
                SceneObject& bare = Engine::Current().CreateTemplate("BareGround");
                bare.SetTag("Ground");
                m.groundPrefab = &bare;
            };
        LevelFixture level(8, setup);
        level.Frame();
        ExpectNear(level.manager().groundSize, c.groundSize, "groundSize");
        // The row without a warning still needs a text to look for, so it searches for "measured"
        // and requires that no warning contains it.
        const std::string expected = c.warning ? c.warning : "measured";
        bool warned = false;
        for (const std::string& w : level.warnings())
            warned = warned || w.find(expected) != std::string::npos;
        EXPECT_EQ(warned, c.warning != nullptr);
    }
}

// ---- Recycling -----------------------------------------------------------------------------------

TEST(Recycler, HandsBackWhatEntersAndLaysAPieceForPathPieces) {
    struct Case {
        const char* tag;
        Pool pool;  // null: an unpooled object carrying the tag
        int newPieces;
        bool easy = false;
    };
    // Path pieces, bullets and untagged objects each call for one new piece, while coins, rocks,
    // obstacles and the torus call for none. The last row repeats the ground case on the easy
    // level, where the other generator must answer.
    const Case cases[] = {
        {"Ground", &GameManager::listGround, 1},       {"LastGround", &GameManager::listLastGround, 1},
        {"Stair", &GameManager::listStair, 1},         {"ThornTrap", &GameManager::listThornTrap, 1},
        {"MiniEnemi", &GameManager::listEnemis, 1},    {"Weapons", &GameManager::listGuns, 1},
        {"Bullet", &GameManager::listBullet, 1},       {"Untagged", nullptr, 1},
        {"Coin", &GameManager::listCoin, 0},           {"Rock", &GameManager::listRock, 0},
        {"Obstacle", &GameManager::listObstacle, 0},   {"TorusTrap", &GameManager::listTorusTrap, 0},
        {"Ground", &GameManager::listGround, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.easy ? " (easy)" : ""));
        LevelSetup setup;
        setup.easy = c.easy;
        setup.tune = [](GameManager& m) { m.hiddenGroundFrequency = 0; };  // one call lays one piece
        LevelFixture level(9, setup);
        level.Frame();
        GameManager& m = level.manager();
        SceneObject* object = nullptr;
        if (c.pool) {
            // Recycle the second of two taken, so the new piece takes the first and not this one.
            SceneObject* first = m.GetObject(m.*c.pool);
            object = m.GetObject(m.*c.pool);
            // The first object becomes free again ahead of the recycled one. If the new piece took
            // the recycled object itself, it would be active and in a new place when the checks
            // below look for it at the origin.
            m.HandBack(*first);
        } else {
            object = &level.engine().CreateObject("Stray");
            // The stray needs a collider of its own, since the recycler reacts to colliders that
            // enter it.
            object->AddComponent<BoxCollider>();
        }
        ASSERT_NE(object, nullptr);
        object->transform().SetPosition(level.Find("Recycler").transform().position());
        // A rotation other than identity makes the reset visible; without it the check for
        // Quat::Identity() would pass even if nothing were reset.
        object->transform().SetEulerAngles({0, 90, 0});
        level.ClearLog();
        level.Frame();

        EXPECT_FALSE(object->activeSelf());
        EXPECT_EQ(object->parent(), &m.sceneObject());
        ExpectNear(object->transform().position(), Vec3::Zero(), "back at the origin");
        EXPECT_EQ(object->transform().rotation(), Quat::Identity());
        EXPECT_EQ(level.CountLog(object->name()), 1) << "the recycler names what it takes";
        EXPECT_EQ(level.CountLog(c.easy ? "CreatePathEasy()" : "CreatePath()"), c.newPieces);
        EXPECT_EQ(level.CountLog(c.easy ? "CreatePath()" : "CreatePathEasy()"), 0);
    }
}

TEST(Recycler, TakesOnlyTheChildWhoseColliderEntered) {
    LevelFixture level(10);
    level.Frame();
    GameManager& m = level.manager();
    SceneObject& parent = level.engine().CreateObject("Carrier");
    SceneObject& child = level.engine().CreateObject("Blade", &parent);
    child.SetTag("Obstacle");
    child.AddComponent<BoxCollider>();
    const Vec3 recycler = level.Find("Recycler").transform().position();
    // The carrier stands 4 units off and has no collider, so only the blade can enter. It is moved
    // before the child, so that its move cannot carry the child away from the recycler.
    parent.transform().SetPosition(recycler + Vec3{0, 0, 4});
    child.transform().SetPosition(recycler);
    level.Frame();

    EXPECT_TRUE(parent.activeSelf());
    ExpectNear(parent.transform().position(), recycler + Vec3{0, 0, 4}, "the parent stays");
    EXPECT_FALSE(child.activeSelf());
    EXPECT_EQ(child.parent(), &m.sceneObject());
    // Recycling hangs the blade under the manager, which must also take it out of its old parent's
    // list.
    EXPECT_TRUE(parent.children().empty());
}

// ---- Turn markers --------------------------------------------------------------------------------

TEST(TurnMarker, ShowsStartWhenSeenAndChangeAfterTheTurn) {
    LevelFixture level(11);
    level.Frame();
    GameManager& m = level.manager();
    level.ClearPath();
    level.Frame();
    // All turn blocks are free at this point, so this is the first of the pool. That is why the
    // same block is expected when it is taken again further down.
    SceneObject* block = m.GetObject(m.listLastGround);
    block->transform().SetPosition({0, 0, 6});  // in front of the camera
    level.Frame(2);
    auto& marker = *block->GetComponent<LastGroundController>();
    const Renderer& renderer = *block->GetComponent<Renderer>();
    EXPECT_EQ(renderer.sharedMaterial(), marker.materialStart);

    marker.Change();
    level.Frame();
    EXPECT_EQ(renderer.sharedMaterial(), marker.materialChange) << "stays changed while in view";

    m.HandBack(*block);
    // This frame passes with the block back in the pool, so the marker goes out of use before it
    // is laid a second time.
    level.Frame();
    ASSERT_EQ(m.GetObject(m.listLastGround), block);
    block->transform().SetPosition({0, 0, 8});
    level.Frame();
    EXPECT_EQ(renderer.sharedMaterial(), marker.materialStart) << "laid again, it looks unused";
}

}  // namespace
}  // namespace vorla
