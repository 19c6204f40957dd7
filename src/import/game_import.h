// Classes and pieces brought over from another saved game.
#pragma once

#include "data/saved_game.h"

#include <string>
#include <vector>

enum class class_import_option { none, keep_symbols, symbols_from, zero_symbols };
enum class piece_import_option { none, keep_links, follow_classes, zero_links };

struct game_import_report {
    int classes = 0, pieces = 0;
    std::vector<std::string> notes; // what was changed or left out, and why
};

// Adds the source's classes and pieces as the options say. Everything brought over is checked
// against this game: symbols against its set, owners against its players, facing sets against
// its sets, class links against its classes, locations against its board and pools. Card
// classes and cards (whose decks belong to the other game) and free slots are left out. The
// hex and pool counts follow.
game_import_report import_game_records(const game_records& source, class_import_option classes, int first_symbol,
                                       piece_import_option pieces);
