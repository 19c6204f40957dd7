/*
 * Flips pieces between classes using game->flip_array, a table of parent/flip_class pairs read up
 * to the first pair whose parent is class_end. flip_target finds a class forward by parent or
 * backward by flip class. change_piece_class_once is the one place here that changes a piece's
 * class: it appends a class-change history record and marks the game modified. add_flip_definition
 * checks both classes, asks the parent's owner, then either replaces the pair for that parent or
 * rebuilds the table with the new pair. flip_pieces runs a whole flip command under one
 * consent_scope and can offer to define a missing flip or to pick a class once.
 */
#include "flips.h"

#include "data/dialog_globals.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/records.h"
#include "data/value_text.h"
#include "platform/boxes.h"
#include "players/consent.h"
#include "players/visibility.h"

#include <new>

// Filled by install_flip_hooks; while it is empty, choosing Yes in flip_pieces just repeats the
// table lookup.
std::function<void(int)> edit_flip_def_hook;

namespace {

// A piece index is usable when it is in range and its slot's location is not location_free.
bool valid_piece(std::int32_t p) {
    return p >= 0 && static_cast<std::size_t>(p) < game->piece_array.size() &&
           game->piece_array[static_cast<std::size_t>(p)].location != location_free;
}

// Does no bounds check; every caller here runs valid_piece first.
int piece_class(std::int32_t p) {
    return game->piece_array[static_cast<std::size_t>(p)].class_index;
}

// Yields an empty name for an index without a class record, so the messages can still be built.
std::string class_name(int c) {
    const class_struct* k = class_record(c);
    return k ? name_of(k->name) : std::string();
}

// How many pairs the table holds before its end pair.
std::size_t pairs() {
    // Counting stops at the first class_end parent or at the vector's end, whichever comes first.
    // Example: {(3,5), (5,3), end pair} gives 2.
    const auto& f = game->flip_array;
    std::size_t n = 0;
    while (n < f.size() && f[n].parent != class_end)
        ++n;
    return n;
}

} // namespace

bool change_piece_class_once(std::int32_t piece, int new_class) {
    if (!valid_piece(piece) || !class_record(new_class)) return false;
    const int old = piece_class(piece);
    // Asking for the class the piece already has changes nothing, writes no history record and
    // returns false, so flip_pieces plays no sound.
    if (old == new_class) return false;
    game->piece_array[static_cast<std::size_t>(piece)].class_index = new_class;
    // The history record keeps both the old and the new class of the piece.
    append_class_change_record(piece, old, new_class);
    game_modified = 1;
    return true;
}

namespace {

// The class a piece of class c turns into: forward the first pair whose parent is c, back the
// first pair whose flip class is c; -1 when none.
int flip_target(int c, bool forward) {
    const std::size_t n = pairs();
    for (std::size_t i = 0; i < n; ++i) {
        const flip_struct& f = game->flip_array[i];
        // Only the first match counts. Example with pairs (3,5) and (5,3): forward from 3 gives 5;
        // backward from 3 matches flip_class 3 in the second pair and gives its parent, 5.
        if ((forward ? f.parent : f.flip_class) == c) return forward ? f.flip_class : f.parent;
    }
    return -1;
}

} // namespace

bool flip_piece_to_flip_class(std::int32_t piece) {
    if (!valid_piece(piece)) return false;
    const int target = flip_target(piece_class(piece), true);
    // When there is no target, the short-circuit skips the change call entirely.
    return target >= 0 && change_piece_class_once(piece, target);
}

bool flip_piece_to_parent_class(std::int32_t piece) {
    if (!valid_piece(piece)) return false;
    const int target = flip_target(piece_class(piece), false);
    return target >= 0 && change_piece_class_once(piece, target);
}

bool flip_defined_for(int class_index) {
    const std::size_t n = pairs();
    for (std::size_t i = 0; i < n; ++i)
        if (game->flip_array[i].parent == class_index) return true;
    return false;
}

