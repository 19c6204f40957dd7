#include "map_draw.h"

#include "mainwin/colour_table.h"

#include "appearance/facing.h"
#include "appearance/stacks.h"
#include "appearance/status_dots.h"
#include "data/base_maps.h"
#include "data/board.h"
#include "data/hex_pieces.h"
#include "data/card_sets.h"
#include "data/command_state.h"
#include "data/draw_marks.h"
#include "data/game_settings.h"
#include "data/los_settings.h"
#include "data/options.h"
#include "data/records.h"
#include "data/symbols.h"
#include "data/view_state.h"
#include "mainwin/settings_files.h"
#include "mainwin/view_geometry.h"
#include "platform/app_services.h"
#include "platform/boxes.h"
#include "platform/files.h"
#include "platform/progress.h"
#include "players/visibility.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <vector>

bitmap screen_save_bitmap;
bitmap back_map_bitmap;
std::unique_ptr<canvas> screen_save_canvas;
std::unique_ptr<canvas> back_map;
std::uint8_t map_buffers_ready = 0;
std::uint8_t back_map_drawing = 0;
std::uint8_t pieces_per_hex_slots = 1;
std::function<void()> map_screen_update_hook;
std::function<void()> map_clear_info_panels_hook;

namespace {

// The sizes the buffers were made for, so that a change of the view size makes them again.
int buffers_width = -1, buffers_height = -1;
double buffers_ratio = 0; // the screen ratio the buffers were made for
bool reached_past_last_column = false, reached_past_last_row = false;
std::unique_ptr<progress_window> drawing_progress_form;
bool drawing_area = false; // inside draw_map_area: the block copy that follows shows the result
// The progress window lets events in while a block is drawn; a redraw asked for meanwhile (a
// paint after a resize, say) must not remake or draw into the buffers in use: it waits.
bool block_in_progress = false;
bool full_redraw_waiting = false;

int zoom() {
    return std::clamp(zoom_level, 0, 2);
}
int cell_size() {
    return std::max(0, symbols->hex_size_by_zoom[zoom()]);
}

bool pieces_shown() {
    return (game_settings.draw_options[4] & 1) != 0;
}
bool markers_hidden() {
    return (game_settings.draw_options[4] & 2) != 0;
}

// Records of the hexes first..last (the ones a drawing shows) from an unsorted list, in list
// order: built once per drawing, over the drawn hexes only, so that its cost follows the drawing
// and not the size of the board. A hex outside the range is not covered (the users scan).
struct hex_record_index {
    std::vector<std::int32_t> start; // last - first + 2 offsets into order
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> fill; // kept, like the others, so that each drawing reuses the memory
    std::int32_t first = 0, last = -1;
    bool built = false;

