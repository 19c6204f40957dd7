/*
 * Replays a recorded game history onto the live game. set_replay_start_pieces rebuilds the piece
 * array from the snapshot at the head of a history stream. apply_history_record then reads each
 * record's named fields and hands them, by record code, to a helper that moves pieces between
 * hexes, pools and out of play, changes classes or hidden states, and keeps the per-hex and
 * per-pool piece counts in step. Each helper lists the pieces and map hexes it touched in an
 * optional replay_effect. save_replay_state and restore_replay_state put the global game, board
 * counts and command lists back as they were after a replay.
 */
#include "replay.h"

#include "data/board.h"
#include "data/command_state.h"
#include "data/hex_pieces.h"
#include "data/options.h"
#include "data/slot_order.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace {

std::vector<std::int32_t> copy_list(const std::int32_t* list, int size) {
    return std::vector<std::int32_t>(list, list + size);
}
// A list of another size is ignored, so the empty lists left by a failed save leave the live
// arrays untouched.
void put_list(const std::vector<std::int32_t>& from, std::int32_t* list, int size) {
    if (from.size() == static_cast<std::size_t>(size)) std::copy(from.begin(), from.end(), list);
}

void add_to_pool(std::int64_t pool, int by) {
    if (pool_struct* p = live_pool_record(pool)) {
        // The count is kept between 0 and class_end - 1, so it can never become the class_end mark
        // that live_pool_record and recount_pool_pieces read as the end of the pool list.
        if (by < 0 && p->piece_count > 0) --p->piece_count;
        if (by > 0 && p->piece_count < class_end - 1) ++p->piece_count;
    }
}

// Takes a piece off wherever it lies (a hex or a pool), leaving its location to the caller.
void lift(piece_struct& p) {
    // Free and end-marked pieces are counted nowhere, so there is nothing to take off.
    if (p.location == location_free || p.location == location_end) return;
    if (p.in_pool())
        add_to_pool(p.location, -1);
    else
        add_to_hex_count(p.location, -1);
}

// Makes the piece array reach the piece and gives it the recorded class, drawn with the symbol
// the class had then. Null when the index cannot be a piece.
piece_struct* restore_piece(std::int64_t piece, std::int64_t class_index, std::int64_t symbol) {
    if (piece < 0 || piece >= max_pieces) return nullptr;
    // Growing the array is for pieces past its end only (finding the end walks it).
    if (!piece_slot_record(piece) && !ensure_piece_index(static_cast<int>(piece))) return nullptr;
    piece_struct& p = game->piece_array[static_cast<std::size_t>(piece)];
    // A class counts as present when its slot lies before the array's last entry and is not an end
    // mark; otherwise ensure_class_index is asked to make it reach that index.
    const bool class_there =
        class_index >= 0 && class_index < max_classes &&
        (static_cast<std::size_t>(class_index) + 1 < game->class_array.size() &&
                 game->class_array[static_cast<std::size_t>(class_index)].symbol != class_end
             ? true
             : ensure_class_index(static_cast<int>(class_index)) != 0);
    // When the class cannot be reached, the piece is still returned with its old class, so callers
    // go on placing it.
    if (class_there) {
        class_struct& c = game->class_array[static_cast<std::size_t>(class_index)];
        p.class_index = static_cast<std::int32_t>(class_index);
        // The end and free marks are no symbols: forcing one would end the class list here.
        if (symbol >= 0 && symbol < class_end) c.symbol = static_cast<std::int32_t>(symbol);
        if (c.is_card()) p.value_types[0] = value_type_card;
    }
    return &p;
}

// The piece is lifted first so the count of its old hex or pool drops before the new hex's count
// rises.
void put_on_hex(piece_struct& p, std::int64_t hex) {
    lift(p);
    p.location = static_cast<std::int32_t>(hex);
    p.flags &= static_cast<std::uint8_t>(~piece_flag_in_pool);
    add_to_hex_count(hex, 1);
    const auto& pieces = game->piece_array;
    // note_piece_moved is only told about pieces inside the piece array, given by their index.
    if (!pieces.empty() && &p >= pieces.data() && &p < pieces.data() + pieces.size())
        note_piece_moved(static_cast<std::int32_t>(&p - pieces.data()), location_free,
                         static_cast<std::int32_t>(hex));
}

