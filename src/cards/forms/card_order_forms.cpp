// The order of the cards in a deck or a hand.
#include "card_forms.h"
#include "card_form_helpers.h"

#include "cards/cards.h"
#include "data/encodings.h"
#include "data/hooks.h"
#include "data/message_boxes.h"
#include "data/records.h"
#include "mainwin/forms/edit_text_form.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/map_hooks.h"
#include "platform/main_window_ref.h"
#include "platform/progress.h"
#include "platform/qt_text.h"
#include "play/forms/unitactions.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using namespace card_form_helpers;

namespace {

// What both order forms show: the current and the new order side by side under their titles
// and hints, from the top row of the grid.
void add_order_lists(form_base* form, QGridLayout* layout, QListWidget*& old_list, QListWidget*& new_list,
                     const char* old_title, const char* new_title, const char* new_hint) {
    // Grid rows: 0 holds the two titles, 1 the two hints (the left hint is the same for both
    // forms), and 2 the two lists.
    old_list = new QListWidget(form);
    old_list->setObjectName("oldlist");
    new_list = new QListWidget(form);
    new_list->setObjectName("newlist");
    layout->addWidget(new QLabel(old_title, form), 0, 0);
    layout->addWidget(new QLabel(new_title, form), 0, 1);
    layout->addWidget(new QLabel("Double Click to move a card to top/bottom of new order.", form), 1, 0);
    layout->addWidget(new QLabel(new_hint, form), 1, 1);
    layout->addWidget(old_list, 2, 0);
    layout->addWidget(new_list, 2, 1);
}

// The note under the lists and the two buttons below it, from the given row.
void add_note_and_buttons(form_base* form, QGridLayout* layout, int row, const char* note, QPushButton*& save,
                          QPushButton*& cancel) {
    // The note spans both columns of `row`, and Save and Cancel sit side by side on the row below
    // it.
    save = make_button(form, "save_button", "Save New Order");
    cancel = make_button(form, "cancel", "Cancel");
    layout->addWidget(new QLabel(note, form), row, 0, 1, 2);
    layout->addWidget(save, row + 1, 0);
    layout->addWidget(cancel, row + 1, 1);
}

// The cards still in the current order, the picked ones left out.
std::vector<int> still_listed(const std::vector<int>& cards) {
    // Picked cards are set to -1 in the current order, so dropping the negatives leaves the cards
    // not yet placed, in their order.
    std::vector<int> out;
    for (int c : cards)
        if (c >= 0) out.push_back(c);
    return out;
}

// Only unpicked cards are listed. In the deck form a row of this list is therefore not an index
// into current_, and place counts its way to the card.
void list_cards(QListWidget* list, const std::vector<int>& cards) {
    list->clear();
    for (int c : still_listed(cards))
        list->addItem(mixed_to_qstring(get_card_name_for_player(c)));
}

} // namespace

// Takes the deck's cards after a recount. The new order starts with one open place (-1) per card,
// so placed_ and current_ always have the same length.
set_card_order_in_deck_form::set_card_order_in_deck_form(QWidget* parent, int deck_number, int pool)
    : form_base(parent), pool_(pool) {
    setObjectName("set_card_order_in_deck_form");
    setWindowTitle(mixed_to_qstring("Deck " + std::to_string(deck_number + 1) + ": " + pool_name(pool)));
    recount_pool_cards(pool);
    current_ = pool_cards(pool);
    placed_.assign(current_.size(), -1);
    auto* layout = new QGridLayout(this);
    add_order_lists(this, layout, old_, new_, "Current Deck Order", "New Deck Order",
                    "Double Click to return card to its original order.");
    top_ = new QRadioButton("Put on TOP", this);
    top_->setObjectName("top");
    top_->setChecked(true);
    bottom_ = new QRadioButton("Put on BOTTOM", this);
    bottom_->setObjectName("bottom");
    layout->addWidget(top_, 3, 0);
    layout->addWidget(bottom_, 3, 1);
    add_note_and_buttons(this, layout, 4,
                         "NOTE:  Un-selected Cards will be shuffled randomly into the \"open\" positions in the new "
                         "deck order.",
                         save_, cancel_);
    // Both lists are filled before the handlers are connected, so the dialog opens showing the
    // current order and an all-open new order.
    rebuild();
    // Only the current list reacts to a double-click here. A placed card cannot be sent back,
    // despite the hint over the new list.
    connect(old_, &QListWidget::itemDoubleClicked, this, [this] { place(old_->currentRow()); });
    // Saving only sets the flag and closes the dialog; the order is applied in finish.
    set_event_handlers(save_, {{ClickEvent, [this](QObject*, event_data&) {
                                    saved_ = true;
                                    accept();
                                    return true;
                                }}});
    // Cancel leaves saved_ false, so finish shuffles the whole deck.
    hook_cancel(cancel_);
}

