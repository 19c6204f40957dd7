// The version-1 symbol-set converter on any bytes. The input is split into the three files by its
// first two bytes (the lengths of the .SET and the .TER part, up to 255 each; the rest is the .SYM). What it
// converts has counts within the tables and strips as large as their sizes say.
#include "target_support.h"

#include "import/version1_symbols.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_begin();
    if (size < 2) return 0;
    const std::size_t set_size = std::min<std::size_t>(data[0], size - 2);
    const std::size_t terrain_size = std::min<std::size_t>(data[1], size - 2 - set_size);
    const std::uint8_t* p = data + 2;
    const byte_vector set(p, p + set_size);
    const byte_vector terrain(p + set_size, p + set_size + terrain_size);
    const byte_vector pieces(p + set_size + terrain_size, data + size);
    std::string failed;
    const auto v1 = convert_version1_symbols(set, terrain, pieces, failed);
    if (!v1) return 0;
    const symbol_state& s = v1->set;
    if (s.terrain_symbol_count < 0 || static_cast<std::size_t>(s.terrain_symbol_count) > s.terrain_symbols.size() ||
        s.piece_symbol_count < 0 || static_cast<std::size_t>(s.piece_symbol_count) > s.piece_symbols.size())
        std::abort();
    for (const auto& kind : v1->strips)
        for (const version1_strip& strip : kind)
            if (strip.width < 0 || strip.height < 0 || strip.pixels.size() != static_cast<std::size_t>(strip.width) * strip.height)
                std::abort();
    std::uint8_t palette[256][3] = {};
    (void)strip_bitmap_bytes(v1->strips[0][0], palette);
    return 0;
}
