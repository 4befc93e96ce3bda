// SPDX-License-Identifier: MIT
// The Debian package as a packager checks it: built with cpack from this build, judged by lintian,
// and read back with dpkg-deb; the manual pages beside the programs' own --help.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "sim_process.h"

namespace vorla {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using Outcome = test::Result;

// Only stdout counts, so that tools' chatter on stderr (lintian's note about running as root) is no
// finding. Not named Run: inside a test that name is the test's own.
Outcome Shell(const std::string& command) { return test::Run(command); }

bool Have(const std::string& tool) { return Shell("command -v " + tool + " >/dev/null 2>&1").status == 0; }

// The long options that a usage text lists, one per line that starts with one.
std::set<std::string> HelpOptions(const std::string& help) {
    std::set<std::string> options;
    const std::regex option(R"(^\s+(--[a-z][a-z-]*))");
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, option)) options.insert(m[1]);
    }
    return options;
}

// The long options that a manual page describes: the tags of the paragraphs in its OPTIONS section.
std::set<std::string> PageOptions(const std::string& page) {
    std::set<std::string> options;
    const std::regex option(R"(--[a-z][a-z-]*)");
    std::istringstream lines(page);
    bool inOptions = false, tagNext = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
        if (!inOptions) continue;
        if (tagNext) {
            const std::string tag = std::regex_replace(line, std::regex(R"(\\-)"), "-");
            for (std::sregex_iterator it(tag.begin(), tag.end(), option), end; it != end; ++it)
                options.insert(it->str());
        }
        tagNext = line == ".TP";
    }
    return options;
}

struct Program {
    const char* name;
    const char* path;
};
const Program kPrograms[] = {{"vorla", VORLA_PATH}, {"vorla-sim", VORLA_SIM_PATH}};

fs::path PageOf(const Program& p) {
    return fs::path(VORLA_SOURCE_DIR) / "packaging" / (std::string(p.name) + ".6");
}

TEST(ManualPages, DescribeExactlyTheOptionsOfHelp) {
    for (const Program& p : kPrograms) {
        const Outcome help = Shell(std::string(p.path) + " --help");
        ASSERT_EQ(help.status, 0) << p.name;
        const std::set<std::string> listed = HelpOptions(help.out);
        ASSERT_FALSE(listed.empty()) << p.name << " --help lists no options";
        const std::set<std::string> described = PageOptions(ReadFile(PageOf(p)));
        for (const std::string& o : listed)
            EXPECT_TRUE(described.count(o))
                << "packaging/" << p.name << ".6 does not describe " << o << ", which `" << p.name
                << " --help` lists: add a .TP paragraph for it under OPTIONS";
        for (const std::string& o : described)
            EXPECT_TRUE(listed.count(o))
                << "packaging/" << p.name << ".6 describes " << o << ", which `" << p.name
                << " --help` does not list: remove it from OPTIONS or add it to the usage";
    }
}

TEST(ManualPages, RenderWithoutWarnings) {
    if (!Have("man")) GTEST_SKIP() << "man is missing (package man-db)";
    for (const Program& p : kPrograms) {
        // How lintian renders a page to find its mistakes.
        const Outcome r =
            Shell("LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z " +
                  PageOf(p).string() + " 2>&1 >/dev/null");
        EXPECT_EQ(r.status, 0) << p.name;
        EXPECT_EQ(r.out, "") << p.name << ".6";
    }
}

TEST(Version, IsThePackagesForBothPrograms) {
    for (const Program& p : kPrograms) {
        const Outcome r = Shell(std::string(p.path) + " --version");
        EXPECT_EQ(r.status, 0) << p.name;
        EXPECT_EQ(r.out, "vorla " VORLA_VERSION "\n") << p.name;
    }
}

// Builds the package once per test process, in a directory of its own.
class DebianPackage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Have("cpack") || !Have("dpkg-deb")) return;
        dir_ = fs::path(testing::TempDir()) / ("vorla_package_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        const Outcome r = Shell("cpack --config " VORLA_BINARY_DIR "/CPackConfig.cmake -G DEB -B " +
                                dir_.string() + " 2>&1");
        for (const fs::directory_entry& e : fs::directory_iterator(dir_))
            if (e.path().extension() == ".deb") deb_ = e.path().string();
        if (r.status != 0 || deb_.empty()) {
            log_ = r.out;
            deb_.clear();
        }
    }
    static void TearDownTestSuite() {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    void SetUp() override {
        if (!Have("cpack") || !Have("dpkg-deb"))
            GTEST_SKIP() << "cpack or dpkg-deb is missing (packages cmake, dpkg)";
        ASSERT_FALSE(deb_.empty()) << "cpack -G DEB failed:\n" << log_;
    }

    static inline fs::path dir_;
    static inline std::string deb_, log_;
};

TEST_F(DebianPackage, LintianFindsNothing) {
    if (!Have("lintian")) GTEST_SKIP() << "lintian is missing (package lintian)";
    const Outcome r = Shell("lintian --fail-on error,warning " + deb_ + " 2>/dev/null");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(DebianPackage, HoldsBothProgramsInUsrGamesWithTheirPagesAndDocs) {
    const Outcome list = Shell("dpkg-deb -c " + deb_);
    ASSERT_EQ(list.status, 0);
    for (const char* path :
         {"./usr/games/vorla", "./usr/games/vorla-sim", "./usr/share/man/man6/vorla.6.gz",
          "./usr/share/man/man6/vorla-sim.6.gz", "./usr/share/doc/vorla/copyright",
          "./usr/share/doc/vorla/changelog.gz", "./usr/share/applications/io.github.vorla.Vorla.desktop",
          "./usr/share/metainfo/io.github.vorla.Vorla.metainfo.xml"})
        EXPECT_NE(list.out.find(std::string(path) + "\n"), std::string::npos)
            << path << " is not in the package";
    EXPECT_EQ(list.out.find("./usr/bin/"), std::string::npos) << "a games package keeps nothing in /usr/bin";
    EXPECT_EQ(Shell("dpkg-deb -f " + deb_ + " Version").out, VORLA_VERSION "\n");
    EXPECT_EQ(Shell("dpkg-deb -f " + deb_ + " Section").out, "games\n");
}

}  // namespace
}  // namespace vorla
