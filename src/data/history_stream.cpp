/*
 * Writes the game's action history into game->history_stream, a byte vector whose last byte is
 * marker_close. Each record writer builds a list of field values and has encode_record pack them
 * by the layout for its code and sub-code. The payload is then appended through
 * append_history_record, which turns the closing marker into the record's open marker, adds the
 * code byte and payload, and closes the stream again. Writers return the payload offset; a few
 * functions later patch a record in place at that offset, and append_move_record instead rebuilds
 * the stream's tail. clear_history writes the header snapshot that every append needs, and
 * last_author remembers who appended the latest record in this run.
 */
#include "history_stream.h"

#include "data/command_state.h"
#include "data/current_player.h"
#include "data/encodings.h"
#include "data/records.h"
#include "platform/boxes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// No record comes near this; a larger request is a caller's mistake, not a reason to try.
constexpr int max_payload_length = 1 << 20;

// Only tells the user; each caller still returns its own failure value.
void allocation_failed() {
    message_box("", "Can not allocate replay array!", box_buttons::ok, box_icon::information);
}

// append_history_record leaves `length` zeroed bytes just before the closing marker, and the copy
// fills exactly those. On -1 nothing was reserved and nothing is copied.
long append_payload(int code, const byte_vector& payload) {
    long at = append_history_record(static_cast<int>(payload.size()), code);
    if (at < 0) return -1;
    std::copy(payload.begin(), payload.end(), game->history_stream.begin() + at);
    return at;
}

// piece_at and class_at do no bounds checks, so writers that take a piece or class index from
// outside check it here first. The entry at location_end (or class_end) counts as outside.
bool valid_piece(int piece) {
    return piece >= 0 && static_cast<std::size_t>(piece) < game->piece_array.size() &&
           game->piece_array[static_cast<std::size_t>(piece)].location != location_end;
}
bool valid_class(int c) {
    return c >= 0 && static_cast<std::size_t>(c) < game->class_array.size() &&
           game->class_array[static_cast<std::size_t>(c)].symbol != class_end;
}
const piece_struct& piece_at(int piece) {
    return game->piece_array[static_cast<std::size_t>(piece)];
}
const class_struct& class_at(int c) {
    return game->class_array[static_cast<std::size_t>(c)];
}
// Hidden states above 2 are written as 2 (5 gives 2), the same cap clear_history and
// append_slot_reveal use.
int hidden_of(int piece) {
    return std::min<int>(piece_at(piece).hidden, 2);
}
std::int64_t symbol_of(int c) {
    return class_at(c).symbol;
}
int player_now() {
    return history_player_byte(current_player);
}

// Counts list entries up to the end mark or the list's size.
std::size_t count_until(std::span<const std::int32_t> list, std::int32_t end_mark, std::size_t cap) {
    // With {4, 7, -1, 9}, end mark -1 and cap 100, this gives 2. A list with no end mark gives the
    // smaller of its size and the cap.
    std::size_t n = 0;
    while (n < list.size() && n < cap && list[n] != end_mark)
        ++n;
    return n;
}

// A missing layout for code/sub, or values that encode_record refuses, gives -1 and leaves the
// stream unchanged.
long append_fields(int code, int sub, const std::vector<field_value>& values) {
    const record_layout* layout = history_layout(code, sub);
    byte_vector payload;
    if (!layout || !encode_record(*layout, values, payload)) return -1;
    return append_payload(code, payload);
}

// Writes one byte per live piece (its capped hidden state) as a string field after the player and
// the count. piece_end_index changes only when the record was written, so it always matches a
// recorded count.
long append_slot_reveal(int code) {
    const auto& pieces = game->piece_array;
    std::size_t n = 0;
    while (n < pieces.size() && pieces[n].location != location_end)
        ++n;
    std::string states;
    states.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        states.push_back(static_cast<char>(std::min<int>(pieces[i].hidden, 2)));
    long at = append_fields(code, 0, {player_now(), static_cast<std::int64_t>(n), states});
    if (at >= 0) game->piece_end_index = static_cast<std::int32_t>(n);
    return at;
}

// Shared by the four card-movement writers: `sub` picks the layout and is also written as a field,
// and `known` is normalised to 0 or 1.
long append_card_move(int hand, int sub, int other, int position, int known, int card) {
    return append_fields(history_code_hand, sub,
                         {player_now(), hand, sub, other, position, known != 0 ? 1 : 0, card});
}

} // namespace

