// SPDX-License-Identifier: MIT
#include "app/replay_game.h"

#include <algorithm>
#include <cstdio>

#include "platform/prefs.h"
#include "platform/scene_registry.h"
#include "scenes/characters.h"
#include "ui/character_manager.h"

namespace vorla {

namespace {

// The weapon in hand, its bullets and their damage carry over from run to run.
constexpr const char* kRunStoreKeys[] = {"GS_WEAPONS", "GS_BULLETS", "GS_DAMAGE"};

// Takes the first roster entry whose name matches exactly. A name the roster lacks gives 0, the
// first runner, and so does an empty roster.
int CharacterIndex(const std::string& name) {
    const auto roster = CharacterRoster();
    for (std::size_t i = 0; i < roster.size(); ++i)
        if (name == roster[i].name) return static_cast<int>(i);
    return 0;
}

}  // namespace

std::string CharacterName(int index) {
    const auto roster = CharacterRoster();
    if (roster.empty()) return "";
    // With three runners, index -1 gives the first and 7 the third. The empty roster has to return
    // earlier, since the upper bound would then be -1, below the lower one.
    return roster[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(roster.size()) - 1))].name;
}

ReplayGame ThisGame() {
    ReplayGame game;
    game.version = VORLA_VERSION;
    // The same two kinds LevelScene accepts in run_replays.cpp, so a scene the recorder takes is
    // one listed here.
    for (const SceneInfo& s : SceneRegistry::All())
        if (s.kind == SceneKind::LevelEasy || s.kind == SceneKind::LevelNormal) game.levels.push_back(s.name);
    for (const CharacterLook& c : CharacterRoster()) game.characters.push_back(c.name);
    return game;
}

std::vector<std::pair<std::string, std::int64_t>> RunStore(const PreferencesStore& prefs) {
    std::vector<std::pair<std::string, std::int64_t>> store;
    // A key that was never stored is left out, not written as 0, so playing the replay does not
    // set it either.
    for (const char* key : kRunStoreKeys)
        if (prefs.HasKey(key)) store.emplace_back(key, prefs.GetInt(key, 0));
    return store;
}

std::vector<std::pair<std::string, std::int64_t>> ReplayPreset(const Replay& replay) {
    std::vector<std::pair<std::string, std::int64_t>> preset = replay.store;
    // The replay names its runner while the store holds an index, so the name is turned back here.
    preset.emplace_back(CharacterManager::CURRENT_CHARACTER_KEY, CharacterIndex(replay.character));
    return preset;
}

int ScoreVerdict(const char* program, const std::string& path, std::int64_t score, std::int64_t claimed) {
    if (score == claimed) return 0;
    std::fprintf(stderr, "%s: %s: its presses score %lld, not the %lld it claims\n", program, path.c_str(),
                 static_cast<long long>(score), static_cast<long long>(claimed));
    return 1;
}

}  // namespace vorla
