/*
 * Lets the user pick one player and set which of the other players he is allied with. fill_lists
 * splits every other player between an allies list and an available list by players_allied. It
 * keeps allies_rows_ and avail_rows_ parallel to those lists, so a list row maps back to a player
 * index. A click on a row shows that player's picture beside the selected player's. A double click
 * moves the player to the other list through set_alliance, and asks the owners' word only when an
 * alliance is made. filling_ makes the selection handlers ignore the events raised while the lists
 * are refilled in code.
 */
#include "allies_form.h"

#include "ui_allies_form.h"

#include "data/alliances.h"
#include "mainwin/settings_files.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "players/consent.h"
#include "players/forms/player_picture.h"
#include "players/log_on.h"
#include "players/visibility.h"

#include <QPixmap>
#include <QScrollBar>

allies_form::allies_form(QWidget* parent) : form_base(parent), ui_(std::make_unique<Ui::allies_form>()) {
    ui_->setupUi(this);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    // Closing only: each alliance change is applied as soon as it is made, and run_allies_form
    // ignores the dialog's result.
    set_event_handlers(ui_->cb_4, {{ClickEvent, [this](QObject*, event_data&) {
                                        accept();
                                        return true;
                                    }}});
    set_event_handlers(ui_->player_list,
                       {{ClickEvent, [this](QObject*, event_data&) { return on_player_selected(); }}});
    // A selection in a list arrives as a click on the list; a double click on an item comes
    // from the list's viewport, where the mouse is.
    set_event_handlers(ui_->allies_list, {{ClickEvent, [this](QObject*, event_data&) {
                                               return on_row_selected(ui_->allies_list, allies_rows_);
                                           }}});
    set_event_handlers(ui_->avail_list, {{ClickEvent, [this](QObject*, event_data&) {
                                              return on_row_selected(ui_->avail_list, avail_rows_);
                                          }}});
    // The last argument names the list the row comes from: false (the allies list) dissolves the
    // alliance, true (the available list) makes one.
    set_event_handlers(ui_->allies_list->viewport(), {{DoubleClickEvent, [this](QObject*, event_data& e) {
                                                           return on_double_click(ui_->allies_list,
                                                                                  allies_rows_, e, false);
                                                       }}});
    set_event_handlers(ui_->avail_list->viewport(), {{DoubleClickEvent, [this](QObject*, event_data& e) {
                                                          return on_double_click(ui_->avail_list, avail_rows_,
                                                                                 e, true);
                                                      }}});
}

allies_form::~allies_form() = default;

bool allies_form::on_created() {
    ui_->pictb_1->clear();
    ui_->pictb_2->clear();
    const int players = players_in_game();
    // Held while the player list is filled, so on_player_selected ignores whatever the filling
    // raises.
    filling_ = true;
    ui_->player_list->clear();
    for (int i = 0; i < players; ++i)
        ui_->player_list->addItem(to_qstring(player_display_name(i)));
    // The first player starts selected; with no players selected_ is -1, and fill_lists then
    // leaves both lists empty.
    selected_ = players > 0 ? 0 : -1;
    ui_->player_list->setCurrentIndex(selected_);
    filling_ = false;
    if (alliance_table.empty())
        reset_alliance_table(players);
    else
        fit_alliance_table(players);
    fill_lists();
    // show_picture draws at the label's width and height, so the labels take the frames' inner
    // size before any picture is shown.
    ui_->pictb_1->setGeometry(ui_->frame_1->contentsRect());
    ui_->pictb_2->setGeometry(ui_->frame_2->contentsRect());
    return false;
}

void allies_form::fill_lists() {
    // Clearing a list resets its scroll bar, so the positions are saved here and restored at the
    // end; moving a player then does not make the view jump.
    const int allies_scroll = ui_->allies_list->verticalScrollBar()->value();
    const int avail_scroll = ui_->avail_list->verticalScrollBar()->value();
    filling_ = true;
    ui_->allies_list->clear();
    ui_->avail_list->clear();
    allies_rows_.clear();
    avail_rows_.clear();
    if (selected_ >= 0) {
        // From the flags of both sides, never from the counts: only a two-sided alliance
        // counts, so a one-sided flag is offered for selection again.
        const int players = players_in_game();
        // Example: four players, selected_ 1, allied only with player 3: allies_rows_ is {3} and
        // avail_rows_ is {0, 2}, so row 1 of the available list is player 2.
        for (int k = 0; k < players; ++k) {
            if (k == selected_) continue;
            const bool allied = players_allied(selected_, k);
            (allied ? allies_rows_ : avail_rows_).push_back(k);
            (allied ? ui_->allies_list : ui_->avail_list)->addItem(to_qstring(player_display_name(k)));
        }
    }
    filling_ = false;
    ui_->allies_list->verticalScrollBar()->setValue(allies_scroll);
    ui_->avail_list->verticalScrollBar()->setValue(avail_scroll);
}

void allies_form::show_picture(QLabel* box, int player) {
    QImage picture = draw_player_picture(player, box->width(), box->height());
    // An empty image clears the label, so no earlier player's picture stays.
    if (picture.isNull())
        box->clear();
    else
        box->setPixmap(QPixmap::fromImage(picture));
}

bool allies_form::on_player_selected() {
    if (filling_) return false;
    const int row = ui_->player_list->currentIndex();
    // A row outside the players gives -1. The second picture is cleared because it showed a row of
    // lists that are now rebuilt.
    selected_ = row >= 0 && row < players_in_game() ? row : -1;
    show_picture(ui_->pictb_1, selected_);
    fill_lists();
    ui_->pictb_2->clear();
    return true;
}

bool allies_form::on_row_selected(QListWidget* list, const std::vector<int>& rows) {
    if (filling_) return false;
    const int row = list->currentRow();
    // rows is the vector kept parallel to list; a row past its end is ignored.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return false;
    show_picture(ui_->pictb_2, rows[static_cast<std::size_t>(row)]);
    return true;
}

bool allies_form::on_double_click(QListWidget* list, const std::vector<int>& rows, const event_data& ev,
                                  bool allied) {
    // ev.pos is in the viewport's coordinates, which is why the double-click handlers are set on
    // the viewports.
    QListWidgetItem* item = list->itemAt(ev.pos);
    if (!item || selected_ < 0) return false;
    const int row = list->row(item);
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return false;
    const int other = rows[static_cast<std::size_t>(row)];
    if (allied) {
        // Allies see each other's hidden pieces: each player whose pieces come into view agrees,
        // unless he is the one logged on.
        const std::string what = "Allying " + player_display_name(selected_) + " with " +
                                 player_display_name(other) +
                                 " shows each of them the other's hidden pieces.";
        // A refusal still returns true: the event counts as handled and the lists stay unchanged.
        // Dissolving an alliance asks nobody.
        if (!owners_agree({selected_, other}, [&what](int) { return what; })) return true;
    }
    set_alliance(selected_, other, allied);
    fill_lists();
    return true;
}

void run_allies_form() {
    allies_form f(dialog_parent());
    f.create_form();
    f.exec();
}
