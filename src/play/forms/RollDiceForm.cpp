/*
 * Runs the dice dialog in one of two modes, chosen when the form is created: a non-empty
 * comment_text shows a recorded roll read-only, otherwise the player sets the sides and number of
 * dice and rolls once. on_roll_now rolls, keeps the roll record's offset and writes the results
 * into the text box. on_done stores the box's text, edited comment included, against that record,
 * closes, and can then open the comment form through its hook. The window's place survives between
 * openings in remembered_place.
 */
#include "RollDiceForm.h"

#include "ui_RollDiceForm.h"

#include "data/game_settings.h"
#include "mainwin/sounds.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "platform/screen_area.h"
#include "play/dice.h"

#include <QLineEdit>
#include <QTextCursor>

namespace {
// Where the form stood when it last closed (none yet: where the window manager puts it).
window_place remembered_place;

// Making the value both the minimum and the maximum pins the box, so a shown roll's counts cannot
// be changed.
void limit_to_value(QSpinBox* box) {
    box->setRange(box->value(), box->value());
}
} // namespace

RollDiceForm::RollDiceForm(QWidget* parent) : form_base(parent), ui_(std::make_unique<Ui::RollDiceForm>()) {
    ui_->setupUi(this);
    // The up-downs' own edit fields are the text boxes beside them.
    if (auto* e = ui_->updown_sides->findChild<QLineEdit*>()) e->setObjectName("sides_per_die_text_box");
    if (auto* e = ui_->updown_number->findChild<QLineEdit*>()) e->setObjectName("number_to_roll_text_box");
    // Tab moves on to the next control, as in every other field of the form.
    ui_->results_box->setTabChangesFocus(true);
    // on_created fills the controls when CreateEvent fires; open_dice_roller calls create_form
    // before exec.
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    set_event_handlers(ui_->roll_now_button,
                       {{ClickEvent, [this](QObject*, event_data&) { return on_roll_now(); }}});
    set_event_handlers(ui_->done_button,
                       {{ClickEvent, [this](QObject*, event_data&) { return on_done(false); }}});
    set_event_handlers(ui_->gen_comment_button,
                       {{ClickEvent, [this](QObject*, event_data&) { return on_done(true); }}});
    hook_cancel(ui_->cancel_button);
    remember_place(&remembered_place);
}

RollDiceForm::~RollDiceForm() = default;

void RollDiceForm::reject() {
    if (ui_->cancel_button->isEnabled()) form_base::reject();
}

bool RollDiceForm::on_created() {
    // The counts come from the saved game, which may hold any byte.
    ui_->updown_sides->setValue(bounded_dice_value(game_settings.die_sides));
    ui_->updown_number->setValue(bounded_dice_value(game_settings.dice_count));
    // open_dice_roller clears comment_text first, so the form it opens is always in rolling mode.
    view_mode_ = !comment_text.empty();
    if (view_mode_) {
        ui_->roll_now_button->setEnabled(false);
        ui_->cancel_button->setEnabled(false);
        ui_->done_button->setEnabled(true);
        ui_->gen_comment_button->setEnabled(false);
        limit_to_value(ui_->updown_sides);
        limit_to_value(ui_->updown_number);
        ui_->results_box->setPlainText(to_qstring(comment_text));
        ui_->results_box->setReadOnly(true);
        ui_->roll_now_button->setDefault(false);
        ui_->done_button->setDefault(true);
        ui_->done_button->setFocus();
        play_dice_sound();
    } else {
        // Done and comment stay off until a roll exists, so no comment can be saved without a roll
        // record.
        ui_->done_button->setEnabled(false);
        ui_->gen_comment_button->setEnabled(false);
    }
    return false;
}

bool RollDiceForm::on_roll_now() {
    // A roll record of 0 or more means this form has already rolled, so each form rolls at most
    // once even if the click arrives after the button is disabled.
    if (view_mode_ || roll_record_ >= 0) return true;
    play_dice_sound();
    const dice_roll roll = roll_dice(ui_->updown_number->value(), ui_->updown_sides->value());
    roll_record_ = roll.record;
    // The text already in the box is passed in, so whatever the player typed before rolling is
    // kept along with the results.
    const std::string text = roll_results_text(from_qstring(ui_->results_box->toPlainText()), roll.results);
    ui_->results_box->setPlainText(to_qstring(text));
    ui_->roll_now_button->setEnabled(false);
    ui_->cancel_button->setEnabled(false);
    ui_->done_button->setEnabled(true);
    ui_->gen_comment_button->setEnabled(true);
    ui_->roll_now_button->setDefault(false);
    ui_->done_button->setDefault(true);
    // A comment can be typed behind the results.
    ui_->results_box->setFocus();
    ui_->results_box->moveCursor(QTextCursor::End);
    return true;
}

bool RollDiceForm::on_done(bool more_comments) {
    // Only a roll made in this form is written back; in view mode Done just closes.
    if (!view_mode_ && roll_record_ >= 0)
        record_roll_comment(roll_record_, from_qstring(ui_->results_box->toPlainText()));
    // accept hides the dice form before the hook runs, so the comment form is not stacked over it.
    accept();
    if (more_comments && add_comment_form_hook) add_comment_form_hook();
    return true;
}


void open_dice_roller() {
    comment_text.clear();
    RollDiceForm f(dialog_parent());
    f.create_form();
    f.exec();
}
