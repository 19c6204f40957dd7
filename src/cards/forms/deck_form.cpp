// A deck's window.
#include "card_forms.h"
#include "card_form_helpers.h"

#include "cards/cards.h"
#include "data/board.h"
#include "data/card_sets.h"
#include "data/encodings.h"
#include "data/hooks.h"
#include "data/message_boxes.h"
#include "data/options.h"
#include "data/records.h"
#include "players/consent.h"
#include "mainwin/forms/edit_text_form.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/symbol_box.h"
#include "mainwin/forms/map_hooks.h"
#include "platform/boxes.h"
#include "platform/main_window_ref.h"
#include "platform/progress.h"
#include "platform/qt_text.h"
#include "play/forms/unitactions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace card_form_helpers;

// Shared base of the deck and hand windows. It is a modeless form that refreshes when created, and
// on a user event it refreshes and shows itself again, which is how the main window brings it back
// after a posted action.
card_pool_window::card_pool_window(QWidget* parent, const char* object_name) : form_base(parent) {
    setObjectName(object_name);
    setModal(false);
    hold_while_long_operation();
    remember_place(&place_);
    faceup_ = new QCheckBox("Place cards on board FACE-UP", this);
    faceup_->setObjectName("faceup");
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   refresh();
                                   return false;
                               }},
                              {UserEvent, [this](QObject*, event_data&) {
                                   refresh();
                                   show();
                                   return false;
                               }}});
    // The setting is the pool's (a bit of its record): its owner agrees to another's change.
    connect(faceup_, &QCheckBox::clicked, this, [this](bool on) {
        // When set_pool_plays_face_up refuses the change, the box is put back to the state it had
        // before the click.
        if (!set_pool_plays_face_up(pool(), on)) faceup_->setChecked(!on);
    });
}

// Lays buttons out per_row to a line in the order given. With 8 buttons and per_row 4, the sixth
// (i = 5) sits at row 1, column 1. The face-up box goes below the grid, and buttons_ collects the
// buttons that button() searches.
void card_pool_window::add_buttons(QVBoxLayout* layout, std::initializer_list<button_row> rows, int per_row) {
    auto* grid = new QGridLayout;
    int i = 0;
    for (const button_row& b : rows) {
        QPushButton* made = make_button(this, b.name, b.text, b.tip);
        buttons_.push_back(made);
        grid->addWidget(made, i / per_row, i % per_row);
        ++i;
    }
    layout->addLayout(grid);
    layout->addWidget(faceup_);
}

// Must run after add_buttons, because both buttons are found by name in buttons_. slot is 0 for a
// deck window and 1 for a hand window.
void card_pool_window::wire_shared_buttons(const char* rename_button, int slot) {
    set_event_handlers(button(rename_button), {{ClickEvent, [this](QObject*, event_data&) {
                                                   rename_card_pool(pool());
                                                   refresh();
                                                   return true;
                                               }}});
    // The main window gathers the cards (user event 10 for a deck, 11 for a hand), then shows
    // this window again. The pool only receives cards: nobody is asked.
    set_event_handlers(button("pick_up_all"), {{ClickEvent, [this, slot](QObject*, event_data&) {
                                                    // These two globals tell the main window which pool
                                                    // gathers the cards and which window to show again
                                                    // afterwards.
                                                    pending_card_pool = pool();
                                                    pending_card_windows[slot] = this;
                                                    post_to_main_window(10 + slot);
                                                    return true;
                                                }}});
}

QPushButton* card_pool_window::button(const std::string& name) const {
    // A linear search by object name; it returns null when no button made by add_buttons has that
    // name.
    for (QPushButton* b : buttons_)
        if (b->objectName().toStdString() == name) return b;
    return nullptr;
}