    template <class Record, class Keep>
    void build(const std::vector<Record>& list, Keep keep, std::int32_t from_hex, std::int32_t to_hex) {
        first = from_hex;
        last = to_hex;
        const std::int32_t n = std::max(0, last - first + 1);
        auto inside = [this](std::int32_t h) { return h >= first && h <= last; };
        start.assign(static_cast<std::size_t>(n) + 1, 0);
        for (const Record& r : list)
            if (inside(r.hex) && keep(r)) ++start[static_cast<std::size_t>(r.hex - first) + 1];
        for (std::int32_t h = 0; h < n; ++h)
            start[static_cast<std::size_t>(h) + 1] += start[static_cast<std::size_t>(h)];
        order.assign(static_cast<std::size_t>(start[static_cast<std::size_t>(n)]), 0);
        fill.assign(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Record& r = list[i];
            if (inside(r.hex) && keep(r))
                order[static_cast<std::size_t>(fill[static_cast<std::size_t>(r.hex - first)]++)] =
                    static_cast<std::int32_t>(i);
        }
        built = true;
    }
    bool covers(std::int32_t hex) const { return built && hex >= first && hex <= last; }
    // The records of a covered hex as [first, last) into order.
    std::pair<std::size_t, std::size_t> of(std::int32_t hex) const {
        if (!covers(hex)) return {0, 0};
        const auto at = static_cast<std::size_t>(hex - first);
        return {static_cast<std::size_t>(start[at]), static_cast<std::size_t>(start[at + 1])};
    }
};

hex_record_index placename_index, overlay_index;


// The indexes live for one drawing: the arrays may change between drawings.
struct drawing_indexes {
    drawing_indexes(std::int32_t first_hex, std::int32_t last_hex) {
        placename_index.build(
            board->placename_array, [](const placename_struct&) { return true; }, first_hex, last_hex);
        overlay_index.build(
            board->hex_overlay_array, [](const hex_overlay_struct&) { return true; }, first_hex, last_hex);
    }
    ~drawing_indexes() { placename_index.built = overlay_index.built = false; }
};

// The first record of a hex in a list sorted by hex, ended by the record of hex 63000.
template <class Record> std::size_t first_record_of(const std::vector<Record>& list, std::int32_t hex) {
    auto it = std::lower_bound(list.begin(), list.end(), hex,
                               [](const Record& r, std::int32_t h) { return r.hex < h; });
    return static_cast<std::size_t>(it - list.begin());
}

// A rectangle of view pixels, x0..x1 - 1 by y0..y1 - 1; and one of hexes, by column and row.
struct pixel_rect {
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool meets(const pixel_rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
struct hex_rect {
    std::int64_t c0 = 0, c1 = 0, r0 = 0, r1 = 0; // columns c0..c1 - 1, rows r0..r1 - 1
    bool holds(std::int64_t column, std::int64_t row) const { return column >= c0 && column < c1 && row >= r0 && row < r1; }
};

// A drawing of the whole view limited to parts of it: only these rectangles are filled, and only
// these hexes' cells drawn (those that reach the rectangles); the labels that reach them are
// drawn as the whole view draws them. The terrain alone, or the pieces and markers of those
// hexes as well.
struct terrain_parts {
    std::vector<pixel_rect> filled;
    std::vector<hex_rect> hexes;
    std::vector<hex_rect> piece_hexes; // those whose pieces and markers are drawn, if any
    static bool any_holds(const std::vector<hex_rect>& rects, std::int64_t column, std::int64_t row) {
        return std::any_of(rects.begin(), rects.end(), [&](const hex_rect& r) { return r.holds(column, row); });
    }
    // Whether the hex at a column and row is drawn, or its pieces and markers are.
    bool takes(std::int64_t column, std::int64_t row) const { return any_holds(hexes, column, row); }
    bool takes_pieces(std::int64_t column, std::int64_t row) const {
        return any_holds(piece_hexes, column, row);
    }
    // Cuts columns c0..c1 - 1 and rows r0..r1 - 1 to a rectangle that holds every hex taken.
    void cut_to_parts(std::int64_t& c0, std::int64_t& c1, std::int64_t& r0, std::int64_t& r1) const {
        hex_rect all{c1, c0, r1, r0};
        for (const auto* rects : {&hexes, &piece_hexes})
            for (const hex_rect& r : *rects) {
                all.c0 = std::min(all.c0, r.c0);
                all.c1 = std::max(all.c1, r.c1);
                all.r0 = std::min(all.r0, r.r0);
                all.r1 = std::max(all.r1, r.r1);
            }
        c0 = std::max(c0, all.c0);
        c1 = std::min(c1, all.c1);
        r0 = std::max(r0, all.r0);
        r1 = std::min(r1, all.r1);
    }
};
// Set while draw_map_area draws only parts of the view.
const terrain_parts* drawing_parts = nullptr;

// Does copy(x, y, width, height, left, top) for the part of a copy of width x height at (x, y)
// within each part of the view being drawn, left and top being how far that part is cut in from
// the copy's own: a symbol's copy goes pixel by pixel, so that within the parts it gives what the
// whole copy gives, and the rest of the picture aside is never shown. Whole, and once, when the
// whole view is drawn or where a pixel is not a whole number of device pixels.
template <class Copy> void within_parts(const canvas& c, int x, int y, int width, int height, Copy copy) {
    const double ratio = c.target().pixel_ratio();
    if (!drawing_parts || ratio != std::floor(ratio)) {
        copy(x, y, width, height, 0, 0);
        return;
    }
    const pixel_rect whole{x, y, std::int64_t{x} + width, std::int64_t{y} + height};
    for (const pixel_rect& r : drawing_parts->filled) {
        const pixel_rect cut{std::max(whole.x0, r.x0), std::max(whole.y0, r.y0), std::min(whole.x1, r.x1),
                             std::min(whole.y1, r.y1)};
        if (cut.empty()) continue;
        copy(static_cast<int>(cut.x0), static_cast<int>(cut.y0), static_cast<int>(cut.x1 - cut.x0),
             static_cast<int>(cut.y1 - cut.y0), static_cast<int>(cut.x0 - x), static_cast<int>(cut.y0 - y));
    }
}

void copy_symbol(canvas& c, const bitmap& strip, const symbol_struct& s, int width, int height, int x, int y,
                 raster_op op) {
    const int z = zoom();
    within_parts(c, x, y, width, height, [&](int cx, int cy, int cw, int ch, int left, int top) {
        c.copy_bits(cx, cy, cw, ch, strip, s.left[z] + left, s.top[z] + top, op);
    });
}

// While the view's cells or pieces are drawn: the copies of their symbols, by kind.
canvas::masked_copies* kind_copies[2] = {};

// Copies of the symbols of a kind onto a canvas, set up once for a pass over the view.
class copies_for_pass {
public:
    copies_for_pass(canvas& c, int kind)
        : kind_(kind), copies_(c, symbols->strips[symbol_kind_mask][zoom()], symbols->strips[kind][zoom()]) {
        kind_copies[kind_] = &copies_;
    }
    ~copies_for_pass() { kind_copies[kind_] = nullptr; }
    copies_for_pass(const copies_for_pass&) = delete;
    copies_for_pass& operator=(const copies_for_pass&) = delete;

private:
    int kind_;
    canvas::masked_copies copies_;
};

// A symbol drawn through its mask: the mask ANDed in, then the symbol ORed over it, so that
// the cells of neighbouring hexes show through the mask's white. Without a usable mask the
// symbol is copied as it is.
void draw_masked(canvas& c, int kind, const symbol_struct& s, int width, int height, int x, int y) {
    const int z = zoom();
    canvas::masked_copies* copies = kind >= 0 && kind < 2 ? kind_copies[kind] : nullptr;
    if (copies && !copies->onto(c)) copies = nullptr;
    if (const symbol_struct* m = mask_for(s)) {
        within_parts(c, x, y, width, height, [&](int cx, int cy, int cw, int ch, int left, int top) {
            const int mx = m->left[z] + left, my = m->top[z] + top, sx = s.left[z] + left, sy = s.top[z] + top;
            if (copies)
                copies->copy(cx, cy, cw, ch, mx, my, sx, sy);
            else
                c.copy_through_mask(cx, cy, cw, ch, symbols->strips[symbol_kind_mask][z], mx, my,
                                    symbols->strips[kind][z], sx, sy);
        });
    } else if (copies) {
        within_parts(c, x, y, width, height, [&](int cx, int cy, int cw, int ch, int left, int top) {
            copies->copy_plain(cx, cy, cw, ch, s.left[z] + left, s.top[z] + top);
        });
    } else {
        copy_symbol(c, symbols->strips[kind][z], s, width, height, x, y, raster_op::srccopy);
    }
}

void draw_terrain_masked(canvas& c, std::int64_t symbol, int x, int y) {
    const symbol_struct* t = symbols->terrain_symbol(symbol);
    if (!t) return;
    const int s = cell_size();
    draw_masked(c, symbol_kind_terrain, *t, s, s, x, y);
}

void draw_terrain_layer(canvas& c, const hex_struct& h, int x, int y) {
    const symbol_struct* t = symbols->terrain_symbol(h.terrain);
    if (!t) return;
    const int s = cell_size();
    const bool straight = (!symbols->hex_shape && !mask_for(*t)) || symbols->display_flag_2;
    if (straight)
        copy_symbol(c, symbols->strips[symbol_kind_terrain][zoom()], *t, s, s, x, y, raster_op::srccopy);
    else
        draw_masked(c, symbol_kind_terrain, *t, s, s, x, y);
}

bool fast_layer_skipped() {
    return game_settings.fast_draw_on && zoom() == 0;
}

void draw_layer(canvas& c, int layer, std::int32_t hex, int x, int y) {
    const hex_struct& h = board->hex_array[static_cast<std::size_t>(hex)];
    const bool fast_skip = fast_layer_skipped();
    switch (layer) {
    case 0:
        draw_terrain_layer(c, h, x, y);
        break;
    case 1:
        draw_terrain_masked(c, h.second_terrain, x, y);
        break;
    case 2:
        if (!fast_skip && game_settings.draw_options[2] && (h.flags & 4)) draw_hexsides(hex, x, y, c);
        break;
    case 3:
        if (!fast_skip && game_settings.draw_options[1] && (h.flags & 1)) draw_hexlines(hex, x, y, c);
        break;
    case 4:
        if (!fast_skip && (h.flags & 2)) {
            auto [from, to] = placename_index.of(hex);
            for (std::size_t i = from; i < to; ++i)
                draw_terrain_masked(
                    c, board->placename_array[static_cast<std::size_t>(placename_index.order[i])].terrain, x,
                    y);
        }
        break;
    case 5:
        if (!fast_skip && h.flags / 8 > 0) {
            auto [from, to] = overlay_index.of(hex);
            const std::size_t count = std::min<std::size_t>(to - from, h.flags / 8);
            for (std::size_t i = from; i < from + count; ++i)
                draw_terrain_masked(
                    c, board->hex_overlay_array[static_cast<std::size_t>(overlay_index.order[i])].terrain, x,
                    y);
        }
        break;
    case 6:
        // Grid display: 1 shown, 2 hidden, 0 not available.
        if (game_settings.draw_options[0] == 1 && !symbols->display_flag_2 && board->grid_symbol >= 0 &&
            board->grid_symbol < symbols->terrain_symbol_count)
            draw_terrain_masked(c, board->grid_symbol, x, y);
        break;
    case 7: // the labels, drawn for the whole drawing at once
    default:
        break;
    }
}

// The terrain of the whole view as last drawn (all that lies under the pieces), with everything
// it was drawn from: a full redraw from the same things (a log-on, a replay step, a move) copies
// it instead of drawing it again. Whether it may be used is decided by comparing what it was
// drawn from, never by being told of changes: whatever changed what the terrain is drawn from
// makes the next full redraw draw it anew.
// Where a whole view's terrain is drawn: the view's origin hex and size, the part filled, and
// the hexes drawn (columns c0..c1 - 1 of rows r0..r1 - 1).
struct terrain_geometry {
    std::int32_t origin = 0;
    std::int64_t columns = 0, rows = 0, width = 0, height = 0, fill_w = 0, fill_h = 0;
    std::int64_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    double ratio = 1;
    bool operator==(const terrain_geometry&) const = default;
};

struct terrain_picture {
    bitmap picture;
    byte_vector drawn_from;
    terrain_geometry geometry;
    bool valid = false;
};
terrain_picture kept_terrain;
bool drawing_whole_view = false; // draw_map_area draws the whole view, into the buffer it is shown from

template <class T> void put_bytes(byte_vector& out, const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), b, b + sizeof v);
}
template <class T> void put_records(byte_vector& out, const T* first, const T* last) {
    static_assert(std::is_trivially_copyable_v<T>);
    put_bytes(out, static_cast<std::int64_t>(last - first));
    const auto* b = reinterpret_cast<const std::uint8_t*>(first);
    out.insert(out.end(), b, reinterpret_cast<const std::uint8_t*>(last));
}
template <class T> void put_records(byte_vector& out, const std::vector<T>& list) {
    put_records(out, list.data(), list.data() + list.size());
}
// The records of hexes first..last - 1 of a list sorted by hex.
template <class T> void put_records_of_hexes(byte_vector& out, const std::vector<T>& list, std::int32_t first,
                                             std::int32_t last) {
    const std::size_t a = first_record_of(list, first), b = first_record_of(list, last);
    put_records(out, list.data() + a, list.data() + b);
}
void put_picture(byte_vector& out, const bitmap& b) {
    const auto [key, painted] = b.version();
    put_bytes(out, key);
    put_bytes(out, painted);
    put_bytes(out, b.is_null() ? -1 : b.width());
    put_bytes(out, b.is_null() ? -1 : b.height());
}

// Everything the terrain of a drawing of columns x rows at the view's origin on `c` is drawn
// from: the view and its cells, the settings the layers follow, the symbols and base map
// pictures, the colours, and the records of the hexes drawn (with every place name, whose
// labels reach in from anywhere). Its cost follows the hexes drawn.
void terrain_drawn_from(byte_vector& out, const terrain_geometry& g) {
    out.clear();
    const int z = zoom();
    if (hex_outline_tables_stale()) build_hex_geometry_tables();
    put_bytes(out, std::array<std::int64_t, 12>{z, g.origin, g.columns, g.rows, g.width, g.height, g.fill_w,
                                                g.fill_h, cell_size(), cell_width(), cell_height(), board->hex_count});
    put_bytes(out, g.ratio);
    put_bytes(out, std::array<std::int32_t, 4>{board->map_columns, board->map_rows, board->grid_symbol, 0});
    put_bytes(out, std::array<std::uint8_t, 4>{board->grid_type, board->background_colour, board->grid_adjustment,
                                               game_settings.fast_draw_on});
    put_bytes(out, board->draw_layer_order);
    put_bytes(out, board->hex_width_by_zoom);
    put_bytes(out, board->hex_height_by_zoom);
    put_bytes(out, game_settings.draw_options);
    put_bytes(out, hex_outline_tables[z]);
    put_bytes(out, colour_table);
    // The symbols.
    put_bytes(out, std::array<std::int32_t, 4>{symbols->terrain_symbol_count, symbols->mask_symbol_count,
                                               symbols->hex_shape, symbols->display_flag_2});
    put_bytes(out, symbols->hex_size_by_zoom);
    put_records(out, symbols->terrain_symbols);
    put_records(out, symbols->mask_symbols);
    put_picture(out, symbols->strips[symbol_kind_terrain][z]);
    put_picture(out, symbols->strips[symbol_kind_mask][z]);
    // The base map pictures.
    put_picture(out, whole_map_bitmaps[z]);
    put_bytes(out, base_maps.size());
    for (const base_maps_struct& t : base_maps) {
        put_bytes(out, t.x[z]);
        put_bytes(out, t.y[z]);
        put_picture(out, t.pictures[z]);
    }
    // The records: every hex drawn, the hexsides and hexlines of each row drawn, the line types,
    // every place name and overlay.
    const std::int64_t mc = board->map_columns;
    for (std::int64_t r = g.r0; r < g.r1; ++r) {
        const auto first = static_cast<std::int32_t>(r * mc + g.c0), last = static_cast<std::int32_t>(r * mc + g.c1);
        put_records(out, board->hex_array.data() + first, board->hex_array.data() + last);
        put_records_of_hexes(out, board->hexside_array, first, last);
        put_records_of_hexes(out, board->hexline_array, first, last);
    }
    put_records(out, board->hexline_type_array);
    put_records(out, board->placename_array);
    put_records(out, board->hex_overlay_array);
}

// Keeps the part of the view the terrain was just drawn in, with what it was drawn from.
void keep_terrain(byte_vector& drawn_from, const terrain_geometry& g, const bitmap& view) {
    bitmap& kept = kept_terrain.picture;
    const int width = static_cast<int>(g.fill_w), height = static_cast<int>(g.fill_h);
    if (kept.is_null() || kept.width() != width || kept.height() != height ||
        kept.pixel_ratio() != view.pixel_ratio()) {
        static bitmap_memory kept_memory; // kept at each size a resized view stays at
        kept = bitmap();
        kept = kept_memory.make(width, height, view.pixel_ratio());
    }
    if (kept.is_null()) return;
    canvas(kept).copy_bits(0, 0, width, height, view, 0, 0, raster_op::srccopy);
    kept_terrain.drawn_from.swap(drawn_from);
    kept_terrain.geometry = g;
    kept_terrain.valid = true;
}

// Makes b a blank bitmap of at least width x height at the ratio, unless it is one already and not
// much larger: a picture drawn on at sizes that change at every step (a window's edge dragged)
// is not made anew each time. A new one has room to grow.
void at_least(bitmap& b, int width, int height, double ratio) {
    const long long area = static_cast<long long>(width) * height;
    if (!b.is_null() && b.pixel_ratio() == ratio && b.width() >= width && b.height() >= height &&
        static_cast<long long>(b.width()) * b.height() <= area * 8 / 5)
        return;
    b = bitmap();
    b = bitmap(width + width / 8, height + height / 8, ratio);
    if (b.is_null()) b = bitmap(width, height, ratio);
}

// How far past the cells the widest pen of the lines reaches.
std::int64_t pen_reach_past_cells() {
    int pen = 0;
    for (const hexline_type_struct& t : board->hexline_type_array)
        pen = std::max<int>(pen, t.pen_width[zoom()]);
    return pen / 2 + 2;
}

// How far past its hex's cell a piece or marker of the hex may be drawn, either way: a piece
// larger than the cell by what it is larger (in a slot, or from the cell's corner), a card at a
// corner by its size, and past either a facing mark by its size or a status dot by half its own,
// with their outlines.
struct piece_extent {
    std::int64_t across = 0, down = 0;
};
piece_extent extent_of_pieces() {
    const int z = zoom();
    const std::int64_t s = cell_size();
    std::int64_t marks = 0;
    for (const facing_set_struct& f : game->facing_set_array)
        marks = std::max<std::int64_t>(marks, std::min<int>(f.size[z], facing_size_max));
    for (const status_dot_struct& d : game->status_dots)
        marks = std::max<std::int64_t>(marks, d.size[z] / 2 + 1);
    const auto past = [s, marks](std::int64_t piece, std::int64_t card) {
        return std::max(std::max<std::int64_t>(0, piece - s), card) + marks + 2;
    };
    return {past(symbols->largest_piece_width[z], card_max_width[z]),
            past(symbols->largest_piece_height[z], card_max_height[z])};
}

std::int64_t ceil_div(std::int64_t a, std::int64_t b) {
    return (a + b - 1) / b;
}

// How far a hex's drawing reaches, in cells, before (left or above) and after its own: its cell
// of cell_size() pixels (half a cell on in odd columns or rows) and its lines, whose pens reach
// past their ends.
struct hex_reach {
    std::int64_t after_x = 0, before_x = 0, after_y = 0, before_y = 0;
};
hex_reach reach_of_hexes() {
    const std::int64_t w = cell_width(), h = cell_height(), s = cell_size();
    const std::int64_t pad = pen_reach_past_cells();
    return {ceil_div(w / 2 + s + pad, w), ceil_div(pad, w), ceil_div(h / 2 + s + pad, h), ceil_div(pad, h)};
}

// The same with the pieces and markers of the hexes.
hex_reach reach_of_hexes_and_pieces() {
    hex_reach r = reach_of_hexes();
    const std::int64_t w = cell_width(), h = cell_height(), s = cell_size();
    const piece_extent e = extent_of_pieces();
    r.after_x = std::max(r.after_x, ceil_div(w / 2 + s + e.across, w));
    r.before_x = std::max(r.before_x, ceil_div(e.across, w));
    r.after_y = std::max(r.after_y, ceil_div(h / 2 + s + e.down, h));
    r.before_y = std::max(r.before_y, ceil_div(e.down, h));
    return r;
}

// The geometry of a drawing of columns x rows from the origin hex onto a canvas of width x height.
// The hexes around them whose cells, lines, pieces or markers reach the canvas are drawn as well.
terrain_geometry geometry_of(std::int32_t origin, int columns, int rows, int width, int height, double ratio) {
    terrain_geometry g;
    g.origin = origin;
    g.columns = columns;
    g.rows = rows;
    g.width = width;
    g.height = height;
    g.ratio = ratio;
    const std::int64_t w = cell_width(), h = cell_height(), s = cell_size();
    const std::int64_t mc = board->map_columns, mr = board->map_rows;
    const std::int64_t oc = origin % mc, orow = origin / mc;
    // A column and a row more before the canvas than a drawing reaches.
    const hex_reach reach = reach_of_hexes_and_pieces();
    g.c0 = std::max<std::int64_t>(0, oc - 1 - reach.after_x);
    g.r0 = std::max<std::int64_t>(0, orow - 1 - reach.after_y);
    g.c1 = std::min<std::int64_t>(mc, oc + columns + reach.before_x);
    g.r1 = std::min<std::int64_t>(mr, orow + rows + reach.before_y);
    g.fill_w = std::min<std::int64_t>(width, (columns + 1) * w + s + 3);
    g.fill_h = std::min<std::int64_t>(height, (rows + 1) * h + s + 3);
    return g;
}

void advance_progress(int by) {
    if (drawing_progress_form)
        drawing_progress_form->set_position(std::min(100, drawing_progress_form->position() + by));
}

bool hex_on_board(std::int32_t hex) {
    return map_loaded() && hex >= 0 && hex < board->hex_count &&
           static_cast<std::size_t>(hex) < board->hex_array.size();
}

void show_title_picture() {
    bitmap title;
    auto found = find_file_case_blind(join_path(program_folder, "mainscrn.BMP"));
    if (!found || !title.load(*found) || !screen_save_canvas) return;
    screen_save_canvas->copy_bits((view_width - title.width()) / 2, (view_height - title.height()) / 2,
                                  title.width(), title.height(), title, 0, 0, raster_op::srccopy);
}

void redraw_view_part(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t c0,
                      std::int64_t c1, std::int64_t r0, std::int64_t r1);
void redraw_moved_edges(int dx, int dy);

// Draws a block and copies it into the screen copy; whole_view copies everything the view shows.
void draw_block(std::int32_t first_hex, int columns, int rows, bool whole_view) {
    if (!hex_on_board(first_hex) || columns <= 0 || rows <= 0) return;
    if (block_in_progress) {
        full_redraw_waiting = true;
        return;
    }
    if (!whole_view) {
        // A block wholly outside the view changes nothing that is shown.
        const std::int64_t w = cell_width(), h = cell_height(), s = cell_size();
        const std::int64_t x = (first_hex % board->map_columns - view_origin_column()) * w;
        const std::int64_t y = (first_hex / board->map_columns - view_origin_row()) * h;
        if (x >= view_width + 2 || y >= view_height + 2 || x + columns * w + s <= 0 || y + rows * h + s <= 0)
            return;
    }
    struct in_progress {
        in_progress() { block_in_progress = true; }
        ~in_progress() { block_in_progress = false; }
        long_operation busy; // the board and the buffers must stay while they are drawn
    } guard;
    show_busy_cursor(true);
    if (!allocate_map_buffers() || !back_map || !screen_save_canvas) {
        show_busy_cursor(false);
        return;
    }
    back_map_drawing = 1;
    const bool own_progress = !drawing_progress_form && static_cast<long long>(columns) * rows > 1500;
    if (own_progress) {
        drawing_progress_form = std::make_unique<progress_window>();
        // Shown only when the drawing takes a noticeable time.
        drawing_progress_form->open("", "Drawing map/board, please wait...", 300);
    }
    if (whole_view) {
        // The whole view is drawn where it is shown from.
        const std::int32_t saved_origin = view_origin_hex;
        view_origin_hex = first_hex;
        drawing_whole_view = true;
        draw_map_area(*screen_save_canvas, columns, rows);
        drawing_whole_view = false;
        view_origin_hex = saved_origin;
    } else {
        // A block takes the pixels of its cells, and the few just left of and above them, which
        // the scrolls leave to it (with one more column and row of hexes before it); at the
        // board's last column or row also what its cells reach past it.
        const std::int64_t oc = view_origin_column(), orow = view_origin_row();
        const std::int64_t bc = first_hex % board->map_columns, br = first_hex / board->map_columns;
        const std::int64_t w = cell_width(), h = cell_height(), s = cell_size();
        const std::int64_t ec = bc == 0 ? 0 : 1, er = br == 0 ? 0 : 1;
        const std::int64_t lead_x = ec * std::min<std::int64_t>(2, w), lead_y = er * std::min<std::int64_t>(2, h);
        const std::int64_t x = (bc - oc) * w - lead_x, y = (br - orow) * h - lead_y;
        const std::int64_t width = lead_x + columns * w + (bc + columns >= board->map_columns ? s : 0);
        const std::int64_t height = lead_y + rows * h + (br + rows >= board->map_rows ? s : 0);
        redraw_view_part(x, y, x + width, y + height, bc - ec, bc + columns, br - er, br + rows);
    }
    if (own_progress) {
        drawing_progress_form->close();
        drawing_progress_form.reset();
    }
    show_map_buffer();
    show_busy_cursor(false);
}

// The side of a marker box in a hex of size s: three quarters of a small hex, else half of what
// is past 12 pixels added to 12, at most 30 (9 at 12, 14 at 16, 26 at 40, 30 from 48 on).
int marker_box_size(int s) {
    if (s < 15) return std::max(0, 3 * s / 4);
    return std::min(30, 12 + (s - 12) / 2);
}

void draw_marker_box(canvas& c, int x, int y, int size, colour_rgb fill, const std::string& text,
                     const std::string& font) {
    c.set_pen(make_rgb(0, 0, 0), 1, pen_style::solid);
    c.set_brush(fill);
    c.rectangle(x, y, size, size);
    c.set_no_brush();
    if (!text.empty()) {
        c.set_font(font);
        c.set_text_colour(make_rgb(0, 0, 0));
        c.draw_text(x, y, size, size, text, text_h_align::centre, text_v_align::centre);
    }
}

int count_in_hex(const std::int32_t* list, int capacity, std::int32_t hex) {
    int n = 0;
    const auto& pieces = game->piece_array;
    for (int i = 0; i < capacity && list[i] != -1; ++i) {
        const std::int32_t p = list[i];
        if (p >= 0 && static_cast<std::size_t>(p) < pieces.size() &&
            !pieces[static_cast<std::size_t>(p)].in_pool() &&
            pieces[static_cast<std::size_t>(p)].location == hex)
            ++n;
    }
    return n;
}

} // namespace

