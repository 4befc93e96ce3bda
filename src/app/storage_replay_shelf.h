// SPDX-License-Identifier: MIT
// The browser's replays: each in its own entry of the page's storage, "vorla-replay.<NAME>", holding
// the replay's text. The preferences' entries are "vorla.<KEY>", so neither store ever reads the
// other's.
#pragma once

#include <string>
#include <string_view>

#include "app/replay_shelf.h"
#include "backends/web/local_storage_preferences.h"

namespace vorla {

class StorageReplayShelf : public ReplayShelf {
public:
    static constexpr std::string_view kPrefix = "vorla-replay.";

    // `storage` must outlive the shelf.
    explicit StorageReplayShelf(KeyValueStorage& storage) : storage_(storage) {}

    std::vector<std::string> Names() const override;
    std::optional<std::string> Read(const std::string& name, std::string& error) const override;
    bool Write(const std::string& name, const std::string& text, std::string& error) override;
    void Remove(const std::string& name) override;
    std::string Place() const override { return "the browser's storage"; }
    std::string Where(const std::string& name) const override;

private:
    KeyValueStorage& storage_;
};

}  // namespace vorla
