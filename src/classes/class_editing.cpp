/*
 * Edits a class through a copy held in a class_edit_session. begin_new_class or begin_class_edit
 * fills the copy and snapshots its eight values and value-type bytes. The caller then changes the
 * record, and commit_class_edit writes it into game->class_array, appends one history record per
 * changed value and takes a fresh snapshot. Every scan here stops at class_end_index() and skips
 * class_free slots. delete_class_as_viewer hands delete_class a check whose piece count and
 * consent question depend on what the logged-on player may see.
 */
#include "class_editing.h"

#include "data/history_stream.h"
#include "data/symbols.h"
#include "data/value_text.h"
#include "players/consent.h"
#include "players/visibility.h"

#include <cstring>

int last_selected_class = -1;

namespace {

// The slot add_class will give: the first free record, else the end.
int next_class_slot() {
    // Example: with slots 0 and 2 live and slot 1 class_free, the result is 1; with no free slot
    // it is n, the index of the end record.
    const std::size_t n = class_end_index();
    for (std::size_t i = 0; i < n; ++i)
        if (game->class_array[i].symbol == class_free) return static_cast<int>(i);
    return static_cast<int>(n);
}

// Takes the baseline that commit_class_edit compares against: the values by assignment, the eight
// type bytes by memcpy.
void remember_loaded(class_edit_session& s) {
    s.old_values = s.record.values;
    std::memcpy(s.old_types, s.record.value_types, sizeof s.old_types);
}

} // namespace

int first_class_with_piece_symbol() {
    const std::size_t n = class_end_index();
    for (std::size_t i = 0; i < n; ++i) {
        const class_struct& c = game->class_array[i];
        // A live class counts only when its symbol is a valid piece-symbol index in [0,
        // piece_symbol_count), so a class with a negative or too-large symbol is passed over.
        if (c.symbol != class_free && c.symbol >= 0 && c.symbol < symbols->piece_symbol_count)
            return static_cast<int>(i);
    }
    return -1;
}

class_edit_session begin_new_class() {
    class_edit_session s;
    s.edited = -1;
    const int slot = next_class_slot();
    // With an empty class array there is nothing to copy from, so a default record is used;
    // otherwise class_record_template(slot) supplies the starting record.
    s.record = game->class_array.empty() ? class_struct{} : class_record_template(slot);
    // A record carrying the free or end marker as its symbol would be read by every scan as a free
    // slot or as the end of the list, so the symbol is reset to 0.
    if (s.record.symbol == class_free || s.record.symbol == class_end) s.record.symbol = 0;
    if (s.record.name[0] == 0) set_name(s.record.name, "New Class");
    s.record.hidden_symbol = s.record.hidden_symbol == class_free ? 30000 : s.record.hidden_symbol;
    remember_loaded(s);
    return s;
}

class_edit_session begin_class_edit(int index) {
    const std::size_t n = class_end_index();
    auto usable = [&](int i) {
        if (i < 0 || static_cast<std::size_t>(i) >= n) return false;
        const class_struct& c = game->class_array[static_cast<std::size_t>(i)];
        return c.symbol != class_free && c.symbol >= 0 && c.symbol < symbols->piece_symbol_count;
    };
    // Example: index 7 past the end falls back to the first piece-symbol class, say 2; if there is
    // none, a new-class session with edited -1 is returned.
    if (!usable(index)) index = first_class_with_piece_symbol();
    if (index < 0) return begin_new_class();
    class_edit_session s;
    s.edited = index;
    s.record = game->class_array[static_cast<std::size_t>(index)];
    remember_loaded(s);
    return s;
}

bool class_name_in_use(const std::string& name, int except) {
    const std::size_t n = class_end_index();
    for (std::size_t i = 0; i < n; ++i) {
        const class_struct& c = game->class_array[i];
        if (static_cast<int>(i) != except && c.symbol != class_free && name_of(c.name) == name) return true;
    }
    return false;
}

int commit_class_edit(class_edit_session& s) {
    int index = s.edited;
    // A new class gets its slot only here, so a session that is never committed leaves the list
    // unchanged; if add_class fails, -1 is returned and nothing is stored.
    if (index < 0) {
        index = add_class();
        if (index < 0) return -1;
    }
    // Consent is asked only for a class that already existed when the session began; a new class
    // skips it, because edited is still -1 at this point.
    if (static_cast<std::size_t>(index) >= game->class_array.size()) return -1;
    // Another player's class changes only with his word.
    if (s.edited >= 0 && !class_edit_agreed(index, s.record)) return -1;
    game->class_array[static_cast<std::size_t>(index)] = s.record;
    // Each of the eight values is compared with the snapshot. A value whose bytes or type byte
    // differ adds one 'C' history record with its old and new contents and the class index; an
    // unchanged value adds nothing.
    for (int k = 0; k < 8; ++k)
        if (s.record.values[static_cast<std::size_t>(k)] != s.old_values[static_cast<std::size_t>(k)] ||
            s.record.value_types[k] != s.old_types[k])
            append_value_change_record('C', k, s.old_values[static_cast<std::size_t>(k)].data(),
                                       s.old_types[k], s.record.values[static_cast<std::size_t>(k)].data(),
                                       s.record.value_types[k], index);
    // The session now points at the stored slot, and the snapshot is refreshed. A second commit
    // from the same session therefore reuses the slot and records only the later changes.
    s.edited = index;
    remember_loaded(s);
    game_modified = 1;
    return index;
}

int delete_class_as_viewer(int index) {
    class_deletion_check check;
    // When the viewer may not know every piece of the class, only pieces at visibility_info_hidden
    // or above are counted, and the flag lets the question say that others may be hidden.
    if (!class_pieces_all_known(index)) {
        // Only the pieces whose class he sees; the note does not depend on whether there are others.
        check.counted = [](std::int32_t piece) {
            return get_piece_visibility(piece) >= visibility_info_hidden;
        };
        check.uncounted_may_be_hidden = true;
    }
    // The consent question is built only when delete_class calls it, with an empty name if the
    // class record is gone by then.
    check.agreed = [index] {
        const class_struct* c = class_record(index);
        const int owner = owner_of_class(index);
        return class_change_agreed(index, "Deleting the class " + (c ? name_of(c->name) : std::string()) +
                                              " of " + player_display_name(owner) +
                                              " removes all its pieces from the game for good.");
    };
    return delete_class(index, check);
}
