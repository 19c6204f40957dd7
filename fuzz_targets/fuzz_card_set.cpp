// A deck's card set (.SET) with its order file (.SDX) on any bytes: the first byte gives the
// length of the order file, which follows it; the rest is the set.
#include "target_support.h"

#include "data/card_sets.h"

#include <cstdio>

namespace {
bool put(const std::string& path, const std::uint8_t* data, std::size_t size) {
    // A plain write: the atomic replace's flush to disk would slow every run.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_begin();
    static const std::string set_path = fuzz_scratch_path("deck-C1.SET");
    static const std::string sdx_path = fuzz_scratch_path("deck-C1.SDX");
    const std::size_t order = size > 0 ? std::min<std::size_t>(data[0], size - 1) : 0;
    if (size == 0 || !put(sdx_path, data + 1, order) || !put(set_path, data + 1 + order, size - 1 - order)) return 0;
    if (read_card_symbol_set_file(set_path, 0)) free_card_symbol_sets();
    return 0;
}
