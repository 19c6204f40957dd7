// The list reports' forms: the piece list's options, the totals table, and printing a list (or
// saving it as a text file).
#pragma once

class QFont;
class QPrinter;

#include "platform/form.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class print_pieces_options_form : public form_base {
    Q_OBJECT
public:
    explicit print_pieces_options_form(QWidget* parent);
    // Group g (0 location, 1 movement, 2 combat), choice k (0 all, 1 the first kind, 2 the other).
    QRadioButton* choice(int group, int k) const { return choices_[group][k]; }
    QComboBox* player() const { return player_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel() const { return cancel_; }

private:
    QRadioButton* choices_[3][3] = {};
    QComboBox* player_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr;
};

class TotalOfUnitsOnMap : public form_base {
    Q_OBJECT
public:
    explicit TotalOfUnitsOnMap(QWidget* parent);
    QComboBox* PlayerList() const { return players_; }
    QCheckBox* checkbox_1() const { return valued_; }
    QCheckBox* checkbox_2() const { return board_only_; }
    QListWidget* lb_1() const { return table_; }
    QPushButton* close_button() const { return close_; }

private:
    void recompute();
    QComboBox* players_ = nullptr;
    QCheckBox *valued_ = nullptr, *board_only_ = nullptr;
    QListWidget* table_ = nullptr;
    QPushButton* close_ = nullptr;
};

// Prints the lines through page setup and the print dialog, or, when the output goes to a file
// named ".TXT", saves them there as text. `default_name` names the list's file.
void print_list(const std::vector<std::string>& lines, const std::string& default_name);
// A list line as it is printed in `font` on the printer's page: broken where it is wider.
std::vector<std::string> printed_lines_of(const std::string& line, const QFont& font, QPrinter& printer);
// The menu commands.
void print_piece_list();
void print_class_list();
void show_piece_totals();
