// Map drawing: a full redraw of a 1920 x 1080 view and the redraw of one hex, at each zoom, on
// a board at the hex limit with 32,000 pieces; each also as a ratio to a plain copy of the view.
#include "bench_main.h"

#include "data/base_maps.h"
#include "data/board.h"
#include "data/game_settings.h"
#include "data/map_file.h"
#include "data/options.h"
#include "data/records.h"
#include "data/symbols.h"
#include "data/view_state.h"
#include "mainwin/map_draw.h"
#include "mainwin/view_geometry.h"
#include "platform/canvas.h"
#include "platform/progress.h"
#include "platform/responder.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int sizes[3] = {24, 40, 64};
constexpr int terrain_count = 16, piece_count = 24, mask_count = 2;
int columns = 300, rows = 200; // 60,000 hexes (one benchmark draws a smaller board as well)

void build_set() {
    *symbols = symbol_state{};
    symbol_state& set = *symbols;
    set.hex_shape = 1;
    set.terrain_symbol_count = terrain_count;
    set.piece_symbol_count = piece_count;
    set.mask_symbol_count = mask_count;
    set.terrain_symbols.resize(terrain_count);
    set.piece_symbols.resize(piece_count);
    set.mask_symbols.resize(mask_count);
    for (int z = 0; z < 3; ++z) {
        const int s = sizes[z], ps = s * 3 / 5;
        set.hex_size_by_zoom[z] = s;
        set.largest_piece_width[z] = ps - 1;
        set.largest_piece_height[z] = ps - 1;
        auto place = [z](symbol_struct& sym, int left, int size) {
            sym.left[z] = left;
            sym.top[z] = 0;
            sym.right[z] = left + size - 1;
            sym.bottom[z] = size - 1;
        };
        for (int k = 0; k < terrain_count; ++k)
            place(set.terrain_symbols[k], k * s, s);
        for (int k = 0; k < mask_count; ++k)
            place(set.mask_symbols[k], k * s, s);
        for (int k = 0; k < piece_count; ++k)
            place(set.piece_symbols[k], k * ps, ps);
        bitmap& t = set.strips[symbol_kind_terrain][z];
        t = bitmap(terrain_count * s, s);
        canvas tc(t);
        for (int k = 0; k < terrain_count; ++k)
            tc.fill_rect(k * s + s / 10, 0, s - s / 5, s, make_rgb(20 * k, 200 - 10 * k, 90));
        bitmap& m = set.strips[symbol_kind_mask][z];
        m = bitmap(mask_count * s, s);
        canvas mc(m);
        mc.fill_rect(0, 0, mask_count * s, s, make_rgb(255, 255, 255));
        mc.fill_rect(s / 10, 0, s - s / 5, s, 0);
        mc.fill_rect(s + s / 4, s / 4, s / 2, s / 2, 0);
        bitmap& p = set.strips[symbol_kind_piece][z];
        p = bitmap(piece_count * ps, ps);
        canvas pc(p);
        for (int k = 0; k < piece_count; ++k)
            pc.fill_rect(k * ps, 0, ps, ps, make_rgb(250, 10 * k, 40));
    }
    for (int k = 0; k < terrain_count; ++k)
        set.terrain_symbols[k].mask = k % 2 == 0 ? 1 : 2;
}

void build_board() {
    *board = board_state{};
    board_state& b = *board;
    b.grid_type = 1;
    b.map_columns = columns;
    b.map_rows = rows;
    b.hex_count = columns * rows;
    b.hex_array.resize(static_cast<std::size_t>(b.hex_count));
    for (std::int32_t h = 0; h < b.hex_count; ++h) {
        hex_struct& x = b.hex_array[static_cast<std::size_t>(h)];
        x.terrain = h % terrain_count;
        x.second_terrain = h % 3 == 0 ? (h / 3) % terrain_count : 9999;
    }
    b.hexline_type_array.resize(3);
    b.hexline_type_array[1] = hexline_type_struct{20, {1, 2, 3}, {}, 1};
    b.hexline_type_array[2] = hexline_type_struct{16, {2, 3, 4}, {}, 4};
    for (std::int32_t h = 0; h < b.hex_count; h += 9) {
        b.hex_array[static_cast<std::size_t>(h)].flags |= 4 | 1;
        b.hexside_array.push_back(hexside_struct{h, 1, 1 | 4});
        b.hexline_array.push_back(hexline_struct{h, 2, 1, 128});
    }
    b.hexside_array.push_back(hexside_struct{});
    b.hexline_array.push_back(hexline_struct{});
    for (std::int32_t h = 5; h < b.hex_count; h += 97) {
        b.hex_array[static_cast<std::size_t>(h)].flags |= 2;
        placename_struct p;
        p.hex = h;
        p.terrain = 3;
        set_name(p.name, "Hill " + std::to_string(h));
        p.colour = 14;
        p.font_size[0] = p.font_size[1] = p.font_size[2] = 8;
        p.label_position[0] = p.label_position[1] = p.label_position[2] = 1;
        p.style = 8 | 16;
        b.placename_array.push_back(p);
    }
    b.grid_symbol = 1;
    b.hex_piece_counts.assign(static_cast<std::size_t>(b.hex_count), 0);
    derive_hex_cell_sizes(b, symbols->hex_size_by_zoom, true);
    mark_hex_outline_tables_not_built();
}

