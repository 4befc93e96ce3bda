// SPDX-License-Identifier: MIT
// The character carousel in its real scene: where it starts, swipes and keys that glide a character
// to the centre, glides cut short, standing time, unlocking, selecting, and the look of locked ones.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render/renderer.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "progress/coin_manager.h"
#include "scenes/character_selection_scene.h"
#include "ui/character.h"
#include "ui/character_manager.h"
#include "ui/character_scroller.h"

namespace vorla {
namespace {

// Runs the real scene on an engine of its own, with in-memory preferences, and drives it a frame
// at a time by made-up pointer and key input. A test calls Start first, since it builds the engine
// that the other helpers read, then Drag, Key or Click, then Settle to let the glide end.
// ExpectCentred judges the resting row from the carousel's own public settings, so tuned spacing
// or scale does not break the tests. Calling Start again stands for a restart of the program, with
// just the preferences carried over.
constexpr float kStep = 1 / 60.f;
constexpr float kCentred = 1e-4f;  // what float steps leave of an exact landing

// Gives the "Main" scene nothing to build: the select test needs a scene to arrive in, not its
// content.
void BuildEmptyScene(Engine&) {}

class CharacterSelection : public testing::Test {
protected:
    CharacterSelection() {
        Input::SetScreen(1080, 1920, 160);  // pixels are canvas units
        SceneRegistry::Register({kCharacterSelectionScene, SceneKind::Menu, &BuildCharacterSelectionScene});
        SceneRegistry::Register({"Main", SceneKind::Demo, &BuildEmptyScene});
    }
    // The engine goes first, while the input and screen it ran with still stand. The globals are
    // then put back for later tests; the time scale matters most, as a test that fails while time
    // stands would leave it at 0.
    ~CharacterSelection() override {
        engine.reset();
        Input::Feed({});
        Input::SetScreen(540, 960, 160);
        Time::SetTimeScale(1);
    }

    // The old engine is destroyed before the new one is built, so the two never overlap. One frame
    // is run at the end, so tests begin with a scene that has already been updated once.
    void Start(PrefValues stored = {}) {
        engine.reset();
        EngineServices services;
        services.prefs = std::make_unique<MemoryPreferences>(std::move(stored));
        engine = std::make_unique<Engine>(std::move(services));
        ASSERT_TRUE(engine->LoadSceneNow(kCharacterSelectionScene));
        Step();
    }
    void Step(const InputFrame& input = {}) {
        // The input lasts one frame: it is cleared again afterwards, so a press or key edge cannot
        // fire a second time in the next Step.
        Input::Feed(input);
        engine->Frame(kStep);
        Input::Feed({});
    }
    static InputFrame Pointer(Vec2 at, bool down, bool held, bool up) {
        InputFrame in;
        in.pointerDown = down;
        in.pointerHeld = held;
        in.pointerUp = up;
        in.pointerPosition = at;
        return in;
    }
    // Down at `from`, held through `frames` even steps to x = `to` (rising by `rise` on the way);
    // released there when asked.
    void Drag(Vec2 from, float to, int frames, bool release = true, float rise = 0) {
        Step(Pointer(from, true, true, false));
        for (int i = 1; i <= frames; ++i) {
            // Drag({700, 900}, 540, 8) moves 20 pixels a frame: 680, 660 and so on down to 540,
            // exact at the last step since k is then 1. The press and the release take a frame
            // each on top.
            const float k = static_cast<float>(i) / static_cast<float>(frames);
            Step(Pointer({from.x + (to - from.x) * k, from.y + rise * k}, false, true, false));
        }
        if (release) Step(Pointer({to, from.y + rise}, false, false, true));
    }
    void Key(bool right) {
        // The conditional yields the field itself, not a copy, so the assignment sets navRight or
        // navLeft in the frame about to be fed.
        InputFrame in;
        (right ? in.navRight : in.navLeft) = true;
        Step(in);
    }
    void Settle() {
        // At most 300 frames, 5 seconds of game time: a glide that never ends fails the assertion
        // instead of hanging the test.
        for (int i = 0; i < 300 && carousel().isGliding(); ++i) Step();
        ASSERT_FALSE(carousel().isGliding());
    }
    void Click(const std::string& name) {
        // The press goes through the pointer at the middle of the button, so a hidden or covered
        // button is not clicked as it would be by calling its handler.
        const Vec2 at = engine->FindObject(name)->GetComponent<RectTransform>()->screenRect().center();
        Step(Pointer(at, true, true, false));
        Step(Pointer(at, false, false, true));
    }

