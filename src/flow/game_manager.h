// SPDX-License-Identifier: MIT
// The conductor of a level: owns the game state, builds the level on its first frame (pools, the
// first stretch of path, the fireball watcher, the countdown), starts the run when the countdown
// ends, ends it when the runner dies and restarts it by reloading the scene. It also holds the
// tuning and the path cursor that the path steps use. The main-menu variant (isMain) only sets the
// frame rate, resets the score, shows the chosen runner and starts the music.
#pragma once

#include <string>
#include <vector>

#include "flow/game_state.h"
#include "hazards/hazard_kind.h"
#include "platform/behaviour.h"
#include "platform/event.h"

namespace vorla {

class PlayerController;
class Image;
class ParticleSystem;

class GameManager : public Behaviour {
public:
    static inline GameManager* Instance = nullptr;
    // (new state, old state); holds a do-nothing listener from the program's start.
    static Event<GameState, GameState> GameStateChanged;
    static inline int GameCount = 0;

    static constexpr const char* EASY = "EASY";
    static constexpr const char* NORMAL = "NORMAL";

    // Tuning and references, authored with the scene.
    bool isMain = false;
    bool isEasy = false;
    std::string Level;
    int targetFrameRate = 30;
    float enemisFrequency = 0.1f;
    float coinFrequency = 0.1f;
    float stairFrequency = 0.1f;
    float hiddenGroundFrequency = 0.1f;
    float trapFrequency = 0.1f;
    float obstacleFrequency = 0.1f;
    int minGroundNumber = 4;
    int maxGroundNumber = 7;
    int initialGround = 15;
    int scoreToCreateNewTrap = 10;
    float bulletSpeed = 10.0f;
    float maxDistance = 10.0f;
    std::vector<std::string> imgNumbers;  // sprite names of the countdown digits; [1..3] show 1..3
    float waitTime = 4.0f;
    bool end = false;
    SceneObject* number = nullptr;
    SceneObject* loading = nullptr;
    SceneObject* boxNumber = nullptr;
    int scoreToEnemis = 5;
    int initialEnemis = 15;
    std::vector<SceneObject*> listEnemisPrefab;
    std::vector<SceneObject*> listEnemis;
    float weaponsFrequency = 0.1f;
    int scoreToWeapons = 5;
    int initialGuns = 15;
    SceneObject* gunsPrefab = nullptr;
    std::vector<SceneObject*> listGuns;
    SceneObject* btnRewardedVideo = nullptr;
    SceneObject* startPlayer = nullptr;
    PlayerController* playerController = nullptr;
    SceneObject* playerObject = nullptr;
    SceneObject* firstGround = nullptr;
    SceneObject* groundPrefab = nullptr;
    SceneObject* lastGroundPrefab = nullptr;
    SceneObject* stairPrefab = nullptr;
    SceneObject* speedDownTrapPrefab = nullptr;
    SceneObject* thornTrapPrefab = nullptr;
    SceneObject* sawTrapPrefab = nullptr;
    SceneObject* fireTrapPrefab = nullptr;
    SceneObject* iceTrapPrefab = nullptr;
    SceneObject* torusTrapPrefab = nullptr;
    SceneObject* bulletPrefab = nullptr;
    SceneObject* coinPrefab = nullptr;
    SceneObject* startPoint = nullptr;
    SceneObject* fireBall = nullptr;
    SceneObject* freezingParticle = nullptr;
    SceneObject* firedParticle = nullptr;
    std::vector<SceneObject*> listObstaclePrefab;
    std::vector<SceneObject*> listRockPrefab;
    std::vector<SceneObject*> listPlayers;

    // Measured on the first frame; read-only to others.
    Vec3 groundSize, lastGroundSize, sawTrapSize;

    // Pools, filled on the first frame.
    std::vector<SceneObject*> listGround, listLastGround, listStair, listRock, listObstacle, listCoin;
    std::vector<SceneObject*> listSpeedDownTrap, listThornTrap, listSawTrap, listFireTrap, listIceTrap;
    std::vector<SceneObject*> listTorusTrap, listBullet;

    // The path cursor and the run bookkeeping.
    Vec3 generateDirection, nextPos;
    int groundNumberOnPath = 0, groundCount = 0, trapCount = 0;
    int groundNumber = 0, lastGroundNumber = 0, stairNumber = 0, trapNumber = 0, rockPackNumber = 0;

    // State.
    GameState gameState() const { return _gameState; }
    void SetGameState(GameState state);

    void PrepareGame();
    void StartGame();
    void GameOver();
    void PlayerController_PlayerDied();
    void RestartGame(float delay);
    std::string getStateLevel() const;

    // Pools and placement.
    void InitialObjects();
    SceneObject* GetObject(std::vector<SceneObject*>& list);
    SceneObject* GetBullet() { return GetObject(listBullet); }
    void RandomRotationObject(SceneObject& object);
    void CreateGround();
    void HandBack(SceneObject& object);
    // Every pool with its name, in the order the first frame builds them.
    template <class F>
    void ForEachPool(F&& visit) {
        VisitPools(*this, visit);
    }
    template <class F>
    void ForEachPool(F&& visit) const {
        VisitPools(*this, visit);
    }
    const char* PoolName(const std::vector<SceneObject*>& list);

    // Generators and extras.
    void CreatePath();
    void CreatePathEasy();
    SceneObject* PickATrap();
    void CreateCoin(SceneObject& block);
    void CreateWeapons(SceneObject& block);
    void CreateMiniEnemi(SceneObject& block);

    void VisitReferences(const ReferenceMap& map) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFirstFrame() override;

private:
    template <class Self, class F>
    static void VisitPools(Self& self, F& visit);

    Routine CheckAndEnableFireball();
    Routine startCountdown();
    Routine WaitAndHideStartPoint();
    Routine CRRestartGame(float delay);
    void countdown();
    void ShowDigit(int digit);

    // First frame.
    void PlaceRunner();
    void BuildLevel();
    void PlayRandomMusic();
    Vec3 MeasureSize(const SceneObject* prefab) const;
    void FillPool(std::vector<SceneObject*>& pool, const SceneObject* prefab, int count);
    SceneObject* Spawn(const SceneObject& prefab);

    // Path steps shared by both generators.
    bool IsForward() const { return generateDirection == Vec3::Forward(); }
    bool InsideRun() const { return groundCount >= 2 && groundCount < groundNumberOnPath; }
    int CurrentScore() const;
    SceneObject* TakeTurnBlock();
    void StartNextRun(const SceneObject& turnBlock);
    bool TryStair();
    SceneObject* LayGroundBlock();

    // Normal generator.
    void LayTurnBlock();
    void LayRunPiece();
    bool TryTrap();
    void DressGroundBlock(SceneObject& block);
    void PlaceTorus(const SceneObject& turnBlock);

    GameState _gameState = GameState::Prepare;
    std::vector<const std::vector<SceneObject*>*> warnedPools_;  // empty pools already reported
    std::vector<ParticleSystem*> effects_;                       // scratch, for warming a clone's effects
};

// The pools of the path first, then those of the hazard kinds in table order.
template <class Self, class F>
void GameManager::VisitPools(Self& self, F& visit) {
    visit("listGuns", self.listGuns);
    visit("listGround", self.listGround);
    visit("listLastGround", self.listLastGround);
    visit("listStair", self.listStair);
    visit("listRock", self.listRock);
    visit("listCoin", self.listCoin);
    for (const HazardKind& kind : HazardKinds()) visit(kind.poolName, self.*kind.pool);
}

}  // namespace vorla
