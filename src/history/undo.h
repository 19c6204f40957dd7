// Undo of the last recorded action: the game state it changed is put back and its record (or
// its whole group placement) leaves the history.
#pragma once

#include "data/history_records.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The last action of a stream: its record, and for a piece placed as part of a group, the
// group's code-24 record and every code-3 record of the group after it.
struct undo_target {
    history_record record;
    std::optional<history_record> group;
    std::vector<history_record> group_pieces;
    std::size_t cut_at = 0; // the stream ends here afterwards
    // Each record the undo takes back, once: the group's pieces, or the record alone.
    std::vector<history_record> undone_records() const { return group ? group_pieces : std::vector{record}; }
};
// The last action, found by walking the records; nothing when there is none or the stream is
// damaged (then `damaged`, when given, is set).
std::optional<undo_target> last_undoable_action(const byte_vector& stream, bool* damaged = nullptr);
// Whether the action's records fit the game: every piece, class, slot, value type and hex they
// name exists, so that undoing it puts back all it says.
bool undo_target_fits_game(const byte_vector& stream, const undo_target& target);

// The box that refuses a code (title and text), or nothing when the code can be undone.
struct undo_refusal {
    const char* title;
    const char* text;
};
std::optional<undo_refusal> undo_refused(int code);
// "The last action was a" + the name of an action that can be undone, or empty for a code
// without an undo.
std::string undo_action_name(const undo_target& target);

// Puts the game back as it was before the action and cuts the stream; game_modified is set.
// Nothing happens for a code without an undo.
void undo_action(const undo_target& target);

// Whether an undo may be made: an action on another player's things needs his word as the same
// edit made forward would. The rule is the players' own; the caller passes it in.
using undo_rule = std::function<bool(const undo_target& target)>;

// The whole command: finds the action, refuses or names it, asks (with the choice to watch it
// first through `undo_view_hook`, given the offset of the record), asks `agreed` once the user
// has confirmed, and undoes it. Without a rule nothing is undone: nobody decided whether the
// owners agree.
void undo_last_action(const undo_rule& agreed);
extern std::function<void(std::size_t record_start)> undo_view_hook;
