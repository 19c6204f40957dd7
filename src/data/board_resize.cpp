#include "board_resize.h"

#include "data/board.h"
#include "data/hex_geometry.h"
#include "data/los_settings.h"
#include "data/message_boxes.h"
#include "data/records.h"
#include "data/view_state.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace {

constexpr std::int64_t max_board_hexes = 60000;

// One edge operation: old (column, row) goes to (column + dc, row + dr) on a board of
// new_columns x new_rows, or leaves when that falls outside it.
struct edge_move {
    int dc = 0, dr = 0;
    int new_columns = 0, new_rows = 0;
};

class remapper {
public:
    explicit remapper(const edge_move& m)
        : m_(m), old_columns_(board->map_columns), old_count_(board->hex_count),
          new_count_(m.new_columns * m.new_rows) {}

    // The new index of an old hex, or -1 when it is cut away.
    std::int64_t hex(std::int64_t old) const {
        if (old < 0 || old >= old_count_ || old_columns_ <= 0) return -1;
        const std::int64_t c = old % old_columns_ + m_.dc, r = old / old_columns_ + m_.dr;
        if (c < 0 || r < 0 || c >= m_.new_columns || r >= m_.new_rows) return -1;
        return r * m_.new_columns + c;
    }
    // A record's hex: on the board it follows its hex (false when cut away); past the board it
    // stays past the new board by the same amount; an end or free mark stays.
    bool record_hex(std::int32_t& h) const {
        if (h >= location_end) return true;
        if (h >= old_count_) {
            h = static_cast<std::int32_t>(std::min<std::int64_t>(new_count_ + (h - old_count_), location_end - 1));
            return true;
        }
        const std::int64_t n = hex(h);
        if (n < 0) return false;
        h = static_cast<std::int32_t>(n);
        return true;
    }
    std::int64_t new_count() const { return new_count_; }

private:
    edge_move m_;
    std::int64_t old_columns_, old_count_, new_count_;
};

// Keeps the records whose hex survives, moved to their new hex; the end record stays last.
template <class T> void remap_list(std::vector<T>& list, const remapper& map) {
    std::vector<T> kept;
    kept.reserve(list.size());
    for (T rec : list) {
        if (rec.hex >= location_end || map.record_hex(rec.hex)) kept.push_back(rec);
    }
    list = std::move(kept);
}

// One edge operation; false (reported, the board as it was) when its new hexes cannot be had.
bool apply_move(const edge_move& m) {
    const remapper map(m);
    board_state& b = *board;
    const std::int32_t first_elevation = b.hex_array.empty() ? 0 : b.hex_array.front().elevation;

    // The hexes: survivors keep their contents; new ones are open ground at the first hex's level.
    hex_struct fresh;
    fresh.terrain = 0;
    fresh.second_terrain = location_end;
    fresh.elevation = first_elevation;
    fresh.flags = 0;
    std::vector<hex_struct> hexes;
    try {
        hexes.assign(static_cast<std::size_t>(map.new_count()), fresh);
    } catch (const std::bad_alloc&) {
        show_execution_message("memory error allocating temphex");
        return false;
    }
    for (std::int64_t old = 0; old < b.hex_count && static_cast<std::size_t>(old) < b.hex_array.size(); ++old)
        if (const std::int64_t n = map.hex(old); n >= 0) hexes[static_cast<std::size_t>(n)] = b.hex_array[static_cast<std::size_t>(old)];

    remap_list(b.placename_array, map);
    remap_list(b.hexside_array, map);
    remap_list(b.hexline_array, map);
    remap_list(b.hex_overlay_array, map);

    // Pieces standing on the board follow their hex or leave the game; pooled and removed
    // pieces keep their location. A board piece's second location follows its hex too.
    for (piece_struct& p : game->piece_array) {
        if (p.location == location_end || p.location == location_free || p.in_pool()) continue;
        if (p.location >= 0 && p.location < b.hex_count) {
            const std::int64_t n = map.hex(p.location);
            p.location = n >= 0 ? static_cast<std::int32_t>(n) : location_free;
            if (p.location != location_free && p.second_location >= 0 && p.second_location < b.hex_count) {
                const std::int64_t s = map.hex(p.second_location);
                p.second_location = s >= 0 ? static_cast<std::int32_t>(s) : location_end;
            }
        }
    }
    // A pool kept at a hex follows it (the usual location words, 63000 and above, stay).
    for (pool_struct& pool : game->pool_array)
        if (pool.location >= 0 && pool.location < b.hex_count) {
            const std::int64_t n = map.hex(pool.location);
            pool.location = n >= 0 ? static_cast<std::int32_t>(n) : location_end;
        }
    // Where the view and each player's remembered view start, and the LOS check's hexes.
    auto view_hex = [&map](std::int32_t& h) {
        if (h < 0 || h >= board->hex_count) return;
        const std::int64_t n = map.hex(h);
        h = n >= 0 ? static_cast<std::int32_t>(n) : 0;
    };
    view_hex(view_origin_hex);
    for (player_struct& pl : game->player_array)
        view_hex(pl.view_origin);
    for (std::int32_t* h : {&los_check.spotter_hex, &los_check.target_hex})
        if (*h >= 0 && *h < b.hex_count) {
            const std::int64_t n = map.hex(*h);
            *h = n >= 0 ? static_cast<std::int32_t>(n) : -1;
        }

    b.hex_array = std::move(hexes);
    b.map_columns = m.new_columns;
    b.map_rows = m.new_rows;
    b.hex_count = static_cast<std::int32_t>(map.new_count());
    if (!b.hex_array.empty()) b.hex_array.front().elevation = first_elevation;
    rebuild_hex_piece_counts();
    return true;
}

