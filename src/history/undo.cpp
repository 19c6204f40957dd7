/*
 * Undoes the last action in the game's history stream. last_undoable_action walks the records for
 * the final one, folding a trailing add-group record and the add-piece records behind it into one
 * target. undo_refused, undo_target_fits_game and class_gone then decide whether it may go, and
 * undo_last_action asks the user, can show it first through undo_view_hook, consults the caller's
 * rule and calls undo_action. undo_action dispatches by record code to helpers that put pieces,
 * classes and values back, then cuts the stream at cut_at, closes it with 0xFE and sets
 * game_modified. All refusals come before any change, so a refused undo leaves the game and stream
 * as they were.
 */
#include "undo.h"

#include "data/board.h"
#include "data/command_state.h"
#include "data/hex_pieces.h"
#include "data/hooks.h"
#include "data/records.h"
#include "history/replay.h"
#include "platform/boxes.h"

#include <algorithm>
#include <cstring>
#include <set>

// Set by whoever can show the replay; called with the target's cut_at only when the user picks
// Yes, and skipped while empty.
std::function<void(std::size_t)> undo_view_hook;

namespace {

// Checks bounds only: a class slot whose symbol is class_free still counts here, which is why
// undo_class_deleted tests the symbol separately.
bool live_class(std::int64_t c) {
    return c >= 0 && static_cast<std::size_t>(c) < class_end_index();
}

// The pieces that earlier moves (before `until`) or combats moved or fought with.
struct earlier_flags {
    std::set<std::int64_t> moved, attacked, defended;
};
// Walks from the first record and stops at the first record starting at or after `until`, or where
// the walk fails, so the record being undone never counts. In a combat record the first
// `attackers` pieces are attackers and the rest defenders: attackers 2 with pieces {5, 9, 12}
// marks 5 and 9 attacked and 12 defended; a missing count reads -1, making every piece a defender.
// Records whose fields cannot be read are skipped.
earlier_flags flags_before(const byte_vector& stream, std::size_t until) {
    earlier_flags out;
    history_walker w(stream);
    history_record r;
    while (w.next(r) && r.start < until) {
        if (r.code != history_code_move && r.code != history_code_combat) continue;
        record_fields f;
        if (!read_record_fields(stream, r, f)) continue;
        const auto pieces = f.numbers("piece");
        if (r.code == history_code_move) {
            out.moved.insert(pieces.begin(), pieces.end());
            continue;
        }
        const std::int64_t attackers = f.number("attackers");
        for (std::size_t i = 0; i < pieces.size(); ++i)
            (static_cast<std::int64_t>(i) < attackers ? out.attacked : out.defended).insert(pieces[i]);
    }
    return out;
}

// Every named piece goes back to the record's start hex from whatever hex it is on now, not from
// the record's destination; pieces freed or pooled since are left alone. The moved flag is rebuilt
// from earlier moves instead of just cleared.
void undo_move(const record_fields& f, const earlier_flags& before) {
    const std::int64_t start = f.number("start");
    // An off-map start refuses the whole record, so no piece is moved.
    if (!replay_on_map(start)) return;
    for (std::int64_t piece : f.numbers("piece")) {
        piece_struct* p = piece_slot_record(piece);
        if (!p || p->location == location_free || p->in_pool()) continue;
        const std::int32_t from = p->location;
        // The old hex loses its count and note_piece_moved hears the old location before
        // `location` is overwritten.
        add_to_hex_count(from, -1);
        note_piece_moved(static_cast<std::int32_t>(piece), from, static_cast<std::int32_t>(start));
        p->location = static_cast<std::int32_t>(start);
        add_to_hex_count(start, 1);
        p->flags &= static_cast<std::uint8_t>(~piece_flag_moved);
        if (before.moved.count(piece)) p->flags |= piece_flag_moved;
        // Drawn once it has gone.
        redraw_map_hex(from);
    }
    // The start hex is drawn once, after all the pieces have arrived.
    redraw_map_hex(start);
}

// Both combat flags are rebuilt from earlier combats, so a piece that also fought in an earlier
// one keeps its flag.
void undo_combat(const record_fields& f, const earlier_flags& before) {
    for (std::int64_t piece : f.numbers("piece")) {
        piece_struct* p = piece_slot_record(piece);
        if (!p) continue;
        p->flags &= static_cast<std::uint8_t>(~(piece_flag_attacked | piece_flag_defended));
        if (before.attacked.count(piece)) p->flags |= piece_flag_attacked;
        if (before.defended.count(piece)) p->flags |= piece_flag_defended;
        redraw_map_hex(p->location);
    }
}

// A name as a piece's name field keeps it (cut to the field, up to its first 0).
std::string name_of_field(const std::string& text) {
    // Both the record's name and the slot's name pass through the same field size, so a record
    // name longer than the field still matches the piece.
    char field[sizeof piece_struct::name];
    set_name(field, text);
    return name_of(field);
}

// Three cases. A piece that went to a pool and still lies there leaves it, and the pool count
// drops. A free slot with the record's class and name is reused as it stands. Otherwise the piece
// is rebuilt. In every case it ends on the record's hex with the pool flag cleared.
void undo_removal(const record_fields& f) {
    const std::int64_t piece = f.number("piece"), hex = f.number("location"), cls = f.number("class");
    // An off-map hex leaves the game untouched.
    if (!replay_on_map(hex)) return;
    piece_struct* p = piece_slot_record(piece);
    const bool to_pool = f.number("pool flag") != 0;
    const std::int64_t pool = f.number("pool");
    // The pool count is lowered only while above 0, so it never goes negative.
    if (p && to_pool && p->in_pool() && p->location == pool) {
        if (pool_struct* k = live_pool_record(pool); k && k->piece_count > 0) --k->piece_count;
    } else if (p && !to_pool && p->location == location_free && p->class_index == cls &&
               name_of(p->name) == name_of_field(f.bytes("piece name"))) {
        // The slot still holds the piece as it was: it comes back with its own values, kinds and
        // facing, which may differ from its class's. (A slot closed up by a save is blank, and
        // one used and freed again holds another piece's name: the piece is then made anew from
        // its record and its class.)
    } else {
        // Back in the slot the history names it by, so that the records before this one still
        // find it there; after a save and reopen that slot may lie past the end of the pieces.
        int made = -1;
        // The record's own slot is used when it is below max_pieces, free or past the end, and can
        // be grown to and initialised; if any of that fails, add_piece supplies some other slot.
        if (piece >= 0 && piece < max_pieces && (!p || p->location == location_free) &&
            ensure_piece_index(static_cast<int>(piece)) && init_piece_record(static_cast<int>(piece)))
            made = static_cast<int>(piece);
        else
            made = add_piece();
        // With no slot to be had nothing is put back.
        if (made < 0) return;
        // Looked up only now, after the slot has been made, rather than reusing the earlier
        // pointer.
        p = &game->piece_array[static_cast<std::size_t>(made)];
        // Values and value types come from the class; with no live class they stay as the new slot
        // has them.
        if (live_class(cls)) {
            const class_struct& c = game->class_array[static_cast<std::size_t>(cls)];
            p->class_index = static_cast<std::int32_t>(cls);
            p->values = c.values;
            std::memcpy(p->value_types, c.value_types, sizeof p->value_types);
        }
        set_name(p->name, f.bytes("piece name"));
    }
    // A piece taken out of its pool keeps its own hidden state; any other gets the record's,
    // clamped to 0..2, so 5 becomes 2 and a missing field (-1) becomes 0.
    if (!to_pool || !p->in_pool())
        p->hidden = static_cast<std::uint8_t>(std::clamp<std::int64_t>(f.number("hidden"), 0, 2));
    p->flags &= static_cast<std::uint8_t>(~piece_flag_in_pool);
    p->location = static_cast<std::int32_t>(hex);
    add_to_hex_count(hex, 1);
    // The index is taken from the pointer, since the piece may sit in a different slot than the
    // record names.
    note_piece_moved(static_cast<std::int32_t>(p - game->piece_array.data()), location_free,
                     static_cast<std::int32_t>(hex));
    redraw_map_hex(hex);
}

// Only a piece still on the map is taken off. If the record says it came from a pool that still
// exists, it goes back into that pool; otherwise its slot is freed and held_pieces_after_removal
// is told its index.
void undo_addition(const record_fields& f) {
    const std::int64_t piece = f.number("piece");
    piece_struct* p = piece_slot_record(piece);
    if (!p || p->location == location_free || p->in_pool()) return;
    const std::int32_t hex = p->location;
    add_to_hex_count(hex, -1);
    const std::int64_t pool = f.number("pool");
    if (f.number("pool flag") != 0 && live_pool_record(pool)) {
        p->flags |= piece_flag_in_pool;
        p->location = static_cast<std::int32_t>(pool);
        // The count is raised only while below class_end - 1.
        if (pool_struct* k = live_pool_record(pool); k->piece_count < class_end - 1) ++k->piece_count;
    } else {
        p->location = location_free;
        held_pieces_after_removal(static_cast<std::int32_t>(piece));
    }
    redraw_map_hex(hex);
}

// The old class is restored only when its index is within the class list.
void undo_class_change(const record_fields& f) {
    piece_struct* p = piece_slot_record(f.number("piece"));
    const std::int64_t old = f.number("old class");
    if (!p || !live_class(old)) return;
    p->class_index = static_cast<std::int32_t>(old);
    redraw_map_hex(p->location);
}

// Kind 'U' or 'u' names a piece and any other kind a class. The slot must be 0..7 and the old
// value exactly 4 bytes; those bytes replace the slot's value and the old type is stored cut to
// one byte, so slot 3 puts the bytes in values[3] and the type in value_types[3].
void undo_value_change(const record_fields& f) {
    const std::int64_t kind = f.number("kind"), slot = f.number("slot"), index = f.number("index"),
                       type = f.number("old type");
    const std::string old = f.bytes("old value");
    if (slot < 0 || slot > 7 || old.size() != 4) return;
    auto put = [&](value_bytes& values, std::uint8_t* types) {
        std::memcpy(values[static_cast<std::size_t>(slot)].data(), old.data(), 4);
        types[slot] = static_cast<std::uint8_t>(type);
    };
    if (kind == 'U' || kind == 'u') {
        piece_struct* p = piece_slot_record(index);
        if (!p) return;
        put(p->values, p->value_types);
        redraw_map_hex(p->location);
    } else if (live_class(index)) {
        class_struct& c = game->class_array[static_cast<std::size_t>(index)];
        put(c.values, c.value_types);
    }
}

// The class comes back only when its slot is still marked class_free; its symbol is then taken
// from the record.
void undo_class_deleted(const record_fields& f) {
    const std::int64_t c = f.number("class");
    if (live_class(c) && game->class_array[static_cast<std::size_t>(c)].symbol == class_free) {
        game->class_array[static_cast<std::size_t>(c)].symbol = static_cast<std::int32_t>(f.number("symbol"));
        return;
    }
    message_box("Restore Piece Class Failed",
                "The piece class has already been overwritten\n\rand can not be restored", box_buttons::ok,
                box_icon::stop);
}

} // namespace

