// The card pool picker: a list of the decks or hands to choose from.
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
#include "platform/qt_text.h"
#include "play/forms/unitactions.h"
#include "players/visibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace card_form_helpers;

// mode sets both the list and when the form ends. Modes 1 and 2 list hands and every other mode
// lists decks. take() ends the form for modes 1, 3, 5 and 6, while the other modes move on to a
// second list of the chosen pool's cards.
generic_list_form::generic_list_form(QWidget* parent, int mode) : form_base(parent), mode_(mode) {
    setObjectName("generic_list_form");
    const bool hands = mode == 1 || mode == 2;
    setWindowTitle(hands ? "Select Hand" : "Select Deck");
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel("Double-click or highlight and click OK", this);
    label_->setObjectName("label_1");
    list_ = new QListWidget(this);
    list_->setObjectName("list");
    ok_ = make_button(this, "ok_button", "OK");
    cancel_ = make_button(this, "cancel", "Cancel");
    random_ = make_button(this, "random_button", "Random");
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {ok_, random_, cancel_})
        row->addWidget(b);
    layout->addWidget(label_);
    layout->addWidget(list_);
    layout->addLayout(row);
    fill_pools();
    ok_->setEnabled(false);
    // OK stays usable only while a row is current, so clearing the list (a current row of -1)
    // disables it.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int r) { ok_->setEnabled(r >= 0); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { take(list_->currentRow()); });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  take(list_->currentRow());
                                  return true;
                              }}});
    set_event_handlers(cancel_, {{ClickEvent, [this](QObject*, event_data&) {
                                      // Cancel leaves result_ at -1 and marks the form decided, so
                                      // run_generic_list_form reports that nothing was chosen.
                                      result_ = -1;
                                      decided_ = true;
                                      reject();
                                      return true;
                                  }}});
    set_event_handlers(random_, {{ClickEvent, [this](QObject*, event_data&) {
                                      // An empty list gives Random nothing to pick from, so it
                                      // ends the form exactly as Cancel does.
                                      if (lines_.empty()) {
                                          result_ = -1;
                                          decided_ = true;
                                          reject();
                                          return true;
                                      }
                                      // The drawn row is made current before take() so the list
                                      // shows what was picked. For example, with 4 lines a draw of
                                      // 2 selects and takes the third line.
                                      const int r = random_below(static_cast<int>(lines_.size()));
                                      list_->setCurrentRow(r);
                                      take(r);
                                      return true;
                                  }}});
    // With fewer than two lines there is nothing to choose.
    if (lines_.size() < 2) {
        // With no lines at all, decided_ is set so run_generic_list_form skips exec() and returns
        // result_ as it stands.
        if (lines_.empty()) {
            decided_ = true;
        } else {
            // A single line is taken at once. In a mode that ends on a pool this decides the form;
            // otherwise the form opens on that pool's cards.
            list_->setCurrentRow(0);
            take(0);
        }
    } else {
        random_->setEnabled(false);
    }
}

// Rebuilds list_ and lines_ together, so row i always shows the pool whose number is lines_[i]. At
// most 1000 pools are listed.
void generic_list_form::fill_pools() {
    const bool hands = mode_ == 1 || mode_ == 2;
    list_->clear();
    lines_.clear();
    for (int pool : pools_of_type(hands ? pool_type_hand : pool_type_deck)) {
        if (lines_.size() >= 1000) break;
        const pool_struct* p = pool_record(pool);
        std::string line = name_of(p->name);
        if (hands) {
            // A hand line names its owner, so a hand called North owned by nobody with 5 cards
            // reads "North (None)  5 cards". A deck line leaves out the owner part.
            const std::string who = p->owner == owner_all_players ? "All"
                                    : p->owner == owner_nobody    ? "None"
                                                                  : player_display_name(p->owner);
            line += " (" + who + ")  ";
        } else {
            line += "  ";
        }
        line += std::to_string(p->piece_count) + " cards";
        list_->addItem(mixed_to_qstring(line));
        lines_.push_back(pool);
    }
}

void generic_list_form::take(int row) {
    // Rows outside the current list are ignored, and this includes the -1 given when no row is
    // current.
    if (row < 0 || static_cast<std::size_t>(row) >= lines_.size()) return;
    // picked_ records where the chosen row stood: 0 for the first, 2 for the last and 1 in
    // between. With one line, row 0 gives 0; with 5 lines, row 4 gives 2.
    picked_ = row == 0 ? 0 : row + 1 == static_cast<int>(lines_.size()) ? 2 : 1;
    if (mode_ == 1 || mode_ == 3 || mode_ == 5 || mode_ == 6) {
        result_ = lines_[static_cast<std::size_t>(row)];
        decided_ = true;
        accept();
        return;
    }
    // A hand or deck was chosen: now one of its cards.
    const int pool = lines_[static_cast<std::size_t>(row)];
    // The mode becomes 5 for a hand or 6 for a deck. Both end the form on the next take(), so the
    // card list is always the last step.
    mode_ = mode_ == 2 ? 5 : 6;
    setWindowTitle(mode_ == 5 ? "Select Card From Hand" : "Select Card From Deck");
    list_->clear();
    lines_.clear();
    // lines_ now holds card numbers instead of pool numbers, again at most 1000, and row i names
    // card lines_[i].
    for (int card : pool_cards(pool)) {
        if (lines_.size() >= 1000) break;
        list_->addItem(mixed_to_qstring(get_card_name_for_player(card)));
        lines_.push_back(card);
    }
    // Random is offered only when there are at least two cards to pick from, and OK waits for a
    // new selection.
    random_->setEnabled(lines_.size() >= 2);
    ok_->setEnabled(false);
}

// The constructor may already have decided, either because there were no lines or because one line
// was taken in a mode that ends on it. In that case no dialog is shown. picked_position, when
// given, receives the value of picked_.
int run_generic_list_form(int mode, int* picked_position) {
    generic_list_form f(dialog_parent(), mode);
    f.create_form();
    if (!f.decided()) f.exec();
    if (picked_position) *picked_position = f.picked_position();
    return f.result_value();
}
