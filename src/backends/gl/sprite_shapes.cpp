// SPDX-License-Identifier: MIT
#include "backends/gl/sprite_shapes.h"

namespace vorla {

namespace {

// Turns a sprite name into a shape by trying, in order, an exact match in kKnown, the first entry
// of kWords found in the name, and kDefault. The tables hold string literals, so a returned
// shape's symbol stays valid after the name it was resolved from is gone. White entries leave the
// final colour to the image's tint.
struct Named {
    std::string_view name;
    SpriteShape shape;
};

// The countdown's box is a dark card, so the white digits on it read from across a room.
constexpr Named kKnown[] = {
    {"countdown_box", {SpriteKind::RoundRect, {0.1f, 0.12f, 0.22f, 1}, 0.22f, {}}},
    {"loading", {SpriteKind::Dots, Color::White(), 0, {}}},
    {"digit_0", {SpriteKind::Symbol, Color::White(), 0, "0"}},
    {"digit_1", {SpriteKind::Symbol, Color::White(), 0, "1"}},
    {"digit_2", {SpriteKind::Symbol, Color::White(), 0, "2"}},
    {"digit_3", {SpriteKind::Symbol, Color::White(), 0, "3"}},
    {"digit_4", {SpriteKind::Symbol, Color::White(), 0, "4"}},
    {"digit_5", {SpriteKind::Symbol, Color::White(), 0, "5"}},
    {"digit_6", {SpriteKind::Symbol, Color::White(), 0, "6"}},
    {"digit_7", {SpriteKind::Symbol, Color::White(), 0, "7"}},
    {"digit_8", {SpriteKind::Symbol, Color::White(), 0, "8"}},
    {"digit_9", {SpriteKind::Symbol, Color::White(), 0, "9"}},
};

// The index is passed on to the shader, so the numbers in kWords must agree with its numbering of
// the icons; reordering the table's rows is harmless to them, renumbering is not.
constexpr SpriteShape Icon(int index) { return {SpriteKind::Icon, Color::White(), 0, {}, index}; }

// Words in other names, first match wins: more specific words come before the ones they contain.
constexpr Named kWords[] = {
    {"icon_home", Icon(0)},
    {"icon_retry", Icon(1)},
    {"icon_characters", Icon(2)},
    {"icon_help", Icon(3)},
    {"icon_settings", Icon(4)},
    {"icon_sound", Icon(5)},
    {"icon_music", Icon(6)},
    {"icon_back", Icon(7)},
    {"icon_leaderboard", Icon(8)},
    {"icon_pause", Icon(9)},
    {"icon_play", Icon(10)},
    {"coin", {SpriteKind::Disc, {1.0f, 0.8f, 0.15f, 1}, 0, {}}},
    {"check", {SpriteKind::Symbol, Color::White(), 0, "\u2714"}},
    {"tick", {SpriteKind::Symbol, Color::White(), 0, "\u2714"}},
    {"cross", {SpriteKind::Symbol, Color::White(), 0, "\u2716"}},
    {"close", {SpriteKind::Symbol, Color::White(), 0, "\u2716"}},
    {"arrow_left", {SpriteKind::Symbol, Color::White(), 0, "\u25C0"}},
    {"arrow_right", {SpriteKind::Symbol, Color::White(), 0, "\u25B6"}},
    {"left", {SpriteKind::Symbol, Color::White(), 0, "\u25C0"}},
    {"right", {SpriteKind::Symbol, Color::White(), 0, "\u25B6"}},
    {"play", {SpriteKind::Symbol, Color::White(), 0, "\u25B6"}},
    {"star", {SpriteKind::Symbol, Color::White(), 0, "\u2605"}},
    {"heart", {SpriteKind::Symbol, Color::White(), 0, "\u2665"}},
    {"music", {SpriteKind::Symbol, Color::White(), 0, "\u266B"}},
    {"sound", {SpriteKind::Symbol, Color::White(), 0, "\u266A"}},
    {"frame", {SpriteKind::Frame, Color::White(), 0.2f, {}}},
    {"ring", {SpriteKind::Ring, Color::White(), 0, {}}},
    {"circle", {SpriteKind::Disc, Color::White(), 0, {}}},
    {"round", {SpriteKind::Disc, Color::White(), 0, {}}},
    {"dot", {SpriteKind::Disc, Color::White(), 0, {}}},
    {"loading", {SpriteKind::Dots, Color::White(), 0, {}}},
    {"square", {SpriteKind::Rect, Color::White(), 0, {}}},
};

constexpr SpriteShape kDefault{SpriteKind::RoundRect, Color::White(), 0.2f, {}};

}  // namespace

SpriteShape ResolveSprite(std::string_view name) {
    // Needed ahead of the searches: an empty name matches no entry and would otherwise end as the
    // rounded kDefault, not the plain rect of a default SpriteShape.
    if (name.empty()) return {};
    for (const Named& n : kKnown)
        if (n.name == name) return n.shape;
    // The match may sit anywhere in the name, even inside a longer word, and is case-sensitive.
    // The table's order decides, not the position in the name: "music_close" gives the cross,
    // because "close" is listed before "music". Likewise "icon_play" must stay above "play", or
    // the icon would never be reached.
    for (const Named& n : kWords)
        if (name.find(n.name) != std::string_view::npos) return n.shape;
    return kDefault;
}

}  // namespace vorla
