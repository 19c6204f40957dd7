/*
 * Decides which hidden pieces enemy pieces uncover, and applies this in three ways: a full range
 * sweep over the board, the reveals that follow one piece's move by range and by line of sight,
 * and a reset that leaves one visible piece per hex. reveal_is_allowed and in_reveal_range carry
 * the shared rule, and only pieces that pass takes_part_in_reveal find or are found. Reveals write
 * hidden states straight into the piece array, add history records and redraw the map. The reset
 * first needs consent from the other owners it affects.
 */
#include "reveal.h"

#include "data/alliances.h"
#include "data/board.h"
#include "data/current_player.h"
#include "data/game_settings.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/los_settings.h"
#include "data/records.h"
#include "los/los_engine.h"
#include "platform/progress.h"
#include "players/consent.h"
#include "players/visibility.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// These cap the piece list of one move-reveal record and the hexes kept for redrawing; count keeps
// counting past both caps.
constexpr std::size_t reveals_kept = 1000;
constexpr std::size_t hexes_kept = 500;

// A missing player gives -1, which every range test treats as no range. A stored range is held to
// 0 through 50.
int reveal_range_of(int owner) {
    const player_struct* p = player_record(owner);
    return p ? std::clamp<int>(p->reveal_range, 0, 50) : -1;
}

// Column and row of a hex on a board stored row by row. Every caller first checks that map_columns
// is positive.
int column_of(std::int32_t hex) {
    return hex % board->map_columns;
}
int row_of(std::int32_t hex) {
    return hex / board->map_columns;
}

bool hex_in_range_of(std::int32_t target, std::int32_t finder, int range) {
    return range >= 0 &&
           in_reveal_range(column_of(target), row_of(target), column_of(finder), row_of(finder), range);
}

piece_struct& piece_ref(int piece) {
    return game->piece_array[static_cast<std::size_t>(piece)];
}

// Pieces found after one move: recorded as code-11 records of the player who moved (the one
// logged on), their hexes kept for the redraw.
struct found_list {
    // owners and pieces are pushed together, so index i of each describes the same revealed piece.
    std::vector<std::uint8_t> owners;
    std::vector<std::int32_t> pieces;
    std::vector<std::int32_t> hexes;
    int count = 0;

    void add(int piece) {
        ++count;
        if (pieces.size() < reveals_kept) {
            owners.push_back(static_cast<std::uint8_t>(piece_owner(piece)));
            pieces.push_back(piece);
        }
        // A hex is kept only once, however many pieces are revealed there.
        const std::int32_t hex = piece_ref(piece).location;
        if (hexes.size() < hexes_kept && std::find(hexes.begin(), hexes.end(), hex) == hexes.end())
            hexes.push_back(hex);
    }
    void record_and_redraw(bool redraw) {
        // Nothing is recorded for an empty list. The record is written under current_player, the
        // mover, together with the owners of the revealed pieces.
        if (pieces.empty()) return;
        append_reveal_history_record(history_code_move_reveal, current_player, owners, pieces);
        if (redraw)
            for (std::int32_t hex : hexes)
                redraw_map_hex(hex);
    }
};

// Uses the global spotter and target heights, and any result other than -1 counts as a clear line.
// Direction matters: from is the one looking.
bool sight_line(std::int32_t from, std::int32_t to) {
    return check_line_of_sight(from, to, los_check.spotter_height, los_check.target_height, false, false) !=
           -1;
}

} // namespace

bool reveal_is_allowed(int target_owner, int finder_owner) {
    // Rejects the same owner and any target outside 0 to owner_all_players - 1. A finder outside
    // the target's flag list, or a target beyond the alliance table, is never treated as allied.
    if (target_owner == finder_owner || target_owner < 0 || target_owner >= owner_all_players) return false;
    if (static_cast<std::size_t>(target_owner) < alliance_table.size()) {
        const auto& flags = alliance_table[static_cast<std::size_t>(target_owner)].flags;
        if (finder_owner >= 0 && static_cast<std::size_t>(finder_owner) < flags.size() &&
            flags[static_cast<std::size_t>(finder_owner)] != 0)
            return false;
    }
    return true;
}

// For example, take range 1 on grid 1 with the finder at odd column 3, row 5. Then (2,4) and (4,4)
// have dr = -1 and are left out, while (2,6) and (4,6) stay in. With the finder in an even column,
// the corners at row +1 go instead.
bool in_reveal_range(int target_column, int target_row, int finder_column, int finder_row, int range) {
    if (range < 0) return false;
    const int dc = target_column - finder_column, dr = target_row - finder_row;
    if (std::abs(dc) > range || std::abs(dr) > range) return false;
    // Only the exact corners, where both distances equal the range, can be removed; everything
    // else inside the box is in range.
    if (range == 0 || std::abs(dc) != range || std::abs(dr) != range) return true;
    // A far corner of the whole box.
    if (board->grid_type == 1) return finder_column % 2 != 0 ? dr != -range : dr != range;
    if (board->grid_type == 2) return finder_row % 2 != 0 ? dc != -range : dc != range;
    // Any other grid type keeps the full square.
    return true;
}

