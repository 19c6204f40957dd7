// Card symbol sets of the game's decks: the card faces each deck draws from, their bitmaps, and
// the loading and copying of the set files.
#pragma once

class file_journal;

#include "data/symbols.h"
#include "platform/bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int max_decks = 20;
constexpr int max_hands = 20;

// One card face of a deck: its name and its box in the deck's card bitmap per zoom level (the
// mask field of a symbol is not used). Card 0 of every deck is its back.
using card_symbol_struct = symbol_struct;

// Per deck number 0..19: the loaded card faces (empty while the deck's set is not loaded), the
// three card bitmaps (zoom 0..2) and the class of the deck's card back (-1 none).
extern std::vector<card_symbol_struct> card_symbol_tables[max_decks];
extern bitmap card_bitmaps[max_decks][3];
extern std::int32_t card_back_class_table[max_decks];
// The largest card width and height met at each zoom level; grown by every set read.
extern std::int32_t card_max_width[3];
extern std::int32_t card_max_height[3];

// Number of card symbols in the loaded set of each deck (index = deck number 0..19); -1 while
// that deck's set is not loaded. Kept with card_symbol_tables.
extern std::int32_t card_symbol_count[max_decks];

// The deck name of deck number n (1..20): the card set base (or the game's path without its
// extension when there is none), "-C" and n. The set's files add ".SET", ".SDX", or 1..3 ".BMP".
std::string card_deck_name(int n);

// Reads the card faces of a .SET file (and its .SDX order, when there is one) into the table of
// deck `deck` (0..19). False, with the table left as it was, when the file cannot be read or is
// damaged.
bool read_card_symbol_set_file(const std::string& path, int deck);
// Loads card bitmap z (1..3) of deck number n (1..20) from `path`; reports what fails.
bool load_card_bitmap(const std::string& path, int n, int z);
// Loads the card symbol set of deck number n (1..20): searched beside the game and asked for
// when it is missing (cancel gives false); the card set base is set from it when empty.
bool load_card_symbol_set(int n);

// After a game was read: removes the cards when the game has no card class; otherwise finds and
// loads the set of every deck. A deck whose set cannot be loaded is named in a box and the
// others are still loaded. `may_hold_cards` false: the reader saw no card class, placed card nor
// card pool, and nothing is looked for.
void load_game_card_symbol_sets(bool may_hold_cards = true);

// Removes every card, card class, deck and hand; the pools after them move down (their pieces
// with them) and the card set base is emptied. When anything was removed the history starts
// anew from the game as it now is (its card records name what is gone). True when anything was
// removed.
bool remove_all_cards();

// Frees the card sets of every deck (the new-game reset).
void free_card_symbol_sets();

// True when the class's deck has its set loaded and the class's symbol names one of its cards;
// a deck without a set gives "Error: Decknum not initialized!".
bool check_card_symbol_loaded(int class_index);

// Copies the card symbol sets of every deck (.SET, .SDX and the three bitmaps) found under the
// base `old_base` (folder and base name, no extension) to the base of `new_game_path` (that path
// without its extension), then makes that base the game's card set base. A copy that fails is
// reported, ends the copying and leaves the game's card set base as it was (false).
bool copy_card_symbol_files(const std::string& old_base, const std::string& new_game_path,
                            file_journal* outer = nullptr);
