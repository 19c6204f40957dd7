/*
 * Checks the map drawing against pixels. Symbol strips are built in code from solid colours, so a
 * probed pixel names the layer that drew it. Boards of chosen grid and size are built the same
 * way, and pieces go straight into the game arrays. Most cases set a scene, run redraw_map or a
 * partial redraw, and read screen_save_bitmap at offsets from a hex's corner as found by
 * hex_to_screen_xy. Other cases cover canvas raster operations and font names, symbol offsets, the
 * base map list and its status window, and screenshots of the main window. A long random case
 * compares each full redraw after many kinds of change with a drawing from nothing.
 */
#include "board_lines.h"
#include "test_support.h"

#include "data/current_player.h"

#include "data/base_maps.h"
#include "data/board_resize.h"
#include "data/command_state.h"
#include "data/draw_marks.h"
#include "data/game_settings.h"
#include "data/los_settings.h"
#include "data/map_file.h"
#include "data/options.h"
#include "data/view_state.h"
#include "mainwin/forms/load_base_map_status_form.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/colour_table.h"
#include "mainwin/map_draw.h"
#include "mainwin/settings_files.h"
#include "mainwin/view_geometry.h"
#include "platform/bitmap_qt.h"
#include "platform/canvas.h"
#include "platform/progress.h"
#include "ui_main_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QApplication>
#include <QImage>
#include <QLabel>

#include <fstream>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <random>

namespace {

// The symbol size at zoom 0, 1 and 2; s() picks the one for zoom_level, and the strips and probe
// offsets are all built from it.
constexpr int cell_sizes[3] = {20, 40, 60};
constexpr colour_rgb red = make_rgb(200, 0, 0), green = make_rgb(0, 200, 0), blue = make_rgb(0, 0, 200),
                     yellow = make_rgb(230, 230, 0), magenta = make_rgb(200, 0, 200),
                     cyan = make_rgb(0, 200, 200), orange = make_rgb(250, 150, 0),
                     grey = make_rgb(90, 90, 90), purple = make_rgb(120, 0, 160),
                     white = make_rgb(255, 255, 255), black = 0;
constexpr colour_rgb background = make_rgb(128, 64, 0); // colour_table entry 13

// Terrain symbols of the test set.
enum { t_red, t_green_inner, t_blue, t_grid_dot, t_overlay_corner, t_blue_inner, terrain_count };
// Piece symbols.
enum { p_cyan, p_orange, p_grey, p_big_purple, p_yellow, piece_count };

class map_draw_test : public fresh_game_test {
protected:
    // Puts every global the drawing reads into a known state: zoom 0, origin hex 0, a 300 by 200
    // view, no operation, no pending full-screen redraw, no line-of-sight hexes (-1) and empty
    // piece marks. This way one case's leftovers cannot change another's pixels.
    void SetUp() override {
        fresh_game_test::SetUp();
        reset_game_settings();
        reset_command_state();
        zoom_level = 0;
        view_origin_hex = 0;
        view_width = 300;
        view_height = 200;
        operation_mode = 0;
        redraw_entire_screen = 0;
        map_just_redrawn = 0;
        los_check.spotter_hex = los_check.target_hex = -1;
        for (auto& m : selected_piece_marks)
            m = piece_mark{};
    }
    // Also clears the hooks, since they capture locals of the case. The cases that change the view
    // size or pixel ratio put those back themselves.
    void TearDown() override {
        reset_game_settings();
        reset_command_state();
        zoom_level = 0;
        view_origin_hex = 0;
        operation_mode = 0;
        redraw_entire_screen = 0;
        map_just_redrawn = 0;
        map_screen_update_hook = nullptr;
        map_clear_info_panels_hook = nullptr;
    }

    // A set whose symbols are solid colours on black, so that probes are unambiguous. The
    // masks are white with a black shape: mask 1 the inner square, 2 the centre dot, 3 the
    // top-left corner.
    static void build_symbols(bool hex_shape) {
        *symbols = symbol_state{};
        // For each zoom with cell size s, the terrain strip holds terrain_count cells side by
        // side, the mask strip three, and the piece strip one 2s-wide slot per piece. Small pieces
        // are s/2 square and the big purple one is 2s square. At s = 20, t_blue covers x 40 to 59
        // of its strip and p_orange x 40 to 49.
        symbol_state& set = *symbols;
        set.hex_shape = hex_shape ? 1 : 0;
        set.terrain_symbol_count = terrain_count;
        set.piece_symbol_count = piece_count;
        set.mask_symbol_count = 3;
        set.terrain_symbols.resize(terrain_count);
        set.piece_symbols.resize(piece_count);
        set.mask_symbols.resize(3);
        for (int z = 0; z < 3; ++z) {
            const int s = cell_sizes[z];
            set.hex_size_by_zoom[z] = s;
            set.largest_piece_width[z] = 2 * s - 1;
            set.largest_piece_height[z] = 2 * s - 1;
            // Edges are inclusive: a cell at left 40 of width 20 gets right 59. Top is always 0,
            // because every strip is a single row of cells.
            auto place = [z](symbol_struct& sym, int left, int width, int height) {
                sym.left[z] = left;
                sym.top[z] = 0;
                sym.right[z] = left + width - 1;
                sym.bottom[z] = height - 1;
            };
            for (int k = 0; k < terrain_count; ++k)
                place(set.terrain_symbols[k], k * s, s, s);
            for (int k = 0; k < 3; ++k)
                place(set.mask_symbols[k], k * s, s, s);
            for (int k = 0; k < piece_count; ++k)
                place(set.piece_symbols[k], k * 2 * s, k == p_big_purple ? 2 * s : s / 2,
                      k == p_big_purple ? 2 * s : s / 2);

            bitmap& t = set.strips[symbol_kind_terrain][z];
            t = bitmap(terrain_count * s, s);
            canvas tc(t);
            // q = s / 4, so at s = 20 the green and blue-inner squares span 5 to 14 of their cell
            // and the magenta corner spans 1 to 4.
            const int q = s / 4;
            tc.fill_rect(t_red * s, 0, s, s, red);
            tc.fill_rect(t_green_inner * s + q, q, s - 2 * q, s - 2 * q, green);
            tc.fill_rect(t_blue * s, 0, s, s, blue);
            // A 2 by 2 dot at s/2 - 1 and s/2, so centre() at s/2 lands on it whenever the grid is
            // drawn.
            tc.fill_rect(t_grid_dot * s + s / 2 - 1, s / 2 - 1, 2, 2, yellow);
            tc.fill_rect(t_overlay_corner * s + 1, 1, q - 1, q - 1, magenta);
            tc.fill_rect(t_blue_inner * s + q, q, s - 2 * q, s - 2 * q, blue);

            bitmap& m = set.strips[symbol_kind_mask][z];
            m = bitmap(3 * s, s);
            canvas mc(m);
            // A masked draw ANDs the destination with the mask and then ORs the symbol on. White
            // keeps what is under it; black clears it so the symbol's colour shows. The black
            // around each shape in the terrain strip adds nothing under OR.
            mc.fill_rect(0, 0, 3 * s, s, white);
            mc.fill_rect(q, q, s - 2 * q, s - 2 * q, black);
            mc.fill_rect(s + s / 2 - 1, s / 2 - 1, 2, 2, black);
            mc.fill_rect(2 * s + 1, 1, q - 1, q - 1, black);

            bitmap& p = set.strips[symbol_kind_piece][z];
            p = bitmap(piece_count * 2 * s, 2 * s);
            canvas pc(p);
            const colour_rgb piece_colours[piece_count] = {cyan, orange, grey, purple, yellow};
            for (int k = 0; k < piece_count; ++k)
                pc.fill_rect(k * 2 * s, 0, k == p_big_purple ? 2 * s : s / 2,
                             k == p_big_purple ? 2 * s : s / 2, piece_colours[k]);
        }
        // Mask numbers count from 1, with 0 meaning none; t_red and t_blue keep 0 and are copied
        // whole.
        set.terrain_symbols[t_green_inner].mask = 1;
        set.terrain_symbols[t_grid_dot].mask = 2;
        set.terrain_symbols[t_overlay_corner].mask = 3;
        set.terrain_symbols[t_blue_inner].mask = 1;
    }

    static void build_board(int grid, int columns, int rows) {
        *board = board_state{};
        // Every hex starts as t_red with no second terrain (9999 is beyond the set), and every
        // list ends with a default record. Line type 3 differs from type 1 only in its last field,
        // and the cases expect hexlines of type 3 not to be drawn.
        board_state& b = *board;
        b.grid_type = static_cast<std::uint8_t>(grid);
        b.map_columns = columns;
        b.map_rows = rows;
        b.hex_count = columns * rows;
        hex_struct h;
        h.terrain = t_red;
        h.second_terrain = 9999; // no second terrain
        b.hex_array.assign(static_cast<std::size_t>(b.hex_count), h);
        b.hex_piece_counts.assign(static_cast<std::size_t>(b.hex_count), 0);
        b.hexline_type_array.resize(4);
        b.hexline_type_array[1] = hexline_type_struct{14, {1, 1, 1}, {}, 1};
        b.hexline_type_array[2] = hexline_type_struct{14, {3, 3, 3}, {}, 4};
        b.hexline_type_array[3] = hexline_type_struct{14, {1, 1, 1}, {}, 0};
        b.hexside_array = {hexside_struct{}};
        b.hexline_array = {hexline_struct{}};
        b.grid_symbol = grid_symbol_none;
        // The cell pitch per zoom comes from the symbol sizes and shape, so the symbols must be
        // built first. The outline tables are then marked as not built, so they are made again for
        // these sizes.
        derive_hex_cell_sizes(b, symbols->hex_size_by_zoom, symbols->hex_shape != 0);
        mark_hex_outline_tables_not_built();
    }

    // Symbols come first because build_board reads their sizes.
    void scene(int grid, bool hex_shape = false, int columns = 8, int rows = 6) {
        build_symbols(hex_shape);
        build_board(grid, columns, rows);
    }

    // Player 0, the only one, keeps his pieces hidden and has no hidden symbol of his own.
    static void one_player_who_hides() {
        // end is a default record that closes the player list.
        player_struct owner, end;
        set_name(owner.name, "Owner");
        owner.flags = player_flag_uses_hidden;
        owner.default_hidden_symbol = 30001;
        game->player_array = {owner, end};
    }

    // Gives each piece its own class, so a case can change one piece's symbol, owner or hidden
    // symbol alone. The hex's piece count is raised to match; cases that move pieces adjust
    // hex_piece_counts in the same way.
    static int add_unit(int symbol, std::int32_t hex, int owner = 0) {
        int c = add_class();
        class_struct& k = game->class_array[static_cast<std::size_t>(c)];
        k.symbol = symbol;
        k.owner = static_cast<std::uint8_t>(owner);
        k.facing_set = 0;
        k.value_types[0] = 0;
        int p = add_piece();
        piece_struct& piece = game->piece_array[static_cast<std::size_t>(p)];
        piece.class_index = c;
        piece.location = hex;
        piece.flags = 0;
        piece.hidden = 0;
        piece.value_types[0] = 0;
        ++board->hex_piece_counts[static_cast<std::size_t>(hex)];
        return p;
    }

