// The About box: the program's picture, name, version and credit lines; OK closes it.
#pragma once

#include "platform/form.h"

class QPushButton;

class AboutBox : public form_base {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent);
    QPushButton* ok_button() const { return ok_; }

private:
    QPushButton* ok_ = nullptr;
};

void run_about_box();
