// Resizing the board: every hex reference follows its hex (the same label before and after),
// what stands on a cut line leaves, and the refusals.
#include "test_support.h"

#include "data/board.h"
#include "data/board_resize.h"
#include "data/hex_geometry.h"
#include "data/los_settings.h"
#include "data/view_state.h"

#include <map>
#include <string>

namespace {

// Fixture: a board with one labelled sheet and one item of each kind that refers to a hex, so a
// resize can be checked by comparing hex labels before and after.
class board_resize_test : public fresh_game_test {
protected:
    // A 10 x 8 board with one sheet on columns 2..9 and rows 2..7, numbered from 1 upwards.
    void make_board(int grid) {
        // 10 columns by 8 rows, on the grid type given.
        make_plain_board(10, 8, grid);
        board_struct sheet;
        sheet.first_column = 2;
        sheet.last_column = 9;
        sheet.first_row = 2;
        sheet.last_row = 7;
        set_name(sheet.name, "A");
        // Both axes are numbered and count upward from 1, with two-character labels.
        sheet.flags = sheet_numbered_columns | sheet_numbered_rows | sheet_columns_count_up | sheet_rows_count_up;
        sheet.column_origin = 1;
        sheet.row_origin = 1;
        sheet.column_label_width = 2;
        sheet.row_label_width = 2;
        // The default-constructed record closes the list, as with the other lists below.
        board->board_array = {sheet, board_struct{}};
        placename_struct place;
        place.hex = hex(6, 4);
        set_name(place.name, "Mill");
        board->placename_array = {place, placename_struct{}};
        board->hexside_array = {hexside_struct{hex(5, 5), 1, 3}, hexside_struct{}};
        hexline_struct line;
        line.hex = hex(4, 4);
        line.type = 1;
        board->hexline_array = {line, hexline_struct{}};
        // The second overlay points one past the last hex; the resize must leave it there.
        board->hex_overlay_array = {hex_overlay_struct{hex(6, 5), 2}, hex_overlay_struct{board->hex_count + 1, 3},
                                    hex_overlay_struct{}};
        // Terrain 4 on (7, 3) marks a hex whose new position the test checks.
        board->hex_array[static_cast<std::size_t>(hex(7, 3))].terrain = 4;
        view_origin_hex = hex(3, 3);
        los_check.spotter_hex = hex(5, 4);
        piece_in_middle = piece_at(hex(5, 4));
        piece_in_corner = piece_at(hex(0, 0));
        // For a pooled piece the location 3 is not a hex, and it must stay 3.
        pooled = piece_at(3);
        game->piece_array[static_cast<std::size_t>(pooled)].flags = piece_flag_in_pool;
        removed = piece_at(location_free);
        // Counts are rebuilt after the pieces are placed so each hex count matches.
        rebuild_hex_piece_counts();
    }
    // Row-major using the current width: on 10 columns (6, 4) is 46; after a resize the same
    // helper uses the new width.
    static std::int32_t hex(int column, int row) { return row * board->map_columns + column; }
    static int piece_at(std::int32_t location) {
        const int p = add_piece();
        game->piece_array[static_cast<std::size_t>(p)].location = location;
        game->piece_array[static_cast<std::size_t>(p)].flags = 0;
        return p;
    }
    static std::int32_t location(int piece) { return game->piece_array[static_cast<std::size_t>(piece)].location; }
    // The labels of what stands in the middle of the board, by what it is.
    std::map<std::string, std::string> labels() const {
        return {{"piece", hex_coordinate_label(location(piece_in_middle))},
                {"place name", hex_coordinate_label(board->placename_array[0].hex)},
                {"hexside", hex_coordinate_label(board->hexside_array[0].hex)},
                {"hexline", hex_coordinate_label(board->hexline_array[0].hex)},
                {"overlay", hex_coordinate_label(board->hex_overlay_array[0].hex)},
                {"spotter", hex_coordinate_label(los_check.spotter_hex)},
                {"view", hex_coordinate_label(view_origin_hex)}};
    }
    int piece_in_middle = -1, piece_in_corner = -1, pooled = -1, removed = -1;
};

// Every edge grown or trimmed by one and by two on each grid type; unless refused, the size
// changes by the request and every label in the middle stays the same.
TEST_F(board_resize_test, each_edge_by_one_and_two_on_each_grid_keeps_every_label) {
    struct edge_case {
        const char* edge;
        board_resize_request request;
    };
    // Request fields are top, left, bottom, right; positive adds lines, negative trims them.
    const edge_case edges[] = {
        {"top", {1, 0, 0, 0}},    {"top", {2, 0, 0, 0}},    {"top", {-1, 0, 0, 0}},    {"top", {-2, 0, 0, 0}},
        {"left", {0, 1, 0, 0}},   {"left", {0, 2, 0, 0}},   {"left", {0, -1, 0, 0}},   {"left", {0, -2, 0, 0}},
        {"bottom", {0, 0, 1, 0}}, {"bottom", {0, 0, 2, 0}}, {"bottom", {0, 0, -1, 0}}, {"bottom", {0, 0, -2, 0}},
        {"right", {0, 0, 0, 1}},  {"right", {0, 0, 0, 2}},  {"right", {0, 0, 0, -1}},  {"right", {0, 0, 0, -2}},
    };
    for (int grid : {1, 2, 3})
        for (const edge_case& e : edges) {
            const board_resize_request& r = e.request;
            SCOPED_TRACE("grid " + std::to_string(grid) + " " + e.edge + " " +
                         std::to_string(r.top + r.left + r.bottom + r.right));
            new_game();
            make_board(grid);
            // The edge whose lines carry the half-hex shift takes whole pairs only.
            const bool odd_on_shifted_edge = (grid == 1 && r.left % 2 != 0) || (grid == 2 && r.top % 2 != 0);
            if (odd_on_shifted_edge) {
                EXPECT_NE(board_resize_refusal(r).find("pairs"), std::string::npos);
                continue;
            }
            ASSERT_EQ(board_resize_refusal(r), "");
            const auto before = labels();
            resize_board(r);
            EXPECT_EQ(board->map_columns, 10 + r.left + r.right);
            EXPECT_EQ(board->map_rows, 8 + r.top + r.bottom);
            EXPECT_EQ(labels(), before);
            // The marked hex moves by the lines added or cut: a top of -2 puts it at (7, 1).
            EXPECT_EQ(board->hex_array[static_cast<std::size_t>(hex(7 + r.left, 3 + r.top))].terrain, 4);
            EXPECT_EQ(board->hex_overlay_array[1].hex, board->hex_count + 1) << "off the board it stays off";
            // A trim at the top or left takes the corner piece out of the game.
            EXPECT_EQ(location(piece_in_corner), r.top < 0 || r.left < 0 ? location_free : hex(r.left > 0 ? r.left : 0, r.top > 0 ? r.top : 0));
            EXPECT_EQ(location(pooled), 3) << "a pooled piece keeps its pool";
            EXPECT_EQ(location(removed), location_free);
            // The middle piece's count moves with it to its new hex.
            EXPECT_EQ(board->hex_piece_counts[static_cast<std::size_t>(location(piece_in_middle))], 1);
            EXPECT_EQ(board->hexside_array.back().hex, location_end) << "the lists keep their end records";
            // A hex the resize added is open ground with no second terrain.
            if (r.top > 0 || r.left > 0 || r.bottom > 0 || r.right > 0) {
                // The corner hex on the grown edge, which the resize must have added.
                const int c = r.right > 0 ? board->map_columns - 1 : 0, row = r.bottom > 0 ? board->map_rows - 1 : 0;
                const hex_struct& added = board->hex_array[static_cast<std::size_t>(hex(c, row))];
                EXPECT_EQ(added.terrain, 0);
                EXPECT_EQ(added.second_terrain, location_end);
            }
        }
}

// Cutting two top rows: whatever stands on them leaves, the rest shifts up, a sheet trimmed on the
// left keeps its labels, and the size limits refuse.
TEST_F(board_resize_test, what_stands_on_a_cut_line_leaves_and_the_size_limits_refuse) {
    make_board(3);
    // Hexsides on rows 0 and 2; cutting rows 0 and 1 removes the first, and the second moves to
    // row 0, leaving it and the end record.
    board->hexside_array = {hexside_struct{hex(4, 0), 1, 3}, hexside_struct{hex(4, 2), 1, 3}, hexside_struct{}};
    los_check.target_hex = hex(1, 1);
    view_origin_hex = hex(1, 0);
    resize_board({-2, 0, 0, 0});
    ASSERT_EQ(board->hexside_array.size(), 2u) << "the hexside on a trimmed row is gone";
    EXPECT_EQ(board->hexside_array[0].hex, hex(4, 0));
    EXPECT_EQ(board->hexside_array[0].sides, 3);
    // The target on cut row 1 becomes -1.
    EXPECT_EQ(los_check.target_hex, -1);
    EXPECT_EQ(view_origin_hex, 0) << "a view cut away starts at the first hex";

    // A sheet that loses its first columns to a trim keeps the labels of the ones it keeps.
    make_board(3);
    // The sheet now starts at column 0, so a left trim of 2 cuts two of its columns: it then spans
    // columns 0 to 7 and hex (4, 3) moves to (2, 3) with the same label.
    board->board_array[0].first_column = 0;
    const std::string label = hex_coordinate_label(hex(4, 3));
    resize_board({0, -2, 0, 0});
    EXPECT_EQ(board->board_array[0].first_column, 0);
    EXPECT_EQ(board->board_array[0].last_column, 7);
    EXPECT_EQ(hex_coordinate_label(hex(2, 3)), label);

    struct refusal_case {
        int columns, rows;
        board_resize_request r;
        const char* part; // empty: accepted
    };
    // 200 x 300 is exactly 60,000 hexes and is accepted; 201 x 300 is 60,300 and refused. Widths
    // or heights below 5, such as 6 - 2 = 4, are refused.
    const refusal_case cases[] = {
        {200, 299, {1, 0, 0, 0}, ""},
        {200, 300, {0, 0, 0, 1}, "60,000 hex limit"},
        {6, 8, {0, 0, 0, -2}, "less than 5 hexes wide"},
        {8, 6, {0, 0, -2, 0}, "less than 5 hexes high"},
    };
    for (const refusal_case& c : cases) {
        // Each case builds a new board, so the cases do not affect one another.
        make_plain_board(c.columns, c.rows, 3);
        const std::string why = board_resize_refusal(c.r);
        // An empty part means the request must be accepted with no message.
        if (*c.part == 0)
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.part), std::string::npos) << why;
    }
}

} // namespace
