/*
 * Gives the symbol of a deck's card back: the symbol of the class recorded as the deck's back, or
 * 0 when the deck, class or symbol is out of range.
 */
#include "card_backs.h"

#include "data/card_sets.h"
#include "data/records.h"

int deck_card_back_symbol(int deck_number) {
    if (deck_number < 0 || deck_number >= max_decks) return 0;
    const std::int32_t back = card_back_class_table[deck_number];
    if (back < 0 || static_cast<std::size_t>(back) >= game->class_array.size()) return 0;
    const std::int32_t symbol = game->class_array[static_cast<std::size_t>(back)].symbol;
    return symbol >= 0 && symbol < card_symbol_count[deck_number] ? symbol : 0;
}