namespace {
// Who appended the last record in this run, and where it stood (see author_of_last_record).
struct record_author {
    // game_serial at append time, so a record of another game with the same offsets never matches.
    std::uint64_t game = 0;
    // start is the offset of the record's open marker; stream_size is the size right after the
    // append, so any later append or cut changes the size and voids the match.
    std::size_t start = 0, stream_size = 0;
    int player = -1;
    // False until the first append in this run.
    bool known = false;
} last_author;
} // namespace

// All four checks must hold. For example, a record started at 120 with a 10-byte payload leaves a
// size of 133, and any further append makes the size differ, so nullopt follows.
std::optional<int> author_of_last_record(std::size_t record_start) {
    const auto& s = game->history_stream;
    if (!last_author.known || last_author.game != game_serial || last_author.start != record_start ||
        last_author.stream_size != s.size())
        return std::nullopt;
    return last_author.player;
}

long append_history_record(int length, int code) {
    // Codes must fit in one byte below the markers, and the length is capped so that the size
    // arithmetic below stays far from overflow.
    if (length < 0 || length > max_payload_length || code < 0 || code > history_byte_max) return -1;
    auto& s = game->history_stream;
    // A game always has its header; one that lost it starts a fresh history so that the
    // stream stays walkable.
    if (s.empty()) clear_history();
    // clear_history can fail on allocation and leave the stream empty, and a stream not ending in
    // the close marker has an unknown tail; either way nothing is written.
    if (s.empty() || s.back() != marker_close) return -1;
    try {
        // resize either succeeds or leaves the buffer exactly as it was.
        std::size_t start = s.size() - 1; // the closing 0xFE becomes the record's 0xFD
        // A 40-byte stream with length 6 gives start 39 and a new size of 48: marker at 39, code
        // at 40, payload at 41..46, and the close marker at 47.
        s.resize(s.size() + 2 + static_cast<std::size_t>(length), 0);
        s[start] = marker_open;
        s[start + 1] = static_cast<std::uint8_t>(code);
        s.back() = marker_close;
        game_modified = 1;
        // Set after the resize, so stream_size holds the new size that author_of_last_record
        // compares.
        last_author = {game_serial, start, s.size(), current_player, true};
        return static_cast<long>(start + 2);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Reached only from the catch clauses, with the stream as it was.
    allocation_failed();
    return -1;
}

std::size_t history_end_offset() {
    const auto& s = game->history_stream;
    // The close marker's index is where append_history_record puts the next open marker; an empty
    // stream gives 0.
    return s.empty() ? 0 : s.size() - 1;
}

void cut_history_back(std::size_t end_offset) {
    auto& s = game->history_stream;
    // An offset at or past the close marker has nothing after it to take back. For a 48-byte
    // stream, cut_history_back(39) leaves 39 bytes plus a new close marker, 40 in all.
    if (s.empty() || end_offset >= s.size() - 1) return;
    s.resize(end_offset); // never grows, so the closing byte that follows always has room
    s.push_back(marker_close);
}

void put_history_num2(long offset, int value) {
    auto& s = game->history_stream;
    // Both bytes must lie before the closing marker; a bad offset or a value out of range writes
    // nothing, silently.
    if (offset < 0 || value < 0 || value > history_num2_max ||
        static_cast<std::size_t>(offset) + 2 >= s.size())
        return;
    // Base 250, high byte first: 1234 is written as 4 then 234.
    s[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value / 250);
    s[static_cast<std::size_t>(offset) + 1] = static_cast<std::uint8_t>(value % 250);
}

// Header layout: a num2 count of entries including the end entry, then per entry a num2 class, a
// num2 location and a hidden byte, then a num2 turn and the close marker. Each entry takes 5
// bytes, and the count, turn and marker take 5 more, which the reserve below matches.
void clear_history() {
    const auto& pieces = game->piece_array;
    // Entries up to and including the end record; a missing end record is written as one.
    std::size_t n = 0;
    while (n < pieces.size() && pieces[n].location != location_end)
        ++n;
    byte_vector out;
    try {
        // Reserving the full size up front means an allocation failure leaves the old history
        // untouched.
        out.reserve(5 * (n + 1) + 5);
    } catch (const std::bad_alloc&) {
        allocation_failed();
        return;
    }
    byte_writer w(out);
    w.num2(static_cast<std::int64_t>(n + 1));
    for (std::size_t i = 0; i <= n; ++i) {
        // The extra entry (i == n) is a default piece set to location_end, written whether or not
        // piece_array had an end entry.
        piece_struct p = i < n ? pieces[i] : piece_struct{};
        if (i == n) p.location = location_end;
        // A class index a num2 cannot hold is written as 0.
        w.num2(p.class_index >= 0 && p.class_index <= history_num2_max ? p.class_index : 0);
        std::int32_t loc = p.location;
        // A pooled piece is recorded as history_location_in_pool rather than its own location,
        // unless it is at location_free.
        if (i < n && p.in_pool() && loc != location_free) loc = history_location_in_pool;
        w.num2(loc >= 0 && loc <= num2_max ? loc : location_free);
        w.byte(std::min<std::uint8_t>(p.hidden, 2));
    }
    w.num2(game->game_turn >= 0 && game->game_turn <= history_num2_max ? game->game_turn : 0);
    w.byte(marker_close);
    // Replaces the stream only once it is fully built; every earlier record is dropped with the
    // old stream.
    game->history_stream = std::move(out);
}

// Exposes append_fields, with its layout check, to callers outside this file.
long append_laid_out_record(int code, int sub, const std::vector<field_value>& values) {
    return append_fields(code, sub, values);
}

long append_move_record(std::span<const std::int32_t> pieces, std::span<const std::int32_t> path,
                        std::size_t reveals_from) {
    std::size_t p = count_until(pieces, -1, selected_pieces_capacity);
    std::size_t n_hexes = count_until(path, location_end, move_path_capacity);
    // An empty piece list or an empty path records nothing.
    if (p == 0 || n_hexes == 0) return -1;
    // The smallest capped hidden state among the moving pieces: states 2, 1, 2 give 1.
    int lowest = 2;
    for (std::size_t i = 0; i < p; ++i) {
        if (!valid_piece(pieces[i]) || !valid_class(piece_at(pieces[i]).class_index)) return -1;
        lowest = std::min(lowest, hidden_of(pieces[i]));
    }
    // Field order: that hidden state, the piece count, the hex count and the first piece's
    // location, then an (index, class, symbol) triple per piece, then the hexes.
    std::vector<field_value> values{lowest, static_cast<std::int64_t>(p), static_cast<std::int64_t>(n_hexes),
                                    piece_at(pieces[0]).location};
    for (std::size_t i = 0; i < p; ++i) {
        int c = piece_at(pieces[i]).class_index;
        values.insert(values.end(), {pieces[i], c, symbol_of(c)});
    }
    for (std::size_t i = 0; i < n_hexes; ++i)
        values.emplace_back(path[i]);
    byte_vector payload;
    if (!encode_record(*history_layout(history_code_move), values, payload)) return -1;

    // Only the records written since the path started are walked and moved: the code-11 ones go
    // behind the move, the others keep their order before it. The rest of the stream stays as
    // it is, so a move costs its own records, whatever the history's length.
    auto& s = game->history_stream;
    history_walker walker(s);
    // When reveals_from cannot be sought, the move is appended at the end like any other record.
    if (!walker.seek(reveals_from)) return append_payload(history_code_move, payload);
    byte_vector kept, reveals;
    history_record r;
    // Each record from reveals_from on is copied whole (open marker, code, payload) up to where
    // the next record starts, so the copies can be concatenated back unchanged.
    while (walker.next(r)) {
        const auto from = s.begin() + static_cast<std::ptrdiff_t>(r.start);
        const auto to = s.begin() + static_cast<std::ptrdiff_t>(r.next());
        byte_vector& into = r.code == history_code_move_reveal ? reveals : kept;
        try {
            into.insert(into.end(), from, to);
        } catch (const std::bad_alloc&) {
            allocation_failed();
            return -1;
        }
    }
    // A tail that does not walk is left alone: the move goes at the end.
    if (walker.status() != history_walk_status::end) return append_payload(history_code_move, payload);
    std::size_t move_at = 0;
    try {
        // Grown by half again when it must grow, so that moves following each other do not copy
        // the whole history every time.
        const std::size_t needed = s.size() + payload.size() + 2;
        if (needed > s.capacity()) s.reserve(std::max(needed, s.capacity() + s.capacity() / 2));
        s.resize(reveals_from); // never grows here: nothing can fail after the reserve
        s.insert(s.end(), kept.begin(), kept.end());
        // Points past the open marker and the code byte: with reveals_from 100 and 12 kept bytes,
        // the marker goes at 112, the code at 113 and the payload at 114.
        move_at = s.size() + 2;
        s.push_back(marker_open);
        s.push_back(static_cast<std::uint8_t>(history_code_move));
        s.insert(s.end(), payload.begin(), payload.end());
        s.insert(s.end(), reveals.begin(), reveals.end());
        s.push_back(marker_close);
    } catch (const std::bad_alloc&) {
        allocation_failed();
        return -1;
    }
    // This path bypasses append_history_record, so the modified flag is set here.
    game_modified = 1;
    return static_cast<long>(move_at);
}

// Attackers come first, then defenders, each as (index, class, symbol, location). One side may be
// empty, and one invalid piece on either side refuses the whole record.
long append_combat_record(std::span<const std::int32_t> attackers, std::span<const std::int32_t> defenders) {
    std::size_t a = count_until(attackers, -1, combat_list_capacity);
    std::size_t d = count_until(defenders, -1, combat_list_capacity);
    if (a == 0 && d == 0) return -1;
    std::vector<field_value> values{static_cast<std::int64_t>(a), static_cast<std::int64_t>(d)};
    for (int side = 0; side < 2; ++side) {
        auto list = side == 0 ? attackers : defenders;
        for (std::size_t i = 0, n = side == 0 ? a : d; i < n; ++i) {
            if (!valid_piece(list[i]) || !valid_class(piece_at(list[i]).class_index)) return -1;
            const piece_struct& pc = piece_at(list[i]);
            values.insert(values.end(), {list[i], pc.class_index, symbol_of(pc.class_index), pc.location});
        }
    }
    return append_fields(history_code_combat, 0, values);
}

// The caller's values are written as given, with no piece or class checks.
long append_remove_piece_v1_record(int hidden, int piece, int class_index, int symbol, int location,
                                   int to_pool, int pool, const std::string& piece_name,
                                   const std::string& class_name) {
    return append_fields(
        history_code_remove_piece_v1, 0,
        {hidden, piece, class_index, symbol, location, to_pool, pool, piece_name, class_name});
}

long append_add_piece_record(int piece, int class_index, int from_pool, int pool, int location) {
    if (!valid_piece(piece) || !valid_class(class_index)) return -1;
    int flag = from_pool != 0 ? 1 : 0;
    // Example: from_pool 1 with a pool of 300 becomes flag 0 and pool 0.
    if (flag && (pool < 0 || pool > history_byte_max)) flag = 0;
    if (!flag) pool = 0;
    return append_fields(history_code_add_piece, 0,
                         {hidden_of(piece), piece, class_index, symbol_of(class_index), location, flag, pool,
                          name_of(piece_at(piece).name), name_of(class_at(class_index).name)});
}

// Both classes are written with their symbols and names, alongside the piece's current location
// and name.
long append_class_change_record(int piece, int old_class, int new_class) {
    if (!valid_piece(piece) || !valid_class(old_class) || !valid_class(new_class)) return -1;
    return append_fields(history_code_change_class, 0,
                         {hidden_of(piece), piece, old_class, symbol_of(old_class), new_class,
                          symbol_of(new_class), piece_at(piece).location, name_of(piece_at(piece).name),
                          name_of(class_at(old_class).name), name_of(class_at(new_class).name)});
}

// `slot` must lie in 0..7. `index` is checked as a piece for 'U'/'u' and as a class otherwise, and
// class values write 0 as the hidden state.
long append_value_change_record(char kind, int slot, const std::uint8_t old_value[4], int old_type,
                                const std::uint8_t new_value[4], int new_type, int index) {
    bool piece_value = kind == 'U' || kind == 'u';
    if (piece_value ? !valid_piece(index) : !valid_class(index)) return -1;
    if (slot < 0 || slot > 7) return -1;
    // Copies exactly four raw bytes, zeros included, so the values are not read as C strings.
    auto bytes4 = [](const std::uint8_t* v) { return std::string(reinterpret_cast<const char*>(v), 4); };
    return append_fields(history_code_change_value, 0,
                         {piece_value ? hidden_of(index) : 0, static_cast<unsigned char>(kind), slot,
                          bytes4(old_value), old_type, bytes4(new_value), new_type, index});
}

// Fields: the result count, the sides, each result, then a trailing 0 that is the comment flag.
long append_die_roll_record(int sides, std::span<const int> results) {
    std::vector<field_value> values{static_cast<std::int64_t>(results.size()), sides};
    for (int r : results)
        values.emplace_back(r);
    values.emplace_back(0);
    return append_fields(history_code_die_roll, 0, values);
}

void set_die_roll_comment_flag(long payload, bool on) {
    auto& s = game->history_stream;
    // Rebuilds the record's description from the payload offset instead of walking the whole
    // stream, then checks the marker and code bytes before trusting it.
    if (payload < 2 || static_cast<std::size_t>(payload) >= s.size()) return;
    history_record r;
    r.start = static_cast<std::size_t>(payload) - 2;
    r.payload = static_cast<std::size_t>(payload);
    r.code = history_code_die_roll;
    r.layout = history_layout(history_code_die_roll);
    if (s[r.start] != marker_open || s[r.start + 1] != history_code_die_roll) return;
    std::size_t length = 0;
    // Walking the payload up to the closing marker proves the record is whole, so the offset
    // record_field returns lies inside it.
    if (walk_record_fields(s.data(), s.size() - 1, r.payload, *r.layout, length) != history_walk_status::ok)
        return;
    r.length = length;
    if (auto flag = record_field(s, r, "comment flag")) s[flag->offset] = on ? 1 : 0;
}

long append_comment_record(int kind, const std::string& text) {
    // Cut by bytes, not by characters, to what a num2 length can count.
    std::string cut = text.substr(0, std::min<std::size_t>(text.size(), history_num2_max));
    // A player outside 0..max_players-1 is written as history_no_player.
    int player = current_player >= 0 && current_player < max_players ? current_player : history_no_player;
    return append_fields(history_code_comment, 0, {player, kind, static_cast<std::int64_t>(cut.size()), cut});
}

long append_combat_block_record(int combats) {
    return append_fields(history_code_begin_multiple_combats, 0, {combats});
}

long append_delete_class_record(int class_index, int former_symbol) {
    return append_fields(history_code_delete_class, 0, {class_index, former_symbol});
}

long append_reveal_history_record(int code, int player, std::span<const std::uint8_t> owners,
                                  std::span<const std::int32_t> pieces) {
    if (code != history_code_move_reveal && code != history_code_range_reveal_list) return -1;
    if (owners.size() != pieces.size() || pieces.empty()) return -1;
    // Check every chunk before writing any, so that a refusal writes nothing.
    std::vector<byte_vector> payloads;
    // Entries are split into chunks of history_byte_max: with 249, 600 entries give chunks of 249,
    // 249 and 102.
    for (std::size_t first = 0; first < pieces.size(); first += history_byte_max) {
        std::size_t n = std::min<std::size_t>(history_byte_max, pieces.size() - first);
        std::vector<field_value> values{history_player_byte(player), static_cast<std::int64_t>(n)};
        for (std::size_t i = first; i < first + n; ++i)
            values.insert(values.end(), {owners[i], pieces[i]});
        byte_vector payload;
        if (!encode_record(*history_layout(code), values, payload)) return -1;
        payloads.push_back(std::move(payload));
    }
    long first_at = -1;
    for (const auto& payload : payloads) {
        long at = append_payload(code, payload);
        // If an append fails partway, the chunks already written stay, and the first one's offset
        // (or -1) is returned.
        if (at < 0) return first_at;
        if (first_at < 0) first_at = at;
    }
    return first_at;
}

// Written as given; no piece or state checks.
long append_hidden_change_record(int player, int piece, int old_state, int new_state) {
    return append_fields(history_code_change_hidden, 0,
                         {history_player_byte(player), piece, old_state, new_state});
}

// As with card moves, each deck writer passes its sub-code both as the layout selector and as a
// field.
long append_deck_added_record(int deck, int cards, int visibility) {
    return append_fields(history_code_deck, 1, {player_now(), deck, 1, cards, visibility});
}
long append_deck_shuffled_record(int deck) {
    return append_fields(history_code_deck, 2, {player_now(), deck, 2});
}
long append_deck_sorted_record(int deck, int sorted, int in_deck, int placement) {
    return append_fields(history_code_deck, 3, {player_now(), deck, 3, sorted, in_deck, placement});
}
long append_cards_dealt_record(int deck, int dealt, int all_dealt, int hands) {
    return append_fields(history_code_deck, 4, {player_now(), deck, 4, dealt, all_dealt != 0 ? 1 : 0, hands});
}
long append_deck_card_played_record(int deck, int card, int location, int face_up) {
    return append_fields(history_code_deck, 5, {player_now(), deck, 5, card, location, face_up != 0 ? 1 : 0});
}

// Sub-codes 1 to 4: the same fields, differing only in what `other` names.
long append_card_taken_from_deck_record(int hand, int deck, int position, int known, int card) {
    return append_card_move(hand, 1, deck, position, known, card);
}
long append_card_returned_to_deck_record(int hand, int deck, int position, int known, int card) {
    return append_card_move(hand, 2, deck, position, known, card);
}
long append_card_given_record(int hand, int other_hand, int position, int known, int card) {
    return append_card_move(hand, 3, other_hand, position, known, card);
}
long append_card_taken_from_hand_record(int hand, int other_hand, int position, int known, int card) {
    return append_card_move(hand, 4, other_hand, position, known, card);
}
long append_hand_added_record(int hand, int owner) {
    return append_fields(history_code_hand, 5, {player_now(), hand, 5, owner});
}
long append_hand_card_played_record(int hand, int card, int location, int face_up) {
    return append_fields(history_code_hand, 6, {player_now(), hand, 6, card, location, face_up != 0 ? 1 : 0});
}

long append_board_card_to_deck_record(int deck, int card, int location, int hidden) {
    return append_fields(history_code_board_card, 1,
                         {player_now(), card, 1, location, hidden != 0 ? 1 : 0, deck});
}
// The location recorded is the card's current one, read from piece_array.
long append_board_card_flip_record(int card, int face_down_before, int face_down_after) {
    if (!valid_piece(card)) return -1;
    return append_fields(history_code_board_card, 3,
                         {player_now(), card, 3, piece_at(card).location, face_down_before != 0 ? 1 : 0,
                          face_down_after != 0 ? 1 : 0});
}

long append_piece_order_record(int old_index, int new_index) {
    return append_fields(history_code_piece_order, 0, {old_index, new_index});
}

long append_los_reveal_record() {
    return append_slot_reveal(history_code_los_reveal);
}
long append_range_reveal_record() {
    return append_slot_reveal(history_code_range_reveal);
}

// A record with an empty payload: only the marker and the code.
long append_game_saved_record() {
    return append_history_record(0, history_code_game_saved);
}

long append_remove_piece_record(int piece, int location, int to_pool, int pool) {
    if (!valid_piece(piece) || !valid_class(piece_at(piece).class_index)) return -1;
    const piece_struct& p = piece_at(piece);
    // The pool is written as 0 unless the piece goes to a pool.
    int flag = to_pool != 0 ? 1 : 0;
    return append_fields(history_code_remove_piece, 0,
                         {hidden_of(piece), piece, p.class_index, symbol_of(p.class_index), location, flag,
                          flag ? pool : 0, name_of(p.name), name_of(class_at(p.class_index).name)});
}

long append_group_placement_record(int location, int first_piece,
                                   std::span<const std::pair<std::int32_t, std::int32_t>> groups) {
    std::int64_t total = 0;
    for (const auto& g : groups)
        total += g.second;
    // Fewer than 2 pieces in all records nothing. Field order: the total, the location, the
    // player, the group count, then (class, count) pairs and the first piece.
    if (total < 2) return -1;
    std::vector<field_value> values{total, location, player_now(), static_cast<std::int64_t>(groups.size())};
    for (const auto& g : groups)
        values.insert(values.end(), {g.first, g.second});
    values.emplace_back(first_piece);
    return append_fields(history_code_add_group, 0, values);
}

// Checks the code byte before the payload and walks the record before writing. Each placed[g]
// overwrites the g-th "count" field; if fewer count fields exist, the loop stops with the earlier
// counts written and the total left as it was.
void correct_group_placement_record(long payload, std::span<const std::int32_t> placed) {
    const auto& s = game->history_stream;
    if (payload < 2 || static_cast<std::size_t>(payload) >= s.size() ||
        s[static_cast<std::size_t>(payload) - 1] != history_code_add_group)
        return;
    history_record r;
    r.start = static_cast<std::size_t>(payload) - 2;
    r.code = history_code_add_group;
    r.payload = static_cast<std::size_t>(payload);
    r.layout = history_layout(history_code_add_group);
    std::size_t length = 0;
    if (s.empty() || walk_record_fields(s.data(), s.size() - 1, r.payload, *r.layout, length) !=
                         history_walk_status::ok)
        return;
    r.length = length;
    std::int32_t total = 0;
    for (std::size_t g = 0; g < placed.size(); ++g) {
        const auto count = record_field(s, r, "count", static_cast<int>(g));
        if (!count) return;
        put_history_num2(static_cast<long>(count->offset), placed[g]);
        total += placed[g];
    }
    // The total is the record's first field, so it sits at the payload offset itself.
    put_history_num2(payload, total);
}