    // The hex's top-left corner in view pixels, for the current zoom and origin.
    static std::pair<int, int> xy(std::int32_t hex) {
        int x = 0, y = 0;
        hex_to_screen_xy(hex, x, y);
        return {x, y};
    }
    static int s() { return cell_sizes[zoom_level]; }
    // The screen copy's pixel at an offset from a hex's top-left corner.
    static colour_rgb at(std::int32_t hex, int dx, int dy) {
        auto [x, y] = xy(hex);
        return pixel_of(screen_save_bitmap, x + dx, y + dy);
    }
    // At s = 20 this reads pixel (10, 10) of the hex's cell.
    static colour_rgb centre(std::int32_t hex) { return at(hex, s() / 2, s() / 2); }
    // The view's pixels that differ between an earlier copy of the screen copy and the screen copy.
    static int differing_from_shown(const bitmap& earlier) {
        // Only the view is compared, since the screen copy is 2 pixels wider and taller than the
        // view.
        int n = 0;
        for (int y = 0; y < view_height; ++y)
            for (int x = 0; x < view_width; ++x)
                n += pixel_of(earlier, x, y) != pixel_of(screen_save_bitmap, x, y);
        return n;
    }
    static int count_colour(int x, int y, int w, int h, colour_rgb c) {
        // Counts in the screen copy, with coordinates in view pixels; used where a shape is judged
        // by how many pixels have its colour.
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (pixel_of(screen_save_bitmap, i, j) == c) ++n;
        return n;
    }
};

TEST(canvas_test, raster_operations_combine_pixel_values_exactly) {
    struct row {
        raster_op op;
        colour_rgb expected;
    };
    // With dest 0x123456 and src 0x0F0FF0, AND gives 0x020450, OR gives 0x1F3FF6, and the inverted
    // source cut to 24 bits is 0xF0F00F. Only the 2 by 2 block at 1,1 may change.
    const colour_rgb dest = 0x123456, src = 0x0F0FF0;
    const row table[] = {{raster_op::srccopy, src},
                         {raster_op::srcand, dest & src},
                         {raster_op::srcpaint, dest | src},
                         {raster_op::notsrccopy, ~src & 0xFFFFFFu}};
    for (const row& r : table) {
        bitmap d(4, 4), from(4, 4);
        canvas dc(d), fc(from);
        dc.fill_rect(0, 0, 4, 4, dest);
        fc.fill_rect(0, 0, 4, 4, src);
        dc.copy_bits(1, 1, 2, 2, from, 0, 0, r.op);
        EXPECT_EQ(pixel_of(d, 1, 1), r.expected);
        EXPECT_EQ(pixel_of(d, 2, 2), r.expected);
        EXPECT_EQ(pixel_of(d, 0, 0), dest) << "outside the block";
        EXPECT_EQ(pixel_of(d, 3, 3), dest) << "outside the block";
    }
}

TEST(canvas_test, copies_are_clipped_and_may_overlap_within_one_bitmap) {
    // The pixels hold 1 to 10. Copying the row 2 to the right within the same bitmap must read it
    // as it was before: positions 2 to 9 get 1 to 8, the two pixels that would fall past the edge
    // are dropped, and 0 and 1 stay. A copy that read its own writes would repeat 1, 2 along the
    // row.
    bitmap b(10, 1);
    canvas c(b);
    for (int i = 0; i < 10; ++i)
        c.fill_rect(i, 0, 1, 1, static_cast<colour_rgb>(i + 1));
    c.copy_bits(2, 0, 10, 1, b, 0, 0, raster_op::srccopy); // shift right by 2, past the edge
    const colour_rgb expected[10] = {1, 2, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pixel_of(b, i, 0), expected[i]) << i;
    c.copy_bits(-5, -5, 3, 3, b, 0, 0, raster_op::srccopy); // wholly outside: nothing
    // With source x at -2, the first two columns have no source and are clipped from the
    // destination as well. Only destination 2 and 3 take source 0 and 1, that is 1 and 2, and
    // pixel 0 keeps its 1.
    c.copy_bits(0, 0, 4, 1, b, -2, 0, raster_op::srccopy);  // source partly outside
    EXPECT_EQ(pixel_of(b, 2, 0), 1u);
    EXPECT_EQ(pixel_of(b, 0, 0), 1u);
}

TEST(canvas_test, font_names) {
    // A name is a point size, a face, and any of Bold, Italic and Underline, separated by dots.
    font_spec f = parse_font_name("8.MS Sans Serif.Bold");
    EXPECT_EQ(f.point_size, 8);
    EXPECT_EQ(f.face, "MS Sans Serif");
    EXPECT_TRUE(f.bold);
    EXPECT_FALSE(f.italic);
    f = parse_font_name("10.Times New Roman.Italic.Underline");
    EXPECT_EQ(f.point_size, 10);
    EXPECT_EQ(f.face, "Times New Roman");
    EXPECT_TRUE(f.italic && f.underline && !f.bold);
    f = parse_font_name("12.System.Bold");
    EXPECT_EQ(f.face, "System");
    EXPECT_TRUE(f.bold);
    // Text in the misspelt fixed-width face still draws.
    bitmap b(60, 20);
    canvas c(b);
    c.set_font("8.Courrier.Bold");
    c.set_text_colour(white);
    c.draw_text(0, 0, 60, 20, "A*", text_h_align::left, text_v_align::top);
    // Counts lit pixels rather than matching glyphs, so any face that draws the text passes.
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            lit += pixel_of(b, x, y) == white;
    EXPECT_GT(lit, 5);
}

// Terrain copied, second terrain through its mask (AND then OR): the inner square shows the
// second terrain, the rest of the hex the first; on every grid type, square or hex-shaped.
TEST_F(map_draw_test, terrain_and_masked_second_terrain_on_every_grid) {
    // Every grid type in square and hex shape. Hex 2 * 8 + 3 is column 3 of row 2 on the 8-column
    // board, and 3 * 8 + 2 is column 2 of row 3. This checks an odd column and an odd row, where
    // grids may offset cells.
    for (int grid : {1, 2, 3})
        for (bool hex_shape : {false, true}) {
            SCOPED_TRACE("grid " + std::to_string(grid) + (hex_shape ? " hex-shaped" : " square"));
            scene(grid, hex_shape);
            const std::int32_t hex = 2 * 8 + 3; // odd column, even row
            const std::int32_t odd_row_hex = 3 * 8 + 2;
            for (std::int32_t h : {hex, odd_row_hex})
                board->hex_array[static_cast<std::size_t>(h)].second_terrain = t_green_inner;
            redraw_map();
            for (std::int32_t h : {hex, odd_row_hex}) {
                EXPECT_EQ(centre(h), green);
                // s/4 - 2 lies left of the inner square, which starts at s/4: at s = 20, x is 3
                // against 5.
                EXPECT_EQ(at(h, s() / 4 - 2, s() / 2), red) << "outside the mask's shape";
            }
            EXPECT_EQ(centre(hex + 1), red) << "a hex without a second terrain";
            // The view's last pixel lies past the 8 by 6 board, where the board's background
            // colour is drawn.
            EXPECT_EQ(pixel_of(screen_save_bitmap, 299, 199), background) << "past the board";
        }
}

TEST_F(map_draw_test, first_terrain_is_masked_unless_plain_or_the_second_display_flag_is_set) {
    scene(3);
    // t_blue_inner has mask 1, so only its inner square comes through and the hex's corner keeps
    // the background. With display_flag_2 set the whole cell is copied, and its corner shows the
    // strip's black.
    board->hex_array[9].terrain = t_blue_inner; // has a mask
    redraw_map();
    EXPECT_EQ(centre(9), blue);
    EXPECT_EQ(at(9, 1, 1), background) << "masked: the board's background shows through";
    symbols->display_flag_2 = 1;
    redraw_map();
    EXPECT_EQ(at(9, 1, 1), black) << "copied straight";
}

TEST_F(map_draw_test, layer_order_from_the_map_decides_what_covers_what) {
    scene(1);
    board->hex_array[10].second_terrain = t_green_inner;
    redraw_map();
    EXPECT_EQ(centre(10), green);
    // draw_layer_order lists the layers in drawing order; swapping the first two draws the terrain
    // after the second terrain, so the terrain covers it.
    std::uint8_t reversed[8] = {1, 0, 2, 3, 4, 5, 6, 7};
    std::memcpy(board->draw_layer_order, reversed, 8);
    redraw_map();
    EXPECT_EQ(centre(10), red) << "the terrain copied over the second terrain";
    // Layer numbers from a damaged file draw nothing rather than something undefined.
    std::uint8_t damaged[8] = {0, 200, 255, 9, 8, 7, 6, 1};
    std::memcpy(board->draw_layer_order, damaged, 8);
    redraw_map();
    EXPECT_EQ(centre(10), green);
}

TEST_F(map_draw_test, fast_draw_at_zoom_0_leaves_out_the_fast_layers) {
    scene(3);
    const std::int32_t hex = 9;
    hex_struct& h = board->hex_array[hex];
    // Flags 8 count one overlay and 4 marks hexsides; sides 128 is the whole upper side, probed at
    // s/2 + 3 on row 0. Only zoom 0 with fast drawing leaves out the overlay and the hexside,
    // while the grid dot shows in every row.
    h.flags = 8 | 4; // one overlay, hexsides
    board->hex_overlay_array = {hex_overlay_struct{hex, t_overlay_corner}};
    board->hexside_array = {hexside_struct{hex, 1, 128}, hexside_struct{}};
    board->grid_symbol = t_grid_dot;
    struct row {
        int zoom;
        int fast;
        bool extras;
    };
    for (row r : {row{0, 1, false}, row{0, 0, true}, row{1, 1, true}, row{2, 1, true}}) {
        SCOPED_TRACE("zoom " + std::to_string(r.zoom) + " fast " + std::to_string(r.fast));
        zoom_level = r.zoom;
        game_settings.fast_draw_on = static_cast<std::uint8_t>(r.fast);
        redraw_map();
        EXPECT_EQ(at(hex, 2, 2), r.extras ? magenta : red) << "overlay";
        EXPECT_EQ(at(hex, s() / 2 + 3, 0), r.extras ? white : red) << "hexside";
        EXPECT_EQ(centre(hex), yellow) << "the grid is always drawn";
    }
}

TEST_F(map_draw_test, overlays_are_checked_and_limited_to_the_count_in_the_flags) {
    scene(3);
    // The overlay count is the flags divided by 8. Hex 9 has one overlay counted but two records,
    // so its second record is left out. Hex 10 counts two, but its records name symbols 9999 and
    // -3, which the set lacks.
    board->hex_array[9].flags = 8; // one overlay counted, two records
    board->hex_array[10].flags = 8 * 2;
    board->hex_overlay_array = {hex_overlay_struct{9, t_overlay_corner}, hex_overlay_struct{9, t_blue},
                                hex_overlay_struct{10, 9999}, hex_overlay_struct{10, -3}};
    // 70000 is past the set's terrain symbols, so no grid dot covers centre().
    board->grid_symbol = 70000; // beyond the set: no grid
    redraw_map();
    EXPECT_EQ(at(9, 2, 2), magenta);
    EXPECT_EQ(centre(9), red) << "the second record is past the count";
    EXPECT_EQ(centre(10), red) << "symbols the set does not have are left out";
}

TEST_F(map_draw_test, masks_by_number_minus_one_and_bad_numbers_are_refused) {
    build_symbols(false);
    symbol_struct s;
    // mask_for maps mask n to mask_symbols[n - 1], so 1 gives the first and 3 the last. 0, 4 (past
    // the three masks), 300 and -1 all give null.
    s.mask = 0;
    EXPECT_EQ(mask_for(s), nullptr);
    s.mask = 1;
    EXPECT_EQ(mask_for(s), &symbols->mask_symbols[0]);
    s.mask = 3;
    EXPECT_EQ(mask_for(s), &symbols->mask_symbols[2]);
    for (int bad : {4, 300, -1}) {
        s.mask = bad;
        EXPECT_EQ(mask_for(s), nullptr) << bad;
    }
    // A second terrain whose mask number names no mask is still drawn, as a plain copy.
    build_board(3, 8, 6);
    symbols->terrain_symbols[t_blue].mask = 200;
    board->hex_array[9].second_terrain = t_blue;
    redraw_map();
    EXPECT_EQ(at(9, 1, 1), blue);
}

TEST_F(map_draw_test, hexsides_in_hex_and_square_form) {
    struct row {
        bool hex_shape;
        int sides;
        int dx, dy;   // a pixel on the line
        int ndx, ndy; // a pixel not on it
    };
    // s = 20, f = 4, h = 10.
    const row table[] = {
        {true, 4, 10, 0, 2, 0},     // upper side, blunted corners
        {true, 1, 2, 15, 0, 18},    // lower-left slant (0,10)-(4,20)
        {false, 1, 0, 15, 0, 5},    // lower half of the left side
        {false, 128, 10, 0, 10, 2}, // whole upper side
        {false, 64, 0, 5, 3, 5},    // whole left side
    };
    // Each row puts one hexside record on hex 9, then probes one pixel on the expected line and
    // one off it. In hex shape the upper side runs from f to s - f, 4 to 16, so (2, 0) is off it.
    for (const row& r : table) {
        SCOPED_TRACE("sides " + std::to_string(r.sides) + (r.hex_shape ? " hex" : " square"));
        scene(3, r.hex_shape);
        board->hex_array[9].flags = 4;
        board->hexside_array = {hexside_struct{9, 1, static_cast<std::uint8_t>(r.sides)}, hexside_struct{}};
        redraw_map();
        EXPECT_EQ(at(9, r.dx, r.dy), white);
        EXPECT_NE(at(9, r.ndx, r.ndy), white);
    }
}

TEST_F(map_draw_test, hexlines_and_line_styles) {
    scene(3);
    // Flag 1 marks a hex as having hexlines. The three records use line types 1, 2 and 3 with the
    // same direction byte, 128.
    board->hex_array[9].flags = 1;
    board->hex_array[12].flags = 1;
    board->hex_array[20].flags = 1;
    board->hexline_array = {hexline_struct{9, 1, 1, 128}, hexline_struct{12, 2, 1, 128},
                            hexline_struct{20, 3, 1, 128}, hexline_struct{}};
    redraw_map();
    // Top middle to bottom middle through the centre.
    EXPECT_EQ(at(9, 10, 2), white);
    EXPECT_EQ(at(9, 10, 17), white);
    // (12, 10) is two pixels right of the one-pixel line at x 10.
    EXPECT_NE(at(9, 12, 10), white);
    // Dashed, three pixels wide: three parallel one-pixel lines with gaps.
    const auto [x, y] = xy(12);
    // Type 2 has pen width 3, so columns 9 to 11 carry the line. Columns 9 and 11 show dashes, the
    // middle column has gaps, and column 12 stays clear.
    EXPECT_GT(count_colour(x + 9, y, 1, 20, white), 3);
    EXPECT_GT(count_colour(x + 11, y, 1, 20, white), 3);
    EXPECT_LT(count_colour(x + 10, y, 1, 20, white), 20) << "gaps of the dashes";
    EXPECT_EQ(count_colour(x + 12, y, 1, 20, white), 0);
    // A type not in use is not drawn.
    const auto [x2, y2] = xy(20);
    EXPECT_EQ(count_colour(x2, y2, 20, 20, white), 0);
    // Hidden by the menu option.
    game_settings.draw_options[1] = 0;
    redraw_map();
    EXPECT_EQ(at(9, 10, 2), red);
}

TEST_F(map_draw_test, place_name_label_of_the_first_record_only) {
    scene(3);
    const std::int32_t hex = 2 * 8 + 3;
    // Flag 2 marks a place name. Both records are on one hex; only the first gets a label, placed
    // below the hex, and its terrain symbol is drawn.
    board->hex_array[hex].flags = 2;
    placename_struct first;
    first.hex = hex;
    first.terrain = t_overlay_corner;
    set_name(first.name, "Ab");
    first.colour = 14;
    first.font_size[0] = 8;
    first.label_position[0] = 1; // below
    placename_struct second = first;
    second.label_position[0] = 2; // above
    board->placename_array = {first, second};
    redraw_map();
    const auto [x, y] = xy(hex);
    // The probe box is 2 * 3 * 8 = 48 wide and 24 high, centred on the hex's middle at x + 10 and
    // starting at y + 20, the bottom of the 20-pixel cell.
    const int W = 2 * 3 * 8, H = 3 * 8;
    EXPECT_GT(count_colour(x + 10 - W / 2, y + 20, W, H, white), 5) << "below the hex";
    EXPECT_EQ(count_colour(x + 10 - W / 2, y - H, W, H, white), 0) << "the second record has no label";
    EXPECT_EQ(at(hex, 2, 2), magenta) << "the record's symbol";

    // Too small at this zoom, no position at this zoom, or names hidden: no label, symbol kept.
    for (int variant = 0; variant < 3; ++variant) {
        // Each variant starts from the first record with names shown and changes one thing: a font
        // size of 5 at zoom 0, label position 0, or draw_options[3] = 0. The label goes, but the
        // symbol stays.
        board->placename_array[0] = first;
        game_settings.draw_options[3] = 1;
        if (variant == 0) board->placename_array[0].font_size[0] = 5;
        if (variant == 1) board->placename_array[0].label_position[0] = 0;
        if (variant == 2) game_settings.draw_options[3] = 0;
        redraw_map();
        EXPECT_EQ(count_colour(x + 10 - W / 2, y + 20, W, H, white), 0) << variant;
        EXPECT_EQ(at(hex, 2, 2), magenta) << variant;
    }
}

TEST_F(map_draw_test, a_block_redraw_keeps_the_labels_that_reach_into_it_from_outside) {
    // A 14 by 6 board; draw_map_block(1 * 14 + 5, 3, 3) redraws columns 5 to 7 of rows 1 to 3.
    // Terrain 63000 is past the set, so these place names draw no symbol and only their labels are
    // white.
    scene(3, false, 14, 6);
    auto town = [](std::int32_t hex, const char* name, int position) {
        board->hex_array[static_cast<std::size_t>(hex)].flags = 2;
        placename_struct p;
        p.hex = hex;
        p.terrain = 63000;
        set_name(p.name, name);
        p.colour = 14;
        p.font_size[0] = 8;
        p.label_position[0] = static_cast<std::uint8_t>(position);
        return p;
    };
    // Labels from the left, from the right and from above reach into the block of columns 5..7,
    // rows 1..3; a hex's second record has no label, not even one reaching in.
    const std::int32_t west = 2 * 14 + 1, east = 2 * 14 + 12, north = 0 * 14 + 6;
    board->placename_array = {town(west, "Westmarch Abbey", 8), town(west, "Twice Twice Twice", 8),
                              town(east, "Eastmarch Abbey", 7), town(north, "No label here", 0),
                              town(north, "Northgate", 1),      town(north + 14, "Mill", 0)};
    // The default record ends the list.
    board->placename_array.push_back(placename_struct{});
    redraw_map();
    auto screen = [] {
        std::vector<colour_rgb> v;
        for (int y = 0; y < view_height; ++y)
            for (int x = 0; x < view_width; ++x)
                v.push_back(pixel_of(screen_save_bitmap, x, y));
        return v;
    };
    const auto whole = screen();
    const auto [x, y] = xy(2 * 14 + 6);
    // Checks that labels really cross the block: row 2 from column 5 for three cells. If no label
    // reached the block, the comparison below would prove nothing.
    ASSERT_GT(count_colour(x - 10, y, 3 * 20, 20, white), 5) << "the labels cross the block";

    // Cleared so the block redraw runs as it would after a later change, not just after a full
    // redraw.
    map_just_redrawn = 0;
    draw_map_block(1 * 14 + 5, 3, 3);
    EXPECT_TRUE(screen() == whole) << "the block redraw matches the full redraw";
}

TEST_F(map_draw_test, label_fonts_from_the_style_byte) {
    placename_struct p;
    p.font_size[0] = 8;
    p.font_size[2] = 12;
    struct row {
        int style, zoom;
        const char* font;
    };
    // The style byte adds Bold, Italic and Underline for 16, 32 and 64, and its low bits pick the
    // face; 9, 0 and 128 fall back to the default face. The point size is the font_size of the
    // zoom asked for, so zoom 2 gives 12.
    const row table[] = {
        {1 | 16, 0, "8.Courrier.Bold"},
        {3 | 16 | 32 | 64, 2, "12.MS Sans Serif.Bold.Italic.Underline"},
        {7 | 16, 0, "8.System.Bold"},
        {8 | 32, 0, "8.Times New Roman.Italic"},
        {9, 0, "8.Arial"},
        {0, 0, "8.Arial"},
        {128 | 16, 0, "8.Arial.Bold"},
    };
    for (const row& r : table) {
        p.style = static_cast<std::uint8_t>(r.style);
        EXPECT_EQ(place_name_font(p, r.zoom), r.font) << r.style;
    }
}

TEST_F(map_draw_test, pieces_in_each_slot_mode) {
    // Offsets are from the hex's corner; negative ones lie on neighbouring hexes, where a centred
    // big piece spreads.
    struct probe {
        int dx, dy;
        colour_rgb colour;
    };
    // In mode 200 the 40-pixel piece is centred on the 20-pixel cell and starts at -10, covering
    // -10 to 29, so 29 is purple and 31 is red. Mode 1 puts it at the corner, covering 0 to 39.
    struct row {
        const char* name;
        int mode;
        std::vector<int> symbols; // by piece index; the last index is collected first
        std::vector<probe> probes;
    };
    // s = 20: a small piece is 10 x 10, the big one 40 x 40.
    const std::vector<row> table = {
        {"one inside", 1, {p_cyan}, {{10, 10, cyan}, {2, 2, red}}},
        {"one centred", 200, {p_cyan}, {{10, 10, cyan}, {2, 2, red}}},
        {"big inside starts at the corner",
         1,
         {p_big_purple},
         {{1, 1, purple}, {-2, 1, red}, {38, 38, purple}}},
        {"big centred spreads", 200, {p_big_purple}, {{-9, -9, purple}, {29, 29, purple}, {31, 31, red}}},
        {"four slots, one", 4, {p_cyan}, {{10, 10, cyan}}},
        {"four slots, two", 4, {p_cyan, p_orange}, {{5, 10, orange}, {15, 10, cyan}}},
        {"four slots, three", 4, {p_cyan, p_orange, p_grey}, {{5, 5, grey}, {15, 5, orange}, {10, 15, cyan}}},
        {"four slots, four",
         4,
         {p_cyan, p_orange, p_grey, p_yellow},
         {{5, 5, yellow}, {15, 5, grey}, {5, 15, orange}, {15, 15, cyan}}},
        {"five reuse the first slot",
         4,
         {p_yellow, p_cyan, p_orange, p_grey, p_big_purple},
         {{5, 5, yellow}, {15, 5, grey}, {5, 15, orange}, {15, 15, cyan}, {25, 25, purple}}},
        {"overlay stack mode", 104, {p_cyan, p_orange}, {{5, 10, orange}, {15, 10, cyan}}},
    };
    // Pieces are collected from the highest index down and fill the slots top left, top right,
    // bottom left, bottom right. With five pieces, the big purple one takes the first slot, and
    // yellow, index 0, takes it again. Yellow is drawn over the purple piece, whose part at 25, 25
    // still shows.
    for (const row& r : table) {
        SCOPED_TRACE(r.name);
        // A new game for each row, so pieces from earlier rows are gone.
        new_game();
        scene(3);
        game_settings.symbols_per_hex[0] = static_cast<std::uint8_t>(r.mode);
        const std::int32_t hex = 2 * 8 + 3;
        for (int sym : r.symbols)
            add_unit(sym, hex);
        redraw_map();
        for (const probe& p : r.probes)
            EXPECT_EQ(at(hex, p.dx, p.dy), p.colour) << p.dx << "," << p.dy;
    }
}

TEST_F(map_draw_test, pieces_and_markers_follow_the_display_options) {
    scene(3);
    add_unit(p_cyan, 9, 0);      // a player's piece
    // Owner 200 makes the piece a marker. draw_options[4] decides what is drawn: 1 both, 0 markers
    // only, 3 pieces only, 2 neither. A piece that is not drawn leaves its hex red.
    add_unit(p_orange, 12, 200); // a marker
    struct row {
        int option;
        colour_rgb piece, marker;
    };
    for (row r : {row{1, cyan, orange}, row{0, red, orange}, row{3, cyan, red}, row{2, red, red}}) {
        game_settings.draw_options[4] = static_cast<std::uint8_t>(r.option);
        redraw_map();
        EXPECT_EQ(centre(9), r.piece) << r.option;
        EXPECT_EQ(centre(12), r.marker) << r.option;
    }
}

TEST_F(map_draw_test, pieces_in_pools_and_on_top_order) {
    scene(3);
    const int a = add_unit(p_cyan, 9);
    const int b = add_unit(p_orange, 9);
    // Without flags, b has the higher index, is collected first and takes the left slot.
    game_settings.symbols_per_hex[0] = 4;
    // The on-top piece is collected after the others: the lower index comes first now.
    game->piece_array[static_cast<std::size_t>(b)].flags = piece_flag_on_top;
    redraw_map();
    EXPECT_EQ(at(9, 5, 10), cyan);
    EXPECT_EQ(at(9, 15, 10), orange);
    // A piece in a pool is not on the board even when its location is a hex number.
    game->piece_array[static_cast<std::size_t>(a)].flags = piece_flag_in_pool;
    board->hex_piece_counts[9] = 1;
    game->piece_array[static_cast<std::size_t>(b)].flags = 0;
    redraw_map();
    EXPECT_EQ(centre(9), orange);
}

// The visibility rules decide what a hidden piece shows; until they are in, everyone sees the
// class's own symbol. Tighten this to the hidden symbol when the rules land.
TEST_F(map_draw_test, a_hidden_piece_is_drawn_as_its_viewer_may_see_it) {
    scene(3);
    // Player 0 keeps his pieces hidden; the viewers below are a visitor and the owner.
    one_player_who_hides();
    const int p = add_unit(p_cyan, 9);
    piece_struct& piece = game->piece_array[static_cast<std::size_t>(p)];
    class_struct& k = game->class_array[static_cast<std::size_t>(piece.class_index)];
    k.hidden_symbol = p_grey;
    struct row {
        const char* what;
        int viewer;
        std::uint8_t hidden;
        std::int32_t hidden_symbol;
        colour_rgb expected;
    };
    // A visitor (-1) sees a piece with hidden 1 as its class symbol and one with hidden 2 as the
    // class's hidden symbol. With hidden symbol 30000 nothing is drawn and the hex stays red. The
    // owner, player 0, sees his piece's class symbol.
    const row table[] = {
        {"information hidden: the class symbol", -1, 1, p_grey, cyan},
        {"fully hidden: the class's hidden symbol", -1, 2, p_grey, grey},
        {"fully hidden, owner's default of no symbol: not drawn", -1, 2, 30000, red},
        {"the owner sees his own piece", 0, 2, p_grey, cyan},
    };
    for (const auto& r : table) {
        current_player = r.viewer;
        piece.hidden = r.hidden;
        k.hidden_symbol = r.hidden_symbol;
        redraw_map();
        EXPECT_EQ(centre(9), r.expected) << r.what;
    }
    current_player = -1;
    // A display symbol the set does not have draws nothing.
    piece.hidden = 0;
    // Symbol 9999 is beyond the set's five pieces, so nothing covers the terrain.
    k.symbol = 9999;
    redraw_map();
    EXPECT_EQ(centre(9), red);
}

TEST_F(map_draw_test, a_piece_the_viewer_may_not_see_takes_no_slot_and_no_mark) {
    scene(3);
    one_player_who_hides();
    const std::int32_t hex = 2 * 8 + 3;
    // The unseen piece has the higher index and would be collected first. Because it is skipped,
    // cyan stands alone and centred over 5 to 14, so both (10,10) and (5,10) are cyan. The marks
    // list holds the seen piece followed by the end mark -1.
    const int seen = add_unit(p_cyan, hex, 1);     // a piece of nobody's, in the open
    const int unseen = add_unit(p_orange, hex, 0); // the owner's, fully hidden, no hidden symbol
    game->piece_array[static_cast<std::size_t>(unseen)].hidden = 2;
    game->class_array[static_cast<std::size_t>(
                          game->piece_array[static_cast<std::size_t>(unseen)].class_index)]
        .hidden_symbol = 30000;
    game_settings.symbols_per_hex[0] = 4;
    current_player = -1;
    redraw_map();
    // Alone in the hex, as one piece is: centred, and the only mark.
    EXPECT_EQ(at(hex, 10, 10), cyan);
    EXPECT_EQ(at(hex, 5, 10), cyan);
    EXPECT_EQ(selected_piece_marks[0].piece, seen);
    EXPECT_EQ(selected_piece_marks[1].piece, -1);
    // The owner sees both, side by side.
    current_player = 0;
    redraw_map();
    // For the owner, orange is collected first and takes the left slot.
    EXPECT_EQ(at(hex, 5, 10), orange);
    EXPECT_EQ(at(hex, 15, 10), cyan);
    current_player = -1;
}

TEST_F(map_draw_test, marks_of_a_crowded_hex_stop_at_their_capacity) {
    scene(3);
    // 150 pieces on one hex overflow the marks list. Marks fill from piece 149 downwards until one
    // place before the capacity, and the last entry stays -1 to end the list.
    for (int i = 0; i < 150; ++i)
        add_unit(p_cyan, 9);
    game_settings.symbols_per_hex[0] = 4;
    // Drawing straight into back_map needs the map buffers allocated first.
    ASSERT_TRUE(allocate_map_buffers());
    draw_hex_pieces(9, *back_map);
    EXPECT_EQ(selected_piece_marks[0].piece, 149) << "the last piece is collected first";
    EXPECT_EQ(selected_piece_marks[piece_marks_capacity - 2].piece, 149 - (piece_marks_capacity - 2));
    EXPECT_EQ(selected_piece_marks[piece_marks_capacity - 1].piece, -1) << "the list keeps its end";
    EXPECT_EQ(selected_piece_marks[0].slot, 14);
    EXPECT_EQ(selected_piece_marks[1].slot, 24);
}

TEST_F(map_draw_test, piece_symbols_with_edges_no_strip_can_hold_draw_nothing) {
    // symbol_extent is right - left + 1, or 0 when that is not positive: 0..9 gives 10, 5..5 gives
    // 1, 9..0 gives 0. Both extreme pairs give 0 as well, including INT32_MIN to INT32_MAX, whose
    // true extent no 32-bit int can hold.
    EXPECT_EQ(symbol_extent(0, 9), 10);
    EXPECT_EQ(symbol_extent(5, 5), 1);
    EXPECT_EQ(symbol_extent(9, 0), 0);
    EXPECT_EQ(symbol_extent(INT32_MIN, INT32_MAX), 0);
    EXPECT_EQ(symbol_extent(INT32_MAX, INT32_MIN), 0);
    scene(3);
    auto& cell = symbols->piece_symbols[p_cyan];
    // Gives the piece such edges at every zoom, so it must draw nothing and the hex stays red.
    for (int z = 0; z < 3; ++z) {
        cell.left[z] = INT32_MIN;
        cell.right[z] = INT32_MAX;
        cell.top[z] = INT32_MAX;
        cell.bottom[z] = INT32_MIN;
    }
    add_unit(p_cyan, 9);
    redraw_map();
    EXPECT_EQ(centre(9), red);
}

TEST_F(map_draw_test, draw_entire_screen_option_does_not_loop) {
    scene(3, false, 40, 30);
    // With redraw_entire_screen set, a block redraw becomes one full redraw, shown once, which
    // marks the map just redrawn; the show count proves it does not redraw again. With the view
    // hooks in, a scroll of 2 then moves the origin to hex 2 and shows exactly once more.
    redraw_entire_screen = 1;
    int shows = 0;
    map_screen_update_hook = [&] { ++shows; };
    board->hex_array[5].terrain = t_blue;
    draw_map_block(0, 2, 2); // a block of hexes 0, 1, 8, 9: the option redraws everything
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(centre(5), blue);
    EXPECT_EQ(map_just_redrawn, 1);
    install_map_view_hooks();
    scroll_view_right(2);
    EXPECT_EQ(view_origin_hex, 2);
    EXPECT_EQ(shows, 2);
}

// Showing the screen copy may let events in (the progress window does); a redraw asked for
// then, with a new view size, must wait until the drawing in hand is done.
TEST_F(map_draw_test, redraw_asked_for_during_a_drawing_waits_for_it) {
    scene(3);
    int shows = 0;
    // The first show narrows the view to 280 and asks for a redraw. While the outer drawing runs,
    // the buffers stay at 302, the old view plus 2. Once it returns, the deferred redraw runs,
    // shows a second time, and leaves buffers 282 wide.
    map_screen_update_hook = [&] {
        if (++shows == 1) {
            view_width = 280;
            redraw_map();
            EXPECT_EQ(screen_save_bitmap.width(), 302) << "the buffers in use are kept";
        }
    };
    redraw_map();
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(screen_save_bitmap.width(), 282);
    EXPECT_EQ(centre(9), red);
}

TEST_F(map_draw_test, no_map_shows_the_background_and_clears_the_panels) {
    // With no map, a redraw clears the info panels once through the hook and fills the view with
    // the background.
    free_map();
    int cleared = 0;
    map_clear_info_panels_hook = [&] { ++cleared; };
    redraw_map();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(pixel_of(screen_save_bitmap, 150, 100), background);
}

// A piece larger than a cell stands past its hex's cell: where the cell lies wholly off the
// view, left of it or above it, the part of the piece over the view is drawn all the same.
TEST_F(map_draw_test, a_piece_larger_than_its_cell_shows_over_the_views_edge_from_a_hex_off_it) {
    for (int grid : {1, 2, 3}) {
        SCOPED_TRACE("grid " + std::to_string(grid));
        new_game();
        scene(grid, true, 30, 30);
        game_settings.symbols_per_hex[0] = 1; // the big piece starts at its cell's corner
        // Hex (10,10) of a 30 by 30 board. columns_off is s / w rounded up, the fewest columns
        // that push the cell's right edge to 0 or less. For s = 20 and a pitch of 16 that is 2
        // columns, or 32 pixels, less than the piece's 40, so part of the piece stays in view; the
        // asserts make sure of this.
        const std::int32_t hex = 10 * 30 + 10;
        add_unit(p_big_purple, hex);
        // The first origin at which the hex's cell lies wholly left of (above) the view.
        const int w = cell_width(), h = cell_height(), size = s();
        const int columns_off = (size + w - 1) / w, rows_off = (size + h - 1) / h;
        ASSERT_LT(columns_off * w, 2 * size);
        ASSERT_LT(rows_off * h, 2 * size);
        for (const auto& [dc, dr] : {std::pair{columns_off, 0}, std::pair{0, rows_off}}) {
            view_origin_hex = hex + dr * 30 + dc;
            redraw_map();
            auto [x, y] = xy(hex);
            ASSERT_TRUE(x + size <= 0 || y + size <= 0);
            // The piece's square is 2s from the cell's corner; a point of it within the view.
            EXPECT_EQ(pixel_of(screen_save_bitmap, std::max(0, x + size + size / 2), std::max(0, y + size + size / 2)),
                      purple);
        }
    }
}

// Scrolling moves the screen copy and draws the uncovered strip and what lies near the edges
// that moved; the result must be what a full redraw of the new view shows.
TEST_F(map_draw_test, scrolled_view_matches_a_full_redraw) {
    // Symbols drawn through their masks, and square ones copied as they are.
    for (const auto& [grid, hex_shape] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, true}, std::pair{1, false}}) {
        SCOPED_TRACE("grid " + std::to_string(grid) + (hex_shape ? " hex-shaped" : " square"));
        new_game();
        scene(grid, hex_shape, 60, 40);
        // Every seventh hex gets a masked second terrain; from hex 3 every eleventh hex gets an
        // orange piece, and from hex 1 every thirteenth a big purple one.
        for (std::int32_t h = 0; h < board->hex_count; h += 7)
            board->hex_array[static_cast<std::size_t>(h)].second_terrain = t_green_inner;
        if (!hex_shape) {
            // A symbol with no mask, not of one colour: copied as it is, in parts at the edges.
            symbols->terrain_symbols[t_green_inner].mask = 0;
            for (std::int32_t h = 2; h < board->hex_count; h += 5)
                board->hex_array[static_cast<std::size_t>(h)].terrain = t_green_inner;
        }
        for (std::int32_t h = 3; h < board->hex_count; h += 11)
            add_unit(p_orange, h);
        // Pieces larger than a cell, which stand over the view's edge from hexes off it, and
        // lines that cross every edge the view has had.
        for (std::int32_t h = 1; h < board->hex_count; h += 13)
            add_unit(p_big_purple, h);
        hexsides_on_every_side();
        // Installed so that the scroll functions move and draw the screen copy, as in the other
        // scrolling cases.
        install_map_view_hooks();
        view_width = 307; // not a whole number of cells of any grid
        view_height = 211;
        for (int z : {0, 1, 2}) {
            zoom_level = z;
            view_origin_hex = 8 * 60 + 12;
            redraw_map();
            const std::function<void(int)> scrolls[] = {scroll_view_right, scroll_view_down, scroll_view_left,
                                                        scroll_view_up};
            for (int step = 0; step < 24; ++step) {
                SCOPED_TRACE("zoom " + std::to_string(z) + ", scroll " + std::to_string(step));
                // step % 4 picks the direction and 1 + step % 3 the distance, so over 24 steps
                // each direction is scrolled by each distance twice.
                scrolls[step % 4](1 + step % 3);
                bitmap scrolled = screen_save_bitmap;
                redraw_map();
                ASSERT_EQ(differing_from_shown(scrolled), 0);
            }
        }
        zoom_level = 0;
    }
}

