// SPDX-License-Identifier: MIT
#include "platform/ui/label.h"

#include <charconv>

namespace vorla {

// Replaces the text and raises the version only on a real change; numbers are formatted on the
// stack and take the same path.
bool Label::SetText(std::string_view text) {
    if (text == text_) return false;
    text_.assign(text.data(), text.size());
    ++version_;
    return true;
}

bool Label::SetNumber(long long value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;  // 24 characters hold any 64-bit number
    // to_chars writes no terminating null, so the length comes from the end pointer.
    return SetText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace vorla
