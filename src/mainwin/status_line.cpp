/*
 * Builds the status line's pane texts for each status mode from a snapshot of the game in memory.
 * current_status_line_state collects the game path, turn number and name, the bracketed player
 * part and the card's name as the current player sees it. status_line_texts then picks the mode's
 * fixed wording and splices those parts in. Normal mode yields three texts (player, game base
 * name, turn), every other listed mode yields one, and an unknown mode yields one empty string.
 */
#include "status_line.h"

#include "data/game_file.h"
#include "data/records.h"
#include "platform/files.h"
#include "play/turns.h"
#include "data/current_player.h"
#include "players/visibility.h"

std::vector<std::string> status_line_texts(int mode, const status_line_state& s) {
    // The bracketed player part, spliced into the normal, moving, placing and LOS texts.
    const std::string& p = s.player_part;
    switch (mode) {
    case status_text::no_game:
        return {"No game loaded.  Click on the folder button or 'File' from the main menu."};
    case status_text::normal:
        // Only the base name of the game path is shown, and the turn pane joins number and name,
        // e.g. turn 3 named "Spring" gives "Turn:  3  Spring".
        return {"Normal Mode  " + p, "Game:  " + base_name_of(s.game_path),
                "Turn:  " + std::to_string(s.turn) + "  " + s.turn_name};
    case status_text::log_on:
        return {"Log-In as an existing player, a new player, or a 'visitor'."};
    case status_text::log_on_failed:
        return {"Log-On Failed."};
    case status_text::zoom_in:
        return {"Zoom IN: Click on map location to center new view."};
    case status_text::moving:
        return {"Moving Pieces: " + p +
                "  Click on the next hex/location in path, or the OK button when done."};
    case status_text::combat:
        return {"Select Pieces For Combat - click on hex/location, or OK button when done."};
    case status_text::placing_from_pool:
        return {"Placing Pieces From Pool: " + p + "  click on hex/location to place Pieces"};
    case status_text::placing_stack:
        return {"Placing Pieces: " + p +
                "  click on hex/location to place current 'stack', or OK button if done."};
    case status_text::choosing_stack:
        return {"Placing Pieces: " + p +
                "  select a group of pieces to place (a'stack'), or Cancel if done."};
    case status_text::los_spotter:
        return {"LOS check: " + p + "  click on spotting location, or OK button if done."};
    case status_text::los_target:
        return {"LOS check: " + p + "  click on target location, or OK button if done."};
    case status_text::new_game:
        return {"Setting up a new game.  Select the map to use, then create players, classes, and pieces."};
    case status_text::card_from_deck:
        return {"Placing Card From Deck -> Click anywhere on the board to place the " + s.card_name};
    case status_text::card_from_hand:
        return {"Placing Card From Hand -> Click anywhere on the board to place the " + s.card_name};
    case status_text::card_action:
        return {"Select the action for the top card (" + s.card_name + ")"};
    default:
        // An unknown mode still gives one pane, so callers always receive at least one entry.
        return {std::string()};
    }
}

std::string status_player_part(int player) {
    // Any negative number counts as no player, not only -1.
    if (player < 0) return "(Visitor/No Player)";
    return "(" + player_display_name(player) + ")";
}

status_line_state current_status_line_state(int card) {
    status_line_state s;
    s.game_path = current_game_path;
    s.turn = game->game_turn;
    s.turn_name = get_turn_name(game->game_turn);
    s.player_part = status_player_part(current_player);
    // The card as the player sees it: by its name when he may see its face (his own hand's
    // cards too), else as a face-down card.
    const int seen = get_piece_visibility(card);
    // Full visibility gives the piece's own name, any other level except none gives
    // piece_name_as_seen, and visibility_none leaves card_name empty, so the card texts then end
    // with "the " and nothing after it.
    if (seen == visibility_full)
        s.card_name = name_of(game->piece_array[static_cast<std::size_t>(card)].name);
    else if (seen != visibility_none)
        s.card_name = piece_name_as_seen(card);
    return s;
}