TEST_F(map_draw_test, redraw_hex_shows_a_change_even_just_after_a_full_redraw) {
    // redraw_map sets map_just_redrawn, and redraw_hex must still draw after it. Once the piece
    // moves from column 5 to column 6 of row 2, the old hex shows terrain and the new one shows
    // the piece.
    scene(1, true, 20, 12);
    const int p = add_unit(p_cyan, 2 * 20 + 5);
    redraw_map();
    bitmap before = screen_save_bitmap;
    // Move the piece.
    board->hex_piece_counts[2 * 20 + 5] = 0;
    game->piece_array[static_cast<std::size_t>(p)].location = 2 * 20 + 6;
    board->hex_piece_counts[2 * 20 + 6] = 1;
    ASSERT_EQ(map_just_redrawn, 1);
    redraw_hex(2 * 20 + 5);
    redraw_hex(2 * 20 + 6);
    EXPECT_EQ(centre(2 * 20 + 5), red);
    EXPECT_EQ(centre(2 * 20 + 6), cyan);
    // The result of the two single-hex redraws, which must match a full redraw.
    bitmap partial = screen_save_bitmap;
    redraw_map();
    EXPECT_EQ(differing_from_shown(partial), 0);
}

TEST_F(map_draw_test, operation_markers_and_highlight) {
    scene(3);
    // At zoom 1, s = 40. Mode 2 boxes each hex of move_path up to location_end. Mode 3 boxes
    // attackers and defenders at the top corners in map colours 12 and 7. Mode 9 boxes the spotter
    // and target. A selected piece in mode 2 is drawn with inverted colours, cut to 24 bits.
    zoom_level = 1; // s = 40: full marker boxes
    const int p = add_unit(p_cyan, 9);
    add_unit(p_orange, 12);
    // A path through hex 12.
    operation_mode = 2;
    move_path[0] = 11;
    move_path[1] = 12;
    move_path[2] = location_end;
    redraw_map();
    // A box of 26 pixels in the middle of the 40-pixel hex: from 7 to 32.
    EXPECT_EQ(at(12, 8, 8), white) << "step box";
    EXPECT_EQ(at(11, 8, 8), white);
    EXPECT_EQ(at(11, 5, 5), red) << "outside the box";
    EXPECT_EQ(at(11, 33, 33), red) << "outside the box";
    EXPECT_EQ(at(10, 8, 8), red);
    // Combat: attacker and defender boxes.
    operation_mode = 3;
    attacker_list[0] = p;
    attacker_list[1] = -1;
    // p + 1 is the orange piece on hex 12, added right after p; each list ends with -1.
    defender_list[0] = p + 1;
    defender_list[1] = -1;
    redraw_map();
    EXPECT_EQ(at(9, 2, 2), map_colour(12));
    EXPECT_EQ(at(12, 40 - 3, 2), map_colour(7));
    // Line of sight: spotter and target.
    operation_mode = 9;
    los_check.spotter_hex = 20;
    los_check.target_hex = 21;
    redraw_map();
    EXPECT_EQ(at(20, 8, 8), white);
    EXPECT_EQ(at(21, 8, 8), white);
    // A selected piece is drawn inverted.
    operation_mode = 2;
    move_path[0] = location_end;
    selected_pieces[0] = p;
    selected_pieces[1] = -1;
    redraw_map();
    EXPECT_EQ(centre(9), ~cyan & 0xFFFFFFu);
}

