// SPDX-License-Identifier: MIT
#include "ui/sliding_manager.h"

#include "platform/scene_registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween.h"
#include "ui/android_back_button_handler.h"

namespace vorla {

// A move between pages is two tweens started together: one sends the page in view aside, the other
// brings the next to {0, 0}, and current_ records the newcomer so that back knows where it starts
// from. Each open and close method names the page it sends away, so it belongs to the moment when
// that page is in view.
void SlidingManager::VisitReferences(const ReferenceMap& map) {
    map(mainMenu);
    map(levelOne);
    map(levelTwo);
    map(levelThree);
    map(levelFour);
}

void SlidingManager::OnFirstFrame() {
    BringIn(*mainMenu);
    current_ = mainMenu;
}

// The tweening facility's default easing, on float positions: nothing snaps to whole units.
void SlidingManager::BringIn(RectTransform& page) { Tween::MoveAnchored(page, {0, 0}, kSlideSeconds); }

void SlidingManager::Slide(RectTransform& away, Vec2 to, RectTransform& in) {
    Tween::MoveAnchored(away, to, kSlideSeconds);
    BringIn(in);
    // Set as the slide starts, not when it ends, so a second back within the 0.25 s already acts
    // from the incoming page.
    current_ = &in;
}

void SlidingManager::openLevelOne() { Slide(*mainMenu, kMainAway, *levelOne); }
void SlidingManager::openMainMenu() { Slide(*levelOne, kBehind, *mainMenu); }
// levelOne waits at x -3000 while levelTwo is in view; closeLevelTwo sends levelTwo to 3000 and
// levelOne returns from the left.
void SlidingManager::openLevelTwo() { Slide(*levelOne, kAhead, *levelTwo); }
void SlidingManager::openLevelThree() { Slide(*levelTwo, kAhead, *levelThree); }
void SlidingManager::openLevelFour() { Slide(*levelThree, kAhead, *levelFour); }
void SlidingManager::closeLevelTwo() { Slide(*levelTwo, kBehind, *levelOne); }
void SlidingManager::closeLevelThree() { Slide(*levelThree, kBehind, *levelTwo); }
void SlidingManager::closeLevelFour() { Slide(*levelFour, kBehind, *levelThree); }

void SlidingManager::playLevel(const std::string& level) { SceneManager::LoadScene(level); }

// Back on a level page goes one page back, the way its back button does.
void SlidingManager::OnFrame() {
    // The page is tested first, so on the main page TakeBack is not called and the press is not
    // claimed here.
    if (current_ == mainMenu || !AndroidBackButtonHandler::TakeBack()) return;
    if (current_ == levelOne)
        openMainMenu();
    else if (current_ == levelTwo)
        closeLevelTwo();
    else if (current_ == levelThree)
        closeLevelThree();
    else if (current_ == levelFour)
        closeLevelFour();
}

}  // namespace vorla