// Walks the whole stream and keeps the last record read. An add-group record opens a group; each
// add-piece record behind it that fits joins it, and any other record ends it. For example a group
// of total 3 at hex 40 followed by two add-piece records at hex 40 not from a pool gives a target
// whose record is the second add-piece, with both pieces in group_pieces and cut_at at the group's
// start, so the group record leaves too.
std::optional<undo_target> last_undoable_action(const byte_vector& stream, bool* damaged) {
    history_walker w(stream);
    history_record r;
    std::optional<history_record> last, group;
    std::vector<history_record> group_pieces;
    std::int64_t group_total = 0, group_location = -1;
    // A group's pieces are the add-piece records right behind its record, new pieces (none from a
    // pool) placed at its hex, no more than it counts.
    auto of_group = [&](const history_record& added) {
        // Once the group holds `total` pieces, a further add-piece record ends the group instead
        // of joining it.
        if (!group || static_cast<std::int64_t>(group_pieces.size()) >= group_total) return false;
        const auto location = record_field(stream, added, "location");
        const auto from_pool = record_field(stream, added, "pool flag");
        return location && from_pool && location->value == group_location && from_pool->value == 0;
    };
    while (w.next(r)) {
        last = r;
        if (r.code == history_code_add_group) {
            group = r;
            group_pieces.clear();
            record_fields f;
            const bool read = read_record_fields(stream, r, f);
            // A group record that cannot be read counts 0 pieces, so nothing can join it.
            group_total = read ? f.number("total") : 0;
            group_location = read ? f.number("location") : -1;
        } else if (r.code == history_code_add_piece && of_group(r)) {
            group_pieces.push_back(r);
        } else {
            group.reset();
            group_pieces.clear();
        }
    }
    // Any walk that ends other than at the stream's end counts as damage, even when records were
    // read before it.
    if (damaged) *damaged = w.status() != history_walk_status::end;
    if (w.status() != history_walk_status::end || !last) return std::nullopt;
    undo_target t;
    t.record = *last;
    t.cut_at = last->start;
    if (last->code == history_code_add_piece && group && !group_pieces.empty()) {
        t.group = group;
        t.group_pieces = group_pieces;
        t.cut_at = group->start;
    }
    return t;
}