void put_in_pool(piece_struct& p, std::int64_t pool) {
    lift(p);
    p.location = static_cast<std::int32_t>(pool);
    p.flags |= piece_flag_in_pool;
    add_to_pool(pool, 1);
}

void take_out_of_game(piece_struct& p) {
    lift(p);
    p.location = location_free;
    p.flags &= static_cast<std::uint8_t>(~piece_flag_in_pool);
}

// Pieces may be listed more than once; hexes are listed once each, and only those on the map.
void note(replay_effect* e, std::int64_t piece, std::int64_t hex = -1) {
    if (!e) return;
    if (piece >= 0) e->pieces.push_back(static_cast<std::int32_t>(piece));
    if (replay_on_map(hex) && std::find(e->hexes.begin(), e->hexes.end(), hex) == e->hexes.end())
        e->hexes.push_back(static_cast<std::int32_t>(hex));
}

void replay_move(const record_fields& f, replay_effect* e) {
    const auto pieces = f.numbers("piece"), classes = f.numbers("class"), symbols = f.numbers("symbol");
    const auto path = f.numbers("hex");
    // A path that is empty or ends off the map moves nothing. The start hex and every path hex are
    // noted even when no piece can be restored.
    if (path.empty() || !replay_on_map(path.back())) return;
    const std::int64_t start = f.number("start"), end = path.back();
    note(e, -1, start);
    for (std::int64_t hex : path)
        note(e, -1, hex);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The piece, class and symbol lists are read in step: entry i of each belongs to the same
        // piece.
        piece_struct* p = restore_piece(pieces[i], classes[i], symbols[i]);
        if (!p) continue;
        // Each piece keeps the hidden state it had: the record holds only the lowest of them.
        put_on_hex(*p, end);
        p->flags |= piece_flag_moved;
        note(e, pieces[i]);
    }
}

void replay_combat(const record_fields& f, replay_effect* e) {
    const std::int64_t attackers = f.number("attackers");
    const auto pieces = f.numbers("piece"), classes = f.numbers("class"), symbols = f.numbers("symbol"),
               hexes = f.numbers("location");
    // The first `attackers` pieces are marked attacked and the rest defended; with attackers = 2
    // and four pieces, pieces 0 and 1 attack and 2 and 3 defend.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        piece_struct* p = restore_piece(pieces[i], classes[i], symbols[i]);
        if (!p) continue;
        // The piece is only moved when it lies elsewhere or in a pool, so a piece already on its
        // hex keeps its counts unchanged.
        if (replay_on_map(hexes[i]) && (p->location != hexes[i] || p->in_pool())) put_on_hex(*p, hexes[i]);
        p->flags |= static_cast<std::int64_t>(i) < attackers ? piece_flag_attacked : piece_flag_defended;
        note(e, pieces[i], p->location);
    }
}

void replay_removal(const record_fields& f, replay_effect* e) {
    const std::int64_t piece = f.number("piece");
    // Only existing slots are touched; a removal never grows the piece array.
    piece_struct* p = piece_slot_record(piece);
    if (!p) return;
    const std::int32_t was = p->location;
    // A pool flag naming a pool that is not live sends the piece out of the game instead.
    if (f.number("pool flag") != 0 && live_pool_record(f.number("pool")))
        put_in_pool(*p, f.number("pool"));
    else
        take_out_of_game(*p);
    note(e, piece, was);
}