void build_pieces() {
    new_game();
    game->class_array.assign(piece_count + 1, class_struct{});
    for (int k = 0; k < piece_count; ++k) {
        game->class_array[static_cast<std::size_t>(k)].symbol = k;
        game->class_array[static_cast<std::size_t>(k)].owner =
            static_cast<std::uint8_t>(k % 3 == 0 ? 200 : 0);
    }
    game->class_array.back().symbol = class_end;
    game->piece_array.assign(32001, piece_struct{});
    for (int i = 0; i < 32000; ++i) {
        piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        p.class_index = i % piece_count;
        p.location = static_cast<std::int32_t>((static_cast<long long>(i) * 7919) % (columns * rows));
        ++board->hex_piece_counts[static_cast<std::size_t>(p.location)];
    }
    game->piece_array.back().location = location_end;
    game->piece_end_index = 32000;
}

void set_up() {
    static bool done = false;
    if (done) return;
    done = true;
    build_set();
    build_board();
    build_pieces();
    reset_game_settings();
    game_settings.symbols_per_hex[0] = game_settings.symbols_per_hex[1] = game_settings.symbols_per_hex[2] =
        4;
    view_width = 1920;
    view_height = 1080;
    view_origin_hex = 40 * columns + 40;
    allocate_map_buffers();
}

using bench_clock = std::chrono::steady_clock;

// A plain copy of the view's device pixels at the screen ratio, the yardstick of every figure,
// between two bitmaps of its own, kept for the run.
double one_plain_copy_ms_at(double ratio) {
    struct pictures {
        bitmap source, target;
        std::unique_ptr<canvas> onto;
    };
    static std::map<double, pictures> kept;
    const int w = static_cast<int>(1920 * ratio), h = static_cast<int>(1080 * ratio);
    pictures& p = kept[ratio];
    if (!p.onto) {
        p.source = bitmap(w, h);
        p.target = bitmap(w + 2, h + 2);
        p.onto = std::make_unique<canvas>(p.target);
        p.onto->copy_bits(0, 0, w, h, p.source, 0, 0, raster_op::srccopy); // first touch of the pages
    }
    const auto start = bench_clock::now();
    p.onto->copy_bits(0, 0, w, h, p.source, 0, 0, raster_op::srccopy);
    return std::chrono::duration<double, std::milli>(bench_clock::now() - start).count();
}

// The same measured once per ratio in this run (the median of 100), for the figures that are not
// medians of their own.
double plain_copy_ms_at(double ratio) {
    static std::map<double, double> measured;
    if (auto it = measured.find(ratio); it != measured.end()) return it->second;
    std::vector<double> times;
    for (int i = 0; i < 100; ++i)
        times.push_back(one_plain_copy_ms_at(ratio));
    const double ms = median_ms(std::move(times));
    std::printf("plain copy of %d x %d device pixels: %.3f ms\n", static_cast<int>(1920 * ratio),
                static_cast<int>(1080 * ratio), ms);
    return measured[ratio] = ms;
}

// The full redraws' ratios, by the column of the table printed at the end and the zoom.
std::map<std::string, std::map<int, double>> redraw_table;

// A redraw's time divided by the plain copy's time at the view's screen ratio; with a column,
// the ratio goes into the table too.
void report_ms(benchmark::State& state, double ms, const char* column, double copy_ms) {
    if (copy_ms <= 0) return;
    const double ratio = ms / copy_ms;
    state.counters["copy_ms"] = copy_ms;
    state.counters["ratio_to_copy"] = ratio;
    if (column) redraw_table[column][zoom_level] = ratio;
}