namespace {

// Checks, code by code, that what undo_action will index exists: piece slots, on-map hexes, a
// non-negative class index, a slot and value type. Codes not listed pass.
bool record_fits_game(const byte_vector& stream, const history_record& r) {
    record_fields f;
    if (!read_record_fields(stream, r, f)) return false;
    auto pieces_exist = [&] {
        for (std::int64_t piece : f.numbers("piece"))
            if (!piece_slot_record(piece)) return false;
        return true;
    };
    switch (r.code) {
    case history_code_move: {
        if (!pieces_exist() || !replay_on_map(f.number("start"))) return false;
        for (std::int64_t hex : f.numbers("hex"))
            if (!replay_on_map(hex)) return false;
        return true;
    }
    case history_code_combat:
        return pieces_exist();
    // A class index past the class list is no damage: the list may have been replaced since
    // (an import writes no record); class_gone says so plainly.
    case history_code_remove_piece_v1:
    case history_code_remove_piece:
        return replay_on_map(f.number("location")) && f.number("class") >= 0;
    case history_code_add_piece:
        return pieces_exist() && replay_on_map(f.number("location"));
    case history_code_change_class:
        return pieces_exist() && f.number("old class") >= 0;
    case history_code_change_value: {
        // The type byte goes back as it was stored: a value kind 0..3, the card mark 10 in the
        // first slot, or in a card's second slot its deck's number (a class) or who knows it (a
        // piece), which may be any byte.
        const std::int64_t slot = f.number("slot"), type = f.number("old type"), kind = f.number("kind");
        const std::int64_t index = f.number("index");
        const bool of_piece = kind == 'U' || kind == 'u';
        const piece_struct* p = of_piece ? piece_slot_record(index) : nullptr;
        // A piece index must name a slot; a class index need only be non-negative, as a class past
        // the list is class_gone's concern.
        if (of_piece ? p == nullptr : index < 0) return false;
        const bool card = of_piece ? p->is_card()
                                   : live_class(index) && game->class_array[static_cast<std::size_t>(index)].is_card();
        if (slot < 0 || slot > 7) return false;
        // Slot 1 of a card class or card piece takes any type byte: type 42 passes there but fails
        // in slot 2.
        return type <= 3 || (slot == 0 && type == value_type_card) || (slot == 1 && card);
    }
    default:
        return true;
    }
}

// Whether undoing the record needs a class the game no longer has, and what to tell the user.
std::optional<std::string> class_gone(const byte_vector& stream, const history_record& r) {
    record_fields f;
    if (!read_record_fields(stream, r, f)) return std::nullopt;
    switch (r.code) {
    case history_code_remove_piece_v1:
    case history_code_remove_piece: {
        // Only removals, class changes and class-value changes can need a class; each case yields
        // the text shown to the user.
        const piece_struct* p = piece_slot_record(f.number("piece"));
        // A piece still lying in the pool it went to comes back as it is.
        if (f.number("pool flag") != 0 && p && p->in_pool() && p->location == f.number("pool"))
            return std::nullopt;
        // The class must lie within the class list for the piece to be rebuilt.
        if (live_class(f.number("class"))) return std::nullopt;
        return std::string(
            "The removed piece was of a class that is no longer in the game \n\r(the class list "
            "was changed since), so it can not be brought back.");
    }
    case history_code_change_class:
        if (live_class(f.number("old class"))) return std::nullopt;
        return std::string("The class the piece had before this change is no longer in the game \n\r(the "
                           "class list was changed since), so the change can not be undone.");
    case history_code_change_value:
        if (f.number("kind") == 'U' || f.number("kind") == 'u' || live_class(f.number("index")))
            return std::nullopt;
        return std::string("The class whose value was changed is no longer in the game \n\r(the class list "
                           "was changed since), so the change can not be undone.");
    default:
        return std::nullopt;
    }
}

} // namespace

