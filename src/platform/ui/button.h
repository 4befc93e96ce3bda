// SPDX-License-Identifier: MIT
// A push button: a click runs its handlers.
#pragma once

#include "platform/ui/control.h"
#include "platform/ui/ui_handlers.h"

namespace vorla {

class Button : public Control {
public:
    UiHandlers<> onClick;

    void Press() override {
        if (usable()) onClick.Invoke();
    }
};

}  // namespace vorla