// Finds the row-th non-negative entry of current_. For example, current_ {7,-1,9} with row 1 gives
// index 2, card 9. A row past the listed cards changes nothing.
void set_card_order_in_deck_form::place(int row) {
    // The row-th card still in the current order.
    int seen = -1;
    std::size_t at = current_.size();
    for (std::size_t i = 0; i < current_.size(); ++i)
        if (current_[i] >= 0 && ++seen == row) {
            at = i;
            break;
        }
    if (at == current_.size()) return;
    const int card = current_[at];
    // Bottom: the last open place moves to the end and the cards after it shift up one, then the
    // card takes the end. For example, {-1,-1,5} has its last open place at 1, rotates to
    // {-1,5,-1}, then becomes {-1,5,c}, so the newest bottom card is lowest.
    if (bottom_->isChecked()) {
        const auto open = std::find(placed_.rbegin(), placed_.rend(), -1);
        if (open == placed_.rend()) return;
        const auto i = static_cast<std::size_t>(placed_.rend() - open - 1);
        std::rotate(placed_.begin() + static_cast<std::ptrdiff_t>(i), placed_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    placed_.end());
        placed_.back() = card;
    } else {
        // Top: the first open place is rotated to the front, pushing the cards before it down one,
        // then the card takes the front. For example, {4,-1,-1} becomes {-1,4,-1}, then {c,4,-1},
        // so the newest top card is highest.
        const auto open = std::find(placed_.begin(), placed_.end(), -1);
        if (open == placed_.end()) return;
        std::rotate(placed_.begin(), open, open + 1);
        placed_.front() = card;
    }
    current_[at] = -1;
    rebuild();
    // The selection stays near the same row, clamped to the shorter list. An empty list gives -1,
    // which clears it.
    old_->setCurrentRow(std::min(row, old_->count() - 1));
    // The new list's selection follows the end the card went to.
    new_->setCurrentRow(bottom_->isChecked() ? new_->count() - 1 : 0);
}

// Open places show as "Open"; filled ones show the name the current player may see.
void set_card_order_in_deck_form::rebuild() {
    list_cards(old_, current_);
    new_->clear();
    for (int c : placed_)
        new_->addItem(c < 0 ? QString("Open") : mixed_to_qstring(get_card_name_for_player(c)));
}

// Only the first call does anything, so a second call after the dialog has closed cannot apply the
// order twice.
void set_card_order_in_deck_form::finish() {
    if (finished_) return;
    finished_ = true;
    // Without a save, every card goes back to unplaced and every place to open, so
    // apply_deck_order gets no fixed positions.
    if (!saved_) {
        // The order has been seen: every card, placed or not, is shuffled.
        show_info_box("Mandatory Deck Shuffle", "Because this deck's current card order has been revealed, \n\rthe "
                                                "entire deck will now be automatically shuffled.");
        current_ = pool_cards(pool_);
        placed_.assign(current_.size(), -1);
    }
    // The placed cards keep their places, and the cards still in the current order are passed for
    // the open places.
    apply_deck_order(pool_, placed_, still_listed(current_));
}

