// SPDX-License-Identifier: MIT
#include "platform/frame_pool.h"

#include <memory>
#include <new>
#include <vector>

namespace vorla {

namespace {

constexpr std::size_t kMinShift = 6;  // 64 bytes
constexpr std::size_t kClasses = 7;   // up to 4096 bytes
constexpr std::size_t kBlocksPerChunk = 128;
// Small frames are the ones that pile up: a level's enemies keep up to ~160 jump checks waiting at
// once. Classes up to this size start with room for three times that.
constexpr std::size_t kSmallBlockBytes = 512;
constexpr std::size_t kSmallWarmBlocks = 4 * kBlocksPerChunk;

struct FreeBlock {
    FreeBlock* next;
};

struct PoolState {
    FreeBlock* heads[kClasses] = {};
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    std::size_t blocks[kClasses] = {};  // made so far, free or live
    std::size_t live = 0;
};

PoolState& State() {
    static PoolState state;
    return state;
}

std::size_t BlockBytes(std::size_t c) { return std::size_t{1} << (kMinShift + c); }

int ClassOf(std::size_t size) {
    for (std::size_t c = 0; c < kClasses; ++c)
        if (size <= BlockBytes(c)) return static_cast<int>(c);
    return -1;
}

void Refill(PoolState& s, int c) {
    const std::size_t block = BlockBytes(static_cast<std::size_t>(c));
    auto chunk = std::make_unique<std::byte[]>(block * kBlocksPerChunk);
    for (std::size_t i = 0; i < kBlocksPerChunk; ++i) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk.get() + i * block);
        b->next = s.heads[c];
        s.heads[c] = b;
    }
    s.chunks.push_back(std::move(chunk));
    s.blocks[c] += kBlocksPerChunk;
}

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    PoolState& s = State();
    if (!s.heads[c]) Refill(s, c);
    FreeBlock* b = s.heads[c];
    s.heads[c] = b->next;
    ++s.live;
    return b;
}

void FramePool::Free(void* p, std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    PoolState& s = State();
    auto* b = static_cast<FreeBlock*>(p);
    b->next = s.heads[c];
    s.heads[c] = b;
    --s.live;
}

void FramePool::Warm() {
    PoolState& s = State();
    for (std::size_t c = 0; c < kClasses; ++c) {
        const std::size_t want = BlockBytes(c) <= kSmallBlockBytes ? kSmallWarmBlocks : kBlocksPerChunk;
        while (s.blocks[c] < want) Refill(s, static_cast<int>(c));
    }
}

std::size_t FramePool::LiveBlocks() { return State().live; }

}  // namespace vorla