colour_rgb map_colour(int index) {
    const std::uint8_t* c = colour_table[std::clamp(index, 0, 255)];
    return make_rgb(c[0], c[1], c[2]);
}

const symbol_struct* mask_for(const symbol_struct& s) {
    if (s.mask < 1) return nullptr;
    symbol_struct shifted = s;
    shifted.mask = s.mask - 1;
    return symbols->mask_of(shifted);
}

namespace {
// Whether a scroll's own drawing may go into the screen copy now: not while another drawing is
// under way, after which the whole view is drawn.
bool screen_copy_free() {
    if (!allocate_map_buffers() || !screen_save_canvas) return false;
    if (block_in_progress) {
        full_redraw_waiting = true;
        return false;
    }
    return true;
}
} // namespace

void install_map_view_hooks() {
    view_hooks.shift_screen_copy = [](int fx, int fy, int w, int h, int tx, int ty) {
        if (!allocate_map_buffers() || !screen_save_canvas) return;
        screen_save_canvas->copy_bits(tx, ty, w, h, screen_save_bitmap, fx, fy, raster_op::srccopy);
    };
    // Past the board's end: what the view shows there, the background and whatever of the base
    // map and the last cells reaches it.
    view_hooks.fill_background = [](int x, int y, int w, int h) {
        if (!screen_copy_free()) return;
        if (!map_loaded()) {
            screen_save_canvas->fill_rect(x, y, w, h, map_colour(board->background_colour));
            return;
        }
        redraw_view_part(x, y, std::int64_t{x} + w, std::int64_t{y} + h, 0, 0, 0, 0);
    };
    view_hooks.redraw_moved_edges = [](int dx, int dy) {
        if (screen_copy_free()) redraw_moved_edges(dx, dy);
    };
    // The scrolls count whole cells; one more column and row also covers the cells the view's
    // right and bottom edges cut, which would otherwise keep what was there before.
    view_hooks.draw_map_block = [](std::int32_t first, int columns, int rows) {
        draw_map_block(first, columns + 1, rows + 1);
    };
    view_hooks.show_map_buffer = [] { show_map_buffer(); };
    view_hooks.redraw_map = [] { redraw_map(); };
}

