#include "adjust_map_size_form.h"

#include "data/board.h"
#include "data/board_resize.h"
#include "data/game_file.h"
#include "data/history_stream.h"
#include "data/los_settings.h"
#include "data/hooks.h"
#include "data/map_file.h"
#include "data/records.h"
#include "data/saved_game.h"
#include "data/view_state.h"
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

namespace {

// The path with "(BACKUP)" before its extension.
std::string backup_path(const std::string& path) {
    const std::string bare = without_extension(path);
    return bare + "(BACKUP)" + path.substr(bare.size());
}

} // namespace

adjust_map_size_form::adjust_map_size_form(QWidget* parent) : form_base(parent) {
    setObjectName("adjust_map_size_form");
    setWindowTitle("Adjust Board/Playing Area Size");
    auto* layout = new QGridLayout(this);
    auto* instruction = new QLabel("Adjust the Playing Area by adding or trimming rows and columns from the edges.  "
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
            b->setObjectName(QString("optb_%1").arg(2 * e + k + 1));
            group->addButton(b);
            options_[2 * e + k] = b;
            layout->addWidget(b, e + 1, k + 1);
        }
        options_[2 * e]->setChecked(true);
        counts_[e] = new QSpinBox(this);
        counts_[e]->setObjectName(QString("updown_%1").arg(e + 1));
        counts_[e]->setRange(0, 300);
        layout->addWidget(counts_[e], e + 1, 3);
    }
    auto* note = new QLabel("NOTE:  Pieces in areas to be trimmed will be deleted.  Also, clicking OK will clear the "
                            "replay.",
                            this);
    note->setObjectName("label_10");
    note->setWordWrap(true);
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
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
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
        change[e] = options_[2 * e]->isChecked() ? n : options_[2 * e + 1]->isChecked() ? -n : 0;
    }
    const board_resize_request r{change[0], change[1], change[2], change[3]};
    if (const std::string why = board_resize_refusal(r); !why.empty()) {
        message_box("Size Error", why, box_buttons::ok, box_icon::stop);
        return; // the form stays open
    }
    accept();
    if (r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0) return;
    // Backups of the board and the game as they stand; a failed one (reported) stops here with
    // nothing changed.
    const std::string map_path = linked_map_path;
    linked_map_path = backup_path(map_path);
    const bool map_kept = write_map_file();
    linked_map_path = map_path;
    if (!map_kept) return;
    const bool game_has_file = !current_game_path.empty() && path_is_readable_file(current_game_path);
    if (game_has_file && !write_saved_game_file(backup_path(current_game_path))) return;

    // The board and game as they are, to come back to when the resized ones cannot be written:
    // a map and a game of different sizes on disk would put every piece on the wrong hex.
    const board_state old_board = *board;
    const game_state old_game = *game;
    const std::int32_t old_view = view_origin_hex, old_spotter = los_check.spotter_hex,
                       old_target = los_check.target_hex;
    const std::uint8_t old_modified = game_modified;
    auto put_back = [&] {
        *board = old_board;
        *game = old_game;
        view_origin_hex = old_view;
        los_check.spotter_hex = old_spotter;
        los_check.target_hex = old_target;
        game_modified = old_modified;
        mark_hex_outline_tables_not_built();
    };

    resize_board(r);
    // The history's records name the old hexes: it starts anew before anything is saved.
    clear_history();
    game_modified = 1;
    // The game first: the board file grows with the board, so it is the one a full disk stops.
    const std::string game_path = current_game_path;
    if (game_has_file && !write_saved_game()) {
        put_back();
        message_box("Board Not Resized",
                    "The resized game could not be written to " + game_path +
                        ".  \n\rThe map/board and the game are as they were, on disk and here.",
                    box_buttons::ok, box_icon::stop);
        redraw_whole_view();
        return;
    }
    if (!write_map_file()) {
        // The game on disk is the resized one: it takes its backup back.
        const bool game_back = !game_has_file || copy_file_replacing(backup_path(game_path), game_path);
        put_back();
        message_box("Board Not Resized",
                    game_back ? "The resized map/board could not be written to " + map_path +
                                    ".  \n\rThe map/board and the game are as they were, on disk and here."
                              : "The resized map/board could not be written to " + map_path + ", and the game " +
                                    game_path + "\n\rnow holds the resized game.  The game as it was is kept in " +
                                    backup_path(game_path) +
                                    ".  \n\rThe game open here is as it was; save it (or copy the backup over "
                                    "the game) before you open the game again.",
                    box_buttons::ok, box_icon::stop);
        if (!game_back) game_modified = 1;
        redraw_whole_view();
        return;
    }
    resized_ = true;
    if (!game_has_file) save_game_as(); // a game that has no file yet: the user says where
    redraw_whole_view();
}

void run_adjust_map_size_form() {
    if (message_box("Utility Warning",
                    "If other game sets (besides this one) use the map/board you are about to adjust,  \n\ron map/board "
                    "pieces in those games will be shifted erratically, and  \n\rthe games may even crash. \n\r\n\rDo "
                    "you want to continue?",
                    box_buttons::ok_cancel, box_icon::question) != box_answer::ok)
        return;
    adjust_map_size_form f(dialog_parent());
    f.create_form();
    f.exec();
}
