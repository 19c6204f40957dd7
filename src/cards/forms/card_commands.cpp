// The menu command of cards and the main window's card work: closing the windows, removing every card, the cards of a hex and their popup menu.
#include "card_forms.h"
#include "card_form_helpers.h"

#include "cards/cards.h"
#include "data/command_state.h"
#include "data/board.h"
#include "data/card_sets.h"
#include "data/encodings.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/message_boxes.h"
#include "players/consent.h"
#include "data/options.h"
#include "data/records.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/map_hooks.h"
#include "platform/boxes.h"
#include "platform/main_window_ref.h"
#include "platform/progress.h"
#include "play/forms/unitactions.h"
#include "play/piece_actions.h"
#include "play/movement.h"
#include "play/piece_order.h"

#include <QMenu>

#include <algorithm>

using namespace card_form_helpers;

// Each of the 20 slots in both tables is closed, deleted and cleared. Opening a window later then
// builds a new one.
void close_card_windows() {
    for (QPointer<QWidget>* windows : {deck_windows, hand_windows})
        for (int i = 0; i < 20; ++i) {
            if (windows[i]) {
                windows[i]->close();
                delete windows[i].data();
            }
            windows[i] = nullptr;
        }
}

void remove_hands_and_decks() {
    if (message_box("Confirm Deletion",
                    "Every card, deck and hand will be removed from the game, and the turn replay will be "
                    "cleared.\n\rContinue?",
                    box_buttons::ok_cancel, box_icon::exclamation) != box_answer::ok)
        return;
    // The windows go once the owners agree, before what they show is removed.
    remove_every_card_pool(close_card_windows);
    // The whole view is redrawn because cards may have left many hexes.
    redraw_whole_view();
}

int top_card_in_hex(int hex) {
    const auto& a = game->piece_array;
    // The scan goes down from the end of the piece order, so the card with the highest index, the
    // last drawn and on top, is found first.
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(a.size()));
    for (int i = end - 1; i >= 0; --i) {
        const piece_struct& p = a[static_cast<std::size_t>(i)];
        if (p.is_card() && !p.in_pool() && p.location == hex) return i;
    }
    return -1;
}

namespace {

// The card the popup menu was opened on, and its hex.
int popup_card = -1;
std::int32_t popup_hex = -1;
QPointer<QMenu> card_menu;

// The popup's card, when it still lies where the menu was opened.
piece_struct* popup_card_record() {
    auto& a = game->piece_array;
    // The card's location is checked again on each use, because a dialog shown in between can let
    // the card be moved, pooled or removed.
    if (popup_card < 0 || static_cast<std::size_t>(popup_card) >= a.size()) return nullptr;
    piece_struct& p = a[static_cast<std::size_t>(popup_card)];
    return p.is_card() && !p.in_pool() && p.location == popup_hex ? &p : nullptr;
}

void lower_hex_count(std::int32_t hex) {
    // Hexes outside the count table are ignored, and a count never drops below zero.
    auto& counts = board->hex_piece_counts;
    if (hex >= 0 && static_cast<std::size_t>(hex) < counts.size() && counts[static_cast<std::size_t>(hex)] > 0)
        --counts[static_cast<std::size_t>(hex)];
}

void flip_popup_card() {
    if (!popup_card_record()) return;
    // flip_card_on_board writes its own record; only the hex is redrawn here.
    flip_card_on_board(popup_card);
    redraw_map_hex(popup_hex);
}

// Into a deck (picker mode 3) or a hand (mode 1), recorded as a card gathered from the board.
void popup_card_to_pool(int picker_mode) {
    if (!popup_card_record()) return;
    // The picker runs first and the card is checked again afterwards, since the picker is a
    // dialog.
    const int target = run_generic_list_form(picker_mode);
    piece_struct* p = popup_card_record();
    if (target < 0 || !p) return;
    // The record is written while the card still holds its board state: its hex and hidden value.
    append_board_card_to_deck_record(target, popup_card, popup_hex, p->hidden);
    // The card joins the pool by its location, the in-pool flag and the pool's count. Its
    // visibility is then set for that pool and the hex loses one piece.
    p->location = target;
    p->flags |= piece_flag_in_pool;
    ++game->pool_array[static_cast<std::size_t>(target)].piece_count;
    set_card_visibility_in_pool(popup_card, target);
    lower_hex_count(popup_hex);
    refresh_window_of(target);
    game_modified = 1;
    redraw_map_hex(popup_hex);
}

void move_popup_card() {
    if (!popup_card_record()) return;
    // The list ends with -1. The map operation is ended only when something was taken up.
    const std::int32_t pieces[] = {popup_card, -1};
    if (take_up_for_move(pieces) > 0) {
        redraw_map_hex(popup_hex); // it shows taken up
        end_map_operation_hook();
    }
}

// Removed from the game like any piece, with the removal record, so that the replay and the
// saved game agree.
void remove_popup_card() {
    if (!popup_card_record()) return;
    if (message_box("Confirm Deletion", "Permanently remove this card from the game?", box_buttons::ok_cancel,
                    box_icon::question) != box_answer::ok)
        return;
    // Checked again after the confirmation box, before the removal is recorded.
    piece_struct* p = popup_card_record();
    if (!p) return;
    append_remove_piece_record(popup_card, popup_hex, 0, 0);
    lower_hex_count(popup_hex);
    p->location = location_free;
    game_modified = 1;
    redraw_map_hex(popup_hex);
}

} // namespace

