// SPDX-License-Identifier: MIT
// The coin balance, kept across scene loads and in the preferences store.
#pragma once

#include "platform/behaviour.h"
#include "platform/event.h"

namespace vorla {

class CoinManager : public Behaviour {
public:
    static inline CoinManager* Instance = nullptr;
    static Event<int> CoinsUpdated;  // holds a do-nothing listener from the start
    static constexpr const char* PPK_COINS = "VORLA_COINS";

    int initialCoins = 0;

    int Coins() const { return _coins; }
    void Reset();
    void AddCoins(int amount);
    void RemoveCoins(int amount);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void SetCoins(int coins);

    int _coins = 0;
};

}  // namespace vorla
