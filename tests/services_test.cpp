// SPDX-License-Identifier: MIT
// The games-service client: sign-in on the first frame, errors logged and swallowed, the leaderboard.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/games_service.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/system_language.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "services/google_play_game_services.h"
#include "services/gpgs_ids.h"
#include "services/leaderboard_view.h"

namespace vorla {
namespace {

// The `f` suffix matters: `1 / 30` in integers would be 0, and frames would advance by no time.
constexpr float kStep = 1 / 30.f;
// Parentheses pick the count-and-character constructor, giving 46 equals signs. Braces would pick
// the initializer list and give a string of just two characters.
const std::string kSeparator(46, '=');

// A service that answers as told and writes down what it was asked, in order.
class ScriptedService : public GamesService {
public:
    // The defaults script the smooth path: not signed in yet, and each request succeeds. A test
    // changes only the fields its case is about.
    bool signedIn = false;
    bool signInSucceeds = true;
    GamesResult configureResult = GamesResult::Ok();
    GamesResult showResult = GamesResult::Ok();
    bool throwOnConfigure = false;
    bool throwOnShow = false;
    std::vector<std::string> calls;
    GamesServiceOptions options;
    // Starts at Bottom so that a later Top can only come from a SetPopupGravity call.
    PopupGravity gravity = PopupGravity::Bottom;

    // The call and its options are recorded before the throw, so a test can still see that set-up
    // was attempted. A throw wins over configureResult.
    GamesResult Configure(const GamesServiceOptions& o) override {
        calls.push_back("Configure");
        options = o;
        if (throwOnConfigure) throw std::runtime_error("client library missing");
        return configureResult;
    }
    // The interface makes this query const, yet it has to appear in the call order too. Casting
    // const away is valid because Scripted creates the object as non-const.
    bool IsSignedIn() const override {
        const_cast<ScriptedService*>(this)->calls.push_back("IsSignedIn");
        return signedIn;
    }
    // Answers before returning, with signedIn already updated when the callback runs. Whatever the
    // callback calls is therefore recorded right after "SignIn", within the same frame.
    void SignIn(GamesResultCallback done) override {
        calls.push_back("SignIn");
        signedIn = signInSucceeds;
        done(signInSucceeds ? GamesResult::Ok() : GamesResult::Failure("cancelled"));
    }
    void SetPopupGravity(PopupGravity g) override {
        calls.push_back("SetPopupGravity");
        gravity = g;
    }
    PopupGravity popupGravity() const override { return gravity; }
    void ReportScore(const std::string&, std::int64_t, GamesResultCallback done) override {
        calls.push_back("ReportScore");
        done(GamesResult::Ok());
    }
    // The id becomes part of the recorded entry, so one string comparison checks both the call and
    // the board asked for.
    GamesResult ShowLeaderboard(const std::string& id) override {
        calls.push_back("ShowLeaderboard " + id);
        if (throwOnShow) throw std::runtime_error("screen crashed");
        return showResult;
    }
};

struct Logged {
    LogLevel level;
    std::string text;
};

class GamesClient : public testing::Test {
protected:
    // Language and input are set through static calls and outlive the engine, so they are reset
    // here to keep one test's locale or key press out of the next.
    ~GamesClient() override {
        SystemLanguage::SetCurrent({});
        Input::Feed({});
    }

    // An engine on the given service with the client's scene built, before its first frame.
    void Start(std::unique_ptr<GamesService> service) {
        EngineServices services;
        services.games = std::move(service);
        // Assigning alone would construct the new engine while the old one still existed; the
        // reset destroys the old one first.
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>(std::move(services));
        BuildGooglePlayGameServices(*engine);
    }
    // The script is moved into a heap object that the engine then owns. Moving the unique_ptr
    // doesn't move that object, so the returned reference stays good until the next Start or the
    // end of the fixture.
    ScriptedService& Scripted(ScriptedService script = {}) {
        auto service = std::make_unique<ScriptedService>(std::move(script));
        ScriptedService& s = *service;
        Start(std::move(service));
        return s;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const Logged& l : log) lines.push_back(l.text);
        return lines;
    }
    // The name must exist in the built scene, since the result is dereferenced directly.
    SceneObject& Find(const std::string& name) { return *engine->FindObject(name); }
    const std::string& Text(const std::string& name) { return Find(name).GetComponent<Label>()->text(); }

