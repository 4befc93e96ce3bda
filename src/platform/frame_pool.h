// SPDX-License-Identifier: MIT
// Size-class free lists for routine frames, so starting a routine in play never reaches the heap.
// Memory grows in chunks when a class runs dry and is kept for reuse; single-threaded by design.
#pragma once

#include <cstddef>

namespace vorla {

class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size);
    // Makes sure every size class holds what a level needs, so neither the first routine of a size
    // met in play nor a crowd of waiting ones reaches the heap.
    static void Warm();
    // Blocks of each size class handed out and not yet returned (for tests and benchmarks).
    static std::size_t LiveBlocks();
};

}  // namespace vorla