void replay_addition(const record_fields& f, replay_effect* e) {
    const std::int64_t hex = f.number("location");
    if (!replay_on_map(hex)) return;
    piece_struct* p = restore_piece(f.number("piece"), f.number("class"), f.number("symbol"));
    if (!p) return;
    // A piece marked as pooled yet free has all its flags cleared before it is placed.
    if (f.number("pool flag") != 0 && p->in_pool() && p->location == location_free) p->flags = 0;
    put_on_hex(*p, hex);
    // The recorded pool loses one piece, since the added piece came out of it.
    if (f.number("pool flag") != 0) add_to_pool(f.number("pool"), -1);
    // Hidden states run from 0 to 2; larger recorded values become 2.
    p->hidden = static_cast<std::uint8_t>(std::min<std::int64_t>(f.number("hidden"), 2));
    note(e, f.number("piece"), hex);
}

void replay_class_change(const record_fields& f, replay_effect* e) {
    const std::int64_t piece = f.number("piece");
    // Checking the slot first keeps restore_piece from growing the array for a piece that never
    // existed.
    if (!piece_slot_record(piece)) return;
    piece_struct* p = restore_piece(piece, f.number("new class"), f.number("new symbol"));
    if (p) note(e, piece, p->location);
}

void replay_class_deleted(const record_fields& f, replay_effect* e) {
    const std::int64_t c = f.number("class");
    // Out-of-range classes are ignored. Every piece of the class is taken out of play before its
    // slot is marked free.
    if (c < 0 || static_cast<std::size_t>(c) >= class_end_index()) return;
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(game->piece_array.size()));
    for (int i = 0; i < end; ++i) {
        piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        if (p.location == location_free || p.class_index != c) continue;
        const std::int32_t was = p.location;
        take_out_of_game(p);
        note(e, i, was);
    }
    game->class_array[static_cast<std::size_t>(c)].symbol = class_free;
}

void replay_reveal(const record_fields& f, replay_effect* e) {
    for (std::int64_t piece : f.numbers("piece"))
        if (piece_struct* p = piece_slot_record(piece)) {
            p->hidden = 0;
            note(e, piece, p->location);
        }
    // The whole map is marked as changed, not only the hexes of the revealed pieces.
    if (e) e->whole_map = true;
}

void replay_hidden_change(const record_fields& f, replay_effect* e) {
    const std::int64_t piece = f.number("piece"), state = f.number("new hidden");
    piece_struct* p = piece_slot_record(piece);
    // An out-of-range state leaves the piece as it was.
    if (!p || state < 0 || state > 2) return;
    p->hidden = static_cast<std::uint8_t>(state);
    note(e, piece, p->location);
}

void replay_slot_reveal(const record_fields& f, replay_effect* e) {
    // One byte per slot, in slot order; only slots below both piece_end_index and the array's size
    // are set, and bytes above 2 are skipped.
    const std::string states = f.bytes("hidden states");
    const std::size_t n =
        std::min(states.size(), static_cast<std::size_t>(std::max(0, game->piece_end_index)));
    for (std::size_t s = 0; s < n && s < game->piece_array.size(); ++s) {
        const auto state = static_cast<std::uint8_t>(states[s]);
        if (state <= 2) game->piece_array[s].hidden = state;
    }
    if (e) e->whole_map = true;
}

void replay_piece_order(const record_fields& f) {
    move_slot(game->piece_array, f.number("old index"), f.number("new index"), game->piece_end_index);
}

// A card entering a pool lies in it as the live command leaves it.
void card_into_pool(piece_struct& p, std::int64_t card, std::int64_t pool) {
    if (!live_pool_record(pool)) return;
    put_in_pool(p, pool);
    set_card_visibility_in_pool(static_cast<int>(card), static_cast<int>(pool));
}

