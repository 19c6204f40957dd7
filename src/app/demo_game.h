// The demo game a new user starts on.
#pragma once

#include <string>

// Writes Demo.SET with its nine strips, Demo.MAP and Demo.OPS into `folder` (made when missing)
// and leaves that game in memory with current_game_path naming it. False when a file could not
// be written (the writer reported it).
bool make_demo_game(const std::string& folder);

// The demo game of a user's first start: Demo.OPS in the user's data folder
// (${XDG_DATA_HOME:-~/.local/share}/zel2play/demo/), made there when it is missing (a demo the
// user played on is kept). Empty when there is no such folder or it could not be made; the game
// in memory is then a new one.
std::string first_start_demo_game();
