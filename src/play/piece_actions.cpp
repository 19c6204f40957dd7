/*
 * Backs the action panel of one hex: it lists the hex's pieces with their visibility, turns flag
 * and facing codes into short column text, decides which buttons are enabled, lays out the column
 * widths, and carries out hidden-state changes and stack reordering. build_action_rows fills the
 * global action_selection, which compute_action_buttons does not read; it works from the rows and
 * a parallel marked vector. Hidden-state changes are checked for permission and written to the
 * history with the current player.
 */
#include "piece_actions.h"

#include "players/consent.h"

#include "piece_order.h"

#include "data/command_state.h"
#include "data/options.h"
#include "data/current_player.h"
#include "data/history_stream.h"
#include "data/records.h"
#include "players/visibility.h"

#include <algorithm>

// Empty until assigned; calling an empty std::function throws std::bad_function_call.
std::function<void(std::int32_t)> place_pieces_at_hex_hook;
std::function<void(std::span<const std::int32_t>)> remove_pieces_hook;
std::function<void(std::span<const std::int32_t>, bool)> flip_pieces_hook;
std::function<void(std::int32_t)> piece_order_form_hook;
std::function<void(std::int32_t)> facing_dial_hook;

namespace {
bool stands_in(const piece_struct& p, std::int32_t hex) {
    return p.location == hex && !p.in_pool();
}
} // namespace

// action_selection gets every piece standing in the hex, while rows only get those with some
// visibility, so a row's position need not match its slot in action_selection.
std::vector<action_row> build_action_rows(std::int32_t hex, bool with_cards) {
    std::vector<action_row> rows;
    int n = 0;
    const auto& pieces = game->piece_array;
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(pieces.size()));
    for (int i = 0; i < end && n < action_selection_capacity - 1; ++i) {
        const piece_struct& p = pieces[static_cast<std::size_t>(i)];
        if (!stands_in(p, hex) || (!with_cards && p.is_card())) continue;
        action_selection[n++] = i;
        const int v = get_piece_visibility(i);
        if (v != visibility_none) rows.push_back({i, v});
    }
    action_selection[n] = -1;
    return rows;
}

// Examples: moved, attacked and hidden 2 gives "MAH"; attacked and defended without a move gives "
// D", since the defended text overwrites the attacked one.
std::string flags_text(std::uint8_t flags, std::uint8_t hidden) {
    std::string t;
    if (flags & (piece_flag_attacked | piece_flag_defended | piece_flag_moved)) {
        if (flags & piece_flag_moved) {
            t = "M";
            if (flags & piece_flag_attacked) t += "A";
            if (flags & piece_flag_defended) t += "D";
        } else {
            if (flags & piece_flag_attacked) t = "  A";
            if (flags & piece_flag_defended) t = "  D";
        }
    }
    if (hidden == 1) t += "h";
    if (hidden == 2) t += "H";
    return t;
}

// Codes missing from the table give an empty string.
std::string facing_text(int code) {
    if (code == 0) return "None";
    struct direction {
        const char* text;
        std::initializer_list<int> codes;
    };
    static const direction directions[] = {
        {"N", {1, 10, 40}}, {"NE", {5, 11, 20, 30, 41}}, {"E", {2, 21, 31}}, {"SE", {6, 12, 22, 32, 42}},
        {"S", {3, 13, 43}}, {"SW", {7, 14, 23, 33, 44}}, {"W", {4, 24, 34}}, {"NW", {8, 15, 25, 35, 45}}};
    for (const auto& d : directions)
        if (std::find(d.codes.begin(), d.codes.end(), code) != d.codes.end()) {
            // The direction is followed by a space and then a blank or a star: code 11 gives "NE
            // " and code 20, outside every blank range, gives "NE *".
            const bool side = code < 5 || (code >= 10 && code <= 19) || (code >= 30 && code <= 39);
            return std::string(d.text) + " " + (side ? " " : "*");
        }
    return "";
}