bool takes_part_in_reveal(int piece) {
    if (piece < 0 || static_cast<std::size_t>(piece) >= game->piece_array.size()) return false;
    const piece_struct& p = piece_ref(piece);
    return p.location >= 0 && p.location < board->hex_count && !p.in_pool() && !p.is_card();
}

int piece_owner(int piece) {
    if (piece < 0 || static_cast<std::size_t>(piece) >= game->piece_array.size()) return -1;
    const int c = piece_ref(piece).class_index;
    if (c < 0 || static_cast<std::size_t>(c) >= game->class_array.size()) return -1;
    return game->class_array[static_cast<std::size_t>(c)].owner;
}

// Works in two steps so that every result is built from scratch: first every player piece that
// takes part is hidden, then each one finds the others.
void run_range_auto_reveal() {
    if (board->map_columns <= 0) return;
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(game->piece_array.size()));
    std::vector<std::int32_t> taking_part;
    for (int i = 0; i < end; ++i)
        if (takes_part_in_reveal(i)) {
            taking_part.push_back(i);
            // Pieces whose owner is -1 or not below owner_all_players still take part as finders
            // and targets, but are not hidden here.
            if (piece_owner(i) >= 0 && piece_owner(i) < owner_all_players) piece_ref(i).hidden = 2;
        }
    if (taking_part.empty()) return;

    // The pieces by hex, so that each finder looks only into the hexes of its range.
    std::vector<std::int32_t> start(static_cast<std::size_t>(board->hex_count) + 1, 0);
    // This is a counting sort. First start[h + 1] counts the pieces in hex h; then prefix sums
    // make start[h] to start[h + 1] the slice of by_hex for hex h. For example, pieces in hexes 0,
    // 2 and 2 on three hexes give counts 0,1,0,2 and starts 0,1,1,3.
    for (std::int32_t p : taking_part)
        ++start[static_cast<std::size_t>(piece_ref(p).location) + 1];
    for (std::size_t h = 1; h < start.size(); ++h)
        start[h] += start[h - 1];
    std::vector<std::int32_t> by_hex(taking_part.size());
    {
        // fill is a write cursor for each hex, starting at its slice's start, so each piece lands
        // in its hex's slice in array order.
        std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
        for (std::int32_t p : taking_part)
            by_hex[static_cast<std::size_t>(fill[static_cast<std::size_t>(piece_ref(p).location)]++)] = p;
    }

    progress_window progress;
    progress.open("Auto-Reveal Progress", "Revealing on-board pieces, please wait...");
    progress.set_range(0, static_cast<int>(taking_part.size()));
    const int columns = board->map_columns, rows = board->map_rows;
    // A finder need not be visible itself; only its owner and that owner's range matter.
    for (std::int32_t s : taking_part) {
        progress.step();
        const int owner = piece_owner(s);
        if (owner < 0 || owner >= owner_all_players) continue;
        const int range = reveal_range_of(owner);
        if (range < 0) continue;
        const int fc = column_of(piece_ref(s).location), fr = row_of(piece_ref(s).location);
        // Scans the range box clipped to the board edges, then drops the cut corners.
        for (int r = std::max(0, fr - range); r <= std::min(rows - 1, fr + range); ++r)
            for (int c = std::max(0, fc - range); c <= std::min(columns - 1, fc + range); ++c) {
                if (!in_reveal_range(c, r, fc, fr, range)) continue;
                const auto hex = static_cast<std::size_t>(r * columns + c);
                // Skips grid positions at or beyond hex_count, whose pieces were never bucketed.
                if (hex + 1 >= start.size()) continue;
                for (std::int32_t k = start[hex]; k < start[hex + 1]; ++k) {
                    const std::int32_t p = by_hex[static_cast<std::size_t>(k)];
                    // Revealing only ever sets state 0 within the sweep, so the order in which
                    // finders are visited does not change the result.
                    if (p != s && piece_ref(p).hidden != 0 && reveal_is_allowed(piece_owner(p), owner))
                        piece_ref(p).hidden = 0;
                }
            }
    }
    progress.close();
    // The whole sweep is recorded once, and the game is marked modified before the full redraw.
    append_range_reveal_record();
    game_modified = 1;
    redraw_whole_view();
}