bool allocate_map_buffers() {
    const int vw = std::max(1, view_width), vh = std::max(1, view_height);
    const double ratio = bitmap::ratio_for_screen(view_pixel_ratio);
    if (map_buffers_ready && buffers_width == vw && buffers_height == vh && buffers_ratio == ratio) return true;
    if (block_in_progress) {
        full_redraw_waiting = true;
        return false;
    }
    map_buffers_ready = 0;
    screen_save_canvas.reset();
    back_map.reset();
    const int back_w = std::max(600, vw * 15 / 10), back_h = std::max(400, vh * 15 / 10);
    // Made at each size of a window whose edge is dragged: in the memory of the last one, which
    // is let go first.
    static bitmap_memory screen_save_memory;
    screen_save_bitmap = bitmap();
    screen_save_bitmap = screen_save_memory.make(vw + 2, vh + 2, ratio);
    at_least(back_map_bitmap, back_w, back_h, ratio);
    if (ratio != 1.0 && (screen_save_bitmap.is_null() || back_map_bitmap.is_null())) {
        // A screen of so many device pixels that the buffers cannot be had at its ratio is
        // drawn for at one device pixel a pixel, enlarged as it is shown.
        back_map_bitmap = bitmap();
        screen_save_bitmap = bitmap(vw + 2, vh + 2);
        back_map_bitmap = bitmap(back_w, back_h);
    }
    if (screen_save_bitmap.is_null()) {
        message_box("Allocation Error!", "Can not allocate screen_save_bitmap graphics buffer.",
                    box_buttons::ok, box_icon::stop);
        return false;
    }
    screen_save_canvas = std::make_unique<canvas>(screen_save_bitmap);
    if (back_map_bitmap.is_null()) {
        message_box("Allocation Error!", "Can not allocate back_map graphics buffer.", box_buttons::ok,
                    box_icon::stop);
        message_box("Execution message:", "Could not allocate Backmap BMP", box_buttons::ok,
                    box_icon::information);
        return false;
    }
    back_map = std::make_unique<canvas>(back_map_bitmap);
    buffers_width = vw;
    buffers_height = vh;
    buffers_ratio = ratio;
    map_buffers_ready = 1;
    return true;
}

void show_map_buffer() {
    if (map_screen_update_hook) map_screen_update_hook();
}

void clear_map_view() {
    if (!allocate_map_buffers()) return;
    screen_save_canvas->fill_rect(0, 0, screen_save_bitmap.width(), screen_save_bitmap.height(),
                                  map_colour(board->background_colour));
    show_map_buffer();
    if (map_clear_info_panels_hook) map_clear_info_panels_hook();
}

void forget_kept_terrain() {
    // As a zoom change does: the picture's memory stays for the next drawing to keep its terrain in.
    kept_terrain.valid = false;
    kept_terrain.drawn_from.clear();
}

void redraw_map() {
    if (block_in_progress) {
        full_redraw_waiting = true;
        return;
    }
    full_redraw_waiting = false;
    if (!allocate_map_buffers()) return;
    if (!map_loaded() || cell_width() <= 0 || cell_height() <= 0) {
        screen_save_canvas->fill_rect(0, 0, screen_save_bitmap.width(), screen_save_bitmap.height(),
                                      map_colour(board->background_colour));
        if (!map_loaded()) {
            if (map_clear_info_panels_hook) map_clear_info_panels_hook();
            show_title_picture();
        }
        show_map_buffer();
        return;
    }
    reached_past_last_column = reached_past_last_row = false;
    back_map_drawing = 1;
    std::int32_t origin = hex_on_board(view_origin_hex) ? view_origin_hex : 0;
    // The whole view is drawn here, never through draw_map_block, which sends every block to a
    // full redraw while "Draw Entire Screen on Any Redraw" is on.
    draw_block(origin, visible_columns() + 1, visible_rows() + 1, true);
    if (drawing_progress_form) {
        drawing_progress_form->close();
        drawing_progress_form.reset();
    }
    map_just_redrawn = 1;
    if (full_redraw_waiting) redraw_map();
}

void draw_map_block(std::int32_t first_hex, int columns, int rows) {
    if (redraw_entire_screen) {
        redraw_map();
        return;
    }
    draw_block(first_hex, columns, rows, false);
    if (full_redraw_waiting && !block_in_progress) redraw_map();
}

