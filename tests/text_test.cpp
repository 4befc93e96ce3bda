// SPDX-License-Identifier: MIT
// The dictionary: which table a device gets, the texts word for word, and labels taking them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/system_language.h"
#include "platform/ui/label.h"
#include "text/dictionary_controller.h"
#include "text/global_language.h"

namespace vorla {
namespace {

// Checks which text a lookup gives for a device's language, what it logs, and when labels take it
// up. The dictionary is static: outside English, the first getText picks a column by the current
// language, builds the table and logs one line, and later calls read that table until Reset. A
// test therefore sets the device before its first lookup and resets before trying another
// language. The fixture collects the log lines, so a test can also check that nothing was said.
struct Logged {
    LogLevel level;
    std::string text;
};

// A fresh program on a device in the given locale, with its log lines kept.
class Dictionary : public testing::Test {
protected:
    void SetUp() override { DictionaryController::Reset(); }
    // Language and table are static and would reach the next test in the same process, so both are
    // put back here.
    void TearDown() override {
        SystemLanguage::SetCurrent({});
        DictionaryController::Reset();
    }
    void Device(const char* locale) { SystemLanguage::SetCurrent(SystemLanguage::FromLocale(locale)); }

    // Declared before the sink, which writes into it: members are destroyed in reverse order, so
    // the sink is gone before the vector. The text is copied because a string_view does not own
    // its characters.
    std::vector<Logged> log;
    ScopedLogSink sink{[this](LogLevel level, std::string_view text) {
        log.push_back({level, std::string(text)});
    }};
};

struct Row {
    ID_strings id;
    const char* spanish;
    const char* english;
};

// The expected texts, held apart from the dictionary's own tables. They are compared exactly,
// accents and spelling included, so a changed text must be changed here too. Rows are looked up by
// id and their order does not matter, but a new id needs a row or the size check fails.
const Row kTable[] = {
    {ID_strings::mode_easy, "Fácil", "Easy"},
    {ID_strings::mode_normal, "Normal", "Normal"},
    {ID_strings::tutorial_main_title, "Doble Salto", "Double Jump"},
    {ID_strings::tutorial_main_descrition,
     "El jugador tiene la habilidad de doble salto, solo tienes que tocar la pantalla dos veces y el "
     "personaje aplicará la acción",
     "The person has the double jump ability, you only have to touch the screen twice and the character will "
     "apply the action"},
    {ID_strings::tutorial_trap_title, "Trampa de velocidad", "Speed Trap"},
    {ID_strings::tutorial_trap_description,
     "Esta trampa hace que su velocidad disminuya y al mismo tiempo salir de ella es muy complicado",
     "This trap makes your speed decrease and at the same time getting out of it is very complicated"},
    {ID_strings::tutorial_change_direction_title, "Cambia la direccion", "Change direction"},
    {ID_strings::tutorial_change_direction_description,
     "Al estar en la parte superior del cuadro rojo, debe tocar la pantalla para que el personaje cambie de "
     "dirección",
     "Being on top of the red box you must tap so that the character changes direction"},
    {ID_strings::tap_to_start, "TOCA PARA INICIAR", "TAP TO START"},
    {ID_strings::sound, "SONIDOS", "SOUND"},
    {ID_strings::music, "MUSICA", "MUSIC"},
    {ID_strings::rate_us, "CALIFICAR", "RATE US"},
    {ID_strings::credits, "CREDITOS", "CREDITS"},
    {ID_strings::rewards_coins, "¡FELICITACIONES! HAS GANADO", "CONGRATS! YOU HAVE EARNED"},
    {ID_strings::best_points_top, "PUNTOS", "BEST"},
    {ID_strings::select_character_title, "PERSONAGES", "SELECT CHARACTER"},
    {ID_strings::points_game_over, "Puntos:", "Points:"},
    {ID_strings::bets_points_game_over, "MEJOR PUNTUACIÓN", "NEW BEST!"},
    {ID_strings::easy_tutorial_title, "MODO FÁCIL", "EASY MODE"},
    {ID_strings::easy_tutorial_description,
     "Este modo permite que el jugador cambie de dirección de forma automatica, tu solo debes centrarte en "
     "esquivar los obstaculos.",
     "This mode allows the player to change direction automatically, you just have to focus on dodging "
     "obstacles"},
    {ID_strings::toggle_mode_tutorial_description, "No volver a mostrar", "Do not show again"},
    {ID_strings::normal_tutorial_title, "MODO NORMAL", "NORMAL MODE"},
    {ID_strings::normal_tutorial_description,
     "En este modo el cambio de dirección es manual, debes hacer tap justo cuando estes encima del cuadro "
     "rojo.",
     "In this mode the change of direction is manual, you must tap just when you are above the red box"},
    {ID_strings::daily_path, "RUTA DE HOY", "TODAY'S PATH"},
};

TEST_F(Dictionary, EachDeviceGetsItsColumnWordForWord) {
    // Stops the test at once if an id has no row, since the loops below go over the rows and would
    // not notice one that is absent.
    ASSERT_EQ(std::size(kTable), static_cast<std::size_t>(kIdStringsCount));
    EXPECT_EQ(DictionaryController::Spanish().size(), std::size(kTable));
    EXPECT_EQ(DictionaryController::English().size(), std::size(kTable));

    Device("es_ES.UTF-8");
    for (const Row& row : kTable)
        EXPECT_EQ(DictionaryController::getText(row.id, "authored"), row.spanish) << IdStringsName(row.id);

    // Without this the Spanish table would stay and the French device would read it. French has no
    // column of its own and gets the English one.
    DictionaryController::Reset();
    Device("fr_FR.UTF-8");
    for (const Row& row : kTable)
        EXPECT_EQ(DictionaryController::getText(row.id, "authored"), row.english) << IdStringsName(row.id);

    // A failed lookup logs a warning, so Info lines alone mean that each row was found.
    for (const Logged& line : log) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

TEST_F(Dictionary, EnglishDeviceKeepsTheAuthoredTextAndBuildsNothing) {
    Device("en_GB.UTF-8");
    for (const Row& row : kTable) EXPECT_EQ(DictionaryController::getText(row.id, "authored"), "authored");
    // 99 lies outside the table, yet gives no warning: on an English device the lookup hands back
    // the text it was given without checking the id.
    EXPECT_EQ(DictionaryController::getText(static_cast<ID_strings>(99), "authored"), "authored");
    EXPECT_FALSE(DictionaryController::built());
    EXPECT_TRUE(log.empty());
}

TEST_F(Dictionary, TheFirstLookUpNamesTheLanguageOnceAndTheTableStays) {
    struct Case {
        const char* locale;
        const char* line;
        const char* tapToStart;
    };
    const Case cases[] = {
        {"es_MX.UTF-8", "Idioma detectado: Spanish", "TOCA PARA INICIAR"},
        {"fr_FR.UTF-8", "Idioma detectado: French", "TAP TO START"},
        {"xx_YY", "Idioma detectado: xx", "TAP TO START"},  // unknown: English, under its own code
    };
    for (const Case& c : cases) {
        DictionaryController::Reset();
        // Cleared after Reset and before the lookups, so the single line counted below belongs to
        // this case. Two lookups are made, and only the first may log.
        log.clear();
        Device(c.locale);
        EXPECT_EQ(DictionaryController::getText(ID_strings::tap_to_start, "x"), c.tapToStart) << c.locale;
        // Comparing with a std::string compares the characters; two const char* would compare
        // addresses.
        EXPECT_EQ(DictionaryController::getText(ID_strings::sound, "x"),
                  c.tapToStart == std::string("TAP TO START") ? "SOUND" : "SONIDOS");
        ASSERT_EQ(log.size(), 1u) << c.locale;
        EXPECT_EQ(log[0].level, LogLevel::Info);
        EXPECT_EQ(log[0].text, c.line);
    }

    // The device changes language while the program runs: the table built first stays.
    Device("es_ES");
    // The last case left the English table in place and there is no Reset in between, so a Spanish
    // device still reads English.
    EXPECT_EQ(DictionaryController::getText(ID_strings::tap_to_start, "x"), "TAP TO START");
}

TEST_F(Dictionary, AValueOutsideTheTableWarnsWithItsNumberAndKeepsTheText) {
    Device("es");
    // The ids run from 0 to 23, so the count, 24, is the first value past the end, and -1 tests
    // the lower bound.
    EXPECT_EQ(DictionaryController::getText(static_cast<ID_strings>(kIdStringsCount), "mine"), "mine");
    EXPECT_EQ(DictionaryController::getText(static_cast<ID_strings>(-1), "mine"), "mine");
    // One line for the language, logged as the table is built, then one warning for each bad id.
    // That is why the warnings start at log[1].
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].level, LogLevel::Warning);
    EXPECT_EQ(log[1].text, "No se ha encontrado la clave 24");
    EXPECT_EQ(log[2].text, "No se ha encontrado la clave -1");
    EXPECT_EQ(IdStringsName(ID_strings::tap_to_start), "tap_to_start");
}

TEST_F(Dictionary, LabelsTakeTheirTextWhenCreated) {
    Device("es_ES");
    Engine engine;
    // Creation waits for EndBatch, which leaves time to set IDStrings after AddComponent has
    // returned. GlobalLanguage reads the id on creation, so it has to be in place by then.
    engine.BeginBatch();
    SceneObject& prompt = engine.CreateObject("tapToStart");
    Label& label = prompt.AddComponent<Label>("TAP TO START");
    prompt.AddComponent<GlobalLanguage>().IDStrings = ID_strings::tap_to_start;
    SceneObject& stray = engine.CreateObject("stray");
    Label& strayLabel = stray.AddComponent<Label>("as authored");
    // An id outside the table: the label must keep its own text and not end up empty.
    stray.AddComponent<GlobalLanguage>().IDStrings = static_cast<ID_strings>(40);
    EXPECT_EQ(label.text(), "TAP TO START") << "not before the label's creation";
    engine.EndBatch();

    EXPECT_EQ(label.text(), "TOCA PARA INICIAR");
    EXPECT_EQ(strayLabel.text(), "as authored");
    engine.Frame(1 / 30.f);
    EXPECT_EQ(label.text(), "TOCA PARA INICIAR");
}

}  // namespace
}  // namespace vorla
