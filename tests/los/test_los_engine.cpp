/*
 * Tests the line-of-sight engine on small boards built by hand: hex centres and the hex at a point
 * for each grid type, ground levels, blocking by elevation and terrain points, the entries of the
 * path, range and degrade, the drawing hook, silhouettes, ground smoothing, the path's capacity
 * and hexes off the board. The fixture resets the LOS settings, the check and a two-entry terrain
 * table before each test, and make_board rebuilds the global board, so each case starts from
 * nothing set by the one before. The last test checks random boards, comparing a check that may
 * stop early with the same check run over its whole path.
 */
#include "los/los_engine.h"
#include "data/los_settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Indices into terrain_los_array, which SetUp sizes to two entries; index 0 keeps the default
// values.
constexpr std::int32_t open_ground = 0;
constexpr std::int32_t wood = 1; // 50 block points, 2 high

class los_engine_test : public fresh_game_test {
protected:
    // Smoothing is switched off so that elevations are compared as stored; the smoothing tests
    // switch it on themselves.
    void SetUp() override {
        fresh_game_test::SetUp();
        los_settings = los_settings_struct{};
        los_settings.ground_smoothing = 0;
        los_check = los_check_struct{};
        terrain_los_array.assign(2, terrain_los_struct{});
        terrain_los_array[wood].block_points = 50;
        terrain_los_array[wood].height_above_ground = 2;
        // Spotting and target percents weight a wood in the spotter's or the target's own hex: 30%
        // of 50 gives 15 and 60% of 50 gives 30 in the row cases.
        terrain_los_array[wood].percent_when_spotting = 30;
        terrain_los_array[wood].percent_when_target = 60;
        symbols->hex_shape = 0;
    }
    // Emptied so that no later test sees this fixture's terrains.
    void TearDown() override { terrain_los_array.clear(); }

    // A board of the grid type; elevations row by row, all open ground.
    static void make_board(int grid_type, int columns, int rows, const std::vector<int>& elevations = {}) {
        board->grid_type = static_cast<std::uint8_t>(grid_type);
        board->map_columns = columns;
        board->map_rows = rows;
        board->hex_count = columns * rows;
        // Every hex is reset to hex_struct{}, so terrain, flags and elevation from an earlier case
        // do not survive; elevations not given stay at that default.
        board->hex_array.assign(static_cast<std::size_t>(columns * rows), hex_struct{});
        for (std::size_t i = 0; i < elevations.size(); ++i)
            board->hex_array[i].elevation = elevations[i];
    }
    // The hex is not range-checked and must be on the board.
    static void set_terrain(int hex, std::int32_t terrain) {
        board->hex_array[static_cast<std::size_t>(hex)].terrain = terrain;
    }
    // The hexes from first_entry to last_entry inclusive, so hexes kept behind the spotter come
    // first.
    static std::vector<std::int32_t> path_hexes() {
        std::vector<std::int32_t> v;
        for (int i = los_path.first_entry; i <= los_path.last_entry; ++i)
            v.push_back(los_path.entries[static_cast<std::size_t>(i)].hex);
        return v;
    }
};

