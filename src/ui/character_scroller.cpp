// SPDX-License-Identifier: MIT
#include "ui/character_scroller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/sound_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render/renderer.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "progress/coin_manager.h"
#include "ui/character.h"
#include "ui/character_manager.h"

namespace vorla {

namespace {

// Runs the character selection row: it clones the roster side by side, moves the clones with the
// pointer or keys and offers the centred one for unlocking or selection. Letting go of a drag, or
// pressing a key, sets currentCharacter_ and starts a glide that brings it to the centre and then
// sets it spinning. OnFrame takes input first, then shows coins, price and buttons for
// currentCharacter_. SetUp must come before the first OnFrame, which relies on that pointer.
constexpr const char* kMainScene = "Main";

// A locked character shows as a dark figure of itself. Its colours move onto its meshes first, so
// the "_Color" that the unlock sets to white is a plain tint over them: white shows them as they are.
constexpr Color kLockedTint{0.2f, 0.2f, 0.26f, 1};

// Reaches direct children only. Call it once per clone: a second call would move the tint itself
// onto the meshes, and white would no longer bring the real colours back.
void PaintWithTint(SceneObject& character, Color tint) {
    for (SceneObject* part : character.children()) {
        Renderer* renderer = part->GetComponent<Renderer>();
        if (!renderer) continue;
        Material& material = renderer->material();
        material.SetMeshColor(material.GetColor("_Color"));
        material.SetColor("_Color", tint);
    }
}

void ShowUntinted(SceneObject& character) {
    for (SceneObject* part : character.children())
        if (Renderer* renderer = part->GetComponent<Renderer>())
            renderer->material().SetColor("_Color", Color::White());
}

// The object must carry a Character; the result is dereferenced unchecked.
Character& CharacterOf(const SceneObject& object) { return *object.GetComponent<Character>(); }

// Takes a pointer to a SoundManager member, so the sound is read only once a manager is known to
// exist. Without one the call does nothing.
void Play(SoundManager::Sound SoundManager::*sound) {
    if (SoundManager* manager = SoundManager::Instance) manager->PlaySound(manager->*sound, true, 1.0f);
}

void SetShown(Component* widget, bool shown) { widget->sceneObject().SetActive(shown); }

}  // namespace

void CharacterScroller::VisitReferences(const ReferenceMap& map) {
    map(totalCoins);
    map(priceText);
    map(priceImg);
    map(selectButon);
    map(unlockButton);
    map(lockButton);
    map(listCharacter_);
    map(currentCharacter_);
    map(lastCurrentCharacter_);
    map(spinning_);
}

void CharacterScroller::OnFirstFrame() { SetUp(); }

void CharacterScroller::SetUp() {
    // Needs a living CharacterManager with at least one character, because the highest index
    // serves as the upper bound of the clamp below.
    const std::vector<SceneObject*>& characters = CharacterManager::Instance->characters;
    const int last = static_cast<int>(characters.size()) - 1;
    const int stored = CharacterManager::Instance->CurrentCharacterIndex();
    const int c = std::clamp(stored, 0, last);
    if (c != stored)
        Log::Warning({"CharacterScroller: the stored character index ", std::to_string(stored),
                      " is out of range; showing ", std::to_string(c)});

    Engine& engine = sceneObject().engine();
    const Quat rotation = Quat::Euler(originalRotation);
    for (int i = 0; i <= last; ++i) {
        SceneObject& clone = engine.Clone(*characters[static_cast<std::size_t>(i)], centerPoint, rotation);
        Character& character = CharacterOf(clone);
        // The number equals the clone's place in listCharacter_. Turn uses it to find the
        // neighbours and SelectButton stores it.
        character.characterSequenceNumber = i;
        listCharacter_.push_back(&clone);
        clone.transform().SetLocalScale(originalScale);
        // Offsets count from the chosen index. With c = 2, clone 0 stands two spaces to the left
        // of the centre, clone 2 on it and clone 3 one space to the right.
        clone.transform().SetPosition(centerPoint + Vec3{characterSpace * static_cast<float>(i - c), 0, 0});
        clone.SetParent(&sceneObject());
        PaintWithTint(clone, character.IsUnlocked() ? Color::White() : kLockedTint);
    }

    currentCharacter_ = listCharacter_[static_cast<std::size_t>(c)];
    currentCharacter_->transform().SetLocalScale(originalScale * maxScale);
    currentCharacter_->transform().Translate({0, 0, moveForwardAmount});
    // Null differs from any clone, so the first OnFrame sets up the buttons.
    lastCurrentCharacter_ = nullptr;
    StartSpin();
}

void CharacterScroller::OnFrame() {
    // Input comes first, so the price and buttons below already belong to a character chosen in
    // this same frame.
    TakePointer();
    TakeKeys();
    ShowCoinsAndPrice();
    // After a change the two pointers stay different, so the buttons are refreshed on every frame
    // and follow the coin balance. They become equal when a drag ends on the character it began
    // with.
    if (currentCharacter_ != lastCurrentCharacter_) RefreshButtons();
}

// ---- Pointer and keys -----------------------------------------------------------------------------

void CharacterScroller::TakePointer() {
    if (Input::PointerDown()) {
        startPos_ = Input::PointerPosition();
        startTime_ = Time::time();
        hasMoved_ = false;
        pressed_ = true;
    } else if (Input::PointerHeld() && pressed_) {
        Drag();
    }
    // pressed_ is set only by a press seen here, so a release without one is ignored.
    if (!Input::PointerUp() || !pressed_) return;
    pressed_ = false;
    // A tap that never passed the swipe threshold leaves the row, and any running glide, alone.
    if (!hasMoved_) return;
    lastCurrentCharacter_ = currentCharacter_;
    currentCharacter_ = FindCharacterNearestToCenter();
    // The distance is signed: a character 0.4 to the right of the centre gives -0.4, which moves
    // the row left.
    StartGlide(centerPoint.x - currentCharacter_->transform().position().x);
}

void CharacterScroller::Drag() {
    endPos_ = Input::PointerPosition();
    endTime_ = Time::time();
    const float dx = std::fabs(startPos_.x - endPos_.x);
    const float dy = std::fabs(startPos_.y - endPos_.y);
    if (dx < swipeThresholdX || dy > swipeThresholdY) return;  // travel adds up until it passes

    hasMoved_ = true;
    // A glide covers a distance fixed when it starts: once the row has moved under it, it would stop
    // off the centre.
    StopGlide();
    // Turns the character back to its rest rotation while the row moves; the glide after the
    // release starts a new spin.
    if (isCurrentCharacterRotating_) StopSpin(/*reset=*/true);
    const float direction = startPos_.x - endPos_.x >= 0 ? -1.0f : 1.0f;  // the row follows the pointer
    // Two samples at one time (game time standing still) have no speed to tell; the row stays.
    const float elapsed = endTime_ - startTime_;
    const float speed = elapsed > 0 ? dx / elapsed : 0;
    // Pointer speed sets the pace. A travel of 50 in 0.1 s is a speed of 500, a tenth of that is
    // 50, and in a frame of 0.02 s the row moves by 1 times scrollSpeedFactor.
    MoveAll({direction * (speed / 10) * scrollSpeedFactor * Time::deltaTime(), 0, 0});
    // The next step is measured from here, so travel already used is not counted twice.
    startPos_ = endPos_;
    startTime_ = endTime_;
}

void CharacterScroller::TakeKeys() {
    const InputFrame& keys = Input::frame();
    if (keys.navLeft) Turn(-1);
    if (keys.navRight) Turn(1);
}

// Left brings the previous character to the centre, right the next; the row stops at its ends.
void CharacterScroller::Turn(int by) {
    // Works from the chosen character, not the one nearest the centre, so a second key press
    // during a glide goes one further.
    const int next = CharacterOf(*currentCharacter_).characterSequenceNumber + by;
    if (next < 0 || next >= static_cast<int>(listCharacter_.size())) return;
    if (isCurrentCharacterRotating_) StopSpin(/*reset=*/true);
    lastCurrentCharacter_ = currentCharacter_;
    currentCharacter_ = listCharacter_[static_cast<std::size_t>(next)];
    // Measured from where the row is now, which may be halfway through a glide that StartGlide is
    // about to stop.
    StartGlide(centerPoint.x - currentCharacter_->transform().position().x);
}

// ---- Screen ---------------------------------------------------------------------------------------

void CharacterScroller::ShowCoinsAndPrice() {
    totalCoins->SetNumber(CoinManager::Instance->Coins());
    const Character& character = CharacterOf(*currentCharacter_);
    // A bought character that is not free keeps showing its price.
    const bool priced = !character.isFree;
    if (priced) priceText->SetNumber(character.price);
    SetShown(priceText, priced);
    SetShown(priceImg, priced);
}

// Leaves exactly one of the three buttons visible: select for an unlocked character, otherwise
// unlock or lock depending on the coins.
void CharacterScroller::RefreshButtons() {
    const Character& character = CharacterOf(*currentCharacter_);
    if (character.IsUnlocked()) {
        SetShown(unlockButton, false);
        SetShown(lockButton, false);
        SetShown(selectButon, true);
        return;
    }
    // Having exactly the price is enough, the same limit Unlock applies: 100 coins buy a character
    // priced at 100.
    const bool affordable = character.price <= CoinManager::Instance->Coins();
    SetShown(selectButon, false);
    SetShown(unlockButton, affordable);
    SetShown(lockButton, !affordable);
}

void CharacterScroller::UnlockButton() {
    // Unlock checks the coins again and takes the payment. When it refuses, the tint and the
    // buttons stay as they were.
    if (!CharacterOf(*currentCharacter_).Unlock()) return;
    ShowUntinted(*currentCharacter_);
    // Swapped here because OnFrame skips the refresh while the current and last characters are the
    // same.
    SetShown(unlockButton, false);
    SetShown(selectButon, true);
    Play(&SoundManager::unlock);
}

void CharacterScroller::SelectButton() {
    // Stored before the scene change; calling Exit alone keeps the earlier choice.
    CharacterManager::Instance->SetCurrentCharacterIndex(
        CharacterOf(*currentCharacter_).characterSequenceNumber);
    Exit();
}

void CharacterScroller::Exit() { SceneManager::LoadScene(kMainScene); }

// ---- The row ----------------------------------------------------------------------------------------

void CharacterScroller::MoveAndScale(SceneObject& character, Vec3 step) {
    Transform& t = character.transform();
    const Vec3 p = t.position() + step;
    const float d = std::fabs(p.x - centerPoint.x);
    const float half = characterSpace * 0.5f;
    // Depth and scale are worked out afresh from the distance to the centre, never added to the
    // old values, so no error builds up over many small steps.
    float z = centerPoint.z;
    if (d >= half) {
        t.SetLocalScale(originalScale * minScale);
    } else {
        // f runs from 0 at half a space to 1 at the centre. With characterSpace 4, half is 2: a
        // character 1 away gets f = 0.5, midway between minScale and maxScale and half of
        // moveForwardAmount.
        const float f = 1 - d / half;
        t.SetLocalScale(originalScale * (minScale + (maxScale - minScale) * f));
        z += moveForwardAmount * f;
    }
    t.SetPosition({p.x, p.y, z});
}

// Every clone gets the same step, which keeps the spacing laid out in SetUp.
void CharacterScroller::MoveAll(Vec3 step) {
    for (SceneObject* character : listCharacter_) MoveAndScale(*character, step);
}

// Null only for an empty row. The strict comparison gives a tie to the character with the lower
// index.
SceneObject* CharacterScroller::FindCharacterNearestToCenter() const {
    SceneObject* nearest = nullptr;
    float best = 0;
    for (SceneObject* character : listCharacter_) {
        const float d = std::fabs(character->transform().position().x - centerPoint.x);
        if (!nearest || d < best) {
            nearest = character;
            best = d;
        }
    }
    return nearest;
}

// ---- Glide ------------------------------------------------------------------------------------------

// One glide at a time: a second one starts from where the first left the row.
void CharacterScroller::StartGlide(float distance) {
    StopGlide();
    glide_ = StartRoutine(SnapAndRotate(distance));
}

void CharacterScroller::StopGlide() {
    // A glide that ran to its end has cleared the flag itself, so only an unfinished one is
    // stopped.
    if (!gliding_) return;
    StopRoutine(glide_);
    glide_ = {};
    gliding_ = false;
}

Routine CharacterScroller::SnapAndRotate(float distance) {
    gliding_ = true;
    Play(&SoundManager::tick);
    // Covers the distance in snapTime at constant speed: -3 with a snapTime of 0.5 gives speed 6,
    // so a frame of 0.1 s moves the row by -0.6. A distance of 0 skips the loop and goes straight
    // to the spin check.
    const float a = std::fabs(distance);
    const float speed = snapTime > 0 ? a / snapTime : 0;
    const float sign = distance < 0 ? -1.0f : 1.0f;
    float moved = 0;
    while (std::fabs(moved) < a) {
        const float remaining = a - std::fabs(moved);
        // Without a glide time the whole distance goes in one step.
        const float reach = snapTime > 0 ? speed * Time::deltaTime() : remaining;
        // The cap cuts the last step to what is left, so a long frame cannot carry the character
        // past the centre.
        const float step = sign * std::min(reach, remaining);
        MoveAll({step, 0, 0});
        moved += step;
        co_await NextFrame{};
    }
    gliding_ = false;
    if (currentCharacter_ != lastCurrentCharacter_ || !isCurrentCharacterRotating_) StartSpin();
}

// ---- Spin -------------------------------------------------------------------------------------------

void CharacterScroller::StartSpin() {
    // Ends any earlier spin first, because rotateCoroutine_ holds a single routine and overwriting
    // it would leave the old one turning with no way to stop it.
    StopSpin(/*reset=*/false);
    // Remembered apart from currentCharacter_, which may already point to another character when
    // the spin is stopped.
    spinning_ = currentCharacter_;
    rotateCoroutine_ = CharacterOf(*spinning_).StartRoutine(Spin(spinning_->transform()));
    isCurrentCharacterRotating_ = true;
}

// The reset turns back the character that the spin turned.
void CharacterScroller::StopSpin(bool reset) {
    StopRoutine(rotateCoroutine_);
    rotateCoroutine_ = {};
    isCurrentCharacterRotating_ = false;
    if (reset && spinning_) CharacterOf(*spinning_).StartRoutine(ResetRotation(spinning_->transform()));
}

// Has no end of its own; StopSpin ends it. Scaling by the frame time keeps the turning rate
// independent of the frame rate.
Routine CharacterScroller::Spin(Transform& character) {
    for (;;) {
        character.Rotate({0, rotateSpeed * Time::deltaTime(), 0});
        co_await NextFrame{};
    }
}

// The angles go from where they are to the rest rotation as plain numbers, the long way round if
// that is where the numbers lie.
Routine CharacterScroller::ResetRotation(Transform& character) {
    const Vec3 start = character.eulerAngles();
    const Vec3 end = originalRotation;
    // Only the y angle sets the time: from 270 to a rest angle of 180 at a speed of 90 takes one
    // second. If y is already at rest, the loop is skipped and no angle changes.
    const float duration = std::fabs(end.y - start.y) / resetRotateSpeed;
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += Time::deltaTime();
        // Capped at 1, so a long last frame ends on the rest rotation and not beyond it.
        const float k = std::min(elapsed / duration, 1.0f);
        character.SetEulerAngles(start + (end - start) * k);
        co_await NextFrame{};
    }
}

}  // namespace vorla
