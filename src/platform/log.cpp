// SPDX-License-Identifier: MIT
#include "platform/log.h"

#include <cstdio>
#include <string>

namespace vorla {

namespace {

void DefaultSink(LogLevel level, std::string_view text) {
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Warning ? "warning: " : "",
                 static_cast<int>(text.size()), text.data());
}

struct LogState {
    Log::Sink sink = DefaultSink;
};

// One a thread: a game's engine may play on a thread of its own while the window's thread logs too.
std::string& Buffer() {
    thread_local std::string buffer;
    return buffer;
}

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(State().sink);
    State().sink = sink ? std::move(sink) : Sink(DefaultSink);
    return previous;
}

void Log::Write(LogLevel level, std::initializer_list<std::string_view> parts) {
    std::string& buffer = Buffer();
    buffer.clear();
    for (std::string_view p : parts) buffer.append(p);
    // Copy the sink out first: a sink may log or replace itself.
    const Sink& sink = State().sink;
    sink(level, buffer);
}

}  // namespace vorla