// deck_ is the 0-based deck number, shown as deck_ + 1 in the title. The pool record is looked up
// again on each use through pool().
deck_form::deck_form(QWidget* parent, int deck_number) : card_pool_window(parent, "deck_form"), deck_(deck_number) {
    auto* layout = new QVBoxLayout(this);
    count_ = new QLabel(this);
    count_->setObjectName("label_1");
    back_ = new QLabel(this);
    back_->setObjectName("frame_1");
    // refresh() draws the card back symbol at this fixed 60 by 84 size.
    back_->setFixedSize(60, 84);
    layout->addWidget(back_);
    layout->addWidget(count_);
    add_buttons(layout,
                {
                    {"deal", "Deal", "Deal cards to one or more hands."},
                    {"shuffle", "Shuffle", "Shuffle cards randomly."},
                    {"sort_cards", "Sort", "Place specific cards on the top or bottom of the deck."},
                    {"play_top_card", "Play Top Card", "Place the top card onto the table/board."},
                    {"delete_cards", "Delete Cards", "Permanently remove the cards in this deck from the game."},
                    {"pick_up_all", "Pick Up All", "Pick up all cards on the table/board."},
                    {"rename_this_deck", "Rename", "Rename this deck."},
                    {"add_new_cards", "Add Cards", "Add cards to this deck."},
                },
                4);
    set_event_handlers(button("sort_cards"), {{ClickEvent, [this](QObject*, event_data&) {
                                                   // Asked before the form shows the order; the sort
                                                   // itself stands on this answer.
                                                   consent_scope one_command;
                                                   // consent_scope lasts only for this handler. When
                                                   // agreement is refused, nothing is sorted and the
                                                   // window is left as it was.
                                                   if (!sorting_agreed(pool())) return true;
                                                   run_set_card_order_in_deck_form(deck_, pool());
                                                   refresh();
                                                   return true;
                                               }}});
    set_event_handlers(button("shuffle"), {{ClickEvent, [this](QObject*, event_data&) {
                                                shuffle_deck(pool());
                                                // Calling refresh() after each change keeps the card
                                                // count and title shown here current.
                                                refresh();
                                                return true;
                                            }}});
    set_event_handlers(button("play_top_card"), {{ClickEvent, [this](QObject*, event_data&) {
                                                      // The first card returned by pool_cards is treated
                                                      // as the top of the deck.
                                                      const std::vector<int> cards = pool_cards(pool());
                                                      // An empty deck has no top card, so the play stops
                                                      // here with an error.
                                                      if (cards.empty()) {
                                                          show_error_box("Top Card Not Found!",
                                                                         "An unidentified error has prevented the top card "
                                                                         "from being accessed.  Operation aborted.");
                                                          return true;
                                                      }
                                                      // prepare_card_play gets the face-up choice and may
                                                      // refuse, in which case nothing is handed to the
                                                      // main window.
                                                      if (!prepare_card_play(cards.front(), faceup()->isChecked()))
                                                          return true;
                                                      refresh();
                                                      // The card, this window in slot 0 and the
                                                      // card_from_deck mode are all set before message 1
                                                      // is posted, so the main window finds them when it
                                                      // handles it. The window hides in the meantime.
                                                      pending_card = cards.front();
                                                      pending_card_windows[0] = this;
                                                      operation_mode = op_mode::card_from_deck;
                                                      hide();
                                                      post_to_main_window(1);
                                                      return true;
                                                  }}});
    set_event_handlers(button("delete_cards"), {{ClickEvent, [this](QObject*, event_data&) {
                                                     // Only a Yes answer deletes anything, and the deck
                                                     // itself stays as an empty deck.
                                                     if (message_box("Confirm Deletion",
                                                                     "Decks themselves can not be deleted, however all cards in "
                                                                     "this deck will be permanently  \n\rremoved from the game "
                                                                     "if you continue with this delete operation (you can not "
                                                                     "use UNDO  \n\rto bring them back).  \n\r\n\rAre you sure "
                                                                     "you want to delete the cards in this deck?",
                                                                     box_buttons::yes_no, box_icon::exclamation) ==
                                                         box_answer::yes)
                                                         delete_pool_cards(pool());
                                                     refresh();
                                                     return true;
                                                 }}});
    // Deck windows use slot 0, so Pick Up All posts event 10.
    wire_shared_buttons("rename_this_deck", 0);
    set_event_handlers(button("deal"), {{ClickEvent, [this](QObject*, event_data&) {
                                             // The deal form uses deck_ for its remembered count,
                                             // and this window refreshes when it returns.
                                             run_deal_cards_form(deck_, pool());
                                             refresh();
                                             return true;
                                         }}});
    set_event_handlers(button("add_new_cards"), {{ClickEvent, [this](QObject*, event_data&) {
                                                      // The new cards go into this deck's pool, and the
                                                      // count is refreshed afterwards.
                                                      run_set_num_cards_to_add_form(deck_, pool());
                                                      refresh();
                                                      return true;
                                                  }}});
}

int deck_form::pool() const {
    // Negative when the deck no longer has a pool, and refresh() then closes the window.
    return deck_pool(deck_);
}

// Rebuilds everything shown from the pool record, so it can be called after any change. If the
// deck has gone, the window closes instead.
void deck_form::refresh() {
    const int p = pool();
    if (p < 0) {
        close();
        return;
    }
    const pool_struct& rec = game->pool_array[static_cast<std::size_t>(p)];
    // For deck_ 0 named Main, the title reads "Deck 1: Main  (" followed by the owner text and a
    // closing parenthesis.
    setWindowTitle(mixed_to_qstring("Deck " + std::to_string(deck_ + 1) + ": " + name_of(rec.name) + "  (" +
                                    owner_text(rec.owner) + ")"));
    // The count shown comes from recount_pool_cards, not from the record's piece_count.
    const int n = recount_pool_cards(p);
    count_->setText(QString("This deck currently contains %1 cards.").arg(n));
    // The box mirrors the pool's own setting, so a change refused elsewhere is corrected on the
    // next refresh.
    faceup()->setChecked(pool_plays_face_up(p));
    // The back image is the class symbol that card_back_class_table gives for this deck number,
    // drawn to the label's size.
    back_->setPixmap(QPixmap::fromImage(draw_class_symbol_in_box(card_back_class_table[deck_], back_->width(), back_->height())));
}