    // Looked up afresh on every call, because Start replaces the engine and a kept reference would
    // dangle.
    CharacterScroller& carousel() const {
        return *engine->FindObject("CharacterScroller")->GetComponent<CharacterScroller>();
    }
    int CurrentIndex() const {
        return carousel().currentCharacter()->GetComponent<Character>()->characterSequenceNumber;
    }
    bool Shown(const std::string& name) const { return engine->FindObject(name)->activeInHierarchy(); }
    int Coins() const { return CoinManager::Instance->Coins(); }
    MemoryPreferences& prefs() const { return dynamic_cast<MemoryPreferences&>(engine->prefs()); }

    // The centred character stands exactly on the centre, large and forward, the others in a row
    // at their spacing, small and back; and the spin turns it.
    void ExpectCentred(int index) const {
        const CharacterScroller& c = carousel();
        ASSERT_EQ(CurrentIndex(), index);
        const float centreX = c.currentCharacter()->transform().position().x;
        EXPECT_NEAR(centreX, c.centerPoint.x, kCentred);
        for (const SceneObject* character : c.listCharacter()) {
            const int i = character->GetComponent<Character>()->characterSequenceNumber;
            const Vec3 p = character->transform().position();
            const bool centred = i == index;
            EXPECT_NEAR(p.x - centreX, c.characterSpace * static_cast<float>(i - index), 1e-3f)
                << "character " << i;
            EXPECT_NEAR(p.z, c.centerPoint.z + (centred ? c.moveForwardAmount : 0), 1e-3f)
                << "character " << i;
            EXPECT_NEAR(character->transform().localScale().x, centred ? c.maxScale : c.minScale, 1e-3f);
        }
        EXPECT_TRUE(c.isCurrentCharacterRotating());
    }

