// SPDX-License-Identifier: MIT
// Gives its label the text of its identifier in the device's language, once, when the label is created.
#pragma once

#include "platform/behaviour.h"
#include "text/id_strings.h"

namespace vorla {

class GlobalLanguage : public Behaviour {
public:
    ID_strings IDStrings = ID_strings::mode_easy;  // authored with the scene

    void OnCreate() override;
};

}  // namespace vorla