// Card records that name a card and where it went, as the live commands leave it.
void replay_card(const history_record& r, const record_fields& f, replay_effect* e) {
    // Only existing slots are handled; a card record never grows the piece array.
    const std::int64_t card = f.number("card");
    piece_struct* p = piece_slot_record(card);
    if (!p) return;
    const std::int32_t was = p->location;
    // Code and sub-code are joined as code * 10 + sub, so a hand record with sub-code 6 is matched
    // as history_code_hand * 10 + 6.
    switch (r.code * 10 + r.sub) {
    case history_code_deck * 10 + 5:
    case history_code_hand * 10 + 6:
        // The card lies as it was played, face up or face down, whatever it was before.
        if (replay_on_map(f.number("location"))) {
            put_on_hex(*p, f.number("location"));
            p->hidden = card_hidden_state(f.number("face") != 0);
        }
        break;
    case history_code_hand * 10 + 1:
    case history_code_hand * 10 + 4:
        card_into_pool(*p, card, f.number("hand"));
        break;
    case history_code_hand * 10 + 2:
    case history_code_hand * 10 + 3:
        card_into_pool(*p, card, f.number("other pool"));
        break;
    case history_code_board_card * 10 + 1:
    case history_code_board_card * 10 + 2:
        card_into_pool(*p, card, f.number("pool"));
        break;
    case history_code_board_card * 10 + 3:
        // The byte after the flip says whether the card lies face down.
        p->hidden = card_hidden_state(f.number("after") == 0);
        break;
    // Other sub-codes change nothing and note nothing.
    default:
        return;
    }
    // Both the card's old location and its new one are noted, so the hex it left and the hex it
    // reached are both redrawn.
    note(e, card, was);
    note(e, -1, p->location);
}

} // namespace

bool replay_on_map(std::int64_t hex) {
    return hex >= 0 && hex < board->hex_count;
}

void add_to_hex_count(std::int64_t hex, int by) {
    auto& counts = board->hex_piece_counts;
    // Hexes past the count array are skipped, and a count never drops below 0.
    if (!replay_on_map(hex) || static_cast<std::size_t>(hex) >= counts.size()) return;
    auto& c = counts[static_cast<std::size_t>(hex)];
    c = std::max(0, c + by);
}

pool_struct* live_pool_record(std::int64_t pool) {
    auto& a = game->pool_array;
    // The array's last entry is never taken as a pool. Any class_end mark at or before the index
    // means the pool lies past the list's end: with counts [3, class_end, 5], pool 2 gives null.
    if (pool < 0 || static_cast<std::size_t>(pool) + 1 >= a.size()) return nullptr;
    for (std::size_t i = 0; i <= static_cast<std::size_t>(pool); ++i)
        if (a[i].piece_count == class_end) return nullptr;
    pool_struct& p = a[static_cast<std::size_t>(pool)];
    // A slot marked class_free is a freed pool.
    return p.piece_count == class_free ? nullptr : &p;
}

piece_struct* piece_slot_record(std::int64_t piece) {
    // Slots at or past piece_end_index are not pieces even when the array holds them.
    if (piece < 0 || piece >= game->piece_end_index ||
        static_cast<std::size_t>(piece) >= game->piece_array.size())
        return nullptr;
    return &game->piece_array[static_cast<std::size_t>(piece)];
}

std::int64_t record_fields::number(const char* name, int repeat, std::int64_t missing) const {
    // The first visit with this name and repeat is used; `missing` is returned when the walk never
    // reached the field.
    for (const auto& v : visits)
        if (v.repeat == repeat && std::string_view(v.step->name) == name) return v.value;
    return missing;
}

std::vector<std::int64_t> record_fields::numbers(const char* name) const {
    std::vector<std::int64_t> out;
    // Every repeat is collected, in the order the walk visited them.
    for (const auto& v : visits)
        if (std::string_view(v.step->name) == name) out.push_back(v.value);
    return out;
}

std::string record_fields::bytes(const char* name) const {
    for (const auto& v : visits) {
        if (std::string_view(v.step->name) != name || !stream) continue;
        std::size_t n = v.size;
        // A name shorter than 25 bytes ends with its 0; one of 25 has none.
        if (v.step->type == field_type::name && n > 0 && (*stream)[v.offset + n - 1] == 0) --n;
        return std::string(reinterpret_cast<const char*>(stream->data() + v.offset), n);
    }
    return {};
}

