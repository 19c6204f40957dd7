// Converting a game of the program's first file generation: its new name, then the game, its
// history and the defaults of what version 1 did not have.
#pragma once

#include "platform/form.h"

#include <string>

struct board_state;
struct symbol_state;
class QLineEdit;
class QPushButton;

// "Rename Version 1 File": the proposed name (with the characters a file name may not hold as
// '-'); OK takes at most 50 characters. `mode` 1 game, 2 map/board, 3 symbols.
class RenameVersion1FileForm : public form_base {
    Q_OBJECT
public:
    RenameVersion1FileForm(QWidget* parent, int mode, const std::string& proposed);
    QLineEdit* name_to_edit() const { return name_; }
    QPushButton* ok_button() const { return ok_; }
    std::string chosen() const;

private:
    QLineEdit* name_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Converts the version-1 game at current_game_path into the game in memory and saves it under
// the name the user gives beside it; the old file is named "(Conv)" only once the new one is
// written. False, with its box, when the file cannot be read.
bool convert_version1_game_now();
// Converts the version-1 symbol set at symbol_set_path (.SET, .TER and .SYM) into `into`, writes
// its nine strip bitmaps and its .SET under the name the user gives, names the old files
// "(Conv)", points symbol_set_path at the new set and relinks the folder's version-1 maps.
bool convert_version1_symbol_set_now(symbol_state& into);
// Converts the version-1 board at linked_map_path into `into`, writes it as a .MAP of today under
// the name the user gives, names the old file "(Conv)", points linked_map_path at the new one
// and relinks the folder's version-1 games.
bool convert_version1_map_now(board_state& into, int terrain_symbol_count);
// Lets the opener convert version-1 games.
void install_version1_converters();