// finish runs after exec however the dialog ended, so the deck is always reordered or shuffled.
void run_set_card_order_in_deck_form(int deck_number, int pool) {
    set_card_order_in_deck_form f(dialog_parent(), deck_number, pool);
    f.create_form();
    f.exec();
    f.finish();
}

// Unlike the deck form there is no top/bottom choice: each pick fills the first open place.
set_card_order_in_hand_form::set_card_order_in_hand_form(QWidget* parent, int hand_number, int pool)
    : form_base(parent), pool_(pool) {
    setObjectName("set_card_order_in_hand_form");
    setWindowTitle(mixed_to_qstring("Hand " + std::to_string(hand_number + 1) + ": " + pool_name(pool)));
    recount_pool_cards(pool);
    current_ = pool_cards(pool);
    placed_.assign(current_.size(), -1);
    auto* layout = new QGridLayout(this);
    add_order_lists(this, layout, old_, new_, "Current Card Order", "New Card Order",
                    "Double Click to return card to the Current (unsorted) order list.");
    add_note_and_buttons(this, layout, 3,
                         "NOTE:  Un-selected Cards will be placed into the \"open\" positions in their current order.",
                         save_, cancel_);
    rebuild();
    // Row indexes current_ directly: each pick erases its entry and appends -1, so the unpicked
    // cards stay first and in order. The -1 check ignores rows past them.
    connect(old_, &QListWidget::itemDoubleClicked, this, [this] {
        const int row = old_->currentRow();
        if (row < 0 || static_cast<std::size_t>(row) >= current_.size() || current_[static_cast<std::size_t>(row)] < 0)
            return;
        const auto open = std::find(placed_.begin(), placed_.end(), -1);
        if (open == placed_.end()) return;
        *open = current_[static_cast<std::size_t>(row)];
        current_.erase(current_.begin() + row);
        current_.push_back(-1);
        rebuild();
        // Scrolls so the filled place shows. Places below 8 scroll to the top; otherwise item
        // place-6 is put at the top, e.g. place 10 puts item 4 at the top.
        const int place = static_cast<int>(open - placed_.begin());
        new_->scrollToItem(new_->item(place < 8 ? 0 : place - 6), QAbstractItemView::PositionAtTop);
    });
    // A placed card is taken out, the places after it shift up one, and an open place is added at
    // the end. The card goes into the first -1 of current_, which is just after the unpicked
    // cards, not where it first stood.
    connect(new_, &QListWidget::itemDoubleClicked, this, [this] {
        const int row = new_->currentRow();
        if (row < 0 || static_cast<std::size_t>(row) >= placed_.size() || placed_[static_cast<std::size_t>(row)] < 0)
            return;
        const int card = placed_[static_cast<std::size_t>(row)];
        placed_.erase(placed_.begin() + row);
        placed_.push_back(-1);
        *std::find(current_.begin(), current_.end(), -1) = card;
        rebuild();
    });
    // The order is applied at once on Save. The unpicked cards are passed in their current order
    // to fill the open places.
    set_event_handlers(save_, {{ClickEvent, [this](QObject*, event_data&) {
                                    apply_hand_order(pool_, placed_, still_listed(current_));
                                    accept();
                                    return true;
                                }}});
    // Cancel closes without calling apply_hand_order, so the hand keeps its order.
    hook_cancel(cancel_);
}

// The first open place is marked because the next pick goes there.
void set_card_order_in_hand_form::rebuild() {
    list_cards(old_, current_);
    new_->clear();
    bool first_open = true;
    for (int c : placed_) {
        if (c >= 0) {
            new_->addItem(mixed_to_qstring(get_card_name_for_player(c)));
        } else {
            new_->addItem(first_open ? "** PLACE CARD HERE **" : "Open");
            first_open = false;
        }
    }
}

// No finish step: the hand changes only through Save.
void run_set_card_order_in_hand_form(int hand_number, int pool) {
    set_card_order_in_hand_form f(dialog_parent(), hand_number, pool);
    f.create_form();
    f.exec();
}
