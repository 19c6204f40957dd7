/*
 * Decides whether the player at the keyboard may change things that belong to, or are hidden from,
 * other players, and asks those players for their password when needed. consent_scope objects form
 * a stack through a file-level pointer, and the outermost live scope keeps each player's answer,
 * so within one action a player is asked at most once and a refusal stands. The helpers map pieces
 * and classes to owners, count what the viewer does not see in full, and build the questions for
 * class edits, piece lists, hidden-state changes, undo and card pools.
 */
#include "consent.h"

#include "data/current_player.h"
#include "data/dialog_globals.h"
#include "data/history_stream.h"
#include "data/records.h"
#include "data/value_text.h"
#include "platform/boxes.h"
#include "players/log_on.h"
#include "players/visibility.h"
#include "history/replay.h"
#include "history/undo.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Top of the scope stack. It is null when no scope is live, and then player_consents keeps no
// answers.
consent_scope* innermost = nullptr;

// Answers live in the bottom scope, so nested scopes, such as the one owners_agree opens, share
// the answers of the action around them.
consent_scope* outermost() {
    consent_scope* s = innermost;
    while (s && s->outer())
        s = s->outer();
    return s;
}

// The index must be below the size minus one, so the array's last entry gives an empty name.
std::string class_name(int class_index) {
    const auto& a = game->class_array;
    if (class_index < 0 || static_cast<std::size_t>(class_index) + 1 >= a.size()) return {};
    return name_of(a[static_cast<std::size_t>(class_index)].name);
}

// A piece is live when its index is below the size minus one and its location is not
// location_free.
bool live_piece(std::int32_t piece) {
    const auto& a = game->piece_array;
    return piece >= 0 && static_cast<std::size_t>(piece) + 1 < a.size() &&
           a[static_cast<std::size_t>(piece)].location != location_free;
}

// The two shared owners are named in words; every other owner is named by display name.
std::string owner_name(int owner) {
    return owner == owner_all_players ? std::string("all players")
           : owner == owner_nobody    ? std::string("no player")
                                      : player_display_name(owner);
}

} // namespace

// Construction pushes this scope and destruction pops it, so scopes must end in reverse order of
// creation, as locals do.
consent_scope::consent_scope() : outer_(innermost) {
    innermost = this;
}
consent_scope::~consent_scope() {
    innermost = outer_;
}

bool player_consents(int player_index, const std::string& what) {
    // The game master acts for every player.
    if (player_index == current_player || viewer_is_game_master() || !player_has_password(player_index))
        return true;
    // Nothing is asked of the current player, of a game master viewer, or for a player without a
    // password. Otherwise an answer stored in the outermost scope is returned without asking
    // again.
    consent_scope* scope = outermost();
    if (scope) {
        const auto known = scope->answers_.find(player_index);
        if (known != scope->answers_.end()) return known->second;
    }
    const std::string name = player_display_name(player_index);
    bool agreed = false;
    // Only OK followed by a password check that returns 1 counts as agreement; Cancel or a failed
    // check is a refusal.
    if (message_box("Player's Consent Needed",
                    what + " \n\r" + name + " must agree to this.  Enter " + name +
                        "'s password to go on, or Cancel.",
                    box_buttons::ok_cancel, box_icon::exclamation) == box_answer::ok) {
        edit_index = 1;
        agreed = verify_player_password(player_index, true) == 1;
    }
    // Refusals are stored too, so a player who said no is not asked again within the same action.
    if (scope) scope->answers_[player_index] = agreed;
    return agreed;
}

// An out-of-range class index, or a free class, counts as owned by all players.
int owner_of_class(int class_index) {
    const auto& a = game->class_array;
    if (class_index < 0 || static_cast<std::size_t>(class_index) + 1 >= a.size()) return owner_all_players;
    const class_struct& c = a[static_cast<std::size_t>(class_index)];
    return c.symbol == class_free ? owner_all_players : c.owner;
}

int owner_of_piece(std::int32_t piece) {
    if (!live_piece(piece)) return owner_all_players;
    return owner_of_class(game->piece_array[static_cast<std::size_t>(piece)].class_index);
}

// Another player means any owner that has a player record and is not the current player.
bool owned_by_another_player(int owner) {
    return owner != current_player && player_record(owner) != nullptr;
}

// Opens its own scope, asks each owner in ascending order, and stops at the first refusal.
bool owners_agree(const std::set<int>& owners, const std::function<std::string(int owner)>& what) {
    consent_scope scope;
    for (int owner : owners)
        if (owned_by_another_player(owner) && !player_consents(owner, what(owner))) return false;
    return true;
}

