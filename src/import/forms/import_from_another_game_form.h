// Importing classes and pieces from another saved game
// ("Import Class and Piece Data From Another Game File").
#pragma once

#include "data/saved_game.h"
#include "platform/form.h"

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Dialog that imports classes and pieces from a saved game; its accessors expose the widgets.
class import_from_another_game_form : public form_base {
    Q_OBJECT
public:
    explicit import_from_another_game_form(QWidget* parent);
    // n is 1-based, like the optb_n object names, and must be 1 to 8.
    QRadioButton* optb(int n) const { return options_[n - 1]; } // 1..8
    QSpinBox* updown_1() const { return start_; }
    QPushButton* cb_1() const { return show_symbols_; }
    QListWidget* lb_1() const { return symbols_; }
    QPushButton* cb_2() const { return choose_; }
    QLabel* label_2() const { return source_label_; }
    QPushButton* import_now() const { return import_; }
    QPushButton* cancel() const { return cancel_; }

private:
    void import_records();
    // The source game's records, empty until a file has been read successfully; Import Now is
    // enabled exactly when this holds a value.
    std::optional<game_records> source_;
    QRadioButton* options_[8] = {};
    QSpinBox* start_ = nullptr;
    QPushButton *show_symbols_ = nullptr, *choose_ = nullptr, *import_ = nullptr, *cancel_ = nullptr;
    QListWidget* symbols_ = nullptr;
    QLabel* source_label_ = nullptr;
};

void run_import_from_another_game_form();
