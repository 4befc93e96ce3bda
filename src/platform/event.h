// SPDX-License-Identifier: MIT
// A static multicast event. Listeners are (object, method) pairs or plain functions, stored without
// allocation once the list has grown. A listener may unsubscribe itself or others, or subscribe new
// ones, while the event is being raised: removed listeners are skipped at once, and new ones are
// called from the next raise on.
//
//   static Event<GameState, GameState> GameStateChanged;
//   GameStateChanged.Subscribe<&UIManager::OnStateChanged>(this);
//   GameStateChanged.Raise(GameState::Playing, GameState::Prepare);
#pragma once

#include <cstddef>
#include <vector>

namespace vorla {

template <class... Args>
class Event {
public:
    template <auto Method, class T>
    void Subscribe(T* target) {
        Add({target, &CallMethod<Method, T>, nullptr});
    }
    template <auto Method, class T>
    void Unsubscribe(T* target) {
        Remove(target, &CallMethod<Method, T>, nullptr);
    }
    void Subscribe(void (*fn)(Args...)) { Add({nullptr, &CallFunction, fn}); }
    void Unsubscribe(void (*fn)(Args...)) { Remove(nullptr, &CallFunction, fn); }

    void Raise(Args... args) {
        ++raising_;
        const std::size_t count = listeners_.size();  // subscribers added during the raise wait
        for (std::size_t i = 0; i < count; ++i) {
            const Listener l = listeners_[i];
            if (l.thunk) l.thunk(l, args...);
        }
        if (--raising_ == 0 && holes_) Compact();
    }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const Listener& l : listeners_) n += l.thunk != nullptr;
        return n;
    }
    void Clear() {
        if (raising_) {
            for (Listener& l : listeners_) l.thunk = nullptr;
            holes_ = true;
        } else {
            listeners_.clear();
        }
    }

private:
    struct Listener;
    using Thunk = void (*)(const Listener&, Args...);
    struct Listener {
        void* target;
        Thunk thunk;
        void (*fn)(Args...);
    };

    template <auto Method, class T>
    static void CallMethod(const Listener& l, Args... args) {
        (static_cast<T*>(l.target)->*Method)(args...);
    }
    static void CallFunction(const Listener& l, Args... args) { l.fn(args...); }

    void Add(Listener l) { listeners_.push_back(l); }
    void Remove(void* target, Thunk thunk, void (*fn)(Args...)) {
        for (Listener& l : listeners_) {
            if (l.thunk == thunk && l.target == target && l.fn == fn) {
                if (raising_) {
                    l.thunk = nullptr;
                    holes_ = true;
                } else {
                    // Erase rather than swap: the others keep their order.
                    listeners_.erase(listeners_.begin() + (&l - listeners_.data()));
                }
                return;
            }
        }
    }
    void Compact() {
        std::size_t out = 0;
        for (const Listener& l : listeners_)
            if (l.thunk) listeners_[out++] = l;
        listeners_.resize(out);
        holes_ = false;
    }

    std::vector<Listener> listeners_;
    int raising_ = 0;
    bool holes_ = false;
};

// The do-nothing subscriber some events hold from the program's start, so a raise never meets an
// empty list.
template <class... Args>
void NoOpListener(Args...) {}

// An event that starts with the do-nothing listener, for static initialisers.
template <class... Args>
Event<Args...> EventWithNoOpListener() {
    Event<Args...> event;
    event.Subscribe(&NoOpListener<Args...>);
    return event;
}

}  // namespace vorla
