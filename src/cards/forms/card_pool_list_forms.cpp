// The lists of decks and hands, and the opening of their windows.
#include "card_forms.h"

#include "card_form_helpers.h"

#include "cards/cards.h"
#include "data/encodings.h"
#include "data/records.h"
#include "mainwin/forms/edit_text_form.h"
#include "mainwin/forms/main_form.h"
#include "platform/main_window_ref.h"
#include "platform/progress.h"
#include "platform/qt_text.h"
#include "play/forms/unitactions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace card_form_helpers;

// kind supplies everything that differs between the deck and hand lists: the pool type to list,
// widget names and texts, and the add and open functions that the buttons call.
card_pool_list_form::card_pool_list_form(QWidget* parent, const list_kind& kind) : form_base(parent), kind_(kind) {
    setObjectName(kind.form_name);
    setWindowTitle(kind.caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(kind.label, this);
    label->setObjectName("label_1");
    list_ = new QListWidget(this);
    list_->setObjectName(kind.list_name);
    done_ = make_button(this, "cb_1", "Done");
    add_ = make_button(this, "cb_2", kind.add_text);
    open_all_ = make_button(this, "cb_3", "Open All");
    layout->addWidget(label);
    layout->addWidget(list_);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {done_, add_, open_all_})
        row->addWidget(b);
    layout->addLayout(row);
    fill();
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(done_, {{ClickEvent, [this](QObject*, event_data&) {
                                    accept();
                                    return true;
                                }}});
    set_event_handlers(add_, {{ClickEvent, [this](QObject*, event_data&) {
                                   // kind_.add() returns the new pool, or a negative value when
                                   // nothing was added. The list is rebuilt only on success, and
                                   // raise() brings this form back in front of any window the add
                                   // left on top.
                                   if (kind_.add() >= 0) fill();
                                   raise();
                                   return true;
                               }}});
    set_event_handlers(open_all_, {{ClickEvent, [this](QObject*, event_data&) {
                                        // The count is read before accept(). Rows 0 to n-1 are
                                        // then opened, and each row index serves as the deck or
                                        // hand number passed to kind_.open.
                                        const std::size_t n = pools_.size();
                                        accept();
                                        for (std::size_t i = 0; i < n; ++i)
                                            kind_.open(static_cast<int>(i));
                                        return true;
                                    }}});
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        // The row is read before accept() closes the form, and a window is opened only for a real
        // row, not for -1.
        const int picked_row = list_->currentRow();
        accept();
        if (picked_row >= 0) kind_.open(picked_row);
    });
}

// At most 20 pools are kept and shown, which matches the 20 window slots that open_card_window
// accepts. Add is disabled once 20 exist, and Open All is disabled when there are none.
void card_pool_list_form::fill() {
    list_->clear();
    pools_ = pools_of_type(kind_.type);
    if (pools_.size() > 20) pools_.resize(20);
    for (int pool : pools_)
        list_->addItem(mixed_to_qstring(pool_line(pool)));
    add_->setEnabled(pools_.size() < 20);
    open_all_->setEnabled(!pools_.empty());
}

card_deck_form::card_deck_form(QWidget* parent)
    : card_pool_list_form(parent, {pool_type_deck, "card_deck_form", "Card Decks",
                                   "Double Click on the deck list to open the window for an existing deck:",
                                   "decklist", "Add New Deck", new_card_deck, open_deck_window}) {}

hands_form::hands_form(QWidget* parent)
    : card_pool_list_form(parent, {pool_type_hand, "hands_form", "Card Hands",
                                   "Double Click on the card hand list to open the window for an existing card hand:",
                                   "handlist", "Add New Hand", new_card_hand, open_hand_window}) {}

void run_card_deck_form() {
    card_deck_form f(dialog_parent());
    f.create_form();
    f.exec();
}

void run_hands_form() {
    hands_form f(dialog_parent());
    f.create_form();
    f.exec();
}

namespace {
// Keeps one window per number in windows, with 20 slots. A missing or destroyed window is created
// with the main window as parent. Every call refreshes the window and brings it to the front, and
// numbers outside 0 to 19 are ignored.
template <class Form> void open_card_window(QPointer<QWidget>* windows, int n) {
    if (n < 0 || n >= 20) return;
    if (!windows[n]) {
        auto* f = new Form(main_window ? static_cast<QWidget*>(main_window) : nullptr, n);
        // Without this, a closed window would be destroyed and its QPointer would go null, so a
        // fresh window would be built on every open.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->create_form();
        windows[n] = f;
    }
    QWidget* w = windows[n];
    if (auto* f = qobject_cast<Form*>(w)) f->refresh();
    // (A window closed before is only hidden: it comes back where it stood.)
    w->showNormal();
    w->raise();
    w->activateWindow();
}
} // namespace

void open_deck_window(int deck_number) {
    // A negative pool means there is no such deck, so no window is made for it.
    if (deck_pool(deck_number) < 0) return;
    open_card_window<deck_form>(deck_windows, deck_number);
}

void open_hand_window(int hand_number) {
    if (hand_pool(hand_number) < 0) return;
    open_card_window<card_hand_form>(hand_windows, hand_number);
}
