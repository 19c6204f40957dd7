// A saved game of the program's first file generation, read into the records of a game of
// today: classes, pieces, players, pools (with the pieces they hold), stack definitions, and the
// old history kept for its own conversion.
#pragma once

#include "data/encodings.h"
#include "data/records.h"

#include <optional>
#include <string>
#include <vector>

struct version1_game {
    std::string title; // the proposed name of the new game
    game_state game;   // the converted records (the lists with their end records)
    byte_vector history;  // the old history, up to and including its 0xFE
    int symbols_per_hex = 4;
    std::vector<std::string> notes; // damage reported and read past
};

// The name of a piece from its number: "12 th", "22 nd", "1 st"; 0 gives an empty name.
std::string version1_piece_name(long number);
// The name of a piece the conversion makes in a pool: its index with " st", " nd" or " rd" when the
// index ends in 1, 2 or 3 (11, 12 and 13 too), else " th" ("0 th" for index 0).
std::string version1_pool_piece_name(long index);

// Reads a version-1 game. Nullopt, with the section's word in `failed` ("CLASS DEFS",
// "CLASS VALS", "UNIT VALS", "STACK DEFS"), when a section cannot be read; every list is read
// by its records' own sizes, and every index and count is checked before it is used.
std::optional<version1_game> parse_version1_game(const byte_vector& bytes, std::string& failed);
