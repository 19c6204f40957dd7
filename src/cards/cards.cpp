/*
 * Manages cards, which are pieces whose location holds a pool index while they lie in a deck or
 * hand, and a hex number once they are played. A pool's card order is the order of its cards in
 * the piece array. Shuffling and sorting therefore reorder piece records, and dealing and
 * pool_cards follow that order. Each pool record keeps a piece_count that the moving functions
 * adjust by hand and recount_pool_cards restores from the pieces. Most commands first get
 * card_pools_agreed consent for the pool, then change pieces and pool records and set
 * game_modified; many also append a history record.
 */
#include "cards.h"

#include "data/hex_pieces.h"
#include "data/board.h"
#include "data/card_sets.h"
#include "data/current_player.h"
#include "data/encodings.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/message_boxes.h"
#include "data/options.h"
#include "players/consent.h"
#include "data/records.h"
#include "platform/app_services.h"
#include "play/piece_order.h"
#include "players/visibility.h"

#include <algorithm>

namespace {

// A pool is live when its index lies before the last record of pool_array and its piece_count
// holds neither class_end nor class_free.
bool live_pool(int pool) {
    const auto& a = game->pool_array;
    if (pool < 0 || static_cast<std::size_t>(pool) + 1 >= a.size()) return false;
    const pool_struct& p = a[static_cast<std::size_t>(pool)];
    return p.piece_count != class_end && p.piece_count != class_free;
}

// Performs no check; every caller here tests live_pool on the index first.
pool_struct& pool_ref(int pool) {
    return game->pool_array[static_cast<std::size_t>(pool)];
}

// Returns null for an index past piece_end_index or the array, for a free or end record, and for a
// piece that is not a card.
piece_struct* card_at(int piece) {
    auto& a = game->piece_array;
    if (piece < 0 || piece >= game->piece_end_index || static_cast<std::size_t>(piece) >= a.size()) return nullptr;
    piece_struct& p = a[static_cast<std::size_t>(piece)];
    if (p.location == location_free || p.location == location_end || !p.is_card()) return nullptr;
    return &p;
}

bool lies_in(const piece_struct& p, int pool) {
    return p.is_card() && p.in_pool() && p.location == pool;
}

// The scan limit for piece loops: piece_end_index, but never past the array's size.
int piece_end() {
    return std::min<int>(game->piece_end_index, static_cast<int>(game->piece_array.size()));
}

// Returns the current player when it is a single player; any other value, such as
// owner_all_players, gives owner_nobody.
std::uint8_t viewer_or_nobody() {
    return current_player >= 0 && current_player < owner_all_players ? static_cast<std::uint8_t>(current_player)
                                                                      : static_cast<std::uint8_t>(owner_nobody);
}

} // namespace

// Returns the cards in piece-array order, which is the pool's order.
std::vector<int> pool_cards(int pool) {
    std::vector<int> out;
    const auto& a = game->piece_array;
    for (int i = 0; i < piece_end(); ++i)
        if (lies_in(a[static_cast<std::size_t>(i)], pool)) out.push_back(i);
    return out;
}

// Restores piece_count from the cards actually lying in the pool. A pool that is not live gives 0
// and nothing is touched.
int recount_pool_cards(int pool) {
    if (!live_pool(pool)) return 0;
    const int n = static_cast<int>(pool_cards(pool).size());
    pool_ref(pool).piece_count = n;
    return n;
}

// Lists pool indices in array order, stopping at the class_end record and never reaching the
// vector's last record. Free slots are skipped.
std::vector<int> pools_of_type(std::uint8_t type) {
    std::vector<int> out;
    const auto& a = game->pool_array;
    for (std::size_t i = 0; i + 1 < a.size() && a[i].piece_count != class_end; ++i)
        if (a[i].piece_count != class_free && a[i].type == type) out.push_back(static_cast<int>(i));
    return out;
}

