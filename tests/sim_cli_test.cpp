// vorla-sim as a user runs it: flags, exit statuses, the summary and the trace.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct Result {
    int status;
    std::string out;
};

// Runs vorla-sim with the arguments; stdout is captured, stderr is folded into it when asked.
Result Sim(const std::string& args, bool withStderr = false) {
    const std::string cmd = std::string(VORLA_SIM_PATH) + " " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
    Result r{-1, {}};
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(SimCli, BadFlagsNameThemselvesAndExit2) {
    const char* cases[] = {"--bogus", "--frames x", "--frames", "--fps 0", "--lang fr", "--size 10", "--mode hard",
                           "--taps 1,,2", "--scene NoSuchScene", "--memory-prefs --data-dir /tmp/x"};
    for (const char* args : cases) {
        const Result r = Sim(args, true);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find("usage: vorla-sim"), std::string::npos) << args;
        const std::string first = r.out.substr(0, r.out.find('\n'));
        EXPECT_EQ(first.rfind("vorla-sim: ", 0), 0u) << "one line naming the fault first: " << first;
    }
    EXPECT_EQ(Sim("--help").status, 0);
}

TEST(SimCli, ListsScenesWithTheirKinds) {
    const Result r = Sim("--list-scenes");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Demo demo\n"), std::string::npos);
    EXPECT_NE(r.out.find(" level easy\n"), std::string::npos);
    EXPECT_NE(r.out.find(" level normal\n"), std::string::npos);
}

TEST(SimCli, DemoPrintsOneJsonSummary) {
    const Result r = Sim("--scene Demo --memory-prefs --frames 90 --fps 30");
    ASSERT_EQ(r.status, 0);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["scene"], "Demo");
    EXPECT_EQ(j["frames"], 90);
    EXPECT_EQ(j["fps"], 30.0);
}

TEST(SimCli, SameSeedSameTraceByteForByte) {
    const std::string dir = testing::TempDir();
    std::string traces[2];
    std::string level;
    {
        const Result list = Sim("--list-scenes");
        std::istringstream lines(list.out);
        for (std::string line; std::getline(lines, line);)
            if (line.find(" level normal") != std::string::npos) level = line.substr(0, line.find(' '));
    }
    ASSERT_FALSE(level.empty());
    for (int i = 0; i < 2; ++i) {
        const std::string path = dir + "/trace" + std::to_string(i) + ".jsonl";
        const Result r = Sim("--memory-prefs --scene " + level + " --seed 7 --frames 900 --taps 400,401,500 --trace " + path);
        ASSERT_EQ(r.status, 0) << r.out;
        traces[i] = ReadFile(path);
    }
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_NE(traces[0].find("{\"f\":0,\"ev\":\"log\",\"text\":\"CreatePath()\"}"), std::string::npos);
    EXPECT_NE(traces[0].find("\"ev\":\"state\",\"from\":\"Prepare\",\"to\":\"Playing\""), std::string::npos);
}

}  // namespace