bool add_flip_definition(int parent, int flip) {
    // Both classes are checked before any consent question is asked.
    if (!class_record(parent) || !class_record(flip)) {
        message_box("Flip Definition Error", "Choose two classes of the game for the flip definition.",
                    box_buttons::ok, box_icon::exclamation);
        return false;
    }
    if (parent == flip) {
        message_box("Flip Definition Error",
                    "A class cannot flip to itself:  " + class_name(parent) +
                        "\n\rChoose another class to flip to.",
                    box_buttons::ok, box_icon::exclamation);
        return false;
    }
    // Another player's pieces of the parent would turn into the flip class: his word.
    if (!class_change_agreed(parent, "Defining that the class " + class_name(parent) + " of " +
                                         player_display_name(owner_of_class(parent)) + " flips to " +
                                         class_name(flip) + " lets anybody turn his pieces into that class."))
        return false;
    // The owner's consent above is asked before the table is touched, so a refusal leaves every
    // pair as it was.
    auto& f = game->flip_array;
    const std::size_t n = pairs();
    for (std::size_t i = 0; i < n; ++i)
        if (f[i].parent == parent) {
            // Each parent keeps at most one pair: after Yes only that pair's flip class is
            // replaced; No returns false with the table unchanged.
            if (message_box(
                    "Flip Definition Exists!",
                    "This parent class already has a flip defined.\n\rDo you want to replace it with the new "
                    "definition?",
                    box_buttons::yes_no, box_icon::question) != box_answer::yes)
                return false;
            f[i].flip_class = flip;
            game_modified = 1;
            return true;
        }
    // The new table is built in a separate vector and swapped in only when complete: the n pairs
    // before the end pair, then the new pair, then a default flip_struct. If an allocation throws,
    // the old table is left untouched.
    try {
        std::vector<flip_struct> grown(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n));
        grown.push_back(flip_struct{parent, flip});
        grown.push_back(flip_struct{});
        f.swap(grown);
    } catch (const std::bad_alloc&) {
        message_box("Memory Allocation Error", "Could not add the flip definition.", box_buttons::ok,
                    box_icon::stop);
        return false;
    }
    game_modified = 1;
    return true;
}

void flip_pieces(const std::int32_t* pieces, std::size_t count, bool forward) {
    // One word from each owner for the whole command, also for a definition made on the way.
    consent_scope scope;
    // Only pieces returned by pieces_agreed are handled; the others are dropped from the command
    // without a further message.
    const std::vector<std::int32_t> agreed = pieces_agreed(std::vector<std::int32_t>(pieces, pieces + count),
                                                           forward ? "Flipping" : "Flipping back");
    for (const std::int32_t piece : agreed) {
        if (!valid_piece(piece)) continue;
        const int c = piece_class(piece);
        // Through the table, when its target class may take the piece.
        auto by_table = [&] {
            // by_table looks up the target again each time it runs, so a pair just defined through
            // the hook is found. The piece still needs consent for its change into the target
            // class.
            const int target = flip_target(c, forward);
            return target >= 0 && class_change_of_piece_agreed(piece, target) &&
                   change_piece_class_once(piece, target);
        };
        bool flipped = false;
        if (forward) {
            // Forward with a pair goes straight through the table; without one, a three-way
            // question follows, where Cancel leaves this piece and the loop moves on.
            if (flip_target(c, true) >= 0) {
                flipped = by_table();
            } else {
                const box_answer a = message_box("No Flip Defined",
                                                 "No flip is defined for the class:  " + class_name(c) +
                                                     "\n\r\n\rYes: define the flip for this class now "
                                                     "(pieces of the class will always flip so)."
                                                     "\n\rNo: change this piece to another class just this "
                                                     "once.\n\rCancel: leave the piece.",
                                                 box_buttons::yes_no_cancel, box_icon::question);
                if (a == box_answer::yes) {
                    if (edit_flip_def_hook) edit_flip_def_hook(c);
                    flipped = by_table();
                } else if (a == box_answer::no) {
                    // edit_index is set to the piece's class before get_unit_class(2) is asked for
                    // a class; a negative answer leaves the piece unchanged.
                    edit_index = c;
                    const int chosen = get_unit_class(2);
                    flipped = chosen >= 0 && class_change_of_piece_agreed(piece, chosen) &&
                              change_piece_class_once(piece, chosen);
                }
            }
        } else if (flip_target(c, false) >= 0) {
            flipped = by_table();
        } else {
            // Backward with no pair shows this message once per such piece and leaves that piece;
            // the loop continues with the next one.
            message_box("Flip Definition Not Found",
                        "No piece class was found that 'flips' to: " + class_name(c) +
                            "  \n\rOperation cancelled.  ",
                        box_buttons::ok, box_icon::exclamation);
        }
        // The sound plays only when the piece's class actually changed.
        if (flipped) play_game_sound(game_sound::flip);
    }
}
