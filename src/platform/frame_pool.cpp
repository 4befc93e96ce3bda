// SPDX-License-Identifier: MIT
#include "platform/frame_pool.h"

#include <memory>
#include <new>
#include <vector>

namespace vorla {

namespace {

constexpr std::size_t kMinShift = 6;  // 64 bytes
constexpr std::size_t kClasses = 7;   // up to 4096 bytes
constexpr std::size_t kBlocksPerChunk = 128;  // a level's routines fit in the first chunk or two

struct FreeBlock {
    FreeBlock* next;
};

struct PoolState {
    FreeBlock* heads[kClasses] = {};
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    std::size_t live = 0;
};

PoolState& State() {
    static PoolState state;
    return state;
}

int ClassOf(std::size_t size) {
    for (std::size_t c = 0; c < kClasses; ++c)
        if (size <= (std::size_t{1} << (kMinShift + c))) return static_cast<int>(c);
    return -1;
}

void Refill(PoolState& s, int c) {
    const std::size_t block = std::size_t{1} << (kMinShift + c);
    auto chunk = std::make_unique<std::byte[]>(block * kBlocksPerChunk);
    for (std::size_t i = 0; i < kBlocksPerChunk; ++i) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk.get() + i * block);
        b->next = s.heads[c];
        s.heads[c] = b;
    }
    s.chunks.push_back(std::move(chunk));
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
    for (std::size_t c = 0; c < kClasses; ++c)
        if (!s.heads[c]) Refill(s, static_cast<int>(c));
}

std::size_t FramePool::LiveBlocks() { return State().live; }

}  // namespace vorla