// For a group the last add-piece record and every piece record of the group must fit; one misfit
// refuses the whole undo.
bool undo_target_fits_game(const byte_vector& stream, const undo_target& t) {
    if (!record_fits_game(stream, t.record)) return false;
    for (const history_record& r : t.group_pieces)
        if (!record_fits_game(stream, r)) return false;
    return true;
}

// A code listed here has no undo; every other code yields nothing, including those
// undo_action_name does not know, which undo_last_action reports as unknown.
std::optional<undo_refusal> undo_refused(int code) {
    switch (code) {
    case history_code_die_roll:
        return undo_refusal{"Last Action Is A Die Roll",
                            "Die rolls can not be undone or erased from the replay."};
    case history_code_end_multiple_combats:
        return undo_refusal{"Last Action Is A Multiple Combat Definition",
                            "Multiple combat blocks can not be undone or erased from the replay."};
    case history_code_move_reveal:
        return undo_refusal{"Last Action Revealed Hidden Pieces",
                            "Moves that reveal hidden pieces can not be undone."};
    case history_code_range_reveal_list:
        return undo_refusal{"Last Action Revealed Hidden Pieces",
                            "The change of a hidden piece's value to revel it, can not be undone."};
    case history_code_change_hidden:
        return undo_refusal{"Last Action Revealed Hidden Pieces",
                            "Changes in a piece's hidden value can not be undone."};
    case history_code_delete_pool:
        return undo_refusal{"Last Action Delted a Pool",
                            "Once deleted, a pool can not be brought back into the game."};
    case history_code_deck:
    case history_code_hand:
    case history_code_board_card:
        return undo_refusal{"Last Action Involved Cards", "Card actions can not be undone."};
    case history_code_los_reveal:
        return undo_refusal{"Last Action Was an Auto-Reveal", "Auto-Reveal actions can not be undone."};
    case history_code_pool_pick:
        return undo_refusal{"Last Action Was an Piece Selection",
                            "The action of selecting a piece from a pool can not be undone."};
    case history_code_pool_return:
        return undo_refusal{"Last Action Was a Piece Return",
                            "The action of returning a piece to a pool can not be undone."};
    default:
        return std::nullopt;
    }
}

