// Dealing cards from a deck into hands.
#include "card_forms.h"
#include "card_form_helpers.h"

#include "cards/cards.h"
#include "data/command_state.h"
#include "data/card_sets.h"
#include "data/encodings.h"
#include "data/hooks.h"
#include "data/message_boxes.h"
#include "data/records.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/map_hooks.h"
#include "platform/boxes.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "players/consent.h"
#include "play/forms/unitactions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace card_form_helpers;

// remembered_deal is indexed by deck number, so it must have one entry for every possible deck.
static_assert(remembered_deal_decks == max_decks, "a remembered deal for every deck number");

// deck_number selects the remembered count, and pool is the deck's pool record that the cards are
// dealt from.
deal_cards_form::deal_cards_form(QWidget* parent, int deck_number, int pool)
    : form_base(parent), deck_(deck_number), pool_(pool) {
    setObjectName("deal_cards_form");
    setWindowTitle("Deal Cards");
    auto* layout = new QVBoxLayout(this);
    all_ = new QRadioButton("ALL: Deal entire deck evenly (extra cards kept in deck)", this);
    all_->setObjectName("deal_all");
    some_ = new QRadioButton("Deal this number of cards to each hand:", this);
    some_->setObjectName("deal_some");
    number_ = new QSpinBox(this);
    number_->setObjectName("num_to_deal");
    // The upper bound of 255 keeps every count within the byte that remembered_deal stores.
    number_->setRange(0, 255);
    layout->addWidget(all_);
    layout->addWidget(some_);
    layout->addWidget(number_);
    auto* grid = new QGridLayout;
    // At most 20 hands are offered, all checked at first, and laid out two per grid row, so the
    // sixth hand (i = 5) goes to row 2, column 1. checks_[i] belongs to hands_[i].
    hands_ = pools_of_type(pool_type_hand);
    if (hands_.size() > 20) hands_.resize(20);
    for (std::size_t i = 0; i < hands_.size(); ++i) {
        auto* c = new QCheckBox(mixed_to_qstring(pool_name(hands_[i])), this);
        c->setObjectName(QString("check_%1").arg(i + 1));
        c->setChecked(true);
        checks_.push_back(c);
        grid->addWidget(c, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    layout->addLayout(grid);
    deal_ = make_button(this, "deal_now", "Deal Now");
    cancel_ = make_button(this, "cancel", "Cancel");
    auto* row = new QHBoxLayout;
    row->addWidget(deal_);
    row->addWidget(cancel_);
    layout->addLayout(row);
    // A remembered count of 0 stands for ALL, so the form reopens in the mode last used for this
    // deck. Deck numbers outside the table start at ALL.
    const int remembered =
        deck_number >= 0 && deck_number < remembered_deal_decks ? remembered_deal[deck_number] : 0;
    number_->setValue(remembered);
    (remembered == 0 ? all_ : some_)->setChecked(true);
    // Changing the number means dealing that many cards, so the SOME choice is selected to follow
    // it.
    connect(number_, &QSpinBox::valueChanged, this, [this] { some_->setChecked(true); });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(deal_, {{ClickEvent, [this](QObject*, event_data&) {
                                    deal();
                                    return true;
                                }}});
    hook_cancel(cancel_);
}

QCheckBox* deal_cards_form::check(int n) const {
    // Numbered from 1 like the check boxes' object names, so check(1) is checks_[0]. Any n outside
    // 1 to checks_.size() gives null.
    return n >= 1 && static_cast<std::size_t>(n) <= checks_.size() ? checks_[static_cast<std::size_t>(n - 1)] : nullptr;
}

void deal_cards_form::deal() {
    std::vector<int> chosen;
    for (std::size_t i = 0; i < checks_.size(); ++i)
        if (checks_[i]->isChecked()) chosen.push_back(hands_[i]);
    if (chosen.empty()) {
        show_error_box("No Hands Chosen", "Please check one or more hands to receive the cards.");
        return;
    }
    const int h = static_cast<int>(chosen.size());
    // n is the deck's card count as returned by recount_pool_cards, and h is the number of
    // receiving hands.
    const int n = recount_pool_cards(pool_);
    const bool all = all_->isChecked();
    // plan_deal gets a requested count of 0 in ALL mode. The plan gives per_hand, whether the deck
    // is too short (too_few), and the widow left over.
    const deal_plan plan = plan_deal(n, h, all ? 0 : number_->value(), all);
    if (plan.too_few &&
        message_box("Not Enough Cards in Deck",
                    "The deck does not have enough cards to deal out the selected quantity to each hand.  \n\rIf you "
                    "continue, ZEL will evenly deal out as many cards as are in the deck,  \n\r(any extra cards will be "
                    "kept in the deck), \n\r\n\rDeal out cards now?",
                    box_buttons::ok_cancel, box_icon::question) != box_answer::ok)
        return;
    // The widow question is asked only in ALL mode. A refusal at either question returns with the
    // deck untouched and the form still open.
    if (all && plan.widow != 0 &&
        message_box("Widow Will Remain",
                    "After dealing out all of the cards, a widow of " + std::to_string(plan.widow) +
                        "will remain.  \n\r\n\rDo you want to continue?",
                    box_buttons::ok_cancel, box_icon::question) != box_answer::ok)
        return;
    // A negative result from deal_cards means the deal failed. Nothing is then remembered or
    // refreshed, and the form stays open.
    if (deal_cards(pool_, chosen, plan.per_hand, all) < 0) return;
    // ALL is remembered as 0; otherwise the per-hand count from the plan is stored, masked to a
    // byte.
    if (deck_ >= 0 && deck_ < remembered_deal_decks) remembered_deal[deck_] = all ? 0 : (plan.per_hand & 0xFF);
    for (int hand : chosen)
        refresh_window_of(hand);
    accept();
}

void run_deal_cards_form(int deck_number, int pool) {
    deal_cards_form f(dialog_parent(), deck_number, pool);
    // The form is built first so it can collect the hands. When there are none, the error is shown
    // instead of the dialog.
    if (!f.has_hands()) {
        show_error_box("No Card Hands Defined",
                       "You must first create one or more card hands to receive cards dealt from a deck.");
        return;
    }
    f.create_form();
    f.exec();
}
