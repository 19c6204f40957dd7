// The version-1 game reader on any bytes: what it reads holds lists with their end records and
// no piece of a class that is not there.
#include "target_support.h"

#include "import/version1_game.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_begin();
    std::string failed;
    const auto g = parse_version1_game(byte_vector(data, data + size), failed);
    if (!g) return 0;
    const auto& classes = g->game.class_array;
    const auto& pieces = g->game.piece_array;
    if (classes.empty() || classes.back().symbol != class_end || pieces.empty() ||
        pieces.back().location != location_end || g->game.pool_array.empty())
        std::abort();
    for (const piece_struct& p : pieces)
        if (p.location != location_end && (p.class_index < 0 || static_cast<std::size_t>(p.class_index) >= std::max<std::size_t>(classes.size() - 1, 1)))
            std::abort();
    return 0;
}
