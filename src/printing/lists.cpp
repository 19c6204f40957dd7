/*
 * Builds the text lines of the piece list, the class list and the piece totals from the game's
 * piece and class arrays, and breaks long lines to a printed width. The piece walks stop at the
 * smaller of the game's end index and the array size. Each piece is kept or dropped by its
 * visibility to the current player. The two lists share one turn line in their headings.
 * wrap_printed_line needs nothing from the game and measures text only through the caller's width
 * function.
 */
#include "lists.h"

#include <optional>

#include "data/board.h"
#include "data/current_player.h"
#include "data/game_file.h"
#include "data/hex_geometry.h"
#include "data/records.h"
#include "data/symbols.h"
#include "data/value_text.h"
#include "platform/files.h"
#include "players/visibility.h"

#include <algorithm>

// The filters kept between uses of the piece list; the struct's defaults take every piece of every
// player.
piece_list_filters piece_list_filter;

namespace {

// Callers skip a piece when this gives null.
const class_struct* class_of(const piece_struct& p) {
    return class_record(p.class_index);
}

// "As Of Turn:  n", with the turn's name when it has one.
std::string turn_line() {
    // The name is added only when game_turn indexes the names list and that name is not empty; a
    // negative turn or one past the list gives the number alone.
    std::string line = "As Of Turn:  " + std::to_string(game->game_turn);
    const auto& names = game->turn_names;
    if (game->game_turn >= 0 && static_cast<std::size_t>(game->game_turn) < names.size()) {
        const std::string name = name_of(names[static_cast<std::size_t>(game->game_turn)].text);
        if (!name.empty()) line += "  (" + name + ")";
    }
    return line;
}

std::string owner_text(int owner) {
    if (owner == owner_all_players) return "  (All Players)";
    const std::string name = player_display_name(owner);
    // An empty display name gives "  Un-named Player" without brackets, unlike the other two
    // forms.
    return name.empty() ? "  Un-named Player" : "  (" + name + ")";
}

std::string place_text(std::int32_t hex) {
    // Only the first place name found on the hex is added; a hex with none gives the coordinate
    // label alone.
    std::string text = hex_coordinate_label(hex);
    for (const placename_struct& p : board->placename_array)
        if (p.hex == hex) {
            text += "  '" + name_of(p.name) + "'";
            break;
        }
    return text;
}

// Each pair of flags covers both sides of one test: a pool piece needs pools, a board piece board;
// a moved piece needs moved, others not_moved; one that attacked or defended needs fought. With
// all six set, only the player test can reject.
bool taken(const piece_struct& p, const class_struct& c, const piece_list_filters& f) {
    if (p.in_pool() ? !f.pools : !f.board) return false;
    if ((p.flags & piece_flag_moved) ? !f.moved : !f.not_moved) return false;
    if ((p.flags & (piece_flag_attacked | piece_flag_defended)) ? !f.fought : !f.not_fought) return false;
    return f.player == owner_all_players || c.owner == f.player;
}

int piece_end() {
    // The min keeps the loops below inside the array even when the end index runs past it.
    return std::min<int>(game->piece_end_index, static_cast<int>(game->piece_array.size()));
}

} // namespace

