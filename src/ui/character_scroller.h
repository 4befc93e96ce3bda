// SPDX-License-Identifier: MIT
// The character carousel: a copy of every character in a row along x. A sideways drag scrolls the
// row, and on release it glides until the character nearest to the centre stands exactly there; the
// centred character is larger, stands forward and spins. Its buttons select an unlocked character
// or spend coins to unlock a locked one. The left and right keys turn the row by one character.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace vorla {

class Button;
class Image;
class Label;

class CharacterScroller : public Behaviour {
public:
    // Tuning, authored with the scene.
    float minScale = 1.0f;
    float maxScale = 1.5f;
    float characterSpace = 3.0f;      // between neighbours, along x
    float moveForwardAmount = 2.0f;   // of the centred character, along z
    float swipeThresholdX = 5.0f;     // pixels: least sideways travel that scrolls
    float swipeThresholdY = 30.0f;    // pixels: most upright travel that still scrolls
    float rotateSpeed = 30.0f;        // degrees per second
    float snapTime = 0.3f;            // seconds per glide
    float resetRotateSpeed = 180.0f;  // degrees per second
    float scrollSpeedFactor = 0.25f;
    Vec3 centerPoint;
    Vec3 originalScale = Vec3::One();
    Vec3 originalRotation;  // Euler angles

    // The screen, authored with the scene.
    Label* totalCoins = nullptr;
    Label* priceText = nullptr;
    Image* priceImg = nullptr;
    Button* selectButon = nullptr;
    Button* unlockButton = nullptr;
    Button* lockButton = nullptr;  // the locked sign, when the coins fall short

    // The bound actions of the unlock, select and back buttons.
    void UnlockButton();
    void SelectButton();
    void Exit();

    // Moves one character by the step, then sizes it and brings it forward by its nearness to the
    // centre.
    void MoveAndScale(SceneObject& character, Vec3 step);
    // The earlier of equals wins.
    SceneObject* FindCharacterNearestToCenter() const;

    const std::vector<SceneObject*>& listCharacter() const { return listCharacter_; }
    SceneObject* currentCharacter() const { return currentCharacter_; }
    SceneObject* lastCurrentCharacter() const { return lastCurrentCharacter_; }
    bool isCurrentCharacterRotating() const { return isCurrentCharacterRotating_; }
    bool isGliding() const { return gliding_; }

    void VisitReferences(const ReferenceMap& map) override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void SetUp();
    void TakePointer();
    void Drag();
    void TakeKeys();
    void Turn(int by);
    void ShowCoinsAndPrice();
    void RefreshButtons();
    void MoveAll(Vec3 step);

    void StartGlide(float distance);
    void StopGlide();
    Routine SnapAndRotate(float distance);
    void StartSpin();
    void StopSpin(bool reset);
    Routine Spin(Transform& character);
    Routine ResetRotation(Transform& character);

    std::vector<SceneObject*> listCharacter_;
    SceneObject* currentCharacter_ = nullptr;
    SceneObject* lastCurrentCharacter_ = nullptr;
    RoutineHandle rotateCoroutine_;
    SceneObject* spinning_ = nullptr;  // the character the spin turns
    Vec2 startPos_, endPos_;           // pixels
    float startTime_ = 0, endTime_ = 0;
    bool isCurrentCharacterRotating_ = false;
    bool hasMoved_ = false;
    // The press began on the carousel: a press that a control took is not a drag, even held.
    bool pressed_ = false;
    RoutineHandle glide_;
    bool gliding_ = false;
};

}  // namespace vorla