// The mean time per iteration since start.
void report(benchmark::State& state, bench_clock::time_point start, const char* column = nullptr) {
    const double ms = std::chrono::duration<double, std::milli>(bench_clock::now() - start).count();
    if (state.iterations() > 0)
        report_ms(state, ms / static_cast<double>(state.iterations()), column,
                  plain_copy_ms_at(view_pixel_ratio));
}

void print_redraw_table() {
    static const char* const columns_in_order[] = {"scale 1", "scale 2", "with marks", "marks, scale 2",
                                                  "whole-map bitmap", "terrain anew",
                                                  "anew, scale 2", "moved", "resized", "resized, scale 2"};
    if (redraw_table.empty()) return;
    std::printf("\nFull redraw of a 1920 x 1080 view, in plain copies of the same device pixels (goal: 4 or "
                "fewer)\n%-6s", "zoom");
    for (const char* c : columns_in_order)
        std::printf("%18s", c);
    std::printf("\n");
    for (int z = 0; z < 3; ++z) {
        std::printf("%-6d", z);
        for (const char* c : columns_in_order) {
            const auto col = redraw_table.find(c);
            if (col != redraw_table.end() && col->second.count(z))
                std::printf("%18.1f", col->second.at(z));
            else
                std::printf("%18s", "-");
        }
        std::printf("\n");
    }
}

void BM_full_redraw(benchmark::State& state) {
    set_up();
    zoom_level = static_cast<int>(state.range(0));
    plain_copy_ms_at(view_pixel_ratio);
    const auto start = bench_clock::now();
    for (auto _ : state)
        redraw_map();
    report(state, start);
}
BENCHMARK(BM_full_redraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Full redraws at the state's zoom without the progress window on screen (a scripted responder
// keeps it off), to show what the drawing itself costs. With anew, the terrain kept from the last redraw is forgotten first, as at a zoom change or a
// window resize.
// Before each, outside the timing, `between` changes what is drawn.
void quiet_full_redraws(benchmark::State& state, const char* column = nullptr, bool anew = false,
                        const std::function<void()>& between = {}) {
    scripted_responder quiet;
    zoom_level = static_cast<int>(state.range(0));
    // Each redraw is followed by a plain copy, outside its timing, so that the machine's load,
    // which moves both, is the same for the two medians: the second of two back to back, as the
    // redraw has pushed the first one's pictures out of the caches.
    std::vector<double> times, copies;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    copies.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        if (between) between();
        const auto start = bench_clock::now();
        if (anew) forget_kept_terrain();
        redraw_map();
        times.push_back(std::chrono::duration<double, std::milli>(bench_clock::now() - start).count());
        state.PauseTiming();
        one_plain_copy_ms_at(view_pixel_ratio);
        copies.push_back(one_plain_copy_ms_at(view_pixel_ratio));
        state.ResumeTiming();
    }
    clear_progress_log();
    if (!times.empty()) report_ms(state, median_ms(std::move(times)), column, median_ms(std::move(copies)));
}

void BM_full_redraw_drawing_only(benchmark::State& state) {
    set_up();
    quiet_full_redraws(state, "scale 1");
}
BENCHMARK(BM_full_redraw_drawing_only)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same with the terrain drawn anew each time.
void BM_full_redraw_terrain_anew(benchmark::State& state) {
    set_up();
    quiet_full_redraws(state, "terrain anew", true);
}
BENCHMARK(BM_full_redraw_terrain_anew)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same on a screen of two device pixels a pixel.
void BM_full_redraw_terrain_anew_at_screen_ratio_2(benchmark::State& state) {
    set_up();
    view_pixel_ratio = 2.0;
    quiet_full_redraws(state, "anew, scale 2", true);
    view_pixel_ratio = 1.0;
    allocate_map_buffers();
}
BENCHMARK(BM_full_redraw_terrain_anew_at_screen_ratio_2)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Full redraws of a view moved each time to another of the 8 hexes down and right of where it
// started (as "Go to" does, or a scroll too far for a strip), or made each time 8 pixels smaller
// each way than the last, 16 times, then as large again (as while a window's edge is dragged):
// the terrain kept for an earlier view is copied where it serves.
void moved_or_resized_redraws(benchmark::State& state, const char* column, bool resize) {
    const std::int32_t origin = view_origin_hex;
    int step = 0;
    quiet_full_redraws(state, column, false, [&] {
        step = step % 16 + 1;
        if (resize) {
            view_width = 1920 - 8 * step;
            view_height = 1080 - 8 * step;
        } else {
            view_origin_hex = origin + (step % 8 + 1) * (board->map_columns + 1);
        }
    });
    view_width = 1920;
    view_height = 1080;
    view_origin_hex = origin;
}

