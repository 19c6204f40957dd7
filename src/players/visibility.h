// What the player logged on now (current_player) may know of a piece. Every view, list, report
// and replay asks these functions; they keep no state and change nothing.
#pragma once

#include "data/records.h"

#include <optional>
#include <string>

// Visibility codes.
constexpr int visibility_none = 0;        // not shown at all
constexpr int visibility_hidden = 1;      // drawn with a hidden symbol only (a card: face down)
constexpr int visibility_info_hidden = 2; // class symbol drawn, name and values hidden
constexpr int visibility_full = 3;        // symbol, name and values known

// The visibility code 0..3 of a piece for the current player; 0 for an index that names no piece.
int get_piece_visibility(int piece_index);
// 3 or 0: whether the current player may know which piece lies in a force pool. For a
// non-card piece in a pool it equals get_piece_visibility; a card is known when it is seen face up.
int get_pool_piece_visibility(int piece_index);
// The symbol number to draw for the piece as the current player sees it: the class symbol
// exactly when the code is 2 or 3, else the hidden symbol (for a card, its deck's card back).
// 0 for a deleted class.
int get_piece_display_symbol(int piece_index);
// What the current player may call a piece, for every list and form that names one: "name  class"
// when everything is known; "Unknown Piece  class" when only the class is; "Unknown/Hidden Piece"
// ("Card (Face Down)" for a card) when only the hidden symbol is; empty when it is not shown.
std::string piece_name_as_seen(int piece_index);
// How a list of pieces (the printed piece list) names a piece for the viewer, or nothing when the
// list leaves it out: a face-down card "Card (Face Down)" (in a pool: left out); a piece seen only
// by its hidden symbol "Generic " and the symbol's name (in a pool, or without a symbol: left
// out); else as piece_name_as_seen. Nothing for a piece not shown.
std::optional<std::string> piece_list_label_as_seen(int piece_index);
// The code a piece of this class would have on the map in this hidden state, for records that
// name pieces not yet placed; 0 for an index that names no class.
int placed_piece_visibility(int class_index, int hidden_state);
// Whether the current player knows every piece of the class in full wherever it lies and whatever
// its hidden state: true for his own classes, those of all or nobody, and of an owner who hides
// nothing from him. Decided by the class and the players alone, never by the pieces there are.
bool class_pieces_all_known(int class_index);
// A player's name for messages, lists and the replay; 255 is the visitor.
std::string player_display_name(int player_index);

// The number of players: the records before the first empty name.
int players_in_game();
// Player p's record when p names one (an index below the number of players), else null.
const player_struct* player_record(int player_index);
// Whether the viewer knows a piece in full (symbol, name and values): as get_piece_visibility
// rates it, or for a piece lying in a force pool as get_pool_piece_visibility does. The one test
// of "a piece the viewer does not know" wherever an edit asks its owner.
bool piece_known_in_full(int piece_index);
// Whether the viewer would know in full a piece of the class coming back onto the board in the
// hidden state given (a removal taken back).
bool returning_piece_known_in_full(int class_index, int hidden);
// Whether the player logged on is a game master (he sees every piece that is no card).
bool viewer_is_game_master();
// Whether viewer and owner are allied: each one's alliance entry must list the other.
bool players_allied(int viewer, int owner);
