// SPDX-License-Identifier: MIT
#include "text/dictionary_controller.h"

#include "platform/log.h"

namespace vorla {

// Finds the text a label shows for its identifier, either the authored text or an entry of one
// table kept for the whole program. getText answers an English device at once with the authored
// text. On another device the first call has getLanguage choose and store a table, and later calls
// only search it. An identifier the table lacks falls back to the authored text and leaves a
// warning in the log.
std::string DictionaryController::getText(ID_strings id_text, std::string_view txt) {
    // This test comes before the table is touched, so a device in the default language never
    // builds one and built() stays false there.
    if (SystemLanguage::Current().language == languageDefault) return std::string(txt);
    // The language is read for the table only while none is stored. If the device went from
    // Spanish to French later, look-ups would go on using the Spanish table until Reset().
    if (!txtDictionary) getLanguage();
    // find() leaves the table as it is on a miss, where operator[] would add an empty text and
    // hide the gap from the next look-up.
    const auto it = txtDictionary->find(id_text);
    if (it != txtDictionary->end()) return it->second;
    // Logged on each failed look-up, not once per identifier.
    Log::Warning({"No se ha encontrado la clave ", IdStringsName(id_text)});
    return std::string(txt);
}

// Replaces whatever table is stored, so getText calls it only when there is none. Every language
// but Spanish gets the English table: a French device, say, ends up with English().
void DictionaryController::getLanguage() {
    const SystemLanguage& device = SystemLanguage::Current();
    txtDictionary = device.language == Language::Spanish ? Spanish() : English();
    Log::Info({"Idioma detectado: ", device.name});
}

// Builds a fresh table on each call. Keys must be unique, as a map built from a list keeps one
// entry per key and drops repeats. Long texts are split into adjacent literals that the compiler
// joins without a gap, so each piece but the last ends with its own space.
DictionaryController::Table DictionaryController::Spanish() {
    return {
        {ID_strings::mode_easy, "Fácil"},
        {ID_strings::mode_normal, "Normal"},
        {ID_strings::tutorial_main_title, "Doble Salto"},
        {ID_strings::tutorial_main_descrition,
         "El jugador tiene la habilidad de doble salto, solo tienes que tocar la pantalla dos veces y el "
         "personaje aplicará la acción"},
        {ID_strings::tutorial_trap_title, "Trampa de velocidad"},
        {ID_strings::tutorial_trap_description,
         "Esta trampa hace que su velocidad disminuya y al mismo tiempo salir de ella es muy complicado"},
        {ID_strings::tutorial_change_direction_title, "Cambia la direccion"},
        {ID_strings::tutorial_change_direction_description,
         "Al estar en la parte superior del cuadro rojo, debe tocar la pantalla para que el personaje "
         "cambie de dirección"},
        {ID_strings::tap_to_start, "TOCA PARA INICIAR"},
        {ID_strings::sound, "SONIDOS"},
        {ID_strings::music, "MUSICA"},
        {ID_strings::rate_us, "CALIFICAR"},
        {ID_strings::credits, "CREDITOS"},
        {ID_strings::rewards_coins, "¡FELICITACIONES! HAS GANADO"},
        {ID_strings::best_points_top, "PUNTOS"},
        {ID_strings::select_character_title, "PERSONAGES"},
        {ID_strings::points_game_over, "Puntos:"},
        {ID_strings::bets_points_game_over, "MEJOR PUNTUACIÓN"},
        {ID_strings::easy_tutorial_title, "MODO FÁCIL"},
        {ID_strings::easy_tutorial_description,
         "Este modo permite que el jugador cambie de dirección de forma automatica, tu solo debes centrarte "
         "en esquivar los obstaculos."},
        {ID_strings::toggle_mode_tutorial_description, "No volver a mostrar"},
        {ID_strings::normal_tutorial_title, "MODO NORMAL"},
        {ID_strings::normal_tutorial_description,
         "En este modo el cambio de dirección es manual, debes hacer tap justo cuando estes encima del "
         "cuadro rojo."},
        {ID_strings::daily_path, "RUTA DE HOY"},
    };
}

// Serves devices that are neither English nor Spanish. Changing a text here leaves English devices
// as they are, because they show the text authored with the scene. An identifier added to the
// enumeration needs an entry here and in Spanish().
DictionaryController::Table DictionaryController::English() {
    return {
        {ID_strings::mode_easy, "Easy"},
        {ID_strings::mode_normal, "Normal"},
        {ID_strings::tutorial_main_title, "Double Jump"},
        {ID_strings::tutorial_main_descrition,
         "The person has the double jump ability, you only have to touch the screen twice and the character "
         "will apply the action"},
        {ID_strings::tutorial_trap_title, "Speed Trap"},
        {ID_strings::tutorial_trap_description,
         "This trap makes your speed decrease and at the same time getting out of it is very complicated"},
        {ID_strings::tutorial_change_direction_title, "Change direction"},
        {ID_strings::tutorial_change_direction_description,
         "Being on top of the red box you must tap so that the character changes direction"},
        {ID_strings::tap_to_start, "TAP TO START"},
        {ID_strings::sound, "SOUND"},
        {ID_strings::music, "MUSIC"},
        {ID_strings::rate_us, "RATE US"},
        {ID_strings::credits, "CREDITS"},
        {ID_strings::rewards_coins, "CONGRATS! YOU HAVE EARNED"},
        {ID_strings::best_points_top, "BEST"},
        {ID_strings::select_character_title, "SELECT CHARACTER"},
        {ID_strings::points_game_over, "Points:"},
        {ID_strings::bets_points_game_over, "NEW BEST!"},
        {ID_strings::easy_tutorial_title, "EASY MODE"},
        {ID_strings::easy_tutorial_description,
         "This mode allows the player to change direction automatically, you just have to focus on dodging "
         "obstacles"},
        {ID_strings::toggle_mode_tutorial_description, "Do not show again"},
        {ID_strings::normal_tutorial_title, "NORMAL MODE"},
        {ID_strings::normal_tutorial_description,
         "In this mode the change of direction is manual, you must tap just when you are above the red box"},
        {ID_strings::daily_path, "TODAY'S PATH"},
    };
}

}  // namespace vorla
