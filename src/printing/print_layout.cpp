/*
 * Turns print settings into a grid of pages over a picture area. The printable size and resolution
 * give the page in printer dots; the slider's scale and the aspect tenths turn those dots into
 * picture pixels per page; the area is then divided into whole pages. print_page_rect finds one
 * page's share of the area.
 */
#include "print_layout.h"

#include <algorithm>
#include <cmath>

print_settings print_setup;

// E.g. position 18 gives 4 and 12 gives 1/4; positions below 1 count as 1, so the smallest scale
// is 1/15.
double print_scale(int position) {
    if (position == 15) return 1.0;
    if (position > 15) return position - 14.0;
    return 1.0 / (16.0 - std::max(position, 1));
}

namespace {
// Whole pages: exactly two page widths take two pages, one pixel more takes three.
int pages_for(long area, int page) {
    return static_cast<int>((area + page - 1) / page);
}
} // namespace

std::optional<page_grid> plan_print_pages(long area_width, long area_height, const print_settings& s) {
    if (s.printable_width <= 0 || s.printable_height <= 0 || s.resolution <= 0 || s.aspect_width <= 0 ||
        s.aspect_height <= 0 || area_width <= 0 || area_height <= 0)
        return std::nullopt;
    // The printer page in dots, then the picture's pixels it holds at the scale and aspect.
    const double dots_w = std::floor(static_cast<double>(s.printable_width) / 1000.0 * s.resolution);
    const double dots_h = std::floor(static_cast<double>(s.printable_height) / 1000.0 * s.resolution);
    const double scale = print_scale(s.scale_position);
    // E.g. 8000 thousandths at 300 dpi is 2400 dots; at scale 2 that is 1200, and aspect 20 halves
    // it to 600 pixels.
    const double w = std::floor(std::floor(dots_w / scale) / (s.aspect_width / 10.0));
    const double h = std::floor(std::floor(dots_h / scale) / (s.aspect_height / 10.0));
    // The upper bound keeps the int casts below in range.
    if (w < 1 || h < 1 || w > 1e9 || h > 1e9) return std::nullopt;
    page_grid g;
    g.page_width = static_cast<int>(w);
    g.page_height = static_cast<int>(h);
    g.across = pages_for(area_width, g.page_width);
    g.down = pages_for(area_height, g.page_height);
    return g;
}

page_rect print_page_rect(const page_grid& grid, long area_width, long area_height, int index) {
    page_rect r;
    // An empty grid or an index outside it gives an all-zero rectangle.
    if (grid.across <= 0 || grid.down <= 0 || index < 0 || index >= grid.total()) return r;
    r.x = (index % grid.across) * grid.page_width;
    r.y = (index / grid.across) * grid.page_height;
    r.width = static_cast<int>(std::min<long>(grid.page_width, area_width - r.x));
    r.height = static_cast<int>(std::min<long>(grid.page_height, area_height - r.y));
    return r;
}
