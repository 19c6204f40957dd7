// The order of the cards in a deck or a hand.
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

set_card_order_in_deck_form::set_card_order_in_deck_form(QWidget* parent, int deck_number, int pool)
    : form_base(parent), pool_(pool) {
    setObjectName("set_card_order_in_deck_form");
    setWindowTitle(mixed_to_qstring("Deck " + std::to_string(deck_number + 1) + ": " + pool_name(pool)));
    recount_pool_cards(pool);
    current_ = pool_cards(pool);
    placed_.assign(current_.size(), -1);
    auto* layout = new QGridLayout(this);
    old_ = new QListWidget(this);
    old_->setObjectName("oldlist");
    new_ = new QListWidget(this);
    new_->setObjectName("newlist");
    top_ = new QRadioButton("Put on TOP", this);
    top_->setObjectName("top");
    top_->setChecked(true);
    bottom_ = new QRadioButton("Put on BOTTOM", this);
    bottom_->setObjectName("bottom");
    save_ = make_button(this, "save_button", "Save New Order");
    cancel_ = make_button(this, "cancel", "Cancel");
    layout->addWidget(new QLabel("Current Deck Order", this), 0, 0);
    layout->addWidget(new QLabel("New Deck Order", this), 0, 1);
    layout->addWidget(new QLabel("Double Click to move a card to top/bottom of new order.", this), 1, 0);
    layout->addWidget(new QLabel("Double Click to return card to its original order.", this), 1, 1);
    layout->addWidget(old_, 2, 0);
    layout->addWidget(new_, 2, 1);
    layout->addWidget(top_, 3, 0);
    layout->addWidget(bottom_, 3, 1);
    layout->addWidget(new QLabel("NOTE:  Un-selected Cards will be shuffled randomly into the \"open\" positions in the "
                                 "new deck order.",
                                 this),
                      4, 0, 1, 2);
    layout->addWidget(save_, 5, 0);
    layout->addWidget(cancel_, 5, 1);
    rebuild();
    connect(old_, &QListWidget::itemDoubleClicked, this, [this] { place(old_->currentRow()); });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(save_, {{ClickEvent, [this](QObject*, event_data&) {
                                    saved_ = true;
                                    accept();
                                    return true;
                                }}});
    hook_cancel(cancel_);
}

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
    if (bottom_->isChecked()) {
        const auto open = std::find(placed_.rbegin(), placed_.rend(), -1);
        if (open == placed_.rend()) return;
        const auto i = static_cast<std::size_t>(placed_.rend() - open - 1);
        std::rotate(placed_.begin() + static_cast<std::ptrdiff_t>(i), placed_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    placed_.end());
        placed_.back() = card;
    } else {
        const auto open = std::find(placed_.begin(), placed_.end(), -1);
        if (open == placed_.end()) return;
        std::rotate(placed_.begin(), open, open + 1);
        placed_.front() = card;
    }
    current_[at] = -1;
    rebuild();
    old_->setCurrentRow(std::min(row, old_->count() - 1));
    new_->setCurrentRow(bottom_->isChecked() ? new_->count() - 1 : 0);
}

void set_card_order_in_deck_form::rebuild() {
    old_->clear();
    for (int c : current_)
        if (c >= 0) old_->addItem(mixed_to_qstring(get_card_name_for_player(c)));
    new_->clear();
    for (int c : placed_)
        new_->addItem(c < 0 ? QString("Open") : mixed_to_qstring(get_card_name_for_player(c)));
}

void set_card_order_in_deck_form::finish() {
    if (finished_) return;
    finished_ = true;
    if (!saved_) {
        // The order has been seen: every card, placed or not, is shuffled.
        show_info_box("Mandatory Deck Shuffle", "Because this deck's current card order has been revealed, \n\rthe "
                                                "entire deck will now be automatically shuffled.");
        current_ = pool_cards(pool_);
        placed_.assign(current_.size(), -1);
    }
    std::vector<int> left;
    for (int c : current_)
        if (c >= 0) left.push_back(c);
    apply_deck_order(pool_, placed_, left);
}

void run_set_card_order_in_deck_form(int deck_number, int pool) {
    set_card_order_in_deck_form f(dialog_parent(), deck_number, pool);
    f.create_form();
    f.exec();
    f.finish();
}

set_card_order_in_hand_form::set_card_order_in_hand_form(QWidget* parent, int hand_number, int pool)
    : form_base(parent) {
    setObjectName("set_card_order_in_hand_form");
    setWindowTitle(mixed_to_qstring("Hand " + std::to_string(hand_number + 1) + ": " + pool_name(pool)));
    recount_pool_cards(pool);
    current_ = pool_cards(pool);
    placed_.assign(current_.size(), -1);
    auto* layout = new QGridLayout(this);
    old_ = new QListWidget(this);
    old_->setObjectName("oldlist");
    new_ = new QListWidget(this);
    new_->setObjectName("newlist");
    save_ = make_button(this, "save_button", "Save New Order");
    cancel_ = make_button(this, "cancel", "Cancel");
    layout->addWidget(new QLabel("Current Card Order", this), 0, 0);
    layout->addWidget(new QLabel("New Card Order", this), 0, 1);
    layout->addWidget(new QLabel("Double Click to move a card to top/bottom of new order.", this), 1, 0);
    layout->addWidget(new QLabel("Double Click to return card to the Current (unsorted) order list.", this), 1, 1);
    layout->addWidget(old_, 2, 0);
    layout->addWidget(new_, 2, 1);
    layout->addWidget(new QLabel("NOTE:  Un-selected Cards will be placed into the \"open\" positions in their current "
                                 "order.",
                                 this),
                      3, 0, 1, 2);
    layout->addWidget(save_, 4, 0);
    layout->addWidget(cancel_, 4, 1);
    rebuild();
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
        const int place = static_cast<int>(open - placed_.begin());
        new_->scrollToItem(new_->item(place < 8 ? 0 : place - 6), QAbstractItemView::PositionAtTop);
    });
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
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(save_, {{ClickEvent, [this](QObject*, event_data&) {
                                    std::vector<int> left;
                                    for (int c : current_)
                                        if (c >= 0) left.push_back(c);
                                    apply_hand_order(placed_, left);
                                    accept();
                                    return true;
                                }}});
    hook_cancel(cancel_);
}

void set_card_order_in_hand_form::rebuild() {
    old_->clear();
    for (int c : current_)
        if (c >= 0) old_->addItem(mixed_to_qstring(get_card_name_for_player(c)));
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

void run_set_card_order_in_hand_form(int hand_number, int pool) {
    set_card_order_in_hand_form f(dialog_parent(), hand_number, pool);
    f.create_form();
    f.exec();
}
