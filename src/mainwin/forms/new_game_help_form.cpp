/*
 * Builds a modeless help window that shows the program folder's new-game tips file as rich text,
 * with a box the user ticks to stop it from appearing again. On creation the box is cleared and
 * the RTF file is converted to HTML for the read-only text area. A click on the box writes the
 * choice into the preferences, and closing the dialog in any way saves them. The show function
 * keeps a single window across calls: it is centred on the main window's screen the first time,
 * and afterwards it is placed where the user left it.
 */
#include "new_game_help_form.h"

#include "data/folders.h"
#include "mainwin/settings_files.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/rtf_text.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

new_game_help_form::new_game_help_form(QWidget* parent) : form_base(parent) {
    setObjectName("new_game_help_form");
    setWindowTitle("Tips For Making a New Game");
    setModal(false);
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel("Tips For Making a New Game", this);
    label_->setObjectName("label_1");
    layout->addWidget(label_);
    rtb_ = new QTextEdit(this);
    rtb_->setObjectName("rtb_1");
    rtb_->setReadOnly(true);
    layout->addWidget(rtb_, 1);
    check_ = new QCheckBox("After Closing, do not show this help screen again.", this);
    check_->setObjectName("checkbox_1");
    layout->addWidget(check_);

    // Each creation starts unticked, so the stored preference changes only when the user clicks
    // the box.
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   check_->setChecked(false);
                                   // A missing or unreadable file leaves the box empty.
                                   const auto path =
                                       find_file_case_blind(program_folder + new_game_help_file_name);
                                   const auto bytes = path ? read_whole_file(*path) : std::nullopt;
                                   if (bytes)
                                       rtb_->setHtml(QString::fromStdString(
                                           rtf_to_html(std::string(bytes->begin(), bytes->end()))));
                                   return false;
                               }}});
    set_event_handlers(check_, {{ClickEvent, [this](QObject*, event_data&) {
                                     // The tick means "do not show", so the stored flag is its
                                     // inverse: ticked stores 0 and unticked stores 1.
                                     preferences.show_new_game_help = check_->isChecked() ? 0 : 1;
                                     return true;
                                 }}});
    // However it is closed (its close box, Escape), the choice is written for the next start.
    connect(this, &QDialog::finished, this, [] { save_preferences(); });
}

new_game_help_form* show_new_game_help_form() {
    // Static so that later calls reuse the same window; QPointer turns null once the window is
    // destroyed, and the next call then builds a fresh one.
    static QPointer<new_game_help_form> form;
    static window_place left_at; // where the user left it
    if (!form) {
        form = new new_game_help_form(dialog_parent());
        form->create_form();
        // First centred on the screen the main window is on.
        form->remember_place(&left_at, true, [](QWidget& w) {
            QWidget* owner = dialog_parent();
            // With no dialog parent this falls back to the primary screen; with no screen at all
            // the window is not moved.
            QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
            if (screen) w.move(screen->availableGeometry().center() - QPoint(w.width() / 2, w.height() / 2));
        });
    }
    form->show();
    form->raise();
    return form;
}