void BM_full_redraw_of_a_moved_view(benchmark::State& state) {
    set_up();
    moved_or_resized_redraws(state, "moved", false);
}
BENCHMARK(BM_full_redraw_of_a_moved_view)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_full_redraw_of_a_resized_view(benchmark::State& state) {
    set_up();
    moved_or_resized_redraws(state, "resized", true);
}
BENCHMARK(BM_full_redraw_of_a_resized_view)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_full_redraw_of_a_resized_view_at_screen_ratio_2(benchmark::State& state) {
    set_up();
    view_pixel_ratio = 2.0;
    moved_or_resized_redraws(state, "resized, scale 2", true);
    view_pixel_ratio = 1.0;
    allocate_map_buffers();
}
BENCHMARK(BM_full_redraw_of_a_resized_view_at_screen_ratio_2)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same on a screen of two device pixels a pixel: four times the pixels, the symbols enlarged.
void BM_full_redraw_at_screen_ratio_2(benchmark::State& state) {
    set_up();
    view_pixel_ratio = 2.0;
    quiet_full_redraws(state, "scale 2");
    view_pixel_ratio = 1.0;
    allocate_map_buffers();
}
BENCHMARK(BM_full_redraw_at_screen_ratio_2)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every piece with a facing marker and two status dots that hold, and a stack definition any
// crowded hex meets; the same redraw as above.
void set_marks(bool on) {
    facing_set_struct set;
    set.direction = 1;
    set.style = 2;
    set.fill_colour = 15;
    set.outline_colour = 0;
    set.size[0] = 4;
    set.size[1] = 6;
    set.size[2] = 8;
    game->facing_set_array = on ? std::vector<facing_set_struct>{set, facing_set_struct{}}
                                : std::vector<facing_set_struct>{facing_set_struct{}};
    for (std::size_t k = 0; k + 1 < game->class_array.size(); ++k)
        game->class_array[k].facing_set = on ? 1 : 0;
    for (int i = 0; i < 32000; ++i)
        game->piece_array[static_cast<std::size_t>(i)].facing = static_cast<std::uint8_t>(on ? 1 + i % 8 : 0);
    for (auto& d : game->status_dots)
        d = status_dot_struct{};
    if (on) {
        game->status_dots[0] = status_dot_struct{1, 0, 12, 1, {3, 5, 7}}; // not moved
        game->status_dots[1] = status_dot_struct{2, 0, 14, 9, {3, 5, 7}}; // not in combat
    }
    stack_def_struct stack;
    stack.stack_symbol = 3;
    stack.required_class = class_end;
    stack.owner = owner_all_players;
    game->stack_def_array = on ? std::vector<stack_def_struct>{stack, stack_def_struct{}}
                               : std::vector<stack_def_struct>{stack_def_struct{}};
}