// A trim of n lines at the board's start moves a sheet's first line back by n (not below 0).
// When the sheet itself loses lines, its origin moves by as many, so that the lines it keeps
// keep their labels.
void cut_sheet_start(std::int32_t& first, std::int64_t& origin, bool counts_up, int n) {
    const std::int64_t lost = std::max<std::int64_t>(0, std::int64_t{n} - first);
    first = std::max(0, first - n);
    origin += counts_up ? lost : -lost;
}

// 1 when some of a sheet's columns (grid type 1) stand a row higher than its rows say, so that
// its last row may name the row just past the board without naming a hex that is not there; a
// sheet cut at the bottom keeps the labels of those columns' last hexes.
int raised_lines(const board_struct& s) {
    return board->grid_type == 1 && (s.flags & sheet_shift_other_way) == 0 && s.first_column % 2 == 0 ? 1 : 0;
}
// The same for rows set a column further left (grid type 2), cut at the right.
int moved_back_lines(const board_struct& s) {
    return board->grid_type == 2 && (s.flags & sheet_shift_other_way) != 0 && s.first_row % 2 == 0 ? 1 : 0;
}

bool sheet_in_use(const board_struct& s) {
    return s.flags != 0;
}

} // namespace

std::string board_resize_refusal(const board_resize_request& r) {
    const std::int64_t width = std::int64_t{board->map_columns} + r.left + r.right;
    const std::int64_t height = std::int64_t{board->map_rows} + r.top + r.bottom;
    if (width * height > max_board_hexes)
        return "The new map size would exceed the 60,000 hex limit.  Please  \n\radjust the sizes and try again, or Cancel.";
    if (width < 5)
        return "The new map size would be less than 5 hexes wide.  Please  \n\radjust the sizes and try again, or Cancel.";
    if (height < 5)
        return "The new map size would be less than 5 hexes high.  Please  \n\radjust the sizes and try again, or Cancel.";
    if (board->grid_type == 1 && r.left % 2 != 0)
        return "On this board every other column is set half a hex lower: columns are added or trimmed at the left "
               "edge in pairs,  \n\rso that every hex keeps its neighbours.  Please choose an even number.";
    if (board->grid_type == 2 && r.top % 2 != 0)
        return "On this board every other row is set half a hex further right: rows are added or trimmed at the top "
               "edge in pairs,  \n\rso that every hex keeps its neighbours.  Please choose an even number.";
    return {};
}

void resize_board(const board_resize_request& r) {
    auto& sheets = board->board_array;
    auto columns = [] { return board->map_columns; };
    auto rows = [] { return board->map_rows; };
    // Trims: top, bottom, left, right.
    if (r.top < 0) {
        const int n = -r.top;
        if (!apply_move({0, -n, columns(), rows() - n})) return;
        for (board_struct& s : sheets)
            if (sheet_in_use(s)) {
                const std::int32_t last = std::max(0, s.last_row - n);
                std::int64_t origin = s.row_origin;
                cut_sheet_start(s.first_row, origin, (s.flags & sheet_rows_count_up) != 0, n);
                s.row_origin = static_cast<std::uint16_t>(std::clamp<std::int64_t>(origin, 0, 65535));
                s.last_row = last;
            }
    }
    if (r.bottom < 0) {
        if (!apply_move({0, 0, columns(), rows() + r.bottom})) return;
        for (board_struct& s : sheets)
            if (sheet_in_use(s)) {
                s.first_row = std::min(s.first_row, rows() - 2);
                s.last_row = std::min(s.last_row, rows() - 1 + raised_lines(s));
            }
    }
    if (r.left < 0) {
        const int n = -r.left;
        if (!apply_move({-n, 0, columns() - n, rows()})) return;
        for (board_struct& s : sheets)
            if (sheet_in_use(s)) {
                const std::int32_t last = std::max(1, s.last_column - n);
                std::int64_t origin = s.column_origin;
                cut_sheet_start(s.first_column, origin, (s.flags & sheet_columns_count_up) != 0, n);
                s.column_origin = static_cast<std::int32_t>(std::clamp<std::int64_t>(origin, INT32_MIN, INT32_MAX));
                s.last_column = last;
            }
    }
    if (r.right < 0) {
        if (!apply_move({0, 0, columns() + r.right, rows()})) return;
        for (board_struct& s : sheets)
            if (sheet_in_use(s)) {
                s.first_column = std::min(s.first_column, columns() - 2);
                s.last_column = std::min(s.last_column, columns() - 1 + moved_back_lines(s));
            }
    }
    // Additions: top, bottom, left, right.
    if (r.top > 0) {
        if (!apply_move({0, r.top, columns(), rows() + r.top})) return;
        for (board_struct& s : sheets)
            if (sheet_in_use(s)) {
                s.first_row += r.top;
                s.last_row += r.top;
            }
    }
    if (r.bottom > 0 && !apply_move({0, 0, columns(), rows() + r.bottom})) return;
    if (r.left > 0) {
        if (!apply_move({r.left, 0, columns() + r.left, rows()})) return;
        for (board_struct& s : sheets)
            if (sheet_in_use(s)) {
                s.first_column += r.left;
                s.last_column += r.left;
            }
    }
    if (r.right > 0 && !apply_move({0, 0, columns() + r.right, rows()})) return;
}