namespace {
// Returns the n-th pool of a type, counted from 0 in array order, or -1. pool_number is its
// inverse.
int nth_pool(std::uint8_t type, int n) {
    const std::vector<int> pools = pools_of_type(type);
    return n >= 0 && static_cast<std::size_t>(n) < pools.size() ? pools[static_cast<std::size_t>(n)] : -1;
}
} // namespace

int deck_pool(int deck_number) {
    return nth_pool(pool_type_deck, deck_number);
}
int hand_pool(int hand_number) {
    return nth_pool(pool_type_hand, hand_number);
}

int pool_number(int pool) {
    if (!live_pool(pool)) return -1;
    const std::vector<int> same = pools_of_type(pool_ref(pool).type);
    const auto at = std::find(same.begin(), same.end(), pool);
    return at == same.end() ? -1 : static_cast<int>(at - same.begin());
}

// For a card class, value_types[1] holds its deck number, as create_card_class sets it. A deck
// number of max_decks or more gives -1, as a free, end or non-card class does.
int card_class_deck(int class_index) {
    const auto& c = game->class_array;
    if (class_index < 0 || static_cast<std::size_t>(class_index) >= c.size()) return -1;
    const class_struct& k = c[static_cast<std::size_t>(class_index)];
    if (k.symbol == class_free || k.symbol == class_end || !k.is_card() || k.value_types[1] >= max_decks) return -1;
    return k.value_types[1];
}

std::string get_card_name_for_player(int piece) {
    const piece_struct* p = card_at(piece);
    if (!p) return {};
    const auto& classes = game->class_array;
    auto class_name = [&classes](std::int64_t c) -> std::string {
        if (c < 0 || static_cast<std::size_t>(c) >= classes.size()) return {};
        return name_of(classes[static_cast<std::size_t>(c)].name);
    };
    // Below visibility 2 the player sees only the card's back, so the name of its deck's back
    // class from card_back_class_table is shown.
    if (get_piece_visibility(piece) < 2) {
        const int deck = card_class_deck(p->class_index);
        return deck >= 0 ? class_name(card_back_class_table[deck]) : std::string();
    }
    return class_name(p->class_index);
}

int collect_board_cards_into_pool(int pool) {
    if (!live_pool(pool)) return 0;
    int moved = 0;
    auto& a = game->piece_array;
    for (int i = 0; i < piece_end(); ++i) {
        piece_struct& p = a[static_cast<std::size_t>(i)];
        // Only cards lying on a hex are taken. Pooled cards and locations outside 0..hex_count-1
        // are skipped.
        if (!p.is_card() || p.in_pool() || p.location < 0 || p.location >= board->hex_count) continue;
        const std::int32_t hex = p.location;
        // Recorded before location is overwritten, so the record still gets the card's hex and
        // hidden state.
        append_board_card_to_deck_record(pool, i, hex, p.hidden);
        p.location = pool;
        p.flags |= piece_flag_in_pool;
        ++pool_ref(pool).piece_count;
        set_card_visibility_in_pool(i, pool);
        auto& counts = board->hex_piece_counts;
        // The hex's piece count is never taken below 0.
        if (static_cast<std::size_t>(hex) < counts.size() && counts[static_cast<std::size_t>(hex)] > 0)
            --counts[static_cast<std::size_t>(hex)];
        redraw_map_hex(hex);
        ++moved;
    }
    // game_modified is left alone when no card lay on the board.
    if (moved > 0) game_modified = 1;
    return moved;
}

