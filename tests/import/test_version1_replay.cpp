// A version-1 history, written out by hand from its tables, translated into today's records.
#include "test_support.h"

#include "data/history_records.h"
#include "data/history_stream.h"
#include "import/version1_replay.h"

namespace {

// A version-1 number: two bytes offset by 20, (b0 - 20) x 200 + (b1 - 20).
void n(byte_vector& v, int x) {
    v.push_back(static_cast<std::uint8_t>(x / 200 + 20));
    v.push_back(static_cast<std::uint8_t>(x % 200 + 20));
}

// The header of the fixture's three pieces: location, then class.
byte_vector header() {
    byte_vector v;
    for (auto [loc, cls] : {std::pair{0, 0}, {7, 1}, {9, 0}}) {
        n(v, loc);
        n(v, cls);
    }
    return v;
}

// A num2 of the stream: two base-250 digits.
int read_num2_at(const byte_vector& s, std::size_t at) {
    return at + 1 < s.size() ? s[at] * 250 + s[at + 1] : -1;
}

class version1_replay_test : public fresh_game_test {
protected:
    // Six columns by six rows of shifted odd columns; classes A and B; three pieces on the board
    // and one the conversion put in pool 0.
    void SetUp() override {
        fresh_game_test::SetUp();
        make_plain_board(6, 6, 1);
        for (const char* name : {"A", "B"}) {
            const int c = add_class();
            set_name(game->class_array[static_cast<std::size_t>(c)].name, name);
            game->class_array[static_cast<std::size_t>(c)].symbol = c + 4;
        }
        for (std::int32_t at : {0, 7, 9, 0}) {
            const int p = add_piece();
            game->piece_array[static_cast<std::size_t>(p)].location = at;
        }
        game->piece_array[3].flags = piece_flag_in_pool;
        game->game_turn = 2;
    }
    static std::vector<history_record> walked() {
        const auto r = walk_history(game->history_stream);
        EXPECT_TRUE(r);
        return r.value_or(std::vector<history_record>{});
    }
};

TEST_F(version1_replay_test, a_history_of_only_its_end_gives_the_header_alone) {
    game->piece_array = {piece_struct{}};
    game->piece_array[0].location = location_end;
    game->piece_end_index = 0;
    EXPECT_EQ(convert_version1_history({0xFE}, false), 0);
    // Count 1, the end entry (class 0, 63000, hidden 0), the turn, 0xFE.
    EXPECT_EQ(game->history_stream, (byte_vector{0, 1, 0, 0, 252, 0, 0, 0, 2, 0xFE}));
}

TEST_F(version1_replay_test, each_action_by_its_own_structure_up_to_the_unknown_one) {
    byte_vector v = header();
    // A move of piece 0 from hex 0: south, south-east.
    v.push_back(0);
    n(v, 0);
    v.insert(v.end(), {16});
    n(v, 0);
    v.insert(v.end(), {17, 13, 12, 16});
    n(v, 7);
    // One combat: pieces 0 and 1 against 2.
    v.push_back(1);
    n(v, 0);
    n(v, 1);
    v.push_back(8);
    n(v, 2);
    v.push_back(18);
    // A block of three combats.
    for (int k = 0; k < 3; ++k) {
        v.push_back(1);
        n(v, 0);
        v.push_back(8);
        n(v, 2);
    }
    v.push_back(18);
    // A die roll of 3 and 9; a comment without text; one that says "Hi".
    v.insert(v.end(), {6, 23, 29, 7, 7, 'H', 'i'});
    // A group move of piece 1 from hex 7 to hex 8 (after the combat blocks: still converted).
    v.push_back(9);
    n(v, 1);
    v.push_back(16);
    n(v, 7);
    v.push_back(17);
    n(v, 8);
    // Action 8 ends it; the roll after it is not converted.
    v.insert(v.end(), {8, 6, 24, 0xFE});

    EXPECT_EQ(convert_version1_history(v, false), 6);
    const auto records = walked();
    std::vector<int> codes;
    for (const history_record& r : records)
        codes.push_back(r.code);
    EXPECT_EQ(codes, (std::vector<int>{history_code_move, history_code_combat, history_code_begin_multiple_combats,
                                       history_code_die_roll, history_code_comment, history_code_move}));
    // The path steps by the column (hex 0: column 0, even): south to 6, south-east to 7.
    const auto& s = game->history_stream;
    const std::size_t path = records[0].payload + 1 + 2 + 2 + 2 + 6;
    EXPECT_EQ(read_num2_at(s, path), 6);
    EXPECT_EQ(read_num2_at(s, path + 2), 7);
    // Two dice of 100 sides.
    EXPECT_EQ(read_num2_at(s, records[3].payload), 2);
    EXPECT_EQ(read_num2_at(s, records[3].payload + 2), 100);
    // The header: the version-1 entries, then the pooled piece in its pool.
    EXPECT_EQ(read_num2_at(s, 0), 5);
    EXPECT_EQ(read_num2_at(s, 2 + 3 * 5 + 2), history_location_in_pool);
}

TEST_F(version1_replay_test, a_path_byte_that_is_no_direction_leaves_the_hex_and_the_conversion_goes_on) {
    byte_vector v = header();
    // A move of piece 0 from hex 0: south, a byte 5 (no direction), a byte 30, south-east; then a die roll.
    v.push_back(0);
    n(v, 0);
    v.push_back(16);
    n(v, 0);
    v.insert(v.end(), {17, 13, 5, 30, 12, 16});
    n(v, 7);
    v.insert(v.end(), {6, 24, 0xFE});

    EXPECT_EQ(convert_version1_history(v, false), 2);
    const auto records = walked();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, history_code_move);
    EXPECT_EQ(records[1].code, history_code_die_roll);
    const auto& s = game->history_stream;
    EXPECT_EQ(read_num2_at(s, records[0].payload + 3), 4) << "four steps";
    const std::size_t path = records[0].payload + 1 + 2 + 2 + 2 + 6;
    for (int k : {0, 1, 2})
        EXPECT_EQ(read_num2_at(s, path + 2 * static_cast<std::size_t>(k)), 6) << "south, then stays";
    EXPECT_EQ(read_num2_at(s, path + 6), 7);
}

