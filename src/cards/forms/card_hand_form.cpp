// A hand's window.
#include "card_forms.h"
#include "card_form_helpers.h"

#include "cards/cards.h"
#include "data/command_state.h"
#include "data/board.h"
#include "data/card_sets.h"
#include "data/current_player.h"
#include "data/encodings.h"
#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/message_boxes.h"
#include "data/options.h"
#include "data/records.h"
#include "mainwin/forms/edit_text_form.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/symbol_box.h"
#include "mainwin/forms/map_hooks.h"
#include "platform/boxes.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/progress.h"
#include "platform/qt_text.h"
#include "play/forms/unitactions.h"
#include "play/piece_actions.h"
#include "play/movement.h"
#include "play/piece_order.h"
#include "play/pools.h"
#include "players/consent.h"
#include "players/visibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace card_form_helpers;

// Builds the hand's card list and its nine buttons, then wires each button's click by the object
// name given in the rows below, so a handler finds its button only while these names match. The
// hand number is kept and turned into a pool on every call to pool().
card_hand_form::card_hand_form(QWidget* parent, int hand_number)
    : card_pool_window(parent, "card_hand_form"), hand_(hand_number) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Double-Click to place a card on the board; or select a card for action:", this);
    label->setObjectName("label_1");
    list_ = new QListWidget(this);
    list_->setObjectName("cardlist");
    layout->addWidget(label);
    layout->addWidget(list_);
    // Nine buttons in rows of five give one row of five and one of four, with the face-up box
    // added after them by add_buttons.
    add_buttons(layout,
                {
                    {"return_card_to_deck", "Return", "Return a card to a deck."},
                    {"take_card_from_deck", "Take", "Take cards from a deck."},
                    {"sort_cards_in_hand", "Sort", "Sort cards in the hand."},
                    {"give_card_to_other_hand", "Give", "Give a card to another hand."},
                    {"play_card_to_board", "Play", "Play a card to the board/table."},
                    {"take_card_from_other_hand", "Take From Hand", "Take cards from another hand."},
                    {"rename_hand", "Rename", "Rename this hand."},
                    {"delete_hand", "Delete", "Permanently remove the cards in this hand from the game."},
                    {"pick_up_all", "Pick Up All", "Pick up all cards on the table/board."},
                },
                5);
    // The order dialog is modal, and refresh runs once it closes whether the order was saved or
    // cancelled, so the list always shows the pool as it now stands.
    set_event_handlers(button("sort_cards_in_hand"), {{ClickEvent, [this](QObject*, event_data&) {
                                                           // (Asked at Save, where the order changes.)
                                                           consent_scope one_command;
                                                           run_set_card_order_in_hand_form(hand_, pool());
                                                           refresh();
                                                           return true;
                                                       }}});
    // Playing is shared by a double-click on a line and the Play button. Nothing happens if no
    // card is picked or prepare_card_play refuses. Otherwise the card and this window (slot 1) are
    // stored, the operation mode is set to card_from_hand, the window hides, and message 1 goes to
    // the main window.
    auto play = [this] {
        const int card = selected_card();
        if (card < 0 || !prepare_card_play(card, faceup()->isChecked())) return;
        pending_card = card;
        pending_card_windows[1] = this;
        operation_mode = op_mode::card_from_hand;
        hide();
        post_to_main_window(1);
    };
    connect(list_, &QListWidget::itemDoubleClicked, this, play);
    set_event_handlers(button("play_card_to_board"), {{ClickEvent, [play](QObject*, event_data&) {
                                                           play();
                                                           return true;
                                                       }}});
    // With fewer than two decks loaded the card goes to deck 0's pool at position 0 without
    // asking; otherwise the deck picker (mode 3) chooses the deck and where in it the card goes.
    set_event_handlers(button("return_card_to_deck"), {{ClickEvent, [this](QObject*, event_data&) {
                                                            const int card = selected_card();
                                                            if (card < 0) return true;
                                                            int loaded = 0;
                                                            // Counts the leading non-empty symbol tables,
                                                            // stopping at the first empty one or at max_decks.
                                                            // For example, tables 0 and 1 filled and table 2
                                                            // empty give 2, so the picker is shown.
                                                            while (loaded < max_decks && !card_symbol_tables[loaded].empty())
                                                                ++loaded;
                                                            int position = 0;
                                                            const int deck = loaded < 2 ? deck_pool(0)
                                                                                        : run_generic_list_form(3, &position);
                                                            // A negative deck with fewer than two loaded means
                                                            // deck_pool(0) found no deck, which is reported; a
                                                            // negative from the picker is a cancel and passes
                                                            // silently.
                                                            if (deck < 0) {
                                                                if (loaded < 2)
                                                                    show_error_box("No Deck", "There is no deck to return the card to.");
                                                                return true;
                                                            }
                                                            // Only a move that succeeds refreshes both windows:
                                                            // the deck's and this one.
                                                            if (move_card_by_command(card_move::return_to_deck, card, pool(), deck,
                                                                                     position))
                                                                after_move(deck);
                                                            return true;
                                                        }}});
    // The card picker (mode 4) returns a card piece, and the deck it leaves is read from that
    // piece's location, so no separate deck choice is needed.
    set_event_handlers(button("take_card_from_deck"), {{ClickEvent, [this](QObject*, event_data&) {
                                                            int position = 0;
                                                            const int card = run_generic_list_form(4, &position);
                                                            if (card < 0) return true;
                                                            const int deck = game->piece_array[static_cast<std::size_t>(card)].location;
                                                            if (move_card_by_command(card_move::take_from_deck, card, deck, pool(),
                                                                                     position))
                                                                after_move(deck);
                                                            return true;
                                                        }}});
    // The hand picker (mode 1) returns a pool; picking this hand, or cancelling, does nothing.
    set_event_handlers(button("give_card_to_other_hand"), {{ClickEvent, [this](QObject*, event_data&) {
                                                                const int card = selected_card();
                                                                if (card < 0) return true;
                                                                int position = 0;
                                                                const int other = run_generic_list_form(1, &position);
                                                                if (other < 0 || other == pool()) return true;
                                                                if (move_card_by_command(card_move::give_to_hand, card, pool(), other,
                                                                                         position))
                                                                    after_move(other);
                                                                return true;
                                                            }}});
    // Mode 2 returns a card of some hand, and its location gives the hand it comes from. A card
    // already in this hand is ignored.
    set_event_handlers(button("take_card_from_other_hand"), {{ClickEvent, [this](QObject*, event_data&) {
                                                                  int position = 0;
                                                                  const int card = run_generic_list_form(2, &position);
                                                                  if (card < 0) return true;
                                                                  const int other =
                                                                      game->piece_array[static_cast<std::size_t>(card)].location;
                                                                  if (other == pool()) return true;
                                                                  if (move_card_by_command(card_move::take_from_hand, card, other,
                                                                                           pool(), position))
                                                                      after_move(other);
                                                                  return true;
                                                              }}});
    // Slot 1 marks these as the shared buttons of a hand's window.
    wire_shared_buttons("rename_hand", 1);
    // Two yes/no questions must both be answered yes; any other answer leaves the hand untouched.
    set_event_handlers(button("delete_hand"), {{ClickEvent, [this](QObject*, event_data&) {
                                                    if (message_box("Confirm Deletion",
                                                                    "When a hand is deleted it has serveral effects.  First, all "
                                                                    "the cards in this hand will be permanently  \n\rremoved from "
                                                                    "the game.  Secondly, the turn replay file will be cleared, "
                                                                    "and all stored actions will be \n\rlost (which also means you "
                                                                    "will not be able to UNDO any operation prior to this "
                                                                    "deletion).  \n\r\n\rAre you sure you want to delete this hand?",
                                                                    box_buttons::yes_no, box_icon::exclamation) != box_answer::yes ||
                                                        message_box("Confirm Deletion Again",
                                                                    "Are you DARN sure you want to delete this hand?",
                                                                    box_buttons::yes_no, box_icon::exclamation) != box_answer::yes)
                                                        return true;
                                                    // When delete_hand fails the window stays open as it
                                                    // was.
                                                    if (!delete_hand(pool())) return true;
                                                    hide();
                                                    post_to_main_window(5); // every card window goes: their numbers changed
                                                    return true;
                                                }}});
}

