/*
 * Shows the board resize dialog: for each of the four edges, an Add/Trim pair of radio buttons and
 * a count from 0 to 300, plus the current width and height of the playing area. OK runs apply,
 * which turns the choices into signed changes and asks board_resize_refusal whether they are
 * allowed. Only then does it close the form and resize the board and its files.
 * run_adjust_map_size_form opens the form only after the user confirms the warning about maps
 * shared with other game sets.
 */
#include "adjust_map_size_form.h"

#include "data/board.h"
#include "data/board_resize.h"
#include "data/game_file.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/los_settings.h"
#include "data/map_file.h"
#include "data/records.h"
#include "data/saved_game.h"
#include "data/view_state.h"
#include "mainwin/board_resize_files.h"
#include "mainwin/game_open.h"
#include "mainwin/view_geometry.h"
#include "platform/boxes.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

adjust_map_size_form::adjust_map_size_form(QWidget* parent) : form_base(parent) {
    setObjectName("adjust_map_size_form");
    setWindowTitle("Adjust Board/Playing Area Size");
    auto* layout = new QGridLayout(this);
    auto* instruction =
        new QLabel("Adjust the Playing Area by adding or trimming rows and columns from the edges.  "
                   "Click OK or Cancel when finished.",
                   this);
    instruction->setWordWrap(true);
    layout->addWidget(instruction, 0, 0, 1, 4);
    const char* edges[] = {"Top Edge", "Left Edge", "Bottom Edge", "Right Edge"};
    for (int e = 0; e < 4; ++e) {
        auto* group = new QButtonGroup(this);
        layout->addWidget(new QLabel(edges[e], this), e + 1, 0);
        for (int k = 0; k < 2; ++k) {
            auto* b = new QRadioButton(k == 0 ? "Add " : "Trim", this);
            // Edge e gets optb_(2e+1) for Add and optb_(2e+2) for Trim, so the left edge (e = 1)
            // has optb_3 and optb_4.
            b->setObjectName(QString("optb_%1").arg(2 * e + k + 1));
            group->addButton(b);
            // options_ keeps the same order from zero, which the optb accessor's n - 1 depends on.
            options_[2 * e + k] = b;
            layout->addWidget(b, e + 1, k + 1);
        }
        // Add starts checked on every edge; with its count left at 0 that edge does not change.
        options_[2 * e]->setChecked(true);
        counts_[e] = new QSpinBox(this);
        counts_[e]->setObjectName(QString("updown_%1").arg(e + 1));
        // The count is never negative: the direction comes from the radio buttons alone.
        counts_[e]->setRange(0, 300);
        layout->addWidget(counts_[e], e + 1, 3);
    }
    auto* note =
        new QLabel("NOTE:  Pieces in areas to be trimmed will be deleted.  Also, clicking OK will clear the "
                   "replay.",
                   this);
    note->setObjectName("label_10");
    note->setWordWrap(true);
    // The size is read from board once, when the form is built, and is not updated afterwards.
    size_ = new QLabel(QString("Current Playing Area Measurements (W x H): %1  x  %2")
                           .arg(board->map_columns)
                           .arg(board->map_rows),
                       this);
    size_->setObjectName("current_size");
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("ok_button");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cb_2");
    layout->addWidget(note, 5, 0, 1, 4);
    layout->addWidget(size_, 6, 0, 1, 4);
    layout->addWidget(ok_, 7, 2);
    layout->addWidget(cancel_, 7, 3);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return false; }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  apply();
                                  return true;
                              }}});
    hook_cancel(cancel_);
}

void adjust_map_size_form::apply() {
    int change[4] = {};
    for (int e = 0; e < 4; ++e) {
        const int n = counts_[e]->value();
        // Add gives +n, Trim gives -n, and neither checked gives 0; for example, Trim with 5 on
        // the top edge makes change[0] = -5.
        change[e] = options_[2 * e]->isChecked() ? n : options_[2 * e + 1]->isChecked() ? -n : 0;
    }
    // The order top, left, bottom, right matches the edges array and the counts_ indices.
    const board_resize_request r{change[0], change[1], change[2], change[3]};
    // A non-empty refusal text is shown as the error, and the user may correct the counts and
    // press OK again.
    if (const std::string why = board_resize_refusal(r); !why.empty()) {
        message_box("Size Error", why, box_buttons::ok, box_icon::stop);
        return; // the form stays open
    }
    // accept comes before the resize, so the form closes whether the board is left unchanged,
    // resized or the resize fails.
    accept();
    if (r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0) return;
    // Whether the game already has a readable file is decided before the resize runs; when it has
    // none, the user is sent to Save As afterwards.
    const bool game_has_file = !current_game_path.empty() && path_is_readable_file(current_game_path);
    if (!resize_board_and_files(r)) return;
    // resized_ is set only when resize_board_and_files reports success; callers read it through
    // resized().
    resized_ = true;
    if (!game_has_file) save_game_as(); // a game that has no file yet: the user says where
    redraw_whole_view();
}

void run_adjust_map_size_form() {
    // Any answer but OK in the warning box ends the command without opening the form.
    if (message_box("Utility Warning",
                    "If other game sets (besides this one) use the map/board you are about to adjust,  "
                    "\n\ron map/board "
                    "pieces in those games will be shifted erratically, and  \n\rthe games may even crash. "
                    "\n\r\n\rDo "
                    "you want to continue?",
                    box_buttons::ok_cancel, box_icon::question) != box_answer::ok)
        return;
    adjust_map_size_form f(dialog_parent());
    f.create_form();
    f.exec();
}