    // Declaration order counts here: members are destroyed in reverse, so the engine goes first,
    // then the sink, then this vector. Anything logged during engine shutdown still has somewhere
    // to go.
    std::vector<Logged> log;
    ScopedLogSink sink{[this](LogLevel level, std::string_view text) {
        // The view is copied into a string, because its characters need not outlive the logging
        // call.
        log.push_back({level, std::string(text)});
    }};
    std::unique_ptr<Engine> engine;
};

TEST_F(GamesClient, SignsInOnTheFirstFrameOnlyWhenNotSignedIn) {
    struct Case {
        bool signedIn, succeeds;
        std::vector<std::string> calls;
        PopupGravity gravity;
    };
    // Gravity moves to Top only after a sign-in that succeeds. A failed one, or a player already
    // signed in, leaves it at Bottom.
    const Case cases[] = {
        {false, true, {"Configure", "IsSignedIn", "SignIn", "SetPopupGravity"}, PopupGravity::Top},
        {false, false, {"Configure", "IsSignedIn", "SignIn"}, PopupGravity::Bottom},
        {true, true, {"Configure", "IsSignedIn"}, PopupGravity::Bottom},
    };
    for (const Case& c : cases) {
        ScriptedService script;
        script.signedIn = c.signedIn;
        script.signInSucceeds = c.succeeds;
        ScriptedService& service = Scripted(std::move(script));
        EXPECT_TRUE(service.calls.empty()) << "nothing before the first frame";
        // Five frames against an exact call list: a sign-in repeated on a later frame would add
        // entries and fail the comparison.
        for (int i = 0; i < 5; ++i) engine->Frame(kStep);
        EXPECT_EQ(service.calls, c.calls) << "signed in " << c.signedIn << ", succeeds " << c.succeeds;
        EXPECT_EQ(service.gravity, c.gravity);
    }
    // The reference is taken before Configure runs and read after it. This works because Configure
    // assigns into this same member of the live service.
    const GamesServiceOptions& o = Scripted().options;
    engine->Frame(kStep);
    EXPECT_TRUE(o.savedGames && o.requestEmail && o.requestServerAuthCode && o.requestIdToken &&
                o.debugLogging);
    EXPECT_FALSE(o.forceRefreshToken);
    // The log hasn't been cleared since the test began, so this also covers the cancelled sign-in
    // in the second case.
    EXPECT_TRUE(log.empty()) << "a failed sign-in is silent";
}

TEST_F(GamesClient, SetUpErrorsAreLoggedBetweenSeparatorsAndTheGameGoesOn) {
    struct Case {
        bool throws;
        const char* error;
    };
    // configureResult is a failure in both cases, so the logged text tells which path ran: the
    // returned error, or the exception thrown ahead of it.
    for (const Case c : {Case{false, "no client id"}, Case{true, "client library missing"}}) {
        log.clear();
        ScriptedService script;
        script.configureResult = GamesResult::Failure("no client id");
        script.throwOnConfigure = c.throws;
        ScriptedService& service = Scripted(std::move(script));
        for (int i = 0; i < 3; ++i) engine->Frame(kStep);
        EXPECT_EQ(service.calls, (std::vector<std::string>{"Configure"}))
            << "no sign-in after a failed set-up";
        EXPECT_EQ(Lines(), (std::vector<std::string>{kSeparator, c.error, kSeparator}));
    }
}

TEST_F(GamesClient, LeaderboardErrorsNameTheBoard) {
    for (const bool throws : {false, true}) {
        log.clear();
        ScriptedService script;
        script.showResult = GamesResult::Failure("not signed in");
        script.throwOnShow = throws;
        ScriptedService& service = Scripted(std::move(script));
        engine->Frame(kStep);
        GooglePlayGameServices::ShowLeaderboardUI();
        engine->Frame(kStep);
        EXPECT_EQ(service.calls.back(), std::string("ShowLeaderboard ") + GPGSIds::leaderboard_score_board);
        // An exact match of five lines, with the error and the board id each between separators.
        // It also shows that set-up logged nothing beforehand.
        EXPECT_EQ(Lines(),
                  (std::vector<std::string>{kSeparator, throws ? "screen crashed" : "not signed in",
                                            kSeparator, GPGSIds::leaderboard_score_board, kSeparator}));
        EXPECT_FALSE(Find("leaderboardPanel").activeSelf());
    }
}

TEST_F(GamesClient, OfflineLeaderboardSaysWhenItHoldsNoScore) {
    struct Case {
        const char* locale;
        const char* title;
        const char* empty;
        const char* close;
    };
    // The German row checks the fallback: a locale without its own texts gets the English ones.
    const Case cases[] = {
        {"en_US", "LEADERBOARD", "No scores yet", "Close"},
        {"es_ES", "CLASIFICACIÓN", "Todavía no hay puntuaciones", "Cerrar"},
        {"de_DE", "LEADERBOARD", "No scores yet", "Close"},
    };
    for (const Case& c : cases) {
        // Set before the engine exists, so scene building and the first frame both run under this
        // case's language.
        SystemLanguage::SetCurrent(SystemLanguage::FromLocale(c.locale));
        Start(std::make_unique<OfflineGamesService>());
        engine->Frame(kStep);
        // An assertion rather than an expectation: without a sign-in the leaderboard checks below
        // would mean little, so the test stops here.
        ASSERT_TRUE(engine->games().IsSignedIn());
        EXPECT_EQ(engine->games().popupGravity(), PopupGravity::Top);
        EXPECT_FALSE(Find("leaderboardPanel").activeInHierarchy());

        GooglePlayGameServices::ShowLeaderboardUI();
        engine->Frame(kStep);
        EXPECT_TRUE(Find("leaderboardPanel").activeInHierarchy()) << c.locale;
        EXPECT_EQ(Text("leaderboardTitle"), c.title);
        EXPECT_EQ(Text("leaderboardScores"), c.empty);
        EXPECT_EQ(Text("leaderboardCloseLabel"), c.close);

        InputFrame back;
        back.backPressed = true;
        Input::Feed(back);
        engine->Frame(kStep);
        // Clears the key press, which would otherwise still be fed when the next case starts its
        // engine.
        Input::Feed({});
        EXPECT_FALSE(Find("leaderboardPanel").activeInHierarchy()) << "back closes it";
        EXPECT_EQ(engine->games().leaderboardScreen(), nullptr);
    }
}

TEST_F(GamesClient, OfflineLeaderboardListsScoresBestFirstAndClosesOnItsButton) {
    Start(std::make_unique<OfflineGamesService>("Ana"));
    engine->Frame(kStep);
    // Posted worst first, so listing in posting order would fail. 7 and 12 also tell numeric order
    // from text order, where "7" would sort above "12".
    GooglePlayGameServices::PostToLeaderboard(7);
    GooglePlayGameServices::PostToLeaderboard(12);
    GooglePlayGameServices::ShowLeaderboardUI();
    engine->Frame(kStep);
    EXPECT_EQ(Text("leaderboardScores"), "1.  Ana  12\n2.  Ana  7");

    Find("leaderboardClose").GetComponent<Button>()->Press();
    // Checked before any frame runs, so the press itself must hide the panel. The check after the
    // next frame makes sure it isn't opened again.
    EXPECT_FALSE(Find("leaderboardPanel").activeInHierarchy());
    engine->Frame(kStep);
    EXPECT_FALSE(Find("leaderboardPanel").activeInHierarchy());
    EXPECT_EQ(engine->games().leaderboardScreen(), nullptr);
}

}  // namespace
}  // namespace vorla
