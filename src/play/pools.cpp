/*
 * Manages pool_array, a list ended by a record whose piece_count is class_end; class_free marks a
 * record free for reuse. A piece lies in a pool when its in-pool flag is set and its location is
 * the pool's index. Each pool's piece_count follows those pieces through lower_count and capped
 * increments. Deleting or swapping pools renumbers the history first, then the records, the
 * pieces' locations and the pool numbers kept by removal and placement, so a refused history
 * change leaves everything as it was. The text functions build the editor's lines from what the
 * current player may know.
 */
#include "pools.h"

#include "data/history_records.h"
#include "data/records.h"
#include "data/value_text.h"
#include "history/replay.h"
#include "platform/boxes.h"
#include "play/placement.h"
#include "play/removal.h"
#include "players/consent.h"
#include "players/visibility.h"

#include <algorithm>
#include <new>
#include <set>

namespace {

pool_struct end_pool_record() {
    pool_struct p;
    p.piece_count = class_end;
    return p;
}

bool live_pool(int pool) {
    if (pool < 0 || pool >= pool_records()) return false;
    return game->pool_array[static_cast<std::size_t>(pool)].piece_count != class_free;
}

int piece_end() {
    return std::min<int>(game->piece_end_index, static_cast<int>(game->piece_array.size()));
}

bool in_pool(const piece_struct& p, int pool) {
    return p.in_pool() && p.location == pool;
}

bool listed(const std::vector<std::int32_t>& list, int piece) {
    return std::find(list.begin(), list.end(), piece) != list.end();
}

// Every pool number the program holds besides the records: old -> new, -1 gone.
void remap_held_pools(const std::vector<std::int32_t>& new_index) {
    // Numbers outside the table, such as -1, stay as they are; a deleted pool becomes `gone`.
    auto remap = [&](int& pool, int gone) {
        if (pool >= 0 && static_cast<std::size_t>(pool) < new_index.size())
            pool = new_index[static_cast<std::size_t>(pool)] < 0 ? gone
                                                                 : new_index[static_cast<std::size_t>(pool)];
    };
    // The removal choices fall back to pool 0, and the placement pool to -1.
    remap(last_remove_pool, 0);
    remap(remove_pool, 0);
    remap(placement_pool, -1);
}

// One piece less in a pool's count.
void lower_count(int pool) {
    if (pool < 0 || pool >= pool_records()) return;
    std::int32_t& count = game->pool_array[static_cast<std::size_t>(pool)].piece_count;
    // Counts at 0, or at the class_end marker and above, are left unchanged.
    if (count > 0 && count < class_end) --count;
}

} // namespace

int pool_records() {
    const auto& a = game->pool_array;
    int n = 0;
    // Without an end record, all records count.
    while (static_cast<std::size_t>(n) < a.size() && a[static_cast<std::size_t>(n)].piece_count != class_end)
        ++n;
    return n;
}

int allocate_pool_slot() {
    auto& a = game->pool_array;
    const int n = pool_records();
    // A free record is reused before the list grows.
    for (int i = 0; i < n; ++i)
        if (a[static_cast<std::size_t>(i)].piece_count == class_free) return i;
    try {
        // The new pool takes the old end record's index n, so the list grows by one record
        // followed by a fresh end record.
        a.resize(static_cast<std::size_t>(n)); // whatever followed the end record goes
        pool_struct fresh;
        fresh.piece_count = 0;
        fresh.location = location_end;
        a.push_back(fresh);
        a.push_back(end_pool_record());
    } catch (const std::bad_alloc&) {
        // Whatever the failed step left, the list is cut back to n records with an end record
        // behind them, so pool_records stays n.
        if (a.size() > static_cast<std::size_t>(n)) a.resize(static_cast<std::size_t>(n));
        a.push_back(end_pool_record());
        message_box("Memory Allocation Error", "A new pool could not be allocated.  \n\rOperation aborted.",
                    box_buttons::ok, box_icon::stop);
        return -1;
    }
    return n;
}

