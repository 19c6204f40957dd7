/*
 * Lets the user pick, add, edit and delete players in a modal dialog that shows the chosen
 * player's picture. The constructor wires the buttons and the player box to handlers. The list is
 * first filled by the create-event handler, and each later change refills it through fill_list,
 * which also refreshes the picture. selected_ holds the chosen player index, negative for none,
 * and is the index that edit and delete act on.
 */
#include "select_player_form.h"

#include "ui_select_player_form.h"

#include "players/forms/player_box.h"

#include "data/dialog_globals.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "players/forms/password_form.h"
#include "players/forms/player_picture.h"
#include "players/log_on.h"
#include "players/player_records.h"
#include "players/visibility.h"

#include <QPixmap>

select_player_form::select_player_form(QWidget* parent)
    : form_base(parent), ui_(std::make_unique<Ui::select_player_form>()) {
    ui_->setupUi(this);
    install_player_form_hooks();
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    set_event_handlers(ui_->playerbox,
                       {{ClickEvent, [this](QObject*, event_data&) { return on_player_selected(); }}});
    set_event_handlers(ui_->cb_1, {{ClickEvent, [this](QObject*, event_data&) {
                                        if (selected_ < 0) return true;
                                        // The editor hook reads edit_index, and the list is
                                        // refilled afterwards so the box shows the records as the
                                        // editor left them.
                                        edit_index = selected_;
                                        if (player_info_form_hook) player_info_form_hook();
                                        fill_list();
                                        return true;
                                    }}});
    set_event_handlers(ui_->add_player, {{ClickEvent, [this](QObject*, event_data&) {
                                              // The index one past the last player is the end
                                              // record, which the editor takes as a new player;
                                              // e.g. with 3 players edit_index becomes 3.
                                              edit_index = players_in_game();
                                              if (player_info_form_hook) player_info_form_hook();
                                              fill_list();
                                              return true;
                                          }}});
    set_event_handlers(ui_->delete_player, {{ClickEvent, [this](QObject*, event_data&) {
                                                 if (selected_ < 0) return true;
                                                 // The list is refilled only when delete_player
                                                 // reports a deletion.
                                                 if (delete_player(selected_)) fill_list();
                                                 return true;
                                             }}});
    set_event_handlers(ui_->cancel, {{ClickEvent, [this](QObject*, event_data&) {
                                          accept();
                                          return true;
                                      }}});
}

select_player_form::~select_player_form() = default;

bool select_player_form::on_created() {
    fill_list();
    return false;
}

void select_player_form::fill_list() {
    // While filling_ is set, on_player_selected ignores selection events, so selected_ keeps the
    // index that the fill returns.
    filling_ = true;
    selected_ = fill_player_box(ui_->playerbox);
    filling_ = false;
    show_picture();
}

bool select_player_form::on_player_selected() {
    if (filling_) return false;
    selected_ = player_box_selection(ui_->playerbox);
    show_picture();
    return true;
}

void select_player_form::show_picture() {
    QLabel* box = ui_->player_pic;
    QImage picture = draw_player_picture(selected_, box->width(), box->height());
    // A null image means this player has no picture, so the placeholder label takes the picture
    // box's place.
    if (picture.isNull()) {
        box->clear();
        box->hide();
        ui_->no_pic_label->show();
    } else {
        box->setPixmap(QPixmap::fromImage(picture));
        box->show();
        ui_->no_pic_label->hide();
    }
}

void run_select_player_form() {
    select_player_form f(dialog_parent());
    f.create_form();
    f.exec();
}
