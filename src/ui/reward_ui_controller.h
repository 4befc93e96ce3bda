// SPDX-License-Identifier: MIT
// The reward screen: a gift box shakes and bursts, the coins count up, a congratulation follows. It
// covers the whole screen and takes every tap while it is open.
#pragma once

#include "platform/behaviour.h"

namespace vorla {

class Label;

class RewardUIController : public Behaviour {
public:
    // Authored with the scene.
    SceneObject* animatedGiftBox = nullptr;  // its rotation and scale are animated
    SceneObject* congratsText = nullptr;
    SceneObject* sunburst = nullptr;
    SceneObject* reward = nullptr;  // carries an animator with the trigger "Reward"
    Label* rewardText = nullptr;

    bool isRewarding = false;

    // Plays the reward animation for this amount, unless one is running. Open the screen first.
    void Reward(int rewardValue);
    // Hides the screen, unless the animation is running.
    void Close();

    void VisitReferences(const ReferenceMap& map) override;
    void OnCreate() override;
    void OnDisable() override;

private:
    Routine CRPlayRewardAnim(int rewardValue);
    void PayOut();

    // What this animation owes the balance until it has paid it.
    int _owed = 0;
    bool _owedIsPending = false;  // the daily reward claimed just before, kept in the store
    bool _paid = true;
};

}  // namespace vorla
