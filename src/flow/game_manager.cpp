// SPDX-License-Identifier: MIT
#include "flow/game_manager.h"

#include <algorithm>
#include <array>
#include <string>

#include "audio/sound_manager.h"
#include "hazards/enemi_controller.h"
#include "hazards/hazard_kind.h"
#include "platform/animation/particle_system.h"
#include "platform/instance.h"
#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "player/ghost_runner.h"
#include "player/player_controller.h"
#include "progress/daily_run.h"
#include "progress/score_manager.h"
#include "ui/character_manager.h"

namespace vorla {

// Runs one level from its first frame to game over. It places the chosen runner, fills pools of
// clones, lays the opening path, counts down and then moves the game state on, telling listeners
// of each change. The two path generators share a cursor, nextPos, a direction and the counters of
// the current run, so each step must leave all of them consistent for the next. Block sizes have
// to be measured and the pools filled before anything is laid. Path pieces are taken from the
// pools, not made in play.
Event<GameState, GameState> GameManager::GameStateChanged = EventWithNoOpListener<GameState, GameState>();

namespace {

// Laid through CreateGround, which leaves groundCount alone, so the first run is these five blocks
// plus its drawn length.
constexpr int kPlainBlocksAtStart = 5;
constexpr int kObstaclePasses = 15;  // fixed: the obstacle pool does not follow initialGround
constexpr float kTorusRayLength = 20.0f;
constexpr const char* kBanner = "=================================";

// Viewport coordinates run from 0 to 1 across the screen, edges counted as in view; a negative z
// lies behind the camera.
bool OutOfView(Vec3 viewport) {
    return viewport.z < 0 || viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1;
}

// A level built for a test may have no sound manager; it is then silent.
void ClickSound() {
    if (SoundManager::Instance) ButtonClickSound();
}

// Takes a pointer to member so that the sound is looked up only once a manager is known to exist.
void Cue(SoundManager::Sound SoundManager::*sound) {
    if (SoundManager* manager = SoundManager::Instance) manager->PlaySound(manager->*sound, true, 1.0f);
}

}  // namespace

// ---- Lifecycle ------------------------------------------------------------------------------------

void GameManager::OnCreate() {
    ReplaceInstance(Instance, *this);
    // The daily path lasts through its level's own restarts; any other scene ends it.
    if (!DailyRun::On(SceneManager::ActiveSceneName())) DailyRun::Stop();
}

void GameManager::OnEnable() {
    PlayerController::PlayerDied.Subscribe<&GameManager::PlayerController_PlayerDied>(this);
}

void GameManager::OnDisable() {
    PlayerController::PlayerDied.Unsubscribe<&GameManager::PlayerController_PlayerDied>(this);
}

void GameManager::OnDestroy() { ReleaseInstance(Instance, *this); }

void GameManager::VisitReferences(const ReferenceMap& map) {
    map(number);
    map(loading);
    map(boxNumber);
    map(gunsPrefab);
    map(btnRewardedVideo);
    map(startPlayer);
    map(playerController);
    map(playerObject);
    map(firstGround);
    for (SceneObject** prefab :
         {&groundPrefab, &lastGroundPrefab, &stairPrefab, &coinPrefab, &freezingParticle, &firedParticle})
        map(*prefab);
    map(startPoint);
    map(fireBall);
    map(listRockPrefab);
    map(listPlayers);
    // Hazard prefabs are reached through the table's member pointers, so a kind may have a single
    // prefab, a list, both or neither.
    for (const HazardKind& kind : HazardKinds()) {
        if (kind.prefab) map(this->*kind.prefab);
        if (kind.prefabs) map(this->*kind.prefabs);
    }
    ForEachPool([&map](const char*, std::vector<SceneObject*>& pool) { map(pool); });
}

void GameManager::OnFirstFrame() {
    Time::SetTargetFrameRate(targetFrameRate);
    // Comes before BuildLevel because the generator reads the score to decide which traps and
    // enemies to lay.
    if (ScoreManager::Instance) ScoreManager::Instance->Reset();
    PlaceRunner();
    if (!isMain) BuildLevel();
    PlayRandomMusic();
}

void GameManager::PlaceRunner() {
    const int index = CharacterManager::Instance ? CharacterManager::Instance->CurrentCharacterIndex() : 0;
    // A bad index leaves playerObject and playerController as they were, and the level is still
    // built.
    if (index < 0 || index >= static_cast<int>(listPlayers.size())) {
        Log::Warning({"GameManager: no runner for character ", std::to_string(index)});
        return;
    }
    playerObject = listPlayers[index];
    playerController = playerObject->GetComponent<PlayerController>();
    playerObject->transform().SetPosition(startPlayer->transform().position());
    playerObject->SetParent(nullptr, true);
    playerObject->SetActive(true);
}

void GameManager::BuildLevel() {
    // The other pools follow from this: with initialGround 10 there are 20 ground blocks and 20
    // coins, but 10 each of turn blocks, stairs and rocks, and 10 passes over the traps.
    groundNumber = 2 * initialGround;
    lastGroundNumber = stairNumber = trapNumber = rockPackNumber = initialGround;
    lastGroundSize = MeasureSize(lastGroundPrefab);
    groundSize = MeasureSize(groundPrefab);
    sawTrapSize = MeasureSize(sawTrapPrefab);
    generateDirection = Vec3::Forward();
    // The cursor is the place of the next piece, one block length past the first ground. Length is
    // the x size in both directions: with x = 2 and the first ground at the origin, it starts at z
    // = 2.
    nextPos = firstGround->transform().position() + generateDirection * groundSize.x;
    groundNumberOnPath = Random::Int(minGroundNumber, maxGroundNumber);
    groundCount = 0;
    SetGameState(GameState::Prepare);
    warnedPools_.reserve(32);  // a pool that runs dry in play is reported without allocating
    InitialObjects();
    StartRoutine(CheckAndEnableFireball());
    for (int i = 0; i < kPlainBlocksAtStart; ++i) CreateGround();
    // One call lays one piece, or more where a hidden block makes the generator call itself.
    for (int i = 0; i < initialGround; ++i) isEasy ? CreatePathEasy() : CreatePath();
    StartRoutine(startCountdown());
}

// The generators step by these sizes, so a template without a renderer still needs one: its box
// collider's, else a unit cube. Either way the scene is probably missing something, hence the warning.
Vec3 GameManager::MeasureSize(const SceneObject* prefab) const {
    if (!prefab) {
        Log::Warning("GameManager: a block template is missing; measured as 1 x 1 x 1");
        return Vec3::One();
    }
    if (const Renderer* renderer = prefab->GetComponentInChildren<Renderer>(true))
        return renderer->bounds().size();
    if (const BoxCollider* box = prefab->GetComponentInChildren<BoxCollider>(true)) {
        Log::Warning({"GameManager: ", prefab->name(), " has no renderer; measured by its box collider"});
        // The box's extent on each axis stands in for the renderer's size.
        const Aabb bounds = box->bounds();
        return bounds.max - bounds.min;
    }
    Log::Warning(
        {"GameManager: ", prefab->name(), " has no renderer nor box collider; measured as 1 x 1 x 1"});
    return Vec3::One();
}

void GameManager::PlayRandomMusic() {
    SoundManager* sound = SoundManager::Instance;
    if (!sound || !sound->background.clip || sound->musicGame.empty()) return;
    const int track = Random::Int(0, static_cast<int>(sound->musicGame.size()) - 1);
    sound->PlayMusic(sound->musicGame[track], true);
}

// ---- State ----------------------------------------------------------------------------------------

void GameManager::SetGameState(GameState state) {
    if (state == _gameState) return;
    const GameState old = _gameState;
    // Stored before the event is raised, so a listener that reads the state sees the new one.
    // Setting the current state again raises nothing.
    _gameState = state;
    GameStateChanged.Raise(state, old);
}

void GameManager::PrepareGame() { SetGameState(GameState::Prepare); }

void GameManager::StartGame() {
    SetGameState(GameState::Playing);
    StartRoutine(WaitAndHideStartPoint());
}

void GameManager::GameOver() {
    if (SoundManager* sound = SoundManager::Instance) {
        if (sound->background.clip) sound->StopMusic();
        sound->PlaySound(sound->gameOver, true, 1.0f);
    }
    SetGameState(GameState::GameOver);
    ++GameCount;
    // The order of the tests matters: Record is reached only on the daily path with a score
    // manager present, and the runner's track is taken only when Record returns true.
    if (ScoreManager::Instance && DailyRun::On(SceneManager::ActiveSceneName()) &&
        DailyRun::Record(sceneObject().engine().prefs(), ScoreManager::Instance->Score()))
        if (GhostRecorder* poses = sceneObject().GetComponent<GhostRecorder>())
            DailyRun::KeepGhost(poses->TakeTrack());
}

void GameManager::PlayerController_PlayerDied() { GameOver(); }

void GameManager::RestartGame(float delay) { StartRoutine(CRRestartGame(delay)); }

Routine GameManager::CRRestartGame(float delay) {
    co_await Seconds{delay};
    // Read after the wait, so the scene reloaded is the one active at that moment.
    const std::string scene = SceneManager::ActiveSceneName();
    SceneManager::LoadScene(scene);
}

std::string GameManager::getStateLevel() const {
    // Everyone plays the daily path alike, so the player's own choice of mode stays out of it.
    if (!isMain && DailyRun::On(SceneManager::ActiveSceneName())) return NORMAL;
    std::string mode = Prefs::GetString(Level, "");
    return mode.empty() ? NORMAL : mode;
}

// ---- Countdown ------------------------------------------------------------------------------------

Routine GameManager::startCountdown() {
    ClickSound();
    co_await Seconds{1.0f};
    // With the wait above, the digits start only after the loading picture has been up for a
    // while; each later tick is one second apart.
    InvokeRepeating(&GameManager::countdown, 1.0f, 1.0f);
}

void GameManager::countdown() {
    // Counts down before comparing: a waitTime of 4 gives 3, 2 and 1 on the first three ticks and
    // starts the game on the fourth. Ticks above 3 show no new digit.
    waitTime = waitTime - 1;
    loading->SetActive(false);
    number->SetActive(true);
    for (const int digit : {3, 2, 1}) {
        // Exact comparison of floats works because whole numbers less one stay exact; a fractional
        // start value would match no digit.
        if (waitTime == static_cast<float>(digit)) {
            ShowDigit(digit);
            Cue(&SoundManager::countdown);
        }
    }
    if (waitTime <= 0 && !end) {
        // Latched so that the game is started once, even if another tick comes in at or below
        // zero.
        end = true;
        Cue(&SoundManager::countdownGo);
        boxNumber->SetActive(false);
        StartGame();
    }
    if (waitTime <= 0) CancelInvoke();
}

void GameManager::ShowDigit(int digit) {
    Image* image = number->GetComponent<Image>();
    // The digit is itself the index, so showing 3 needs at least four sprites; with fewer, the
    // picture stays as it was.
    if (image && digit < static_cast<int>(imgNumbers.size())) image->SetSprite(imgNumbers[digit]);
}

Routine GameManager::WaitAndHideStartPoint() {
    for (;;) {
        // Once out of the view, on whichever side the camera leaves it, the marker is behind the runner.
        const Camera* camera = Camera::main();
        // Without a main camera the marker stays and the check is tried again half a second later.
        if (camera && OutOfView(camera->WorldToViewportPoint(startPoint->transform().position()))) {
            startPoint->SetActive(false);
            co_return;
        }
        co_await Seconds{0.5f};
    }
}

Routine GameManager::CheckAndEnableFireball() {
    if (!fireBall) co_return;
    fireBall->SetActive(false);
    // Waits frame by frame for a runner to exist and to get at least maxDistance away, so the
    // fireball does not appear on top of the start.
    while (!playerObject ||
           Distance(fireBall->transform().position(), playerObject->transform().position()) < maxDistance)
        co_await NextFrame{};
    fireBall->SetActive(true);
    if (EnemiController* roller = fireBall->GetComponent<EnemiController>()) roller->Initial();
}

// ---- Pools ----------------------------------------------------------------------------------------

void GameManager::InitialObjects() {
    // Each pass adds one clone of each prefab, so two prefabs and three passes give A B A B A B.
    // GetObject takes the first free one, so this order decides which kind comes up next.
    for (int pass = 0; pass < initialEnemis; ++pass)
        for (const SceneObject* prefab : listEnemisPrefab) listEnemis.push_back(Spawn(*prefab));
    FillPool(listGuns, gunsPrefab, initialGuns);
    FillPool(listGround, groundPrefab, groundNumber);
    FillPool(listLastGround, lastGroundPrefab, lastGroundNumber);
    FillPool(listStair, stairPrefab, stairNumber);
    // The templates are used in turn: ten rocks from three templates give 0 1 2 0 1 2 0 1 2 0. The
    // test for an empty list keeps the modulo from dividing by zero.
    if (!listRockPrefab.empty())
        for (int k = 0; k < rockPackNumber; ++k)
            listRock.push_back(Spawn(*listRockPrefab[k % static_cast<int>(listRockPrefab.size())]));
    for (int pass = 0; pass < kObstaclePasses; ++pass)
        for (const SceneObject* prefab : listObstaclePrefab) listObstacle.push_back(Spawn(*prefab));
    FillPool(listCoin, coinPrefab, groundNumber);
    for (int pass = 0; pass < trapNumber; ++pass)
        for (const HazardKind& kind : HazardKinds())
            if (kind.trapPass && this->*kind.prefab)
                (this->*kind.pool).push_back(Spawn(*(this->*kind.prefab)));
}

void GameManager::FillPool(std::vector<SceneObject*>& pool, const SceneObject* prefab, int count) {
    // A missing template leaves the pool empty, which GetObject treats like a pool that has run
    // dry.
    if (!prefab) return;
    for (int i = 0; i < count; ++i) pool.push_back(Spawn(*prefab));
}

// A clone's effects play once and stop here, so their buffers are made with the pools and play
// allocates nothing.
SceneObject* GameManager::Spawn(const SceneObject& prefab) {
    SceneObject& clone = sceneObject().engine().Clone(prefab, Vec3::Zero(), Quat::Identity(), &sceneObject());
    // effects_ is a shared scratch list, so its memory is reused from clone to clone; it is
    // cleared below so that no pointers are left in it.
    clone.GetComponentsInChildren(effects_, true);
    for (ParticleSystem* effect : effects_) {
        effect->Play();
        effect->Stop();
        effect->Clear();
    }
    effects_.clear();
    // Inactive is what marks an object as free for GetObject, so this comes last, after the
    // effects have been played.
    clone.SetActive(false);
    return &clone;
}

// An empty pool is never fatal. A piece that needs it behaves as if its draw had said no: a trap or a
// stair gives way to the next choice of the step (stair, then ground block), and an extra (coin,
// pickup, mini enemy, obstacle, rock, torus) is simply not laid, leaving its block plain. A ground
// or turn block that cannot be taken lays nothing at all: the cursor and the run bookkeeping stay as
// they were, so the next call lays that piece on the same spot. Pushing the cursor on instead would
// leave a hole for good, and holes next to the generator's own gaps soon become too long to jump.
// The pools run dry only when the path ahead has grown long (every recycled mini enemy or pickup
// adds a piece), so a few calls that lay nothing merely shorten it again.
SceneObject* GameManager::GetObject(std::vector<SceneObject*>& list) {
    for (SceneObject* object : list) {
        // There is no separate free list: whatever is inactive in the hierarchy may be taken, and
        // the search starts from the front each time.
        if (object->activeInHierarchy()) continue;
        object->SetParent(nullptr, true);
        object->SetActive(true);
        return object;
    }
    // Pools are told apart by address, so each one is reported once however often it runs dry.
    if (std::find(warnedPools_.begin(), warnedPools_.end(), &list) == warnedPools_.end()) {
        warnedPools_.push_back(&list);
        Log::Warning({"GameManager: every object of ", PoolName(list), " is in use; going on without one"});
    }
    return nullptr;
}

const char* GameManager::PoolName(const std::vector<SceneObject*>& list) {
    const char* found = "a pool";
    ForEachPool([&](const char* name, const std::vector<SceneObject*>& pool) {
        // Compares addresses, not contents, since two pools may well hold equal lists, such as two
        // empty ones.
        if (&pool == &list) found = name;
    });
    return found;
}

void GameManager::HandBack(SceneObject& object) {
    object.transform().SetPosition(Vec3::Zero());
    // TryStair and PlaceTorus turn their piece for one of the two directions only, so a returned
    // piece must be unrotated before it is laid again.
    object.transform().SetRotation(Quat::Identity());
    object.SetParent(&sceneObject(), true);
    object.SetActive(false);
}

void GameManager::RandomRotationObject(SceneObject& object) {
    const int a = Random::Int(0, 360);
    // Integer division rounds down to a quarter turn: 200 becomes 180 and 89 becomes 0. A draw of
    // 360 looks the same as 0.
    object.transform().SetEulerAngles({0, static_cast<float>(a / 90 * 90), 0});
}

void GameManager::CreateGround() { LayGroundBlock(); }

SceneObject* GameManager::LayGroundBlock() {
    SceneObject* block = GetObject(listGround);
    if (!block) return nullptr;
    block->transform().SetPosition(nextPos);
    RandomRotationObject(*block);
    // The cursor moves only once a block has been taken, which keeps a dry pool from leaving a
    // hole.
    nextPos = block->transform().position() + generateDirection * groundSize.x;
    return block;
}

// ---- Steps shared by both generators ----------------------------------------------------------------

int GameManager::CurrentScore() const { return ScoreManager::Instance ? ScoreManager::Instance->Score() : 0; }

// Leaves the cursor where it is: the way on from a corner depends on the new direction, which
// StartNextRun sets.
SceneObject* GameManager::TakeTurnBlock() {
    SceneObject* turnBlock = GetObject(listLastGround);
    if (!turnBlock) return nullptr;
    turnBlock->transform().SetPosition(nextPos);
    RandomRotationObject(*turnBlock);
    return turnBlock;
}

void GameManager::StartNextRun(const SceneObject& turnBlock) {
    // Runs alternate between forward and right, so the path zigzags and never turns back on
    // itself. The direction must change before the cursor is worked out: a corner at (0, 0, 20)
    // with length 2 after a forward run puts the next piece at (2, 0, 20).
    generateDirection = IsForward() ? Vec3::Right() : Vec3::Forward();
    groundCount = 0;
    trapCount = 0;
    groundNumberOnPath = Random::Int(minGroundNumber, maxGroundNumber);
    nextPos = turnBlock.transform().position() + generateDirection * lastGroundSize.x;
}

bool GameManager::TryStair() {
    const float s1 = Random::Value();
    // Two draws must both succeed, so a stairFrequency of 0.4 gives about a 0.2 chance of a stair.
    if (s1 >= 0.5f) return false;
    const float s2 = Random::Value();
    if (s2 > stairFrequency) return false;
    SceneObject* stair = GetObject(listStair);
    if (!stair) return false;
    stair->transform().SetPosition(nextPos);
    if (IsForward()) stair->transform().SetEulerAngles({0, 270, 0});
    // The path goes on one unit lower after a stair: from (0, 0, 10) with a block length of 2 the
    // cursor moves to (0, -1, 12).
    nextPos = stair->transform().position() + generateDirection * groundSize.x + Vec3{0, -1, 0};
    // A stair breaks a row of hazards, so up to two may follow it again.
    trapCount = 0;
    return true;
}

// ---- Normal generator -----------------------------------------------------------------------------

void GameManager::CreatePath() {
    Log::Info("CreatePath()");
    // groundCount is the number of pieces in the current run. Reaching the drawn length makes this
    // piece the corner.
    if (groundCount == groundNumberOnPath)
        LayTurnBlock();
    else
        LayRunPiece();
}

void GameManager::LayTurnBlock() {
    SceneObject* turnBlock = TakeTurnBlock();
    if (!turnBlock) return;
    const Vec3 at = turnBlock->transform().position();
    if (SceneObject* rock = GetObject(listRock)) rock->transform().SetPosition(at - Vec3::Up());

    const int score = CurrentScore();
    const float d1 = Random::Value();
    // Whole-number division: with scoreToCreateNewTrap at 10 this holds from a score of 50.
    if (d1 < trapFrequency && score / scoreToCreateNewTrap >= 5) {
        RaycastHit hit;
        const Vec3 origin = at + Vec3::Up() * (groundSize.y + 0.5f);
        // Looks back along the run just laid, from above the corner. Anything hit within the ray's
        // length rules out the torus, and the corner may get a coin instead.
        if (Physics::Raycast(origin, -generateDirection, kTorusRayLength, hit)) {
            Log::Info({kBanner, " CreateCoin UP ", kBanner});
            CreateCoin(*turnBlock);
        } else {
            PlaceTorus(*turnBlock);
        }
    } else {
        const float d2 = Random::Value();
        if (d2 <= weaponsFrequency && score / scoreToWeapons >= 5) CreateWeapons(*turnBlock);
    }
    // Has to come last, since the ray and the torus above still need the direction of the finished
    // run.
    StartNextRun(*turnBlock);
}

void GameManager::PlaceTorus(const SceneObject& turnBlock) {
    SceneObject* torus = GetObject(listTorusTrap);
    if (!torus) return;
    // Stands past the corner in the old direction, where the path does not go on, and is raised by
    // the corner block's height.
    torus->transform().SetPosition(turnBlock.transform().position() + generateDirection * lastGroundSize.x +
                                   Vec3{0, lastGroundSize.y, 0});
    if (generateDirection == Vec3::Right()) torus->transform().SetEulerAngles({0, 90, 0});
    torus->SetActive(true);
}

void GameManager::LayRunPiece() {
    // Counted before the piece is chosen, because TryTrap judges by the position of this piece in
    // the run.
    ++groundCount;
    if (TryTrap() || TryStair()) return;
    SceneObject* block = LayGroundBlock();
    if (!block) {
        // Takes back the count, so the next call tries the same piece again.
        --groundCount;
        return;
    }
    DressGroundBlock(*block);
}

bool GameManager::TryTrap() {
    const float d1 = Random::Value();
    // A trap is ruled out on the first and last piece of a run and after two hazards in a row.
    // With a run of 6, pieces 2 to 5 may be traps.
    if (!(d1 <= trapFrequency && groundCount >= 2 && trapCount <= 1 && groundCount < groundNumberOnPath))
        return false;
    SceneObject* trap = PickATrap();
    // Nothing has been counted or moved yet, so LayRunPiece can go on to a stair or a block.
    if (!trap) return false;
    ++trapCount;
    Transform& t = trap->transform();
    t.SetPosition(nextPos);
    if (trap->CompareTag("SawTrap")) {
        if (IsForward()) {
            t.SetEulerAngles({0, 270, 0});
            t.Translate({0, 0, 1});
        } else {
            t.Translate({1, 0, 0});
        }
        // The 1 taken off makes up for the shift above. In a run to the right, an unrotated saw
        // trap of length 4 due at x = 10 stands at 11 and puts the cursor at 14, its full length
        // on.
        nextPos = t.position() + generateDirection * (sawTrapSize.x - 1);
    } else {
        nextPos = t.position() + generateDirection * groundSize.x;
    }
    return true;
}

void GameManager::DressGroundBlock(SceneObject& block) {
    // The draws are made one by one and a choice that succeeds skips the rest, so adding, removing
    // or moving a draw changes the path that the same random sequence gives.
    const float h = Random::Value();
    if (h <= hiddenGroundFrequency && trapCount <= 1 && InsideRun()) {
        ++trapCount;
        // Makes a gap: the block goes back to its pool, but the cursor has already passed its
        // place and groundCount keeps it. The next piece is laid at once. Gaps raise trapCount and
        // need it at 1 or less, so at most two can follow each other in this chain.
        HandBack(block);
        CreatePath();
        return;
    }
    const float e = Random::Value();
    // An enemy does not touch trapCount, so it neither adds to a row of hazards nor ends it.
    if (e <= enemisFrequency && InsideRun() && CurrentScore() >= scoreToEnemis) {
        Log::Info({kBanner, " CreateMiniEnemi DOWN ", kBanner});
        CreateMiniEnemi(block);
        return;
    }
    const float o = Random::Value();
    if (o <= obstacleFrequency && trapCount <= 1 && InsideRun()) {
        SceneObject* obstacle = GetObject(listObstacle);
        // With no obstacle free the block stays plain, and trapCount keeps its value.
        if (!obstacle) return;
        ++trapCount;
        Log::Info({kBanner, " ", obstacle->name(), " ", kBanner});
        obstacle->transform().SetPosition(block.transform().position() + Vec3::Up() * groundSize.y);
        RandomRotationObject(*obstacle);
        return;
    }
    // No hazard on this block, so the row of hazards ends here and the next pieces may be traps
    // again.
    trapCount = 0;
    const float w1 = Random::Value();
    const float w2 = Random::Value();
    // The extra draw w1 halves the chance: a weaponsFrequency of 0.2 gives about 0.1. A block that
    // gets no pickup may get a coin.
    if (w2 <= weaponsFrequency && groundCount >= 2 && w1 > 0.5f && groundCount < groundNumberOnPath) {
        Log::Info({kBanner, " CreateWeapons DOWN ", kBanner});
        CreateWeapons(block);
        return;
    }
    Log::Info({kBanner, " CreateCoin DOWN ", kBanner});
    CreateCoin(block);
}

// ---- Easy generator -------------------------------------------------------------------------------

void GameManager::CreatePathEasy() {
    // Lays only corners, stairs, gaps and coins, with no traps, enemies, obstacles or pickups.
    // Cursor and counters follow the same rules as in CreatePath.
    Log::Info("CreatePathEasy()");
    if (groundCount == groundNumberOnPath) {
        SceneObject* turnBlock = TakeTurnBlock();
        if (!turnBlock) return;
        if (SceneObject* rock = GetObject(listRock)) {
            rock->transform().SetPosition(turnBlock->transform().position() - Vec3::Up());
            RandomRotationObject(*rock);
        }
        StartNextRun(*turnBlock);
        return;
    }
    ++groundCount;
    if (TryStair()) return;
    SceneObject* block = LayGroundBlock();
    if (!block) {
        --groundCount;
        return;
    }
    const float h = Random::Value();
    // Plain blocks do not reset trapCount in this generator, so a run has at most two gaps until a
    // stair or a corner clears the count.
    if (h <= hiddenGroundFrequency && trapCount <= 1 && InsideRun()) {
        ++trapCount;
        HandBack(*block);
        CreatePathEasy();
        return;
    }
    CreateCoin(*block);
}

// ---- Extras ---------------------------------------------------------------------------------------

// The kinds on offer widen with the score, each from its own step; the draw indexes them in their
// choice order. Two on offer are split by one draw below 0.5.
SceneObject* GameManager::PickATrap() {
    const int score = CurrentScore();
    // With scoreToCreateNewTrap at 20, a score of 45 gives step 2 and offers the kinds whose
    // fromStep is 2 or less.
    const int step = score < scoreToCreateNewTrap ? 0 : score / scoreToCreateNewTrap;
    std::array<const HazardKind*, 8> offered{};
    int count = 0;
    for (int slot = 0; count < static_cast<int>(offered.size()); ++slot) {
        const auto kinds = HazardKinds();
        const auto it = std::find_if(kinds.begin(), kinds.end(),
                                     [slot](const HazardKind& k) { return k.pickSlot == slot; });
        // The first slot number that no kind uses ends the search, so slots must be numbered from
        // 0 without gaps. At least one kind must be on offer at step 0, as the pick below takes
        // entry 0 when there is no choice.
        if (it == kinds.end()) break;
        if (it->fromStep <= step) offered[count++] = &*it;
    }
    int pick = 0;
    if (count == 2)
        pick = Random::Value() < 0.5f ? 0 : 1;
    else if (count > 2)
        pick = Random::Int(0, count - 1);
    // Returns null when the chosen kind's pool is dry; no other kind is tried in its place.
    return GetObject(this->*(offered[pick]->pool));
}

void GameManager::CreateCoin(SceneObject& block) {
    const float c = Random::Value();
    if (c > coinFrequency) return;
    const float h = Random::Value();
    // The coin hangs low or high with about equal chance: over a block 1 unit high it sits 2 or
    // 4.5 above the block's position.
    const float height = h > 0.5f ? 3.5f : 1.0f;
    if (SceneObject* coin = GetObject(listCoin))
        coin->transform().SetPosition(block.transform().position() + Vec3::Up() * (height + groundSize.y));
}

void GameManager::CreateWeapons(SceneObject& block) {
    // Floats one unit above the block's height; with no pickup free the block is left without one.
    if (SceneObject* pickup = GetObject(listGuns))
        pickup->transform().SetPosition(block.transform().position() + Vec3::Up() * (groundSize.y + 1.0f));
}

void GameManager::CreateMiniEnemi(SceneObject& block) {
    SceneObject* enemy = GetObject(listEnemis);
    if (!enemy) return;
    // Raised by the block's height alone, with no gap added as for coins and pickups, then turned
    // to one of four headings.
    enemy->transform().SetPosition(block.transform().position() + Vec3::Up() * groundSize.y);
    RandomRotationObject(*enemy);
}

}  // namespace vorla
