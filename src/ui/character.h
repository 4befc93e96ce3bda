// SPDX-License-Identifier: MIT
// One selectable character: its name, price and whether it needs unlocking. Carried by every
// character model; the carousel numbers its copies in index order.
#pragma once

#include <string>

#include "platform/behaviour.h"

namespace vorla {

class Character : public Behaviour {
public:
    int characterSequenceNumber = 0;  // index in the character list; set by the carousel
    std::string characterName;        // upper case once created; also the key of its unlocked flag
    int price = 0;                    // in coins
    bool isFree = false;

    bool IsUnlocked() const;
    // True when the character is free, was unlocked before, or the coins cover its price; in the
    // last case the price is paid and the unlock stored for good.
    bool Unlock();

    void OnCreate() override;
};

}  // namespace vorla
