// SPDX-License-Identifier: MIT
// What an image's sprite name draws. The game ships no pictures: each name is a simple shape in
// code, tinted by the image's colour. Names we know are listed in the source; any other takes its
// shape from the words in it ("circle", "ring", "check", "icon_home", ...), and a name that says
// nothing is a rounded rect. An empty name is the plain rect of the colour.
#pragma once

#include <string_view>

#include "platform/math.h"

namespace vorla {

enum class SpriteKind { Rect, RoundRect, Frame, Disc, Ring, Symbol, Dots, Icon };

struct SpriteShape {
    SpriteKind kind = SpriteKind::Rect;
    Color color = Color::White();  // multiplied by the image's tint
    float corner = 0;              // RoundRect, Frame: the corner radius as a share of the shorter side
    std::string_view symbol;       // Symbol: UTF-8 drawn in bold to fill the rect
    int icon = 0;                  // Icon: which of the shader's vector icons, in a square in the middle
};

SpriteShape ResolveSprite(std::string_view name);

}  // namespace vorla