// Each name starts with a space or with "n ", so the result reads "The last action was a Movement"
// or "The last action was an Add Piece". An empty result is how the other functions tell that a
// code cannot be undone.
std::string undo_action_name(const undo_target& t) {
    const char* name = nullptr;
    switch (t.record.code) {
    case history_code_move:
        name = " Movement";
        break;
    case history_code_combat:
        name = " Combat";
        break;
    case history_code_remove_piece_v1:
    case history_code_remove_piece:
        name = " Remove Piece";
        break;
    case history_code_add_piece:
        name = t.group ? "n Add Multiple Pieces (all will be deleted)" : "n Add Piece";
        break;
    case history_code_change_class:
        name = " Flip/Change Class";
        break;
    case history_code_change_value:
        name = " Value Change";
        break;
    case history_code_comment:
        name = "n Add Comment";
        break;
    case history_code_delete_class:
        name = " Delete Class";
        break;
    default:
        return {};
    }
    return std::string("The last action was a") + name;
}

void undo_action(const undo_target& t) {
    byte_vector& stream = game->history_stream;
    // Unknown codes, or a cut point outside the stream, leave both the game and the stream
    // untouched.
    if (undo_action_name(t).empty() || t.cut_at >= stream.size()) return;
    record_fields f;
    if (!read_record_fields(stream, t.record, f)) return;
    switch (t.record.code) {
    case history_code_move:
        // flags_before stops at this record, so the flags come only from actions before it.
        undo_move(f, flags_before(stream, t.record.start));
        break;
    case history_code_combat:
        undo_combat(f, flags_before(stream, t.record.start));
        break;
    case history_code_remove_piece_v1:
    case history_code_remove_piece:
        undo_removal(f);
        break;
    case history_code_add_piece:
        if (!t.group) {
            undo_addition(f);
            break;
        }
        // The group's pieces come off in the reverse of the order they were placed.
        for (auto it = t.group_pieces.rbegin(); it != t.group_pieces.rend(); ++it) {
            record_fields piece_fields;
            // A piece record that cannot be read is skipped but is still cut from the stream with
            // the rest.
            if (read_record_fields(stream, *it, piece_fields)) undo_addition(piece_fields);
        }
        break;
    case history_code_change_class:
        undo_class_change(f);
        break;
    case history_code_change_value:
        undo_value_change(f);
        break;
    case history_code_comment: {
        // A comment written right after a die roll set the roll's comment flag.
        history_walker w(stream);
        history_record r, previous;
        bool has_previous = false;
        // Finds the record just before the comment, as this walker gives no way to step backward.
        while (w.next(r) && r.start < t.record.start) {
            previous = r;
            has_previous = true;
        }
        // The roll's flag is cleared only when the roll ends exactly where the comment begins.
        if (has_previous && previous.code == history_code_die_roll && previous.next() == t.record.start) {
            record_fields roll;
            if (read_record_fields(stream, previous, roll))
                for (const auto& v : roll.visits)
                    if (std::string_view(v.step->name) == "comment flag") stream[v.offset] = 0;
        }
        break;
    }
    case history_code_delete_class:
        undo_class_deleted(f);
        break;
    default:
        return;
    }
    // Everything from cut_at on goes, and the closing 0xFE is appended again so the stream still
    // ends as a stream does.
    stream.resize(t.cut_at);
    stream.push_back(0xFE);
    game_modified = 1;
}

