// Cards, decks and hands on the game's own records: a card is a piece of a card class, a deck or
// a hand a pool of type 3 or 2. Their order is piece order; the first card of a deck is its top.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How the cards of a new deck start: face down for all, known to the current player only, or
// known to all (the mode byte of the "New Deck Added" record).
enum class card_start { hidden_to_all = 0, known_to_player = 1, known_to_all = 3 };

// The cards lying in a pool, in piece order.
std::vector<int> pool_cards(int pool);
// Counts the pool's cards and stores the count as its piece count.
int recount_pool_cards(int pool);
// The pools of a type in pool order (decks 3, hands 2); free slots are neither.
std::vector<int> pools_of_type(std::uint8_t type);
// The pool of deck or hand number n (its place among the pools of its type), or -1.
int deck_pool(int deck_number);
int hand_pool(int hand_number);
// The number of a deck's or hand's pool among those of its type, or -1.
int pool_number(int pool);
// The deck number of a card class (0..19), or -1 for no card class.
int card_class_deck(int class_index);

// The name of a card as the current player may see it: its own, or its deck's card back's.
std::string get_card_name_for_player(int piece);
// Moves every card lying on the board into the pool, recording each (code 17); the number moved.
int collect_board_cards_into_pool(int pool);

// A card class of the deck from its card symbol (the deck's set must be loaded); -1 when no
// class could be made.
int create_card_class(int deck_number, int symbol);
// Who a card of a new deck is known to, and its hidden state, by the deck's start. A visitor
// knows nothing: "known to the current player" is then hidden to all.
struct card_knowledge {
    std::uint8_t who = 201;
    std::uint8_t hidden = 2;
};
card_knowledge knowledge_for(card_start start);
// The owner a deck takes from its start.
std::uint8_t deck_owner_for(card_start start);
// One new card of the class in the pool; the piece, or -1.
int add_card_to_pool(int class_index, int pool, card_start start);
// The standard fill of a deck: a new deck gets its classes (the back first, which becomes the
// deck's card back) and `quantity` cards of every other one; a deck that has its classes gets
// `quantity` more of each. False, with a box, when the deck's set is not loaded.
bool fill_deck(int deck_number, int pool, int quantity, card_start start);

// Shuffles the deck with the program's generator, one number per card with the bound falling
// from the count to 1: the cards keep their records, their contents move. Records "Deck Shuffled".
// Another player's deck is shuffled only with his word; false (nothing changed) without it.
bool shuffle_deck(int pool);
// Frees every card of the pool (no record: the deck and its classes stay). Another player's
// cards leave the game only with his word; false (nothing changed) without it.
bool delete_pool_cards(int pool);
// Deletes a hand: its cards, its pool (the later pools move down one place) and the turn replay,
// whose records name pools by place. Another player's hand only with his word.
bool delete_hand(int pool);
// Removes every card, deck and hand from the game; each owner of a hand or deck is asked first,
// then `before_removal` runs (the windows that show them close).
bool remove_every_card_pool(const std::function<void()>& before_removal = {});
// Makes a deck ready for the Add Cards command: its new name and the owner its start gives it.
// Its owner hears each of those changes (who will have it and know its cards); false, nothing
// changed, without his word.
bool prepare_deck_for_adding(int pool, const std::string& name, card_start start);
// A card about to be played from the deck or hand it lies in: turned face up or down as it will
// lie. Another player's pool only with his word; false, nothing changed, without it.
bool prepare_card_play(int card, bool face_up);

// Moves a card from the pool it lies in into another pool (counts and hidden state follow).
bool move_card_to_pool(int card, int target_pool);

// A card taken from one pool into another by a hand's or a deck's window, recorded as the command
// it is. The pool it leaves is acted on (its owner's word is asked when it is another player's);
// the pool it enters only receives. False, nothing changed, when the owner does not agree or the
// card is not in `from`.
enum class card_move { return_to_deck, take_from_deck, give_to_hand, take_from_hand };
bool move_card_by_command(card_move kind, int card, int from, int to, int position);

// Dealing: q cards to each of the hands, round-robin from the top of the deck. `quantity` is
// ignored with `all`, which deals the deck evenly. Returns the number dealt to each hand.
struct deal_plan {
    int per_hand = 0;
    int widow = 0;        // cards left over when dealing all
    bool too_few = false; // q x hands is more than the deck holds: per_hand is then n div hands
};
deal_plan plan_deal(int deck_cards, int hands, int quantity, bool all);
// Deals per_hand cards to each hand in order; records "Cards Dealt From Deck". The deck's owner is
// asked when it is another player's (the hands only receive); -1, nothing dealt, without his word.
int deal_cards(int deck_pool_index, const std::vector<int>& hand_pools, int per_hand, bool all);

// Plays a card from the deck or hand it lies in onto a hex, recording code 15 sub-code 5 (deck)
// or code 16 sub-code 6 (hand). False when the card is no card in a pool or the hex no hex.
bool play_card_to_hex(int card, std::int32_t hex);
// Turns a card lying on the board face down or face up, recorded (code 17, sub-code 3); false for
// no card on the board.
bool flip_card_on_board(int card);
// Whether a deck's or hand's cards are played face up (the lowest bit of its location word).
bool pool_plays_face_up(int pool);
// Sets it; the owner of another player's pool is asked first. False when it stays as it was.
bool set_pool_plays_face_up(int pool, bool on);

// The order forms' work. `placed` is the new order the user made (-1 an open place), `left` the
// cards still in the current order. A deck's left cards go at random into the open places; a
// hand's fill them in their order. Then every card, in the new order, moves to the end of the
// piece array (a piece-order record each), so the pool's cards stand in that order. The deck's
// "Deck Sorted" record follows with the number the user placed and the placement code (1 the
// first place filled by the user, plus 2 the last).
// Another player's deck or hand is reordered only with his word; false, nothing changed, without it.
bool apply_deck_order(int pool, std::vector<int> placed, const std::vector<int>& left);
bool apply_hand_order(int pool, std::vector<int> placed, const std::vector<int>& left);
// The question the sorts ask before their forms show the order (the same command: the answer
// stands for the sort that follows within the caller's consent_scope).
bool sorting_agreed(int pool);
