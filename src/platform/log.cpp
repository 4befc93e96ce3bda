// SPDX-License-Identifier: MIT
#include "platform/log.h"

#include <cstdio>
#include <string>

namespace vorla {

namespace {

void DefaultSink(LogLevel level, std::string_view text) {
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Warning ? "warning: " : "", static_cast<int>(text.size()),
                 text.data());
}

struct LogState {
    Log::Sink sink = DefaultSink;
    std::string buffer;
};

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
    LogState& s = State();
    s.buffer.clear();
    for (std::string_view p : parts) s.buffer.append(p);
    // Copy the sink out first: a sink may log or replace itself.
    const Sink& sink = s.sink;
    sink(level, s.buffer);
}

}  // namespace vorla
