// SPDX-License-Identifier: MIT
#include "app/png_file.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace vorla {

// Packs the RGBA pixels into RGB triples and hands them to stb_image_write, whose zero result
// becomes false.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A negative size wraps to a huge `pixels` above, but is refused here before that count sizes
    // a buffer.
    if (width <= 0 || height <= 0 || rgba.size() < pixels * 4) return false;
    std::vector<std::uint8_t> rgb(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

}  // namespace vorla
