// SPDX-License-Identifier: MIT
#include "ui/character_manager.h"

#include <string>

#include "platform/instance.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace vorla {

void CharacterManager::OnCreate() { KeepFirstInstance(Instance, *this); }

void CharacterManager::OnDestroy() { ReleaseInstance(Instance, *this); }

// An index outside the roster (an old or edited save) would leave a level without a runner: every
// scene reads it as the first character, with one warning.
int CharacterManager::CurrentCharacterIndex() const {
    const int stored = sceneObject().engine().prefs().GetInt(CURRENT_CHARACTER_KEY, 0);
    if (characters.empty() || (stored >= 0 && stored < static_cast<int>(characters.size()))) return stored;
    if (!warnedIndex_) {
        warnedIndex_ = true;
        Log::Warning({"CharacterManager: the stored character index ", std::to_string(stored),
                      " is outside the roster; reading it as 0"});
    }
    return 0;
}

// Saved at once: the choice must survive the scene load that follows it.
void CharacterManager::SetCurrentCharacterIndex(int index) {
    PreferencesStore& prefs = sceneObject().engine().prefs();
    prefs.SetInt(CURRENT_CHARACTER_KEY, index);
    prefs.Flush();
}

}  // namespace vorla
