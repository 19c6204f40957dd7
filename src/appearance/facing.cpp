/*
 * Keeps the game's list of facing sets, which ends at a record whose direction is 0, and turns a
 * piece's facing code into the outline of its marker. piece_facing_outline looks up the class's
 * set and picks an anchor point from the symbol box or the hex box according to the set's style.
 * It then hands that point to build_facing_polygon, which reads the code through place_of and
 * facing_direction. facing_code_at_angle goes the other way, from a direction in degrees to a
 * code, using one fixed sector table for each grid type and direction kind.
 */
#include "facing.h"

#include "platform/boxes.h"

#include <algorithm>
#include <new>

namespace {

// This is also the number named in the limit message of add_facing_set, so the two must change
// together.
constexpr int facing_sets_max = 250;

// The eight spots on a box, clockwise from the top, into which place_of sorts codes.
enum class place { top, top_right, right, bottom_right, bottom, bottom_left, left, top_left };

// Sorts each code that facing_direction knows into one of the eight places by its direction. For
// example, 11 (30 degrees) and 20 (60 degrees) both count as top_right, so they share that
// corner's anchor and the corner L of shape 1. Any other code gives nothing, and the callers then
// draw nothing.
std::optional<place> place_of(int code) {
    switch (code) {
    case 1:
    case 10:
    case 40:
        return place::top;
    case 5:
    case 11:
    case 20:
    case 30:
    case 41:
        return place::top_right;
    case 2:
    case 21:
    case 31:
        return place::right;
    case 6:
    case 12:
    case 22:
    case 32:
    case 42:
        return place::bottom_right;
    case 3:
    case 13:
    case 43:
        return place::bottom;
    case 7:
    case 14:
    case 23:
    case 33:
    case 44:
        return place::bottom_left;
    case 4:
    case 24:
    case 34:
        return place::left;
    case 8:
    case 15:
    case 25:
    case 35:
    case 45:
        return place::top_left;
    default:
        return std::nullopt;
    }
}

// cos and sin of the directions the codes use (30 and 60 degrees by 0.866 and 0.5).
std::pair<double, double> unit(int degrees) {
    // Brings any whole number of degrees into 0..359 before the switch, so -90 becomes 270 and
    // -135 becomes 225. An angle that is not listed falls through to the 330 values.
    switch ((degrees % 360 + 360) % 360) {
    case 0:
        return {1, 0};
    case 30:
        return {0.866, 0.5};
    case 45:
        return {0.7071, 0.7071};
    case 60:
        return {0.5, 0.866};
    case 90:
        return {0, 1};
    case 120:
        return {-0.5, 0.866};
    case 135:
        return {-0.7071, 0.7071};
    case 150:
        return {-0.866, 0.5};
    case 180:
        return {-1, 0};
    case 210:
        return {-0.866, -0.5};
    case 225:
        return {-0.7071, -0.7071};
    case 240:
        return {-0.5, -0.866};
    case 270:
        return {0, -1};
    case 300:
        return {0.5, -0.866};
    case 315:
        return {0.7071, -0.7071};
    default: // 330
        return {0.866, -0.5};
    }
}

// Truncates toward zero, so 2.6 becomes 2 and -2.6 becomes -2.
canvas_point pt(double x, double y) {
    return canvas_point{static_cast<int>(x), static_cast<int>(y)};
}

} // namespace

// Counts records from the start up to the first one with direction 0, which ends the list. It also
// stops at the vector's size and at 250, so an empty vector gives 0.
int facing_set_count() {
    const auto& a = game->facing_set_array;
    int n = 0;
    while (n < facing_sets_max && static_cast<std::size_t>(n) < a.size() &&
           a[static_cast<std::size_t>(n)].direction != 0)
        ++n;
    return n;
}

