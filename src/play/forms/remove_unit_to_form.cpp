/*
 * Asks where a piece leaving the board goes: out of the game or into a chosen force pool. The
 * result is written to globals (remove_choice, remove_pool and the remembered last_remove_pool and
 * last_remove_to_pool) rather than returned, and done turns any close without Remove Now into
 * remove_cancelled. At creation the pool list is filled from force_pools, with pool_indices_
 * mapping rows to pool indices, and the pieces list shows the selected pool's pieces for reference
 * only. install_removal_hooks runs the dialog modally for remove_question_hook.
 */
#include "remove_unit_to_form.h"

#include "data/records.h"
#include "data/value_text.h"
#include "platform/boxes.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "platform/screen_area.h"
#include "play/pools.h"
#include "play/removal.h"
#include "players/visibility.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Shared by every dialog of this kind and handed to remember_place at creation.
window_place remembered_place; // where the form stood when it was last closed

} // namespace

remove_unit_to_form::remove_unit_to_form(QWidget* parent, std::int32_t piece, bool propose_pool)
    : form_base(parent), piece_(piece), propose_pool_(propose_pool) {
    setObjectName("remove_unit_to_form");
    setWindowTitle("Remove From Board Options");
    auto* layout = new QVBoxLayout(this);
    unit_text_ = new QLabel(this);
    unit_text_->setObjectName("unit_text");
    leave_ = new QRadioButton("Remove piece from the game. ", this);
    leave_->setObjectName("remove_button");
    to_pool_ = new QRadioButton("Remove piece to a force pool (below). ", this);
    to_pool_->setObjectName("place_to_pool_button");
    pools_ = new QListWidget(this);
    pools_->setObjectName("pool_list");
    pieces_ = new QListWidget(this);
    pieces_->setObjectName("piece_list");
    now_ = new QPushButton("Remove Now!", this);
    now_->setObjectName("cb_2");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cb_1");
    layout->addWidget(unit_text_);
    layout->addWidget(leave_);
    layout->addWidget(to_pool_);
    layout->addWidget(new QLabel("Select force pool:", this));
    layout->addWidget(pools_);
    layout->addWidget(new QLabel("Pieces in selected pool:", this));
    layout->addWidget(pieces_);
    layout->addWidget(now_);
    layout->addWidget(cancel_);
    // Removing from the game is the default; on_created may switch to the pool option.
    leave_->setChecked(true);

    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    set_event_handlers(now_, {{ClickEvent, [this](QObject*, event_data&) {
                                   on_remove_now();
                                   return true;
                               }}});
    hook_cancel(cancel_);
    // Choosing a pool also selects the pool option, so the user need not click both.
    connect(pools_, &QListWidget::currentRowChanged, this, [this] {
        to_pool_->setChecked(true);
        show_pool_pieces();
    });
    connect(leave_, &QRadioButton::clicked, this, [this] {
        pools_->setCurrentRow(-1);
        pools_->setEnabled(false);
        pieces_->setEnabled(false);
        pieces_->clear();
    });
    // Re-enables the lists and selects the first pool when none is current, which fills the pieces
    // list through currentRowChanged.
    connect(to_pool_, &QRadioButton::clicked, this, [this] {
        pools_->setEnabled(true);
        pieces_->setEnabled(true);
        if (pools_->currentRow() < 0 && pools_->count() > 0) pools_->setCurrentRow(0);
    });
    // Clicks only clear the selection, since the pieces list is for reference.
    connect(pieces_, &QListWidget::itemClicked, this, [this] { pieces_->clearSelection(); });
}

bool remove_unit_to_form::on_created() {
    remember_place(&remembered_place);
    unit_text_->setText(mixed_to_qstring(piece_name_as_seen(piece_)));
    pool_indices_ = force_pools();
    // No pieces are passed as listed; the rows are indexed by pool array index.
    const std::vector<std::string> rows = pool_row_texts({});
    for (int pool : pool_indices_)
        pools_->addItem(mixed_to_qstring(rows[static_cast<std::size_t>(pool)]));
    // Offers the pool option up front when the last removal went into a pool or the caller
    // proposed one; the last pool is preselected only if it is still among the force pools.
    if (last_remove_to_pool || propose_pool_) {
        const auto at = std::find(pool_indices_.begin(), pool_indices_.end(), last_remove_pool);
        if (at != pool_indices_.end()) pools_->setCurrentRow(static_cast<int>(at - pool_indices_.begin()));
        to_pool_->setChecked(true);
    }
    return false;
}

void remove_unit_to_form::show_pool_pieces() {
    pieces_->clear();
    const int row = pools_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= pool_indices_.size()) return;
    const int pool = pool_indices_[static_cast<std::size_t>(row)];
    for (std::int32_t piece : known_pool_pieces(pool, {}))
        pieces_->addItem(mixed_to_qstring(format_piece_description(piece)));
}

void remove_unit_to_form::on_remove_now() {
    // With the pool option but no pool row, the dialog warns and stays open. Otherwise the choice
    // is recorded and also remembered for the next time the dialog opens.
    if (to_pool_->isChecked()) {
        const int row = pools_->currentRow();
        if (row < 0 || static_cast<std::size_t>(row) >= pool_indices_.size()) {
            message_box("No Pool Selected",
                        "Select the force pool the piece goes into, or remove it from the game.",
                        box_buttons::ok, box_icon::exclamation);
            return;
        }
        remove_choice = remove_into_pool;
        remove_pool = last_remove_pool = pool_indices_[static_cast<std::size_t>(row)];
        last_remove_to_pool = 1;
    } else {
        remove_choice = remove_leave_game;
        last_remove_to_pool = 0;
    }
    game_modified = 1;
    // Set before accept, because accept ends in done, which would otherwise record a cancel.
    answered_ = true;
    accept();
}

void remove_unit_to_form::done(int result) {
    // The close box counts as Cancel: nothing is removed unasked.
    if (!answered_) remove_choice = remove_cancelled;
    // Every close, accept included, reaches done, so this is the one place where an unanswered
    // close becomes a cancel.
    form_base::done(result);
}

void install_removal_hooks() {
    remove_question_hook = [](std::int32_t piece, bool propose_pool) {
        remove_unit_to_form f(dialog_parent(), piece, propose_pool);
        f.create_form();
        f.exec();
    };
}
