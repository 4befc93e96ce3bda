// SPDX-License-Identifier: MIT
#include "services/leaderboard_view.h"

#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/games_service.h"
#include "platform/system_language.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "ui/android_back_button_handler.h"

namespace vorla {

namespace {

struct ViewTexts {
    std::string_view title, empty, close;
};

// As with the dictionary: Spanish on a Spanish device, English everywhere else.
const ViewTexts& Texts() {
    // Static, because the function returns a reference to one of the two tables.
    static constexpr ViewTexts kEnglish{"LEADERBOARD", "No scores yet", "Close"};
    static constexpr ViewTexts kSpanish{"CLASIFICACIÓN", "Todavía no hay puntuaciones", "Cerrar"};
    return SystemLanguage::Current().language == Language::Spanish ? kSpanish : kEnglish;
}

// Over the screens, under the exit confirmation.
constexpr int kLeaderboardSortOrder = 90;

// One line per entry, in the order the service gives them. Entries (1, Ana, 12) and (2, Ben, 9)
// give "1.  Ana  12", a line break, then "2.  Ben  9", with no break at the end. No entries give
// an empty string, which Show replaces with a message.
std::string ScoreLines(const LeaderboardScreen& screen) {
    std::string lines;
    for (const LeaderboardEntry& entry : screen.entries) {
        if (!lines.empty()) lines += '\n';
        lines += std::to_string(entry.rank) + ".  " + entry.playerName + "  " + std::to_string(entry.score);
    }
    return lines;
}

}  // namespace

// These are the references BuildLeaderboardView fills. A reference added to the view needs its own
// line here for the map to reach it.
void LeaderboardView::VisitReferences(const ReferenceMap& map) {
    map(leaderboardPanel);
    map(leaderboardTitle);
    map(leaderboardScores);
    map(leaderboardClose);
}

// Reads the references without a null check, so they must be set before it runs. The title and the
// button take their language once, here; the empty message looks it up at each opening.
void LeaderboardView::OnCreate() {
    const ViewTexts& texts = Texts();
    leaderboardTitle->SetText(texts.title);
    leaderboardClose->sceneObject()
        .GetComponentInChildren<Label>(/*includeInactive=*/true)
        ->SetText(texts.close);
    leaderboardClose->onClick.AddListener([this] { Close(); });
    // Hides the panel and not the root that carries this behaviour, so OnFrame can go on watching
    // the service.
    leaderboardPanel->SetActive(false);
}

// The service opens and closes its screen whenever it is asked; the view follows it.
void LeaderboardView::OnFrame() {
    const LeaderboardScreen* screen = sceneObject().engine().games().leaderboardScreen();
    // Compares addresses, so the text is built once when a screen appears and not on every frame.
    // A null pointer means no screen is open, and hides the panel.
    if (screen != shown_) {
        shown_ = screen;
        // The text is set before the panel turns active, so the scores of an earlier opening do
        // not show.
        if (screen) Show(*screen);
        leaderboardPanel->SetActive(screen != nullptr);
    }
    // The test of shown_ comes first: while the view is closed, the back press is not taken and
    // stays for others.
    if (shown_ && AndroidBackButtonHandler::TakeBack()) Close();
}

void LeaderboardView::Show(const LeaderboardScreen& screen) {
    leaderboardScores->SetText(screen.isEmpty() ? std::string(Texts().empty) : ScoreLines(screen));
}

// Serves both the button and the back press. The service must be closed too: if it still held its
// screen, the next OnFrame would find it different from the null shown_ and open the panel again.
void LeaderboardView::Close() {
    sceneObject().engine().games().CloseLeaderboard();
    shown_ = nullptr;
    leaderboardPanel->SetActive(false);
}

LeaderboardView& BuildLeaderboardView(Engine& engine) {
    // OnCreate uses references that are set further down, after the view is added, so it has to
    // wait for the end of the batch.
    engine.BeginBatch();
    SceneObject& root = engine.CreateObject("LeaderboardView");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortOrder = kLeaderboardSortOrder;
    canvas.fillScreen = true;  // its shade dims the whole window
    LeaderboardView& view = root.AddComponent<LeaderboardView>();

    SceneObject& panel = engine.CreateObject("leaderboardPanel", &root);
    panel.AddComponent<RectTransform>().Stretch();
    panel.AddComponent<Panel>(Color{0.06f, 0.08f, 0.16f, 0.96f}).cornerRadius = 0;

    SceneObject& title = engine.CreateObject("leaderboardTitle", &panel);
    title.AddComponent<RectTransform>(Vec2{0, 760}, Vec2{960, 140});
    view.leaderboardTitle = &title.AddComponent<Label>();
    view.leaderboardTitle->fontSize = 84;

    SceneObject& scores = engine.CreateObject("leaderboardScores", &panel);
    // Positions are centres: the scores span -560 to 640, the title above 690 to 830 and the
    // button below -830 to -690, so the three do not overlap.
    scores.AddComponent<RectTransform>(Vec2{0, 40}, Vec2{900, 1200});
    view.leaderboardScores = &scores.AddComponent<Label>();
    view.leaderboardScores->fontSize = 56;
    // A short list starts right under the title instead of floating in the middle.
    view.leaderboardScores->alignment = TextAlign::Top;

    SceneObject& close = engine.CreateObject("leaderboardClose", &panel);
    close.AddComponent<RectTransform>(Vec2{0, -760}, Vec2{420, 140});
    close.AddComponent<Image>("", Color{0.25f, 0.65f, 0.4f});
    view.leaderboardClose = &close.AddComponent<Button>();
    // OnCreate finds this label by searching the button's children and gives it its text, so keep
    // it the first label there.
    SceneObject& closeLabel = engine.CreateObject("leaderboardCloseLabel", &close);
    closeLabel.AddComponent<RectTransform>().Stretch();
    closeLabel.AddComponent<Label>().fontSize = 60;

    // The last reference OnCreate needs; it must be set before the batch ends.
    view.leaderboardPanel = &panel;
    engine.EndBatch();
    return view;
}

}  // namespace vorla