bool class_change_agreed(int class_index, const std::string& what) {
    const int owner = owner_of_class(class_index);
    return !owned_by_another_player(owner) || player_consents(owner, what);
}

namespace {
// The same class as the class editor shows it: a value by its text for the value kinds (an unused
// value's bytes, or an alpha value's bytes after its end, are nothing the editor can change), by
// its bytes otherwise.
bool same_class(const class_struct& a, const class_struct& b) {
    constexpr std::uint8_t last_value_kind = 3; // yes/no
    // Type bytes must match first, so the types used below are the same for both classes.
    if (std::memcmp(a.value_types, b.value_types, sizeof a.value_types) != 0) return false;
    for (std::size_t k = 0; k < a.values.size(); ++k) {
        const std::uint8_t type = a.value_types[k];
        if (type <= last_value_kind ? format_class_value(type, a.values[k]) != format_class_value(type, b.values[k])
                                      : a.values[k] != b.values[k])
            return false;
    }
    // Apart from the values, only the name text, symbol, owner, hidden symbol and facing set are
    // compared.
    return name_of(a.name) == name_of(b.name) && a.symbol == b.symbol && a.owner == b.owner &&
           a.hidden_symbol == b.hidden_symbol && a.facing_set == b.facing_set;
}
} // namespace

bool class_edit_agreed(int class_index, const class_struct& after) {
    const auto& a = game->class_array;
    // Nothing is asked for an out-of-range or free class, or when the edit changes nothing the
    // editor shows. The class's current owner is the one asked.
    if (class_index < 0 || static_cast<std::size_t>(class_index) + 1 >= a.size()) return true;
    const class_struct& before = a[static_cast<std::size_t>(class_index)];
    if (before.symbol == class_free || same_class(before, after)) return true;
    const std::string whose = name_of(before.name) + " of " + owner_name(before.owner);
    // The question says the change that matters most to him.
    std::string what;
    // In choosing the wording, an owner change outranks a hidden-symbol change, which outranks any
    // other edit.
    if (after.owner != before.owner) {
        const std::string to = owner_name(after.owner);
        what = "Giving the class " + whose + " to " + to + " shows its hidden pieces to " + to + ".";
    } else if (after.hidden_symbol != before.hidden_symbol) {
        what = "Changing the hidden symbol of the class " + whose +
               " changes how its hidden pieces show to the other players.";
    } else {
        what = "Changing the class " + whose + ".";
    }
    return class_change_agreed(class_index, what);
}

// Returns the subset of pieces the action may touch. Each owner is asked once, with a count of his
// pieces that the viewer does not see in full.
std::vector<std::int32_t> pieces_agreed(const std::vector<std::int32_t>& pieces, const std::string& doing) {
    // How many of each owner's pieces the viewer does not know in full.
    std::map<int, int> unseen;
    // A piece is counted only when the viewer sees it at all but not in full; pieces known in full
    // never need asking.
    for (std::int32_t p : pieces)
        if (live_piece(p) && get_piece_visibility(p) != visibility_none && !piece_known_in_full(p))
            ++unseen[owner_of_piece(p)];
    consent_scope scope;
    std::map<int, bool> agreed;
    for (const auto& [owner, n] : unseen) {
        const std::string which = n == 1 ? std::string("a piece") : std::to_string(n) + " pieces";
        agreed[owner] = !owned_by_another_player(owner) ||
                        player_consents(owner, doing + " " + which + " of " + player_display_name(owner) +
                                                   "'s that you do not see in full.");
    }
    std::vector<std::int32_t> out;
    // A piece he is not shown at all is left out without a word: asking would tell him it is there.
    for (std::int32_t p : pieces)
        if (live_piece(p) && (piece_known_in_full(p) ||
                              (get_piece_visibility(p) != visibility_none && agreed[owner_of_piece(p)])))
            out.push_back(p);
    return out;
}

bool class_change_of_piece_agreed(std::int32_t piece, int new_class) {
    // A piece that is not live is refused. A change that keeps the owner, or a piece that is not
    // another player's, needs no question. The piece is named only when the viewer sees it in
    // full.
    if (!live_piece(piece)) return false;
    const int owner = owner_of_piece(piece);
    const int new_owner = owner_of_class(new_class);
    if (new_owner == owner || !owned_by_another_player(owner)) return true;
    const piece_struct& p = game->piece_array[static_cast<std::size_t>(piece)];
    const std::string piece_name =
        get_piece_visibility(piece) == visibility_full ? " " + name_of(p.name) : std::string();
    return player_consents(owner, "Changing " + player_display_name(owner) + "'s piece" + piece_name +
                                      " to the class " + class_name(new_class) + " gives it to " +
                                      owner_name(new_owner) + ".");
}

