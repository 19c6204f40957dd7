// Resizing the board ("Adjust Board/Playing Area Size"): rows or columns added or trimmed at each
// edge, with backups of the board and the game first.
#pragma once

#include "platform/form.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class adjust_map_size_form : public form_base {
    Q_OBJECT
public:
    explicit adjust_map_size_form(QWidget* parent);
    // optb_1 .. optb_8 (odd: add, even: trim) and updown_1 .. updown_4, top, left, bottom, right.
    QRadioButton* optb(int n) const { return options_[n - 1]; }
    QSpinBox* updown(int n) const { return counts_[n - 1]; }
    QLabel* current_size() const { return size_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cb_2() const { return cancel_; }
    bool resized() const { return resized_; }

private:
    void apply();
    QRadioButton* options_[8] = {};
    QSpinBox* counts_[4] = {};
    QLabel* size_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr;
    bool resized_ = false;
};

// The menu command: the warning first, then the form.
void run_adjust_map_size_form();
