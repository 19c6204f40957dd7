// The one rule for acting on what another player owns. The player logged on (or a visitor) may
// play against another player's pieces he knows in full; an edit that would show him what that
// player hides, change what he hides, take his things or remove pieces of his that the editor
// cannot see needs the owner's word: his password, asked as at log-on. An owner without a
// password, all players and nobody agree at once.
#pragma once

#include "data/records.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// Whether player p agrees to what `what` names: true at once for the player logged on, for an
// index that is no player, and for a player without a password; otherwise a box names the player
// and the change, and his password must be given (three tries). While a consent_scope is open,
// each player is asked at most once and his first answer stands.
bool player_consents(int player_index, const std::string& what);

// One user command that may need several owners' word (a flip of several pieces, which then
// defines a flip): each owner is asked once for the whole command. Scopes nest; the outermost
// one keeps the answers.
class consent_scope {
public:
    consent_scope();
    ~consent_scope();
    consent_scope(const consent_scope&) = delete;
    consent_scope& operator=(const consent_scope&) = delete;

    consent_scope* outer() const { return outer_; }

private:
    std::map<int, bool> answers_;
    consent_scope* outer_;
    friend bool player_consents(int, const std::string&);
};

// The owner byte of a live class, or all players for an index that names none.
int owner_of_class(int class_index);
// The owner of a piece: its class's owner.
int owner_of_piece(std::int32_t piece);
// Whether `owner` is a player other than the one logged on (for a visitor, every player).
bool owned_by_another_player(int owner);

// Whether every one of `owners` agrees (`what` names the change for each): those that are no other
// player agree at once; each is asked once, and the first refusal ends the asking.
bool owners_agree(const std::set<int>& owners, const std::function<std::string(int owner)>& what);

// Changes of a class that change what its owner hides or take it from him (deleting it, a flip
// definition from it): the owner's consent.
bool class_change_agreed(int class_index, const std::string& what);
// An edit of a class (`after` is the class as it would be saved): a class is its owner's, so any
// change of it by another player (its values, names, symbols, facing set, owner) needs his word.
// A new class (an index that names none) and an edit that changes nothing ask nobody.
bool class_edit_agreed(int class_index, const class_struct& after);

// Editing, flipping or removing pieces (`doing` names the act: "Flipping", "Removing"...): ordinary
// play on the pieces the viewer knows in full; for the others their owners are asked, each once
// for all his pieces; a piece the viewer is not shown at all is left out unasked (he cannot see
// what he would change, and a question would tell him it is there). Gives the pieces that may be
// changed, in their order.
std::vector<std::int32_t> pieces_agreed(const std::vector<std::int32_t>& pieces, const std::string& doing);
// A piece going to another class: when it is another player's and the new class has another
// owner, the piece leaves him and he must agree.
bool class_change_of_piece_agreed(std::int32_t piece, int new_class);
// Whether the player logged on sets a piece's hidden state without asking anybody: the owner of
// its class (a single player who uses any of the hidden-piece settings), or a game master.
bool may_change_hidden_state(std::int32_t piece);
// Changing the hidden state of a piece: unasked where may_change_hidden_state allows, else
// (another player's piece) it changes what he hides: his consent.
bool hidden_state_change_agreed(std::int32_t piece);
// A command that sets the hidden state of many pieces (`doing` names it, "Hiding all but the top
// pieces"): each owner of a piece it changes that the player logged on may not set unasked is
// asked once.
bool hidden_states_change_agreed(const std::vector<std::int32_t>& pieces, const std::string& doing);

// A command that changes pools another player owns: takes, orders, reveals or destroys their
// cards, renames them, sets how their cards are played, gives them to another owner or deletes
// them. `pools` are the pools it acts on; a pool that only receives cards is not among them
// (receiving asks nobody). Each owner is asked once, the question naming his pools, `doing` and,
// when the command does more to them than `doing` says, `effect`. Pools of all players or of
// none, and the player's own, ask nobody.
bool card_pools_agreed(const std::vector<int>& pools, const std::string& doing, const std::string& effect = {});

struct undo_target;
// Undoing a recorded action needs another player's word where the same edit made forward would:
// his pieces not known in full flipped back, deleted (a placement taken back) or given back their
// old values, a piece of his leaving him for another owner's class, his class's values. (Moves and
// combats are ordinary play.) Each owner is asked once; the question names no piece.
bool undo_agreed(const undo_target& target);
