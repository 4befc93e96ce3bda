// SPDX-License-Identifier: MIT
// The program around the game: the game asks it to end, and the frontend ends after the frame in which
// it was asked.
#pragma once

namespace vorla {

class Application {
public:
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    // A new run of the game in the same process (tests, a frontend that restarts).
    static void ResetQuit() { quitRequested_ = false; }

private:
    static inline bool quitRequested_ = false;
};

}  // namespace vorla