// The board's picture is one drawing: inside any view of the board, away from the view's own
// edges (where the view cuts the lines across them), it shows what the view shows. Dashed wide
// lines on every side of every hex cross wherever the picture could have been drawn in parts.
TEST_F(map_draw_test, the_board_picture_shows_what_any_view_shows_inside_it) {
    // Grid 1, hex-shaped, 60 by 40 at zoom 2, with hexsides on every side and pens 3 and 6 wide
    // for types 1 and 2. The picture has room for the board plus one cell on each side, (60 + 2)
    // by (40 + 2) cells. A view at origin column c, row r lies at picture offset c * w, r * h.
    scene(1, true, 60, 40);
    zoom_level = 2;
    hexsides_on_every_side();
    for (int type = 1; type <= 2; ++type)
        board->hexline_type_array[static_cast<std::size_t>(type)].pen_width[2] = static_cast<std::uint8_t>(3 * type);
    const int w = cell_width(), h = cell_height();
    bitmap picture((60 + 2) * w, (40 + 2) * h);
    canvas on_picture(picture);
    ASSERT_TRUE(draw_entire_board(on_picture));
    // The view at one device pixel a pixel, as the picture is drawn.
    const double ratio = view_pixel_ratio;
    view_pixel_ratio = 1.0;
    view_width = 640;
    view_height = 480;
    // Pixels within 2s = 120 of the view's own edge are left out of the comparison.
    const int margin = 2 * s();
    for (const std::int32_t origin : {0, 3 * 60 + 3, 5 * 60 + 7, 11 * 60 + 12, 17 * 60 + 24, 30 * 60 + 40}) {
        SCOPED_TRACE("origin " + std::to_string(origin));
        view_origin_hex = origin;
        redraw_map();
        const int ox = (origin % 60) * w, oy = (origin / 60) * h;
        int differing = 0;
        for (int y = margin; y < view_height - margin; ++y)
            for (int x = margin; x < view_width - margin; ++x)
                differing += pixel_of(screen_save_bitmap, x, y) != pixel_of(picture, ox + x, oy + y);
        EXPECT_EQ(differing, 0);
    }
    zoom_level = 0;
    view_pixel_ratio = ratio;
    view_width = 300;
    view_height = 200;
}

