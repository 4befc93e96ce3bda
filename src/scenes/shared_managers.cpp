// SPDX-License-Identifier: MIT
#include "scenes/shared_managers.h"

#include "audio/sound_bank.h"
#include "audio/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "progress/coin_manager.h"
#include "progress/daily_reward_controller.h"
#include "progress/score_manager.h"
#include "scenes/characters.h"
#include "ui/character_manager.h"

namespace vorla {

namespace {

// The character models outlive the scene with the manager that holds them. A later scene's manager
// is a duplicate that removes itself at once, so it needs no models of its own.
void AddCharacterManager(Engine& engine) {
    CharacterManager& manager = engine.CreateObject("CharacterManager").AddComponent<CharacterManager>();
    if (CharacterManager::Instance) {
        manager.characters = CharacterManager::Instance->characters;
        return;
    }
    for (const CharacterLook& look : CharacterRoster()) {
        SceneObject& model = MakeCharacterTemplate(engine, look);
        engine.KeepAcrossLoads(model);
        manager.characters.push_back(&model);
    }
}

// Every scene brings one with the game's sounds; only the first survives, so a later scene's copy
// costs nothing but its own removal.
void AddSoundManager(Engine& engine) {
    SceneObject& object = engine.CreateObject("SoundManager");
    object.AddComponent<AudioSource>();
    AuthorSounds(object.AddComponent<SoundManager>());
}

}  // namespace

void AddSharedManagers(Engine& engine) {
    engine.CreateObject("ScoreManager").AddComponent<ScoreManager>();
    engine.CreateObject("CoinManager").AddComponent<CoinManager>();
    AddSoundManager(engine);
    AddCharacterManager(engine);
    // Also grants a reward that a quit cut short, whichever scene the game starts in.
    engine.CreateObject("DailyRewardController").AddComponent<DailyRewardController>();
}

}  // namespace vorla