// The pool is looked up from the hand number on each call; refresh closes the window when this
// gives a negative pool.
int card_hand_form::pool() const {
    return hand_pool(hand_);
}

// Rows map to cards by position, because refresh fills the list in pool_cards order. With exactly
// one card, that card is used even when no row is selected.
int card_hand_form::selected_card() {
    const std::vector<int> cards = pool_cards(pool());
    int row = cards.size() == 1 ? 0 : list_->currentRow();
    if (row < 0) {
        show_error_box("No Card Selected", "You must first pick a card to transfer.");
        return -1;
    }
    // A selected row past the end of the pool's cards, as when the list is stale, is reported
    // instead of read.
    if (static_cast<std::size_t>(row) >= cards.size()) {
        show_error_box("Top Card Not Found!",
                       "An unidentified error has prevented the top card from being accessed.  Operation aborted.");
        return -1;
    }
    return cards[static_cast<std::size_t>(row)];
}

// Both windows are redrawn, since a move changes the cards of two pools.
void card_hand_form::after_move(int other_pool) {
    refresh_window_of(other_pool);
    refresh();
}

// Redraws the list from the pool's cards, closing the window if the hand no longer maps to a pool.
void card_hand_form::refresh() {
    const int p = pool();
    if (p < 0) {
        close();
        return;
    }
    const pool_struct& rec = game->pool_array[static_cast<std::size_t>(p)];
    // The selected row is kept so it can be selected again after the list is refilled.
    const int row = list_->currentRow();
    list_->clear();
    for (int card : pool_cards(p)) {
        piece_struct& c = game->piece_array[static_cast<std::size_t>(card)];
        // Writes each card's hidden flag into the game data as it lists the cards: 0 when the hand
        // belongs to all players, 1 otherwise.
        c.hidden = rec.owner == owner_all_players ? 0 : 1;
        // A fully visible card shows its class name; any other card shows the name the current
        // player is allowed to see.
        const std::string name = get_piece_visibility(card) == visibility_full
                                     ? name_of(game->class_array[static_cast<std::size_t>(c.class_index)].name)
                                     : get_card_name_for_player(card);
        list_->addItem(mixed_to_qstring(name));
    }
    // The old row is selected again only if it still exists. For example, row 4 in a list that is
    // now four lines long is dropped.
    if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
    // The title's count comes from recount_pool_cards, not from the number of lines in the list.
    const int n = recount_pool_cards(p);
    setWindowTitle(mixed_to_qstring("Hand: " + name_of(rec.name) + " (" + owner_text(rec.owner) + ") " +
                                    std::to_string(n) + " Cards"));
    // The face-up box is set again from the pool, so it follows changes made outside this window.
    faceup()->setChecked(pool_plays_face_up(p));
}
