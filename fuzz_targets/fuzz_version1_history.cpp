// The version-1 history conversion on any bytes, for a small game: what it writes walks.
#include "target_support.h"

#include "data/board.h"
#include "data/history_records.h"
#include "data/records.h"
#include "import/version1_replay.h"

#include <cstdlib>

// Builds a 6 by 6 board of 36 hexes, with two classes (symbols 0 and 1) and three pieces on hexes
// 0 to 2. Then it converts the input and aborts unless the resulting history stream walks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_begin();
    new_game();
    board->map_columns = 6;
    board->map_rows = 6;
    board->hex_count = 36;
    board->grid_type = 1;
    for (int k = 0; k < 2; ++k) {
        const int c = add_class();
        game->class_array[static_cast<std::size_t>(c)].symbol = k;
    }
    for (int k = 0; k < 3; ++k) {
        const int p = add_piece();
        game->piece_array[static_cast<std::size_t>(p)].location = k;
    }
    byte_vector v(data, data + size);
    // A 0xFE byte is always added after the fuzz bytes, so the converter always sees it last.
    v.push_back(0xFE);
    convert_version1_history(v, false);
    if (!walk_history(game->history_stream)) std::abort();
    return 0;
}
