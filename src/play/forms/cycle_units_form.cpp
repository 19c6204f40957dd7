/*
 * Runs a modal dialog where the player picks filters for cycling through on-map pieces, and a
 * starting entry from the list those filters produce. read() turns the widget state into a
 * cycle_filter, and rebuild() refills the start list from build_cycle_list(read()) whenever a
 * checkbox is clicked or a combo entry is picked. OK saves the filter in remembered_cycle_filter,
 * the row in remembered_start and the start in cycle_start. Cancel, and the hook whenever the
 * dialog is not accepted, set cycle_start and cycle_list[0] to -1.
 */
#include "cycle_units_form.h"

#include "data/command_state.h"
#include "data/records.h"
#include "mainwin/info_panel.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "players/visibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Start row chosen at the last OK. It is restored on the next opening only if the rebuilt list
// still has that many rows.
int remembered_start = 0;
}

cycle_units_form::cycle_units_form(QWidget* parent) : form_base(parent) {
    setObjectName("cycle_units_form");
    setWindowTitle("Cycle Through On-Map Pieces");
    auto* layout = new QVBoxLayout(this);
    auto* start_box = new QGroupBox(" Pick Start Piece ", this);
    start_ = new QListWidget(start_box);
    start_->setObjectName("start_list");
    (new QVBoxLayout(start_box))->addWidget(start_);
    auto* options = new QGroupBox(" Cycle Options ", this);
    auto* grid = new QGridLayout(options);
    not_moved_ = new QCheckBox("Limit to pieces which have not moved.", options);
    not_in_combat_ = new QCheckBox("Limit to pieces that have not been in combat.", options);
    by_player_ = new QCheckBox("Limit to player:", options);
    players_ = new QComboBox(options);
    by_class_ = new QCheckBox("Limit to class:", options);
    classes_ = new QComboBox(options);
    grid->addWidget(not_moved_, 0, 0, 1, 2);
    grid->addWidget(not_in_combat_, 1, 0, 1, 2);
    grid->addWidget(by_player_, 2, 0);
    grid->addWidget(players_, 2, 1);
    grid->addWidget(by_class_, 3, 0);
    grid->addWidget(classes_, 3, 1);
    ok_ = new QPushButton("OK", this);
    cancel_ = new QPushButton("Cancel", this);
    layout->addWidget(start_box);
    layout->addWidget(options);
    layout->addWidget(ok_);
    layout->addWidget(cancel_);

    // The widgets open in the state saved by the last OK, not in a fixed default.
    const cycle_filter& f = remembered_cycle_filter;
    not_moved_->setChecked(f.not_moved);
    not_in_combat_->setChecked(f.not_in_combat);
    const int players = players_in_game();
    for (int p = 0; p < players; ++p)
        players_->addItem(mixed_to_qstring(player_display_name(p)));
    // With no players in the game the player filter can be neither used nor left checked.
    by_player_->setEnabled(players > 0);
    players_->setEnabled(players > 0);
    by_player_->setChecked(players > 0 && f.by_player);
    // Combo rows are player numbers 0..players-1, so a stored player past the end leaves the
    // combo's default row.
    if (f.player < players) players_->setCurrentIndex(f.player);
    // class_order_ maps each combo row to a class index, and read() relies on it to map the row
    // back; for example, row 2 yields class_order_[2].
    class_order_ = classes_alphabetically();
    for (int c : class_order_)
        classes_->addItem(mixed_to_qstring(name_of(game->class_array[static_cast<std::size_t>(c)].name)));
    // The stored class is looked up by index, so its row follows the alphabetical order, and the
    // class filter stays checked only if the class is still found.
    const auto at = std::find(class_order_.begin(), class_order_.end(), f.class_index);
    if (at != class_order_.end()) classes_->setCurrentIndex(static_cast<int>(at - class_order_.begin()));
    by_class_->setChecked(f.by_class && at != class_order_.end());
    // The list is rebuilt before the stored row is restored, because setCurrentRow needs the rows
    // to exist.
    rebuild();
    if (remembered_start < start_->count()) start_->setCurrentRow(remembered_start);

    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    for (QCheckBox* b : {not_moved_, not_in_combat_, by_player_, by_class_})
        connect(b, &QCheckBox::clicked, this, [this] { rebuild(); });
    // Picking a player turns on the player filter. A checked class whose owner is a different
    // player is unchecked so the two limits do not contradict each other.
    connect(players_, &QComboBox::activated, this, [this] {
        by_player_->setChecked(true);
        const cycle_filter now = read();
        if (now.by_class && now.class_index >= 0 &&
            game->class_array[static_cast<std::size_t>(now.class_index)].owner != now.player)
            by_class_->setChecked(false);
        rebuild();
    });
    // Mirrors the player handler: picking a class turns on the class filter and drops a player
    // limit that does not own that class.
    connect(classes_, &QComboBox::activated, this, [this] {
        by_class_->setChecked(true);
        const cycle_filter now = read();
        if (now.by_player && now.class_index >= 0 &&
            game->class_array[static_cast<std::size_t>(now.class_index)].owner != now.player)
            by_player_->setChecked(false);
        rebuild();
    });
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  remembered_cycle_filter = read();
                                  // currentRow() is -1 when nothing is selected, so both values
                                  // are clamped to 0. cycle_start is -1 only when the list is
                                  // empty.
                                  remembered_start = std::max(0, start_->currentRow());
                                  cycle_start = start_->count() > 0 ? std::max(0, start_->currentRow()) : -1;
                                  accept();
                                  return true;
                              }}});
    set_event_handlers(cancel_, {{ClickEvent, [this](QObject*, event_data&) {
                                      cycle_start = -1;
                                      cycle_list[0] = -1;
                                      reject();
                                      return true;
                                  }}});
}

// A missing combo row (-1) becomes player 0 or class -1, and by_class is never true without a
// valid class index.
cycle_filter cycle_units_form::read() const {
    cycle_filter f;
    f.not_moved = not_moved_->isChecked();
    f.not_in_combat = not_in_combat_->isChecked();
    f.by_player = by_player_->isChecked();
    f.player = std::max(0, players_->currentIndex());
    const int row = classes_->currentIndex();
    f.class_index = row >= 0 && static_cast<std::size_t>(row) < class_order_.size()
                        ? class_order_[static_cast<std::size_t>(row)]
                        : -1;
    f.by_class = by_class_->isChecked() && f.class_index >= 0;
    return f;
}

void cycle_units_form::rebuild() {
    start_->clear();
    for (std::int32_t p : build_cycle_list(read()))
        start_->addItem(mixed_to_qstring(cycle_line(p)));
}

// The hook builds the dialog on the stack for each call, so no state survives between openings
// except the remembered filter and row.
void install_cycle_form_hooks() {
    cycle_units_form_hook = [] {
        cycle_units_form f(dialog_parent());
        f.create_form();
        if (f.exec() != QDialog::Accepted) {
            cycle_start = -1;
            cycle_list[0] = -1;
        }
    };
}