bool pool_name_taken(const std::string& name) {
    // Names are compared as stored, cut to pool_editor_name_length, so two names that differ only
    // past that length collide. Free records are skipped.
    const std::string stored = name.substr(0, std::min(name.size(), pool_editor_name_length));
    const int n = pool_records();
    for (int i = 0; i < n; ++i)
        if (live_pool(i) && name_of(game->pool_array[static_cast<std::size_t>(i)].name) == stored)
            return true;
    return false;
}

int create_force_pool(const std::string& name) {
    const int pool = allocate_pool_slot();
    if (pool < 0) return -1;
    pool_struct& p = game->pool_array[static_cast<std::size_t>(pool)];
    // The record is cleared before its fields are set, so nothing of a freed or end record
    // survives.
    p = pool_struct{};
    set_name(p.name, name.substr(0, std::min(name.size(), pool_editor_name_length)));
    p.piece_count = 0;
    p.type = 1;
    p.location = location_end;
    p.owner = owner_all_players;
    game_modified = 1;
    return pool;
}

bool rename_pool(int pool, const std::string& name) {
    if (!live_pool(pool)) return false;
    const std::string stored = name.substr(0, std::min(name.size(), pool_editor_name_length));
    // An unchanged name, after cutting, returns true without asking anyone.
    if (stored == name_of(game->pool_array[static_cast<std::size_t>(pool)].name)) return true;
    if (!card_pools_agreed({pool}, "Renaming", "It would be called \"" + stored + "\".")) return false;
    set_name(game->pool_array[static_cast<std::size_t>(pool)].name, stored);
    game_modified = 1;
    return true;
}

std::string format_piece_description(int piece) {
    const piece_struct* p = piece_record(piece);
    if (!p) return {};
    if (get_pool_piece_visibility(piece) >= visibility_info_hidden)
        return piece_and_class_name(piece) + "  " + format_piece_values(piece);
    const class_struct* c = class_record(p->class_index);
    // A piece without a class record is shown as owned by all players.
    return "Unknown (" + player_display_name(c ? c->owner : owner_all_players) + ")";
}

std::string format_pool_piece_description(int piece) {
    const piece_struct* p = piece_record(piece);
    if (!p) return {};
    std::string text;
    if (get_pool_piece_visibility(piece) < visibility_info_hidden) {
        const class_struct* c = class_record(p->class_index);
        text = "Unknown " + player_display_name(c ? c->owner : owner_all_players);
    } else {
        text = piece_and_class_name(piece);
    }
    // The brackets stay empty for a piece outside any live pool.
    const std::string pool = p->in_pool() && live_pool(p->location)
                                 ? name_of(game->pool_array[static_cast<std::size_t>(p->location)].name)
                                 : std::string();
    return text + "  [" + pool + "]";
}

namespace {
// Whether the current player may count a piece in its pool: one he may know, or a card of a deck
// or hand (how many cards they hold is no secret, whatever a player knows of their faces).
bool counted_in_pool(int piece, std::uint8_t pool_type) {
    const bool card = game->piece_array[static_cast<std::size_t>(piece)].is_card();
    // A card in a hand or deck counts even when the player may not see it; the same card in a
    // force pool counts only if visible.
    return (card && (pool_type == pool_type_hand || pool_type == pool_type_deck)) ||
           get_pool_piece_visibility(piece) >= visibility_info_hidden;
}
} // namespace

std::vector<std::string> pool_counts_as_seen() {
    const int n = pool_records();
    std::vector<int> counts(static_cast<std::size_t>(n), 0);
    std::vector<std::uint8_t> unknown(static_cast<std::size_t>(n), 0);
    const int end = piece_end();
    for (int i = 0; i < end; ++i) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        // Counts come from the pieces themselves, not from the records' piece_count.
        if (!p.in_pool() || p.location < 0 || p.location >= n) continue;
        const auto k = static_cast<std::size_t>(p.location);
        ++counts[k];
        // One piece the player may not count turns the whole pool's number into "Unknown": three
        // pieces, one hidden, show "Unknown", not 2.
        if (!counted_in_pool(i, game->pool_array[k].type)) unknown[k] = 1;
    }
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < counts.size(); ++k)
        out.push_back(unknown[k] ? std::string("Unknown") : std::to_string(counts[k]));
    return out;
}

