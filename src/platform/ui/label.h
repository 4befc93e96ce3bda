// SPDX-License-Identifier: MIT
// A line or block of text, UTF-8, laid out by the backend in the object's rect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/widget.h"

namespace vorla {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Label : public Widget {
public:
    float fontSize = 48;  // canvas units
    TextAlign alignment = TextAlign::Center;

    Label() = default;
    explicit Label(std::string_view text) : text_(text) {}

    const std::string& text() const { return text_; }
    // Screens refresh their labels every frame: an unchanged text costs a comparison and nothing
    // else. Returns whether the text changed.
    bool SetText(std::string_view text);
    // The number in decimal, without going through a temporary string.
    bool SetNumber(long long value);
    // Room for a text of this many bytes, so a label that switches between texts of known lengths
    // never takes memory as it does.
    void ReserveText(std::size_t length) { text_.reserve(length); }
    // Grows at every change of the text, so the backend lays it out again only then.
    std::uint32_t version() const { return version_; }

private:
    std::string text_;
    std::uint32_t version_ = 0;
};

}  // namespace vorla
