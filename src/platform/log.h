// SPDX-License-Identifier: MIT
// The engine's log: information and warning lines, sent to one replaceable sink.
// Messages are joined into a reused buffer, so logging in play does not allocate.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

namespace vorla {

enum class LogLevel { Info, Warning };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, {text}); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, {text}); }
    // Joins the parts without separators: Log::Info({"= ", name, " ="}).
    static void Info(std::initializer_list<std::string_view> parts) { Write(LogLevel::Info, parts); }
    static void Warning(std::initializer_list<std::string_view> parts) { Write(LogLevel::Warning, parts); }

    // Replaces the sink; returns the previous one. An empty sink restores the default (stderr).
    static Sink SetSink(Sink sink);

private:
    static void Write(LogLevel level, std::initializer_list<std::string_view> parts);
};

// Installs a sink for the lifetime of the scope and restores the previous one after.
class ScopedLogSink {
public:
    explicit ScopedLogSink(Log::Sink sink) : previous_(Log::SetSink(std::move(sink))) {}
    ~ScopedLogSink() { Log::SetSink(std::move(previous_)); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    Log::Sink previous_;
};

}  // namespace vorla