namespace {

// Where a place name's label stands for a hex at (x, y) at the current zoom; empty when the
// record has no label there.
struct label_place {
    int x = 0, y = 0, width = 0, height = 0;
    text_h_align ha = text_h_align::centre;
    text_v_align va = text_v_align::centre;
};

std::optional<label_place> place_of_label(const placename_struct& p, int x, int y) {
    const int z = zoom();
    const int size = p.font_size[z];
    const std::size_t n = name_of(p.name).size();
    if (size < 6 || n == 0) return std::nullopt;
    const int s = cell_size();
    label_place l;
    l.width = static_cast<int>(n) * 3 * size;
    l.height = 3 * size;
    const int W = l.width, H = l.height;
    const int cx = x + s / 2, cy = y + s / 2;
    switch (p.label_position[z]) {
    case 1:
        l.x = cx - W / 2, l.y = y + s, l.va = text_v_align::top;
        break;
    case 2:
        l.x = cx - W / 2, l.y = y - H, l.va = text_v_align::bottom;
        break;
    case 3:
        l.x = cx, l.y = y + s, l.ha = text_h_align::left, l.va = text_v_align::top;
        break;
    case 4:
        l.x = cx, l.y = y - H, l.ha = text_h_align::left, l.va = text_v_align::bottom;
        break;
    case 5:
        l.x = cx - W, l.y = y - H, l.ha = text_h_align::right, l.va = text_v_align::bottom;
        break;
    case 6:
        l.x = cx - W, l.y = y + s, l.ha = text_h_align::right, l.va = text_v_align::top;
        break;
    case 7:
        l.x = x - W, l.y = cy - H / 2, l.ha = text_h_align::right;
        break;
    case 8:
        l.x = x + s, l.y = cy - H / 2, l.ha = text_h_align::left;
        break;
    case 9:
        l.x = cx - W / 2, l.y = cy - H / 2;
        break;
    default:
        return std::nullopt;
    }
    return l;
}

void draw_label(const placename_struct& p, int x, int y, canvas& c) {
    const auto l = place_of_label(p, x, y);
    if (!l) return;
    c.set_font(place_name_font(p, zoom()));
    c.set_text_colour(map_colour(p.colour));
    c.draw_text(l->x, l->y, l->width, l->height, name_of(p.name), l->ha, l->va);
}

// A picture with the view's own edges to draw parts of the view on aside, so that the painter
// cuts lines where the view's drawing cuts them (it starts the dashes of a line it cuts at the
// edge): the top-left part of the one kept for drawing aside.
bitmap view_shaped_aside() {
    if (!screen_save_canvas) return bitmap();
    bitmap aside = back_map_bitmap.top_left_part(screen_save_canvas->width(), screen_save_canvas->height());
    if (aside.pixel_ratio() != screen_save_bitmap.pixel_ratio()) return bitmap();
    return aside;
}

// Draws every label that reaches into (0, 0, width, height), whichever hex it stands for: each
// hex's first record, in the order of the hexes, so that where labels overlap the same one is on
// top whatever part of the board a drawing takes. Drawing parts of the view, those that reach a
// part.
void draw_labels_in_hex_order(canvas& c, std::int64_t width, std::int64_t height) {
    if (fast_layer_skipped() || !game_settings.draw_options[3]) return;
    // One bit a hex, kept from drawing to drawing: clearing it costs far less than a set of
    // the hexes met would.
    static std::vector<std::uint64_t> seen;
    seen.assign((static_cast<std::size_t>(std::max(0, board->hex_count)) + 63) / 64, 0);
    struct label_at {
        const placename_struct* p;
        int x, y;
    };
    static std::vector<label_at> labels;
    labels.clear();
    const pixel_rect canvas_part{0, 0, width, height};
    const hex_places places = view_hex_places();
    for (const placename_struct& p : board->placename_array) {
        if (!hex_on_board(p.hex)) continue;
        std::uint64_t& word = seen[static_cast<std::size_t>(p.hex) / 64];
        const std::uint64_t bit = std::uint64_t{1} << (static_cast<std::size_t>(p.hex) % 64);
        if (word & bit) continue;
        word |= bit;
        if (!(board->hex_array[static_cast<std::size_t>(p.hex)].flags & 2)) continue;
        int x = 0, y = 0;
        places.xy(p.hex, x, y);
        constexpr int far = 1 << 24; // well past any view, and far from overflowing
        if (x < -far || x > far || y < -far || y > far) continue;
        const auto l = place_of_label(p, x, y);
        if (!l) continue;
        const pixel_rect box{l->x, l->y, std::int64_t{l->x} + l->width, std::int64_t{l->y} + l->height};
        if (!box.meets(canvas_part)) continue;
        if (drawing_parts && std::none_of(drawing_parts->filled.begin(), drawing_parts->filled.end(),
                                          [&](const pixel_rect& r) { return box.meets(r); }))
            continue;
        labels.push_back({&p, x, y});
    }
    std::sort(labels.begin(), labels.end(), [](const label_at& a, const label_at& b) { return a.p->hex < b.p->hex; });
    for (const label_at& l : labels)
        draw_label(*l.p, l.x, l.y, c);
}

// The hexes of the whole view's drawing g whose drawing may reach the view pixels r.
hex_rect hexes_reaching(const terrain_geometry& g, const hex_reach& reach, const pixel_rect& r) {
    const std::int64_t w = cell_width(), h = cell_height(), mc = board->map_columns;
    const std::int64_t oc = g.origin % mc, orow = g.origin / mc;
    hex_rect hr;
    hr.c0 = std::max(g.c0, oc + r.x0 / w - reach.after_x);
    hr.c1 = std::min(g.c1, oc + (r.x1 - 1) / w + reach.before_x + 1);
    hr.r0 = std::max(g.r0, orow + r.y0 / h - reach.after_y);
    hr.r1 = std::min(g.r1, orow + (r.y1 - 1) / h + reach.before_y + 1);
    return hr;
}

// The whole view's terrain (drawing g onto the view's canvas c) made from the terrain kept for
// another view of the same things, moved or resized: where both drawings draw the same, it is
// copied; the rest is drawn. False where the kept terrain is not of the same things or does not
// serve: the caller then draws the whole terrain.
bool terrain_from_kept(canvas& c, const terrain_geometry& g, std::int64_t& drawn_anew) {
    const terrain_picture& k = kept_terrain;
    const terrain_geometry kg = k.geometry;
    if (!k.valid || kg.ratio != g.ratio || g.ratio != std::floor(g.ratio) ||
        k.picture.pixel_ratio() != c.target().pixel_ratio() || g.fill_w != c.width() || g.fill_h != c.height() ||
        kg.fill_w != kg.width || kg.fill_h != kg.height)
        return false;
    // The kept terrain is its view's drawing of the things as they are now (on a board of the
    // same size: its records are looked up by its hexes).
    if (kg.c1 > board->map_columns || kg.r1 > board->map_rows || !hex_on_board(kg.origin) ||
        kg.r1 * board->map_columns > static_cast<std::int64_t>(board->hex_array.size()))
        return false;
    static byte_vector now;
    terrain_drawn_from(now, kg);
    if (now != k.drawn_from) return false;

    const std::int64_t w = cell_width(), h = cell_height(), mc = board->map_columns;
    const std::int64_t oc = g.origin % mc, orow = g.origin / mc, koc = kg.origin % mc, korow = kg.origin / mc;
    const hex_reach reach = reach_of_hexes();
    // In board pixels: where a pixel is farther than a cell and a pen's reach from each edge of
    // either picture that the other does not share. There both drawings take every hex that
    // reaches it (each takes a column and a row past its edges), and the painter cuts no line
    // that reaches it otherwise than the other (it starts the dashes of a line it cuts at the
    // edge, so a line across an edge is drawn otherwise).
    const std::int64_t edge = drawing_edge_margin();
    auto span = [edge](std::int64_t kp, std::int64_t ksize, std::int64_t np, std::int64_t nsize) {
        const std::int64_t a = kp == np ? kp : std::max(kp, np) + edge;
        const std::int64_t b = kp + ksize == np + nsize ? kp + ksize : std::min(kp + ksize, np + nsize) - edge;
        return std::pair{std::max(a, np) - np, std::min(b, np + nsize) - np}; // in the view's pixels
    };
    const auto [x0, x1] = span(koc * w, kg.width, oc * w, g.width);
    const auto [y0, y1] = span(korow * h, kg.height, orow * h, g.height);
    const pixel_rect kept_part{x0, y0, x1, y1};
    if (kept_part.empty()) return false;

    // The rest of the view: above, below, left and right of the part copied, each with the
    // hexes that reach it.
    terrain_parts parts;
    const std::int64_t W = g.width, H = g.height;
    for (const pixel_rect& r : {pixel_rect{0, 0, W, y0}, pixel_rect{0, y1, W, H}, pixel_rect{0, y0, x0, y1},
                                pixel_rect{x1, y0, W, y1}}) {
        if (r.empty()) continue;
        parts.filled.push_back(r);
        parts.hexes.push_back(hexes_reaching(g, reach, r));
    }
    const auto at = [](std::int64_t v) { return static_cast<int>(v); };
    c.copy_bits(at(x0), at(y0), at(x1 - x0), at(y1 - y0), k.picture, at(x0 + oc * w - koc * w),
                at(y0 + orow * h - korow * h), raster_op::srccopy);
    drawn_anew = 0;
    if (parts.filled.empty()) return true;
    // The rest is drawn aside on a picture with the view's edges.
    bitmap aside_picture = view_shaped_aside();
    if (aside_picture.is_null() || &c != screen_save_canvas.get()) return false;
    for (const pixel_rect& r : parts.filled)
        drawn_anew += (r.x1 - r.x0) * (r.y1 - r.y0);
    {
        canvas aside(aside_picture);
        drawing_parts = &parts;
        draw_map_area(aside, static_cast<int>(g.columns), static_cast<int>(g.rows));
        drawing_parts = nullptr;
    }
    for (const pixel_rect& r : parts.filled)
        c.copy_bits(at(r.x0), at(r.y0), at(r.x1 - r.x0), at(r.y1 - r.y0), aside_picture, at(r.x0), at(r.y0),
                    raster_op::srccopy);
    return true;
}

// Draws the view's pixels x0..x1 - 1 by y0..y1 - 1 afresh, pieces and markers too, with the
// hexes of columns c0..c1 - 1 and rows r0..r1 - 1 and every other whose drawing reaches them,
// and copies them into the screen copy: they are then what a drawing of the whole view shows.
void redraw_view_part(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t c0,
                      std::int64_t c1, std::int64_t r0, std::int64_t r1) {
    canvas& view = *screen_save_canvas;
    const pixel_rect r{std::max<std::int64_t>(0, x0), std::max<std::int64_t>(0, y0),
                       std::min<std::int64_t>(view.width(), x1), std::min<std::int64_t>(view.height(), y1)};
    if (r.empty()) return;
    bitmap aside = view_shaped_aside();
    if (aside.is_null()) return;
    const int columns = visible_columns() + 1, rows = visible_rows() + 1;
    const terrain_geometry g = geometry_of(view_origin_hex, columns, rows, view.width(), view.height(),
                                           view.target().pixel_ratio());
    terrain_parts part;
    part.filled.push_back(r);
    part.hexes = {hex_rect{c0, c1, r0, r1}, hexes_reaching(g, reach_of_hexes(), r)};
    part.piece_hexes = {hex_rect{c0, c1, r0, r1}, hexes_reaching(g, reach_of_hexes_and_pieces(), r)};
    {
        canvas on_aside(aside);
        drawing_parts = &part;
        draw_map_area(on_aside, columns, rows);
        drawing_parts = nullptr;
    }
    const auto at = [](std::int64_t v) { return static_cast<int>(v); };
    view.copy_bits(at(r.x0), at(r.y0), at(r.x1 - r.x0), at(r.y1 - r.y0), aside, at(r.x0), at(r.y0),
                   raster_op::srccopy);
}

// After the view's pixels moved by (dx, dy) with the view (a scroll): the pixels near an edge
// that moved over the board, the old edges now inside and the new ones, drawn afresh. There
// the painter cut a line at another place than the view's drawing now cuts it, and a dashed
// line's dashes start where it is cut.
void redraw_moved_edges(int dx, int dy) {
    if (!map_loaded() || !screen_save_canvas) return;
    const std::int64_t width = screen_save_canvas->width(), height = screen_save_canvas->height();
    const std::int64_t margin = drawing_edge_margin();
    // Along one axis: the spans within the margin of an edge, old or new, merged.
    const auto spans = [margin](std::int64_t d, std::int64_t size) {
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        if (d == 0) return out;
        for (const std::int64_t edge : {std::int64_t{0}, size, d, size + d}) {
            const std::int64_t a = std::max<std::int64_t>(0, edge - margin), b = std::min(size, edge + margin);
            if (a < b) out.emplace_back(a, b);
        }
        std::sort(out.begin(), out.end());
        std::vector<std::pair<std::int64_t, std::int64_t>> merged;
        for (const auto& span : out)
            if (!merged.empty() && span.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, span.second);
            else
                merged.push_back(span);
        return merged;
    };
    for (const auto& [a, b] : spans(dx, width))
        redraw_view_part(a, 0, b, height, 0, 0, 0, 0);
    for (const auto& [a, b] : spans(dy, height))
        redraw_view_part(0, a, width, b, 0, 0, 0, 0);
}

} // namespace

int drawing_edge_margin() {
    return static_cast<int>(std::min<std::int64_t>(1 << 20, cell_size() + 2 * pen_reach_past_cells() + 1));
}

