// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace vorla {

namespace {

// Turns argv into flags and checked values. A caller loops on Next, which splits one argument into
// flag_ and inlineValue_, then asks Switch, Value or a typed reader about that flag; Next and
// Value advance the same index_, so a value read is not seen again as a flag. A failure stays in
// error_ and makes Next return false, so the end of the loop can mean either the end of the
// arguments or an error, and ok() tells which.
bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

CommandLine::CommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
}

bool CommandLine::Next() {
    if (!ok() || index_ >= args_.size()) return false;
    const std::string& arg = args_[index_++];
    // An inline value the caller never read would otherwise pass to this flag.
    inlineValue_.reset();
    const std::size_t eq = arg.find('=');
    // "--size=540x960" splits at its first '=' into "--size" and "540x960"; "--size=" gives an
    // empty value, not a missing one, and "a=b" stays whole.
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        flag_ = arg.substr(0, eq);
        inlineValue_ = arg.substr(eq + 1);
    } else {
        flag_ = arg;
    }
    return true;
}

// "--bot=0" must not switch the autopilot on: a value given to a switch is an error.
bool CommandLine::Switch() {
    if (!inlineValue_) return true;
    Fail(flag_ + " takes no value (got " + flag_ + "=" + *inlineValue_ + ")");
    return false;
}

std::optional<std::string> CommandLine::Value() {
    // Taking the inline value clears it, so a second call reads the next argument instead.
    if (inlineValue_) return std::exchange(inlineValue_, std::nullopt);
    if (index_ >= args_.size()) {
        Fail("missing value for " + flag_);
        return std::nullopt;
    }
    // Taken as it stands, even with a leading dash, so that "-3" can be a value.
    return args_[index_++];
}

std::optional<std::int64_t> CommandLine::IntValue(std::int64_t min, std::int64_t max) {
    const std::optional<std::string> v = Value();
    if (!v) return std::nullopt;
    const std::optional<std::int64_t> n = ParseDecimal(*v, min, max);
    if (!n) BadValue(*v, "use a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return n;
}

std::optional<double> CommandLine::NumberValue(double min, double max) {
    const std::optional<std::string> v = Value();
    if (!v) return std::nullopt;
    const std::optional<double> n = ParseDecimalNumber(*v);
    if (!n || *n < min || *n > max) {
        BadValue(*v, "use a decimal number from " + std::to_string(static_cast<long long>(min)) + " to " +
                         std::to_string(static_cast<long long>(max)));
        return std::nullopt;
    }
    return n;
}

void CommandLine::BadValue(std::string_view value, std::string_view hint) {
    std::string message = "bad value for " + flag_ + ": \"" + std::string(value) + "\"";
    if (!hint.empty()) message += " (" + std::string(hint) + ")";
    Fail(message);
}

void CommandLine::Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
}

std::optional<std::int64_t> ParseDecimal(std::string_view text, std::int64_t min, std::int64_t max) {
    // The minus is dropped only for the digit check; from_chars reads the whole text, sign
    // included.
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (!IsDigits(digits)) return std::nullopt;
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Digits too many for 64 bits come back as an error from from_chars, so they fail like a
    // number out of range.
    if (error != std::errc{} || end != text.data() + text.size() || n < min || n > max) return std::nullopt;
    return n;
}

std::optional<double> ParseDecimalNumber(std::string_view text) {
    const std::string_view unsigned_ = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    const std::size_t point = unsigned_.find('.');
    // Without a point, substr takes the whole text. ".5" and "5." both fail, since IsDigits
    // refuses an empty side.
    if (!IsDigits(unsigned_.substr(0, point))) return std::nullopt;
    if (point != std::string_view::npos && !IsDigits(unsigned_.substr(point + 1))) return std::nullopt;
    // Only digits, a point and a minus are left, which strtod reads the same in every locale we set.
    const std::string copy(text);
    const double n = std::strtod(copy.c_str(), nullptr);
    // A very long run of digits overflows to infinity in strtod.
    if (!std::isfinite(n)) return std::nullopt;
    return n;
}

std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    // "540x960x2" splits at the first x, and "960x2" then fails as a number. The upper bound also
    // lets both values fit an int.
    const std::optional<std::int64_t> w = ParseDecimal(text.substr(0, x), 1, 16384);
    const std::optional<std::int64_t> h = ParseDecimal(text.substr(x + 1), 1, 16384);
    if (!w || !h) return std::nullopt;
    return std::pair<int, int>{static_cast<int>(*w), static_cast<int>(*h)};
}

std::string ParsePositionalNumbers(int argc, char** argv, std::initializer_list<PositionalNumber> numbers,
                                   bool& help) {
    const PositionalNumber* next = numbers.begin();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Help does not end the loop: later arguments are still checked, so an error can be
        // returned with help set.
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (next == numbers.end()) {
            return "unexpected argument: \"" + std::string(arg) + "\"";
        } else if (const std::optional<std::int64_t> n = ParseDecimal(arg, next->min, next->max)) {
            (next++)->value = *n;
        } else {
            // Numbers accepted before this one have already been written to their variables.
            return std::string("bad value for ") + next->name + ": \"" + std::string(arg) +
                   "\" (use a whole number from " + std::to_string(next->min) + " to " +
                   std::to_string(next->max) + ")";
        }
    }
    return {};
}

std::string CommandLineErrorLine(std::string_view program, std::string_view error) {
    return std::string(program) + ": " + std::string(error) + "; run " + std::string(program) + " --help\n";
}

}  // namespace vorla
