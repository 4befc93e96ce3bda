// SPDX-License-Identifier: MIT
// The game's one random source: seedable, so the same seed and the same input replay the same run.
#pragma once

#include <cstdint>

namespace vorla {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Uniform float in [0, 1], both ends included.
    static float Value();
    // Uniform integer in [lo, hi], both ends included.
    static int Int(int lo, int hi);
    // Uniform float in [lo, hi].
    static float Float(float lo, float hi) { return lo + (hi - lo) * Value(); }
    static std::uint32_t NextBits();

private:
    static inline std::uint64_t state_ = 0x853c49e6748fea9bULL;
    static inline std::uint64_t inc_ = 0xda3e39cb94b95bdbULL;
};

}  // namespace vorla