void undo_last_action(const undo_rule& agreed) {
    // An empty rule undoes nothing, silently.
    if (!agreed) return;
    bool damaged = false;
    const auto target = last_undoable_action(game->history_stream, &damaged);
    // A damaged stream is reported even when its earlier records read well.
    if (!target && damaged) {
        message_box("Last Action Damaged", "The record of the last action is damaged and can not be undone.",
                    box_buttons::ok, box_icon::stop);
        return;
    }
    if (!target) {
        message_box("Replay Empty", "There are no actions in the replay \n\rfile to be undone",
                    box_buttons::ok, box_icon::information);
        return;
    }
    const int code = target->record.code;
    if (const auto refusal = undo_refused(code)) {
        message_box(refusal->title, refusal->text, box_buttons::ok, box_icon::stop);
        return;
    }
    const std::string name = undo_action_name(*target);
    // Only named codes are checked here; an unknown code falls through to its own box below.
    if (!name.empty() && !undo_target_fits_game(game->history_stream, *target)) {
        message_box("Last Action Damaged",
                    "The record of the last action names pieces, classes or places \n\rthis game does "
                    "not have.  It can not be undone.",
                    box_buttons::ok, box_icon::stop);
        return;
    }
    if (!name.empty()) {
        if (const auto gone = class_gone(game->history_stream, target->record)) {
            // The record stays: nothing recorded is lost, and what came before it stays done.
            message_box("Class No Longer Exists", *gone, box_buttons::ok, box_icon::stop);
            return;
        }
    }
    if (name.empty()) {
        message_box("Last Action Information",
                    "The last action was an Unknown (Code=" + std::to_string(code) +
                        "). The action can not be un-done.",
                    box_buttons::ok, box_icon::stop);
        return;
    }
    const box_answer a =
        message_box("Last Action Information",
                    name + " command.\n\rDo you want to view this action before undoing it?\n\r\n\r"
                           "(Select Yes to view the action first;  No to Undo now;  \n\ror Cancel to "
                           "abort Undo)",
                    box_buttons::yes_no_cancel, box_icon::question);
    if (a == box_answer::cancel) return;
    if (a == box_answer::yes) {
        // The hook gets cut_at, which for a group is the group record's start.
        if (undo_view_hook) undo_view_hook(target->cut_at);
        if (message_box("Undo Last Action", "Do you still want to undo this action?", box_buttons::yes_no,
                        box_icon::question) != box_answer::yes)
            return;
    }
    // Asked only after the user has confirmed; a refusal here ends the command with no box.
    if (!agreed(*target)) return;
    undo_action(*target);
}
