// The demo game read as an open reads it: the board with its symbol set and strips, then the game.
#pragma once

#include "data/game_file.h"
#include "data/hex_pieces.h"
#include "data/map_file.h"
#include "data/saved_game.h"
#include "app/demo_game.h"

#include <string>

// Reads the demo game made in `folder` (make_demo_game); false when a file could not be read.
inline bool open_demo_game(const std::string& folder) {
    linked_map_path = folder + "/Demo.MAP";
    load_for_game = true;
    const bool map_read = read_map_file();
    load_for_game = false;
    if (!map_read) return false;
    current_game_path = folder + "/Demo.OPS";
    if (!read_saved_game()) return false;
    rebuild_hex_piece_counts();
    return true;
}
