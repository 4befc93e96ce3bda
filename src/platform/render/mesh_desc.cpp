// SPDX-License-Identifier: MIT
#include "platform/render/mesh_desc.h"

#include <cstring>
#include <initializer_list>

namespace vorla {

namespace {

// FNV-1a over the bit patterns; equal descriptions have equal bits (no padding is hashed).
void Mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
}

void MixFloat(std::uint64_t& h, float f) {
    if (f == 0.0f) f = 0.0f;  // -0 equals 0, so it must hash the same
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Mix(h, &bits, sizeof bits);
}

}  // namespace

std::size_t MeshDescHash::operator()(const MeshDesc& d) const {
    std::uint64_t h = 14695981039346656037ULL;
    const auto shape = static_cast<std::uint8_t>(d.shape);
    Mix(h, &shape, 1);
    for (const Vec3 v : {d.size, d.center})
        for (int i = 0; i < 3; ++i) MixFloat(h, v[i]);
    for (const int n : {d.segments, d.rings, d.count}) Mix(h, &n, sizeof n);
    MixFloat(h, d.bevel);
    MixFloat(h, d.toothDepth);
    return static_cast<std::size_t>(h);
}

}  // namespace vorla