int create_card_class(int deck_number, int symbol) {
    if (deck_number < 0 || deck_number >= max_decks) return -1;
    // symbol indexes the deck's card symbol table, and that entry gives the new class its name.
    const auto& table = card_symbol_tables[deck_number];
    if (symbol < 0 || static_cast<std::size_t>(symbol) >= table.size()) return -1;
    const int c = add_class();
    if (c < 0) return -1;
    class_struct& k = game->class_array[static_cast<std::size_t>(c)];
    const std::string name = name_of(table[static_cast<std::size_t>(symbol)].name);
    // The record add_class returned is reset wholly before the fields are set, so no field keeps
    // an earlier value.
    k = class_struct{};
    set_name(k.name, name);
    k.symbol = symbol;
    // value_types[0] marks the class as a card, and value_types[1] carries the deck number that
    // card_class_deck reads back.
    k.value_types[0] = value_type_card;
    k.value_types[1] = static_cast<std::uint8_t>(deck_number);
    k.owner = owner_all_players;
    k.hidden_symbol = 0;
    k.facing_set = 0;
    game_modified = 1;
    return c;
}

// Who knows a new card, and its hidden value: all players with 0, the single current player with
// 2, or nobody with 2.
card_knowledge knowledge_for(card_start start) {
    switch (start) {
    case card_start::known_to_all:
        return {owner_all_players, 0};
    case card_start::known_to_player:
        return {viewer_or_nobody(), 2};
    case card_start::hidden_to_all:
        break;
    }
    return {owner_nobody, 2};
}

std::uint8_t deck_owner_for(card_start start) {
    switch (start) {
    case card_start::known_to_all:
        return owner_all_players;
    case card_start::known_to_player:
        return viewer_or_nobody();
    case card_start::hidden_to_all:
        break;
    }
    return owner_nobody;
}

int add_card_to_pool(int class_index, int pool, card_start start) {
    if (card_class_deck(class_index) < 0 || !live_pool(pool)) return -1;
    const int p = add_piece();
    if (p < 0) return -1;
    piece_struct& card = game->piece_array[static_cast<std::size_t>(p)];
    const card_knowledge k = knowledge_for(start);
    card = piece_struct{};
    set_name(card.name, name_of(game->class_array[static_cast<std::size_t>(class_index)].name));
    card.class_index = class_index;
    card.value_types[0] = value_type_card;
    // For a card piece, value_types[1] holds who knows it, unlike a class, where it holds the
    // deck.
    card.value_types[1] = k.who;
    card.hidden = k.hidden;
    card.second_location = pool;
    card.location = pool;
    card.flags = piece_flag_in_pool;
    card.facing = 0;
    // The pool's count is kept by hand here rather than by a recount.
    ++pool_ref(pool).piece_count;
    game_modified = 1;
    return p;
}

bool fill_deck(int deck_number, int pool, int quantity, card_start start) {
    if (deck_number < 0 || deck_number >= max_decks || !live_pool(pool)) return false;
    // Without a loaded symbol table there are no names or symbols for new classes, so the box is
    // shown and nothing is added.
    if (card_symbol_tables[deck_number].empty()) {
        show_error_box("Deck Not Loaded",
                       "The card symbol set of this deck is not loaded: no cards can be added to it.");
        return false;
    }
    // A negative quantity adds no cards, though a new deck's classes are still made.
    quantity = std::max(quantity, 0);
    std::vector<int> classes;
    const auto& all = game->class_array;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (card_class_deck(static_cast<int>(i)) == deck_number) classes.push_back(static_cast<int>(i));
    if (classes.empty()) {
        // A new deck: one class per card symbol, the back first.
        for (std::size_t s = 0; s < card_symbol_tables[deck_number].size(); ++s) {
            const int c = create_card_class(deck_number, static_cast<int>(s));
            // On a failure, the classes already made stay in the game.
            if (c < 0) return false;
            if (s == 0)
                card_back_class_table[deck_number] = c;
            else
                classes.push_back(c);
        }
    } else {
        // The classes that come after the card back get more cards.
        const int back = card_back_class_table[deck_number];
        // Drops every class index up to the back's, the back included, so the back never gets
        // cards.
        std::erase_if(classes, [back](int c) { return c <= back; });
    }
    // Each class gets quantity cards. With 53 symbols and quantity 2, the 52 face classes give 104
    // cards. On a failure, the cards already added stay and false is returned.
    for (int c : classes)
        for (int q = 0; q < quantity; ++q)
            if (add_card_to_pool(c, pool, start) < 0) return false;
    return true;
}

