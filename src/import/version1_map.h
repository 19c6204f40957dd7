// The map boards of the program's first file generation (.MAP of version 1): title, size, the
// link to the symbol set, then hexes, place names, hexsides and their types, five lists of
// terrain drawn over hexes, map sheets, hexlines and a few trailing settings.
#pragma once

#include "data/board.h"
#include "data/encodings.h"

#include <optional>
#include <string>
#include <vector>

struct version1_board {
    board_state board;          // map_file_version 1, the lists each with their end record
    std::string title;          // the text before '{', the proposed new name
    std::string symbol_link;    // the set named after the first 0xFE, up to ':'
    std::vector<std::string> notes; // damaged sections, told to the user; reading went on
};

// Reads a version-1 map by its sections; a damaged section is noted and skipped to its 0xFE.
// `terrain_symbol_count` is that of the set in use (place-name symbols past it are dropped).
// Nullopt with the reason in `failed` when the file has no size or more hexes than a board holds.
std::optional<version1_board> convert_version1_board(const byte_vector& bytes, int terrain_symbol_count,
                                                     std::string& failed);
