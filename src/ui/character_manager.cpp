// SPDX-License-Identifier: MIT
#include "ui/character_manager.h"

#include "platform/instance.h"
#include "platform/prefs.h"

namespace vorla {

void CharacterManager::OnCreate() { KeepFirstInstance(Instance, *this); }

void CharacterManager::OnDestroy() { ReleaseInstance(Instance, *this); }

int CharacterManager::CurrentCharacterIndex() const {
    return sceneObject().engine().prefs().GetInt(CURRENT_CHARACTER_KEY, 0);
}

// Saved at once: the choice must survive the scene load that follows it.
void CharacterManager::SetCurrentCharacterIndex(int index) {
    PreferencesStore& prefs = sceneObject().engine().prefs();
    prefs.SetInt(CURRENT_CHARACTER_KEY, index);
    prefs.Flush();
}

}  // namespace vorla
