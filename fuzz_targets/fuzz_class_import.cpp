// The class text reader on any bytes: the first byte is the delimiter (0 for fixed widths).
#include "target_support.h"

#include "import/class_import.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_begin();
    if (size == 0) return 0;
    const std::optional<char> delimiter = data[0] == 0 ? std::nullopt : std::optional<char>(static_cast<char>(data[0]));
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const class_import_result r = parse_class_import(text, delimiter);
    for (const class_struct& c : r.classes)
        if (c.symbol == class_end || c.symbol == class_free || c.owner > owner_nobody ||
            (c.owner >= max_players && c.owner < owner_all_players))
            std::abort(); // a value past its range got through
    return 0;
}
