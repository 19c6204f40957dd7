/*
 * Keeps a 256-entry RGB colour table and maps between it, a short list of offered colour choices
 * and arbitrary RGB values. The table is filled with defaults during static initialisation, and
 * set_default_colour_table can rebuild it at any time.
 */
#include "colour_table.h"

#include <cstdlib>
#include <initializer_list>

// Each entry is red, green, blue in that order; nearest_table_colour searches it as it stands.
std::uint8_t colour_table[256][3];

// The table holds its defaults from the start; the main window builds it again at start-up.
static const bool colour_table_filled = (set_default_colour_table(), true);

const std::uint8_t colour_choice_indices[colour_choice_count] = {0,  12, 13, 5, 6,  2,  1,  4, 19,
                                                                 15, 18, 56, 7, 27, 16, 14, 17};

namespace {
constexpr std::uint8_t basic_colours[28][3] = {
    {0, 0, 0},       {128, 128, 128}, {128, 0, 0},     {128, 128, 0},   {0, 128, 0},     {0, 128, 128},
    {0, 0, 128},     {128, 0, 128},   {128, 128, 64},  {0, 64, 64},     {0, 128, 255},   {0, 64, 128},
    {64, 0, 255},    {128, 64, 0},    {255, 255, 255}, {192, 192, 192}, {255, 0, 0},     {255, 255, 0},
    {0, 255, 0},     {0, 255, 255},   {0, 0, 255},     {255, 0, 255},   {255, 255, 128}, {0, 255, 128},
    {128, 255, 255}, {128, 128, 255}, {255, 0, 128},   {255, 128, 64},
};
} // namespace

// The 28 basic colours, 18 greys and 210 cube colours fill all 256 entries exactly.
void fill_default_colour_table(std::uint8_t (&table)[256][3]) {
    int i = 0;
    for (const auto& c : basic_colours) {
        table[i][0] = c[0];
        table[i][1] = c[1];
        table[i][2] = c[2];
        ++i;
    }
    // Greys step by 14, from 0 up to 238.
    for (int k = 0; k < 18; ++k, ++i)
        table[i][0] = table[i][1] = table[i][2] = static_cast<std::uint8_t>(14 * k);
    // The six-level colour cube, red fastest; its six greys are already in the table.
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                // Skipping the 6 cube greys leaves 210 of its 216 colours.
                if (r == g && g == b) continue;
                table[i][0] = static_cast<std::uint8_t>(51 * r);
                table[i][1] = static_cast<std::uint8_t>(51 * g);
                table[i][2] = static_cast<std::uint8_t>(51 * b);
                ++i;
            }
}

void set_default_colour_table() {
    fill_default_colour_table(colour_table);
}

int colour_choice_to_index(int position) {
    // A position out of range gives index 0, the first basic colour.
    if (position < 0 || position >= colour_choice_count) return 0;
    return colour_choice_indices[position];
}

// An index that is not offered maps to position 0.
int colour_index_to_choice(int index) {
    for (int p = 0; p < colour_choice_count; ++p)
        if (colour_choice_indices[p] == index) return p;
    return 0;
}

int nearest_table_colour(int r, int g, int b) {
    // Tolerances widen until some entry lies within that distance on every channel; the lowest
    // such index wins. For example, (130,126,130) first matches index 1 (128,128,128) at tolerance
    // 3.
    for (int tolerance : {0, 1, 3, 5, 10, 25, 50})
        for (int i = 0; i < 256; ++i)
            if (std::abs(colour_table[i][0] - r) <= tolerance &&
                std::abs(colour_table[i][1] - g) <= tolerance &&
                std::abs(colour_table[i][2] - b) <= tolerance)
                return i;
    // Nothing within 50 on every channel falls back to index 0.
    return 0;
}
