// Tips for making a new game: a rich-text file of the program folder shown beside the window when
// a new game is started, with a box to stop it from being shown again.
#pragma once

#include "platform/form.h"

class QCheckBox;
class QLabel;
class QTextEdit;

class new_game_help_form : public form_base {
    Q_OBJECT
public:
    explicit new_game_help_form(QWidget* parent);
    QTextEdit* rtb_1() const { return rtb_; }
    QCheckBox* checkbox_1() const { return check_; }

private:
    QTextEdit* rtb_ = nullptr;
    QCheckBox* check_ = nullptr;
    QLabel* label_ = nullptr;
};

// The help file's name in the program folder.
constexpr const char* new_game_help_file_name = "first time help.rtf";

// Shows the help beside the main window (made once and kept); returns it.
new_game_help_form* show_new_game_help_form();
