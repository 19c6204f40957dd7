// "Find/Goto Board Location": a place name, a piece the player may name, or a location typed in
// a map sheet's format; the chosen hex goes to found_hex.
#pragma once

#include "platform/form.h"

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The hex the form found; callers set it to 63000 (none) before opening.
extern std::int32_t found_hex;

struct find_location_entry {
    std::string text;
    std::int32_t hex = 63000;
};
// The map's place names (on the board), sorted by name when asked.
std::vector<find_location_entry> find_placename_entries(bool sorted);
// The pieces on the board (not pooled) whose identity the current player may see, by name or
// "No ID"; sorted by name, or by class name and then name.
std::vector<find_location_entry> find_piece_entries(bool sorted, bool class_first);
// The hex of a location typed on a sheet (its index in board_array), or of a hex number on a map
// without sheets; 63000 when there is none.
std::int32_t find_typed_location(int sheet, const std::string& text);

class find_map_loc_form : public form_base {
    Q_OBJECT
public:
    explicit find_map_loc_form(QWidget* parent);
    QRadioButton* option(int i) const { return options_[i]; }
    QComboBox* placenames() const { return placenames_; }
    QComboBox* pieces() const { return pieces_; }
    QComboBox* sheets() const { return sheets_; }
    QLineEdit* location() const { return location_; }
    QPushButton* go_button() const { return go_; }
    QLabel* sheet_format_label() const { return format_; }
    QPushButton* cancel_button() const { return cancel_; }

private:
    void fill_lists();
    void go();
    QRadioButton* options_[3] = {};
    QComboBox* placenames_ = nullptr;
    QComboBox* pieces_ = nullptr;
    QComboBox* sheets_ = nullptr;
    QLineEdit* location_ = nullptr;
    QCheckBox* sort_names_ = nullptr;
    QCheckBox* sort_by_class_ = nullptr;
    QPushButton* go_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* format_ = nullptr;
    std::vector<find_location_entry> placename_entries_, piece_entries_;
};

// The label under the sheet list: how the sheet writes its locations and its range.
struct board_struct;
std::string sheet_format_text(const board_struct& sheet);

// Opens the form with found_hex set to none; the hex found, or 63000.
std::int32_t run_find_map_loc_form();
