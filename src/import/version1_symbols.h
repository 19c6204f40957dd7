// The symbol sets of the program's first file generation: the .SET (cell sizes and a name), the
// .TER terrain pictures and the .SYM piece pictures, converted into a set of today with its
// strips as colour-table indices, and the 8-bit strip bitmap files.
#pragma once

#include "data/encodings.h"
#include "data/symbols.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The colour-table index of a version-1 colour number.
int convert_version1_colour(int v1);

struct version1_strip {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels; // colour-table indices, top row first
};
struct version1_symbols {
    symbol_state set;                      // the symbol tables, counts, strip sizes and flags
    version1_strip strips[3][3];           // [kind][zoom]: terrain, piece, mask
    std::string proposed_name;
    std::vector<std::string> notes;
};

// Reads the three files by their own structure (a name up to ':', then pictures of the sizes
// the file gives); nullopt with the reason in `failed` when the cell sizes are missing or none.
std::optional<version1_symbols> convert_version1_symbols(const byte_vector& set, const byte_vector& terrain,
                                                         const byte_vector& pieces, std::string& failed);

// An uncompressed 8-bit bitmap file of a strip with the given palette.
byte_vector strip_bitmap_bytes(const version1_strip& strip, const std::uint8_t (&palette)[256][3]);