bool shuffle_deck(int pool) {
    if (!live_pool(pool) || !card_pools_agreed({pool}, "Shuffling the deck")) return false;
    // The deck's cards as they lie now, whatever count the pool record holds.
    const std::vector<int> cards = pool_cards(pool);
    const std::size_t n = cards.size();
    // The records are permuted among the deck's own array positions. Each card's record goes into
    // a random empty slot, then slot i is written back to the i-th deck position.
    std::vector<piece_struct> shuffled(n);
    std::vector<bool> filled(n, false);
    play_game_sound(game_sound::shuffle);
    auto& a = game->piece_array;
    int left = static_cast<int>(n);
    for (int card : cards) {
        // r picks the r-th still-empty slot. Trace with n = 3: the first card draws r = 1 and
        // lands in slot 1. The second draws r = 1, passes empty slot 0 (r falls to 0), skips
        // filled slot 1 and lands in slot 2. The last card draws r = 0 and takes slot 0.
        int r = random_below(left);
        std::size_t slot = 0;
        for (;; ++slot)
            if (!filled[slot] && r-- == 0) break;
        shuffled[slot] = a[static_cast<std::size_t>(card)];
        filled[slot] = true;
        --left;
    }
    for (std::size_t i = 0; i < n; ++i)
        a[static_cast<std::size_t>(cards[i])] = shuffled[i];
    // The count is set from the cards found, correcting any drift in the pool record.
    pool_ref(pool).piece_count = static_cast<std::int32_t>(n);
    append_deck_shuffled_record(pool);
    game_modified = 1;
    return true;
}

namespace {
// Marks each card's record free rather than erasing it, so other piece indices do not move.
// Getting consent is the caller's task.
void free_pool_cards(int pool) {
    for (int card : pool_cards(pool))
        game->piece_array[static_cast<std::size_t>(card)].location = location_free;
    pool_ref(pool).piece_count = 0;
    play_game_sound(game_sound::remove);
    game_modified = 1;
}
} // namespace

bool delete_pool_cards(int pool) {
    if (!live_pool(pool) ||
        !card_pools_agreed({pool}, "Deleting the cards", "They would leave the game for good."))
        return false;
    free_pool_cards(pool);
    return true;
}

bool delete_hand(int pool) {
    if (!live_pool(pool) || !card_pools_agreed({pool}, "Deleting the hand", "Its cards would leave the game for good."))
        return false;
    free_pool_cards(pool);
    auto& pools = game->pool_array;
    // Erasing the record moves each later pool down one index, so every pooled piece above the
    // deleted pool is lowered by one and still names the same pool. With pool 2 deleted, a card in
    // pool 5 now lies in pool 4.
    pools.erase(pools.begin() + pool);
    for (piece_struct& piece : game->piece_array)
        if (piece.in_pool() && piece.location > pool && piece.location < location_end) --piece.location;
    // History records name pools by index, and those indices no longer match after the shift.
    clear_history();
    game_modified = 1;
    return true;
}

bool remove_every_card_pool(const std::function<void()>& before_removal) {
    std::vector<int> pools = pools_of_type(pool_type_deck);
    for (int hand : pools_of_type(pool_type_hand))
        pools.push_back(hand);
    if (!card_pools_agreed(pools, "Removing every hand and deck", "Their cards would leave the game for good."))
        return false;
    // Runs only after consent, just before the cards go.
    if (before_removal) before_removal();
    // The function still returns true when remove_all_cards reports nothing removed; only the
    // modified flag depends on that result.
    if (remove_all_cards()) game_modified = 1;
    return true;
}