TEST_F(map_draw_test, entire_board_onto_one_canvas) {
    scene(1, true, 30, 20);
    // Hex 30 * 19 + 29 is column 29 of row 19; as an odd column of grid 1 it sits half a cell
    // lower, hence 19h + h/2. The cyan piece on hex 0 covers (10,10), and a middle hex stays red.
    board->hex_array[30 * 19 + 29].terrain = t_blue;
    add_unit(p_cyan, 0);
    bitmap target((30 + 2) * cell_width(), (20 + 2) * cell_height());
    canvas c(target);
    ASSERT_TRUE(draw_entire_board(c));
    const int w = cell_width(), h = cell_height();
    EXPECT_EQ(pixel_of(target, 29 * w + 10, 19 * h + h / 2 + 10), blue) << "last hex (odd column)";
    EXPECT_EQ(pixel_of(target, 10, 10), cyan);
    EXPECT_EQ(pixel_of(target, 15 * w + 10, 10 * h + 10), red);
}

} // namespace

namespace {

// Hex-shaped terrain and masks, so that the screenshots look like a board.
void paint_hex_terrain() {
    // Each terrain is a filled hexagon on black, with corners cut by f = s / 5 and side points at
    // h = s / 2; at s = 20 the points are (4,0), (16,0), (19,10), (16,19), (4,19) and (0,10). The
    // first mask cell gets the same hexagon in black, and every terrain symbol then uses mask 1.
    const colour_rgb colours[terrain_count] = {make_rgb(120, 170, 80),  make_rgb(40, 110, 40),
                                               make_rgb(70, 120, 200),  make_rgb(150, 150, 150),
                                               make_rgb(200, 180, 120), make_rgb(170, 110, 60)};
    for (int z = 0; z < 3; ++z) {
        const int s = cell_sizes[z], f = s / 5, h = s / 2;
        bitmap& m = symbols->strips[symbol_kind_mask][z];
        canvas mc(m);
        mc.fill_rect(0, 0, s, s, white);
        mc.set_no_pen();
        mc.set_brush(black);
        mc.polygon({{f, 0}, {s - f, 0}, {s - 1, h}, {s - f, s - 1}, {f, s - 1}, {0, h}});
        bitmap& t = symbols->strips[symbol_kind_terrain][z];
        canvas tc(t);
        tc.fill_rect(0, 0, t.width(), t.height(), black);
        tc.set_pen(make_rgb(30, 30, 30), 1);
        for (int k = 0; k < terrain_count; ++k) {
            const int x = k * s;
            tc.set_brush(colours[k]);
            tc.polygon(
                {{x + f, 0}, {x + s - f, 0}, {x + s - 1, h}, {x + s - f, s - 1}, {x + f, s - 1}, {x, h}});
        }
    }
    for (auto& t : symbols->terrain_symbols)
        t.mask = 1;
}

} // namespace

TEST_F(map_draw_test, screenshots_of_the_main_window_at_the_three_zoom_levels) {
    // Installed as open_game_hook, so open_saved_game builds this scene. The window is then 900 by
    // 640, and each zoom is drawn from origin 0, grabbed, saved and compared with the screen copy.
    auto build_game = [] {
        build_symbols(true);
        paint_hex_terrain();
        build_board(1, 40, 30);
        for (std::int32_t h = 0; h < board->hex_count; ++h)
            board->hex_array[static_cast<std::size_t>(h)].terrain =
                (h * 7 + h / 40) % 6 == 0 ? 1 : (h % 13 == 0 ? 2 : 0);
        for (std::int32_t h = 3 * 40 + 4; h < 3 * 40 + 9; ++h)
            board->hex_array[static_cast<std::size_t>(h)].terrain = 3;
        // A river along the upper sides of row 5 and a road down column 6.
        board->hexside_array.clear();
        board->hexline_type_array[1] = hexline_type_struct{20, {2, 3, 4}, {}, 1};
        board->hexline_type_array[2] = hexline_type_struct{13, {1, 2, 3}, {}, 4};
        // Hexside records on the upper sides (sides 4) of row 5, columns 2 to 11, each hex flagged
        // 4; then hexline records down column 6, rows 1 to 9, each flagged 1. Each list is closed
        // by a default record.
        for (std::int32_t c = 2; c < 12; ++c) {
            board->hex_array[static_cast<std::size_t>(5 * 40 + c)].flags |= 4;
            board->hexside_array.push_back(hexside_struct{5 * 40 + c, 1, 4});
        }
        board->hexside_array.push_back(hexside_struct{});
        board->hexline_array.clear();
        for (std::int32_t r = 1; r < 10; ++r) {
            board->hex_array[static_cast<std::size_t>(r * 40 + 6)].flags |= 1;
            board->hexline_array.push_back(hexline_struct{r * 40 + 6, 2, 1, 128});
        }
        board->hexline_array.push_back(hexline_struct{});
        placename_struct town;
        town.hex = 3 * 40 + 6;
        set_name(town.name, "Eastfield");
        town.colour = 0;
        town.font_size[0] = 8;
        town.font_size[1] = 10;
        town.font_size[2] = 12;
        town.label_position[0] = town.label_position[1] = town.label_position[2] = 1;
        town.style = 3 | 16;
        town.terrain = t_grid_dot;
        board->placename_array = {town};
        board->hex_array[static_cast<std::size_t>(town.hex)].flags |= 2;
        // Two pieces share hex 2 * 40 + 3. With four slots, orange, collected first, takes the
        // left and cyan the right, which the probe at s/2 + s/4 reads.
        add_unit(p_cyan, 2 * 40 + 3);
        add_unit(p_orange, 2 * 40 + 3);
        add_unit(p_grey, 4 * 40 + 8);
        add_unit(p_yellow, 6 * 40 + 5, 200);
        add_unit(p_cyan, 7 * 40 + 10);
        game_settings.symbols_per_hex[0] = game_settings.symbols_per_hex[1] =
            game_settings.symbols_per_hex[2] = 4;
        return true;
    };
    open_game_hook = build_game;
    auto f = std::make_unique<main_form>();
    f->create_window();
    f->resize(900, 640);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->open_saved_game());
    QCoreApplication::processEvents();
    QWidget* frame = f->controls().mapscreen_frame;
    const QString shots = QString::fromStdString(make_temp_folder());
    for (int z = 0; z < 3; ++z) {
        zoom_level = z;
        view_origin_hex = 0;
        redraw_map();
        QCoreApplication::processEvents();
        QImage shot = f->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString path = shots + QStringLiteral("/map_zoom_%1.png").arg(z);
        EXPECT_TRUE(shot.save(path, "PNG"));
        // What the window shows in its map frame is the screen copy.
        const QPoint origin = frame->mapTo(f.get(), QPoint(0, 0));
        ASSERT_EQ(view_width, frame->width());
        int differing = 0;
        for (int y = 0; y < view_height; y += 7)
            for (int x = 0; x < view_width; x += 7)
                differing += (shot.pixel(origin.x() + x, origin.y() + y) & 0xFFFFFFu) !=
                             pixel_of(screen_save_bitmap, x, y);
        EXPECT_EQ(differing, 0) << z;
        const auto [px, py] = xy(2 * 40 + 3);
        EXPECT_EQ(shot.pixel(origin.x() + px + s() / 2 + s() / 4, origin.y() + py + s() / 2) & 0xFFFFFFu,
                  cyan)
            << z;
    }
    // A larger window: the next paint asks for buffers of the frame's new size and a redraw.
    f->resize(1000, 700);
    // Repainted several times so the resize, the new buffers and the redraw all go through. The
    // buffers end up the frame's size plus 2 each way.
    for (int i = 0; i < 5; ++i) {
        f->repaint();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(screen_save_bitmap.width(), frame->width() + 2);
    EXPECT_EQ(screen_save_bitmap.height(), frame->height() + 2);
    EXPECT_NE(pixel_of(screen_save_bitmap, frame->width() - 3, frame->height() - 3), 0u)
        << "drawn, not blank";
    open_game_hook = nullptr;
    f.reset();
}

namespace {

TEST_F(map_draw_test, symbol_offsets_keep_inside_the_hex_of_each_grid) {
    // get_symbol_offset_in_hex takes a symbol's width and height and a slot code, and gives the
    // offset from the hex's corner for the mode of zoom 0.
    struct row {
        int grid;
        bool hex_shape;
        int mode;
        int ws, hs, slot;
        int dx, dy;
    };
    // s = 20: half 10, a fifth 4.
    const row table[] = {
        {3, false, 4, 10, 10, 12, 0, 5},      // left half
        {1, true, 4, 10, 10, 12, 4, 5},       // kept off the blunt left corner
        {1, true, 4, 10, 10, 22, 6, 5},       // right half, pulled back inside 4..16
        {1, true, 4, 14, 10, 22, 4, 5},       // too wide for the room: at its left
        {2, true, 4, 10, 10, 13, 0, 4},       // kept below the top point
        {2, true, 4, 10, 10, 33, 5, 6},       // bottom half, kept above 16
        {3, true, 4, 10, 10, 44, 10, 10},     // squares use the whole box
        {1, false, 4, 10, 10, 3, 0, 10},      // plain code 3: bottom-left
        {3, false, 1, 40, 40, 0, 0, 0},       // inside: at the corner
        {3, false, 101, 6, 6, 0, 7, 7},       // inside: centred when smaller
        {3, false, 200, 40, 40, 0, -10, -10}, // centred: spreads
        {3, false, 4, 40, 40, 11, 0, 0},      // larger than the box: at its start
    };
    for (const row& r : table) {
        SCOPED_TRACE("grid " + std::to_string(r.grid) + " slot " + std::to_string(r.slot));
        build_symbols(r.hex_shape);
        build_board(r.grid, 4, 4);
        game_settings.symbols_per_hex[0] = static_cast<std::uint8_t>(r.mode);
        // Preset to 99, so a call that set neither value fails its row.
        int dx = 99, dy = 99;
        get_symbol_offset_in_hex(r.ws, r.hs, r.slot, dx, dy);
        EXPECT_EQ(dx, r.dx);
        EXPECT_EQ(dy, r.dy);
    }
}

TEST_F(map_draw_test, entire_board_too_large_for_one_bitmap_is_refused) {
    // At zoom 2 the 2000-column board needs (2000 + 2) * 60 = 120120 by (2 + 2) * 60 = 240 pixels.
    // draw_entire_board refuses it and reports two boxes, the second giving that size. The small
    // target only gives it a canvas.
    scene(3, false, 2000, 2);
    zoom_level = 2;
    bitmap target(10, 10);
    canvas c(target);
    EXPECT_FALSE(draw_entire_board(c));
    EXPECT_EQ(
        responder.count("Area Too Large", "Could not create temporary bitmap - screen probably too big"), 1);
    EXPECT_EQ(responder.count("Area Too Large", "120120  x  240"), 1);
}

} // namespace

