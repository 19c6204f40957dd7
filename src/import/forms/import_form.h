// Importing class definitions from a text file ("Import Class Definitions From File").
#pragma once

#include "platform/form.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Dialog for importing classes from a text file; each public accessor returns the widget whose
// object name it shares.
class import_form : public form_base {
    Q_OBJECT
public:
    explicit import_form(QWidget* parent);
    QPushButton* new_file() const { return choose_; }
    QLabel* textb_1() const { return file_; }
    QRadioButton* delimited() const { return delimited_; }
    QLineEdit* textb_2() const { return delimiter_; }
    QRadioButton* fixed() const { return fixed_; }
    QRadioButton* append() const { return append_; }
    QRadioButton* replace() const { return replace_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel() const { return cancel_; }

private:
    // Returns true when the dialog should close.
    bool run_import();
    // Empty until a file is chosen; this file is read and, after quote removal, rewritten.
    std::string path_;
    QPushButton *choose_ = nullptr, *ok_ = nullptr, *cancel_ = nullptr;
    QLabel* file_ = nullptr;
    QRadioButton *delimited_ = nullptr, *fixed_ = nullptr, *append_ = nullptr, *replace_ = nullptr;
    QLineEdit* delimiter_ = nullptr;
};

void run_import_form();
