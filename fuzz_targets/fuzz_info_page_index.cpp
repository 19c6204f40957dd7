// The info-page index on any bytes: what reads as records writes back to the same records.
#include "target_support.h"

#include "infopages/info_pages.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_begin();
    const byte_vector bytes(data, data + size);
    const auto records = parse_info_page_index(bytes);
    if (!records) return 0;
    const auto again = parse_info_page_index(info_page_index_bytes(*records));
    if (!again || again->size() != records->size()) std::abort();
    for (std::size_t i = 0; i < records->size(); ++i)
        if ((*again)[i].name != (*records)[i].name || (*again)[i].slot != (*records)[i].slot) std::abort();
    return 0;
}
