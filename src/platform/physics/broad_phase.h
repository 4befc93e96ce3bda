// SPDX-License-Identifier: MIT
// The broad phase: a uniform grid over the ground plane (x, z), hashed into a fixed set of buckets,
// holding the physics world's proxies by index. The path is flat and wide rather than tall, so a
// column per cell keeps a downward ray to one bucket. Proxies that would cover many cells sit in a
// short list that every query visits.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/shapes.h"

namespace vorla {

struct CellRange {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    bool operator==(const CellRange&) const = default;
};

class BroadPhase {
public:
    static constexpr float kCellSize = 2.0f;
    static constexpr float kInverseCellSize = 1.0f / kCellSize;

    BroadPhase();

    CellRange RangeOf(const Aabb& b) const {
        return {Cell(b.min.x), Cell(b.min.z), Cell(b.max.x), Cell(b.max.z)};
    }
    void Insert(int proxy, const CellRange& cells);
    void Remove(int proxy, const CellRange& cells);

    // The proxies that may lie in a cell; a proxy can appear in several cells, and a bucket may hold
    // proxies of other cells that hash alike: callers test bounds and skip repeats.
    const std::vector<int>& Bucket(int x, int z) const { return buckets_[Hash(x, z)]; }
    const std::vector<int>& oversize() const { return oversize_; }

    // Inline: every moved collider and every query asks for four.
    int Cell(float coordinate) const {
        // Clamped so that far-flung objects (a body falling for minutes) stay in range of int; the
        // bounds are whole, so clamping before rounding down gives the same cell. Halving is exact, so
        // multiplying by the inverse gives what dividing would. Rounded down through int, which is
        // exact in that range and shorter than the library's floor.
        const float c = Clamp(coordinate * kInverseCellSize, -1e8f, 1e8f);
        const int toward0 = static_cast<int>(c);
        return toward0 - (static_cast<float>(toward0) > c ? 1 : 0);
    }

private:
    static constexpr int kBuckets = 2048;  // a power of two
    static constexpr int kMaxCells = 16;   // larger proxies go to the oversize list

    static bool Oversize(const CellRange& r) { return (r.x1 - r.x0 + 1) * (r.z1 - r.z0 + 1) > kMaxCells; }
    static std::uint32_t Hash(int x, int z) {
        return (static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u) &
               (kBuckets - 1);
    }
    static void Erase(std::vector<int>& list, int proxy);

    std::vector<std::vector<int>> buckets_;
    std::vector<int> oversize_;
};

}  // namespace vorla