void draw_map_area(canvas& c, int columns, int rows) {
    if (!map_loaded() || symbols->terrain_symbol_count <= 0 || !hex_on_board(view_origin_hex)) return;
    const int s = cell_size();
    const std::int64_t w = cell_width(), h = cell_height();
    if (s <= 0 || w <= 0 || h <= 0) return;
    if (columns <= 0) columns = visible_columns() + 1;
    if (rows <= 0) rows = visible_rows() + 1;
    const std::int64_t oc = view_origin_column(), orow = view_origin_row();
    const std::int64_t mc = board->map_columns, mr = board->map_rows;
    reached_past_last_column = oc + visible_columns() > mc + 2;
    reached_past_last_row = orow + visible_rows() > mr + 2;
    const terrain_geometry g =
        geometry_of(view_origin_hex, columns, rows, c.width(), c.height(), c.target().pixel_ratio());
    const std::int64_t c0 = g.c0, r0 = g.r0, c1 = g.c1, r1 = g.r1, fill_w = g.fill_w, fill_h = g.fill_h;

    advance_progress(5);

    struct placed {
        std::int32_t hex;
        int x, y;
        bool terrain, pieces; // its cell and lines, its pieces and markers are drawn
    };
    // The hexes whose drawing reaches the canvas: their cells and lines (terrain), or only
    // their pieces and markers, which reach further. Drawing parts, only the hexes they take.
    const piece_extent pieces_reach = extent_of_pieces();
    const std::int64_t pen = pen_reach_past_cells(), width = c.width(), height = c.height();
    std::int64_t first_column = c0, end_column = c1, first_row = r0, end_row = r1;
    if (drawing_parts) drawing_parts->cut_to_parts(first_column, end_column, first_row, end_row);
    std::vector<placed> cells;
    cells.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, (end_column - first_column) * (end_row - first_row))));
    const hex_places places = view_hex_places();
    for (std::int64_t r = first_row; r < end_row; ++r)
        for (std::int64_t col = first_column; col < end_column; ++col) {
            const auto hex = static_cast<std::int32_t>(r * mc + col);
            int x = 0, y = 0;
            places.xy(col, r, x, y);
            const std::int64_t across = pieces_reach.across, down = pieces_reach.down;
            const bool pieces = x + s + across > 0 && y + s + down > 0 && x - across < width &&
                                y - down < height && (!drawing_parts || drawing_parts->takes_pieces(col, r));
            const bool terrain = x + s + pen > 0 && y + s + pen > 0 && x - pen < width && y - pen < height &&
                                 (!drawing_parts || drawing_parts->takes(col, r));
            if (terrain || pieces) cells.push_back({hex, x, y, terrain, pieces});
        }

    // The whole view's terrain drawn from what it was last drawn from is that drawing again.
    const bool keep = drawing_whole_view && &c == screen_save_canvas.get();
    static byte_vector drawn_from; // kept, so that each drawing reuses the memory
    if (keep) terrain_drawn_from(drawn_from, g);
    if (keep && kept_terrain.valid && kept_terrain.drawn_from == drawn_from) {
        c.copy_bits(0, 0, static_cast<int>(fill_w), static_cast<int>(fill_h), kept_terrain.picture, 0, 0,
                    raster_op::srccopy);
        advance_progress(80);
    } else if (std::int64_t drawn_anew = 0; keep && terrain_from_kept(c, g, drawn_anew)) {
        // The view moved or was resized: what the kept terrain shows of it is copied. While the
        // view keeps moving (a window's edge dragged) the terrain kept stays that of the view it
        // was drawn for; it is kept anew once the view stays, or much of it had to be drawn.
        static terrain_geometry last_made;
        if (last_made == g || drawn_anew * 3 > g.fill_w * g.fill_h)
            keep_terrain(drawn_from, g, c.target());
        last_made = g;
        advance_progress(80);
    } else {
        if (keep) kept_terrain.valid = false;
        const std::vector<pixel_rect> whole{pixel_rect{0, 0, fill_w, fill_h}};
        for (const pixel_rect& r : drawing_parts ? drawing_parts->filled : whole) {
            const int x = static_cast<int>(r.x0), y = static_cast<int>(r.y0);
            const int rw = static_cast<int>(r.x1 - r.x0), rh = static_cast<int>(r.y1 - r.y0);
            c.fill_rect(x, y, rw, rh, map_colour(board->background_colour));
            draw_base_map_block(c, x, y, rw, rh);
        }
        // The indexes cover the hexes drawn (row by row, so first to last spans them all).
        const std::int32_t first_hex = cells.empty() ? 0 : cells.front().hex;
        const std::int32_t last_hex = cells.empty() ? -1 : cells.back().hex;
        drawing_indexes indexes(first_hex, last_hex);

        for (int step = 0; step < 8; ++step) {
            const int layer = board->draw_layer_order[step];
            if (layer == 7) {
                // Labels reach past their hex: those of hexes outside this drawing that stand
                // over it are drawn too, or the cells just drawn would cut them.
                draw_labels_in_hex_order(c, fill_w, fill_h);
            } else {
                const copies_for_pass terrain(c, symbol_kind_terrain);
                for (const placed& p : cells)
                    if (p.terrain) draw_layer(c, layer, p.hex, p.x, p.y);
            }
            advance_progress(layer == 2 || layer == 3 ? 15 : 10);
        }
        if (keep) keep_terrain(drawn_from, g, c.target());
    }

    if (drawing_parts && drawing_parts->piece_hexes.empty()) return;
    const bool prev = drawing_area;
    drawing_area = true;
    if (pieces_shown() || !markers_hidden()) {
        const auto& counts = board->hex_piece_counts;
        const auto has_pieces = [&counts](std::int32_t hex) {
            return static_cast<std::size_t>(hex) < counts.size() && counts[static_cast<std::size_t>(hex)] != 0;
        };
        // The pieces' records are spread over the game: those of the hexes a few ahead are
        // fetched while these are drawn.
        constexpr std::size_t list_ahead = 8, records_ahead = 4;
        const copies_for_pass piece_copies(c, symbol_kind_piece);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i + list_ahead < cells.size() && has_pieces(cells[i + list_ahead].hex))
                prefetch_pieces_on_hex(cells[i + list_ahead].hex, false);
            if (i + records_ahead < cells.size() && has_pieces(cells[i + records_ahead].hex))
                prefetch_pieces_on_hex(cells[i + records_ahead].hex, true);
            if (cells[i].pieces && has_pieces(cells[i].hex))
                draw_hex_pieces_at(cells[i].hex, cells[i].x, cells[i].y, c);
        }
    }
    if (operation_mode != op_mode::normal)
        for (const placed& p : cells)
            if (p.pieces) draw_hex_overlays(p.hex, c);
    drawing_area = prev;
    advance_progress(15);
    advance_progress(5);
}

void redraw_hex(std::int32_t hex) {
    if (!hex_on_board(hex) || !allocate_map_buffers()) return;
    redraw_hex_area(hex, *back_map);
}

void redraw_hex_area(std::int32_t hex, canvas&) {
    // Drawn even just after a full redraw: whatever asks for the hex changed it since, or may
    // have (a replay viewed before an undo, a box between them), and a hex drawn twice costs
    // little while one left as it was shows what is not so.
    if (!hex_on_board(hex)) return;
    const int z = zoom();
    const int s = cell_size();
    if (s <= 0) return;
    // The largest piece or card met, so that a redraw covers whatever stands over the hex.
    int columns = std::max(4, std::max(symbols->largest_piece_width[z], card_max_width[z]) / s + 4);
    int rows = std::max(4, std::max(symbols->largest_piece_height[z], card_max_height[z]) / s + 4);
    const std::int32_t mc = board->map_columns;
    std::int64_t col = hex % mc, row = hex / mc;
    if (game_settings.symbols_per_hex[z] < 200) {
        col -= 1;
        row -= 1;
    } else {
        // Cards stand at a hex's corner and reach further: a larger, square block.
        if (std::any_of(std::begin(card_symbol_tables), std::end(card_symbol_tables),
                        [](const auto& t) { return !t.empty(); }))
            columns = rows = rows * 3 / 2;
        col -= columns / 2;
        row -= rows / 2;
    }
    col = std::max<std::int64_t>(0, col);
    row = std::max<std::int64_t>(0, row);
    const std::int64_t oc = view_origin_column(), orow = view_origin_row();
    if (board->grid_type == 1 && (col - oc) % 2 != 0 && row == orow - 1) row += 1;
    if (board->grid_type == 2 && (row - orow) % 2 != 0 && col == oc - 1) col += 1;
    if (row >= board->map_rows || col >= mc) return;
    draw_map_block(static_cast<std::int32_t>(row * mc + col), columns, rows);
}

void redraw_hex_on_canvas(std::int32_t hex, canvas& c) {
    if (!hex_on_board(hex)) return;
    set_hex_screen_pos(hex);
    const int s = cell_size();
    if (hex_screen_x + s > 0 && hex_screen_y + s > 0 && hex_screen_x < view_width &&
        hex_screen_y < view_height)
        redraw_hex_area(hex, c);
}

void flash_hex(std::int32_t hex) {
    if (!hex_on_board(hex) || !screen_save_canvas) return;
    set_hex_screen_pos(hex);
    const int s = cell_size();
    const int x = std::max(0, hex_screen_x), y = std::max(0, hex_screen_y);
    const int w = std::min(hex_screen_x + s, view_width) - x, h = std::min(hex_screen_y + s, view_height) - y;
    if (s <= 0 || w <= 0 || h <= 0) {
        wait_ms(800);
        return;
    }
    // Inverting twice gives back the very pixels, whatever was drawn there.
    for (int i = 0; i < 6; ++i) {
        screen_save_canvas->copy_bits(x, y, w, h, screen_save_bitmap, x, y, raster_op::notsrccopy);
        show_map_buffer();
        wait_ms(200);
    }
}

void redraw_hex_contents(std::int32_t hex, canvas& c) {
    if (!hex_on_board(hex)) return;
    set_hex_screen_pos(hex);
    if (is_point_beyond_view(hex_screen_x, hex_screen_y)) return;
    draw_hex_pieces(hex, c);
    const int x = hex_screen_x, y = hex_screen_y;
    const int z = zoom();
    for (int i = 0; i < selected_pieces_capacity && selected_pieces[i] != -1; ++i) {
        for (const piece_mark& m : selected_piece_marks) {
            if (m.piece == -1) break;
            if (m.piece != selected_pieces[i]) continue;
            const symbol_struct* ps = symbols->piece_symbol(m.display_symbol);
            if (!ps) continue;
            const int ws = symbol_extent(ps->left[z], ps->right[z]),
                      hs = symbol_extent(ps->top[z], ps->bottom[z]);
            if (ws <= 0 || hs <= 0) continue;
            int dx = 0, dy = 0;
            get_symbol_offset_in_hex(ws, hs, m.slot, dx, dy);
            draw_masked(c, symbol_kind_piece, *ps, ws, hs, x + dx, y + dy);
            draw_status_dots(m.piece, x + dx, y + dy, ws, hs, c);
            c.copy_bits(x + dx, y + dy, ws, hs, c.target(), x + dx, y + dy, raster_op::notsrccopy);
            if (!drawing_area && screen_save_canvas) {
                screen_save_canvas->copy_bits(x + dx, y + dy, ws, hs, c.target(), x + dx, y + dy,
                                              raster_op::srccopy);
                show_map_buffer();
            }
        }
    }
}

void draw_hex_pieces(std::int32_t hex, canvas& c) {
    int x = 0, y = 0;
    hex_to_screen_xy(hex, x, y);
    draw_hex_pieces_at(hex, x, y, c);
}