bool read_record_fields(const byte_vector& stream, const history_record& record, record_fields& out) {
    out.visits.clear();
    // The stream is set even when the walk fails, and a failed walk leaves the visits it made in
    // `out`.
    out.stream = &stream;
    if (!record.layout || stream.empty()) return false;
    std::size_t length = 0;
    // The stream's last byte is left out of the walk. The result is true only when the whole
    // layout walks cleanly.
    return walk_record_fields(stream.data(), stream.size() - 1, record.payload, *record.layout, length,
                              [&out](const field_visit& v) { out.visits.push_back(v); }) ==
           history_walk_status::ok;
}

bool save_replay_state(replay_saved_state& s) {
    // Everything is copied before the replay changes the live game; if any copy cannot be
    // allocated, the saved state is emptied and false is returned.
    try {
        s.classes = game->class_array;
        s.pieces = game->piece_array;
        s.piece_end_index = game->piece_end_index;
        s.pools = game->pool_array;
        s.game_turn = game->game_turn;
        s.move_path = copy_list(move_path, move_path_capacity);
        s.selected_pieces = copy_list(selected_pieces, selected_pieces_capacity);
        s.attacker_list = copy_list(attacker_list, combat_list_capacity);
        s.defender_list = copy_list(defender_list, combat_list_capacity);
        s.action_selection = copy_list(action_selection, action_selection_capacity);
        s.cycle_list = copy_list(cycle_list, cycle_list_capacity);
        s.operation_mode = operation_mode;
    } catch (const std::bad_alloc&) {
        s = replay_saved_state{};
        return false;
    }
    return true;
}

// The arrays are swapped, so afterwards `s` holds the replay's arrays. The hex and pool counts are
// rebuilt last because they follow from the restored pieces.
void restore_replay_state(replay_saved_state& s) {
    game->class_array.swap(s.classes);
    game->piece_array.swap(s.pieces);
    game->piece_end_index = s.piece_end_index;
    game->pool_array.swap(s.pools);
    game->game_turn = s.game_turn;
    put_list(s.move_path, move_path, move_path_capacity);
    put_list(s.selected_pieces, selected_pieces, selected_pieces_capacity);
    put_list(s.attacker_list, attacker_list, combat_list_capacity);
    put_list(s.defender_list, defender_list, combat_list_capacity);
    put_list(s.action_selection, action_selection, action_selection_capacity);
    put_list(s.cycle_list, cycle_list, cycle_list_capacity);
    operation_mode = s.operation_mode;
    recount_hexes_and_pools();
}

void recount_pool_pieces() {
    auto& pools = game->pool_array;
    std::size_t live_pools = 0;
    // Live pools are the slots before the first class_end mark; freed slots among them keep their
    // class_free mark and are not counted.
    while (live_pools < pools.size() && pools[live_pools].piece_count != class_end)
        ++live_pools;
    for (std::size_t k = 0; k < live_pools; ++k)
        if (pools[k].piece_count != class_free) pools[k].piece_count = 0;
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(game->piece_array.size()));
    for (int i = 0; i < end; ++i) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        // Only pooled pieces whose pool is live and not freed are counted.
        if (p.location == location_free || !p.in_pool()) continue;
        if (p.location >= 0 && static_cast<std::size_t>(p.location) < live_pools &&
            pools[static_cast<std::size_t>(p.location)].piece_count != class_free)
            ++pools[static_cast<std::size_t>(p.location)].piece_count;
    }
}

void recount_hexes_and_pools() {
    rebuild_hex_piece_counts();
    recount_pool_pieces();
}

replay_contents replay_stream_contents(const byte_vector& stream) {
    // A stream that is only its end mark holds nothing to play.
    if (stream.empty() || (stream.size() == 1 && stream[0] == 0xFE)) return replay_contents::empty;
    history_walker w(stream);
    if (w.status() != history_walk_status::ok) return replay_contents::corrupt;
    // A header followed straight by the end mark holds no record.
    if (stream[w.header_length()] == 0xFE) return replay_contents::empty;
    history_record first;
    // The stream is playable only when its first record can be read.
    return w.next(first) ? replay_contents::playable : replay_contents::corrupt;
}

