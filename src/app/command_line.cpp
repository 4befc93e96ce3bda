// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace vorla {

CommandLine::CommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
}

bool CommandLine::Next() {
    if (!ok() || index_ >= args_.size()) return false;
    const std::string& arg = args_[index_++];
    inlineValue_.reset();
    const std::size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        flag_ = arg.substr(0, eq);
        inlineValue_ = arg.substr(eq + 1);
    } else {
        flag_ = arg;
    }
    return true;
}

std::optional<std::string> CommandLine::Value() {
    if (inlineValue_) return std::exchange(inlineValue_, std::nullopt);
    if (index_ >= args_.size()) {
        Fail("missing value for " + flag_);
        return std::nullopt;
    }
    return args_[index_++];
}

std::optional<std::int64_t> CommandLine::IntValue(std::int64_t min, std::int64_t max) {
    const std::optional<std::string> v = Value();
    if (!v) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(v->c_str(), &end, 10);
    if (v->empty() || *end != '\0' || errno != 0 || n < min || n > max) {
        Fail("bad value for " + flag_ + ": " + *v);
        return std::nullopt;
    }
    return n;
}

std::optional<double> CommandLine::NumberValue(double min, double max) {
    const std::optional<std::string> v = Value();
    if (!v) return std::nullopt;
    char* end = nullptr;
    const double n = std::strtod(v->c_str(), &end);
    if (v->empty() || *end != '\0' || !std::isfinite(n) || n < min || n > max) {
        Fail("bad value for " + flag_ + ": " + *v);
        return std::nullopt;
    }
    return n;
}

void CommandLine::Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
}

std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return std::nullopt;
    const char* hs = text.c_str() + x + 1;
    const long h = std::strtol(hs, &end, 10);
    if (end == hs || *end != '\0') return std::nullopt;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair<int, int>{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace vorla