// Writes the new set at index n, where the end record stood, and a fresh end record at n+1, so
// facing_set_count then gives n+1. Returns the new set's 0-based index.
int add_facing_set() {
    const int n = facing_set_count();
    if (n >= facing_sets_max) {
        message_box(
            "Limit Reached Error",
            "The maximum limit of 250 Facing Set definitions \n\rhave already been created.  No more sets "
            "may be added.",
            box_buttons::ok, box_icon::stop);
        return -1;
    }
    // The new list is made whole before it replaces the old one: a failure loses nothing.
    try {
        // Copies only the n sets in use, or fewer if the vector is shorter, so anything after the
        // first end record is dropped.
        std::vector<facing_set_struct> grown(
            game->facing_set_array.begin(),
            game->facing_set_array.begin() +
                std::min<std::ptrdiff_t>(n, static_cast<std::ptrdiff_t>(game->facing_set_array.size())));
        // Adds two more slots: one for the new set and one for the end record after it.
        grown.resize(static_cast<std::size_t>(n) + 2);
        grown[static_cast<std::size_t>(n)] = facing_set_struct{};
        // A nonzero direction keeps facing_set_count from taking the new set for the end of the
        // list.
        grown[static_cast<std::size_t>(n)].direction = 1;
        grown[static_cast<std::size_t>(n) + 1] = facing_set_struct{};
        // The swap hands the new list to the game only after every step that can throw has
        // finished.
        game->facing_set_array.swap(grown);
    } catch (const std::bad_alloc&) {
        message_box("Memory Allocation Error", "Could not allocate memory for new facing array! ",
                    box_buttons::ok, box_icon::stop);
        return -1;
    }
    return n;
}

// cls.facing_set counts from 1, so set 3 is index 2; 0 means the class uses no set.
const facing_set_struct* class_facing_set(const class_struct& cls) {
    if (cls.facing_set == 0 || cls.facing_set > facing_set_count()) return nullptr;
    return &game->facing_set_array[static_cast<std::size_t>(cls.facing_set) - 1];
}

// Codes come in families: 1-8 for the square grid, 10-15 and 20-25 for one offset grid, and 30-35
// and 40-45 for the other, the same codes the tables of facing_code_at_angle give. Other codes,
// such as 0 or 9, give nothing.
std::optional<int> facing_direction(int code) {
    switch (code) {
    case 1:
    case 10:
    case 40:
        return 90;
    case 2:
    case 21:
    case 31:
        return 0;
    case 3:
    case 13:
    case 43:
        return -90;
    case 4:
    case 24:
    case 34:
        return 180;
    case 5:
        return 45;
    case 6:
        return -45;
    case 7:
        return -135;
    case 8:
        return 135;
    case 11:
    case 41:
        return 30;
    case 12:
    case 42:
        return -30;
    case 14:
    case 44:
        return -150;
    case 15:
    case 45:
        return 150;
    case 20:
    case 30:
        return 60;
    case 22:
    case 32:
        return -60;
    case 23:
    case 33:
        return -120;
    case 25:
    case 35:
        return 120;
    default:
        return std::nullopt;
    }
}

// The place comes from place_of. Middles use integer halves, so a box at x 10 with width 15 gives
// mx 17.
std::optional<canvas_point> facing_anchor_point(const facing_box& b, int code) {
    const auto p = place_of(code);
    if (!p) return std::nullopt;
    const int l = b.x, t = b.y, r = b.x + b.width, bt = b.y + b.height, mx = b.x + b.width / 2,
              my = b.y + b.height / 2;
    switch (*p) {
    case place::top:
        return canvas_point{mx, t};
    case place::top_right:
        return canvas_point{r, t};
    case place::right:
        return canvas_point{r, my};
    case place::bottom_right:
        return canvas_point{r, bt};
    case place::bottom:
        return canvas_point{mx, bt};
    case place::bottom_left:
        return canvas_point{l, bt};
    case place::left:
        return canvas_point{l, my};
    default:
        // Only top_left reaches this case.
        return canvas_point{l, t};
    }
}

// Points are offsets from the top-left corner of an h by h hex box, with y growing downwards. For
// h 40, code 11 gives (36, 10) and code 20 gives (32, 0).
std::optional<canvas_point> hex_edge_anchor(int h, int code) {
    switch (code) {
    case 1:
    case 10:
    case 40:
        return canvas_point{h / 2, 0};
    case 2:
    case 21:
    case 31:
        return canvas_point{h, h / 2};
    case 3:
    case 13:
    case 43:
        return canvas_point{h / 2, h};
    case 4:
    case 24:
    case 34:
        return canvas_point{0, h / 2};
    case 5:
        return canvas_point{h, 0};
    case 6:
        return canvas_point{h, h};
    case 7:
        return canvas_point{0, h};
    case 8:
        return canvas_point{0, 0};
    case 11:
        return canvas_point{h - h / 10, h / 4};
    case 12:
        return canvas_point{h - h / 10, h - h / 4};
    case 14:
        return canvas_point{h / 10, h - h / 4};
    case 15:
        return canvas_point{h / 10, h / 4};
    case 20:
        return canvas_point{h - h / 5, 0};
    case 22:
        return canvas_point{h - h / 5, h};
    case 23:
        return canvas_point{h / 5, h};
    case 25:
        return canvas_point{h / 5, 0};
    case 30:
        return canvas_point{h - h / 4, h / 10};
    case 32:
        return canvas_point{h - h / 4, h - h / 10};
    case 33:
        return canvas_point{h / 4, h - h / 10};
    case 35:
        return canvas_point{h / 4, h / 10};
    case 41: // the right-hand vertices stand on the right edge, as 44 and 45 on the left
        return canvas_point{h, h / 5};
    case 42:
        return canvas_point{h, h - h / 5};
    case 44:
        return canvas_point{0, h - h / 5};
    case 45:
        return canvas_point{0, h / 5};
    default:
        return std::nullopt;
    }
}