bool prepare_deck_for_adding(int pool, const std::string& name, card_start start) {
    if (!live_pool(pool)) return false;
    pool_struct& p = pool_ref(pool);
    const std::uint8_t owner = deck_owner_for(start);
    // Its owner hears all the command does to the deck: its name, and who has it and knows its
    // cards afterwards.
    std::string effect;
    // effect names only what would change; with the same name and owner it stays empty.
    if (name != name_of(p.name)) effect = "It would be called \"" + name + "\". ";
    if (owner != p.owner)
        effect += owner == owner_all_players ? "It would be open to all players, every card in it known to all."
                  : owner == owner_nobody    ? "It would be hidden to all players."
                                             : "It would become " + player_display_name(owner) +
                                                "'s, every card in it known to " + player_display_name(owner) + ".";
    if (!card_pools_agreed({pool}, "Adding cards", effect)) return false;
    // The name and owner are set only after consent.
    set_name(pool_ref(pool).name, name);
    pool_ref(pool).owner = owner;
    game_modified = 1;
    return true;
}

bool prepare_card_play(int card, bool face_up) {
    piece_struct* p = card_at(card);
    if (!p || !p->in_pool() || !live_pool(p->location)) return false;
    const bool from_deck = pool_ref(p->location).type == pool_type_deck;
    // Only the pool the card lies in is asked. The card is not moved here; it only gets the hidden
    // state for the chosen face, and play_card_to_hex moves it.
    if (!card_pools_agreed({p->location}, from_deck ? "Playing the top card of the deck" : "Playing a card from the hand",
                           std::string("The card would go onto the board ") + (face_up ? "face up." : "face down.")))
        return false;
    card_at(card)->hidden = card_hidden_state(face_up);
    return true;
}

bool move_card_to_pool(int card, int target_pool) {
    piece_struct* p = card_at(card);
    if (!p || !p->in_pool() || !live_pool(target_pool)) return false;
    const int source = p->location;
    // No consent is asked here; callers ask it. The source count is never taken below 0.
    if (live_pool(source) && pool_ref(source).piece_count > 0) --pool_ref(source).piece_count;
    p->location = target_pool;
    ++pool_ref(target_pool).piece_count;
    set_card_visibility_in_pool(card, target_pool);
    game_modified = 1;
    return true;
}

bool move_card_by_command(card_move kind, int card, int from, int to, int position) {
    const piece_struct* p = card_at(card);
    if (!p || !p->in_pool() || p->location != from || !live_pool(to)) return false;
    // Indexed by card_move in its declared order.
    static const char* const doing[] = {"Returning a card to a deck", "Taking a card from a deck",
                                        "Giving a card to another hand", "Taking a card from another hand"};
    if (!card_pools_agreed({from}, doing[static_cast<int>(kind)])) return false;
    // Read before the move, since moving sets the card's visibility for the target pool.
    const int known = get_piece_visibility(card) == visibility_full ? 1 : 0;
    if (!move_card_to_pool(card, to)) return false;
    // In the take records the taking pool comes first; in the others the giving pool does.
    switch (kind) {
    case card_move::return_to_deck:
        append_card_returned_to_deck_record(from, to, position, known, card);
        break;
    case card_move::take_from_deck:
        append_card_taken_from_deck_record(to, from, position, known, card);
        break;
    case card_move::give_to_hand:
        append_card_given_record(from, to, position, known, card);
        break;
    case card_move::take_from_hand:
        append_card_taken_from_hand_record(to, from, position, known, card);
        break;
    }
    return true;
}

// With all, the deck is split evenly and the rest is the widow: 52 cards among 3 hands give 17
// each, widow 1. Otherwise a quantity the deck cannot cover sets too_few and falls back to the
// even split: 10 cards, 4 hands and quantity 3 need 12, so too_few with 2 each. With no hands or
// no cards, the default plan is returned.
deal_plan plan_deal(int deck_cards, int hands, int quantity, bool all) {
    deal_plan plan;
    if (hands <= 0 || deck_cards <= 0) return plan;
    if (all) {
        plan.per_hand = deck_cards / hands;
        plan.widow = deck_cards % hands;
        return plan;
    }
    quantity = std::max(quantity, 0);
    // The product is taken in long long so a large quantity cannot overflow int.
    if (static_cast<long long>(quantity) * hands > deck_cards) {
        plan.too_few = true;
        plan.per_hand = deck_cards / hands;
        return plan;
    }
    plan.per_hand = quantity;
    return plan;
}

