// SPDX-License-Identifier: MIT
// Work too long to leave a window without a picture: it runs on a thread of its own while the caller's
// thread keeps showing frames, so the window is never blank and always answers its events.
#pragma once

#include <chrono>
#include <functional>

namespace vorla {

// Quick work shows nothing: the first frame comes after this long.
inline constexpr std::chrono::milliseconds kBusyFirstFrame{20};
inline constexpr std::chrono::milliseconds kBusyFrame{33};

// Runs `work` to its end; meanwhile, once it has taken kBusyFirstFrame, calls `show` on this thread at
// least every kBusyFrame. `work` must leave alone what `show` touches.
void WorkWhileShowing(const std::function<void()>& work, const std::function<void()>& show);

}  // namespace vorla
