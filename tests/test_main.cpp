// SPDX-License-Identifier: MIT
// Test entry point: engine log lines are kept quiet and printed only for a test that fails.
#include <gtest/gtest.h>

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    vorla::Log::SetSink([](vorla::LogLevel level, std::string_view text) {
        Captured().append(level == vorla::LogLevel::Warning ? "warning: " : "").append(text).append("\n");
    });
    testing::UnitTest::GetInstance()->listeners().Append(new LogOnFailure);
    return RUN_ALL_TESTS();
}
