// SPDX-License-Identifier: MIT
// Test entry point: engine log lines are kept quiet and printed only for a test that fails, and each
// test process works in a temporary directory of its own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/log.h"

namespace {

std::string& Captured() {
    static std::string text;
    return text;
}

class LogOnFailure : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { Captured().clear(); }
    void OnTestEnd(const testing::TestInfo& info) override {
        if (info.result()->Failed() && !Captured().empty())
            std::fprintf(stderr, "--- engine log of %s ---\n%s", info.name(), Captured().c_str());
    }
};

// Two runs of the suite on one machine (two checkouts, or CI beside a developer) use the same test
// names, so files named after a test would collide in a shared /tmp. Each process gets its own
// directory, through the variables that gtest's TempDir() and std::filesystem read.
class PrivateTempDir {
public:
    PrivateTempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vorla-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        path_ = pattern;
        ::setenv("TEST_TMPDIR", path_.c_str(), 1);
        ::setenv("TMPDIR", path_.c_str(), 1);
    }
    ~PrivateTempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    const PrivateTempDir temp;
    testing::InitGoogleTest(&argc, argv);
    vorla::Log::SetSink([](vorla::LogLevel level, std::string_view text) {
        Captured().append(level == vorla::LogLevel::Warning ? "warning: " : "").append(text).append("\n");
    });
    testing::UnitTest::GetInstance()->listeners().Append(new LogOnFailure);
    return RUN_ALL_TESTS();
}