bool set_replay_start_pieces(const byte_vector& stream) {
    // A stream that is only its end mark holds no snapshot: no pieces, turn 0.
    const bool bare = !stream.empty() && stream[0] == 0xFE;
    history_walker walker(stream);
    if (!bare && walker.status() != history_walk_status::ok) return false;
    // Counts are two bytes in base 250. Bytes 1 and 4 give 254 entries, and so 253 pieces, since
    // the count is one more than the pieces.
    const std::size_t entries = bare ? 1 : static_cast<std::size_t>(stream[0]) * 250 + stream[1];
    const std::size_t pieces = entries > 0 ? entries - 1 : 0;
    const std::size_t classes = class_end_index();
    std::vector<piece_struct> rebuilt;
    try {
        // One more slot than the pieces holds the end mark.
        rebuilt.resize(pieces + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t i = 0; i < pieces; ++i) {
        // Each piece entry is five bytes after the two count bytes: class (two bytes), location
        // (two bytes), then hidden state.
        const std::uint8_t* e = stream.data() + 2 + 5 * i;
        piece_struct& p = rebuilt[i];
        std::int32_t c = e[0] * 250 + e[1];
        const std::int32_t location = e[2] * 250 + e[3];
        // A class past the class list falls back to class 0.
        if (static_cast<std::size_t>(c) >= classes) c = 0;
        p.class_index = c;
        p.location = location;
        p.hidden = std::min<std::uint8_t>(e[4], 2);
        // Locations at or above history_location_in_pool mark a piece lying in a pool.
        p.flags = location >= history_location_in_pool ? piece_flag_in_pool : 0;
        if (c < static_cast<std::int32_t>(classes) &&
            game->class_array[static_cast<std::size_t>(c)].is_card())
            p.value_types[0] = value_type_card;
    }
    rebuilt.back() = piece_struct{};
    rebuilt.back().location = location_end;
    game->piece_array.swap(rebuilt);
    game->piece_end_index = static_cast<std::int32_t>(pieces);
    const std::size_t header = walker.header_length();
    // The turn is the header's last two bytes, in base 250; bytes 0 and 12 give turn 12.
    game->game_turn = !bare && header >= 2 ? stream[header - 2] * 250 + stream[header - 1] : 0;
    recount_hexes_and_pools();
    return true;
}

// Returns false only when the record's fields cannot be read; a record of any other code is
// accepted and changes nothing.
bool apply_history_record(const byte_vector& stream, const history_record& r, replay_effect* e) {
    record_fields f;
    if (!read_record_fields(stream, r, f)) return false;
    switch (r.code) {
    case history_code_move:
        replay_move(f, e);
        break;
    case history_code_combat:
        replay_combat(f, e);
        break;
    case history_code_remove_piece_v1:
    // Both removal codes are read by the same field names, so one handler serves them.
    case history_code_remove_piece:
        replay_removal(f, e);
        break;
    case history_code_add_piece:
        replay_addition(f, e);
        break;
    case history_code_change_class:
        replay_class_change(f, e);
        break;
    case history_code_delete_class:
        replay_class_deleted(f, e);
        break;
    case history_code_move_reveal:
    case history_code_range_reveal_list:
        replay_reveal(f, e);
        break;
    case history_code_change_hidden:
        replay_hidden_change(f, e);
        break;
    case history_code_deck:
    case history_code_hand:
    case history_code_board_card:
        replay_card(r, f, e);
        break;
    case history_code_piece_order:
        replay_piece_order(f);
        break;
    case history_code_los_reveal:
    case history_code_range_reveal:
        replay_slot_reveal(f, e);
        break;
    default:
        break; // the record shows something, or nothing, and changes no piece
    }
    return true;
}
