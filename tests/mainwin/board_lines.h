// Boards whose lines cross everywhere, for the tests that a drawing made in parts shows what
// one drawing of the whole shows.
#pragma once

#include "data/board.h"
#include "data/game_settings.h"

#include <cstdint>

// A hexside on every side of every hex, of types 1 and 2 in turn, with hexsides shown: a wide
// pen reaches into the neighbours all round, and the lines cross every edge a drawing may have.
inline void hexsides_on_every_side() {
    board->hexside_array.clear();
    for (std::int32_t h = 0; h < board->hex_count; ++h) {
        board->hexside_array.push_back(hexside_struct{h, static_cast<std::uint8_t>(1 + h % 2), 255});
        board->hex_array[static_cast<std::size_t>(h)].flags |= 4;
    }
    board->hexside_array.push_back(hexside_struct{});
    game_settings.draw_options[2] = 1;
}