std::vector<std::string> pool_row_texts(const std::vector<std::int32_t>& listed_pieces) {
    const int n = pool_records();
    std::vector<int> known(static_cast<std::size_t>(n), 0);
    // -1 no piece found yet, 0 the first piece is unknown, 1 it is known.
    std::vector<int> first_known(static_cast<std::size_t>(n), -1);
    // A table by piece index, so each piece's listing is looked up directly instead of searched
    // for.
    std::vector<std::uint8_t> on_list(game->piece_array.size(), 0);
    for (std::int32_t piece : listed_pieces)
        if (piece >= 0 && static_cast<std::size_t>(piece) < on_list.size())
            on_list[static_cast<std::size_t>(piece)] = 1;
    const int end = piece_end();
    for (int i = 0; i < end; ++i) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        if (!p.in_pool() || p.location < 0 || p.location >= n) continue;
        const auto k = static_cast<std::size_t>(p.location);
        const bool is_known = counted_in_pool(i, game->pool_array[k].type);
        if (first_known[k] < 0) first_known[k] = is_known ? 1 : 0;
        // Listed pieces are left out of the known count, but the first piece found still sets
        // first_known.
        if (is_known && !on_list[static_cast<std::size_t>(i)]) ++known[k];
    }
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const pool_struct& p = game->pool_array[static_cast<std::size_t>(k)];
        const auto i = static_cast<std::size_t>(k);
        // With no unlisted known piece, a count of 0 or a known first piece reads "Empty"; two
        // known pieces that are both listed give "Empty". A hidden first piece, or a nonzero count
        // with no pieces found, reads "Unknown".
        const std::string what = known[i] > 0          ? std::to_string(known[i]) + " pieces"
                                 : p.piece_count == 0  ? "Empty"
                                 : first_known[i] == 1 ? "Empty"
                                                       : "Unknown";
        rows.push_back(name_of(p.name) + "  (" + what + ")");
    }
    return rows;
}

std::vector<std::int32_t> known_pool_pieces(int pool, const std::vector<std::int32_t>& listed_pieces) {
    std::vector<std::int32_t> out;
    // Hands, decks, free records and numbers past the end record give an empty list.
    if (!is_force_pool(pool)) return out;
    const int end = piece_end();
    for (int i = 0; i < end; ++i)
        if (in_pool(game->piece_array[static_cast<std::size_t>(i)], pool) && !listed(listed_pieces, i) &&
            get_pool_piece_visibility(i) >= visibility_info_hidden)
            out.push_back(i);
    return out;
}

namespace {
// Whether a piece of the pool meets the test; one walk, stopping at the first.
template <class F> bool pool_holds(int pool, F&& test) {
    const int end = piece_end();
    for (int i = 0; i < end; ++i)
        if (in_pool(game->piece_array[static_cast<std::size_t>(i)], pool) && test(i)) return true;
    return false;
}
} // namespace

bool pool_holds_unknown_pieces(int pool) {
    return pool_holds(pool, [](int i) { return get_pool_piece_visibility(i) < visibility_info_hidden; });
}

bool owners_agree_to_pool_deletion(int pool) {
    if (pool < 0 || pool >= pool_records()) return false;
    const pool_struct& record = game->pool_array[static_cast<std::size_t>(pool)];
    // The pool's owner loses the pool and all in it; the owners of pieces in it hidden from the
    // one deleting lose pieces he cannot see.
    std::set<int> owners{record.owner};
    const int end = piece_end();
    for (int i = 0; i < end; ++i)
        if (in_pool(game->piece_array[static_cast<std::size_t>(i)], pool) && !piece_known_in_full(i))
            owners.insert(owner_of_piece(i));
    const std::string pool_name = name_of(record.name);
    const std::string kind = record.type == pool_type_deck   ? "the deck "
                             : record.type == pool_type_hand ? "the hand "
                                                             : "the pool ";
    const int pool_owner = record.owner;
    return owners_agree(owners, [&](int owner) {
        if (owner == pool_owner)
            return "Deleting " + kind + "\"" + pool_name + "\" of " + player_display_name(owner) +
                   " removes it and everything in it from the game for good.";
        return "Deleting " + kind + "\"" + pool_name + "\" removes pieces of " + player_display_name(owner) +
               "'s that are hidden from you from the game for good.";
    });
}

