// The texts of the main window's status line, by status mode.
#pragma once

#include <string>
#include <vector>

// What the texts are made of.
struct status_line_state {
    std::string game_path; // the game's file; the status line shows its base name
    int turn = 0;
    std::string turn_name;
    std::string player_part; // "(name)" or "(Visitor/No Player)"
    std::string card_name;   // the card being placed or acted on, as the player sees it
};

// The panes of one mode: mode 1 gives three (ending at 175 and 450 pixels, then the rest), every
// other mode one over the whole width. An unknown mode gives one empty pane.
// The status line's texts by name; the numbers are the ones the program has always used.
namespace status_text {
enum : int {
    no_game = 0,
    normal = 1,
    log_on = 2,
    log_on_failed = 3,
    zoom_in = 4,
    moving = 5,
    combat = 6,
    placing_from_pool = 7,
    placing_stack = 8,  // a group chosen: click where it goes
    choosing_stack = 9, // the next group to be chosen
    los_spotter = 10,
    los_target = 11,
    new_game = 12,
    card_from_deck = 13,
    card_from_hand = 14,
    card_action = 15,
};
} // namespace status_text
std::vector<std::string> status_line_texts(int mode, const status_line_state& state);

// Pixel right edges of the first two panes of mode 1.
constexpr int status_pane_1_end = 175;
constexpr int status_pane_2_end = 450;

// "(" + the player's display name + ")", or "(Visitor/No Player)" when no player is logged on.
std::string status_player_part(int player);

// The state from the game in memory; `card` is the card piece to name (-1 none).
status_line_state current_status_line_state(int card);