void draw_hex_pieces_at(std::int32_t hex, int x, int y, canvas& c) {
    selected_piece_marks[0] = piece_mark{}; // the marks are of this hex's drawing from here on
    if (!hex_on_board(hex)) return;
    const int z = zoom();
    const int mode = game_settings.symbols_per_hex[z];
    pieces_per_hex_slots = (mode == 1 || mode == 101 || mode == 200 || mode == 201) ? 1 : 4;
    const bool overlay_stack = mode > 100;
    const auto& pieces = game->piece_array;
    const auto& classes = game->class_array;
    const std::int32_t wanted = static_cast<std::size_t>(hex) < board->hex_piece_counts.size()
                                    ? board->hex_piece_counts[static_cast<std::size_t>(hex)]
                                    : 0;

    struct taken_piece {
        std::int32_t piece, symbol;
    };
    // Kept from hex to hex: a full redraw draws thousands of hexes of pieces.
    static std::vector<taken_piece> taken;
    taken.clear();
    bool cards = false;
    auto consider = [&](std::size_t i, bool on_top) {
        const piece_struct& p = pieces[i];
        if (p.location != hex || p.in_pool() || ((p.flags & piece_flag_on_top) != 0) != on_top) return;
        if (p.is_card()) {
            cards = true;
            return;
        }
        if (p.class_index < 0 || static_cast<std::size_t>(p.class_index) >= classes.size()) return;
        const std::uint8_t owner = classes[static_cast<std::size_t>(p.class_index)].owner;
        const bool marker = owner == owner_all_players || owner == owner_nobody;
        if (!marker && !pieces_shown()) return;
        if (marker && markers_hidden()) return;
        if (get_piece_visibility(static_cast<int>(i)) <= 0) return;
        taken.push_back({static_cast<std::int32_t>(i), get_piece_display_symbol(static_cast<int>(i))});
    };
    // The hex's pieces from the last down, those under the rest first.
    const std::vector<std::int32_t>& here = pieces_on_hex(hex);
    for (bool on_top : {false, true})
        for (auto it = here.rbegin(); it != here.rend() && static_cast<std::int32_t>(taken.size()) < wanted; ++it)
            consider(static_cast<std::size_t>(*it), on_top);
    if (taken.empty() && !cards) return;

    const int slots = pieces_per_hex_slots;
    const int n = static_cast<int>(taken.size());
    std::int32_t stack_symbol = -1;
    if (n > slots) {
        std::vector<std::int32_t> in_hex;
        in_hex.reserve(taken.size());
        for (const taken_piece& t : taken)
            in_hex.push_back(t.piece);
        stack_symbol = choose_stack_symbol(in_hex, z);
    }
    int drawn = n;
    if (stack_symbol >= 0 && !overlay_stack) drawn = slots - 1;

    hex_screen_x = x;
    hex_screen_y = y;
    const int shown = std::min(n, 4);
    struct drawn_box {
        std::int32_t piece;
        int x, y, w, h;
    };
    static std::vector<drawn_box> boxes;
    boxes.clear();
    std::size_t marks = 0;
    for (int k = 0; k < drawn; ++k) {
        const taken_piece& t = taken[static_cast<std::size_t>(k)];
        const int slot =
            slots == 1 ? 0 : (k % 4 + 1) * 10 + (stack_symbol >= 0 && !overlay_stack ? slots : shown);
        const symbol_struct* ps = symbols->piece_symbol(t.symbol);
        // The marks hold a fixed number of records; pieces past them are drawn but not marked.
        if (marks + 1 < static_cast<std::size_t>(piece_marks_capacity)) {
            selected_piece_marks[marks++] = piece_mark{t.piece, t.symbol, slot, t.symbol};
            selected_piece_marks[marks] = piece_mark{};
        }
        if (!ps) continue;
        const int ws = symbol_extent(ps->left[z], ps->right[z]),
                  hs = symbol_extent(ps->top[z], ps->bottom[z]);
        if (ws <= 0 || hs <= 0) continue;
        int dx = 0, dy = 0;
        get_symbol_offset_in_hex(ws, hs, slot, dx, dy);
        draw_masked(c, symbol_kind_piece, *ps, ws, hs, x + dx, y + dy);
        draw_status_dots(t.piece, x + dx, y + dy, ws, hs, c);
        boxes.push_back({t.piece, x + dx, y + dy, ws, hs});
    }
    if (stack_symbol >= 0) {
        // Over the pieces in the centre, or in the last slot in place of the surplus.
        const int slot = overlay_stack ? (slots == 1 ? 0 : 11) : (slots == 1 ? 0 : slots * 10 + slots);
        draw_stack_symbol(stack_symbol, x, y, slot, c);
    }
    // The facing marks over everything of the hex, each at its piece's symbol box; a piece drawn
    // by its hidden symbol shows no class, so no facing either.
    for (const drawn_box& b : boxes) {
        const std::int32_t ci = pieces[static_cast<std::size_t>(b.piece)].class_index;
        if (classes[static_cast<std::size_t>(ci)].facing_set != 0 &&
            get_piece_visibility(b.piece) >= visibility_info_hidden)
            draw_facing_mark(b.piece, b.x, b.y, b.w, b.h, x, y, c);
    }
    if (cards) draw_board_cards(hex, c);
}

void get_symbol_offset_in_hex(int ws, int hs, int slot, int& dx, int& dy) {
    const int s = cell_size();
    const int half = s / 2;
    const int mode = game_settings.symbols_per_hex[zoom()];
    auto centre_in = [&](int bx, int by, int bw, int bh) {
        dx = bx + (bw - ws) / 2;
        dy = by + (bh - hs) / 2;
    };
    if (slot == 0 || slot == 200) {
        centre_in(0, 0, s, s);
        if (mode == 1 || mode == 101) {
            dx = std::max(0, dx);
            dy = std::max(0, dy);
        }
        return;
    }
    switch (slot) {
    case 11:
        centre_in(0, 0, s, s);
        break;
    case 12:
        centre_in(0, 0, half, s);
        break;
    case 22:
        centre_in(half, 0, s - half, s);
        break;
    case 13:
        centre_in(0, 0, half, half);
        break;
    case 23:
        centre_in(half, 0, s - half, half);
        break;
    case 33:
        centre_in(0, half, s, s - half);
        break;
    case 1:
    case 14:
        centre_in(0, 0, half, half);
        break;
    case 2:
    case 24:
        centre_in(half, 0, s - half, half);
        break;
    case 3:
    case 34:
        centre_in(0, half, half, s - half);
        break;
    case 4:
    case 44:
        centre_in(half, half, s - half, s - half);
        break;
    default:
        centre_in(0, 0, s, s);
        break;
    }
    int left = 0, top = 0, right = s, bottom = s;
    if (board->grid_type != 3 && symbols->hex_shape) {
        if (board->grid_type == 1) {
            left = s / 5;
            right = s - s / 5;
        } else if (board->grid_type == 2) {
            top = s / 5;
            bottom = s - s / 5;
        }
    }
    dx = std::max(left, std::min(dx, right - ws));
    dy = std::max(top, std::min(dy, bottom - hs));
}

void draw_styled_line(canvas& c, int x1, int y1, int x2, int y2, colour_rgb colour, int width, int style) {
    if (width <= 0 || style < 1 || style > 5) return;
    if (style == 1) {
        c.set_pen(colour, width, pen_style::solid);
        c.line(x1, y1, x2, y2);
        return;
    }
    c.set_pen(colour, 1, static_cast<pen_style>(style));
    const bool horizontal = y1 == y2 && x1 != x2;
    for (int k = 0; k < width; ++k) {
        const int offset = width == 1 ? 0 : k - width / 2;
        if (horizontal)
            c.line(x1, y1 + offset, x2, y2 + offset);
        else
            c.line(x1 + offset, y1, x2 + offset, y2);
    }
}

void draw_hexsides(std::int32_t hex, int x, int y, canvas& c) {
    if (!hex_on_board(hex)) return;
    if (x == -1 || y == -1) hex_to_screen_xy(hex, x, y);
    const int z = zoom();
    const int s = cell_size(), h = s / 2, f = s / 5;
    const bool hex_form = symbols->hex_shape || symbols->display_flag_2;
    const auto& list = board->hexside_array;
    for (std::size_t i = first_record_of(list, hex); i < list.size() && list[i].hex == hex; ++i) {
        const hexside_struct& r = list[i];
        const hexline_type_struct* type = hexline_type_of(*board, r.type);
        if (!type || r.sides == 0) continue;
        const colour_rgb colour = map_colour(type->colour);
        const int width = type->pen_width[z];
        auto side = [&](int ax, int ay, int bx, int by) {
            draw_styled_line(c, x + ax, y + ay, x + bx, y + by, colour, width, type->style);
        };
        for (int bit = 0; bit < 8; ++bit) {
            if (!(r.sides & (1 << bit))) continue;
            if (hex_form) {
                switch (bit) {
                case 0:
                    side(0, h, f, s);
                    break;
                case 1:
                    side(0, h, f, 0);
                    break;
                case 2:
                    if (symbols->hex_shape)
                        side(f, 0, s - f, 0);
                    else
                        side(f, 0, s, 0);
                    break;
                case 3:
                    side(0, s - f, h, s);
                    break;
                case 4:
                    side(0, f, 0, s - f);
                    break;
                case 5:
                    side(0, f, h, 0);
                    break;
                case 6:
                    side(0, 0, 0, s);
                    break;
                case 7:
                    side(0, 0, s, 0);
                    break;
                default:
                    break;
                }
            } else {
                switch (bit) {
                case 0:
                    side(0, h, 0, s);
                    break;
                case 1:
                    side(0, h, 0, 0);
                    break;
                case 2:
                    side(0, 0, s, 0);
                    break;
                case 3:
                    side(0, s, h, s);
                    break;
                case 4:
                    side(0, 0, 0, s);
                    break;
                case 5:
                    side(0, 0, h, 0);
                    break;
                case 6:
                    side(0, 0, 0, s);
                    break;
                case 7:
                    side(0, 0, s, 0);
                    break;
                default:
                    break;
                }
            }
        }
    }
}

void draw_hexlines(std::int32_t hex, int x, int y, canvas& c) {
    if (!hex_on_board(hex)) return;
    if (x == -1 || y == -1) hex_to_screen_xy(hex, x, y);
    const int z = zoom();
    const int s = cell_size(), h = s / 2;
    const auto& list = board->hexline_array;
    std::size_t i = first_record_of(list, hex);
    if (i >= list.size() || list[i].hex != hex) return;
    if (hex_outline_tables_stale()) build_hex_geometry_tables();
    const outline_point* pt = hex_outline_tables[z].points;
    // The sixteen ends, by bit: first byte 1..128, then second byte 128, then second 1..64.
    const outline_point first_ends[8] = {{h, 0}, pt[0], pt[1], pt[2], {s, h}, pt[3], pt[4], pt[5]};
    const outline_point second_ends[8] = {pt[11], pt[10], pt[9], {0, h}, pt[8], pt[7], pt[6], {h, s}};
    for (; i < list.size() && list[i].hex == hex; ++i) {
        const hexline_struct& r = list[i];
        const hexline_type_struct* type = hexline_type_of(*board, r.type);
        if (!type) continue;
        const colour_rgb colour = map_colour(type->colour);
        const int width = type->pen_width[z];
        auto to = [&](const outline_point& e) {
            draw_styled_line(c, x + h, y + h, x + e.x, y + e.y, colour, width, type->style);
        };
        for (int bit = 0; bit < 8; ++bit)
            if (r.directions_1 & (1 << bit)) to(first_ends[bit]);
        if (r.directions_2 & 128) to(second_ends[7]);
        for (int bit = 0; bit < 7; ++bit)
            if (r.directions_2 & (1 << bit)) to(second_ends[bit]);
    }
}