bool pool_holds_pieces(int pool) {
    return pool_holds(pool, [](int) { return true; });
}

bool delete_pool(int pool) {
    const int n = pool_records();
    if (pool < 0 || pool >= n || !owners_agree_to_pool_deletion(pool)) return false;
    // With four pools, deleting pool 1 maps 0,1,2,3 to 0,-1,1,2.
    std::vector<std::int32_t> new_index(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        new_index[static_cast<std::size_t>(i)] = i < pool ? i : i == pool ? -1 : i - 1;
    // The history goes first, so if it refuses, nothing else has changed yet.
    if (!renumber_history_pools(game->history_stream, new_index)) return false;
    auto& a = game->pool_array;
    // The end record shifts down with the rest, so the list stays terminated.
    a.erase(a.begin() + pool);
    const int end = piece_end();
    for (int i = 0; i < end; ++i) {
        piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        // Pieces on the map, in earlier pools, or at location_end and above are untouched.
        if (!p.in_pool() || p.location < pool || p.location >= location_end) continue;
        if (p.location == pool) {
            // The deleted pool's pieces leave the game instead of moving to another pool.
            p.location = location_free;
            p.flags &= static_cast<std::uint8_t>(~piece_flag_in_pool);
        } else {
            --p.location;
        }
    }
    remap_held_pools(new_index);
    game_modified = 1;
    return true;
}

bool swap_pools(int a, int b) {
    const int n = pool_records();
    if (a < 0 || b < 0 || a >= n || b >= n) return false;
    // Swapping a pool with itself changes nothing and touches no history.
    if (a == b) return true;
    std::vector<std::int32_t> new_index(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        new_index[static_cast<std::size_t>(i)] = i == a ? b : i == b ? a : i;
    if (!renumber_history_pools(game->history_stream, new_index)) return false;
    std::swap(game->pool_array[static_cast<std::size_t>(a)], game->pool_array[static_cast<std::size_t>(b)]);
    const int end = piece_end();
    for (int i = 0; i < end; ++i) {
        piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        // Only pooled pieces follow, so a map piece on a hex numbered a or b keeps its hex.
        if (!p.in_pool()) continue;
        if (p.location == a)
            p.location = b;
        else if (p.location == b)
            p.location = a;
    }
    remap_held_pools(new_index);
    game_modified = 1;
    return true;
}

void transfer_pieces_to_pool(const std::vector<std::int32_t>& pieces, int pool) {
    if (!is_force_pool(pool)) return;
    pool_struct& to = game->pool_array[static_cast<std::size_t>(pool)];
    for (std::int32_t piece : pieces) {
        if (!piece_record(piece)) continue;
        piece_struct& p = game->piece_array[static_cast<std::size_t>(piece)];
        if (!p.in_pool()) continue; // only pooled pieces are listed here
        // The source pool's count drops before the piece moves; the target's count rises, capped
        // below class_end - 1.
        lower_count(p.location);
        p.location = pool;
        p.flags |= piece_flag_in_pool;
        if (to.piece_count >= 0 && to.piece_count < class_end - 1) ++to.piece_count;
    }
    game_modified = 1;
}

void delete_pieces_from_game(const std::vector<std::int32_t>& pieces) {
    for (std::int32_t piece : pieces) {
        if (!piece_record(piece)) continue;
        piece_struct& p = game->piece_array[static_cast<std::size_t>(piece)];
        // Pieces not in a pool are skipped, so map pieces stay where they are.
        if (!p.in_pool()) continue;
        lower_count(p.location);
        p.location = location_free;
        p.flags &= static_cast<std::uint8_t>(~piece_flag_in_pool);
    }
    game_modified = 1;
}

void recount_pools() {
    recount_pool_pieces();
}