bool may_change_hidden_state(std::int32_t piece) {
    // Permitted outright only when the owner is a player whose record has nonzero flags, and the
    // current player either owns the piece or is flagged as game master.
    if (piece < 0 || static_cast<std::size_t>(piece) >= game->piece_array.size()) return false;
    const int c = game->piece_array[static_cast<std::size_t>(piece)].class_index;
    if (c < 0 || static_cast<std::size_t>(c) >= game->class_array.size()) return false;
    const int owner = game->class_array[static_cast<std::size_t>(c)].owner;
    const player_struct* owner_record = owner < owner_all_players ? player_record(owner) : nullptr;
    if (!owner_record || owner_record->flags == 0) return false;
    const player_struct* me = current_player >= 0 ? player_record(current_player) : nullptr;
    return owner == current_player || (me && (me->flags & player_flag_game_master));
}

bool hidden_state_change_agreed(std::int32_t piece) {
    if (!live_piece(piece)) return false;
    if (may_change_hidden_state(piece)) return true;
    // Otherwise the owner is asked, unless the piece is not another player's.
    const int owner = owner_of_piece(piece);
    return !owned_by_another_player(owner) ||
           player_consents(owner, "Changing whether " + player_display_name(owner) +
                                      "'s piece is hidden changes what " + player_display_name(owner) +
                                      " hides.");
}

bool hidden_states_change_agreed(const std::vector<std::int32_t>& pieces, const std::string& doing) {
    std::set<int> owners;
    // Owners are gathered over all the pieces the current player may not change, so each owner is
    // asked once for the whole batch.
    for (std::int32_t p : pieces)
        if (live_piece(p) && !may_change_hidden_state(p)) owners.insert(owner_of_piece(p));
    return owners_agree(owners, [&doing](int owner) {
        const std::string name = player_display_name(owner);
        return doing + " changes which of " + name + "'s pieces are hidden, and so what " + name + " hides.";
    });
}

