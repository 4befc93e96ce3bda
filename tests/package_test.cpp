// What the installed programs say about themselves.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace vorla {
namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs a shell command; the output is its stdout only, so that tools' chatter on stderr (lintian's
// note about running as root) does not count as a finding.
Outcome Shell(const std::string& command) {
    Outcome r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

struct Program {
    const char* name;
    const char* path;
};
const Program kPrograms[] = {{"vorla", VORLA_PATH}, {"vorla-sim", VORLA_SIM_PATH}};

TEST(Version, IsThePackagesForBothPrograms) {
    for (const Program& p : kPrograms) {
        const Outcome r = Shell(std::string(p.path) + " --version");
        EXPECT_EQ(r.status, 0) << p.name;
        EXPECT_EQ(r.out, "vorla " VORLA_VERSION "\n") << p.name;
    }
}

}  // namespace
}  // namespace vorla
