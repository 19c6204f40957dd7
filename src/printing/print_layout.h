// How a picture of the map is laid over printer pages: the scale of the slider, the part of the
// picture one page holds, and the pages it takes.
#pragma once

#include <optional>

struct print_settings {
    int resolution = 300;            // printer dots per inch
    int aspect_width = 10;           // tenths: 10 leaves the width as it is
    int aspect_height = 10;
    int scale_position = 15;         // the slider: 15 is a scale of 1
    long printable_width = -1;       // thousandths of an inch, from page setup (-1 before it)
    long printable_height = -1;
};
extern print_settings print_setup;

// The scale of a slider position: 15 gives 1, above it p - 14, below it 1 / (16 - p).
double print_scale(int position);

struct page_grid {
    int page_width = 0, page_height = 0; // the picture's pixels one page holds
    int across = 0, down = 0;
    int total() const { return across * down; }
};
// The pages an area of the picture takes; nullopt when a page would hold no pixel (no page
// setup yet, or a resolution or scale that leaves nothing), which no division may meet.
std::optional<page_grid> plan_print_pages(long area_width, long area_height, const print_settings& s);

// The rectangle of the picture on page `index` (0-based, across first, then down); the last
// column and row take only what is left.
struct page_rect {
    int x = 0, y = 0, width = 0, height = 0;
};
page_rect print_page_rect(const page_grid& grid, long area_width, long area_height, int index);
