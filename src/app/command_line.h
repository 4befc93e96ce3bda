// SPDX-License-Identifier: MIT
// A small command-line reader shared by the game's binaries: "--flag", "--flag value" and
// "--flag=value". Any error is one line naming the flag; the caller prints it with the usage and
// exits with status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorla {

class CommandLine {
public:
    CommandLine(int argc, char** argv);
    explicit CommandLine(std::vector<std::string> args) : args_(std::move(args)) {}

    // Takes the next argument; returns false at the end.
    bool Next();
    const std::string& flag() const { return flag_; }
    // The value of the current flag (from "=value" or the next argument).
    std::optional<std::string> Value();
    std::optional<std::int64_t> IntValue(std::int64_t min, std::int64_t max);
    std::optional<double> NumberValue(double min, double max);
    // Records the first error; later ones are dropped so the message names the first fault.
    void Fail(const std::string& message);
    void Unknown() { Fail("unknown option: " + flag_); }
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }

private:
    std::vector<std::string> args_;
    std::size_t index_ = 0;
    std::string flag_;
    std::optional<std::string> inlineValue_;
    std::string error_;
};

// Parses "WxH" (e.g. 540x960); nullopt when malformed or out of 1..16384.
std::optional<std::pair<int, int>> ParseSize(const std::string& text);

}  // namespace vorla