// Returns 0 for bad input, -1 when the deck's owner refuses, and otherwise the number of complete
// rounds dealt.
int deal_cards(int deck_pool_index, const std::vector<int>& hand_pools, int per_hand, bool all) {
    // A deal of none (all of a deck too small for one round) is recorded all the same.
    if (!live_pool(deck_pool_index) || hand_pools.empty() || per_hand < 0) return 0;
    for (int h : hand_pools)
        if (!live_pool(h)) return 0;
    // The deck's owner agrees; the hands only receive.
    const std::string into = std::to_string(hand_pools.size()) + (hand_pools.size() == 1 ? " hand." : " hands.");
    if (!card_pools_agreed({deck_pool_index}, "Dealing",
                           all ? "All its cards would be dealt out into " + into
                               : std::to_string(per_hand) + (per_hand == 1 ? " card" : " cards") +
                                     " would go from it into each of " + into))
        return -1;
    const std::vector<int> cards = pool_cards(deck_pool_index);
    const std::size_t hands = hand_pools.size();
    // Cards go round robin from the front of the deck, card c into hand c % hands, stopping when
    // the deck runs out.
    const std::size_t total = std::min(cards.size(), static_cast<std::size_t>(per_hand) * hands);
    for (std::size_t c = 0; c < total; ++c) {
        piece_struct& card = game->piece_array[static_cast<std::size_t>(cards[c])];
        const int hand = hand_pools[c % hands];
        if (pool_ref(deck_pool_index).piece_count > 0) --pool_ref(deck_pool_index).piece_count;
        card.location = hand;
        ++pool_ref(hand).piece_count;
        // A complete round: the card sound for the first nine.
        if ((c + 1) % hands == 0 && (c + 1) / hands <= 9 && (sound_on == 1 || (sound_on & 8) != 0)) {
            play_game_sound(game_sound::card);
            wait_ms(200);
        }
    }
    // Only complete rounds are counted. 10 cards, 3 hands and per_hand 4 give the hands 4, 3 and 3
    // cards, and 3 is returned.
    const int dealt = static_cast<int>(total / hands);
    append_cards_dealt_record(deck_pool_index, dealt, all ? 1 : 0, static_cast<int>(hands));
    game_modified = 1;
    return dealt;
}

// Consent for playing is asked by prepare_card_play. This function only moves the card, counts it
// on the hex and records it.
bool play_card_to_hex(int card, std::int32_t hex) {
    piece_struct* p = card_at(card);
    if (!p || !p->in_pool() || !live_pool(p->location) || hex < 0 || hex >= board->hex_count) return false;
    const int pool = p->location;
    const bool from_deck = pool_ref(pool).type == pool_type_deck;
    if (pool_ref(pool).piece_count > 0) --pool_ref(pool).piece_count;
    p->location = hex;
    p->flags = static_cast<std::uint8_t>(p->flags & ~piece_flag_in_pool);
    auto& counts = board->hex_piece_counts;
    if (static_cast<std::size_t>(hex) < counts.size()) ++counts[static_cast<std::size_t>(hex)];
    // location_free is passed as the place the card came from.
    note_piece_moved(card, location_free, hex);
    // face_up is read from hidden as it stands now.
    const int face_up = p->hidden == 0 ? 1 : 0;
    if (from_deck)
        append_deck_card_played_record(pool, card, hex, face_up);
    else
        append_hand_card_played_record(pool, card, hex, face_up);
    redraw_map_hex(hex);
    game_modified = 1;
    return true;
}

// The low bit of the pool record's location word holds whether its cards are played face up.
bool pool_plays_face_up(int pool) {
    return live_pool(pool) && (pool_ref(pool).location & 1) != 0;
}

