/*
 * Merges another saved game's classes and pieces into the game in memory. Classes are copied
 * first, and `new_class` records the slot each one landed in so that pieces can follow them under
 * follow_classes. Each value that does not fit this game is reset rather than rejected, and each
 * kind of reset is counted so that it becomes one line of the report's notes. After the copying,
 * the hex counts are rebuilt and the counts of every valid pool are taken again from the whole
 * piece array.
 */
#include "game_import.h"

#include "data/board.h"
#include "data/records.h"
#include "data/symbols.h"

#include <algorithm>

namespace {

// Counts players only up to the first one with an empty name, so any player after such a gap is
// not counted.
int players_here() {
    int n = 0;
    for (const player_struct& p : game->player_array) {
        if (p.name[0] == 0) break;
        ++n;
    }
    return n;
}

// Counts every facing set with a nonzero direction, wherever it sits in the array.
int facing_sets_here() {
    return static_cast<int>(std::count_if(game->facing_set_array.begin(), game->facing_set_array.end(),
                                          [](const facing_set_struct& s) { return s.direction != 0; }));
}

// A usable pool index is non-negative, is not the array's last record, and is not marked end or
// free; with four records, only pools 0 to 2 can pass.
bool pool_here(std::int32_t pool) {
    const auto& a = game->pool_array;
    return pool >= 0 && static_cast<std::size_t>(pool) + 1 < a.size() && a[static_cast<std::size_t>(pool)].piece_count != class_end &&
           a[static_cast<std::size_t>(pool)].piece_count != class_free;
}

// A zero count adds no note; otherwise the count leads the text, as in "3 facing sets…".
void note(game_import_report& r, int count, const std::string& what) {
    if (count > 0) r.notes.push_back(std::to_string(count) + " " + what);
}

} // namespace

game_import_report import_game_records(const game_records& source, class_import_option classes, int first_symbol,
                                       piece_import_option pieces) {
    game_import_report report;
    // Where each source class went (-1: not brought over).
    record_batch batch; // one pass over each array, however many records are added
    std::vector<int> new_class(source.classes.size(), -1);
    int symbols_reset = 0, owners_reset = 0, facings_reset = 0, cards = 0;
    const int players = players_here(), facings = facing_sets_here();
    const std::int32_t set_size = symbols->piece_symbol_count;
    if (classes != class_import_option::none) {
        for (std::size_t k = 0; k < source.classes.size(); ++k) {
            const class_struct& from = source.classes[k];
            if (from.symbol == class_free) continue;
            if (from.is_card()) {
                ++cards;
                continue;
            }
            const int slot = batch.add_class();
            // Once the batch has no room, the remaining source classes keep -1 in `new_class`, so
            // pieces that follow them fall back to the first class.
            if (slot < 0) break;
            class_struct c = from;
            c.name[25] = 0; // all 25 characters the record and the file hold

            switch (classes) {
            case class_import_option::zero_symbols:
                c.symbol = 0;
                c.hidden_symbol = from.hidden_symbol == 30001 ? 30001 : 30000;
                break;
            case class_import_option::symbols_from:
                // With first_symbol 40, source symbol 3 becomes 43; hidden symbols of 30000 and
                // above are markers and are passed through unchanged.
                c.symbol = from.symbol < class_end ? first_symbol + from.symbol : class_free;
                c.hidden_symbol = from.hidden_symbol < 30000 ? first_symbol + from.hidden_symbol : from.hidden_symbol;
                break;
            default:
                break;
            }
            // A symbol this game's set does not have, or no symbol at all, becomes its first one.
            if (c.symbol < 0 || c.symbol >= class_end || (set_size > 0 && c.symbol >= set_size)) {
                c.symbol = 0;
                ++symbols_reset;
            }
            if (c.hidden_symbol < 30000 && set_size > 0 && c.hidden_symbol >= set_size) {
                c.hidden_symbol = 30000;
                ++symbols_reset;
            }
            // With 3 players, owner 5 becomes owner_all_players; owners at or above that marker
            // are kept.
            if (c.owner < owner_all_players && c.owner >= players) {
                c.owner = owner_all_players;
                ++owners_reset;
            }
            // Facing set numbers up to the count are kept, so with 2 sets, 2 stays and 3 is
            // cleared.
            if (c.facing_set > facings) {
                c.facing_set = 0;
                ++facings_reset;
            }
            game->class_array[static_cast<std::size_t>(slot)] = c;
            new_class[k] = slot;
            ++report.classes;
        }
    }
    int links_reset = 0, off_board = 0;
    const std::size_t class_count = class_end_index();
    if (pieces != piece_import_option::none) {
        for (const piece_struct& from : source.pieces) {
            if (from.location == location_free || from.location == location_end) continue;
            if (from.is_card()) {
                ++cards;
                continue;
            }
            // A piece on no hex of this board, or in no pool of this game, is left out.
            if (from.in_pool() ? !pool_here(from.location) : (from.location < 0 || from.location >= board->hex_count)) {
                ++off_board;
                continue;
            }
            int link = 0;
            // keep_links reuses the source's index against this game's classes, follow_classes
            // maps it through `new_class`, and zero_links leaves it at 0.
            if (pieces == piece_import_option::keep_links) {
                link = from.class_index;
            } else if (pieces == piece_import_option::follow_classes) {
                const bool known = from.class_index >= 0 && static_cast<std::size_t>(from.class_index) < new_class.size();
                link = known ? new_class[static_cast<std::size_t>(from.class_index)] : -1;
            }
            // A link to a missing or free class falls back to class 0 and is counted.
            if (link < 0 || static_cast<std::size_t>(link) >= class_count ||
                game->class_array[static_cast<std::size_t>(link)].symbol == class_free) {
                link = 0;
                ++links_reset;
            }
            const int slot = batch.add_piece();
            if (slot < 0) break;
            piece_struct p = from;
            p.name[25] = 0;
            p.class_index = link;
            game->piece_array[static_cast<std::size_t>(slot)] = p;
            ++report.pieces;
        }
    }
    note(report, symbols_reset, "symbol numbers this symbol set does not have were set to its first symbol.");
    note(report, owners_reset, "classes of players this game does not have now belong to all players.");
    note(report, facings_reset, "facing sets this game does not have were cleared.");
    note(report, links_reset, "pieces whose class was not brought over now belong to the first class.");
    note(report, off_board, "pieces on hexes or in pools this game does not have were left out.");
    note(report, cards, "cards and card classes (their decks belong to the other game) were left out.");
    // The counts of the hexes and pools the pieces came to.
    rebuild_hex_piece_counts();
    auto& pools = game->pool_array;
    // Valid pools are zeroed and then recounted from every piece, so pieces already in the game
    // are included as well as the imported ones.
    for (std::size_t k = 0; k + 1 < pools.size(); ++k)
        if (pool_here(static_cast<std::int32_t>(k))) pools[k].piece_count = 0;
    for (const piece_struct& p : game->piece_array)
        if (p.location != location_end && p.location != location_free && p.in_pool() && pool_here(p.location))
            ++pools[static_cast<std::size_t>(p.location)].piece_count;
    // The game is marked changed only when at least one class or piece was added.
    if (report.classes > 0 || report.pieces > 0) game_modified = 1;
    return report;
}
