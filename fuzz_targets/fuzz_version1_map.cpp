// The version-1 map converter on any bytes: what it converts has one hex record per hex and
// every list closed by its end record.
#include "target_support.h"

#include "import/version1_map.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_begin();
    std::string failed;
    const auto v1 = convert_version1_board(byte_vector(data, data + size), 40, failed);
    if (!v1) return 0;
    const board_state& b = v1->board;
    if (b.hex_array.size() != static_cast<std::size_t>(b.hex_count) || b.placename_array.empty() ||
        b.placename_array.back().hex != 63000 || b.hexside_array.empty() || b.hexside_array.back().hex != 63000 ||
        b.hexline_array.empty() || b.hexline_array.back().hex != 63000 || b.hex_overlay_array.empty() ||
        b.hex_overlay_array.back().hex != 63000 || b.board_array.empty() || b.board_array.back().flags != 0 ||
        b.hexline_type_array.empty() || b.hexline_type_array.back().style != 0 ||
        b.hexline_type_array.size() > 250)
        std::abort();
    return 0;
}