move_reveal_result auto_reveal_after_move(int moved, std::int32_t location, bool redraw) {
    move_reveal_result result;
    // Nothing happens unless one of the two settings is on, the piece exists and is not a card,
    // its location is on the board, and its owner is a player.
    if (!game_settings.auto_reveal_moving_range && !game_settings.auto_reveal_moving_los) return result;
    if (moved < 0 || static_cast<std::size_t>(moved) >= game->piece_array.size() ||
        piece_ref(moved).is_card())
        return result;
    if (location < 0 || location >= board->hex_count || board->map_columns <= 0) return result;
    const int owner = piece_owner(moved);
    if (owner < 0 || owner >= owner_all_players) return result;
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(game->piece_array.size()));

    // found: the hidden enemy pieces that `finds(p)` says the moved piece sees; then the moved
    // piece itself by the first enemy that `found_by(e)` says sees it.
    auto reveal_pass = [&](auto finds, auto found_by) {
        // Each pass records its own batch: first the enemy pieces found, then a separate
        // single-piece record when the mover itself is found.
        found_list others;
        for (int p = 0; p < end; ++p)
            if (p != moved && takes_part_in_reveal(p) && piece_ref(p).hidden != 0 &&
                reveal_is_allowed(piece_owner(p), owner) && finds(p)) {
                piece_ref(p).hidden = 0;
                others.add(p);
            }
        others.record_and_redraw(redraw);
        result.others += others.count;
        // An already visible mover needs no finder, so the search is skipped.
        if (piece_ref(moved).hidden == 0) return;
        for (int e = 0; e < end; ++e) {
            // The roles swap here: the mover's owner is the target, e's owner is the finder, and
            // e's own range or sight is used.
            if (e == moved || !takes_part_in_reveal(e) || !reveal_is_allowed(owner, piece_owner(e)) ||
                !found_by(e))
                continue;
            piece_ref(moved).hidden = 0;
            // Recorded, so that the replay finds it where the play did.
            found_list self;
            self.add(moved);
            self.record_and_redraw(redraw);
            result.itself = true;
            return;
        }
    };
    // Range runs before sight, so pieces revealed by range are already at state 0 when the sight
    // pass looks, and are not counted again.
    if (game_settings.auto_reveal_moving_range) {
        const int range = reveal_range_of(owner);
        reveal_pass([&](int p) { return hex_in_range_of(piece_ref(p).location, location, range); },
                    [&](int e) {
                        return hex_in_range_of(location, piece_ref(e).location,
                                               reveal_range_of(piece_owner(e)));
                    });
    }
    if (game_settings.auto_reveal_moving_los) {
        reveal_pass([&](int p) { return sight_line(location, piece_ref(p).location); },
                    [&](int e) { return sight_line(piece_ref(e).location, location); });
    }
    return result;
}

bool hide_all_but_top_pieces() {
    // The piece array is walked in order, so the first matching piece in each hex wins; marked
    // tracks the hexes that already have their visible piece.
    const std::size_t hexes = static_cast<std::size_t>(std::max(board->hex_count, 0));
    std::vector<bool> marked(hexes, false);
    const auto on_board = [&](const piece_struct& p) {
        return p.location >= 0 && static_cast<std::size_t>(p.location) < hexes && !p.in_pool();
    };
    // The piece left visible in each hex: its first on-top piece...
    std::vector<bool> shown(game->piece_array.size(), false);
    for (std::size_t i = 0; i < game->piece_array.size(); ++i) {
        const piece_struct& p = game->piece_array[i];
        // In the first pass, only pieces flagged as on top can claim a hex.
        if (!on_board(p) || !(p.flags & piece_flag_on_top) || marked[static_cast<std::size_t>(p.location)]) continue;
        marked[static_cast<std::size_t>(p.location)] = true;
        shown[i] = true;
    }
    // ...else its first piece; every other piece is fully hidden.
    std::vector<std::int32_t> changed;
    for (std::size_t i = 0; i < game->piece_array.size(); ++i) {
        const piece_struct& p = game->piece_array[i];
        if (!on_board(p)) continue;
        // In the second pass, a hex that is still unmarked gets its first piece in array order.
        if (!shown[i] && !marked[static_cast<std::size_t>(p.location)]) {
            marked[static_cast<std::size_t>(p.location)] = true;
            shown[i] = true;
        }
        // Only pieces whose state must change are collected, so consent is asked only where
        // something actually differs.
        if (p.hidden != (shown[i] ? 0 : 2)) changed.push_back(static_cast<std::int32_t>(i));
    }
    // Another player's pieces change what he hides: his word first, or nothing changes.
    if (!hidden_states_change_agreed(changed, "Hiding all but the top pieces")) return false;
    // States are applied only after consent, and the map is redrawn once at the end.
    for (std::int32_t i : changed) {
        piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        p.hidden = shown[static_cast<std::size_t>(i)] ? 0 : 2;
    }
    redraw_whole_view();
    return true;
}
