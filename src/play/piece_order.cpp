/*
 * Reorders pieces in the piece array. pieces_to_order lists the pieces of a hex that the current
 * player may see, and piece_order_line gives each one its text. save_new_piece_order turns a
 * chosen order into recorded single moves through move_piece_in_order.
 */
#include "piece_order.h"

#include "data/board.h"
#include "data/command_state.h"
#include "data/history_stream.h"
#include "data/records.h"
#include "data/slot_order.h"
#include "data/value_text.h"
#include "players/visibility.h"

#include <algorithm>

void move_piece_in_order(int a, int b, bool record) {
    // A refused move records nothing and leaves the held pieces and the modified flag alone.
    if (!move_slot(game->piece_array, a, b, game->piece_end_index)) return;
    if (record) append_piece_order_record(a, b);
    held_pieces_after_move_in_order(a, b);
    game_modified = 1;
}

std::vector<int> pieces_to_order(std::int32_t hex) {
    std::vector<int> out;
    const auto& pieces = game->piece_array;
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(pieces.size()));
    const auto& counts = board->hex_piece_counts;
    // The list holds at most the hex's count plus 9; a hex outside the counts table allows 9.
    const std::size_t most =
        (hex >= 0 && static_cast<std::size_t>(hex) < counts.size()
             ? static_cast<std::size_t>(std::max(0, counts[static_cast<std::size_t>(hex)]))
             : 0) +
        9;
    for (int i = 0; i < end && out.size() < most; ++i) {
        const piece_struct& p = pieces[static_cast<std::size_t>(i)];
        if (p.location == hex && !p.in_pool() && get_piece_visibility(i) >= visibility_info_hidden)
            out.push_back(i);
    }
    return out;
}

std::string piece_order_line(int piece) {
    if (piece < 0 || static_cast<std::size_t>(piece) >= game->piece_array.size()) return {};
    const bool on_top = game->piece_array[static_cast<std::size_t>(piece)].flags & piece_flag_on_top;
    return std::string(on_top ? "<DOT> " : "   ") + piece_name_as_seen(piece);
}

void save_new_piece_order(std::vector<int> order) {
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int moved = order[k];
        move_piece_in_order(moved, game->piece_end_index - 1, true);
        // Each move to the last slot shifts the pieces after it down one, so later entries above
        // it drop by one. For order {2,5}, piece 2 goes to the end, then the piece that was at 5
        // is moved from slot 4.
        for (std::size_t j = k + 1; j < order.size(); ++j)
            if (order[j] > moved) --order[j];
    }
}
