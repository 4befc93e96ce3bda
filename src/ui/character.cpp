// SPDX-License-Identifier: MIT
#include "ui/character.h"

#include <cctype>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "progress/coin_manager.h"

namespace vorla {

namespace {

constexpr int kUnlocked = 1;

}  // namespace

void Character::OnCreate() {
    for (char& c : characterName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool Character::IsUnlocked() const {
    return isFree || sceneObject().engine().prefs().GetInt(characterName, 0) == kUnlocked;
}

bool Character::Unlock() {
    if (IsUnlocked()) return true;
    CoinManager& coins = *CoinManager::Instance;
    if (coins.Coins() < price) return false;
    PreferencesStore& prefs = sceneObject().engine().prefs();
    prefs.SetInt(characterName, kUnlocked);
    coins.RemoveCoins(price);
    // One flush for both, so storage never holds the unlock without its payment.
    prefs.Flush();
    return true;
}

}  // namespace vorla
