// SPDX-License-Identifier: MIT
// Writes a frame read back from the framebuffer as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorla {

// `rgba` holds `height` rows of `width` pixels from the top. The image is written without its alpha
// (a framebuffer's alpha is not meant to be seen). False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace vorla
