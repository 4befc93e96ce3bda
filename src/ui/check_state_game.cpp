// SPDX-License-Identifier: MIT
#include "ui/check_state_game.h"

#include "platform/prefs.h"
#include "platform/ui/toggle.h"
#include "ui/android_back_button_handler.h"

namespace vorla {

namespace {

constexpr const char* kDoNotShow = "NO";
constexpr const char* kShow = "SI";

// Anything but "NO" shows the dialog, an unknown value included.
bool ShowDialog(const char* key) { return Prefs::GetString(key, kShow) != kDoNotShow; }

}  // namespace

void CheckStateGame::VisitReferences(const ReferenceMap& map) {
    map(toggleEasy);
    map(toggleNormal);
    map(EasySelect);
    map(NormalSelect);
    map(ModalEasy);
    map(ModalNormal);
}

void CheckStateGame::OnFirstFrame() {
    const std::string stored = Prefs::GetString(Level, "");
    if (!stored.empty()) {
        SelectState(stored);
        return;
    }
    Prefs::SetString(Level, NORMAL);
    SelectState(NORMAL);
}

void CheckStateGame::SelectState(std::string_view state) {
    Prefs::SetString(Level, state);
    if (state == EASY) {
        if (isReadyEasy && ShowDialog(MODAL_EASY)) ModalEasy->SetActive(true);
        Mark(true);
    } else if (state == NORMAL) {
        if (isReadyNormal && ShowDialog(MODAL_NORMAL)) ModalNormal->SetActive(true);
        Mark(false);
    } else {
        // A level plays any mode but "EASY" as normal mode, so the menu shows it as such; the stored
        // value stays until the player chooses.
        Mark(false);
    }
    isReadyEasy = true;
    isReadyNormal = true;
}

void CheckStateGame::Mark(bool easy) {
    EasySelect->SetActive(easy);
    NormalSelect->SetActive(!easy);
}

void CheckStateGame::closeModalEasy() { ModalEasy->SetActive(false); }

void CheckStateGame::closeModalNormal() { ModalNormal->SetActive(false); }

void CheckStateGame::ChangeToggleEasy() {
    Prefs::SetString(MODAL_EASY, toggleEasy->isOn() ? kDoNotShow : kShow);
}

void CheckStateGame::ChangeToggleNormal() {
    Prefs::SetString(MODAL_NORMAL, toggleNormal->isOn() ? kDoNotShow : kShow);
}

// Back closes an open tutorial dialog.
void CheckStateGame::OnFrame() {
    for (SceneObject* dialog : {ModalEasy, ModalNormal})
        if (dialog->activeSelf() && AndroidBackButtonHandler::TakeBack()) dialog->SetActive(false);
}

}  // namespace vorla
