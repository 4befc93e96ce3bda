// SPDX-License-Identifier: MIT
// A picture filling the object's rect, tinted by its colour. The sprite is a name the backend
// resolves; an empty name is a plain rectangle of the colour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/widget.h"

namespace vorla {

class Image : public Widget {
public:
    Image() = default;
    explicit Image(std::string_view sprite, Color tint = Color::White()) : sprite_(sprite) { color = tint; }

    const std::string& sprite() const { return sprite_; }
    // Does nothing when the name is unchanged.
    void SetSprite(std::string_view sprite);
    std::uint32_t version() const { return version_; }

private:
    std::string sprite_;
    std::uint32_t version_ = 0;
};

}  // namespace vorla
