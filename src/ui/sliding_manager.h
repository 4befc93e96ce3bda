// SPDX-License-Identifier: MIT
// The pages of the main menu, slid in and out on tweens: the main page and the four pages of the level
// menu, and the start of a level by its scene's name.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace vorla {

class RectTransform;

class SlidingManager : public Behaviour {
public:
    // Authored with the scene: the main page, then the level pages in order.
    RectTransform* mainMenu = nullptr;
    RectTransform* levelOne = nullptr;
    RectTransform* levelTwo = nullptr;
    RectTransform* levelThree = nullptr;
    RectTransform* levelFour = nullptr;

    static constexpr float kSlideSeconds = 0.25f;
    // Far enough that a page sent away lies wholly off the widest and the tallest windows.
    static constexpr Vec2 kMainAway{0, 4000};  // the main page, as tall as the window, leaves upward
    static constexpr Vec2 kAhead{-3000, 0};    // a level page the player went past
    static constexpr Vec2 kBehind{3000, 0};    // a level page the player came back from

    void openLevelOne();
    void openMainMenu();
    void openLevelTwo();
    void openLevelThree();
    void openLevelFour();
    void closeLevelTwo();
    void closeLevelThree();
    void closeLevelFour();
    void playLevel(const std::string& level);

    void VisitReferences(const ReferenceMap& map) override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Slide(RectTransform& away, Vec2 to, RectTransform& in);
    static void BringIn(RectTransform& page);
    // The page that lies in view: the last one brought in.
    RectTransform* current_ = nullptr;
};

}  // namespace vorla