QMenu* card_popup_menu() {
    // The menu is made once, when a main window exists. Each action carries its id in data(), and
    // the triggered handler switches on it.
    if (!card_menu && main_window) {
        card_menu = new QMenu(main_window);
        card_menu->setObjectName("ID_main_form_card_menu");
        // The position of each item is used by the popup hook: 0 flip, 1 return, 2 hand, 3 move, 4
        // remove, 5 piece form.
        const std::pair<int, const char*> items[] = {
            {10000, "&Flip This Card"},      {10002, "Return This Card to &Deck"},
            {10003, "Put in &Hand"},         {10005, "&Move This Card on Board"},
            {10007, "&Remove This Card From Game"}, {10009, "&Standard Piece Form"}};
        for (const auto& [id, text] : items)
            card_menu->addAction(text)->setData(id);
        QObject::connect(card_menu, &QMenu::triggered, [](QAction* a) {
            switch (a->data().toInt()) {
            case 10000: flip_popup_card(); break;
            case 10002: popup_card_to_pool(3); break;
            case 10003: popup_card_to_pool(1); break;
            case 10005: move_popup_card(); break;
            case 10007: remove_popup_card(); break;
            case 10009: open_piece_actions(popup_hex); break;
            default: break;
            }
        });
    }
    return card_menu;
}

void install_card_hooks() {
    map_mode_click_hook = [](int mode, std::int32_t hex) {
        const int card = pending_card;
        // Only the two card-play modes with a pending card play here; any other click in this hook
        // is ignored.
        if ((mode != op_mode::card_from_deck && mode != op_mode::card_from_hand) || card < 0) return;
        // The card's pool is read before the play moves it onto the hex, so that pool's window can
        // be refreshed afterwards.
        const int pool = game->piece_array[static_cast<std::size_t>(card)].location;
        // A failed play keeps the mode and the pending card, so the next hex click tries again.
        if (!play_card_to_hex(card, hex)) return;
        play_game_sound(game_sound::card);
        // Moving the card to the end of the piece order makes it the top card that top_card_in_hex
        // finds.
        move_piece_in_order(card, game->piece_end_index - 1, true);
        operation_mode = op_mode::normal;
        pending_card = -1;
        end_map_operation_hook();
        refresh_window_of(pool);
        // The hidden deck or hand window is shown again from slot mode - 10.
        if (QPointer<QWidget>& w = pending_card_windows[mode - 10]) w->show();
    };
    card_popup_hook = [](std::int32_t hex) {
        const int card = top_card_in_hex(hex);
        QMenu* menu = card_popup_menu();
        // The popup opens only over a hex that has a board card.
        if (card < 0 || !menu) return;
        popup_card = card;
        popup_hex = hex;
        // With more than one card in the hex, the texts name the top card. "Put in Hand" and
        // "Standard Piece Form" keep the same text either way.
        const bool several = count_cards_in_hex(hex) > 1;
        const QList<QAction*> items = menu->actions();
        items[0]->setText(several ? "&Flip Top Card" : "&Flip This Card");
        items[1]->setText(several ? "Return Top Card to &Deck" : "Return This Card to &Deck");
        items[3]->setText(several ? "&Move Top Card on Board" : "&Move This Card on Board");
        items[4]->setText(several ? "&Remove Top Card From Game" : "&Remove This Card From Game");
        menu->popup(QCursor::pos());
    };
}