TEST_F(version1_replay_test, each_direction_steps_to_its_neighbour_from_an_even_and_an_odd_column) {
    struct step_case {
        int column, row, direction, to_column, to_row;
    };
    // Odd columns stand half a hex lower.
    const step_case table[] = {
        {2, 2, 10, 2, 1}, {2, 2, 11, 3, 1}, {2, 2, 12, 3, 2}, {2, 2, 13, 2, 3}, {2, 2, 14, 1, 2}, {2, 2, 15, 1, 1},
        {3, 2, 10, 3, 1}, {3, 2, 11, 4, 2}, {3, 2, 12, 4, 3}, {3, 2, 13, 3, 3}, {3, 2, 14, 2, 3}, {3, 2, 15, 2, 2},
    };
    for (const step_case& c : table) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row) + " by " + std::to_string(c.direction));
        byte_vector v = header();
        const int from = c.row * 6 + c.column, to = c.to_row * 6 + c.to_column;
        v.push_back(0);
        n(v, 0);
        v.push_back(16);
        n(v, from);
        v.insert(v.end(), {17, static_cast<std::uint8_t>(c.direction), 16});
        n(v, to);
        v.push_back(0xFE);
        ASSERT_EQ(convert_version1_history(v, false), 1);
        const auto records = walked();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(read_num2_at(game->history_stream, records[0].payload + 1 + 2 + 2 + 2 + 6), to);
    }
}

TEST_F(version1_replay_test, clearing_keeps_the_header_alone) {
    byte_vector v;
    n(v, 0);
    n(v, 0);
    v.insert(v.end(), {6, 23, 0xFE});
    EXPECT_EQ(convert_version1_history(v, true), 0);
    EXPECT_TRUE(walked().empty());
}

} // namespace