TEST_F(los_engine_test, hex_centres_and_points_by_grid_type) {
    struct centre_case {
        int grid, shape, columns, rows, hex, x, y;
    };
    // Squares are 100 units wide with centres at 50; in grid 1 odd columns sit 50 lower and in
    // grid 2 odd rows sit 50 further right, and shape 1 packs 80 units per column or row, so hex 5
    // in column 1 gets x = 50 + 80 = 130.
    const centre_case cases[] = {
        {3, 0, 4, 4, 5, 150, 150},                            // column 1, row 1
        {1, 0, 4, 4, 5, 150, 200},                            // odd column shifted down
        {1, 0, 4, 4, 6, 250, 150}, {1, 1, 4, 4, 5, 130, 200}, // 80 per column
        {2, 0, 4, 4, 5, 200, 150},                            // odd row shifted right
        {2, 1, 4, 4, 5, 200, 130},                            // 80 per row
    };
    for (const centre_case& c : cases) {
        SCOPED_TRACE("grid " + std::to_string(c.grid) + " shape " + std::to_string(c.shape));
        make_board(c.grid, c.columns, c.rows);
        symbols->hex_shape = static_cast<std::uint8_t>(c.shape);
        const los_point p = los_hex_centre(c.hex);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        // Each centre maps back to its own hex.
        EXPECT_EQ(los_hex_at_point(c.x, c.y), c.hex);
    }
    make_board(1, 4, 4);
    symbols->hex_shape = 0;
    // Column 1 is shifted down by 50, so y = 40 lies above its first hex.
    EXPECT_EQ(los_hex_at_point(150, 40), los_no_hex); // above the shifted column
    EXPECT_EQ(los_hex_at_point(-1, 50), los_no_hex);
    // Four columns of 100 end at 399.
    EXPECT_EQ(los_hex_at_point(450, 50), los_no_hex);
    make_board(3, 0, 0);
    EXPECT_EQ(los_hex_at_point(50, 50), los_no_hex); // no board: no division by zero
}

TEST_F(los_engine_test, ground_level_from_elevation_or_checked_terrain) {
    make_board(3, 3, 1, {4, 4, 4});
    terrain_los_array[wood].ground_level = 7;
    set_terrain(1, wood);
    set_terrain(2, 999); // no such terrain
    EXPECT_EQ(get_hex_ground_level(1), 4);
    los_settings.terrain_ground_levels_in_use = 1;
    // With terrain ground levels in use, a known terrain's level replaces the elevation: hex 0's
    // open ground gives 0, hex 1's wood gives 7.
    EXPECT_EQ(get_hex_ground_level(0), 0);
    EXPECT_EQ(get_hex_ground_level(1), 7);
    // Terrain 999 is not in the table, so hex 2 falls back to its elevation.
    EXPECT_EQ(get_hex_ground_level(2), 4);
    EXPECT_EQ(get_hex_ground_level(-1), 0);
    // Hexes off the board, on either side, give 0.
    EXPECT_EQ(get_hex_ground_level(3), 0);
}

// One row of six open hexes on a square grid, spotter in hex 0.
struct row_case {
    const char* name;
    std::vector<int> elevations;
    std::vector<std::pair<int, std::int32_t>> terrain;
    // Heights above the ground of the spotter and of the target.
    int spotter, target, spotter_height, target_height;
    // -1 when blocked, otherwise the points gathered along the line.
    int expected;
};

TEST_F(los_engine_test, blocking_by_ground_and_terrain_on_a_row) {
    // Wood tops are 2 high: a line at height 1 meets a wood in hex 2 (50 points) and two woods
    // make 100, which blocks; a line at height 3 passes over them. Hex 0's wood with hex 0 as
    // spotter counts 30%, giving 15, and 15 + 50 = 65 with a wood between.
    const row_case cases[] = {
        {"clear line", {}, {}, 0, 5, 0, 0, 0},
        {"hill between blocks", {0, 0, 3, 0, 0, 0}, {}, 0, 5, 1, 1, -1},
        {"hill below a high line", {0, 0, 3, 0, 0, 0}, {}, 0, 5, 5, 0, 0},
        {"wood below the line", {}, {{2, wood}}, 0, 5, 3, 3, 0},
        {"wood reaching the line", {}, {{2, wood}}, 0, 5, 1, 1, 50},
        {"two woods block", {}, {{2, wood}, {3, wood}}, 0, 5, 1, 1, -1},
        {"spotter's own wood at 30%", {}, {{0, wood}}, 0, 5, 1, 1, 15},
        {"spotter's wood and a wood between", {}, {{0, wood}, {2, wood}}, 0, 5, 1, 1, 65},
        {"target's own wood adds nothing", {}, {{5, wood}}, 0, 5, 1, 1, 0},
        // Asked from the right the ends are exchanged, yet each keeps its own weighting.
        {"asked target's wood at 60% after exchange", {}, {{0, wood}}, 5, 0, 1, 1, 30},
        {"asked spotter's wood after exchange", {}, {{5, wood}}, 5, 0, 1, 1, 0},
        {"unknown terrain index ignored", {}, {{2, 999}, {3, -5}}, 0, 5, 1, 1, 0},
    };
    for (const row_case& c : cases) {
        SCOPED_TRACE(c.name);
        make_board(3, 6, 1, c.elevations);
        for (auto [hex, t] : c.terrain)
            set_terrain(hex, t);
        EXPECT_EQ(check_line_of_sight(c.spotter, c.target, c.spotter_height, c.target_height, false, false),
                  c.expected);
        // Asked from the higher hex, the check runs from the lower one and records the exchange.
        EXPECT_EQ(los_result.ends_exchanged, c.spotter > c.target);
        // Five hexes of 100 between the centres of hexes 0 and 5.
        EXPECT_EQ(los_result.distance, 500);
        EXPECT_EQ(los_check.spotter_hex, std::min(c.spotter, c.target));
        EXPECT_EQ(los_check.target_hex, std::max(c.spotter, c.target));
    }
}

