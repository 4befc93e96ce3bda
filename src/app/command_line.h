// SPDX-License-Identifier: MIT
// A small command-line reader shared by the game's binaries: "--flag", "--flag value" and
// "--flag=value". Numbers are plain decimals ("12", "-3", "2.5"): no spaces, signs other than a leading
// minus, exponents or hexadecimal, and a number out of its range is an error, never clamped. Any error
// is one line naming the flag and the value; the caller prints it with a hint to run --help and exits
// with status 2.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorla {

class CommandLine {
public:
    CommandLine(int argc, char** argv);
    explicit CommandLine(std::vector<std::string> args) : args_(std::move(args)) {}

    // Takes the next argument; returns false at the end.
    bool Next();
    const std::string& flag() const { return flag_; }
    // For a flag that takes no value: true, or an error when it came as "--flag=value".
    bool Switch();
    // The value of the current flag (from "=value" or the next argument).
    std::optional<std::string> Value();
    std::optional<std::int64_t> IntValue(std::int64_t min, std::int64_t max);
    std::optional<double> NumberValue(double min, double max);
    // Records "bad value for --flag: "value"" with an optional hint in brackets.
    void BadValue(std::string_view value, std::string_view hint = {});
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

// A plain decimal integer in [min, max]: digits with an optional leading minus, nothing else.
std::optional<std::int64_t> ParseDecimal(std::string_view text, std::int64_t min, std::int64_t max);
// A plain decimal number: an optional leading minus, digits, and optionally a point and more digits.
std::optional<double> ParseDecimalNumber(std::string_view text);
// Parses "WxH" (e.g. 540x960); nullopt when malformed or out of 1..16384.
std::optional<std::pair<int, int>> ParseSize(std::string_view text);
// A tool's positional numbers, in order, each optional: "bench [FRAMES [SEEDS]]". Each must be a plain
// decimal in its range; "--help" sets `help`. Returns the error line's text, empty when fine.
struct PositionalNumber {
    const char* name;
    std::int64_t min, max;
    std::int64_t& value;  // holds the default until given
};
std::string ParsePositionalNumbers(int argc, char** argv, std::initializer_list<PositionalNumber> numbers,
                                   bool& help);
// The line a binary prints for a command-line error: "<program>: <error>; run <program> --help".
std::string CommandLineErrorLine(std::string_view program, std::string_view error);

}  // namespace vorla