// Returns nothing when the size is below 1 or the code lacks a place or a direction. Shape 1 works
// from the place alone. Shapes 2 and 3 use the direction, and any other shape gives nothing.
std::vector<canvas_point> build_facing_polygon(int x, int y, int s, int code, int shape) {
    if (s < 1) return {};
    const auto p = place_of(code);
    const auto d = facing_direction(code);
    if (!p || !d) return {};
    if (shape == 1) {
        // The corner L's arm length is 2.5 times the size in whole pixels: s 4 gives 10, and s 5
        // gives 12.
        const int L = 25 * s / 10;
        switch (*p) {
        case place::top:
            // A 4s by s bar lying just outside the top edge, centred on the point. The other three
            // sides turn the same bar to face outward.
            return {{x - 2 * s, y - s}, {x - 2 * s, y}, {x + 2 * s, y}, {x + 2 * s, y - s}};
        case place::right:
            return {{x, y - 2 * s}, {x, y + 2 * s}, {x + s, y + 2 * s}, {x + s, y - 2 * s}};
        case place::bottom:
            return {{x - 2 * s, y}, {x - 2 * s, y + s}, {x + 2 * s, y + s}, {x + 2 * s, y}};
        case place::left:
            return {{x - s, y - 2 * s}, {x - s, y + 2 * s}, {x, y + 2 * s}, {x, y - 2 * s}};
        default: {
            // The top-right L, mirrored to the other corners.
            const int fx = (*p == place::top_right || *p == place::bottom_right) ? 1 : -1;
            const int fy = (*p == place::top_right || *p == place::top_left) ? 1 : -1;
            // For top_right at a corner (r, t), one arm runs L down the right edge, s thick
            // outside it. The other arm runs L left along the top edge, s above it. The two arms
            // meet in an s by s square off the corner.
            return {{x, y},
                    {x, y + fy * L},
                    {x + fx * s, y + fy * L},
                    {x + fx * s, y - fy * s},
                    {x - fx * L, y - fy * s},
                    {x - fx * L, y}};
        }
        }
    }
    // Shapes 2 and 3 share one triangle of length s along the direction.
    if (shape != 2 && shape != 3) return {};
    const auto [cs, sn] = unit(*d);
    const double ux = cs, uy = -sn; // y grows downwards
    // Shape 2 puts the tip on the point, so the triangle points at it. Shape 3 sets the base on
    // the point and puts the tip s further along the direction.
    const double tip_x = shape == 2 ? x : x + s * ux, tip_y = shape == 2 ? y : y + s * uy;
    const double base_x = tip_x - s * ux, base_y = tip_y - s * uy;
    // A quarter of the size to each side, cut to whole pixels only at the end.
    const double px = uy * (s / 4.0), py = -ux * (s / 4.0);
    return {pt(tip_x, tip_y), pt(base_x + px, base_y + py), pt(base_x - px, base_y - py)};
}