// Second terrains and overlays are added to the hex's own terrain points, with the default of 100
// points to block.
TEST_F(los_engine_test, second_terrain_and_overlays_add_their_points) {
    make_board(3, 6, 1);
    board->hex_array[2].second_terrain = wood;
    EXPECT_EQ(check_line_of_sight(0, 5, 1, 1, false, false), 50);
    board->hex_array[2].second_terrain = 63000; // none
    // The entry for hex 3 adds nothing, since hex 3's flags give it no overlays.
    board->hex_overlay_array = {{3, wood}, {2, wood}, {2, wood}, {2, 999}, {63000, 0}};
    // The test puts the overlay count in flags as count × 8; 2 × 8 + 1 still takes the two woods
    // listed for hex 2.
    board->hex_array[2].flags = 2 * 8 + 1;
    EXPECT_EQ(check_line_of_sight(0, 5, 1, 1, false, false), -1); // two woods: 100
    board->hex_array[2].flags = 1 * 8;
    EXPECT_EQ(check_line_of_sight(0, 5, 1, 1, false, false), 50); // the count limits the overlays
    board->hex_array[2].flags = 31 * 8;                           // more than listed; 999 is no terrain
    EXPECT_EQ(check_line_of_sight(0, 5, 1, 1, false, false), -1);
    board->hex_array[2].flags = 0;
    EXPECT_EQ(check_line_of_sight(0, 5, 1, 1, false, false), 0);
}