action_buttons compute_action_buttons(const std::vector<action_row>& rows, const std::vector<bool>& marked,
                                      bool hex_has_pieces, int mode) {
    action_buttons b;
    b.add = true;
    if (hex_has_pieces && !rows.empty()) {
        b.sort = rows.size() >= 2;
        for (std::size_t i = 0; i < rows.size() && i < 100; ++i) {
            // Relies on the ordering of the visibility constants: any row at
            // visibility_info_hidden or above enables all five buttons and ends the scan, while
            // visibility_hidden enables all but flip.
            if (rows[i].visibility >= visibility_info_hidden) {
                b.flip = b.remove = b.move = b.attack = b.defend = true;
                break;
            }
            if (rows[i].visibility == visibility_hidden) b.remove = b.move = b.attack = b.defend = true;
        }
    }
    // Moving also disables add; with no row marked the five piece buttons go off, but add and sort
    // stay as set.
    if (mode == op_mode::moving) b.flip = b.remove = b.move = b.attack = b.defend = b.add = false;
    if (mode == op_mode::combat) b.flip = b.move = false;
    if (std::none_of(marked.begin(), marked.end(), [](bool m) { return m; }))
        b.flip = b.remove = b.move = b.attack = b.defend = false;
    return b;
}

std::vector<int> action_column_widths(int w, bool facing_shown, std::vector<int>& remembered) {
    // Each table sums to 621, so a share is a column's fraction of the total width.
    static const int shares_7[] = {15, 113, 123, 45, 123, 123, 79};
    static const int shares_8[] = {15, 43, 103, 118, 45, 113, 113, 71};
    const int* shares = facing_shown ? shares_8 : shares_7;
    const std::size_t n = facing_shown ? 8 : 7;
    remembered.resize(n, 0);
    long long sum = 0;
    for (int r : remembered)
        if (r > 0) sum += r;
    long long left = 0;
    // Remembered widths that no longer fit are all forgotten; otherwise the unclaimed width is
    // handed out by share on top of them.
    if (sum > w)
        std::fill(remembered.begin(), remembered.end(), 0);
    else
        left = w - sum;
    std::vector<int> widths(n, 0);
    long long used = 0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // Single-precision shares, as the layout always had them: 14 for the mark column at 621.
        const float share = static_cast<float>(shares[k]) / 621.0f;
        widths[k] = remembered[k] > 0 ? remembered[k] + static_cast<int>(share * static_cast<float>(left))
                                      : static_cast<int>(share * static_cast<float>(w));
        used += widths[k];
    }
    // The last column takes the rest less 18: at w 1000 with nothing remembered the first six get
    // 24, 181, 198, 72, 198, 198 and the last gets 111.
    widths[n - 1] = static_cast<int>(std::max<long long>(0, w - 18 - used));
    return widths;
}

bool change_hidden_state(std::int32_t piece, int state) {
    if (!may_change_hidden_state(piece) || state < 0 || state > 2) return false;
    piece_struct& p = game->piece_array[static_cast<std::size_t>(piece)];
    // Setting the current state again is not recorded and returns false.
    if (p.hidden == state) return false;
    const int old = p.hidden;
    p.hidden = static_cast<std::uint8_t>(state);
    append_hidden_change_record(current_player, piece, old, state);
    game_modified = 1;
    return true;
}

// Moves a piece ahead of the first non-card piece in its hex by array order; pooled pieces and bad
// indices are ignored.
void move_piece_to_top_of_stack(std::int32_t piece) {
    const auto& pieces = game->piece_array;
    if (piece < 0 || static_cast<std::size_t>(piece) >= pieces.size()) return;
    const piece_struct& p = pieces[static_cast<std::size_t>(piece)];
    if (p.in_pool()) return;
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(pieces.size()));
    for (int i = 0; i < end; ++i) {
        const piece_struct& q = pieces[static_cast<std::size_t>(i)];
        if (stands_in(q, p.location) && !q.is_card()) {
            if (i != piece) move_piece_in_order(piece, i, true);
            return;
        }
    }
}

// Scans every entry of piece_array, not only those below piece_end_index.
int count_cards_in_hex(std::int32_t hex) {
    int n = 0;
    for (const piece_struct& p : game->piece_array)
        if (stands_in(p, hex) && p.is_card()) ++n;
    return n;
}
