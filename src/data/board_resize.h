// Making the board larger or smaller at its edges: every hex reference of the map and the game
// follows its hex to the new numbering, or leaves with it when its hex is cut away.
#pragma once

#include <string>

// The change at each edge: hexes added (positive) or trimmed (negative).
struct board_resize_request {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The box text that refuses the request ("Size Error"), or empty. Besides the size limits, the
// edge whose lines carry the half-hex shift (the left columns of a grid with shifted columns,
// the top rows of one with shifted rows) takes only whole pairs, so that every hex keeps its
// neighbours, hexsides and label.
std::string board_resize_refusal(const board_resize_request& r);

// Trims top, bottom, left, right, then adds top, bottom, left, right. The request must have
// passed board_resize_refusal. The history is left to the caller (its records name old hexes).
void resize_board(const board_resize_request& r);
