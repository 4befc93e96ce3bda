// SPDX-License-Identifier: MIT
#include "platform/ui/image.h"

namespace vorla {

// Stores a new sprite name and raises the version only when it differs.
void Image::SetSprite(std::string_view sprite) {
    if (sprite == sprite_) return;
    sprite_.assign(sprite.data(), sprite.size());
    ++version_;
}

}  // namespace vorla
