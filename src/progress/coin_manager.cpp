// SPDX-License-Identifier: MIT
#include "progress/coin_manager.h"

#include "platform/instance.h"
#include "platform/prefs.h"
#include "progress/saturating.h"

namespace vorla {

Event<int> CoinManager::CoinsUpdated = EventWithNoOpListener<int>();

void CoinManager::OnCreate() { KeepFirstInstance(Instance, *this); }

void CoinManager::OnFirstFrame() { Reset(); }

void CoinManager::OnDestroy() { ReleaseInstance(Instance, *this); }

void CoinManager::Reset() { _coins = sceneObject().engine().prefs().GetInt(PPK_COINS, initialCoins); }

void CoinManager::AddCoins(int amount) { SetCoins(SaturatingAdd(_coins, amount)); }

// The caller checks the balance first; an overdraft is stored as it is.
void CoinManager::RemoveCoins(int amount) { SetCoins(SaturatingSub(_coins, amount)); }

void CoinManager::SetCoins(int coins) {
    _coins = coins;
    sceneObject().engine().prefs().SetInt(PPK_COINS, _coins);
    CoinsUpdated.Raise(_coins);
}

}  // namespace vorla
