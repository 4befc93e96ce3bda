// SPDX-License-Identifier: MIT
// The offline games service: sign-in, score reports, the leaderboard screen it hands the frontend.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/games_service.h"

namespace vorla {
namespace {

// Calls SignIn / ReportScore and keeps every answer the callback gave.
struct Answers {
    // In the order they arrived, so a test can pick an answer by its index or take the last.
    std::vector<GamesResult> results;
    GamesResultCallback Callback() {
        // The callback holds a pointer to this object, which must outlive every call made through
        // it.
        return [this](const GamesResult& r) { results.push_back(r); };
    }
};

TEST(OfflineGamesService, SignsInAtOnceOnceConfigured) {
    Engine engine;  // the engine's own service is the offline one
    GamesService& games = engine.games();
    Answers answers;
    games.SignIn(answers.Callback());
    // Checked right after the call, so the answer must come before SignIn returns. It is an
    // assertion because the next lines index the vector.
    ASSERT_EQ(answers.results.size(), 1u);
    EXPECT_FALSE(answers.results[0].success);
    EXPECT_FALSE(answers.results[0].message.empty());
    EXPECT_FALSE(games.IsSignedIn());

    EXPECT_TRUE(games.Configure({}));
    games.SignIn(answers.Callback());
    // The refusal from before is still at index 0, so the new answer is at 1.
    ASSERT_EQ(answers.results.size(), 2u);
    EXPECT_TRUE(answers.results[1].success);
    EXPECT_TRUE(games.IsSignedIn());
    games.SetPopupGravity(PopupGravity::Top);
    EXPECT_EQ(games.popupGravity(), PopupGravity::Top);
}

TEST(OfflineGamesService, KeepsTheBestScoresBestFirst) {
    OfflineGamesService games("Ana");
    Answers answers;
    games.Configure({});
    // Configured is not enough: a report before sign-in is refused, and the refusal is still
    // answered.
    games.ReportScore("board", 5, answers.Callback());
    EXPECT_FALSE(answers.results.back().success) << "not signed in yet";

    // An empty callback is accepted, and the sign-in takes effect all the same, as the reports
    // below show.
    games.SignIn({});
    games.ReportScore("", 5, answers.Callback());
    EXPECT_FALSE(answers.results.back().success) << "no leaderboard";
    // Twelve scores, out of order, for a list that keeps ten: 0 and 1 fall off the end and both
    // 12s stay. The two refused 5s left no trace, since 5 appears once in the result.
    for (int score : {3, 12, 7, 12, 0, 1, 2, 4, 5, 6, 8, 9})
        games.ReportScore("board", score, answers.Callback());
    EXPECT_TRUE(answers.results.back().success);
    EXPECT_TRUE(games.Entries("other").empty());

    ASSERT_TRUE(games.ShowLeaderboard("board"));
    const LeaderboardScreen* screen = games.leaderboardScreen();
    ASSERT_NE(screen, nullptr);
    std::vector<std::int64_t> scores;
    for (const LeaderboardEntry& e : screen->entries) scores.push_back(e.score);
    EXPECT_EQ(scores, (std::vector<std::int64_t>{12, 12, 9, 8, 7, 6, 5, 4, 3, 2}));
    // A rank is one more than the number of better scores, so 12, 12, 9 rank 1, 1, 3 and no entry
    // is second.
    EXPECT_EQ(screen->entries[1].rank, 1) << "equal scores share a rank";
    EXPECT_EQ(screen->entries[2].rank, 3);
    EXPECT_EQ(screen->entries[0].playerName, "Ana");
}

TEST(OfflineGamesService, AnEmptyLeaderboardSaysSo) {
    OfflineGamesService games;
    // A refused show returns false and leaves no screen behind.
    EXPECT_FALSE(games.ShowLeaderboard("board")) << "not signed in";
    EXPECT_EQ(games.leaderboardScreen(), nullptr);

    games.Configure({});
    games.SignIn({});
    // A board nobody has reported to still opens, with its id and no entries.
    ASSERT_TRUE(games.ShowLeaderboard("board"));
    ASSERT_NE(games.leaderboardScreen(), nullptr);
    EXPECT_TRUE(games.leaderboardScreen()->isEmpty());
    EXPECT_EQ(games.leaderboardScreen()->leaderboardId, "board");
    // Closing brings back the null pointer there was before the first show.
    games.CloseLeaderboard();
    EXPECT_EQ(games.leaderboardScreen(), nullptr);
}

}  // namespace
}  // namespace vorla