// The spotter always sits at entry 10: hexes behind it fill entries 9 and down, hexes ahead fill
// 11 and up.
TEST_F(los_engine_test, path_entries_of_a_row) {
    make_board(3, 6, 1);
    check_line_of_sight(2, 4, 0, 0, false, true); // the silhouette keeps the whole path
    // Hexes 1 and 0 lie behind spotter 2, in entries 9 and 8.
    EXPECT_EQ(los_path.first_entry, 8);
    EXPECT_EQ(los_path.last_entry, 13); // the board ends after one hex past the target
    EXPECT_EQ(path_hexes(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    // Target hex 4 is two hexes ahead of entry 10.
    EXPECT_EQ(los_path.target_entry, 12);
    EXPECT_EQ(los_path.entries[10].distance, 0);
    EXPECT_EQ(los_path.entries[11].distance, 50); // where the line enters the hex
    EXPECT_EQ(los_path.entries[9].distance, 51);  // one unit back, then a step of 50
}

// Each case lays a hill of 3 under a line at height 1: on the path it blocks, on a hex beside the
// path it does not.
TEST_F(los_engine_test, a_hill_blocks_on_every_grid_type) {
    struct grid_case {
        const char* name;
        int grid, shape, columns, rows, spotter, target;
        std::vector<std::int32_t> path;
        int hill_on_line, hill_off_line;
    };
    // Rows shifted with 3 columns: hexes 0, 3, 6, 9, 12, 15 form one column; hill_off_line is -1
    // where the single column leaves no hex beside the line.
    const grid_case cases[] = {
        {"squares, one column", 3, 0, 1, 6, 0, 5, {0, 1, 2, 3, 4, 5}, 2, -1},
        {"squares, one column, downwards", 3, 0, 1, 6, 5, 0, {5, 4, 3, 2, 1, 0}, 2, -1},
        {"columns shifted", 1, 0, 6, 3, 0, 4, {0, 1, 2, 3, 4, 5}, 1, 7},
        {"columns shifted, hexagons", 1, 1, 6, 3, 0, 4, {0, 1, 2, 3, 4, 5}, 3, 9},
        {"rows shifted", 2, 0, 3, 6, 0, 12, {0, 3, 6, 9, 12, 15}, 6, 7},
        {"rows shifted, hexagons", 2, 1, 3, 6, 0, 12, {0, 3, 6, 9, 12, 15}, 9, 10},
    };
    for (const grid_case& c : cases) {
        SCOPED_TRACE(c.name);
        make_board(c.grid, c.columns, c.rows);
        symbols->hex_shape = static_cast<std::uint8_t>(c.shape);
        EXPECT_EQ(check_line_of_sight(c.spotter, c.target, 1, 1, false, false), 0);
        EXPECT_EQ(path_hexes(), c.path);
        board->hex_array[static_cast<std::size_t>(c.hill_on_line)].elevation = 3;
        EXPECT_EQ(check_line_of_sight(c.spotter, c.target, 1, 1, false, false), -1);
        if (c.hill_off_line >= 0) {
            board->hex_array[static_cast<std::size_t>(c.hill_on_line)].elevation = 0;
            board->hex_array[static_cast<std::size_t>(c.hill_off_line)].elevation = 3;
            EXPECT_EQ(check_line_of_sight(c.spotter, c.target, 1, 1, false, false), 0);
        }
    }
}

TEST_F(los_engine_test, maximum_range_and_degrade) {
    struct range_case {
        const char* name;
        int maximum_range, degrade, points_to_block, target;
        bool show;
        int expected;
        bool beyond;
    };
    // Results read as a percentage of points_to_block: 1 degrade point of 2 gives 50 and 1 of 100
    // gives 1. Beyond range the check is blocked unless shown, and then it still reports
    // beyond_maximum_range.
    const range_case cases[] = {
        {"unlimited range", -1, 1, 100, 9, false, 0, false},
        {"beyond range", 3, 0, 100, 4, false, -1, true},
        {"beyond range, result shown", 3, 0, 100, 4, true, 0, true},
        {"at the range, no degrade", 3, 0, 100, 3, false, 0, false},
        {"at the range, one degrade point", 3, 1, 100, 3, false, 1, false},
        {"half the range, no degrade point", 4, 1, 100, 2, false, 0, false},
        {"points to block 0 taken as 1", 3, 1, 0, 3, false, -1, false},
        {"points to block 2", 3, 1, 2, 3, false, 50, false},
        {"beyond range, shown, degraded", 3, 1, 2, 9, true, -1, true},
        {"zero range", 0, 1, 100, 1, false, -1, true},
        {"zero range, same hex", 0, 1, 100, 0, false, 0, false},
    };
    for (const range_case& c : cases) {
        SCOPED_TRACE(c.name);
        make_board(3, 10, 1);
        los_settings.maximum_range = c.maximum_range;
        los_settings.degrade_for_range = static_cast<std::uint8_t>(c.degrade);
        // 0 is raised to 1 by the check itself, so a single degrade point then blocks.
        los_settings.points_to_block = c.points_to_block;
        EXPECT_EQ(check_line_of_sight(0, c.target, 0, 0, c.show, false), c.expected);
        EXPECT_EQ(los_result.beyond_maximum_range, c.beyond);
        // The check writes the raised value back into the settings.
        EXPECT_GE(los_settings.points_to_block, 1);
    }
}

TEST_F(los_engine_test, show_result_calls_the_hook_with_the_hex_centres) {
    make_board(3, 6, 1);
    std::vector<los_point> drawn;
    // Receives the two hex centres to draw between.
    los_show_result_hook = [&](los_point a, los_point b) {
        drawn.push_back(a);
        drawn.push_back(b);
    };
    check_line_of_sight(4, 1, 0, 0, true, false);
    // Cleared before `drawn` goes out of scope so that no later check calls a lambda holding a
    // dead reference.
    los_show_result_hook = nullptr;
    ASSERT_EQ(drawn.size(), 2U);
    // Centres of hex 1 and hex 4: asked from 4 to 1, the lower hex comes first.
    EXPECT_EQ(drawn[0].x, 150);
    EXPECT_EQ(drawn[1].x, 450);
    check_line_of_sight(4, 1, 0, 0, true, false); // without a hook nothing happens
}

TEST_F(los_engine_test, silhouette_against_what_lies_behind_the_target) {
    struct silhouette_case {
        const char* name;
        std::vector<int> elevations;
        int spotter, target;
        bool silhouetted;
    };
    // Only ground past the target, seen from the asked spotter, counts: with spotter 5 and target
    // 2 the hill at hex 1 is behind and the hill at hex 4 is in between.
    const silhouette_case cases[] = {
        {"open sky behind", {}, 0, 3, true},
        {"hill behind", {0, 0, 0, 0, 5, 0}, 0, 3, false},
        {"hill before the target does not count", {0, 5, 0, 0, 0, 0}, 0, 3, true},
        {"board edge behind", {}, 0, 5, true},
        {"exchanged: hill behind", {0, 5, 0, 0, 0, 0}, 5, 2, false},
        {"exchanged: open sky behind", {0, 0, 0, 0, 5, 0}, 5, 2, true},
    };
    for (const silhouette_case& c : cases) {
        SCOPED_TRACE(c.name);
        make_board(3, 6, 1, c.elevations);
        // The last argument makes the check keep the whole path, past the target.
        check_line_of_sight(c.spotter, c.target, 1, 1, false, true);
        EXPECT_EQ(los_result.silhouetted, c.silhouetted);
    }
}

TEST_F(los_engine_test, ground_smoothing_turns_a_step_into_a_ramp) {
    // Ground rises by 4 at hex 4: smoothed, the ramp reaches over the line at hex 3.
    make_board(3, 6, 1, {0, 0, 0, 0, 4, 4});
    // A step of 4 is below the cliff elevation of 5, so smoothing ramps it.
    los_settings.cliff_elevation = 5;
    EXPECT_EQ(check_line_of_sight(0, 4, 1, 0, false, false), 0);
    los_settings.ground_smoothing = 1;
    EXPECT_EQ(check_line_of_sight(0, 4, 1, 0, false, false), -1);
    // Entries 10 to 15 hold hexes 0 to 5; the rise of 4 is spread one per hex from hex 0 to hex 4.
    const float expected[] = {0, 1, 2, 3, 4, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(los_path.entries[static_cast<std::size_t>(10 + i)].ground, expected[i]);

    // At or past the cliff elevation the top of the step sits 0.3 lower.
    los_settings.cliff_elevation = 4;
    check_line_of_sight(0, 4, 1, 0, false, false);
    const float cliff[] = {0, 1, 2, 3, 3.7F, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(los_path.entries[static_cast<std::size_t>(10 + i)].ground, cliff[i]);
}

TEST_F(los_engine_test, ground_smoothing_rounds_off_a_plateau) {
    // A cliff elevation of 10 keeps every step of 3 a slope, not a cliff.
    make_board(3, 8, 1, {0, 0, 3, 3, 3, 3, 0, 0});
    los_settings.cliff_elevation = 10;
    // The path is filled by hand from entry 0, so smooth_los_ground is tested alone, without a
    // check.
    los_path_struct path;
    path.first_entry = 0;
    path.last_entry = 7;
    for (int i = 0; i < 8; ++i) {
        path.entries[static_cast<std::size_t>(i)].hex = i;
        path.entries[static_cast<std::size_t>(i)].ground = static_cast<float>(get_hex_ground_level(i));
    }
    smooth_los_ground(path);
    // The rising edge is ramped halfway at hex 1, the plateau is raised toward its middle up to
    // 3.4, and the falling edge at hex 6 is left at 0.
    const float expected[] = {0, 1.5F, 3, 3.2F, 3.4F, 3.2F, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(path.entries[static_cast<std::size_t>(i)].ground, expected[i]) << i;
}

TEST_F(los_engine_test, ground_smoothing_raises_the_foot_of_a_falling_cliff) {
    make_board(3, 4, 1, {4, 4, 0, 0});
    // The fall of 4 is at least the cliff elevation of 3, so it is treated as a cliff.
    los_settings.cliff_elevation = 3;
    los_path_struct path;
    path.first_entry = 0;
    path.last_entry = 3;
    for (int i = 0; i < 4; ++i) {
        path.entries[static_cast<std::size_t>(i)].hex = i;
        path.entries[static_cast<std::size_t>(i)].ground = static_cast<float>(get_hex_ground_level(i));
    }
    smooth_los_ground(path);
    // The hex above the cliff is lowered to 2 and the foot is raised by 0.3.
    const float expected[] = {4, 2, 0.3F, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(path.entries[static_cast<std::size_t>(i)].ground, expected[i]) << i;
}

TEST_F(los_engine_test, a_long_line_fills_the_path_and_never_runs_past_it) {
    // 250 columns are more than the path can hold ahead of the spotter.
    make_board(3, 250, 1);
    // Hexes 1..188 fill entries 11..198: the target just fits.
    EXPECT_EQ(check_line_of_sight(0, 188, 0, 0, false, true), 0);
    EXPECT_EQ(los_path.target_entry, los_last_forward_entry);
    EXPECT_EQ(los_path.last_entry, los_last_forward_entry);
    // No hex past the target fits, so nothing behind it is high enough to hide it.
    EXPECT_TRUE(los_result.silhouetted);
    // Further than the path holds: it cannot be judged, so it is blocked.
    EXPECT_EQ(check_line_of_sight(0, 249, 0, 0, false, true), -1);
    EXPECT_EQ(los_path.target_entry, -1);
    EXPECT_EQ(los_path.last_entry, los_last_forward_entry);
    // The slot after the last forward entry holds no hex.
    EXPECT_EQ(los_path.entries[199].hex, los_no_hex);
    // Behind the spotter at most ten hexes are kept.
    EXPECT_EQ(check_line_of_sight(100, 110, 0, 0, false, false), 0);
    EXPECT_EQ(los_path.first_entry, 0);
    // Entries 0 to 9 hold hexes 90 to 99, the ten before spotter 100.
    EXPECT_EQ(los_path.entries[0].hex, 90);
    EXPECT_EQ(los_path.last_entry, 24); // four hexes past the target
}

TEST_F(los_engine_test, hexes_off_the_board_are_blocked_not_read) {
    make_board(3, 6, 1);
    // Hex -1 and hex 6 lie off a board of six hexes.
    EXPECT_EQ(check_line_of_sight(-1, 3, 0, 0, false, false), -1);
    EXPECT_EQ(check_line_of_sight(0, 6, 0, 0, false, false), -1);
    // Spotter and target in the same hex are seen at distance 0.
    EXPECT_EQ(check_line_of_sight(0, 0, 0, 0, false, true), 0);
    EXPECT_EQ(los_result.distance, 0);
    // A hex number far beyond the board gives no points.
    EXPECT_EQ(los_entry_block_points(60001, 0, 0), 0);
}

} // namespace

namespace {

// A check with nothing to show stops where its line is blocked; it must answer what the whole
// check answers. Random boards of every grid type, with and without smoothing, steep and gentle
// ground, second terrains and overlays, ranges and degrade.
TEST(los_engine_lazy_check, a_check_with_nothing_to_show_answers_what_the_whole_check_answers) {
    // A fixed seed makes every round repeat exactly.
    std::mt19937 rng(123);
    int blocked = 0, seen = 0;
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        new_game();
        make_plain_board(3 + static_cast<int>(rng() % 40), 3 + static_cast<int>(rng() % 40), 1 + round % 3);
        symbols->hex_shape = static_cast<std::uint8_t>((round / 3) % 2);
        los_settings = los_settings_struct{};
        // Smoothing flips every six rounds, so each of those pairs runs with and without it.
        los_settings.ground_smoothing = static_cast<std::uint8_t>((round / 6) % 2 == 0);
        los_settings.cliff_elevation = 1 + static_cast<int>(rng() % 3);
        // A third of the rounds get a range of 0 to 29 hexes; the rest are unlimited.
        los_settings.maximum_range = rng() % 3 == 0 ? static_cast<int>(rng() % 30) : -1;
        los_settings.degrade_for_range = static_cast<std::uint8_t>(rng() % 2);
        // 0, 50 or 100; 0 exercises the raise to 1.
        los_settings.points_to_block = static_cast<int>(rng() % 3) * 50;
        los_settings.terrain_ground_levels_in_use = static_cast<std::uint8_t>(rng() % 4 == 0);
        // Terrain 0 keeps default values; terrains 1 to 3 get random points, heights and ground
        // levels.
        terrain_los_array.assign(4, terrain_los_struct{});
        for (std::size_t t = 1; t < 4; ++t) {
            terrain_los_array[t].block_points = static_cast<int>(rng() % 80);
            terrain_los_array[t].height_above_ground = static_cast<int>(rng() % 4);
            terrain_los_array[t].ground_level = static_cast<int>(rng() % 5);
        }
        const int steep = static_cast<int>(rng() % 5); // 0: flat
        const bool stretches = rng() % 2 == 0;          // runs of equal ground
        int run_left = 0, run_ground = 0;
        for (auto& h : board->hex_array) {
            h.terrain = rng() % 3 == 0 ? static_cast<int>(rng() % 4) : 0;
            if (rng() % 5 == 0) h.second_terrain = static_cast<int>(rng() % 4);
            // run_left counts down once per hex; when it has run out, a new run starts with a new
            // length of 0 to 5 hexes and a new ground of 0 to steep.
            if (run_left-- <= 0) {
                run_left = stretches ? static_cast<int>(rng() % 6) : 0;
                run_ground = steep != 0 ? static_cast<int>(rng() % static_cast<unsigned>(steep + 1)) : 0;
            }
            h.elevation = run_ground;
        }
        // On a third of the boards every third hex gets one overlay, flags 8 being a count of 1.
        if (rng() % 3 == 0)
            for (int h = 0; h < board->hex_count; h += 3) {
                board->hex_overlay_array.push_back({h, static_cast<int>(rng() % 4)});
                board->hex_array[static_cast<std::size_t>(h)].flags = 8;
            }
        for (int k = 0; k < 200; ++k) {
            const int s = static_cast<int>(rng() % static_cast<unsigned>(board->hex_count));
            const int t = static_cast<int>(rng() % static_cast<unsigned>(board->hex_count));
            const int sh = static_cast<int>(rng() % 3), th = static_cast<int>(rng() % 3);
            // The two checks differ only in the last argument; the whole check runs second and
            // overwrites the shared results.
            const int lazy = check_line_of_sight(s, t, sh, th, false, false);
            const int whole = check_line_of_sight(s, t, sh, th, false, true);
            ASSERT_EQ(lazy, whole) << "from " << s << " to " << t;
            (whole == -1 ? blocked : seen)++;
        }
        // No fixture empties the table here, so each round empties it as los_engine_test's
        // TearDown does.
        terrain_los_array.clear();
    }
    // Both answers are common, so the comparison means something.
    EXPECT_GT(blocked, 4000);
    EXPECT_GT(seen, 4000);
}

} // namespace