namespace {

TEST_F(map_draw_test, no_game_shows_the_title_picture_centred) {
    // With no map, MAINSCRN.BMP from the program folder is drawn centred. At 40 by 20 in the 300
    // by 200 view it covers x 130 to 169 and y 90 to 109, which the four probes check from inside
    // and just outside.
    free_map();
    const std::string folder = make_temp_folder();
    QImage title(40, 20, QImage::Format_RGB32);
    title.fill(QColor(0, 200, 0));
    ASSERT_TRUE(title.save(QString::fromStdString(folder + "/MAINSCRN.BMP"), "BMP"));
    const std::string saved = program_folder;
    program_folder = folder + "/";
    redraw_map();
    // Restored before the expectations, so a failing one still leaves the folder as it was.
    program_folder = saved;
    EXPECT_EQ(pixel_of(screen_save_bitmap, 130, 90), green);
    EXPECT_EQ(pixel_of(screen_save_bitmap, 169, 109), green);
    EXPECT_EQ(pixel_of(screen_save_bitmap, 129, 90), background);
    EXPECT_EQ(pixel_of(screen_save_bitmap, 150, 110), background);
}

TEST_F(map_draw_test, a_hex_out_of_view_draws_nothing_that_shows) {
    // Column 50, row 30 lies far outside the 300 by 200 view at 20-pixel cells. Redrawing it must
    // leave the screen copy unchanged and must not show.
    scene(3, false, 60, 40);
    redraw_map();
    bitmap before = screen_save_bitmap;
    board->hex_array[30 * 60 + 50].terrain = t_blue;
    map_just_redrawn = 0;
    int shows = 0;
    map_screen_update_hook = [&] { ++shows; };
    redraw_hex(30 * 60 + 50);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(pixel_of(screen_save_bitmap, 150, 100), pixel_of(before, 150, 100));
}

} // namespace

namespace {

TEST_F(map_draw_test, large_redraws_show_progress_small_ones_do_not) {
    scene(3, false, 60, 40);
    // A 1200 by 700 view is a large redraw and logs one progress entry past 50; a single hex and a
    // 300 by 200 view log none.
    view_width = 1200; // 60 x 35 cells
    view_height = 700;
    clear_progress_log();
    redraw_map();
    ASSERT_EQ(progress_log().size(), 1u);
    EXPECT_EQ(progress_log()[0].label, "Drawing map/board, please wait...");
    EXPECT_GT(progress_log()[0].position, 50);
    clear_progress_log();
    map_just_redrawn = 0;
    redraw_hex(5 * 60 + 5);
    view_width = 300;
    view_height = 200;
    redraw_map();
    EXPECT_TRUE(progress_log().empty());
}

} // namespace

namespace {
TEST_F(map_draw_test, status_dots_by_condition_position_and_zoom) {
    struct row {
        const char* name;
        std::uint8_t kind, position;
        std::int32_t limit;
        std::uint8_t size_zoom0;
        std::uint8_t piece_flags;
        int dot_dx, dot_dy; // the dot's middle from the piece box; -1: no dot anywhere
    };
    // The big piece fills the 40 x 40 box at the hex's corner; a dot of size 6.
    const std::vector<row> table = {
        {"moved, top left", 1, 1, 1, 6, piece_flag_moved, 4, 4},
        {"not moved, limit 0 marks it", 1, 1, 0, 6, 0, 4, 4},
        {"not moved, limit 1", 1, 1, 1, 6, 0, -1, -1},
        {"in combat, bottom right", 2, 9, 1, 6, piece_flag_defended, 36, 36},
        {"attacked only misses a defender", 3, 5, 1, 6, piece_flag_defended, -1, -1},
        {"defended, centre", 4, 5, 1, 6, piece_flag_defended, 20, 20},
        {"class value 2 reaches 5", 0x25, 2, 5, 6, 0, 20, 4},
        {"class value 2 short of 6", 0x25, 2, 6, 6, 0, -1, -1},
        {"piece value 1, alpha, not empty", 0x16, 7, 1, 6, 0, 4, 36},
        {"value number past the eight", 0x95, 1, 0, 6, 0, -1, -1},
        {"condition from a damaged file", 7, 1, 0, 6, 0, -1, -1},
        {"position past nine", 1, 10, 0, 6, 0, -1, -1},
        {"size 0 at this zoom", 1, 1, 0, 0, 0, -1, -1},
    };
    const colour_rgb dot_colour = map_colour(15);
    for (const row& r : table) {
        SCOPED_TRACE(r.name);
        new_game();
        scene(3);
        game_settings.symbols_per_hex[0] = 1;
        const std::int32_t hex = 2 * 8 + 3;
        const int p = add_unit(p_big_purple, hex);
        piece_struct& piece = game->piece_array[static_cast<std::size_t>(p)];
        piece.flags = r.piece_flags;
        class_struct& cls = game->class_array[static_cast<std::size_t>(piece.class_index)];
        cls.owner = owner_all_players;
        cls.values[2] = {0, 0, 0, 5};
        cls.value_types[2] = 1;
        piece.values[1] = {0, 0, 'A', 'B'};
        piece.value_types[1] = 2;
        // Reset before each row so only this row's fields are set.
        status_dot_struct& d = game->status_dots[3];
        d = status_dot_struct{};
        d.kind = r.kind;
        d.position = r.position;
        d.limit = r.limit;
        d.colour = 15;
        d.size[0] = r.size_zoom0;
        redraw_map();
        if (r.dot_dx < 0) {
            auto [x, y] = xy(hex);
            EXPECT_EQ(count_colour(x, y, 40, 40, dot_colour), 0);
        } else {
            EXPECT_EQ(at(hex, r.dot_dx, r.dot_dy), dot_colour);
            // Four pixels further into the box the piece shows again: the dot is 6 wide.
            EXPECT_EQ(at(hex, r.dot_dx + (r.dot_dx > 20 ? -4 : 4), r.dot_dy + (r.dot_dy > 20 ? -4 : 4)),
                      purple);
        }
    }
    // A piece its viewer sees only hidden shows no dot.
    new_game();
    scene(3);
    game_settings.symbols_per_hex[0] = 1;
    one_player_who_hides();
    const std::int32_t hex = 2 * 8 + 3;
    const int p = add_unit(p_big_purple, hex);
    game->piece_array[static_cast<std::size_t>(p)].hidden = 1;
    game->status_dots[0] = status_dot_struct{1, 0, 15, 1, {6, 6, 6}};
    current_player = -1;
    redraw_map();
    auto [x, y] = xy(hex);
    EXPECT_EQ(count_colour(x, y, 40, 40, dot_colour), 0);
}
} // namespace

namespace {
TEST_F(map_draw_test, a_facing_bar_stands_outside_the_symbol_box_at_each_zoom) {
    const colour_rgb fill = map_colour(15);
    // At each zoom one small piece gets facing set 1 with facing 1. It fills the middle half of
    // its cell, and the bar of size 3 lies just above its box, probed 2 above it and 5 to the side
    // but not 5 above. Facing 0 draws no bar.
    for (int z = 0; z < 3; ++z) {
        SCOPED_TRACE(z);
        new_game();
        scene(3);
        zoom_level = static_cast<std::uint8_t>(z);
        game_settings.symbols_per_hex[z] = 1;
        facing_set_struct set;
        set.direction = 1;
        set.style = 1;
        set.fill_colour = 15;
        set.outline_colour = 15;
        set.size[0] = set.size[1] = set.size[2] = 3;
        // The default record ends the facing set list; class facing_set 1 names its first entry.
        game->facing_set_array = {set, facing_set_struct{}};
        const std::int32_t hex = 2 * 8 + 3;
        const int p = add_unit(p_cyan, hex);
        game->class_array[static_cast<std::size_t>(
                              game->piece_array[static_cast<std::size_t>(p)].class_index)]
            .facing_set = 1;
        game->piece_array[static_cast<std::size_t>(p)].facing = 1;
        redraw_map();
        // The small piece fills the middle half of the hex: its box starts a quarter in.
        const int q = s() / 4, mid = s() / 2;
        EXPECT_EQ(at(hex, mid, q + 2), cyan);
        EXPECT_EQ(at(hex, mid, q - 2), fill) << "the bar above the box";
        EXPECT_EQ(at(hex, mid + 5, q - 2), fill) << "12 long";
        EXPECT_NE(at(hex, mid, q - 5), fill) << "3 thick";
        // Facing 0: no bar.
        game->piece_array[static_cast<std::size_t>(p)].facing = 0;
        redraw_map();
        EXPECT_NE(at(hex, mid, q - 2), fill);
    }
    zoom_level = 0;
}
} // namespace

namespace {
TEST_F(map_draw_test, a_stack_symbol_takes_the_last_slot_of_a_crowded_hex_or_lies_over_it) {
    struct row {
        const char* name;
        int mode, minimum;
        colour_rgb at_last_slot, at_centre;
    };
    // Five cyan pieces share a hex. With mode 4 and a minimum of 5, the orange stack symbol takes
    // the last slot, 10 to 19, which both probes hit, while the first slot keeps a piece. A
    // minimum of 6 is not met, so cyan shows. In overlay mode 104 the orange is centred over the
    // pieces at 5 to 14, so (15,15) stays cyan.
    const std::vector<row> table = {
        {"four slots, the stack in the last", 4, 5, orange, orange},
        {"no definition met: the pieces", 4, 6, cyan, cyan},
        {"overlay stack over the pieces", 104, 5, cyan, orange},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.name);
        new_game();
        scene(3);
        game_settings.symbols_per_hex[0] = static_cast<std::uint8_t>(r.mode);
        const std::int32_t hex = 2 * 8 + 3;
        for (int k = 0; k < 5; ++k)
            add_unit(p_cyan, hex);
        stack_def_struct d;
        d.stack_symbol = p_orange;
        d.required_class = class_end;
        d.minimum_pieces[0] = static_cast<std::uint8_t>(r.minimum);
        d.owner = owner_all_players;
        // The default record ends the stack definitions.
        game->stack_def_array = {d, stack_def_struct{}};
        redraw_map();
        EXPECT_EQ(at(hex, 15, 15), r.at_last_slot);
        EXPECT_EQ(at(hex, 10, 10), r.at_centre);
        if (r.mode == 4) {
            EXPECT_EQ(at(hex, 5, 5), cyan) << "the first slot keeps a piece";
        }
    }
}
// An .SML file written out by hand: the tile count (first x 200 + second), then each tile's name
// and 0 (none after a name that fills its 199 bytes) and its six places (x, y per zoom) in four
// base-250 digits.
struct sml_tile {
    std::string name;
    int places[6];
};
std::vector<std::uint8_t> sml_bytes(int hi, int lo, const std::vector<sml_tile>& tiles) {
    // Writes the count as two bytes, then each name followed by its 0 unless it is 199 long. Each
    // place follows as four base-250 digits, most significant first: 15625000 is 250 cubed and
    // 62500 is 250 squared, so 62501 becomes 0, 1, 0, 1 and 600 becomes 0, 0, 2, 100.
    std::vector<std::uint8_t> v{static_cast<std::uint8_t>(hi), static_cast<std::uint8_t>(lo)};
    for (const sml_tile& t : tiles) {
        v.insert(v.end(), t.name.begin(), t.name.end());
        if (t.name.size() < 199) v.push_back(0);
        for (int n : t.places)
            for (int d : {15625000, 62500, 250, 1}) {
                v.push_back(static_cast<std::uint8_t>(n / d));
                n %= d;
            }
    }
    return v;
}

TEST(base_map_list_test, the_tile_count_names_and_places_are_checked_against_the_bytes) {
    const sml_tile west{"west", {0, 0, 0, 0, 0, 0}}, far{"far", {300, 20, 600, 40, 900, 62501}};
    struct list_case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int tiles; // -1 damaged
    };
    // The count is hi * 200 + lo, so bytes 1, 0 ask for 200 tiles: accepted with 200 written,
    // refused with one.
    std::vector<sml_tile> two_hundred(200, west);
    const sml_tile full{std::string(199, 'L'), {75, 1, 2, 3, 4, 5}}, next{std::string(199, 'N'), {6, 7, 8, 9, 10, 11}};
    // A count of 1 and a 199-byte name, then 23 zero bytes, one short of the 24 its six places
    // need.
    std::vector<std::uint8_t> unended = sml_bytes(0, 1, {});
    unended.insert(unended.end(), 199, 'x');
    unended.insert(unended.end(), 23, 0);
    std::vector<std::uint8_t> cut = sml_bytes(0, 2, {west, far});
    // Drops the last digit of the last place.
    cut.pop_back();
    const list_case cases[] = {
        {"two tiles", sml_bytes(0, 2, {west, far}), 2},
        {"count bytes 1 and 0 hold 200 tiles", sml_bytes(1, 0, two_hundred), 200},
        {"no tile", sml_bytes(0, 0, {}), 0},
        {"a count the file cannot hold", sml_bytes(1, 0, {west}), -1},
        {"a full name and its places cut off", unended, -1},
        {"names that fill their 199 bytes", sml_bytes(0, 2, {full, next}), 2},
        {"the last place cut off", cut, -1},
        {"no count", {}, -1},
    };
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tiles = parse_base_map_list(c.bytes);
        ASSERT_EQ(tiles.has_value(), c.tiles >= 0);
        if (tiles) {
            EXPECT_EQ(static_cast<int>(tiles->size()), c.tiles);
        }
    }
    // Places alternate x and y per zoom, so far's x[1] is its third place, 600, and its y[2] is
    // the sixth, 62501. A name of 199 bytes has no 0 after it, so the next name must start at the
    // next byte with its first letter intact.
    const auto tiles = parse_base_map_list(sml_bytes(0, 2, {west, far}));
    EXPECT_EQ((*tiles)[1].name, "far");
    EXPECT_EQ((*tiles)[1].x[1], 600.0F);
    EXPECT_EQ((*tiles)[1].y[2], 62501.0F);
    const auto long_names = parse_base_map_list(sml_bytes(0, 2, {full, next}));
    EXPECT_EQ((*long_names)[0].name, full.name);
    EXPECT_EQ((*long_names)[0].x[0], 75.0F);
    EXPECT_EQ((*long_names)[1].name, next.name) << "the next name keeps its first letters";
    EXPECT_EQ((*long_names)[1].y[2], 11.0F);
}

