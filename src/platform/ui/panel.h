// SPDX-License-Identifier: MIT
// A rectangular panel: the background of a screen, a dialog or a page of a menu. It takes the pointer,
// so taps on it do not reach what lies below, and the controls on the top-most panel in view are the
// ones keyboard navigation moves between.
#pragma once

#include "platform/ui/image.h"

namespace vorla {

class Panel : public Image {
public:
    float cornerRadius = 24;  // canvas units; 0 for square corners

    Panel() : Panel(Color{0.08f, 0.1f, 0.16f, 0.85f}) {}
    explicit Panel(Color background) {
        color = background;
        raycastTarget = true;
    }
};

}  // namespace vorla
