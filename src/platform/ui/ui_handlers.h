// SPDX-License-Identifier: MIT
// The handlers of a control's event, called in the order they were added. They are meant to be set
// up with the scene; a handler may add or remove handlers while they run: added ones are called from
// the next call on, and removing all stops the ones not yet called. Cloning a control copies its
// handlers as they are, captures included.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace vorla {

template <class... Args>
class UiHandlers {
public:
    using Handler = std::function<void(Args...)>;

    void AddListener(Handler handler) { (invoking_ ? pending_ : handlers_).push_back(std::move(handler)); }
    void RemoveAllListeners() {
        pending_.clear();
        if (invoking_)
            cleared_ = true;
        else
            handlers_.clear();
    }
    std::size_t count() const { return handlers_.size() + pending_.size(); }

    void Invoke(Args... args) {
        ++invoking_;
        // Index, not iterator: the vector itself does not change while handlers run.
        for (std::size_t i = 0; i < handlers_.size() && !cleared_; ++i)
            if (handlers_[i]) handlers_[i](args...);
        if (--invoking_ == 0) Settle();
    }

private:
    void Settle() {
        if (cleared_) handlers_.clear();
        cleared_ = false;
        for (Handler& h : pending_) handlers_.push_back(std::move(h));
        pending_.clear();
    }

    std::vector<Handler> handlers_;
    std::vector<Handler> pending_;
    int invoking_ = 0;
    bool cleared_ = false;
};

}  // namespace vorla
