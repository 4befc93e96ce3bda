// SPDX-License-Identifier: MIT
// Holds the character list and the current choice; a single instance that outlives scene loads.
#pragma once

#include <vector>

#include "platform/behaviour.h"

namespace vorla {

class CharacterManager : public Behaviour {
public:
    static inline CharacterManager* Instance = nullptr;
    static constexpr const char* CURRENT_CHARACTER_KEY = "VORLA_CURRENT_CHARACTER";

    std::vector<SceneObject*> characters;  // character templates, in index order

    // The stored index, or 0 when none is stored or it is outside the roster.
    int CurrentCharacterIndex() const;
    // Stores the index and saves the store at once.
    void SetCurrentCharacterIndex(int index);

    void VisitReferences(const ReferenceMap& map) override { map(characters); }
    void OnCreate() override;
    void OnDestroy() override;

private:
    mutable bool warnedIndex_ = false;
};

}  // namespace vorla
