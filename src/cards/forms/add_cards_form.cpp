// The cards added to a deck from its set.
#include "card_forms.h"
#include "card_form_helpers.h"

#include "cards/cards.h"
#include "data/card_sets.h"
#include "data/encodings.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/message_boxes.h"
#include "data/records.h"
#include "mainwin/forms/edit_text_form.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/symbol_box.h"
#include "mainwin/forms/map_hooks.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "play/forms/unitactions.h"
#include "players/consent.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace card_form_helpers;

// The form takes a deck's name, its standard or custom fill and its start mode. Clicking OK
// applies them. In custom mode the lower part then offers one card class at a time, and the form
// accepts itself once none is left.
set_num_cards_to_add_form::set_num_cards_to_add_form(QWidget* parent, int deck_number, int pool)
    : form_base(parent), deck_(deck_number), pool_(pool) {
    setObjectName("set_num_cards_to_add_form");
    setWindowTitle("Add Cards to the New Deck");
    auto* layout = new QVBoxLayout(this);
    auto* name_row = new QHBoxLayout;
    auto* name_label = new QLabel(" Deck Name:", this);
    name_label->setObjectName("label_2");
    // The line starts with the pool's current name and is capped at pool_editor_name_length.
    name_ = new QLineEdit(mixed_to_qstring(pool_name(pool)), this);
    name_->setObjectName("textb_2");
    name_->setMaxLength(static_cast<int>(pool_editor_name_length));
    name_row->addWidget(name_label);
    name_row->addWidget(name_);
    standard_ = new QRadioButton("Standard: Add this number of each card to the deck:", this);
    standard_->setObjectName("standard");
    standard_->setChecked(true);
    quantity_ = new QSpinBox(this);
    quantity_->setObjectName("updown_1");
    quantity_->setRange(1, 999);
    custom_ = new QRadioButton("Custom:  Add different numbers of each card", this);
    custom_->setObjectName("optb_1");
    hidden_ = new QRadioButton("Cards in this deck start face-down (hidden) for all players.", this);
    hidden_->setObjectName("all_hidden");
    player_ = new QRadioButton("Cards in this deck start face-up (known) for the current player only.", this);
    player_->setObjectName("known_to_player");
    all_ = new QRadioButton("Cards in this deck start face-up (known) to all players.", this);
    all_->setObjectName("known_to_all");
    auto* modes = new QWidget(this); // the two groups of radio buttons are apart
    auto* modes_layout = new QVBoxLayout(modes);
    modes_layout->addWidget(standard_);
    modes_layout->addWidget(quantity_);
    modes_layout->addWidget(custom_);
    auto* starts = new QWidget(this);
    auto* starts_layout = new QVBoxLayout(starts);
    for (QRadioButton* b : {hidden_, player_, all_}) {
        b->setParent(starts);
        starts_layout->addWidget(b);
    }
    hidden_->setChecked(true);
    // n is the size of the deck's loaded symbol set, or 0 for a deck number out of range. Symbol 0
    // is the back, so 14 symbols show as "13 card types + card back".
    const auto n = static_cast<int>(deck_number >= 0 && deck_number < max_decks
                                        ? card_symbol_tables[deck_number].size()
                                        : 0);
    count_ = new QLabel(QString("(%1 card types + card back)").arg(std::max(n - 1, 0)), this);
    count_->setObjectName("label_1");
    ok_ = make_button(this, "mainok", "OK");
    cancel_ = make_button(this, "cancel", "Cancel");
    custom_part_ = new QWidget(this);
    auto* custom_layout = new QGridLayout(custom_part_);
    auto* l3 = new QLabel("Add Cards to Deck:", custom_part_);
    l3->setObjectName("label_3");
    card_name_ = new QLabel(custom_part_);
    card_name_->setObjectName("card_name");
    auto* l4 = new QLabel("Number of this card to Add to Deck:", custom_part_);
    l4->setObjectName("label_4");
    custom_quantity_ = new QSpinBox(custom_part_);
    custom_quantity_->setObjectName("qty_to_add");
    // Custom allows 0, so a card type can be passed over with no cards.
    custom_quantity_->setRange(0, 999);
    custom_quantity_->setValue(1);
    add_ = make_button(custom_part_, "add_this_card", "Add Card ");
    add_->setEnabled(false);
    picture_ = new QLabel(custom_part_);
    picture_->setObjectName("frame_4");
    picture_->setFixedSize(60, 84);
    custom_layout->addWidget(picture_, 0, 2, 3, 1);
    custom_layout->addWidget(l3, 0, 0);
    custom_layout->addWidget(card_name_, 0, 1);
    custom_layout->addWidget(l4, 1, 0);
    custom_layout->addWidget(custom_quantity_, 1, 1);
    custom_layout->addWidget(add_, 2, 1);
    custom_part_->hide();
    layout->addLayout(name_row);
    layout->addWidget(modes);
    layout->addWidget(starts);
    layout->addWidget(count_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    layout->addWidget(custom_part_);
    // adding_ is set when any existing class already belongs to this deck number. The custom pass
    // then walks those classes instead of creating new ones.
    for (std::size_t i = 0; i < game->class_array.size(); ++i)
        if (card_class_deck(static_cast<int>(i)) == deck_) adding_ = true;

    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  // Checked when OK is clicked, so the form can open for an
                                  // unloaded set but adds nothing to it.
                                  if (deck_ < 0 || deck_ >= max_decks || card_symbol_tables[deck_].empty()) {
                                      show_error_box("Deck Not Loaded", "The card symbol set of this deck is not "
                                                                        "loaded: no cards can be added to it.");
                                      reject();
                                      return true;
                                  }
                                  pool_struct* p = pool_record(pool_);
                                  if (!p) {
                                      reject();
                                      return true;
                                  }
                                  // The name is cut to the same length as the line edit's limit
                                  // before it is stored.
                                  const std::string name = from_qstring(name_->text()).substr(0, pool_editor_name_length);
                                  const card_start start = hidden_->isChecked()   ? card_start::hidden_to_all
                                                           : player_->isChecked() ? card_start::known_to_player
                                                                                  : card_start::known_to_all;
                                  // prepare_deck_for_adding asks the owner's word and sets the
                                  // name and owner. On refusal the form is rejected with nothing
                                  // changed.
                                  if (!prepare_deck_for_adding(pool_, name, start)) {
                                      reject();
                                      return true;
                                  }
                                  // cancelled_ is cleared only after the deck was prepared. From
                                  // here run_set_num_cards_to_add_form writes the deck-added
                                  // record.
                                  cancelled_ = false;
                                  // The start is kept as its enum value (0, 1 or 3) for the Add
                                  // Card handler, which casts it back.
                                  mode_byte_ = static_cast<int>(start);
                                  if (standard_->isChecked()) {
                                      fill_deck(deck_, pool_, quantity_->value(), start);
                                      accept();
                                  } else {
                                      start_custom();
                                  }
                                  return true;
                              }}});
    set_event_handlers(cancel_, {{ClickEvent, [this](QObject*, event_data&) {
                                      cancelled_ = true;
                                      reject();
                                      return true;
                                  }}});
    set_event_handlers(add_, {{ClickEvent, [this](QObject*, event_data&) {
                                   const card_start start = static_cast<card_start>(mode_byte_);
                                   // Adds custom_quantity_ cards of the offered class one at a
                                   // time; a value of 0 adds none.
                                   for (int q = 0; q < custom_quantity_->value(); ++q)
                                       add_card_to_pool(offered_class_, pool_, start);
                                   // Each Add moves on to the next class; after the last one the
                                   // form accepts itself.
                                   offer_next();
                                   return true;
                               }}});
}

