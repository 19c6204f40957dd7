// A board resize on disk: the map/board and the game are one pair, replaced together or not at
// all. Both new files are written whole beside the old ones first; a note beside the game tells
// that the pair is being put in place, so that an open after the program was stopped in between
// finds out and names the backups instead of opening a game on a board of another size.
#pragma once

#include "data/board_resize.h"

#include <functional>
#include <string>

// Resizes the board of the open game and writes the backups, the map/board and the game (the
// game only when it has a file). On any failure the board and the game, here and on disk, are as
// they were, and a box says why. True when the board was resized.
bool resize_board_and_files(const board_resize_request& r);

// The path with "(BACKUP)" before its extension.
std::string backup_path(const std::string& path);

// The note of a resize in progress beside a game file.
std::string resize_note_path(const std::string& game_path);

// Before a game is opened: when a resize of it was cut off between the two files, asks whether
// to put the backups back (and does so); false when the game is not to be opened now. A note
// left by a resize that ended with both files old or both new is removed without a word.
bool resize_interrupted_check(const std::string& game_path);

// Tests: called at each step of putting the pair in place (1 both new files written beside the
// old ones, 2 the note written, 3 the game in place, 4 the map/board in place, 5 the note
// removed).
extern std::function<void(int step)> resize_step_hook;