TEST_F(map_draw_test, base_map_tiles_lie_under_the_hexes_and_a_whole_map_picture_takes_its_zoom) {
    scene(1);
    // With no terrain symbol, the base map tiles under the hexes are what shows.
    for (auto& h : board->hex_array)
        h.terrain = 9999; // no terrain symbol: what lies under the hexes shows
    const std::string folder = make_temp_folder();
    // The tile pictures are named name-L1 to name-L3 and the list Board.SML, all in the folder of
    // the linked map. The whole-map picture Tiles-Z2.BMP, for zoom index 1, sits beside the symbol
    // set.
    linked_map_path = folder + "/Board.MAP";
    symbol_set_path = folder + "/Tiles.SET";
    // Two tiles side by side at every zoom: west under columns 0..3, east from column 4 on.
    std::vector<sml_tile> tiles = {{"west", {}}, {"east", {}}};
    for (int z = 0; z < 3; ++z) {
        const int w = board->hex_width_by_zoom[z], h = board->hex_height_by_zoom[z];
        // east starts at x = 4w at each zoom, so west lies under columns 0 to 3 and east from
        // column 4 on. Each picture is 4 by 7 cells, more than the board's 6 rows.
        tiles[1].places[2 * z] = 4 * w;
        for (const auto& [name, colour] : {std::pair{"west", Qt::darkGreen}, std::pair{"east", Qt::darkYellow}}) {
            QImage picture(4 * w, 7 * h, QImage::Format_RGB32);
            picture.fill(colour);
            ASSERT_TRUE(picture.save(QString::fromStdString(folder + "/" + name + "-L" + std::to_string(z + 1) + ".BMP"),
                                     "BMP"));
        }
    }
    const auto list = sml_bytes(0, 2, tiles);
    std::ofstream(folder + "/Board.SML", std::ios::binary)
        .write(reinterpret_cast<const char*>(list.data()), static_cast<std::streamsize>(list.size()));
    // The whole-map picture of the second zoom only.
    QImage whole(2000, 2000, QImage::Format_RGB32);
    whole.fill(Qt::darkMagenta);
    ASSERT_TRUE(whole.save(QString::fromStdString(folder + "/Tiles-Z2.BMP"), "BMP"));
    load_base_maps();
    load_whole_map_bitmaps();
    ASSERT_EQ(base_maps.size(), 2u);
    const colour_rgb west = QColor(Qt::darkGreen).rgb() & 0xFFFFFF, east = QColor(Qt::darkYellow).rgb() & 0xFFFFFF,
                     picture = QColor(Qt::darkMagenta).rgb() & 0xFFFFFF;
    for (int z = 0; z < 3; ++z) {
        SCOPED_TRACE(z);
        zoom_level = z;
        derive_hex_cell_sizes(*board, symbols->hex_size_by_zoom, symbols->hex_shape != 0);
        redraw_map();
        // Hex 9 is column 1 and hex 12 column 4 of row 1 on the 8-column board; at zoom index 1
        // the whole-map picture takes the place of the tiles.
        EXPECT_EQ(centre(9), z == 1 ? picture : west);  // column 1, row 1
        EXPECT_EQ(centre(12), z == 1 ? picture : east); // column 4, row 1
    }
    // A view scrolled on: the tiles stay under their hexes.
    zoom_level = 0;
    // Scrolled 3 columns, hex 11 (column 3) still shows west and hex 12 east, because tiles are
    // placed by board position.
    view_origin_hex = 3;
    redraw_map();
    EXPECT_EQ(centre(11), west); // column 3
    EXPECT_EQ(centre(12), east);
    view_origin_hex = 0;

    // A damaged list is reported and loads no tile.
    const auto damaged = sml_bytes(0, 9, tiles);
    std::ofstream(folder + "/Board.SML", std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    load_base_maps();
    EXPECT_TRUE(base_maps.empty());
    EXPECT_TRUE(responder.saw("Map File Error", "base map"));
    // Frees the tiles and clears the paths so later cases load none.
    free_base_maps();
    linked_map_path.clear();
    symbol_set_path.clear();
}

TEST(base_map_status_test, the_status_window_lists_each_zoom_and_marks_it_when_loaded) {
    install_base_map_status_form();
    // Only zoom index 1 has a whole-map bitmap. After zoom_done for it, its line reads loaded and
    // it gets a mark. The window is found among the visible top-level widgets, and the hooks are
    // reset at the end so later cases do not reach this form.
    const bool found[3] = {false, true, false};
    whole_map_status.open(found);
    load_base_map_status_form* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<load_base_map_status_form*>(w); f && f->isVisible()) shown = f;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->line(0)->text(), "Zoom level 1: no bitmap");
    EXPECT_EQ(shown->line(1)->text(), "Zoom level 2: loading");
    whole_map_status.zoom_done(1, true);
    EXPECT_EQ(shown->line(1)->text(), "Zoom level 2: loaded");
    EXPECT_FALSE(shown->mark_of(1)->text().isEmpty());
    whole_map_status.close();
    whole_map_status = whole_map_status_hooks{};
}

} // namespace

