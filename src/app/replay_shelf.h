// SPDX-License-Identifier: MIT
// Where a game keeps its replays, each under a name ("Canyon", "daily-2026-12-24"): a directory of
// files on the desktop, the page's storage in the browser. The recorder and the ghost see only this.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorla {

class ReplayShelf {
public:
    virtual ~ReplayShelf() = default;

    // The names of the replays kept now.
    virtual std::vector<std::string> Names() const = 0;
    // A kept replay's text; none when it is not kept, or, with `error` set to the reason, unreadable.
    virtual std::optional<std::string> Read(const std::string& name, std::string& error) const = 0;
    // Keeps `text` under `name` whole or not at all; false, with `error` set to the reason, when it
    // cannot.
    virtual bool Write(const std::string& name, const std::string& text, std::string& error) = 0;
    virtual void Remove(const std::string& name) = 0;

    // Where the replays are kept, and where one of them is, as a warning names them.
    virtual std::string Place() const = 0;
    virtual std::string Where(const std::string& name) const = 0;
};

}  // namespace vorla
