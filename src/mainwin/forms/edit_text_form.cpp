/*
 * A one-line text dialog that passes its text through the global form_result_text.
 * run_edit_text_form stores the start text there; the create handler then copies it into the line
 * edit, selected and focused. OK writes the edited text back before accepting, and a dialog closed
 * any other way returns an empty string.
 */
#include "edit_text_form.h"

#include "data/dialog_globals.h"
#include "data/game_file.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

edit_text_form::edit_text_form(QWidget* parent, const std::string& caption, int max_length) : form_base(parent) {
    setObjectName("edit_text_form");
    // The title is the given caption if there is one, else "Enter New Game Name" while
    // current_game_path is empty, else "Edit Name/Text".
    setWindowTitle(!caption.empty()            ? mixed_to_qstring(caption)
                   : current_game_path.empty() ? QString("Enter New Game Name")
                                               : QString("Edit Name/Text"));
    auto* layout = new QVBoxLayout(this);
    // The caption again inside the form: a window manager may cut the title bar's.
    auto* label = new QLabel(windowTitle(), this);
    label->setObjectName("caption_label");
    layout->addWidget(label);
    text_ = new QLineEdit(this);
    // The width is half that of 25 'M's (about twelve of the widest letters) plus 120 pixels.
    text_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(25, QChar('M'))) / 2 + 120);
    text_->setObjectName("text_box");
    text_->setMaxLength(max_length);
    layout->addWidget(text_);
    auto* row = new QHBoxLayout;
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("ok_button");
    // As the default button, OK is pressed by Enter in the line edit.
    ok_->setDefault(true);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cancel_button");
    row->addWidget(ok_);
    row->addWidget(cancel_);
    layout->addLayout(row);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   text_->setText(to_qstring(form_result_text));
                                   text_->selectAll();
                                   text_->setFocus();
                                   return false;
                               }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  // Only OK copies the text back; after Cancel, form_result_text
                                  // still holds the start text until run_edit_text_form clears it.
                                  form_result_text = from_qstring(text_->text());
                                  accept();
                                  return true;
                              }}});
    hook_cancel(cancel_);
}

std::string run_edit_text_form(const std::string& start_text, const std::string& caption, int max_length) {
    form_result_text = start_text;
    edit_text_form f(dialog_parent(), caption, max_length);
    f.create_form();
    // Any result other than Accepted clears the text, so Cancel and closing the window both return
    // an empty string.
    if (f.exec() != QDialog::Accepted) form_result_text.clear();
    return form_result_text;
}