std::string place_name_font(const placename_struct& p, int z) {
    static const char* const faces[] = {"Arial",           "Courrier",    "Fixedsys",
                                        "MS Sans Serif",   "MS Serif",    "Impact",
                                        "Brush Script MT", "System.Bold", "Times New Roman"};
    const int face = p.style & ~(16 | 32 | 64);
    const char* name = face >= 1 && face <= 8 ? faces[face] : "Arial";
    std::string text = std::to_string(p.font_size[std::clamp(z, 0, 2)]) + "." + name;
    if ((p.style & 16) && face != 7) text += ".Bold";
    if (p.style & 32) text += ".Italic";
    if (p.style & 64) text += ".Underline";
    return text;
}

void draw_hex_overlays(std::int32_t hex, canvas& c) {
    if (!hex_on_board(hex)) return;
    if (count_in_hex(selected_pieces, selected_pieces_capacity, hex) > 0) redraw_hex_contents(hex, c);
    set_hex_screen_pos(hex);
    const int x = hex_screen_x, y = hex_screen_y;
    const int s = cell_size();
    const int box = marker_box_size(s);
    // Step numbers and the spotter and target marks stand in a box in the middle of the hex.
    const int mx = x + (s - box) / 2, my = y + (s - box) / 2;
    const std::string number_font = box < 16 ? "8.Times New Roman.Bold" : "10.Times New Roman.Bold";
    if (operation_mode == op_mode::moving) {
        for (int i = 0; i < move_path_capacity && move_path[i] != location_end && move_path[i] != -1; ++i) {
            if (move_path[i] != hex) continue;
            char text[16];
            std::snprintf(text, sizeof text, "%2i", i + 1);
            draw_marker_box(c, mx, my, box, make_rgb(255, 255, 255), text, number_font);
        }
    } else if (operation_mode == op_mode::combat) {
        const int attackers = count_in_hex(attacker_list, combat_list_capacity, hex);
        const int defenders = count_in_hex(defender_list, combat_list_capacity, hex);
        auto label = [](char side, int n) {
            if (n == 1) return std::string(1, side);
            if (n < 10) return std::string(1, side) + std::to_string(n);
            return std::string(1, side) + "*";
        };
        if (s < 24) {
            const int small = std::max(3, s / 4);
            if (attackers > 0) c.fill_rect(x, y, small, small, map_colour(12));
            if (defenders > 0) c.fill_rect(x + s - small, y, small, small, map_colour(7));
        } else {
            if (attackers > 0)
                draw_marker_box(c, x, y, box, map_colour(12), label('A', attackers), "8.Courrier.Bold");
            if (defenders > 0)
                draw_marker_box(c, x + s - box, y, box, map_colour(7), label('D', defenders),
                                "8.Courrier.Bold");
        }
    } else if (operation_mode >= op_mode::los_spotter && operation_mode <= op_mode::los_target) {
        if (los_check.spotter_hex == hex)
            draw_marker_box(c, mx, my, box, make_rgb(255, 255, 255), "S", number_font);
        if (los_check.target_hex == hex)
            draw_marker_box(c, mx, my, box, make_rgb(255, 255, 255), "T", number_font);
    }
}

bool draw_entire_board(canvas& c) {
    if (!map_loaded() || !allocate_map_buffers()) return false;
    const std::int64_t w = cell_width(), h = cell_height(), s = cell_size();
    if (w <= 0 || h <= 0 || s <= 0) return false;
    const std::int64_t total_w = (board->map_columns + 2) * w, total_h = (board->map_rows + 2) * h;
    if (total_w > bitmap_max_side || total_h > bitmap_max_side || total_w * total_h > bitmap_max_pixels) {
        message_box("Area Too Large",
                    "Could not create temporary bitmap - screen probably too big: \n\r" +
                        std::to_string(total_w) + "  x  " + std::to_string(total_h),
                    box_buttons::ok, box_icon::stop);
        return false;
    }
    bitmap whole(static_cast<int>(total_w), static_cast<int>(total_h));
    if (whole.is_null()) {
        message_box("Creation Error ", "Could not create temporary graphics canvas.\n\rScreen too large.",
                    box_buttons::ok, box_icon::stop);
        return false;
    }
    // Drawn at one device pixel a pixel, whatever the screen's: the board is a picture to be
    // saved or printed, not one shown. One drawing of the whole board: drawn in pieces, the
    // painter would cut the lines across their edges, and start the dashes of each there.
    canvas whole_canvas(whole);
    const std::int32_t saved_origin = view_origin_hex;
    view_origin_hex = 0;
    draw_map_area(whole_canvas, board->map_columns + 1, board->map_rows + 1);
    view_origin_hex = saved_origin;
    c.copy_bits(0, 0, whole.width(), whole.height(), whole, 0, 0, raster_op::srccopy);
    return true;
}

namespace {
// Copies the part of a board picture placed at (px, py) in board pixels that falls in the
// canvas box (x, y, width, height); the canvas's (0, 0) is the board pixel (ox, oy).
void copy_board_picture(canvas& c, const bitmap& picture, std::int64_t px, std::int64_t py, std::int64_t ox,
                        std::int64_t oy, int x, int y, int width, int height) {
    if (picture.is_null()) return;
    // The box in board pixels, cut to the picture.
    const std::int64_t left = std::max<std::int64_t>(ox + x, px), top = std::max<std::int64_t>(oy + y, py);
    const std::int64_t right = std::min<std::int64_t>(ox + x + width, px + picture.width());
    const std::int64_t bottom = std::min<std::int64_t>(oy + y + height, py + picture.height());
    if (right <= left || bottom <= top) return;
    c.copy_bits(static_cast<int>(left - ox), static_cast<int>(top - oy), static_cast<int>(right - left),
                static_cast<int>(bottom - top), picture, static_cast<int>(left - px), static_cast<int>(top - py),
                raster_op::srccopy);
}
} // namespace

void draw_base_map_block(canvas& c, int x, int y, int width, int height) {
    const int z = zoom();
    // Board pixels: a hex's cell stands at its column x cell width, row x cell height (odd
    // columns or rows half a cell on), so the view's origin hex starts the canvas.
    const std::int64_t ox = std::int64_t{view_origin_column()} * cell_width();
    const std::int64_t oy = std::int64_t{view_origin_row()} * cell_height();
    if (!whole_map_bitmaps[z].is_null()) {
        copy_board_picture(c, whole_map_bitmaps[z], 0, 0, ox, oy, x, y, width, height);
        return;
    }
    for (const base_maps_struct& t : base_maps)
        copy_board_picture(c, t.pictures[z], static_cast<std::int64_t>(t.x[z]), static_cast<std::int64_t>(t.y[z]), ox,
                           oy, x, y, width, height);
}
void draw_facing_mark(std::int32_t piece, int box_x, int box_y, int box_w, int box_h, int hex_x, int hex_y,
                      canvas& c) {
    const piece_struct& p = game->piece_array[static_cast<std::size_t>(piece)];
    if (p.class_index < 0 || static_cast<std::size_t>(p.class_index) >= game->class_array.size()) return;
    const class_struct& cls = game->class_array[static_cast<std::size_t>(p.class_index)];
    const int z = zoom();
    const auto outline = piece_facing_outline(p, cls, facing_box{box_x, box_y, box_w, box_h}, hex_x, hex_y,
                                              symbols->hex_size_by_zoom[z], z);
    if (outline.empty()) return;
    const facing_set_struct& set = *class_facing_set(cls);
    c.set_pen(map_colour(set.outline_colour), 1);
    c.set_brush(map_colour(set.fill_colour));
    c.polygon(outline);
}
void draw_stack_symbol(std::int32_t stack_symbol, int x, int y, int slot, canvas& c) {
    const symbol_struct* ps = symbols->piece_symbol(stack_symbol);
    if (!ps) return;
    const int z = zoom();
    const int ws = symbol_extent(ps->left[z], ps->right[z]), hs = symbol_extent(ps->top[z], ps->bottom[z]);
    if (ws <= 0 || hs <= 0) return;
    int dx = 0, dy = 0;
    get_symbol_offset_in_hex(ws, hs, slot, dx, dy);
    draw_masked(c, symbol_kind_piece, *ps, ws, hs, x + dx, y + dy);
}
void draw_status_dots(std::int32_t piece, int x, int y, int w, int h, canvas& c) {
    if (get_piece_visibility(piece) != visibility_full) return;
    const piece_struct& p = game->piece_array[static_cast<std::size_t>(piece)];
    if (p.class_index < 0 || static_cast<std::size_t>(p.class_index) >= game->class_array.size()) return;
    const class_struct& cls = game->class_array[static_cast<std::size_t>(p.class_index)];
    for (const status_dot_struct& d : game->status_dots) {
        if (!status_dot_holds(d, p, cls)) continue;
        const auto square = status_dot_square(d, zoom(), x, y, w, h);
        if (!square) continue;
        c.dot(square->x, square->y, square->size, square->size, map_colour(d.colour));
    }
}
void draw_board_cards(std::int32_t hex, canvas& c) {
    const int z = zoom();
    const auto& pieces = game->piece_array;
    set_hex_screen_pos(hex);
    int drawn = 0;
    // In piece order, each a little lower and further right, so the last is the top card.
    const std::vector<std::int32_t> here = pieces_on_hex(hex);
    for (const std::int32_t i : here) {
        const piece_struct& p = pieces[static_cast<std::size_t>(i)];
        if (!p.is_card()) continue;
        if (get_piece_visibility(i) <= 0) continue;
        const class_struct* cls = p.class_index >= 0 && static_cast<std::size_t>(p.class_index) < game->class_array.size()
                                      ? &game->class_array[static_cast<std::size_t>(p.class_index)]
                                      : nullptr;
        if (!cls || cls->value_types[1] >= max_decks) continue;
        const int deck = cls->value_types[1];
        const auto& table = card_symbol_tables[deck];
        const int symbol = get_piece_display_symbol(i);
        if (symbol < 0 || static_cast<std::size_t>(symbol) >= table.size()) continue;
        const card_symbol_struct& face = table[static_cast<std::size_t>(symbol)];
        const int w = symbol_extent(face.left[z], face.right[z]), h = symbol_extent(face.top[z], face.bottom[z]);
        if (w <= 0 || h <= 0 || card_bitmaps[deck][z].is_null()) continue;
        const int step = std::min(drawn, 4) * 3;
        c.copy_bits(hex_screen_x + step, hex_screen_y + step, w, h, card_bitmaps[deck][z], face.left[z], face.top[z],
                    raster_op::srccopy);
        ++drawn;
    }
}
