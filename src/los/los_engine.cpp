#include "los_engine.h"

#include "data/board.h"
#include "data/los_settings.h"
#include "data/symbols.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

thread_local los_path_struct los_path;
thread_local los_result_struct los_result;
thread_local bool los_writes_check_hexes = true;
std::function<void(los_point from, los_point to)> los_show_result_hook;

namespace {

// The hexes the current check was asked for, before any exchange of the ends.
thread_local std::int32_t asked_spotter = los_no_hex;
thread_local std::int32_t asked_target = los_no_hex;

bool on_board(std::int64_t hex) {
    return hex >= 0 && hex < board->hex_count && hex < static_cast<std::int64_t>(board->hex_array.size()) &&
           board->map_columns > 0;
}

int x_pitch() {
    return board->grid_type == 1 && symbols->hex_shape != 0 ? 80 : 100;
}
int y_pitch() {
    return board->grid_type == 2 && symbols->hex_shape != 0 ? 80 : 100;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// floor_div by a pitch: the two pitches a board has are divided by as constants (the walk asks
// for a hex at every step).
std::int64_t floor_div_pitch(std::int64_t a, int pitch) {
    if (pitch == 100) return floor_div(a, 100);
    if (pitch == 80) return floor_div(a, 80);
    return floor_div(a, pitch);
}

// std::lround without the library call: half away from zero, exact (the part after the point of
// a double is exact, and so is its difference from the truncated value).
std::int64_t round_half_away(double x) {
    if (!(std::fabs(x) < 4.0e18)) return std::lround(x);
    const auto whole = static_cast<std::int64_t>(x);
    const double rest = x - static_cast<double>(whole);
    return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

// The length of (dx, dy) rounded to a whole number: the root of an exact integer, which rounds as
// the hypotenuse does (a root of a whole number is never within rounding error of a half).
std::int32_t rounded_length(std::int64_t dx, std::int64_t dy) {
    return static_cast<std::int32_t>(round_half_away(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
}

// The overlay records of each hex, in list order, found without scanning the list: built once
// for a board's overlay list (the list is rebuilt, never edited in place, when the board changes).
struct overlay_index {
    const board_state* for_board = nullptr;
    const hex_overlay_struct* for_list = nullptr;
    std::size_t list_size = 0;
    std::int32_t hex_count = 0;
    std::vector<std::uint32_t> first; // per hex, then one more: where its records start in `order`
    std::vector<std::uint32_t> order; // indices into the overlay list, grouped by hex
};

const overlay_index& overlays_by_hex() {
    static overlay_index index;
    const auto& list = board->hex_overlay_array;
    if (index.for_board == board.get() && index.for_list == list.data() && index.list_size == list.size() &&
        index.hex_count == board->hex_count)
        return index;
    index = {};
    index.for_board = board.get();
    index.for_list = list.data();
    index.list_size = list.size();
    index.hex_count = board->hex_count;
    const std::size_t hexes = static_cast<std::size_t>(std::max(board->hex_count, 0));
    index.first.assign(hexes + 1, 0);
    for (const auto& o : list)
        if (o.hex >= 0 && static_cast<std::size_t>(o.hex) < hexes)
            ++index.first[static_cast<std::size_t>(o.hex) + 1];
    for (std::size_t h = 0; h < hexes; ++h)
        index.first[h + 1] += index.first[h];
    index.order.resize(index.first[hexes]);
    std::vector<std::uint32_t> next(index.first.begin(), index.first.end() - 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::int32_t h = list[i].hex;
        if (h >= 0 && static_cast<std::size_t>(h) < hexes)
            index.order[next[static_cast<std::size_t>(h)]++] = static_cast<std::uint32_t>(i);
    }
    return index;
}

// Calls `use` with each terrain of a hex that counts for line of sight: the primary, the second,
// then the overlays as drawn (no more than the hex says it has, the first of its records).
template <class F> void for_each_los_terrain(const hex_struct& h, std::size_t hex, F&& use) {
    use(h.terrain);
    use(h.second_terrain);
    if (const int overlays = h.flags / 8; overlays > 0) {
        const overlay_index& index = overlays_by_hex();
        if (hex + 1 < index.first.size()) {
            const std::uint32_t from = index.first[hex];
            const std::uint32_t to =
                std::min<std::uint32_t>(index.first[hex + 1], from + static_cast<std::uint32_t>(overlays));
            for (std::uint32_t k = from; k < to; ++k)
                use(board->hex_overlay_array[index.order[k]].terrain);
        }
    }
}

const terrain_los_struct* terrain_los_of(std::int64_t terrain) {
    if (terrain < 0 || terrain >= static_cast<std::int64_t>(terrain_los_array.size())) return nullptr;
    return &terrain_los_array[static_cast<std::size_t>(terrain)];
}

} // namespace

los_point los_hex_centre(std::int32_t hex) {
    los_point p;
    if (!on_board(hex)) return p;
    const std::int32_t column = hex % board->map_columns;
    const std::int32_t row = hex / board->map_columns;
    p.x = column * x_pitch() + 50;
    p.y = row * y_pitch() + 50;
    if (board->grid_type == 1 && column % 2 == 1) p.y += 50;
    if (board->grid_type == 2 && row % 2 == 1) p.x += 50;
    return p;
}

std::int32_t los_hex_at_point(std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0 || board->map_columns <= 0) return los_no_hex;
    const int px = x_pitch(), py = y_pitch();
    std::int64_t column = 0, row = 0;
    if (board->grid_type == 2) {
        row = floor_div_pitch(y - 50 + py / 2, py);
        if (row % 2 == 1) x -= 50;
        column = floor_div_pitch(x - 50 + px / 2, px);
    } else {
        column = floor_div_pitch(x - 50 + px / 2, px);
        if (board->grid_type == 1 && column % 2 == 1) y -= 50;
        row = floor_div_pitch(y - 50 + py / 2, py);
    }
    if (column < 0 || row < 0 || column >= board->map_columns || row >= board->map_rows) return los_no_hex;
    const std::int64_t hex = row * board->map_columns + column;
    return on_board(hex) ? static_cast<std::int32_t>(hex) : los_no_hex;
}

std::vector<std::int32_t> los_hex_terrains(std::int32_t hex) {
    std::vector<std::int32_t> out;
    if (!on_board(hex)) return out;
    const hex_struct& h = board->hex_array[static_cast<std::size_t>(hex)];
    for_each_los_terrain(h, static_cast<std::size_t>(hex),
                         [&out](std::int64_t t) { out.push_back(static_cast<std::int32_t>(t)); });
    return out;
}

double hex_los_top_height(std::int32_t hex, double ground) {
    std::int32_t top = 0;
    for (std::int32_t t : los_hex_terrains(hex))
        if (const terrain_los_struct* r = terrain_los_of(t)) top = std::max(top, r->height_above_ground);
    return ground + top;
}

void prepare_los_engine() {
    overlays_by_hex();
}

std::int32_t get_hex_ground_level(std::int32_t hex) {
    if (!on_board(hex)) return 0;
    const hex_struct& h = board->hex_array[static_cast<std::size_t>(hex)];
    if (los_settings.terrain_ground_levels_in_use != 0)
        if (const terrain_los_struct* t = terrain_los_of(h.terrain)) return t->ground_level;
    return h.elevation;
}

std::int32_t los_entry_block_points(std::int32_t hex, std::int32_t ground, std::int32_t sight) {
    if (!on_board(hex)) return 0;
    const std::int32_t points_to_block = std::max(los_settings.points_to_block, 1);
    if (ground > sight) return points_to_block + 1;
    const hex_struct& h = board->hex_array[static_cast<std::size_t>(hex)];
    double sum = 0;
    auto add = [&](std::int64_t terrain) {
        const terrain_los_struct* t = terrain_los_of(terrain);
        if (!t) return;
        if (static_cast<std::int64_t>(t->height_above_ground) + ground <= sight) return;
        double percent = 100;
        if (hex == asked_spotter)
            percent = t->percent_when_spotting;
        else if (hex == asked_target)
            percent = t->percent_when_target;
        sum += static_cast<double>(t->block_points) * percent / 100.0;
    };
    for_each_los_terrain(h, static_cast<std::size_t>(hex), add);
    return static_cast<std::int32_t>(std::clamp(std::floor(sum), -2e9, 2e9));
}

namespace {

// What smoothing does to the ground where it changes by `step`: a cliff's top is lowered (or its
// foot raised) a little; smaller steps keep their ground.
float cliff_adjustment(float step, bool rising, float cliff) {
    if (step < cliff) return 0.0F;
    return rising ? -0.3F : 0.3F;
}

// The entries between a and b (exclusive) take a straight line from a's ground to b's. Our
// reading: a ramp runs between two entries where the ground changes and leaves both of them as
// they are (b's cliff adjustment comes after).
void ramp(los_path_struct& path, int a, int b) {
    auto& e = path.entries;
    while (a < b && e[static_cast<std::size_t>(a)].hex == los_no_hex)
        ++a;
    while (b > a && e[static_cast<std::size_t>(b)].hex == los_no_hex)
        --b;
    const int n = b - a;
    if (n < 2) return;
    const float from = e[static_cast<std::size_t>(a)].ground;
    const float to = e[static_cast<std::size_t>(b)].ground;
    for (int k = 1; k < n; ++k)
        e[static_cast<std::size_t>(a + k)].ground =
            from + static_cast<float>(k) * (to - from) / static_cast<float>(n);
}

// A hill (peak) or a valley between a and b: ramp up to its top, round a broad top off, ramp down.
void shape_peak(los_path_struct& path, int a, int b, bool hill, float step) {
    auto& e = path.entries;
    if (b - a < 2) return;
    if (hill && b - a == 2) e[static_cast<std::size_t>(a + 1)].ground += 0.6F * step;
    int top = a + 1;
    for (int i = a + 1; i < b; ++i) {
        const float g = e[static_cast<std::size_t>(i)].ground;
        const float best = e[static_cast<std::size_t>(top)].ground;
        if (hill ? g > best : g < best) top = i;
    }
    const float top_value = e[static_cast<std::size_t>(top)].ground;
    int top_last = top;
    while (top_last + 1 < b && e[static_cast<std::size_t>(top_last + 1)].ground == top_value)
        ++top_last;
    const int count = top_last - top + 1;
    ramp(path, a, top);
    if (count >= 3) {
        const int half = (count + 1) / 2;
        const float rise =
            (count >= 5 ? 60.0F : 40.0F) / static_cast<float>(half) / 100.0F * (hill ? 1.0F : -1.0F);
        for (int j = 0; j < half; ++j)
            e[static_cast<std::size_t>(top + j)].ground += rise * static_cast<float>(j + 1);
        // Our reading: the rest of the top falls back by the steps it rose, so the rounded top
        // is symmetric (with an odd count the rising half has the extra entry).
        const int rest = count - half;
        for (int j = 0; j < rest; ++j)
            e[static_cast<std::size_t>(top + half + j)].ground += rise * static_cast<float>(rest - j);
    }
    ramp(path, top_last, b);
}

} // namespace

void smooth_los_ground(los_path_struct& path) {
    auto& e = path.entries;
    const int first = std::clamp(path.first_entry, 0, los_path_capacity - 1);
    const int last = std::clamp(path.last_entry, first, los_path_capacity - 1);
    const float cliff = static_cast<float>(los_settings.cliff_elevation);
    float reference = e[static_cast<std::size_t>(first)].ground;
    int last_change = first;
    int trend = 0; // 1 rose last, -1 fell last, 0 no change yet
    for (int i = first + 1; i <= last; ++i) {
        auto& entry = e[static_cast<std::size_t>(i)];
        if (entry.hex == los_no_hex) continue;
        const float difference = entry.ground - reference;
        const float step = static_cast<float>(std::llabs(round_half_away(difference)));
        if (step == 0) continue;
        const bool rising = difference > 0;
        if (trend == 0 || trend == (rising ? 1 : -1))
            ramp(path, last_change, i);
        else
            shape_peak(path, last_change, i, /*hill=*/!rising, step);
        entry.ground += cliff_adjustment(step, rising, cliff);
        // Our reading: after a cliff the next step is measured from the adjusted ground; rounded,
        // it is still the difference of the two levels.
        reference = entry.ground;
        trend = rising ? 1 : -1;
        last_change = i;
    }
}

namespace {

struct walk_setup {
    bool along_x = true;
    int sign = 1;
    int step = 50;
    double slope = 0;
    double intercept = 0;
    los_point spotter;
};

los_point point_on_line(const walk_setup& w, std::int64_t along) {
    los_point p;
    if (w.along_x) {
        p.x = static_cast<std::int32_t>(along);
        p.y = static_cast<std::int32_t>(round_half_away(w.slope * static_cast<double>(along) + w.intercept));
    } else {
        p.y = static_cast<std::int32_t>(along);
        p.x = static_cast<std::int32_t>(round_half_away((static_cast<double>(along) - w.intercept) / w.slope));
    }
    return p;
}

// The hex under the line at a position along the walk's axis (and the point there), or
// los_no_hex where the line leaves the board.
std::int32_t hex_on_line(const walk_setup& w, std::int64_t along, los_point& p) {
    p = point_on_line(w, along);
    if (p.x < 0 || p.y < 0) return los_no_hex;
    return los_hex_at_point(p.x, p.y);
}

std::int32_t distance_from(los_point a, los_point b) {
    return rounded_length(std::int64_t{b.x} - a.x, std::int64_t{b.y} - a.y);
}

// Where the walk entered each entry's hex. Its distance from the spotter is worked out from it
// when the check needs it: a check with nothing to show stops where its line is blocked.
thread_local std::array<los_point, los_path_capacity> entry_points;
// The entries this thread's last check wrote (all of them before the first check).
thread_local int written_from = 0, written_to = los_path_capacity - 1;

// The entries of a stretch of equal ground that wait for its end (a check with nothing to show).
std::vector<int>& waiting_entries() {
    thread_local std::vector<int> waiting;
    return waiting;
}

void clear_path() {
    auto& e = los_path.entries;
    for (int i = std::max(written_from, 0); i <= std::min(written_to, los_path_capacity - 1); ++i)
        e[static_cast<std::size_t>(i)] = los_path_entry_struct{};
    los_path.first_entry = los_path.last_entry = los_spotter_entry;
    los_path.target_entry = -1;
    written_from = los_path_capacity;
    written_to = -1;
}

void record(int slot, std::int32_t hex, los_point p) {
    los_path_entry_struct& entry = los_path.entries[static_cast<std::size_t>(slot)];
    entry.hex = hex;
    entry.ground = static_cast<float>(get_hex_ground_level(hex));
    entry_points[static_cast<std::size_t>(slot)] = p;
}

void fill_distance(const walk_setup& w, std::size_t slot) {
    los_path.entries[slot].distance = distance_from(w.spotter, entry_points[slot]);
}

void walk_path(const walk_setup& w, std::int32_t spotter_hex, std::int32_t target_hex) {
    clear_path();
    auto& e = los_path.entries;
    const std::int64_t start = w.along_x ? w.spotter.x : w.spotter.y;

    // Behind the spotter.
    std::int32_t previous = spotter_hex;
    int slot = los_spotter_entry;
    for (std::int64_t along = start - w.sign; slot > 0;) {
        along -= static_cast<std::int64_t>(w.sign) * w.step;
        los_point p;
        const std::int32_t hex = hex_on_line(w, along, p);
        if (hex == los_no_hex) break;
        if (hex == previous) continue;
        previous = hex;
        record(--slot, hex, p);
    }
    los_path.first_entry = slot;

    record(los_spotter_entry, spotter_hex, w.spotter);

    // Towards and beyond the target. Our reading: this walk starts at the spotter's centre
    // itself (the walk behind it first moves one unit away).
    previous = spotter_hex;
    slot = los_spotter_entry;
    int beyond = 0;
    if (spotter_hex == target_hex) los_path.target_entry = los_spotter_entry;
    for (std::int64_t along = start; slot < los_last_forward_entry && beyond < 4;) {
        along += static_cast<std::int64_t>(w.sign) * w.step;
        los_point p;
        const std::int32_t hex = hex_on_line(w, along, p);
        if (hex == los_no_hex) break;
        if (hex == previous) continue;
        previous = hex;
        record(++slot, hex, p);
        if (los_path.target_entry >= 0)
            ++beyond;
        else if (hex == target_hex)
            los_path.target_entry = slot;
    }
    los_path.last_entry = slot;
    written_from = los_path.first_entry;
    written_to = std::min(slot + 1, los_path_capacity - 1);
    if (slot + 1 < los_path_capacity && e[static_cast<std::size_t>(slot + 1)].ground == 0)
        e[static_cast<std::size_t>(slot + 1)].ground = e[static_cast<std::size_t>(slot)].ground;
}

float sight_at(float hs, float ht, std::int32_t distance, std::int32_t d) {
    if (d <= 0) return hs;
    return hs - static_cast<float>(distance) * (hs - ht) / static_cast<float>(d);
}

// Whether the target is seen against the sky: nothing reaches the line behind it.
bool silhouette_test(float hs, float ht, std::int32_t d, bool exchanged) {
    auto& e = los_path.entries;
    for (int n = 1; n <= 10; ++n) {
        const int i = exchanged ? los_spotter_entry - n : los_path.target_entry + n;
        if (i < 0 || i >= los_path_capacity) return true;
        auto& entry = e[static_cast<std::size_t>(i)];
        if (entry.hex == los_no_hex) return true;
        // Behind the first end the line runs on away from the target.
        const std::int32_t signed_distance = exchanged ? -entry.distance : entry.distance;
        const float sight = sight_at(hs, ht, signed_distance, d);
        if (los_entry_block_points(entry.hex, static_cast<std::int32_t>(round_half_away(entry.ground)),
                                   static_cast<std::int32_t>(round_half_away(sight))) != 0)
            return false;
    }
    return true;
}

// The ground an entry ends with after smoothing, known exactly or as bounds. Smoothing changes
// the ground only at the entries where it changes (a cliff's top or foot by 0.3) and between two
// of them (ramps; a broad top or bottom rounded off by at most 0.6; a lone top raised by 0.6 of
// its step): an entry where the ground changes ends with exactly its own ground and adjustment,
// one within a stretch of equal ground somewhere between its ground and the next different one.
struct ground_bounds {
    float low = 0, high = 0;
};

ground_bounds ground_where_it_changes(std::int32_t ground, std::int32_t before) {
    float g = static_cast<float>(ground);
    if (los_settings.ground_smoothing != 0) {
        const float step = static_cast<float>(std::llabs(std::int64_t{ground} - before));
        g += cliff_adjustment(step, ground > before, static_cast<float>(los_settings.cliff_elevation));
    }
    return {g, g};
}

// `next` is the next different ground along the path, or none (the stretch runs to the path's end
// and keeps its ground). The margins cover the float arithmetic of the ramps.
ground_bounds ground_within_a_stretch(std::int32_t ground, const std::int32_t* next) {
    const float g = static_cast<float>(ground);
    if (los_settings.ground_smoothing == 0 || !next) return {g, g};
    const float n = static_cast<float>(*next);
    return {std::min(g, n) - 1.0F, std::max(g, n) + 0.6F * std::fabs(g - n) + 1.0F};
}

// Whether a check with nothing to show is blocked, told from the part of the line up to where it
// is blocked: the ground of each entry as bounds (the lowest it can end with), the sight line
// from the highest its ends can be. Block points fall as the line rises and grow with the ground,
// so a line blocked this way is blocked when the whole path is worked out; one that is not yet
// blocked at the target (or is beside the path's rules) is left to the whole check. Block points
// and their percentages are never negative (the file and the forms hold none).
bool blocked_before_the_target(const walk_setup& w, std::int32_t spotter_hex, std::int32_t target_hex,
                               std::int32_t spotter_height, std::int32_t target_height, std::int32_t d,
                               std::int64_t degrade, std::int32_t points_to_block) {
    if (spotter_hex == target_hex) return false;
    const std::int64_t start = w.along_x ? w.spotter.x : w.spotter.y;
    const los_point target_centre = los_hex_centre(target_hex);
    const std::int64_t target_along = w.along_x ? target_centre.x : target_centre.y;
    const std::int64_t stride = static_cast<std::int64_t>(w.sign) * w.step;
    if ((target_along - start) % w.step != 0) return false; // the target's centre is not on the walk
    los_point p;

    // The target's ground: the hex before it on the line (a line crosses a hex's cells in one go),
    // and the next different ground beyond it, within the four hexes the path keeps past it.
    std::int64_t along = target_along;
    std::int32_t before_target = target_hex;
    while (before_target == target_hex) {
        along -= stride;
        if ((along - start) * w.sign < 0) return false;
        before_target = hex_on_line(w, along, p);
        if (before_target == los_no_hex) return true; // the line leaves the board before the target
    }
    const std::int32_t target_ground = get_hex_ground_level(target_hex);
    std::int32_t beyond_ground = 0;
    bool beyond_differs = false;
    std::int32_t previous = target_hex;
    along = target_along;
    for (int beyond = 0; beyond < 4 && !beyond_differs;) {
        along += stride;
        const std::int32_t hex = hex_on_line(w, along, p);
        if (hex == los_no_hex) break;
        if (hex == previous) continue;
        previous = hex;
        ++beyond;
        beyond_ground = get_hex_ground_level(hex);
        beyond_differs = beyond_ground != target_ground;
    }
    const std::int32_t before_target_ground = get_hex_ground_level(before_target);
    const ground_bounds target_bounds =
        before_target_ground != target_ground
            ? ground_where_it_changes(target_ground, before_target_ground)
            : ground_within_a_stretch(target_ground, beyond_differs ? &beyond_ground : nullptr);
    const float ht = static_cast<float>(target_height) + target_bounds.high + 0.05F;

    // The entries from the spotter on, as the whole walk records them. An entry within a stretch
    // of equal ground waits for the stretch's end; the spotter's own waits like any other.
    std::int32_t behind = spotter_hex; // the hex just behind the spotter's, if any
    along = start - w.sign;
    while (behind == spotter_hex) {
        along -= stride;
        behind = hex_on_line(w, along, p);
    }
    clear_path();
    written_from = written_to = los_spotter_entry;
    record(los_spotter_entry, spotter_hex, w.spotter);
    auto& e = los_path.entries;
    std::int32_t stretch_ground = static_cast<std::int32_t>(e[los_spotter_entry].ground);
    std::vector<int>& waiting = waiting_entries();
    waiting.clear();
    float low[los_path_capacity];
    bool hs_known = false;
    float hs = 0;
    std::int64_t sum = 0;
    int evaluated = los_spotter_entry; // entries before this one are summed

    // Sums the entries whose ground is known, in order, once the spotter's is.
    auto sum_ready = [&](int ready_to) -> bool {
        if (!hs_known) return false;
        for (; evaluated <= ready_to; ++evaluated) {
            const auto i = static_cast<std::size_t>(evaluated);
            fill_distance(w, i);
            e[i].sight = sight_at(hs, ht, e[i].distance, d);
            if (e[i].sight < low[i]) return true;
            e[i].block = los_entry_block_points(e[i].hex, static_cast<std::int32_t>(round_half_away(low[i])),
                                                static_cast<std::int32_t>(round_half_away(e[i].sight)));
            sum += e[i].block;
            if (sum + degrade >= points_to_block) return true;
        }
        return false;
    };
    auto settle = [&](int slot, ground_bounds b) {
        low[static_cast<std::size_t>(slot)] = b.low;
        if (slot == los_spotter_entry) {
            hs = static_cast<float>(spotter_height) + b.high + 0.05F;
            hs_known = true;
        }
    };
    // The spotter's entry: the first of the path when nothing lies behind it (it keeps its
    // ground), a change of ground, or within a stretch.
    if (behind == los_no_hex)
        settle(los_spotter_entry, {e[los_spotter_entry].ground, e[los_spotter_entry].ground});
    else if (const std::int32_t g = get_hex_ground_level(behind); g != stretch_ground)
        settle(los_spotter_entry, ground_where_it_changes(stretch_ground, g));
    else
        waiting.push_back(los_spotter_entry);

    previous = spotter_hex;
    int slot = los_spotter_entry;
    along = start;
    while (true) {
        along += stride;
        const std::int32_t hex = hex_on_line(w, along, p);
        if (hex == los_no_hex) return true; // the line leaves the board before the target
        if (hex == previous) continue;
        previous = hex;
        if (slot >= los_last_forward_entry) return true; // the target lies past what a path holds
        record(++slot, hex, p);
        los_path.last_entry = slot;
        written_to = std::min(slot + 1, los_path_capacity - 1);
        const auto ground = static_cast<std::int32_t>(e[static_cast<std::size_t>(slot)].ground);
        const bool changes = ground != stretch_ground;
        if (changes) {
            for (int k : waiting)
                settle(k, ground_within_a_stretch(stretch_ground, &ground));
            waiting.clear();
        }
        if (hex == target_hex) break;
        if (changes) {
            settle(slot, ground_where_it_changes(ground, stretch_ground));
            stretch_ground = ground;
        } else {
            waiting.push_back(slot);
        }
        if (sum_ready(waiting.empty() ? slot : waiting.front() - 1)) return true;
    }
    if (e[static_cast<std::size_t>(slot - 1)].hex != before_target) return false; // not the line assumed
    // At the target: the stretch before it ends there or runs on past it.
    const std::int32_t* next = target_ground != stretch_ground ? &target_ground
                               : beyond_differs                ? &beyond_ground
                                                               : nullptr;
    for (int k : waiting)
        settle(k, ground_within_a_stretch(stretch_ground, next));
    waiting.clear();
    return sum_ready(slot - 1);
}

} // namespace

int check_line_of_sight(std::int32_t spotter_hex, std::int32_t target_hex, std::int32_t spotter_height,
                        std::int32_t target_height, bool show_result, bool test_silhouette) {
    los_result = los_result_struct{};
    if (los_settings.points_to_block < 1) los_settings.points_to_block = 1;
    const std::int32_t points_to_block = los_settings.points_to_block;
    if (!on_board(spotter_hex) || !on_board(target_hex)) {
        clear_path();
        los_result.percent_blocked = 100;
        return -1;
    }
    asked_spotter = spotter_hex;
    asked_target = target_hex;
    if (target_hex % board->map_columns < spotter_hex % board->map_columns) {
        std::swap(spotter_hex, target_hex);
        std::swap(spotter_height, target_height);
        los_result.ends_exchanged = true;
    }
    // The ends as the check ordered them (the result and the cross-section read them), unless the
    // thread asked for checks that write no shared state (the reveal checks on several threads).
    if (los_writes_check_hexes) {
        los_check.spotter_hex = spotter_hex;
        los_check.target_hex = target_hex;
    }

    walk_setup w;
    w.spotter = los_hex_centre(spotter_hex);
    const los_point target = los_hex_centre(target_hex);
    const std::int64_t dx = std::int64_t{target.x} - w.spotter.x;
    const std::int64_t dy = std::int64_t{target.y} - w.spotter.y;
    std::int32_t d = 0;
    if (dx == 0)
        d = static_cast<std::int32_t>(std::llabs(dy));
    else if (dy == 0)
        d = static_cast<std::int32_t>(std::llabs(dx));
    else
        d = rounded_length(dx, dy);
    los_result.distance = d;

    // Compared unsigned, so a negative maximum range (-1) is unlimited.
    const std::int64_t range = std::int64_t{los_settings.maximum_range} * 100;
    if (range >= 0 && d > range) {
        los_result.beyond_maximum_range = true;
        if (!show_result) {
            los_result.percent_blocked = 100;
            return -1;
        }
    }
    std::int64_t degrade = 0;
    if (los_settings.degrade_for_range != 0 && los_settings.maximum_range > 0) {
        degrade = d / range;
        if (!show_result && degrade > points_to_block) {
            los_result.percent_blocked = 100;
            return -1;
        }
    }

    if (dx == 0)
        w.slope = dy > 0 ? 1000 : -1000;
    else
        w.slope = double(dy) / double(dx);
    if (w.slope == 0) w.slope = 0.001;
    w.intercept = double(target.y) - double(target.x) * w.slope;
    w.along_x = !(std::llabs(dx) < std::llabs(dy));
    w.sign = w.along_x ? (dx >= 0 ? 1 : -1) : (dy >= 0 ? 1 : -1);
    const bool shaped = symbols->hex_shape != 0;
    w.step =
        ((w.along_x && shaped && board->grid_type == 1) || (!w.along_x && shaped && board->grid_type == 2))
            ? 40
            : 50;

    if (!show_result && !test_silhouette &&
        blocked_before_the_target(w, spotter_hex, target_hex, spotter_height, target_height, d, degrade,
                                  points_to_block)) {
        los_result.percent_blocked = 100;
        return -1;
    }
    walk_path(w, spotter_hex, target_hex);
    auto& e = los_path.entries;
    // A check with something to show keeps the whole path; one with nothing to show needs the
    // distances (and sight heights) only up to where its line is blocked.
    const bool whole_path = show_result || test_silhouette;
    if (whole_path)
        for (int i = los_path.first_entry; i <= los_path.last_entry; ++i)
            fill_distance(w, static_cast<std::size_t>(i));
    if (los_path.target_entry < 0) {
        // The line is longer than the path holds: it cannot be judged, so it counts as blocked.
        los_result.percent_blocked = 100;
        return -1;
    }
    if (los_settings.ground_smoothing != 0) smooth_los_ground(los_path);

    const auto te = static_cast<std::size_t>(los_path.target_entry);
    const float hs = static_cast<float>(spotter_height) + e[los_spotter_entry].ground + 0.05F;
    const float ht = static_cast<float>(target_height) + e[te].ground + 0.05F;
    if (whole_path)
        for (std::size_t i = los_spotter_entry; i < te; ++i)
            e[i].sight = sight_at(hs, ht, e[i].distance, d);
    e[te].sight = ht;

    std::int64_t sum = 0;
    for (std::size_t i = los_spotter_entry; i < te; ++i) {
        if (!whole_path) {
            fill_distance(w, i);
            e[i].sight = sight_at(hs, ht, e[i].distance, d);
        }
        if (e[i].sight < e[i].ground) {
            sum = std::int64_t{points_to_block} + 1;
            break;
        }
        e[i].block = los_entry_block_points(e[i].hex, static_cast<std::int32_t>(round_half_away(e[i].ground)),
                                            static_cast<std::int32_t>(round_half_away(e[i].sight)));
        sum += e[i].block;
        // Nothing to show: once the line is blocked the rest of it cannot change the answer.
        if (!whole_path && sum + degrade >= points_to_block) break;
    }
    const std::int64_t percent = std::min<std::int64_t>((sum + degrade) * 100 / points_to_block, 100);
    los_result.percent_blocked = static_cast<std::int32_t>(std::max<std::int64_t>(percent, 0));

    if (show_result || test_silhouette)
        los_result.silhouetted = silhouette_test(hs, ht, d, los_result.ends_exchanged);
    if (show_result && los_show_result_hook) los_show_result_hook(w.spotter, target);
    return percent < 100 ? static_cast<int>(los_result.percent_blocked) : -1;
}