std::vector<std::string> piece_list_lines(const piece_list_filters& filters) {
    std::vector<std::string> body;
    const auto& pieces = game->piece_array;
    for (int i = 0; i < piece_end(); ++i) {
        const piece_struct& p = pieces[static_cast<std::size_t>(i)];
        // Free slots and the end mark are no pieces.
        if (p.location == location_free || p.location == location_end) continue;
        const class_struct* c = class_of(p);
        if (!c) continue;
        // Visibility below 1 leaves the piece out; only 3 prints its values, and a card seen at 1
        // is listed without its owner.
        const int v = get_piece_visibility(i);
        if (v < 1 || !taken(p, *c, filters)) continue;
        // A visible piece whose label can't be given as seen is still left out.
        const std::optional<std::string> label = piece_list_label_as_seen(i);
        if (!label) continue;
        std::string first = *label;
        // A face-down card's class says nothing of who holds it.
        if (!(v == 1 && p.is_card())) first += owner_text(c->owner);
        std::string second = "Location: ";
        if (p.in_pool()) {
            const auto& pools = game->pool_array;
            // The name shows only for a location below pools.size() - 1: with 4 entries, pools 0
            // to 2 are named and 3 gives "Pool ()".
            const bool known = p.location >= 0 && static_cast<std::size_t>(p.location) + 1 < pools.size();
            second += "Pool (" +
                      (known ? name_of(pools[static_cast<std::size_t>(p.location)].name) : std::string()) +
                      ")";
        } else {
            second += place_text(p.location);
        }
        second += v == 3 ? "   Piece Values:" + format_piece_values(i) : "   Piece Values Unknown";
        body.push_back(first);
        body.push_back(second);
    }
    // With no piece listed the heading is dropped too, so callers get an empty list.
    if (body.empty()) return {};
    // Five heading lines, the last blank; a negative current_player reads "All Players".
    std::vector<std::string> lines = {"Piece List", "Current Piece Positions and Information",
                                      "Known to " + (current_player >= 0 ? player_display_name(current_player)
                                                                         : std::string("All Players")),
                                      turn_line(), ""};
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

std::vector<std::string> class_list_lines() {
    // The heading comes before any class, so unlike the piece list this never returns empty.
    std::vector<std::string> lines = {"Defined Class List", "Game: " + file_name_of(current_game_path),
                                      "Currently Defined Piece Classes", turn_line(), ""};
    const auto& classes = game->class_array;
    const auto& facings = game->facing_set_array;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const class_struct& c = classes[i];
        // class_end stops the walk, while a free slot is only skipped, so classes after it still
        // appear.
        if (c.symbol == class_end) break;
        if (c.symbol == class_free) continue;
        std::string line = name_of(c.name);
        std::string owner = c.owner == owner_all_players ? "All Players" : player_display_name(c.owner);
        if (owner.empty()) owner = "Un-named Player";
        line += ";  Player:(" + std::to_string(c.owner) + ")" + owner;
        line += ";  Values:" + format_class_values(static_cast<int>(i));
        line += ";  Symbol: (" + std::to_string(c.symbol) + ")";
        // A facing set number that names no set says so.
        std::string facing = "No Facing";
        // facing_set is 1-based (set 2 is facings[1]); 0, a number past the list, or a set whose
        // direction is 0 all print "No Facing".
        if (c.facing_set > 0 && static_cast<std::size_t>(c.facing_set) <= facings.size() &&
            facings[c.facing_set - 1u].direction != 0)
            facing = name_of(facings[c.facing_set - 1u].name);
        line += ";  Face: (" + std::to_string(c.facing_set) + ")" + facing;
        // Two reserved codes get fixed words; any other code is looked up as a piece symbol, and a
        // code with no symbol reads "(no such symbol)".
        std::string hidden = c.hidden_symbol == 30000   ? "Player Default"
                             : c.hidden_symbol == 30001 ? "Invisible"
                                                        : "";
        if (hidden.empty()) {
            const symbol_struct* s = symbols->piece_symbol(c.hidden_symbol);
            hidden = s ? name_of(s->name) : "(no such symbol)";
        }
        line += ";  Hidden Sym: (" + std::to_string(c.hidden_symbol) + ")" + hidden;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> piece_totals_lines(int player, bool only_classes_with_values, bool only_on_board) {
    const auto& classes = game->class_array;
    // Counts are kept per class index, in vectors as long as the class array.
    std::vector<long> on_board(classes.size(), 0), in_pools(classes.size(), 0);
    const auto& pieces = game->piece_array;
    for (int i = 0; i < piece_end(); ++i) {
        const piece_struct& p = pieces[static_cast<std::size_t>(i)];
        // Locations below 0 or at or past location_end are not counted.
        if (p.location >= location_end || p.location < 0) continue;
        const class_struct* c = class_of(p);
        if (!c || get_piece_visibility(i) != visibility_full) continue;
        if (player != owner_all_players && c->owner != player) continue;
        // With only_classes_with_values, a class needs at least one value type from 1 to 3.
        if (only_classes_with_values && std::none_of(std::begin(c->value_types), std::end(c->value_types),
                                                     [](std::uint8_t t) { return t >= 1 && t <= 3; }))
            continue;
        const auto k = static_cast<std::size_t>(p.class_index);
        // With only_on_board, pool pieces are not counted, so a class with pieces only in pools
        // drops out of the table.
        if (!p.in_pool())
            ++on_board[k];
        else if (!only_on_board)
            ++in_pools[k];
    }
    std::vector<std::string> lines = {
        only_on_board ? "On Board        Class Name" : "Board/Pools     Class Name", "  "};
    bool any = false;
    for (std::size_t k = 0; k < classes.size(); ++k) {
        if (on_board[k] == 0 && in_pools[k] == 0) continue;
        // E.g. 3 on the board and 2 in pools give " 3 / 2", padded to 16 characters so the names
        // line up under the header; a longer count is not cut.
        std::string count = only_on_board
                                ? "   " + std::to_string(on_board[k])
                                : " " + std::to_string(on_board[k]) + " / " + std::to_string(in_pools[k]);
        if (count.size() < 16) count.append(16 - count.size(), ' ');
        lines.push_back(count + name_of(classes[k].name));
        any = true;
    }
    // The header and blank line always come first, so the list is never empty.
    if (!any) lines.push_back("No pieces found matching criteria");
    return lines;
}

std::vector<std::string> wrap_printed_line(const std::string& line, int width,
                                           const std::function<int(const std::string&)>& width_of) {
    std::vector<std::string> out;
    const std::string indent = "    ";
    std::string rest = line;
    bool first = true;
    // Each pass emits one printed line: the rest whole when it fits or is empty, else the longest
    // head that fits, cut back to a blank.
    while (true) {
        const std::string lead = first ? std::string() : indent;
        if (width_of(lead + rest) <= width || rest.empty()) {
            out.push_back(lead + rest);
            return out;
        }
        // The longest head that fits: its end at a blank when there is one, else as many
        // characters as fit (at least one, so that the line always moves on).
        std::size_t fits = 0;
        // fits can stay 0 when even the indent and one character are too wide.
        while (fits < rest.size() && width_of(lead + rest.substr(0, fits + 1)) <= width)
            ++fits;
        // rfind at fits also finds a blank just after the fitting head. E.g. "ab cd ef gh" at 10
        // characters: fits is 10, the blank at 8 gives "ab cd ef", then "    gh". No blank, or one
        // only at 0, cuts mid-word instead.
        std::size_t cut = rest.rfind(' ', fits);
        if (cut == std::string::npos || cut == 0) cut = std::max<std::size_t>(fits, 1);
        std::string head = rest.substr(0, cut);
        // Trailing blanks are trimmed from the printed head, and leading ones from the rest, so no
        // line starts with stray blanks after the indent.
        while (!head.empty() && head.back() == ' ')
            head.pop_back();
        out.push_back(lead + head);
        rest = rest.substr(cut);
        while (!rest.empty() && rest.front() == ' ')
            rest.erase(rest.begin());
        first = false;
        // The rest can be empty here when only blanks followed the cut.
        if (rest.empty()) return out;
    }
}