// Needs the class's set, a nonzero piece facing and a zoom of 0 to 2. The set's size for that zoom
// is held to facing_size_max, and a size of 0 draws nothing. Style 1 draws a bar or L on the
// symbol box's edge, style 2 a triangle standing outward on that anchor, style 3 the same triangle
// from the box's middle, and style 4 an arrow whose tip touches the hex's edge.
std::vector<canvas_point> piece_facing_outline(const piece_struct& piece, const class_struct& cls,
                                               const facing_box& box, int hex_x, int hex_y, int h, int zoom) {
    const facing_set_struct* set = class_facing_set(cls);
    if (!set || piece.facing == 0 || zoom < 0 || zoom > 2) return {};
    const int s = std::min<int>(set->size[zoom], facing_size_max);
    if (s == 0) return {};
    switch (set->style) {
    case 1:
    case 2: {
        const auto a = facing_anchor_point(box, piece.facing);
        return a ? build_facing_polygon(a->x, a->y, s, piece.facing, set->style == 1 ? 1 : 3)
                 : std::vector<canvas_point>{};
    }
    case 3:
        return build_facing_polygon(box.x + box.width / 2, box.y + box.height / 2, s, piece.facing, 3);
    case 4: {
        const auto a = hex_edge_anchor(h, piece.facing);
        // hex_edge_anchor's offsets are added to the hex box's corner at hex_x, hex_y.
        return a ? build_facing_polygon(hex_x + a->x, hex_y + a->y, s, piece.facing, 2)
                 : std::vector<canvas_point>{};
    }
    default:
        return {};
    }
}

namespace {

// A sector reaching from the previous bound up to this bound, in degrees, and the code it gives.
struct sector {
    double bound;
    int code;
};
struct sector_table {
    std::vector<sector> up, down; // bounds above 0 in rising order, below 0 in falling order
    // The codes for angles past the last bound on each side, out toward 180 degrees.
    int beyond_up, beyond_down;
};

// Walks the side the angle lies on, from 0 outward, and takes the first sector whose bound reaches
// it. An angle equal to a bound therefore goes to the sector nearer 0. For square sides, 45 gives
// 2, 46 gives 1, and 136 passes every bound and gives 4.
int pick(const sector_table& t, double a) {
    if (a >= 0) {
        for (const sector& s : t.up)
            if (a <= s.bound) return s.code;
        return t.beyond_up;
    }
    for (const sector& s : t.down)
        if (a >= s.bound) return s.code;
    return t.beyond_down;
}

// Holds one fixed table for each grid type (3 square, 1 and 2 the two offset grids) and each kind
// (1 sides, 2 vertices, 3 both). The function-local statics are built once, on the first call.
const sector_table* table_for(int grid, int kind) {
    static const sector_table square_sides{{{45, 2}, {135, 1}}, {{-45, 2}, {-135, 3}}, 4, 4};
    static const sector_table square_vertices{{{90, 5}}, {{-90, 6}}, 8, 7};
    static const sector_table square_both{
        {{22, 2}, {67, 5}, {112, 1}, {157, 8}}, {{-22, 2}, {-67, 6}, {-112, 3}, {-157, 7}}, 4, 4};
    static const sector_table columns_sides{{{60, 11}, {120, 10}}, {{-60, 12}, {-120, 13}}, 15, 14};
    static const sector_table columns_vertices{
        {{30, 21}, {90, 20}, {150, 25}}, {{-30, 21}, {-90, 22}, {-150, 23}}, 24, 24};
    static const sector_table columns_both{
        {{15, 21}, {45, 11}, {75, 20}, {105, 10}, {135, 25}, {165, 15}},
        {{-15, 21}, {-45, 12}, {-75, 22}, {-105, 13}, {-135, 23}, {-165, 14}},
        24,
        24};
    static const sector_table rows_sides{
        {{30, 31}, {90, 30}, {150, 35}}, {{-30, 31}, {-90, 32}, {-150, 33}}, 34, 34};
    static const sector_table rows_vertices{{{60, 41}, {120, 40}}, {{-60, 42}, {-120, 43}}, 45, 44};
    static const sector_table rows_both{{{15, 31}, {45, 41}, {75, 30}, {105, 40}, {135, 35}, {165, 45}},
                                        {{-15, 31}, {-45, 42}, {-75, 32}, {-105, 43}, {-135, 33}, {-165, 44}},
                                        34,
                                        34};
    // A kind outside 1..3, or a grid other than 1..3, gives no table, and facing_code_at_angle
    // then returns 0.
    if (kind < 1 || kind > 3) return nullptr;
    switch (grid) {
    case 3:
        return kind == 1 ? &square_sides : kind == 2 ? &square_vertices : &square_both;
    case 1:
        return kind == 1 ? &columns_sides : kind == 2 ? &columns_vertices : &columns_both;
    case 2:
        return kind == 1 ? &rows_sides : kind == 2 ? &rows_vertices : &rows_both;
    default:
        return nullptr;
    }
}

} // namespace

int facing_code_at_angle(double degrees, int grid_type, int kind) {
    const sector_table* t = table_for(grid_type, kind);
    return t ? pick(*t, degrees) : 0;
}