bool set_pool_plays_face_up(int pool, bool on) {
    if (!live_pool(pool)) return false;
    // When the setting is already as asked, true is returned without asking consent.
    if (pool_plays_face_up(pool) == on) return true;
    if (!card_pools_agreed({pool}, on ? "Playing cards face up" : "Playing cards face down",
                           std::string("Its cards would go onto the board ") + (on ? "face up." : "face down.")))
        return false;
    std::int32_t& word = pool_ref(pool).location;
    // This is reached only when the bit differs from on, so adding 1 sets a clear bit and
    // subtracting 1 clears a set one, leaving the other bits alone.
    word = on ? word + 1 : word - 1;
    game_modified = 1;
    return true;
}

bool flip_card_on_board(int card) {
    piece_struct* p = card_at(card);
    // Only cards on the board are accepted; a location of hex_count or more is refused.
    if (!p || p->in_pool() || p->location >= board->hex_count) return false;
    const bool was_face_down = p->hidden != 0;
    // card_hidden_state gets whether the card was face down, which is the side it now turns to.
    // The record holds both the old and the new face.
    p->hidden = card_hidden_state(was_face_down);
    append_board_card_flip_record(card, was_face_down ? 1 : 0, was_face_down ? 0 : 1);
    game_modified = 1;
    return true;
}

namespace {

// Moves each card of the order to the end of the piece array in turn; the later entries follow
// the records that shift down.
void move_to_end_in_order(std::vector<int> order) {
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int moved = order[i];
        // Negative entries stand for no card and are skipped.
        if (moved < 0) continue;
        // Example with order {2, 5}: after 2 is moved to the end, the card that was at 5 is at 4.
        move_piece_in_order(moved, game->piece_end_index - 1, true);
        for (std::size_t k = i + 1; k < order.size(); ++k)
            if (order[k] > moved) --order[k];
    }
}

} // namespace

bool sorting_agreed(int pool) {
    return live_pool(pool) &&
           card_pools_agreed({pool}, pool_ref(pool).type == pool_type_deck ? "Sorting the deck" : "Sorting the hand");
}

bool apply_deck_order(int pool, std::vector<int> placed, const std::vector<int>& left) {
    if (!sorting_agreed(pool)) return false;
    int by_user = 0;
    for (int c : placed)
        by_user += c >= 0 ? 1 : 0;
    // 1 when the first place was chosen by the user, plus 2 when the last was. For example, placed
    // {7, -1, -1, 9} gives by_user 2 and placement 3.
    const int placement = (!placed.empty() && placed.front() >= 0 ? 1 : 0) + (!placed.empty() && placed.back() >= 0 ? 2 : 0);
    int open = static_cast<int>(placed.size()) - by_user;
    for (int card : left) {
        if (card < 0) continue;
        // Each leftover card takes a random open place, the r-th one still negative.
        int r = random_below(open);
        for (int& place : placed)
            if (place < 0 && r-- == 0) {
                place = card;
                break;
            }
        --open;
    }
    // Moving the cards to the end in placed order makes that the deck's new order.
    move_to_end_in_order(placed);
    // recount_pool_cards also restores the pool's piece_count before the record takes it.
    append_deck_sorted_record(pool, by_user, recount_pool_cards(pool), placement);
    game_modified = 1;
    return true;
}

bool apply_hand_order(int pool, std::vector<int> placed, const std::vector<int>& left) {
    std::size_t next = 0;
    // Open places are filled with the left cards in their given order, not at random as for a
    // deck.
    for (int& place : placed)
        if (place < 0 && next < left.size()) place = left[next++];
    // The hand as it lies: nothing to change, nobody to ask.
    if (live_pool(pool) && placed == pool_cards(pool)) return true;
    if (!sorting_agreed(pool)) return false;
    move_to_end_in_order(placed);
    game_modified = 1;
    return true;
}
