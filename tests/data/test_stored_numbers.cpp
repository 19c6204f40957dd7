// The numbers the files and the history store, name by name against the formats: a name used in
// place of a number must stand for that number.
#include "test_support.h"

#include "data/history_records.h"
#include "data/options.h"

namespace {

// Each named constant is checked against the number the files or the history store for it, so a
// constant whose value drifts fails with its own name in the message: if history_code_game_saved
// were 21, the row would report "history_code_game_saved" with 21 against 22.
TEST(stored_numbers, every_named_mode_and_record_code_is_the_number_the_format_gives) {
    // Each row holds the constant's name spelled out for the failure message, the value the code
    // uses, and the number the format stores.
    struct row {
        const char* name;
        // Both numbers are held as long long, so the small modes, the owners 200 and 201 and the
        // marks up to 63001 all compare in one type.
        long long value, stored;
    };
    // Operation modes run from 0 to 11, right-button modes from 0 to 6 and record codes from 0 to
    // 25 with no gap, and each free mark is one above its end mark (30000 and 30001, 63000 and
    // 63001).
    const row rows[] = {
        // Left-click operation modes.
        {"op_mode::normal", op_mode::normal, 0},
        {"op_mode::zoom_click", op_mode::zoom_click, 1},
        {"op_mode::moving", op_mode::moving, 2},
        {"op_mode::combat", op_mode::combat, 3},
        {"op_mode::placing", op_mode::placing, 4},
        {"op_mode::replay_view", op_mode::replay_view, 5},
        {"op_mode::placing_from_pool", op_mode::placing_from_pool, 6},
        {"op_mode::los_spotter", op_mode::los_spotter, 7},
        {"op_mode::los_area", op_mode::los_area, 8},
        {"op_mode::los_target", op_mode::los_target, 9},
        {"op_mode::card_from_deck", op_mode::card_from_deck, 10},
        {"op_mode::card_from_hand", op_mode::card_from_hand, 11},
        // Right-button modes, byte 12 of the preferences file.
        {"right_button::popup", right_button::popup, 0},
        {"right_button::move", right_button::move, 1},
        {"right_button::zoom", right_button::zoom, 2},
        {"right_button::single_los", right_button::single_los, 3},
        {"right_button::area_los", right_button::area_los, 4},
        {"right_button::redraw", right_button::redraw, 5},
        {"right_button::place", right_button::place, 6},
        // History record codes.
        {"history_code_move", history_code_move, 0},
        {"history_code_combat", history_code_combat, 1},
        {"history_code_remove_piece_v1", history_code_remove_piece_v1, 2},
        {"history_code_add_piece", history_code_add_piece, 3},
        {"history_code_change_class", history_code_change_class, 4},
        {"history_code_change_value", history_code_change_value, 5},
        {"history_code_die_roll", history_code_die_roll, 6},
        {"history_code_comment", history_code_comment, 7},
        {"history_code_begin_multiple_combats", history_code_begin_multiple_combats, 8},
        {"history_code_end_multiple_combats", history_code_end_multiple_combats, 9},
        {"history_code_delete_class", history_code_delete_class, 10},
        {"history_code_move_reveal", history_code_move_reveal, 11},
        {"history_code_range_reveal_list", history_code_range_reveal_list, 12},
        {"history_code_change_hidden", history_code_change_hidden, 13},
        {"history_code_delete_pool", history_code_delete_pool, 14},
        {"history_code_deck", history_code_deck, 15},
        {"history_code_hand", history_code_hand, 16},
        {"history_code_board_card", history_code_board_card, 17},
        {"history_code_piece_order", history_code_piece_order, 18},
        {"history_code_los_reveal", history_code_los_reveal, 19},
        {"history_code_pool_pick", history_code_pool_pick, 20},
        {"history_code_pool_return", history_code_pool_return, 21},
        {"history_code_game_saved", history_code_game_saved, 22},
        {"history_code_remove_piece", history_code_remove_piece, 23},
        {"history_code_add_group", history_code_add_group, 24},
        {"history_code_range_reveal", history_code_range_reveal, 25},
        // Owners and record marks.
        {"owner_all_players", owner_all_players, 200},
        {"owner_nobody", owner_nobody, 201},
        {"class_end", class_end, 30000},
        {"class_free", class_free, 30001},
        {"location_end", location_end, 63000},
        {"location_free", location_free, 63001},
    };
    // EXPECT_EQ does not stop the loop, so every row is checked even after one fails, and the
    // streamed name tells which row it was.
    for (const row& r : rows)
        EXPECT_EQ(r.value, r.stored) << r.name;
}

} // namespace
