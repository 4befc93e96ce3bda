// SPDX-License-Identifier: MIT
// The desktop's replays: NAME.replay files in one directory, made when the first one is kept.
#pragma once

#include <string>
#include <utility>

#include "app/replay_shelf.h"

namespace vorla {

class ReplayDirectory : public ReplayShelf {
public:
    explicit ReplayDirectory(std::string dir) : dir_(std::move(dir)) {}

    std::vector<std::string> Names() const override;
    std::optional<std::string> Read(const std::string& name, std::string& error) const override;
    bool Write(const std::string& name, const std::string& text, std::string& error) override;
    void Remove(const std::string& name) override;
    std::string Place() const override { return dir_; }
    std::string Where(const std::string& name) const override;

private:
    std::string dir_;
};

}  // namespace vorla
