// SPDX-License-Identifier: MIT
// The page's localStorage, as the preferences store sees it.
#pragma once

#include "backends/web/local_storage_preferences.h"

namespace vorla {

class BrowserStorage : public KeyValueStorage {
public:
    bool available() const override;
    std::vector<std::string> Keys() const override;
    std::optional<std::string> Get(const std::string& key) const override;
    bool Set(const std::string& key, const std::string& value) override;
    void Remove(const std::string& key) override;
};

// Whether another tab of the game held the progress lock when this page started (the page asks
// navigator.locks before the game loads; without it, this tab counts as the only one).
bool OtherTabOwnsProgress();

}  // namespace vorla