namespace {
// Random sequences of every kind of change that touches the view: after each, the full redraw
// (which copies the terrain it kept when nothing it is drawn from changed) shows, device pixel for
// device pixel, what a drawing from nothing shows, at one and two device pixels a pixel.
TEST_F(map_draw_test, a_full_redraw_after_any_change_is_pixel_for_pixel_a_fresh_drawing) {
    // The view's device pixels as shown.
    const auto shown = [] {
        // The view's part of the screen copy in device pixels: at ratio 2, a 300 by 200 view is
        // 600 by 400.
        const QImage& image = screen_save_bitmap.native()->image;
        const double r = image.devicePixelRatio();
        return image.copy(0, 0, static_cast<int>(view_width * r), static_cast<int>(view_height * r));
    };
    // The view drawn afresh on a picture of its own, as shown.
    const auto fresh_drawing = [] {
        // Draws the view into a new bitmap of the same size and pixel ratio, one column and one
        // row more than the visible ones, so its pixels do not start from the screen copy.
        bitmap fresh(view_width + 2, view_height + 2, screen_save_bitmap.pixel_ratio());
        canvas on_fresh(fresh);
        draw_map_area(on_fresh, visible_columns() + 1, visible_rows() + 1);
        const QImage& image = fresh.native()->image;
        const double r = image.devicePixelRatio();
        return image.copy(0, 0, static_cast<int>(view_width * r), static_cast<int>(view_height * r));
    };
    struct change {
        const char* what;
        std::function<void(std::mt19937&)> make;
    };
    // any gives 0 to n - 1 from the generator; any_hex gives a hex of the current board, whose
    // size resizes may change.
    const auto any = [](std::mt19937& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto any_hex = [&](std::mt19937& random) { return any(random, board->hex_count); };
    const auto hex_of = [](std::int32_t h) -> hex_struct& { return board->hex_array[static_cast<std::size_t>(h)]; };
    // A record into a list sorted by hex, before its end record.
    const auto insert_sorted = [](auto& list, auto record) {
        // Searching up to end() - 1 keeps the end record out, so the new record lands among the
        // sorted records and the end record stays last.
        const auto at = std::lower_bound(list.begin(), list.end() - 1, record.hex,
                                         [](const auto& r, std::int32_t h) { return r.hex < h; });
        list.insert(at, record);
    };
    int label_count = 0;
    // Reset before the strips are rebuilt for the next seed, and at the end.
    std::unique_ptr<canvas> open_on_strip; // for as long as the strip it draws on
    const auto add_place_name = [&](std::mt19937& r) {
        // Each name gets its own number, font sizes 6 to 11 and label positions 1 to 9 at each
        // zoom. Flag 2 is set on the hex so the name is drawn.
        placename_struct p;
        p.hex = any_hex(r);
        p.terrain = any(r, 2) ? t_blue_inner : t_overlay_corner;
        set_name(p.name, "Place " + std::to_string(++label_count));
        p.colour = static_cast<std::uint8_t>(any(r, 16));
        for (int z = 0; z < 3; ++z) {
            p.font_size[z] = static_cast<std::uint8_t>(6 + any(r, 6));
            p.label_position[z] = static_cast<std::uint8_t>(1 + any(r, 9));
        }
        board->placename_array.push_back(p);
        hex_of(p.hex).flags |= 2;
    };
    const std::vector<change> changes = {
        {"terrain of a hex", [&](std::mt19937& r) { hex_of(any_hex(r)).terrain = any(r, terrain_count); }},
        {"second terrain of a hex",
         [&](std::mt19937& r) { hex_of(any_hex(r)).second_terrain = any(r, 2) ? t_green_inner : 9999; }},
        {"a hexside", [&](std::mt19937& r) {
             const std::int32_t h = any_hex(r);
             insert_sorted(board->hexside_array, hexside_struct{h, static_cast<std::uint8_t>(1 + any(r, 3)),
                                                                static_cast<std::uint8_t>(1 + any(r, 255))});
             hex_of(h).flags |= 4;
         }},
        {"a hexline", [&](std::mt19937& r) {
             const std::int32_t h = any_hex(r);
             insert_sorted(board->hexline_array, hexline_struct{h, static_cast<std::uint8_t>(1 + any(r, 2)),
                                                                static_cast<std::uint8_t>(any(r, 256)),
                                                                static_cast<std::uint8_t>(any(r, 256))});
             hex_of(h).flags |= 1;
         }},
        {"a hexside's sides", [&](std::mt19937& r) {
             // A size below 2 means only the end record is there; otherwise the random index stops
             // before the end record.
             if (board->hexside_array.size() < 2) return;
             board->hexside_array[static_cast<std::size_t>(any(r, static_cast<int>(board->hexside_array.size()) - 1))]
                 .sides = static_cast<std::uint8_t>(1 + any(r, 255));
         }},
        {"a hexline's directions", [&](std::mt19937& r) {
             if (board->hexline_array.size() < 2) return;
             auto& l = board->hexline_array[static_cast<std::size_t>(any(r, static_cast<int>(board->hexline_array.size()) - 1))];
             l.directions_1 = static_cast<std::uint8_t>(any(r, 256));
             l.type = static_cast<std::uint8_t>(1 + any(r, 2));
         }},
        {"a line type's pen, up to wider than a cell",
         [&](std::mt19937& r) { board->hexline_type_array[1 + any(r, 2)].pen_width[any(r, 3)] = static_cast<std::uint8_t>(1 + any(r, 40)); }},
        {"the cell pitch of a zoom, down to a third of the cell", [&](std::mt19937& r) {
             // The pitch runs from s / 3 to s / 3 + s - 1, so at s = 20 it is 6 to 25 and cells
             // may overlap or leave gaps.
             const int z = any(r, 3), s = symbols->hex_size_by_zoom[z];
             board->hex_width_by_zoom[z] = std::max(1, s / 3 + any(r, s));
             board->hex_height_by_zoom[z] = std::max(1, s / 3 + any(r, s));
         }},
        {"a line type's colour",
         [&](std::mt19937& r) { board->hexline_type_array[1].colour = static_cast<std::uint8_t>(any(r, 16)); }},
        {"a place name with its label", add_place_name},
        {"a label's text", [&](std::mt19937& r) {
             if (board->placename_array.empty()) return;
             auto& p = board->placename_array[static_cast<std::size_t>(any(r, static_cast<int>(board->placename_array.size())))];
             p.name[0] = static_cast<char>('A' + any(r, 26));
         }},
        {"a hex's place name shown or not", [&](std::mt19937& r) {
             if (board->placename_array.empty()) return;
             hex_of(board->placename_array[static_cast<std::size_t>(any(r, static_cast<int>(board->placename_array.size())))].hex)
                 .flags ^= 2;
         }},
        {"a place name's symbol", [&](std::mt19937& r) {
             if (board->placename_array.empty()) return;
             board->placename_array[static_cast<std::size_t>(any(r, static_cast<int>(board->placename_array.size())))]
                 .terrain = any(r, 2) ? t_blue_inner : t_overlay_corner;
         }},
        {"an overlay's symbol", [&](std::mt19937& r) {
             if (board->hex_overlay_array.empty()) return;
             board->hex_overlay_array[static_cast<std::size_t>(any(r, static_cast<int>(board->hex_overlay_array.size())))]
                 .terrain = any(r, 2) ? t_green_inner : t_overlay_corner;
         }},
        {"an overlay", [&](std::mt19937& r) {
             const std::int32_t h = any_hex(r);
             board->hex_overlay_array.push_back(hex_overlay_struct{h, t_overlay_corner});
             // Each overlay adds 8 to the flags, capped at 255 so the byte does not wrap.
             hex_of(h).flags = static_cast<std::uint8_t>(std::min(hex_of(h).flags + 8, 255));
         }},
        {"a board resize", [&](std::mt19937& r) {
             // Resizes stop once the board passes 24 columns or 18 rows, keeping the board small
             // across many redraws.
             if (board->map_columns > 24 || board->map_rows > 18) return;
             resize_board(board_resize_request{any(r, 2), any(r, 2), any(r, 3), any(r, 3)});
         }},
        {"the grid shown or hidden", [&](std::mt19937& r) {
             board->grid_symbol = t_grid_dot;
             game_settings.draw_options[0] = static_cast<std::uint8_t>(1 + any(r, 2));
         }},
        {"a display option of the layers", // (mostly shown, so that what they show is seen)
         [&](std::mt19937& r) { game_settings.draw_options[1 + any(r, 3)] = static_cast<std::uint8_t>(any(r, 4) != 0); }},
        {"fast drawing", [&](std::mt19937& r) { game_settings.fast_draw_on = static_cast<std::uint8_t>(any(r, 2)); }},
        {"the layer order", [&](std::mt19937& r) {
             std::shuffle(std::begin(board->draw_layer_order), std::end(board->draw_layer_order), r);
         }},
        {"the background colour", [&](std::mt19937& r) { board->background_colour = static_cast<std::uint8_t>(any(r, 16)); }},
        {"a colour of the table", [&](std::mt19937& r) {
             // Often one that something on the map is drawn in.
             const int in_use[] = {board->background_colour, board->hexline_type_array[1].colour,
                                   board->hexline_type_array[2].colour, any(r, 16)};
             // Changes one channel of one entry; the whole table is put back from saved_colours
             // after the seed.
             colour_table[in_use[any(r, 4)]][any(r, 3)] = static_cast<std::uint8_t>(any(r, 256));
         }},
        {"a base map picture", [&](std::mt19937& r) {
             const int z = any(r, 3);
             // Creates, draws on or drops the whole-map picture of a zoom; a new one gets a green
             // 50 by 50 corner so it differs from the background.
             if (whole_map_bitmaps[z].is_null() || any(r, 3) == 0) {
                 whole_map_bitmaps[z] = bitmap(200 + any(r, 400), 150 + any(r, 300));
                 canvas(whole_map_bitmaps[z]).fill_rect(0, 0, 50, 50, make_rgb(10, 120, 10));
             } else if (any(r, 2)) {
                 canvas(whole_map_bitmaps[z]).fill_rect(any(r, 100), any(r, 100), 30, 30, make_rgb(any(r, 256), 0, 90));
             } else {
                 whole_map_bitmaps[z] = bitmap();
             }
         }},
        {"a terrain symbol redrawn in its strip", [&](std::mt19937& r) {
             const int z = any(r, 3);
             canvas(symbols->strips[symbol_kind_terrain][z]).fill_rect(any(r, terrain_count * cell_sizes[z]), any(r, cell_sizes[z]), 3, 3, make_rgb(any(r, 256), 255, 0));
         }},
        {"a mask drawn on with a pen", [&](std::mt19937& r) {
             canvas m(symbols->strips[symbol_kind_mask][any(r, 3)]);
             m.set_pen(black, 1);
             m.line(any(r, 20), any(r, 20), any(r, 20), any(r, 20));
         }},
        {"a terrain strip drawn on again by a canvas that stays open on it", [&](std::mt19937& r) {
             // The canvas stays open on the zoom 0 terrain strip across steps, and the redraws
             // must still show its strokes as a fresh drawing does.
             if (!open_on_strip) open_on_strip = std::make_unique<canvas>(symbols->strips[symbol_kind_terrain][0]);
             open_on_strip->set_pen(make_rgb(any(r, 256), 0, 255), 2);
             open_on_strip->line(any(r, 100), any(r, 20), any(r, 100), any(r, 20));
         }},
        {"zoom", [&](std::mt19937& r) { zoom_level = any(r, 3); }},
        {"scroll", [&](std::mt19937& r) {
             switch (any(r, 4)) {
             case 0: scroll_view_right(1 + any(r, 3)); break;
             case 1: scroll_view_left(1 + any(r, 3)); break;
             case 2: scroll_view_down(1 + any(r, 3)); break;
             default: scroll_view_up(1 + any(r, 3)); break;
             }
         }},
        {"the view moved elsewhere", [&](std::mt19937& r) { view_origin_hex = any_hex(r); }},
        {"window size", [&](std::mt19937& r) {
             view_width = 150 + any(r, 300);
             view_height = 100 + any(r, 200);
         }},
        {"screen scale", [&](std::mt19937& r) { view_pixel_ratio = any(r, 2) ? 2.0 : 1.0; }},
        {"log-on as another player", [&](std::mt19937& r) { current_player = any(r, 3) - 1; }},
        {"a piece placed", [&](std::mt19937& r) { add_unit(any(r, 2) ? p_cyan : p_big_purple, any_hex(r), any(r, 2)); }},
        {"a piece moved, removed, flipped or hidden", [&](std::mt19937& r) {
             auto& pieces = game->piece_array;
             // The random index stops before the last piece, and pieces already off the board are
             // skipped. rebuild_hex_piece_counts brings the counts back in line with the locations
             // afterwards.
             if (pieces.size() < 2) return;
             const auto i = static_cast<std::size_t>(any(r, static_cast<int>(pieces.size()) - 1));
             piece_struct& p = pieces[i];
             if (p.location == location_free) return;
             switch (any(r, 4)) {
             case 0: p.location = any_hex(r); break;
             case 1: p.location = location_free; break;
             case 2: game->class_array[static_cast<std::size_t>(p.class_index)].symbol = any(r, piece_count); break;
             default: p.hidden = static_cast<std::uint8_t>(any(r, 3)); break;
             }
             rebuild_hex_piece_counts();
         }},
        {"facing marks", [&](std::mt19937& r) {
             facing_set_struct set;
             set.direction = 1;
             set.style = static_cast<std::uint8_t>(1 + any(r, 2));
             set.fill_colour = 15;
             set.size[0] = set.size[1] = set.size[2] = 3;
             game->facing_set_array = {set, facing_set_struct{}};
             // The last class record is left out, and every piece gets a facing from 0 to 8.
             for (std::size_t k = 0; k + 1 < game->class_array.size(); ++k)
                 game->class_array[k].facing_set = static_cast<std::uint8_t>(any(r, 2));
             for (auto& p : game->piece_array)
                 p.facing = static_cast<std::uint8_t>(any(r, 9));
         }},
        {"status dots", [&](std::mt19937& r) {
             game->status_dots[0] = any(r, 2) ? status_dot_struct{1, 0, 15, 1, {6, 6, 6}} : status_dot_struct{};
         }},
        {"stack symbols", [&](std::mt19937& r) {
             stack_def_struct d;
             d.stack_symbol = p_orange;
             d.required_class = class_end;
             d.minimum_pieces[0] = static_cast<std::uint8_t>(2 + any(r, 3));
             d.owner = owner_all_players;
             game->stack_def_array = {d, stack_def_struct{}};
             // The stack needs 2 to 4 pieces, and the mode is set only for the current zoom.
             game_settings.symbols_per_hex[zoom_level] = static_cast<std::uint8_t>(any(r, 2) ? 4 : 104);
         }},
        {"markers of a move path", [&](std::mt19937& r) {
             operation_mode = any(r, 2) ? op_mode::moving : op_mode::normal;
             move_path[0] = any_hex(r);
             move_path[1] = location_end;
         }},
    };
    // (Seed 27 moves the view by whole rows where a wide pen reaches up from the row below a
    // part of the view drawn anew.)
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 27u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The canvas is dropped before new_game and scene rebuild the strip it was opened on.
        open_on_strip.reset();
        new_game();
        scene(1, true, 16, 12);
        // Hexes whose terrain lets what lies under it show (the base map, the background).
        for (std::int32_t h = 0; h < board->hex_count; h += 3)
            board->hex_array[static_cast<std::size_t>(h)].terrain = h % 2 ? t_green_inner : t_blue_inner;
        // Hexsides and hexlines on many hexes, so that a wide pen reaches past the cells often.
        board->hexside_array.clear();
        board->hexline_array.clear();
        // Every fifth hex gets a hexside and a hexline record, with sides and directions varying
        // by hex.
        for (std::int32_t h = 0; h < board->hex_count; h += 5) {
            board->hexside_array.push_back(hexside_struct{h, 1, static_cast<std::uint8_t>(1 + h % 255)});
            board->hexline_array.push_back(hexline_struct{h, 2, static_cast<std::uint8_t>(h % 256), 0});
            board->hex_array[static_cast<std::size_t>(h)].flags |= 1 | 4;
        }
        board->hexside_array.push_back(hexside_struct{});
        board->hexline_array.push_back(hexline_struct{});
        one_player_who_hides();
        install_map_view_hooks();
        // One generator per seed drives both the choice of change and the change itself, so each
        // seed gives one fixed sequence.
        std::mt19937 random(seed);
        // Labels enough that some overlap, wherever the view is, and shown.
        for (int n = 0; n < 24; ++n)
            add_place_name(random);
        game_settings.draw_options[1] = game_settings.draw_options[2] = game_settings.draw_options[3] = 1;
        // Saved so the colour changes of one seed do not carry into the next seed or into later
        // cases.
        std::array<std::uint8_t, sizeof colour_table> saved_colours{};
        std::memcpy(saved_colours.data(), colour_table, sizeof colour_table);
        // Any change; then the view alone moved and resized, over many labels that are shown,
        // where the terrain kept for one view is used for another.
        std::vector<const change*> view_changes;
        for (const change& c : changes)
            if (std::string_view(c.what) == "scroll" || std::string_view(c.what) == "the view moved elsewhere" ||
                std::string_view(c.what) == "window size")
                view_changes.push_back(&c);
        // Fails if a change was renamed and is no longer found, before the index below reads past
        // a shorter list.
        ASSERT_EQ(view_changes.size(), 3u);
        for (int step = 0; step < 320; ++step) {
            if (step == 150) {
                // Long names in large letters, which reach far past their hex.
                for (int n = 0; n < 24; ++n) {
                    add_place_name(random);
                    placename_struct& p = board->placename_array.back();
                    set_name(p.name, "WWWWWWWW MMMMMMM " + std::to_string(n));
                    for (int z = 0; z < 3; ++z)
                        p.font_size[z] = static_cast<std::uint8_t>(10 + any(random, 8));
                }
                game_settings.draw_options[1] = game_settings.draw_options[2] = game_settings.draw_options[3] = 1;
                game_settings.fast_draw_on = 0;
                hexsides_on_every_side();
                for (int type = 1; type <= 2; ++type)
                    for (int z = 0; z < 3; ++z)
                        board->hexline_type_array[static_cast<std::size_t>(type)].pen_width[z] =
                            static_cast<std::uint8_t>(1 + any(random, 24));
                redraw_map(); // as the program redraws after any change, before a scroll moves what is shown
            }
            // Before step 150 any change may be picked; from then on only a scroll, a move or a
            // resize of the view.
            const change& c = step < 150 ? changes[random() % changes.size()] : *view_changes[random() % 3];
            SCOPED_TRACE(std::string("step ") + std::to_string(step) + ": " + c.what);
            c.make(random);
            // A scroll draws only the strip it uncovers and what lies near the edges that moved:
            // the view is then a fresh drawing too.
            if (std::string_view(c.what) == "scroll") {
                ASSERT_TRUE(shown() == fresh_drawing()) << "the scroll shows what a fresh drawing would not";
            }
            redraw_map();
            const QImage after_change = shown();
            // Until step 250 each redraw is checked twice: again from the terrain it kept, then
            // after forget_kept_terrain. Later steps keep that terrain and compare with the
            // separate fresh drawing.
            if (step < 250) {
                // Drawn again, from the terrain kept by the redraw: the same.
                redraw_map();
                ASSERT_TRUE(after_change == shown()) << "the terrain kept is not what the redraw showed";
                forget_kept_terrain();
                redraw_map();
                ASSERT_TRUE(after_change == shown()) << "the redraw shows what a fresh drawing would not";
            } else {
                // From here the terrain kept is left as it is, for the next steps (kept for an
                // earlier view, or past scrolls and redrawn hexes): the fresh drawing is made on a
                // picture of its own.
                ASSERT_TRUE(after_change == fresh_drawing()) << "the redraw shows what a fresh drawing would not";
            }
        }
        // Restores the globals this case changed, so later seeds and cases start from the
        // fixture's usual state.
        open_on_strip.reset();
        std::memcpy(colour_table, saved_colours.data(), sizeof colour_table);
        for (bitmap& b : whole_map_bitmaps)
            b = bitmap();
        view_pixel_ratio = 1.0;
        view_width = 300;
        view_height = 200;
        current_player = -1;
    }
}
} // namespace
