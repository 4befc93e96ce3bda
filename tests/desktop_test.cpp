// SPDX-License-Identifier: MIT
// The desktop game as a player starts it: the real vorla binary on a virtual display (xvfb-run), with
// OpenAL's null driver for a sound device. Screenshots are read back and checked for what must show.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics/character_mover.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/time.h"
#include "player/player_controller.h"
#include "scenes/scenes.h"

namespace vorla {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string err;
    std::string out;
};

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Color At(int x, int y) const {  // y from the top
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
};

Image ReadPng(const std::string& path) {
    Image im;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &im.width, &im.height, &channels, 3);
    if (!data) return {};
    im.rgb.assign(data, data + static_cast<std::size_t>(im.width) * im.height * 3);
    stbi_image_free(data);
    return im;
}

// Hue in degrees; a colour's hue stays the same under the light and shade that change its brightness.
float Hue(Color c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
    if (d < 1e-4f) return 0;
    float h = hi == c.r   ? std::fmod((c.g - c.b) / d, 6.0f)
              : hi == c.g ? (c.b - c.r) / d + 2
                          : (c.r - c.g) / d + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

float HueDistance(Color a, Color b) {
    const float d = std::fabs(Hue(a) - Hue(b));
    return std::min(d, 360 - d);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// vorla-sim, for the replays the game and it must agree on; returns its status.
int Sim(const std::string& args, std::string* out = nullptr) {
    const std::string cmd = std::string(VORLA_SIM_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buf[4096];
    while (const std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
    const int raw = pclose(pipe);
    if (out) *out = text;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) / (std::string("vorla_desktop_") +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    static bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

    // Runs vorla with `args`; `display` puts it on a fresh virtual display; `wrapper` runs vorla.
    Outcome Vorla(const std::string& args, bool display = true, const std::string& wrapper = "") const {
        const fs::path err = dir_ / "stderr.txt", out = dir_ / "stdout.txt";
        // Under the sanitizers, leak checks stay off for the child: the GL driver keeps allocations past
        // its unloading at exit, where they cannot be told apart from ours.
        std::string cmd =
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ALSOFT_DRIVERS=null ";
        if (display)
            // Tests run side by side: each starts its search for a free display number elsewhere.
            cmd += "xvfb-run -a -n " + std::to_string(100 + getpid() % 800) + " -s '-screen 0 720x1280x24' ";
        else
            cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + cmd;
        cmd += wrapper + " " + std::string(VORLA_PATH) + " --data-dir '" + (dir_ / "data").string() + "' " +
               args + " >'" + out.string() + "' 2>'" + err.string() + "'";
        Outcome r;
        const int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = ReadText(err);
        r.out = ReadText(out);
        return r;
    }

    std::string Shot(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

#define REQUIRE_XVFB() \
    if (!HaveXvfb())   \
    GTEST_SKIP() << "xvfb-run is missing (package xvfb): the desktop tests need a virtual display"

TEST_F(DesktopTest, MenuScreenshotHasTheWindowSizeAndAPicture) {
    REQUIRE_XVFB();
    const Outcome run = Vorla("--frames 30 --screenshot " + Shot("menu.png"));
    ASSERT_EQ(run.status, 0) << run.err;
    const Image im = ReadPng(Shot("menu.png"));
    ASSERT_EQ(im.width, 540);
    ASSERT_EQ(im.height, 960);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < im.height; y += 4)
        for (int x = 0; x < im.width; x += 4) {
            const unsigned char* p = &im.rgb[(static_cast<std::size_t>(y) * im.width + x) * 3];
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 100u) << "the menu looks like one flat fill";
}

// Where the runner of a level stands after `frames` fixed steps of an idle run, on a 720x1280 screen,
// and the colour of the path's top: the same steps the binary takes with --frames.
struct RunnerView {
    Vec2 ahead;  // on screen, (0, 0) bottom left: the path's top just ahead of the runner's feet
    Color pathTop;
};

RunnerView IdleRunnerView(const std::string& scene, int frames) {
    RegisterScenes();
    Random::Seed(1);
    Input::SetScreen(720, 1280, 96);
    Input::Feed({});
    Engine engine;
    engine.LoadSceneNow(scene);
    for (int f = 0; f < frames; ++f)
        engine.Frame(1.0f / static_cast<float>(std::max(1, Time::targetFrameRate())));
    RunnerView v;
    const PlayerController& runner = *GameManager::Instance->playerController;
    const Aabb box = runner.charControl->bounds();
    const Vec3 feet{(box.min.x + box.max.x) / 2, box.min.y, (box.min.z + box.max.z) / 2};
    const Vec3 p = Camera::main()->WorldToScreenPoint(feet + runner.movingDirection * 0.7f);
    v.ahead = {p.x, p.y};
    engine.ForEachObject([&](SceneObject& o) {
        const Renderer* r = o.GetComponent<Renderer>();
        if (r && r->sharedMaterial() && r->sharedMaterial()->name() == "GroundTop")
            v.pathTop = r->sharedMaterial()->color();
    });
    return v;
}

TEST_F(DesktopTest, LevelScreenshotShowsThePathUnderTheRunner) {
    REQUIRE_XVFB();
    constexpr int kFrames = 360;  // a second into the run, after the countdown
    const Outcome run = Vorla("--scene Meadow --size 720x1280 --frames " + std::to_string(kFrames) +
                              " --screenshot " + Shot("level.png"));
    ASSERT_EQ(run.status, 0) << run.err;
    const Image im = ReadPng(Shot("level.png"));
    ASSERT_EQ(im.width, 720);
    ASSERT_EQ(im.height, 1280);

    const RunnerView view = IdleRunnerView("Meadow", kFrames);
    const int cx = static_cast<int>(view.ahead.x), cy = im.height - 1 - static_cast<int>(view.ahead.y);
    ASSERT_TRUE(cx >= 8 && cx < im.width - 8 && cy >= 8 && cy < im.height - 8) << cx << "," << cy;
    int matching = 0, total = 0;
    for (int y = cy - 6; y <= cy + 6; y += 3)
        for (int x = cx - 6; x <= cx + 6; x += 3, ++total)
            if (HueDistance(im.At(x, y), view.pathTop) < 20) ++matching;
    EXPECT_GT(matching * 4, total * 3) << "the pixels at " << cx << "," << cy << " are not the path's colour";
}

TEST_F(DesktopTest, BadFlagsAreOneLineNamingTheFlagWithAHintToHelp) {
    struct Case {
        const char* args;
        const char* named;
    };
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--size 12", "--size"},
        {"--lang fr", "--lang"},
        {"--frames x", "--frames"},
        {"--screenshot a.png", "--frames"},
        {"--scene Nowhere", "Nowhere"},
        {"--demo=0", "--demo"},
        {"--replay", "--replay"},
        {"--replay run.replay --scene Canyon", "--scene"},
        {"--replay run.replay --frames 10", "--frames"},
        {"--replay run.replay --demo", "--demo"},
    };
    for (const Case& c : cases) {
        const Outcome run = Vorla(c.args, /*display=*/false);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find("; run vorla --help"), std::string::npos) << run.err;
    }
}

// Another copy holds the data directory: this one plays, says so, and leaves the save alone.
TEST_F(DesktopTest, ASecondCopyOnTheDataDirectoryPlaysWithoutSaving) {
    REQUIRE_XVFB();
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    const int lock = ::open((data / "prefs.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const Outcome run = Vorla("--frames 30");
    ::close(lock);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(data.string() + " is in use by another Vorla; this copy will not save progress"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(data / "prefs.json"));
}

TEST_F(DesktopTest, NoDisplayIsOneClearLineAndStatusOne) {
    const Outcome run = Vorla("--frames 1", /*display=*/false);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("vorla-sim"), std::string::npos) << run.err;
}

// A run recorded by vorla-sim, watched in the window: the same summary, and the same verdict.
TEST_F(DesktopTest, AReplayPlaysToTheSimulatorsSummaryAndVerdict) {
    REQUIRE_XVFB();
    const std::string replay = Shot("run.replay");
    std::string simulated;
    ASSERT_EQ(Sim("--memory-prefs --scene Canyon --seed 3 --bot --frames 480 --record " + replay, &simulated), 0);
    const Outcome watched = Vorla("--replay " + replay);
    EXPECT_EQ(watched.status, 0) << watched.err;
    ASSERT_NE(watched.out.find('{'), std::string::npos) << watched.out;
    const auto summary = simulated.substr(simulated.find('{'));
    EXPECT_EQ(summary.substr(0, summary.find(",\"pools\"")), watched.out.substr(0, watched.out.find('}')))
        << "the game's summary is the start of the simulator's";
    EXPECT_FALSE(fs::exists(dir_ / "data" / "prefs.json")) << "a replay never writes the save";

    std::string text = ReadText(replay);
    const std::size_t score = text.find("\nscore ");
    text.replace(score, text.find('\n', score + 1) - score, "\nscore 99");
    std::ofstream(replay) << text;
    const Outcome forged = Vorla("--replay " + replay);
    EXPECT_EQ(forged.status, 1);
    EXPECT_NE(forged.err.find("not the 99 it claims"), std::string::npos) << forged.err;

    std::ofstream(replay) << text.substr(0, text.size() / 2);
    const Outcome cut = Vorla("--replay " + replay, /*display=*/false);
    EXPECT_EQ(cut.status, 2);
    EXPECT_EQ(std::count(cut.err.begin(), cut.err.end(), '\n'), 1) << cut.err;
    EXPECT_EQ(Vorla("--replay " + Shot("none.replay"), /*display=*/false).status, 2);
}

// A run played in the window is recorded as it goes, kept as the level's best, and checks out.
TEST_F(DesktopTest, APlayedRunIsKeptAndReplaysInTheSimulator) {
    REQUIRE_XVFB();
    const Outcome played = Vorla("--scene Canyon --demo", true, "timeout --preserve-status -s TERM 15");
    EXPECT_EQ(played.status, 0) << played.err;
    const fs::path kept = dir_ / "data" / "replays" / "Canyon.replay";
    ASSERT_TRUE(fs::exists(kept)) << played.err;
    std::string replayed;
    EXPECT_EQ(Sim("--replay '" + kept.string() + "'", &replayed), 0) << replayed << ReadText(kept);
    EXPECT_NE(ReadText(kept).find("\npresses "), std::string::npos);
}

TEST_F(DesktopTest, HelpExitsZero) {
    const Outcome run = Vorla("--help", /*display=*/false);
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace vorla
