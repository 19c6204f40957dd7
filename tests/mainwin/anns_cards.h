// Ann's cards for the tests of who may act on them: her deck and hand, an open hand, and their
// windows.
#pragma once

#include "cards/cards.h"
#include "cards/forms/card_forms.h"
#include "data/card_sets.h"
#include "data/board.h"
#include "data/history_stream.h"
#include "data/records.h"
#include "players/modal_driver.h"

#include <QListWidget>

// A picker of hands or decks answered: the line starting with `line`, then (when it goes on to a
// pool's cards) the first card.
inline void pick(const char* line) {
    when_modal<generic_list_form>([line](generic_list_form& f) {
        const auto found = f.list()->findItems(line, Qt::MatchStartsWith);
        if (!found.isEmpty()) f.list()->setCurrentItem(found.front());
        f.ok_button()->click();
        if (f.isVisible() && f.windowTitle().startsWith("Select Card")) {
            f.list()->setCurrentRow(0);
            f.ok_button()->click();
        }
        if (f.isVisible()) f.cancel()->click();
    });
}

// Ann's deck of a four-card set (two cards left in it), her hand of two, an open hand, and one of
// her deck's cards on the board (for Pick Up All); the history cleared.
inline bool make_anns_cards(int ann = 0) {
    if (!load_card_symbol_set(1)) return false;
    const int deck = add_card_pool(pool_type_deck, "Her Deck", ann);
    if (!fill_deck(0, deck, 2, card_start::known_to_player)) return false;
    game->pool_array[static_cast<std::size_t>(deck)].owner = static_cast<std::uint8_t>(ann);
    const int hers = add_card_pool(pool_type_hand, "Her Hand", ann);
    const int open = add_card_pool(pool_type_hand, "Open Hand", owner_all_players);
    for (int n = 0; n < 2; ++n)
        if (!move_card_to_pool(pool_cards(deck).front(), hers)) return false;
    if (!play_card_to_hex(pool_cards(deck).front(), 7 * board->map_columns + 7)) return false;
    for (const int p : {deck, hers, open})
        recount_pool_cards(p);
    clear_history();
    return true;
}

// Which card window a row's command is pressed in (none: the command is no window's; her hand's
// window is open then).
enum class window_of { her_hand, open_hand, her_deck, none };

// Opens the window and gives it, its first card selected where it lists cards.
inline card_pool_window* open_card_window(window_of which) {
    if (which == window_of::her_deck)
        open_deck_window(0);
    else
        open_hand_window(which == window_of::open_hand ? 1 : 0);
    auto* window = qobject_cast<card_pool_window*>(which == window_of::her_deck
                                                       ? deck_windows[0].data()
                                                       : hand_windows[which == window_of::open_hand ? 1 : 0].data());
    if (auto* hand = qobject_cast<card_hand_form*>(window)) hand->cardlist()->setCurrentRow(0);
    return window;
}