bool undo_agreed(const undo_target& target) {
    // Works out which players the undone records touch and asks them in a fixed order: owners of
    // pieces not seen in full, comment writers, owners of pieces changing class, owners of changed
    // classes, then owners of deleted classes coming back. One scope covers them all, so a
    // player's first answer stands for every later question, even one with different words.
    const std::vector<history_record> records = target.undone_records();
    // Pieces a player placed himself (a group's record names who placed it) are his to take back.
    bool own_placement = false;
    // An own placement exempts add-piece records from the count, so undoing pieces one placed
    // oneself asks no one about them.
    if (target.group) {
        record_fields g;
        own_placement = read_record_fields(game->history_stream, *target.group, g) && current_player >= 0 &&
                        g.number("player") == current_player;
    } else if (target.record.code == history_code_add_piece && current_player >= 0) {
        // A single placement's record names nobody: it is his own when he made it in this run
        // and nothing came after it.
        own_placement = author_of_last_record(target.record.start) == current_player;
    }
    // Each owner's pieces the one undoing does not know in full, and the classes it changes.
    std::map<int, int> unseen;
    std::vector<std::pair<std::int32_t, int>> leaving; // piece, the class it goes back to
    std::set<int> classes, restored, comments;
    for (const history_record& r : records) {
        record_fields f;
        // Records that cannot be read are skipped.
        if (!read_record_fields(game->history_stream, r, f)) continue;
        std::vector<std::int64_t> pieces;
        switch (r.code) {
        case history_code_add_piece:
            if (!own_placement) pieces = {f.number("piece")};
            break;
        case history_code_change_class:
            pieces = {f.number("piece")};
            // The piece returns to its old class, which may hand it back to another owner.
            leaving.push_back({static_cast<std::int32_t>(f.number("piece")), static_cast<int>(f.number("old class"))});
            break;
        case history_code_change_value:
            if (f.number("kind") == 'U' || f.number("kind") == 'u')
                pieces = {f.number("index")};
            else
                classes.insert(static_cast<int>(f.number("index")));
            break;
        case history_code_remove_piece_v1:
        case history_code_remove_piece: {
            // The piece comes back onto the board (or out of its owner's pool) as it was.
            const std::int64_t c = f.number("class");
            // The returning piece is judged by its class and the hidden state it comes back with;
            // a class value outside the int range is ignored.
            if (c >= 0 && c <= INT32_MAX &&
                !returning_piece_known_in_full(static_cast<int>(c), static_cast<int>(f.number("hidden"))))
                ++unseen[owner_of_class(static_cast<int>(c))];
            break;
        }
        case history_code_delete_class:
            restored.insert(static_cast<int>(f.number("class")));
            break;
        case history_code_comment:
            // A comment is its writer's words: another player takes them out only with his word.
            if (const std::int64_t writer = f.number("player"); writer >= 0 && writer < owner_all_players)
                comments.insert(static_cast<int>(writer));
            break;
        default:
            break;
        }
        // Only live pieces within the int range are counted.
        for (std::int64_t p : pieces)
            if (p >= 0 && p <= INT32_MAX && live_piece(static_cast<std::int32_t>(p)) &&
                !piece_known_in_full(static_cast<int>(p)))
                ++unseen[owner_of_piece(static_cast<std::int32_t>(p))];
    }
    consent_scope scope;
    for (const auto& [owner, n] : unseen)
        if (owned_by_another_player(owner) &&
            !player_consents(owner, "Undoing this action changes " +
                                        (n == 1 ? std::string("a piece") : std::to_string(n) + " pieces") + " of " +
                                        player_display_name(owner) + "'s that you do not see in full."))
            return false;
    for (int writer : comments)
        if (owned_by_another_player(writer) &&
            !player_consents(writer, "Undoing this action takes out a comment of " + player_display_name(writer) + "."))
            return false;
    for (const auto& [piece, old_class] : leaving)
        if (!class_change_of_piece_agreed(piece, old_class)) return false;
    for (int c : classes)
        if (!class_change_agreed(c, "Undoing this action changes the class " + class_name(c) + " of " +
                                        owner_name(owner_of_class(c)) + "."))
            return false;
    // A deleted class comes back to the one who owned it (while its slot is free: else the undo
    // cannot bring it back and asks nobody).
    for (int c : restored)
        if (c >= 0 && static_cast<std::size_t>(c) + 1 < game->class_array.size() &&
            game->class_array[static_cast<std::size_t>(c)].symbol == class_free) {
            // The owner stored in the free slot is the one asked.
            const int owner = game->class_array[static_cast<std::size_t>(c)].owner;
            if (owned_by_another_player(owner) &&
                !player_consents(owner, "Undoing this action brings back the class " + class_name(c) + " of " +
                                            player_display_name(owner) + "."))
                return false;
        }
    return true;
}

bool card_pools_agreed(const std::vector<int>& pools, const std::string& doing, const std::string& effect) {
    // Each owner's pools among them, in the order given, each once.
    std::map<int, std::vector<int>> of_owner;
    const auto& a = game->pool_array;
    for (int p : pools) {
        // Pools are skipped when their index is not below the size minus one, or their piece_count
        // is class_end or class_free.
        if (p < 0 || static_cast<std::size_t>(p) + 1 >= a.size()) continue;
        const pool_struct& pool = a[static_cast<std::size_t>(p)];
        if (pool.piece_count == class_end || pool.piece_count == class_free) continue;
        auto& mine = of_owner[pool.owner];
        // Duplicates are dropped and the first order is kept, so each owner's list follows the
        // given order.
        if (std::find(mine.begin(), mine.end(), p) == mine.end()) mine.push_back(p);
    }
    std::set<int> owners;
    for (const auto& [owner, list] : of_owner)
        owners.insert(owner);
    return owners_agree(owners, [&](int owner) {
        std::string named;
        const auto& list = of_owner[owner];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const pool_struct& pool = a[static_cast<std::size_t>(list[i])];
            // For three pools of one owner, the list reads: the deck "A", the hand "B" and the
            // pool "C". A comma goes before each middle name and " and " before the last.
            if (i > 0) named += i + 1 == list.size() ? " and " : ", ";
            named += std::string(pool.type == pool_type_deck   ? "the deck \""
                                 : pool.type == pool_type_hand ? "the hand \""
                                                               : "the pool \"") +
                     name_of(pool.name) + "\"";
        }
        // A non-empty effect is added after the named pools as a further sentence.
        return doing + " acts on " + named + " of " + player_display_name(owner) + "." +
               (effect.empty() ? std::string() : " " + effect);
    });
}
