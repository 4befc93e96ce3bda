// SPDX-License-Identifier: MIT
#include "app/busy_frames.h"

#include <future>

namespace vorla {

// Starts the work through std::async and repeats show between timed waits on its future.
void WorkWhileShowing(const std::function<void()>& work, const std::function<void()>& show) {
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(kBusyFirstFrame) != std::future_status::ready) {
        do show();
        while (done.wait_for(kBusyFrame) != std::future_status::ready);
    }
    // An exception thrown by the work comes out here, on the caller's thread.
    done.get();
}

}  // namespace vorla