void set_num_cards_to_add_form::start_custom() {
    custom_part_->show();
    // With OK, Cancel and every option disabled, the custom pass can only end by offering every
    // class or by closing the window.
    for (QWidget* w : std::initializer_list<QWidget*>{quantity_, standard_, custom_, hidden_, player_, all_,
                                                      cancel_, ok_})
        w->setEnabled(false);
    add_->setEnabled(true);
    if (adding_) {
        // For a deck that already has classes, the search starts after the back's class index, so
        // the back itself is not offered.
        offered_class_ = card_back_class_table[deck_];
        offer_next();
        return;
    }
    // For a new deck, symbol 0 becomes the card back class. If it can't be made, the table keeps
    // its earlier entry. Card types then start from symbol 1.
    const int back = create_card_class(deck_, 0);
    if (back >= 0) card_back_class_table[deck_] = back;
    next_symbol_ = 1;
    offered_class_ = -1;
    offer_next();
}

void set_num_cards_to_add_form::offer_next() {
    int next = -1;
    if (adding_) {
        // The next card class of this deck after the one offered, in class order.
        for (std::size_t i = static_cast<std::size_t>(std::max(offered_class_ + 1, 0)); i < game->class_array.size(); ++i)
            if (card_class_deck(static_cast<int>(i)) == deck_) {
                next = static_cast<int>(i);
                break;
            }
    } else if (static_cast<std::size_t>(next_symbol_) < card_symbol_tables[deck_].size()) {
        next = create_card_class(deck_, next_symbol_++);
    }
    if (next < 0) {
        accept(); // every card type offered (a set with only a back has none)
        return;
    }
    // offered_class_ is what the Add Card handler fills next.
    offered_class_ = next;
    card_name_->setText(mixed_to_qstring(name_of(game->class_array[static_cast<std::size_t>(next)].name)));
    picture_->setPixmap(QPixmap::fromImage(draw_class_symbol_in_box(next, picture_->width(), picture_->height())));
}

bool run_set_num_cards_to_add_form(int deck_number, int pool) {
    set_num_cards_to_add_form f(dialog_parent(), deck_number, pool);
    f.create_form();
    f.exec();
    // A cancelled form writes no record.
    if (f.cancelled()) return false;
    // Maps the checked start back to the mode byte: 3 known to all, 1 known to the player, 0
    // hidden. These are the same values as card_start.
    const int mode = f.known_to_all()->isChecked() ? 3 : f.known_to_player()->isChecked() ? 1 : 0;
    // The count is recounted first, so the record carries the number of cards the pool now holds.
    append_deck_added_record(pool, recount_pool_cards(pool), mode);
    game_modified = 1;
    return true;
}
