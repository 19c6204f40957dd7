/*
 * Edits a piece through a session copy. begin_piece_edit loads a stored piece, or a blank one of a
 * class, and remembers its values, types and hidden state. commit_piece_edit asks consent for an
 * existing piece, writes the copy into game->piece_array, records each changed value and the
 * hidden change, and remembers the new state. A later commit therefore records only what changed
 * since the last one. Helpers give the hidden state a placed piece takes from its class owner, its
 * texts, and the check and clearing of the on-top flag at a location.
 */
#include "piece_editing.h"

#include "data/current_player.h"
#include "data/history_stream.h"
#include "players/consent.h"
#include "players/visibility.h"

#include <cstring>

namespace {
// The old_* fields are the baseline that commit_piece_edit compares against for its history
// records.
void remember_loaded(piece_edit_session& s) {
    s.old_values = s.record.values;
    std::memcpy(s.old_types, s.record.value_types, sizeof s.old_types);
    s.old_hidden = s.record.hidden;
}
} // namespace

// Gives 2 when the class owner is a player whose hidden-when-placed flag is set, and 0 otherwise.
// A bad class index, or an owner not below players_in_game, also gives 0.
std::uint8_t hidden_state_when_placed(int class_index) {
    if (class_index < 0 || static_cast<std::size_t>(class_index) >= game->class_array.size()) return 0;
    const int owner = game->class_array[static_cast<std::size_t>(class_index)].owner;
    const player_struct* p = owner < players_in_game() ? player_record(owner) : nullptr;
    return p && (p->flags & player_flag_hidden_when_placed) ? 2 : 0;
}

// Any state other than 1 and 2 reads as not hidden.
std::string hidden_state_line(int state) {
    return state == 1   ? "This piece's INFO hidden."
           : state == 2 ? "This piece IS hidden."
                        : "This piece is NOT hidden.";
}

std::string hidden_state_name(int state) {
    return state == 1 ? "INFO Hidden" : state == 2 ? "HIDDEN" : "NOT Hidden";
}

piece_edit_session begin_piece_edit(int index, int new_class) {
    piece_edit_session s;
    const auto& pieces = game->piece_array;
    if (index >= 0 && static_cast<std::size_t>(index) < pieces.size()) {
        s.edited = index;
        s.record = pieces[static_cast<std::size_t>(index)];
        remember_loaded(s);
        // A piece counts as pooled when its location is at or past location_end or it is in a
        // pool.
        s.pooled_or_new = s.record.location >= location_end || s.record.in_pool();
    } else {
        s.new_piece = true;
        s.pooled_or_new = true;
        s.record = piece_struct{};
        // A class index out of range leaves the new piece's values and types at their defaults.
        s.record.class_index = new_class;
        if (new_class >= 0 && static_cast<std::size_t>(new_class) < game->class_array.size()) {
            const class_struct& c = game->class_array[static_cast<std::size_t>(new_class)];
            s.record.values = c.values;
            std::memcpy(s.record.value_types, c.value_types, sizeof s.record.value_types);
        }
        remember_loaded(s);
    }
    // The copy only: a Cancel leaves the piece as it was.
    // A pooled piece takes its class owner's state unrecorded; only a change made here counts.
    if (s.pooled_or_new) {
        s.record.hidden = hidden_state_when_placed(s.record.class_index);
        s.old_hidden = s.record.hidden;
        // A pooled or new piece starts without the on-top flag in the copy.
        s.record.flags &= static_cast<std::uint8_t>(~piece_flag_on_top);
    }
    return s;
}

bool other_on_top_pieces(int piece, std::int32_t location) {
    const auto& pieces = game->piece_array;
    // Only indexes below both piece_end_index and the array size are checked.
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(pieces.size()));
    for (int i = 0; i < end; ++i) {
        const piece_struct& p = pieces[static_cast<std::size_t>(i)];
        // Pooled pieces are skipped even when their location matches.
        if (i != piece && p.location == location && !p.in_pool() && (p.flags & piece_flag_on_top))
            return true;
    }
    return false;
}

// The given piece's own flag is left as it is. After setting it on that piece, no other checked,
// non-pooled piece at the location keeps the flag.
void clear_other_on_top_pieces(int piece, std::int32_t location) {
    auto& pieces = game->piece_array;
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(pieces.size()));
    for (int i = 0; i < end; ++i) {
        piece_struct& p = pieces[static_cast<std::size_t>(i)];
        if (i != piece && p.location == location && !p.in_pool())
            p.flags &= static_cast<std::uint8_t>(~piece_flag_on_top);
    }
}

int commit_piece_edit(piece_edit_session& s, bool record_hidden) {
    int index = s.edited;
    if (s.new_piece) {
        // A negative index from add_piece means nothing is stored and the session stays a new
        // piece.
        index = add_piece();
        if (index < 0) return -1;
        s.record.location = 0; // the caller places it
    }
    // This also turns away an edited index of -1, which casts to the largest size_t.
    if (static_cast<std::size_t>(index) >= game->piece_array.size()) return -1;
    if (!s.new_piece) {
        // Another player's piece not known in full, one that would leave him for another owner's
        // class, or whose hidden state would change: his word, once for the whole edit.
        const consent_scope one_question;
        const piece_struct& stored = game->piece_array[static_cast<std::size_t>(index)];
        // Any refusal returns -1 before the store, so the stored piece and the session are
        // unchanged. The class and hidden checks compare with the stored piece, not with the
        // session's old values.
        if (pieces_agreed({index}, "Editing").empty() ||
            (s.record.class_index != stored.class_index && !class_change_of_piece_agreed(index, s.record.class_index)) ||
            (s.record.hidden != stored.hidden && !hidden_state_change_agreed(index)))
            return -1;
    }
    game->piece_array[static_cast<std::size_t>(index)] = s.record;
    if (!s.new_piece) {
        // For an existing piece, each value whose bytes or type differ from the baseline gets one
        // 'U' record with old and new. A new piece gets no value records.
        for (int k = 0; k < 8; ++k)
            if (s.record.values[static_cast<std::size_t>(k)] != s.old_values[static_cast<std::size_t>(k)] ||
                s.record.value_types[k] != s.old_types[k])
                append_value_change_record(
                    'U', k, s.old_values[static_cast<std::size_t>(k)].data(), s.old_types[k],
                    s.record.values[static_cast<std::size_t>(k)].data(), s.record.value_types[k], index);
        // With record_hidden false, the new hidden state is still stored but not recorded.
        if (record_hidden && s.record.hidden != s.old_hidden)
            append_hidden_change_record(current_player, index, s.old_hidden, s.record.hidden);
    }
    // From here on the session is an edit of the stored piece. A second commit goes through
    // consent and records only the changes since this one.
    s.edited = index;
    s.new_piece = false;
    remember_loaded(s);
    game_modified = 1;
    return index;
}
