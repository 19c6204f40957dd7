// A board resize on disk: the map/board and the game are one pair, replaced together or not at
// all. Both new files are written whole beside the old ones first; the pair as it stands is kept
// in the command's record while the new one is put in place, so that an open after the program
// was stopped in between finds a pair half in place and offers the old one back.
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

// Tests: called at each step of putting the pair in place (1 both new files written beside the
// old ones, 2 the pair as it stands kept, 3 the game in place, 4 the map/board in place, 5 the
// kept pair let go).
extern std::function<void(int step)> resize_step_hook;
