// Option flags set from the main menu and read across the program.
#pragma once

#include <cstdint>

extern std::uint8_t rmb_mode;       // what the right mouse button does: one of right_button
// The right button's modes by name, as the preferences file stores them.
namespace right_button {
enum : std::uint8_t {
    popup = 0,      // the map's popup menu
    move = 1,       // takes up the hex's first piece to move
    zoom = 2,       // zooms in there, or out at the largest zoom
    single_los = 3, // a single line of sight check from there
    area_los = 4,   // an area line of sight check there
    redraw = 5,     // redraws the map
    place = 6,      // places the last group of pieces there again
};
} // namespace right_button
extern std::int32_t operation_mode; // what a left click on the map does: one of op_mode
// The operation modes by name; the numbers are the ones the program has always used.
namespace op_mode {
enum : std::int32_t {
    normal = 0,             // a click opens the piece actions (or a card's menu)
    zoom_click = 1,         // the next click zooms in there
    moving = 2,             // clicks add steps to the move's path
    combat = 3,             // attackers and defenders are being chosen
    placing = 4,            // clicks place new pieces of the placement list
    replay_view = 5,        // the replay or the undo view runs
    placing_from_pool = 6,  // clicks place pieces out of a pool
    los_spotter = 7,        // a single LOS check wants its spotter
    los_area = 8,           // an area LOS check
    los_target = 9,         // a single LOS check wants its target
    card_from_deck = 10,    // the next click plays a card from a deck
    card_from_hand = 11,    // the next click plays a card from a hand
};
} // namespace op_mode
extern std::uint8_t sound_on;
extern std::uint8_t autosave_on; // 0 off, else the period in minutes
extern std::uint8_t redraw_entire_screen;
extern std::uint8_t scale_bitmaps_to_fit; // 0 pictures fitted to their box, 1 at their real size

// Preferences kept in the preferences file. combat_options: bit value 2 rolls the dice after a
// resolved combat.
extern std::uint8_t ask_place_from_pools, ask_remove_to_pool, auto_place_from_pool, auto_remove_to_pool;
extern std::uint8_t sort_classes_alphabetically, combat_options, default_comment_to_text, resizable_forms;