void BM_full_redraw_with_marks(benchmark::State& state) {
    set_up();
    set_marks(true);
    quiet_full_redraws(state, "with marks");
    set_marks(false);
}
BENCHMARK(BM_full_redraw_with_marks)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The marks on a screen of two device pixels a pixel.
void BM_full_redraw_with_marks_at_screen_ratio_2(benchmark::State& state) {
    set_up();
    set_marks(true);
    view_pixel_ratio = 2.0;
    quiet_full_redraws(state, "marks, scale 2");
    view_pixel_ratio = 1.0;
    allocate_map_buffers();
    set_marks(false);
}
BENCHMARK(BM_full_redraw_with_marks_at_screen_ratio_2)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same redraw over a whole-map bitmap of the zoom: the board's picture, or (where the whole
// board would be too large a bitmap) the part of it up to the view's far corner.
void BM_full_redraw_over_whole_map_bitmap(benchmark::State& state) {
    set_up();
    const int z = static_cast<int>(state.range(0));
    zoom_level = z;
    const long long w = board->hex_width_by_zoom[z], h = board->hex_height_by_zoom[z];
    const long long far_x = (view_origin_hex % columns) * w + view_width + 4 * w;
    const long long far_y = (view_origin_hex / columns) * h + view_height + 4 * h;
    const int bw = static_cast<int>(std::min<long long>(columns * w + sizes[z], far_x));
    const int bh = static_cast<int>(std::min<long long>(rows * h + sizes[z], far_y));
    whole_map_bitmaps[z] = bitmap(bw, bh);
    canvas(whole_map_bitmaps[z]).fill_rect(0, 0, bw, bh, make_rgb(90, 140, 60));
    state.counters["bitmap_mpixels"] = static_cast<double>(bw) * bh / 1e6;
    quiet_full_redraws(state, "whole-map bitmap");
    whole_map_bitmaps[z] = bitmap();
}
BENCHMARK(BM_full_redraw_over_whole_map_bitmap)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_single_hex_redraw(benchmark::State& state) {
    set_up();
    zoom_level = static_cast<int>(state.range(0));
    plain_copy_ms_at(view_pixel_ratio);
    const std::int32_t hex = view_origin_hex + 10 * columns + 10;
    const auto start = bench_clock::now();
    for (auto _ : state) {
        map_just_redrawn = 0;
        redraw_hex(hex);
    }
    report(state, start);
}
BENCHMARK(BM_single_hex_redraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One-hex redraws of hex (5,5) at zoom 0 on the board and pieces as they are; afterwards the
// large board of the other benchmarks again.
void one_hex_redraws(benchmark::State& state) {
    view_origin_hex = 0;
    zoom_level = 0;
    allocate_map_buffers();
    redraw_map();
    const std::int32_t hex = 5 * columns + 5;
    plain_copy_ms_at(view_pixel_ratio);
    const auto start = bench_clock::now();
    for (auto _ : state) {
        map_just_redrawn = 0;
        redraw_hex(hex);
    }
    report(state, start);
    const std::int32_t pieces = game->piece_end_index;
    state.counters["pieces"] = pieces;
    columns = 300;
    rows = 200;
    build_board();
    build_pieces();
    view_origin_hex = 40 * columns + 40;
}

// A one-hex redraw on a board of 600 and of 60,000 hexes with the same 400 pieces around the
// hex in view: the cost should follow what is drawn, not the board.
void BM_single_hex_redraw_by_board_size(benchmark::State& state) {
    set_up();
    const bool small = state.range(0) == 600;
    columns = small ? 30 : 300;
    rows = small ? 20 : 200;
    build_board();
    build_pieces();
    std::fill(board->hex_piece_counts.begin(), board->hex_piece_counts.end(), 0);
    game->piece_array.resize(401);
    for (int i = 0; i < 400; ++i) {
        piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        p.location = (i / 40) * columns + (i % 40) % 10; // 4 per hex in the corner 10 x 10
        ++board->hex_piece_counts[static_cast<std::size_t>(p.location)];
    }
    game->piece_array.back() = piece_struct{};
    game->piece_array.back().location = location_end;
    game->piece_end_index = 400;
    one_hex_redraws(state);
}
BENCHMARK(BM_single_hex_redraw_by_board_size)->Arg(600)->Arg(60000)->Unit(benchmark::kMillisecond);

// A one-hex redraw (4 pieces in the hex) in a small game (600 hexes, 320 pieces) and in the limit
// game (60,000 hexes, 32,000 pieces): the cost should follow the hex, not the game.
void BM_single_hex_redraw_by_game_size(benchmark::State& state) {
    set_up();
    const bool small = state.range(0) == 600;
    columns = small ? 30 : 300;
    rows = small ? 20 : 200;
    build_board();
    build_pieces();
    if (small) {
        game->piece_array.resize(321);
        game->piece_array.back() = piece_struct{};
        game->piece_array.back().location = location_end;
        game->piece_end_index = 320;
        std::fill(board->hex_piece_counts.begin(), board->hex_piece_counts.end(), 0);
        for (int i = 0; i < 320; ++i)
            ++board->hex_piece_counts[static_cast<std::size_t>(game->piece_array[static_cast<std::size_t>(i)].location)];
    }
    one_hex_redraws(state);
}
BENCHMARK(BM_single_hex_redraw_by_game_size)->Arg(600)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_plain_copy(benchmark::State& state) {
    set_up();
    bitmap source(1920, 1080), target(1922, 1082);
    canvas c(target);
    plain_copy_ms_at(view_pixel_ratio);
    const auto start = bench_clock::now();
    for (auto _ : state)
        c.copy_bits(0, 0, 1920, 1080, source, 0, 0, raster_op::srccopy);
    report(state, start);
}
BENCHMARK(BM_plain_copy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const int code = run_benchmarks(argc, argv);
    print_redraw_table();
    return code;
}