    std::unique_ptr<Engine> engine;
};

TEST_F(CharacterSelection, StartsOnTheStoredCharacterOrTheFirstOutsideTheList) {
    struct Case {
        const char* what;
        PrefValues stored;
        int centred;
        bool warns;
    };
    // Both ends of the range are tried from outside: with a roster of four the last valid index is
    // 3, so a stored 4 is the nearest wrong value. Falling back to the first character must come
    // with exactly one warning.
    const Case cases[] = {
        {"nothing stored", {}, 0, false},
        {"a stored index", {{"VORLA_CURRENT_CHARACTER", 2}}, 2, false},
        {"past the end", {{"VORLA_CURRENT_CHARACTER", 99}}, 0, true},
        {"the roster's size", {{"VORLA_CURRENT_CHARACTER", 4}}, 0, true},
        {"below zero", {{"VORLA_CURRENT_CHARACTER", -3}}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int warnings = 0;
        {
            // The sink lives just around Start, so the count covers the loading of the scene and
            // nothing after it.
            ScopedLogSink sink([&](LogLevel level, std::string_view text) {
                if (level == LogLevel::Warning && text.find("character index") != std::string_view::npos)
                    ++warnings;
            });
            Start(c.stored);
        }
        ASSERT_EQ(carousel().listCharacter().size(), CharacterManager::Instance->characters.size());
        ExpectCentred(c.centred);
        EXPECT_EQ(warnings, c.warns ? 1 : 0);
    }
}

TEST_F(CharacterSelection, SwipeGlidesTheNearestCharacterToTheCentre) {
    Start();
    // Leftwards, so the next characters come in from the right; not far enough to pass the second.
    Drag({700, 900}, 540, 8, /*release=*/false);
    EXPECT_FALSE(carousel().isCurrentCharacterRotating()) << "a drag stops the spin";
    const float moved = carousel().listCharacter()[0]->transform().position().x;
    EXPECT_LT(moved, -1.5f) << "the row follows the pointer, far enough that the next one is nearer";
    // Asked before the release: the release must choose this same character, and once the glide
    // runs the positions have changed.
    const SceneObject* nearest = carousel().FindCharacterNearestToCenter();
    Step(Pointer({540, 900}, false, false, true));
    EXPECT_EQ(carousel().currentCharacter(), nearest);
    Settle();
    ExpectCentred(1);
}

// Two presses that must not count as swipes: 3 pixels sideways, then 20 sideways against 200
// upwards. ExpectCentred also demands the spin, so a press that stopped it for good would fail
// here.
TEST_F(CharacterSelection, PressWithoutTravelNeitherScrollsNorGlides) {
    Start();
    Drag({540, 900}, 543, 5);                      // under the sideways threshold
    Drag({540, 900}, 560, 5, true, /*rise=*/200);  // sideways enough, but upright faster
    EXPECT_FALSE(carousel().isGliding());
    ExpectCentred(0);
}

TEST_F(CharacterSelection, GlideCutShortStillEndsCentred) {
    // Each glide covers the distance it was given at its start; a move that cuts in must stop it.
    Start();
    Drag({700, 900}, 540, 8);
    // Four frames into the glide it must still be running, or the next drag would interrupt
    // nothing; the assertion below guards that.
    for (int i = 0; i < 4; ++i) Step();
    ASSERT_TRUE(carousel().isGliding());
    Drag({540, 900}, 500, 3);
    Settle();
    // Which character wins depends on how far the first glide had got, so the index is read back;
    // what is tested is that the landing is exact.
    ExpectCentred(CurrentIndex());

    Start();
    Key(/*right=*/true);
    Step();
    ASSERT_TRUE(carousel().isGliding());
    // The second key counts on from the character the first one was gliding to, so the row ends on
    // 2 although 1 was never reached.
    Key(/*right=*/true);
    Settle();
    ExpectCentred(2);
}

TEST_F(CharacterSelection, StandingTimeLeavesTheRowWhole) {
    Start();
    // Set after Start, so the scene comes up with time running. Under a scale of 0 a frame lasts
    // no game time, and a division by it would leave an infinity or NaN in the positions, which no
    // later frame could bring back.
    Time::SetTimeScale(0);
    Drag({700, 900}, 400, 6);
    for (int i = 0; i < 5; ++i) Step();
    for (const SceneObject* character : carousel().listCharacter()) {
        const Vec3 p = character->transform().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    }
    Time::SetTimeScale(1);
    Settle();
    ExpectCentred(CurrentIndex());
}

TEST_F(CharacterSelection, LockedCharactersAreDarkUntilUnlocked) {
    Start({{CoinManager::PPK_COINS, 150}});
    const auto& models = CharacterManager::Instance->characters;
    const auto& row = carousel().listCharacter();
    // Reads the colour a character in the row is drawn with, from its own renderer's material,
    // where the darkening shows.
    const auto drawn = [](const SceneObject& character, std::size_t part) {
        return character.children()[part]->GetComponent<Renderer>()->material().color();
    };
    // Reads the undarkened colour from the roster's model. The same index is used for the row and
    // the roster, so this relies on both being in the same order.
    const auto own = [&](std::size_t i, std::size_t part) {
        return models[i]->children()[part]->GetComponent<Renderer>()->sharedMaterial()->color();
    };
    for (std::size_t i = 0; i < row.size(); ++i) {
        const bool locked = !row[i]->GetComponent<Character>()->IsUnlocked();
        EXPECT_EQ(locked, i != 0) << "only the first is free";
        for (std::size_t part = 0; part < row[i]->children().size(); ++part) {
            const Color shown = drawn(*row[i], part), model = own(i, part);
            // Dark means that the three channels together fall below half of the model's sum; an
            // unlocked character must match its model exactly.
            if (locked)
                EXPECT_LT(shown.r + shown.g + shown.b, 0.5f * (model.r + model.g + model.b))
                    << i << "/" << part;
            else
                EXPECT_EQ(shown, model) << i << "/" << part;
        }
    }
    Key(/*right=*/true);
    Settle();
    Click("unlockButton");
    // The colours must come back at once in the running scene, without a reload.
    for (std::size_t part = 0; part < row[1]->children().size(); ++part)
        EXPECT_EQ(drawn(*row[1], part), own(1, part));
}

TEST_F(CharacterSelection, UnlockSpendsTheCoinsAndLastsAcrossRestarts) {
    // Landed on by a drag beside the button: the press on the button must not scroll the row.
    Start({{CoinManager::PPK_COINS, 150}});
    const float buttonY =
        engine->FindObject("unlockButton")->GetComponent<RectTransform>()->screenRect().center().y;
    // The same 160 pixels leftwards as in the swipe test, at the height of the button but to its
    // right.
    Drag({1000, buttonY}, 840, 8);
    Settle();
    ASSERT_EQ(CurrentIndex(), 1);
    // Refers to a component of the running scene, so it may not be used after the next Start.
    Character& robo = *carousel().currentCharacter()->GetComponent<Character>();
    EXPECT_EQ(robo.characterName, "ROBO");
    EXPECT_TRUE(Shown("unlockButton"));
    EXPECT_FALSE(Shown("lockButton"));
    EXPECT_FALSE(Shown("selectButon"));
    EXPECT_TRUE(Shown("priceText"));

    Click("unlockButton");
    // 150 coins bring the balance to exactly 0, so this also shows that having just the price is
    // enough.
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(prefs().GetInt("ROBO", 0), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs().GetInt(CoinManager::PPK_COINS, -1), 0);
    EXPECT_FALSE(Shown("unlockButton"));
    EXPECT_TRUE(Shown("selectButon"));
    EXPECT_TRUE(Shown("priceText")) << "a bought character keeps its price";
    ExpectCentred(1);

    // A copy, because the preferences belong to the engine that Start is about to destroy.
    const PrefValues kept = prefs().values();
    Start(kept);
    Key(/*right=*/true);
    Settle();
    EXPECT_TRUE(Shown("selectButon"));
    EXPECT_FALSE(Shown("unlockButton"));

    // One coin short: the lock sign, and the unlock changes nothing.
    Start({{CoinManager::PPK_COINS, 149}});
    Key(/*right=*/true);
    Settle();
    EXPECT_TRUE(Shown("lockButton"));
    EXPECT_FALSE(Shown("unlockButton"));
    // Called directly, since the button is hidden and a click could not reach it: the method
    // itself must refuse when the coins do not suffice.
    carousel().UnlockButton();
    EXPECT_EQ(Coins(), 149);
    EXPECT_FALSE(prefs().HasKey("ROBO"));
}

TEST_F(CharacterSelection, FreeCharacterShowsNoPrice) {
    Start();
    EXPECT_FALSE(Shown("priceText"));
    EXPECT_FALSE(Shown("priceImg"));
    EXPECT_TRUE(Shown("selectButon"));
}

TEST_F(CharacterSelection, SelectStoresTheCentredIndexAndGoesToMain) {
    // A stored 1 under the character's name marks it as bought, so the select button shows without
    // spending coins.
    Start({{"ROBO", 1}});
    Key(/*right=*/true);
    Settle();
    Click("selectButon");
    EXPECT_EQ(engine->activeSceneName(), "Main");
    EXPECT_EQ(prefs().GetInt(CharacterManager::CURRENT_CHARACTER_KEY, -1), 1);
}

}  // namespace
}  // namespace vorla
