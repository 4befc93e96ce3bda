// SPDX-License-Identifier: MIT
// vorla-sim (or any command) run as a user runs it, for the tests of command lines: the status and
// what it printed.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace vorla::test {

struct Result {
    int status;
    std::string out;
};

// Runs a shell command; stdout is captured, and stderr too where the command folds it in.
inline Result Run(const std::string& command) {
    Result r{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Runs vorla-sim with the arguments; stdout is captured, stderr is folded into it when asked.
inline Result Sim(const std::string& args, bool withStderr = false) {
    return Run(std::string(VORLA_SIM_PATH) + " " + args + (withStderr ? " 2>&1" : " 2>/dev/null"));
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace vorla::test
