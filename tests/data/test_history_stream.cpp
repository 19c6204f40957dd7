/*
 * Tests the game history stream: the header snapshot of piece slots and turn, the records each
 * writer appends, the walker that reads records back and reports damage, the move recording that
 * reorders reveals, and the renumbering of pieces and pools. A stream is a header, then records,
 * then one closing 0xFE. The header is a two-byte entry count, five bytes per slot ending with an
 * end record, and the turn. Each record opens with 0xFD and a code byte. Two-byte numbers are base
 * 250, so 0x01 0x0A reads 1*250+10 = 260. The fixture sets the current player to 4, so most
 * records carry a 0x04 player byte, and expected bytes are built by concatenation and compared
 * with game->history_stream.
 */
#include "test_support.h"

#include "data/current_player.h"
#include "data/history_records.h"
#include "data/history_stream.h"
#include "valid_histories.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using bv = std::vector<std::uint8_t>;

// Joins byte vectors in the order given; the tests use it to assemble an expected stream as
// header, records and end mark.
bv cat(std::initializer_list<bv> parts) {
    bv out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Gives a string's bytes followed by one zero byte, the form names take inside add, remove and
// class-change records; text0("B2") is 'B', '2', 0.
bv text0(const std::string& s) {
    bv out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

// Builds a class entry with only its name and symbol set; the symbol 300 of "Inf" is what later
// appears in records as 0x01 0x32.
class_struct make_class(const char* name, int symbol) {
    class_struct c;
    set_name(c.name, name);
    c.symbol = symbol;
    return c;
}
// Builds a piece slot; hidden and flags are narrowed to one byte each, matching the single hidden
// byte each header entry carries.
piece_struct make_piece(const char* name, int class_index, int location, int hidden = 0, int flags = 0) {
    piece_struct p;
    set_name(p.name, name);
    p.class_index = class_index;
    p.location = location;
    p.hidden = static_cast<std::uint8_t>(hidden);
    p.flags = static_cast<std::uint8_t>(flags);
    return p;
}
// The terminating slot at location_end, which the header writes as its last entry (0x00 0x00 0xFC
// 0x00 0x00) and which counts toward the entry count.
piece_struct end_piece() {
    return make_piece("", 0, location_end);
}

// Fixture over a fresh game; every test here runs with current_player set to 4 and gets the saved
// player back afterwards.
class history_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        // The global player is saved here and restored in TearDown, so later tests see the value
        // they started with.
        saved_player = current_player;
        current_player = 4;
        // new_game keeps the turn of the game before; these cases start at turn 0.
        game->game_turn = 0;
        // new_game runs after the player and turn are set, so the history it starts carries turn 0
        // in its header.
        new_game();
    }
    void TearDown() override { current_player = saved_player; }

    // Classes: 0 "Tank" symbol 7, 1 "Inf" symbol 300. Pieces: 0 "A1" (class 0, hex 12, hidden 1),
    // 1 "B2" (class 1, hex 260), 2 "C3" (class 0, hidden 2, in pool 3).
    void small_game() {
        // The class_end entry closes the class array.
        game->class_array = {make_class("Tank", 7), make_class("Inf", 300), make_class("", class_end)};
        game->piece_array = {make_piece("A1", 0, 12, 1), make_piece("B2", 1, 260),
                             make_piece("C3", 0, 3, 2, piece_flag_in_pool), end_piece()};
        // piece_end_index counts the three real slots, not the end piece.
        game->piece_end_index = 3;
        // clear_history rewrites the stream from the current slots and turn, which here gives
        // small_header followed by 0xFE.
        clear_history();
    }
    // Holds -1 only until SetUp stores the real player.
    int saved_player = -1;
};

// The header of small_game, written out by hand.
const bv small_header = {0x00, 0x04,                   // four entries
                         0x00, 0x00, 0x00, 0x0C, 0x01, // A1: class 0, hex 12, hidden 1
                         0x00, 0x01, 0x01, 0x0A, 0x00, // B2: class 1, hex 260
                         0x00, 0x00, 0xFC, 0x02, 0x02, // C3: in a pool: 63002
                         0x00, 0x00, 0xFC, 0x00, 0x00, // end record
                         0x00, 0x00};                  // turn 0

// Entry count 1 (the end record alone), the end record, turn 0 and the end mark make ten bytes;
// walking them yields a record list that exists but is empty.
TEST_F(history_test, empty_game_has_the_ten_byte_stream) {
    EXPECT_EQ(game->history_stream, bytes({0x00, 0x01, 0x00, 0x00, 0xFC, 0x00, 0x00, 0x00, 0x00, 0xFE}));
    auto records = walk_history(game->history_stream);
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->empty());
}

TEST_F(history_test, header_snapshot_writes_pool_pieces_as_63002_free_slots_as_they_stand_and_the_turn) {
    // The header copies each slot's class, location and hidden byte. C3, held in pool 3, is
    // written with location bytes 0xFC 0x02 rather than 3, and the stream then holds only the end
    // mark.
    small_game();
    EXPECT_EQ(game->history_stream, cat({small_header, {0xFE}}));
    // Inserting a free slot at index 1 shifts B2 and C3 down; the header then has five entries,
    // and the free slot keeps its own location bytes 0xFC 0x01 with class 0 and hidden 0.
    game->piece_array.insert(game->piece_array.begin() + 1, make_piece("", 0, location_free));
    // Turn 251 is written as 0x01 0x01, since 1*250+1 = 251.
    game->game_turn = 251;
    clear_history();
    EXPECT_EQ(game->history_stream, bytes({0x00, 0x05, 0x00, 0x00, 0x00, 0x0C, 0x01, 0x00, 0x00, 0xFC,
                                           0x01, 0x00, 0x00, 0x01, 0x01, 0x0A, 0x00, 0x00, 0x00, 0xFC,
                                           0x02, 0x02, 0x00, 0x00, 0xFC, 0x00, 0x00, 0x01, 0x01, 0xFE}));
}

// One record kind under test: its code and sub-code, an optional writer returning the payload
// offset, the payload expected after the marker and code byte, and the length the walker must
// report.
struct record_case {
    const char* label;
    int code;
    int sub;
    std::function<long()> write; // empty: no writer, the bytes are put in by hand
    bv payload;
    std::size_t part_length; // the payload length the record table gives
};

// Each case clears the stream and then writes the record, or places it by hand. Walking the stream
// must then return exactly one record with the right code, sub-code, length and layout, and the
// walk must end cleanly.
TEST_F(history_test, every_code_writes_the_bytes_and_length_of_its_layout) {
    small_game();
    const std::uint8_t small[4] = {0, 0, 1, 4};
    const std::uint8_t markers[4] = {0xFF, 0xFF, 0xFF, 0xFE};
    const std::vector<int> dice = {3, 5};
    const std::vector<std::uint8_t> owners = {2, 3};
    const std::vector<std::int32_t> revealed = {1, 260};
    // Piece lists end at -1 and paths at 63000; the replay further down reads {0, -1} as the
    // single piece 0, so {0, 1, -1} names two pieces.
    const std::vector<std::int32_t> movers = {0, 1, -1};
    const std::vector<std::int32_t> path = {13, 260, 63000};
    const std::vector<std::int32_t> attackers = {0, -1};
    const std::vector<std::int32_t> defenders = {1};
    // Group pairs whose counts add to 3, the total passed to the group writer in the "add group"
    // case.
    const std::vector<std::pair<std::int32_t, std::int32_t>> groups = {{0, 2}, {1, 1}};
    // Where a length is written as a sum it follows the layout's parts; the die roll's 2*2+5 = 9
    // matches its nine payload bytes (count, face number, two dice, flag).
    const std::vector<record_case> cases = {
        {"move",
         0,
         0,
         [&] { return append_move_record(movers, path, history_end_offset()); },
         {0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x07, 0x00, 0x01, 0x00, 0x01, 0x01, 0x32, 0x00, 0x0D, 0x01, 0x0A},
         6 * 2 + 2 * 2 + 7},
        {"combat",
         1,
         0,
         [&] { return append_combat_record(attackers, defenders); },
         {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07,
          0x00, 0x0C, 0x00, 0x01, 0x00, 0x01, 0x01, 0x32, 0x01, 0x0A},
         8 + 8 + 4},
        {"remove (version 1)", 2, 0,
         [] { return append_remove_piece_v1_record(0, 5, 1, 300, 260, 1, 3, "Abc", "Inf"); },
         cat({{0x00, 0x00, 0x05, 0x00, 0x01, 0x01, 0x32, 0x01, 0x0A, 0x01, 0x03},
              text0("Abc"),
              text0("Inf")}),
         11 + 4 + 4},
        {"add piece", 3, 0, [] { return append_add_piece_record(1, 1, 1, 3, 260); },
         cat({{0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x32, 0x01, 0x0A, 0x01, 0x03}, text0("B2"), text0("Inf")}),
         11 + 3 + 4},
        {"change class", 4, 0, [] { return append_class_change_record(0, 1, 0); },
         cat({{0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x32, 0x00, 0x00, 0x00, 0x07, 0x00, 0x0C},
              text0("A1"),
              text0("Inf"),
              text0("Tank")}),
         13 + 3 + 4 + 5},
        {"piece value",
         5,
         0,
         [&] { return append_value_change_record('U', 2, small, 1, markers, 1, 0); },
         {0x01, 'U', 0x02, 0x00, 0x00, 0x01, 0x04, 0x01, 0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x00, 0x00},
         15},
        {"class value",
         5,
         0,
         [&] { return append_value_change_record('C', 7, small, 2, small, 3, 1); },
         {0x00, 'C', 0x07, 0x00, 0x00, 0x01, 0x04, 0x02, 0x00, 0x00, 0x01, 0x04, 0x03, 0x00, 0x01},
         15},
        {"die roll",
         6,
         0,
         [&] { return append_die_roll_record(6, dice); },
         {0x00, 0x02, 0x00, 0x06, 0x00, 0x03, 0x00, 0x05, 0x00},
         2 * 2 + 5},
        {"comment",
         7,
         0,
         [] { return append_comment_record(1, "Hi"); },
         {0x04, 0x01, 0x00, 0x02, 'H', 'i'},
         2 + 4},
        {"begin combats", 8, 0, [] { return append_combat_block_record(3); }, {0x00, 0x03}, 2},
        {"end combats", 9, 0, {}, {}, 0},
        {"delete class",
         10,
         0,
         [] { return append_delete_class_record(1, 300); },
         {0x00, 0x01, 0x01, 0x32},
         4},
        {"move reveal",
         11,
         0,
         [&] { return append_reveal_history_record(11, 4, owners, revealed); },
         {0x04, 0x02, 0x02, 0x00, 0x01, 0x03, 0x01, 0x0A},
         3 * 2 + 2},
        {"range reveal list",
         12,
         0,
         [&] { return append_reveal_history_record(12, -1, owners, revealed); },
         {0xFF, 0x02, 0x02, 0x00, 0x01, 0x03, 0x01, 0x0A},
         3 * 2 + 2},
        {"change hidden",
         13,
         0,
         [] { return append_hidden_change_record(4, 1, 0, 2); },
         {0x04, 0x00, 0x01, 0x00, 0x02},
         5},
        {"delete pool", 14, 0, {}, {0x01, 0xFE, 0xFD, 0x04}, 4},
        {"deck added",
         15,
         1,
         [] { return append_deck_added_record(3, 52, 1); },
         {0x04, 0x00, 0x03, 0x01, 0x00, 0x34, 0x01},
         7},
        {"deck shuffled", 15, 2, [] { return append_deck_shuffled_record(3); }, {0x04, 0x00, 0x03, 0x02}, 4},
        {"deck sorted",
         15,
         3,
         [] { return append_deck_sorted_record(3, 10, 40, 2); },
         {0x04, 0x00, 0x03, 0x03, 0x00, 0x0A, 0x00, 0x28, 0x02},
         9},
        {"cards dealt",
         15,
         4,
         [] { return append_cards_dealt_record(3, 20, 1, 4); },
         {0x04, 0x00, 0x03, 0x04, 0x00, 0x14, 0x01, 0x04},
         8},
        {"deck card played",
         15,
         5,
         [] { return append_deck_card_played_record(3, 2, 260, 1); },
         {0x04, 0x00, 0x03, 0x05, 0x00, 0x02, 0x01, 0x0A, 0x01},
         9},
        {"taken from deck",
         16,
         1,
         [] { return append_card_taken_from_deck_record(5, 3, 3, 1, 2); },
         {0x04, 0x00, 0x05, 0x01, 0x00, 0x03, 0x03, 0x01, 0x00, 0x02},
         10},
        {"returned to deck",
         16,
         2,
         [] { return append_card_returned_to_deck_record(5, 3, 0, 0, 2); },
         {0x04, 0x00, 0x05, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02},
         10},
        {"given",
         16,
         3,
         [] { return append_card_given_record(5, 6, 1, 1, 2); },
         {0x04, 0x00, 0x05, 0x03, 0x00, 0x06, 0x01, 0x01, 0x00, 0x02},
         10},
        {"taken from hand",
         16,
         4,
         [] { return append_card_taken_from_hand_record(5, 6, 2, 0, 2); },
         {0x04, 0x00, 0x05, 0x04, 0x00, 0x06, 0x02, 0x00, 0x00, 0x02},
         10},
        {"hand added",
         16,
         5,
         [] { return append_hand_added_record(5, 4); },
         {0x04, 0x00, 0x05, 0x05, 0x00, 0x04},
         6},
        {"hand card played",
         16,
         6,
         [] { return append_hand_card_played_record(5, 2, 260, 0); },
         {0x04, 0x00, 0x05, 0x06, 0x00, 0x02, 0x01, 0x0A, 0x00},
         9},
        {"board card to deck",
         17,
         1,
         [] { return append_board_card_to_deck_record(3, 2, 260, 1); },
         {0x04, 0x00, 0x02, 0x01, 0x01, 0x0A, 0x01, 0x00, 0x03},
         9},
        {"board card to hand", 17, 2, {}, {0x04, 0x00, 0x02, 0x02, 0x01, 0x0A, 0x00, 0x00, 0x05}, 9},
        {"board card flip",
         17,
         3,
         [] { return append_board_card_flip_record(1, 1, 0); },
         {0x04, 0x00, 0x01, 0x03, 0x01, 0x0A, 0x01, 0x00},
         8},
        {"piece order", 18, 0, [] { return append_piece_order_record(2, 0); }, {0x00, 0x02, 0x00, 0x00}, 4},
        {"reveal by sight",
         19,
         0,
         [] { return append_los_reveal_record(); },
         {0x04, 0x00, 0x03, 0x01, 0x00, 0x02},
         3 + 3},
        {"pool pick", 20, 0, {}, {0x04, 0x01, 0x02, 0x03, 0x04, 0x05}, 6},
        {"pool return", 21, 0, {}, {0x04, 0x05, 0x04, 0x03, 0x02, 0x01}, 6},
        {"game saved", 22, 0, [] { return append_game_saved_record(); }, {}, 0},
        {"remove piece", 23, 0, [] { return append_remove_piece_record(1, 260, 1, 300); },
         cat({{0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x32, 0x01, 0x0A, 0x01, 0x01, 0x32},
              text0("B2"),
              text0("Inf")}),
         12 + 3 + 4},
        {"add group",
         24,
         0,
         [&] { return append_group_placement_record(260, 3, groups); },
         {0x00, 0x03, 0x01, 0x0A, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01, 0x00,
          0x03},
         4 * 2 + 9},
        {"reveal by range",
         25,
         0,
         [] { return append_range_reveal_record(); },
         {0x04, 0x00, 0x03, 0x01, 0x00, 0x02},
         3 + 3},
    };
    // One flag per record code. Each code must be met by at least one case, so a code added to the
    // table without a case here fails the final count.
    std::vector<bool> covered(history_code_count, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clear_history();
        // Header, 0xFD marker, code byte, payload, 0xFE. Where there is a sub-code it sits inside
        // the payload bytes, as the fourth byte in the deck cases.
        const bv expected = cat({small_header, {0xFD, static_cast<std::uint8_t>(c.code)}, c.payload, {0xFE}});
        if (c.write) {
            // Each writer returns the offset of the payload, just past the marker and code byte,
            // which here is small_header.size()+2.
            EXPECT_EQ(c.write(), static_cast<long>(small_header.size() + 2));
            EXPECT_EQ(game->history_stream, expected);
        } else {
            // Codes with no writer in this test are installed as raw bytes, so the walker still
            // checks their layout.
            game->history_stream = expected;
        }
        // Checks the table itself: a payload that disagrees with its stated length is a mistake in
        // the case, not in the walker.
        EXPECT_EQ(c.payload.size(), c.part_length);
        history_walker w(game->history_stream);
        history_record r;
        ASSERT_TRUE(w.next(r));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.sub, c.sub);
        EXPECT_EQ(r.length, c.part_length);
        ASSERT_NE(r.layout, nullptr);
        // A second next must fail with status end, proving the walker took exactly the payload and
        // then met 0xFE.
        EXPECT_FALSE(w.next(r));
        EXPECT_EQ(w.status(), history_walk_status::end);
        covered[static_cast<std::size_t>(c.code)] = true;
    }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), false), 0);
    EXPECT_EQ(game->piece_end_index, 3); // set by the slot reveals
}

// Each call breaks one limit and must return -1. The final comparison proves that no refused call
// left a partial record behind.
TEST_F(history_test, writers_refuse_what_their_fields_cannot_hold_and_write_nothing) {
    small_game();
    const bv before = game->history_stream;
    const std::vector<std::int32_t> none = {-1};
    const std::vector<std::int32_t> one = {0, -1};
    const std::vector<std::int32_t> no_path = {63000};
    // A path holding only its terminator gives the move no hex to reach.
    EXPECT_EQ(append_move_record(one, no_path, history_end_offset()), -1);
    // A mover list holding only its terminator names no piece.
    EXPECT_EQ(append_move_record(none, std::vector<std::int32_t>{5}, history_end_offset()), -1);
    EXPECT_EQ(append_combat_record(none, none), -1);
    // Piece indexes outside the three real slots are refused, both below them (-1) and past them
    // (9).
    EXPECT_EQ(append_add_piece_record(-1, 0, 0, 0, 12), -1);
    EXPECT_EQ(append_add_piece_record(9, 0, 0, 0, 12), -1);
    // 70000 is above 62499, the largest value two base-250 digits can hold.
    EXPECT_EQ(append_hidden_change_record(4, 70000, 0, 1), -1);
    EXPECT_EQ(append_deck_added_record(3, 52, 300), -1); // one byte cannot hold 300
    const std::vector<std::pair<std::int32_t, std::int32_t>> single = {{0, 1}};
    // The single pair counts one piece against the 2 given; the accepted case's pairs sum 2+1 to
    // its 3.
    EXPECT_EQ(append_group_placement_record(12, 2, single), -1);
    EXPECT_EQ(append_history_record(1 << 24, 7), -1);
    EXPECT_EQ(game->history_stream, before);
}

TEST_F(history_test, a_visitor_or_a_failed_log_on_writes_255_and_comments_250) {
    small_game();
    // For current_player -1 and -2 alike, the deck record's player byte becomes 0xFF while the
    // comment's becomes 0xFA (250); the other bytes match the fixture's usual output.
    for (int who : {-1, -2}) {
        current_player = who;
        clear_history();
        append_deck_shuffled_record(3);
        append_comment_record(1, "x");
        EXPECT_EQ(game->history_stream, cat({small_header,
                                             {0xFD, 15, 0xFF, 0x00, 0x03, 0x02},
                                             {0xFD, 7, 0xFA, 0x01, 0x00, 0x01, 'x'},
                                             {0xFE}}));
    }
    // Of the values checked, -2 and 200 both give 255 while 199 is kept as it is.
    EXPECT_EQ(history_player_byte(-2), 255);
    EXPECT_EQ(history_player_byte(200), 255);
    EXPECT_EQ(history_player_byte(199), 199);
}

TEST_F(history_test, one_byte_fields_and_comment_lengths_are_split_or_cut) {
    small_game();
    // 300 revealed pieces: two records of 249 and 51 entries.
    std::vector<std::uint8_t> owners(300, 1);
    std::vector<std::int32_t> pieces(300);
    for (int i = 0; i < 300; ++i)
        pieces[static_cast<std::size_t>(i)] = i;
    // 300 entries exceed the 249 one record takes, so the writer emits 249 and then 51. Entry 50
    // of the second record is piece 249+50 = 299.
    ASSERT_GE(append_reveal_history_record(11, 4, owners, pieces), 0);
    auto records = walk_history(game->history_stream);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ(record_field(game->history_stream, (*records)[0], "entries")->value, 249);
    EXPECT_EQ(record_field(game->history_stream, (*records)[1], "entries")->value, 51);
    EXPECT_EQ(record_field(game->history_stream, (*records)[1], "piece", 50)->value, 299);

    // A pool index above 249 cannot be named by the byte: a placement not from a pool.
    clear_history();
    // Pool 300 cannot be named, so both the pool flag and the pool byte are written as 0x00,
    // exactly as for a placement not from a pool.
    ASSERT_GE(append_add_piece_record(1, 1, 1, 300, 260), 0);
    EXPECT_EQ(game->history_stream,
              cat({small_header,
                   {0xFD, 3, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x32, 0x01, 0x0A, 0x00, 0x00},
                   text0("B2"),
                   text0("Inf"),
                   {0xFE}}));

    // A comment longer than a num2 counts is cut to 62499 bytes.
    clear_history();
    // 70000 characters exceed a two-byte length, so the record keeps only the first 62499.
    ASSERT_GE(append_comment_record(1, std::string(70000, 'z')), 0);
    records = walk_history(game->history_stream);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    // The record length is the kept text plus four bytes: player, the 0x01 argument and the
    // two-byte length.
    EXPECT_EQ((*records)[0].length, 62499u + 4);
    // Offsets 4 and 5 past the header skip the marker, code, player byte and 0x01 to reach the
    // length bytes: 249*250+249 = 62499.
    EXPECT_EQ(game->history_stream[small_header.size() + 4], 249);
    EXPECT_EQ(game->history_stream[small_header.size() + 5], 249);
}

// Names, value bytes and comment text holding 0xFE and 0xFD must be copied verbatim. The walker
// reads by layout, not by scanning for markers, so it still finds four records.
TEST_F(history_test, marker_bytes_in_names_values_and_texts_do_not_end_the_stream) {
    small_game();
    // B2's new name consists of marker bytes; the add-piece record copies it between its fixed
    // fields and a closing zero.
    set_name(game->piece_array[1].name, "\xFE\xFD\xFE");
    set_name(game->class_array[1].name, "\xFE"
                                        "bel");
    const std::uint8_t value[4] = {0xFD, 0xFE, 0xFE, 0xFF};
    ASSERT_GE(append_add_piece_record(1, 1, 0, 0, 260), 0);
    ASSERT_GE(append_value_change_record('U', 0, value, 2, value, 2, 1), 0);
    ASSERT_GE(append_comment_record(1, "\xFE\xFD"), 0);
    ASSERT_GE(append_hidden_change_record(4, 1, 0, 1), 0);
    const bv expected = cat(
        {small_header,
         {0xFD, 3, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x32, 0x01, 0x0A, 0x00, 0x00},
         text0("\xFE\xFD\xFE"),
         text0("\xFE"
               "bel"),
         {0xFD, 5, 0x00, 'U', 0x00, 0xFD, 0xFE, 0xFE, 0xFF, 0x02, 0xFD, 0xFE, 0xFE, 0xFF, 0x02, 0x00, 0x01},
         {0xFD, 7, 0x04, 0x01, 0x00, 0x02, 0xFE, 0xFD},
         {0xFD, 13, 0x04, 0x00, 0x01, 0x00, 0x01},
         {0xFE}});
    EXPECT_EQ(game->history_stream, expected);
    auto records = walk_history(game->history_stream);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 4u);
    EXPECT_EQ((*records)[3].code, 13);

    // Held in a longer block, the stream ends at the 0xFE that follows its last record.
    bv block = cat({expected, {0x00, 0xFD, 0xFE}});
    // The length returned is expected.size(), counting the closing 0xFE that follows the last
    // record.
    EXPECT_EQ(history_stream_length(block.data(), block.size()), expected.size());
    // Dropping the last three bytes cuts the hidden-change record short and removes the end mark,
    // so no length can be given.
    bv cut(expected.begin(), expected.end() - 3);
    EXPECT_FALSE(history_stream_length(cut.data(), cut.size()));
}

// Runs the walker over a copy in a heap block of exactly the stream's size, so that a read
// past the end is caught by the address sanitizer.
history_walk_status walk_exact(const bv& stream, std::size_t* records = nullptr) {
    // At least one byte is allocated, so an empty stream still has a block; the walker is told the
    // true size, which is zero in that case.
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[stream.size() ? stream.size() : 1]);
    if (!stream.empty()) std::memcpy(block.get(), stream.data(), stream.size());
    history_walker w(block.get(), stream.size());
    history_record r;
    std::size_t n = 0;
    // Counts the records returned until next fails; the status then says why the walk stopped.
    while (w.next(r))
        ++n;
    if (records) *records = n;
    return w.status();
}

TEST(history_walker_damage, refuses_truncated_and_over_counted_records_without_reading_past_the_end) {
    // The empty game's stream without its 0xFE, reused as the header of every damaged case.
    const bv h = {0x00, 0x01, 0x00, 0x00, 0xFC, 0x00, 0x00, 0x00, 0x00}; // header of an empty game
    struct damage {
        const char* label;
        bv stream;
        history_walk_status expected;
    };
    using st = history_walk_status;
    // truncated: the bytes end inside a field. over_count: a count or length promises more than
    // remains, or is not a base-250 digit. unknown_code: code 26 or a sub-code missing from the
    // table. missing_marker: a byte other than 0xFD where a record should start. missing_end: no
    // 0xFE at all. bad_header: an entry count that overruns the stream or is not a number.
    const std::vector<damage> cases = {
        {"hidden change cut short", cat({h, {0xFD, 13, 0x04, 0x00, 0x01}, {0xFE}}), st::truncated},
        {"code byte missing", cat({h, {0xFD}, {0xFE}}), st::truncated},
        {"name running into the end", cat({h, {0xFD, 3, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 'a', 'b'}, {0xFE}}),
         st::truncated},
        {"sub-code missing", cat({h, {0xFD, 15, 0x04, 0x00}, {0xFE}}), st::truncated},
        {"move with more pieces than bytes",
         cat({h, {0xFD, 0, 0, 0x00, 0x05, 0x00, 0x01, 0x00, 0x01, 0, 1, 0, 2, 0, 3}, {0xFE}}),
         st::over_count},
        {"move with more hexes than bytes",
         cat({h, {0xFD, 0, 0, 0x00, 0x00, 0x00, 0x65, 0x00, 0x01}, {0xFE}}), st::over_count},
        {"combat with more attackers than bytes",
         cat({h, {0xFD, 1, 0x02, 0x01, 0x00, 0x00}, {0xFE}}), st::over_count},
        {"reveal with missing entries", cat({h, {0xFD, 11, 0x04, 0x03, 0x01, 0x00, 0x01}, {0xFE}}),
         st::over_count},
        {"comment longer than its bytes", cat({h, {0xFD, 7, 0x04, 0x01, 0x00, 0x64, 'a', 'b'}, {0xFE}}),
         st::over_count},
        {"slot reveal with more pieces than bytes", cat({h, {0xFD, 19, 0x04, 0xA0, 0x00, 0x00}, {0xFE}}),
         st::over_count},
        {"count that is no number", cat({h, {0xFD, 6, 0xFA, 0x00, 0x00, 0x06}, {0xFE}}), st::over_count},
        {"group with more classes than bytes",
         cat({h, {0xFD, 24, 0, 2, 0, 1, 4, 0x00, 0x09, 0, 0, 0, 2}, {0xFE}}), st::over_count},
        {"unknown code", cat({h, {0xFD, 26}, {0xFE}}), st::unknown_code},
        {"unknown sub-code", cat({h, {0xFD, 15, 0x04, 0x00, 0x03, 0x09}, {0xFE}}), st::unknown_code},
        {"no record marker", cat({h, {0x00}, {0xFE}}), st::missing_marker},
        {"no end mark", h, st::missing_end},
        {"empty", {}, st::missing_end},
        {"header count past the end", bv{0x00, 0x05, 0x00, 0x00, 0xFE}, st::bad_header},
        {"header count no number", bv{0xFE, 0x00, 0xFE}, st::bad_header},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(walk_exact(c.stream), c.expected);
    }
    // The records before the damage are still walked.
    std::size_t n = 0;
    // Two empty game-saved records walk, then the hidden change cut to its player byte stops the
    // walk with truncated, so n is 2.
    EXPECT_EQ(walk_exact(cat({h, {0xFD, 22}, {0xFD, 22}, {0xFD, 13, 0x04}, {0xFE}}), &n), st::truncated);
    EXPECT_EQ(n, 2u);
}

// Whatever the format allows walks whole, alone and after any other record, however much more
// it holds than the program writes: a one-byte count of 255, a num2 count of 62499, names of 0
// and 25 bytes and texts full of marker bytes. Held in a longer block it ends where it ends.
TEST(history_walker_format, every_record_the_format_allows_walks_whole_at_its_edges) {
    // The world lists which pieces, classes, symbols, hexes, force pool, deck, hand and player
    // count the edge records may name.
    history_world w;
    w.pieces = {0, 1, 2};
    w.classes = {0, 1};
    w.symbols = {7, 300};
    w.hexes = {12, 260};
    w.force_pool = 1, w.deck = 2, w.hand = 3, w.players = 2;
    std::vector<std::string> refused;
    // refused collects the records the encoder would not write; any entry fails the test, and the
    // first one is printed.
    const auto records = history_records_at_edges(w, &refused);
    EXPECT_TRUE(refused.empty()) << "the encoder refused " << refused.front();
    // Every layout of the table is among them, and the one-byte counts reach 255.
    for (const record_layout& l : all_history_layouts())
        EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                [&](const edge_record& r) { return r.code == l.code && r.sub == l.sub; }))
            << l.name;
    // Empty game header without its end mark; history_of appends the chosen records and the
    // closing 0xFE.
    const bv h = {0x00, 0x01, 0x00, 0x00, 0xFC, 0x00, 0x00, 0x00, 0x00};
    const edge_record* before = nullptr;
    std::vector<const edge_record*> all;
    // The first record is walked alone and each later one right behind its predecessor, so every
    // record is also checked when it follows another.
    for (const edge_record& r : records) {
        SCOPED_TRACE(r.what);
        all.push_back(&r);
        std::vector<const edge_record*> pair = {&r};
        if (before) pair.insert(pair.begin(), before);
        before = &r;
        const bv stream = history_of(h, pair);
        std::size_t n = 0;
        ASSERT_EQ(walk_exact(stream, &n), history_walk_status::end);
        EXPECT_EQ(n, pair.size());
        const auto walked = walk_history(stream);
        ASSERT_TRUE(walked);
        // The last record begins r.bytes.size() bytes before the end mark, so r.bytes includes its
        // 0xFD marker and start is the marker's offset.
        EXPECT_EQ(walked->back().start, stream.size() - 1 - r.bytes.size());
        EXPECT_EQ(walked->back().sub, r.sub);
        std::size_t kept = 0;
        // On a stream with no damage, sound_history_part must keep all of it.
        const auto sound = sound_history_part(stream, kept);
        ASSERT_TRUE(sound);
        EXPECT_EQ(*sound, stream);
        // Trailing 0xFE 0xFD 0x00 after the stream must not change its length.
        const bv block = cat({stream, {0xFE, 0xFD, 0x00}});
        EXPECT_EQ(history_stream_length(block.data(), block.size()), stream.size());
    }
    // Finally all edge records go into one stream, which must walk to its end with one record
    // counted per entry.
    const bv everything = history_of(h, all);
    std::size_t n = 0;
    EXPECT_EQ(walk_exact(everything, &n), history_walk_status::end);
    EXPECT_EQ(n, all.size());
}

TEST_F(history_test, a_move_puts_exactly_the_reveals_written_during_its_path_behind_it) {
    small_game();
    const std::vector<std::uint8_t> owner = {7};
    const std::vector<std::int32_t> first = {1}, second = {2};
    // A reveal of an earlier path stays in front of the move.
    append_reveal_history_record(11, 4, owner, first);
    // The mark is where the path starts; only records written from here on can be moved behind the
    // move.
    std::size_t mark = history_end_offset();
    // During the path: one reveal call that writes nothing, one that writes a record, an
    // unrelated record, and one reveal that writes two records.
    EXPECT_EQ(append_reveal_history_record(11, 4, {}, {}), -1);
    append_reveal_history_record(11, 4, owner, second);
    // A hidden change written during the path is not a reveal, so it stays in front of the move.
    append_hidden_change_record(4, 1, 0, 1);
    std::vector<std::uint8_t> owners(250, 7);
    std::vector<std::int32_t> many(250, 1);
    // 250 reveals are split into 249 and 1, giving two records that must both follow the move.
    append_reveal_history_record(11, 4, owners, many);
    const std::vector<std::int32_t> movers = {0, -1};
    const std::vector<std::int32_t> path = {13, 63000};
    // at is the move's payload offset after the reveals have been placed behind it.
    long at = append_move_record(movers, path, mark);

    const bv early = {0xFD, 11, 0x04, 0x01, 0x07, 0x00, 0x01};
    const bv during = {0xFD, 11, 0x04, 0x01, 0x07, 0x00, 0x02};
    const bv hidden = {0xFD, 13, 0x04, 0x00, 0x01, 0x00, 0x01};
    bv big1 = {0xFD, 11, 0x04, 249};
    for (int i = 0; i < 249; ++i)
        big1.insert(big1.end(), {0x07, 0x00, 0x01});
    const bv big2 = {0xFD, 11, 0x04, 0x01, 0x07, 0x00, 0x01};
    const bv move = {0xFD, 0,    0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0C,
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x0D};
    EXPECT_EQ(game->history_stream, cat({small_header, early, hidden, move, during, big1, big2, {0xFE}}));
    // The move lands right after early and hidden; at points two bytes into it, past 0xFD and code
    // 0.
    EXPECT_EQ(at, static_cast<long>(small_header.size() + early.size() + hidden.size() + 2));
    ASSERT_TRUE(walk_history(game->history_stream));

    // With nothing revealed the move simply follows.
    clear_history();
    // Without any reveals since the mark, the same move lies directly after the header.
    append_move_record(movers, path, history_end_offset());
    EXPECT_EQ(game->history_stream, cat({small_header, move, {0xFE}}));
}

// The move recording as it first was: the whole stream walked and rebuilt. The recording now
// touches only the records written since the path started, and must give the same bytes.
bv move_by_rebuilding(const bv& stream, std::size_t reveals_from, const bv& move_record) {
    // If the walk fails the result is empty, which cannot match any real stream in the comparison.
    auto records = walk_history(stream);
    if (!records) return {};
    // The header comes first; its length is taken over the stream without its closing 0xFE.
    bv kept(stream.begin(),
            stream.begin() + static_cast<long>(*history_header_length(stream.data(), stream.size() - 1)));
    bv reveals;
    for (const auto& r : *records) {
        // Code-11 reveals starting at or after reveals_from are held aside; every other record
        // keeps its place and order.
        bv& into = r.start >= reveals_from && r.code == 11 ? reveals : kept;
        into.insert(into.end(), stream.begin() + static_cast<long>(r.start),
                    stream.begin() + static_cast<long>(r.next()));
    }
    // The move goes after the kept records and the held reveals after the move, then the end mark.
    kept.insert(kept.end(), move_record.begin(), move_record.end());
    kept.insert(kept.end(), reveals.begin(), reveals.end());
    kept.push_back(0xFE);
    return kept;
}

// Each script writes records before and after a chosen path start. The move writer's output must
// then equal move_by_rebuilding applied to the stream as it was before the move.
TEST_F(history_test, a_move_gives_the_bytes_of_the_whole_rebuild_on_every_path) {
    // Each letter is a record: r a reveal, h a hidden-state change, c a comment, R a reveal that
    // takes two records; '|' is where the path started.
    const char* scripts[] = {"|",      "|r",  "|rr",  "r|",  "rh|r",   "|hrc",
                             "|rhrcR", "c|h", "rrr|", "|Rh", "hr|rh|r"};
    const std::vector<std::uint8_t> owner = {7};
    const std::vector<std::int32_t> one = {1};
    const std::vector<std::uint8_t> owners(250, 7);
    const std::vector<std::int32_t> many(250, 1);
    const std::vector<std::int32_t> movers = {0, 1, -1};
    const std::vector<std::int32_t> path = {13, 14, 63000};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        small_game();
        // The mark starts at the end of the fresh header, and each '|' resets it; in "hr|rh|r" the
        // second '|' is the one used.
        std::size_t mark = history_end_offset();
        for (const char* c = script; *c; ++c) {
            switch (*c) {
            case '|':
                mark = history_end_offset();
                break;
            case 'r':
                append_reveal_history_record(11, 4, owner, one);
                break;
            case 'R':
                append_reveal_history_record(11, 4, owners, many);
                break;
            case 'h':
                append_hidden_change_record(4, 1, 0, 1);
                break;
            case 'c':
                append_comment_record(1, "note");
                break;
            default:
                break;
            }
        }
        // The stream without the move, which is the input of the rebuild.
        const bv before = game->history_stream;
        const long at = append_move_record(movers, path, mark);
        ASSERT_GE(at, 0);
        // The move record as written, taken from where it was put.
        auto records = walk_history(game->history_stream);
        ASSERT_TRUE(records);
        bv move_record;
        // The move record is copied whole from where it was written, so both sides hold the same
        // bytes for it.
        for (const auto& r : *records)
            if (r.code == 0)
                move_record.assign(game->history_stream.begin() + static_cast<long>(r.start),
                                   game->history_stream.begin() + static_cast<long>(r.next()));
        EXPECT_EQ(game->history_stream, move_by_rebuilding(before, mark, move_record));
    }
}

TEST_F(history_test, die_roll_comment_flag_is_set_in_place) {
    small_game();
    const std::vector<int> dice = {4};
    // at is the payload offset. The payload runs count 0 1, face number 0 6, die 0 4, then the
    // flag byte, so the flag sits at at + 6.
    long at = append_die_roll_record(6, dice);
    set_die_roll_comment_flag(at, true);
    // The comment written after the roll is untouched when the flag changes; only the flag byte
    // inside the die-roll record is rewritten.
    append_comment_record(1, "ok");
    EXPECT_EQ(game->history_stream,
              cat({small_header, {0xFD, 6, 0, 1, 0, 6, 0, 4, 1}, {0xFD, 7, 4, 1, 0, 2, 'o', 'k'}, {0xFE}}));
    set_die_roll_comment_flag(at, false);
    EXPECT_EQ(game->history_stream[static_cast<std::size_t>(at) + 6], 0);
}

TEST_F(history_test, deleting_a_class_records_its_index_and_symbol) {
    small_game();
    // responder is set to answer ok before delete_class runs; its return of 1 goes with a code-10
    // record holding class index 1 and symbol 300 (0x01 0x32).
    responder.answer(box_answer::ok);
    ASSERT_EQ(delete_class(1), 1);
    auto records = walk_history(game->history_stream);
    ASSERT_TRUE(records);
    ASSERT_FALSE(records->empty());
    const auto& r = records->back();
    EXPECT_EQ(r.code, 10);
    EXPECT_EQ(bv(game->history_stream.begin() + static_cast<std::ptrdiff_t>(r.payload),
                 game->history_stream.begin() + static_cast<std::ptrdiff_t>(r.next())),
              bytes({0x00, 0x01, 0x01, 0x32}));
}

// ---- Renumbering after a save ----

// A small replay: rebuilds the slots from the header (pieces known by their starting hex) and
// applies the records, listing for every record the names of the pieces it names, so that two
// numberings of one history can be compared piece by piece.
struct replayed {
    // One list per walked record, in order; piece-order records give an empty list.
    std::vector<std::vector<std::string>> named; // per record
    // Slot names after the last record, with trailing free slots removed.
    std::vector<std::string> final_slots;
};

replayed replay_names(const bv& stream, const std::map<int, std::string>& by_start_hex) {
    replayed out;
    std::vector<std::string> slots;
    // Header entry count in base 250; the last entry is the end record, which the loop below
    // skips.
    std::size_t entries = static_cast<std::size_t>(stream[0]) * 250 + stream[1];
    for (std::size_t i = 0; i + 1 < entries; ++i) {
        // Entries are five bytes each after the two-byte count, with the location at bytes 2 and
        // 3, so each slot is named by its starting hex or left empty.
        int loc = stream[2 + 5 * i + 2] * 250 + stream[2 + 5 * i + 3];
        auto it = by_start_hex.find(loc);
        slots.push_back(it == by_start_hex.end() ? "" : it->second);
    }
    // Slots grow on demand, so a record may name an index past the header, as an added piece does.
    auto slot = [&](std::int64_t s) -> std::string& {
        if (static_cast<std::size_t>(s) >= slots.size()) slots.resize(static_cast<std::size_t>(s) + 1);
        return slots[static_cast<std::size_t>(s)];
    };
    auto records = walk_history(stream);
    EXPECT_TRUE(records);
    if (!records) return out;
    for (const auto& r : *records) {
        std::vector<std::string> names;
        if (r.code == history_code_piece_order) {
            auto a = record_field(stream, r, "old index")->value;
            auto b = record_field(stream, r, "new index")->value;
            // Growing to the larger index lets the rotation below reach it.
            slot(std::max(a, b));
            auto first = slots.begin();
            // For a < b the piece at a moves to b and those between shift down one; for a > b it
            // moves to b and the rest shift up. Order(4, 0) on A, free, C, D, E gives E, A, free,
            // C, D.
            if (a < b) std::rotate(first + a, first + a + 1, first + b + 1);
            if (a > b) std::rotate(first + b, first + a, first + a + 1);
            out.named.push_back(names);
            continue;
        }
        std::int64_t kind = 0;
        std::size_t length = 0;
        std::string piece_name;
        walk_record_fields(
            stream.data(), stream.size() - 1, r.payload, *r.layout, length, [&](const field_visit& v) {
                if (std::string(v.step->name) == "kind") kind = v.value;
                if (std::string(v.step->name) == "piece name")
                    piece_name.assign(stream.begin() + static_cast<std::ptrdiff_t>(v.offset),
                                      stream.begin() + static_cast<std::ptrdiff_t>(v.offset + v.size - 1));
                // A piece_or_class field counts as a piece only when the record's kind is 'U' or
                // 'u'; 'C' class values are not listed.
                if (v.step->role == field_role::piece ||
                    (v.step->role == field_role::piece_or_class && (kind == 'U' || kind == 'u')))
                    names.push_back(std::to_string(v.value)); // replaced by the name below
                // Fields of this role hold one byte per slot; each named slot gives "name=byte",
                // so a range reveal over E, A, free, C, D reads A=0, C=2, D=0, E=0 once sorted.
                if (v.step->role == field_role::hidden_by_slot)
                    for (std::size_t s = 0; s < v.size; ++s)
                        if (s < slots.size() && !slots[s].empty())
                            names.push_back(slots[s] + "=" + std::to_string(stream[v.offset + s]));
            });
        // The added piece's name goes into its slot before indexes are resolved, so the add record
        // of D reads "D", "added D".
        if (r.code == history_code_add_piece) {
            slot(record_field(stream, r, "piece")->value) = piece_name;
            names.push_back("added " + piece_name);
        }
        for (auto& n : names)
            if (n.find('=') == std::string::npos && n.rfind("added ", 0) != 0) n = slot(std::stoll(n));
        // The slot is emptied only after the record's own names are resolved, so a removal still
        // names the piece it removed.
        if (r.code == history_code_remove_piece) slot(record_field(stream, r, "piece")->value) = "";
        if (r.code == history_code_los_reveal || r.code == history_code_range_reveal)
            std::sort(names.begin(), names.end());
        out.named.push_back(names);
    }
    out.final_slots = slots;
    // Trailing free slots are dropped, so a renumbering that moves a free slot past the end still
    // compares equal.
    while (!out.final_slots.empty() && out.final_slots.back().empty())
        out.final_slots.pop_back();
    return out;
}

class renumber_test : public history_test {
protected:
    // A history of moves, additions, removals, a piece-order change that passes over a free slot,
    // a combat, reveals and value changes. The save then finds E, A, (free), C, D.
    void build() {
        game->class_array = {make_class("Tank", 7), make_class("Inf", 300), make_class("", class_end)};
        game->piece_array = {make_piece("A", 0, 10), make_piece("B", 1, 11), make_piece("C", 0, 12),
                             end_piece()};
        game->piece_end_index = 3;
        clear_history();
        auto& p = game->piece_array;
        // Each append is followed by the same change to piece_array, so later records use the slot
        // numbers the game would have at that point.
        const std::vector<std::int32_t> a = {0, -1}, path = {20, 63000};
        append_move_record(a, path, history_end_offset());
        p[0].location = 20;
        p.insert(p.end() - 1, make_piece("D", 1, 13));
        append_add_piece_record(3, 1, 0, 0, 13);
        append_remove_piece_record(1, 11, 0, 0);
        p[1].location = location_free;
        p.insert(p.end() - 1, make_piece("E", 0, 14));
        append_add_piece_record(4, 0, 0, 0, 14);
        game->piece_end_index = 5;
        append_piece_order_record(4, 0); // E to the front, over B's free slot
        // Mirrors the order record: slot 4 moves to the front, shifting the rest back one.
        std::rotate(p.begin(), p.begin() + 4, p.begin() + 5);
        const std::vector<std::int32_t> att = {1, -1}, def = {4, -1}; // A attacks D
        append_combat_record(att, def);
        append_hidden_change_record(4, 3, 0, 2); // C
        p[3].hidden = 2;
        append_range_reveal_record();
        const std::uint8_t v[4] = {0, 0, 0, 9};
        append_value_change_record('U', 1, v, 1, v, 1, 4); // D
        append_value_change_record('C', 1, v, 1, v, 1, 1); // class 1, not a piece
        const std::vector<std::uint8_t> owner = {1};
        const std::vector<std::int32_t> c = {3};
        append_reveal_history_record(11, 4, owner, c);
        append_piece_order_record(3, 4); // C behind D
        // Swapping slots 3 and 4 leaves E, A, free, D, C.
        std::rotate(p.begin() + 3, p.begin() + 4, p.begin() + 5);
        const std::vector<std::int32_t> cd = {4, 3, -1}, path2 = {30, 63000};
        append_move_record(cd, path2, history_end_offset());
    }
    // Only A, B and C start in the header; D and E get their names from their add records.
    std::map<int, std::string> start_hexes = {{10, "A"}, {11, "B"}, {12, "C"}};
};

TEST_F(renumber_test, closing_up_a_free_slot_keeps_every_record_on_the_same_piece) {
    build();
    // Old slots E, A, free, D, C -> E 0, A 1, D 2, C 3, the free slot past the end.
    const std::vector<std::int32_t> mapping = {0, 1, 4, 2, 3};
    const bv before = game->history_stream;
    replayed old_story = replay_names(before, start_hexes);
    ASSERT_EQ(old_story.final_slots, (std::vector<std::string>{"E", "A", "", "D", "C"}));
    ASSERT_TRUE(renumber_history_pieces(mapping));
    // The bytes must change, yet the replay of the new bytes must name the same pieces in every
    // record.
    EXPECT_NE(game->history_stream, before);
    replayed new_story = replay_names(game->history_stream, start_hexes);
    EXPECT_EQ(new_story.named, old_story.named);
    // The free slot mapped to 4 lies past the end and is dropped, leaving four names.
    EXPECT_EQ(new_story.final_slots, (std::vector<std::string>{"E", "A", "D", "C"}));
    // The records still read as the story the game told.
    EXPECT_EQ(old_story.named[0], (std::vector<std::string>{"A"}));
    EXPECT_EQ(old_story.named[5], (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(old_story.named[6], (std::vector<std::string>{"C"}));
    // Record 1 adds D: its slot is named before resolving, so it lists D and then "added D".
    EXPECT_EQ(old_story.named[1], (std::vector<std::string>{"D", "added D"}));
    EXPECT_EQ(old_story.named[7], (std::vector<std::string>{"A=0", "C=2", "D=0", "E=0"}));
    EXPECT_EQ(old_story.named[12], (std::vector<std::string>{"C", "D"}));
}

TEST_F(renumber_test, a_piece_moved_in_the_order_and_removed_later_keeps_its_records) {
    game->class_array = {make_class("Tank", 7), make_class("", class_end)};
    auto& p = game->piece_array;
    p = {make_piece("A", 0, 10), make_piece("B", 0, 11), make_piece("C", 0, 12), make_piece("D", 0, 13),
         end_piece()};
    game->piece_end_index = 4;
    clear_history();
    append_piece_order_record(0, 2); // A behind C
    // After order(0, 2) the slots read B, C, A, D, so slot 2 is A for the combat and the removal.
    std::rotate(p.begin(), p.begin() + 1, p.begin() + 3);
    const std::vector<std::int32_t> att = {2, -1}, def = {3, 1, -1}; // A attacks D and C
    append_combat_record(att, def);
    append_remove_piece_record(2, 10, 0, 0);
    p[2].location = location_free;
    append_range_reveal_record();
    const std::vector<std::int32_t> bd = {0, 3, -1}, path = {40, 63000};
    append_move_record(bd, path, history_end_offset());
    std::map<int, std::string> hexes = {{10, "A"}, {11, "B"}, {12, "C"}, {13, "D"}};
    replayed old_story = replay_names(game->history_stream, hexes);
    // B goes to 0, C to 1, the freed slot to 3 and D to 2.
    ASSERT_TRUE(renumber_history_pieces({0, 1, 3, 2}));
    replayed new_story = replay_names(game->history_stream, hexes);
    EXPECT_EQ(new_story.named, old_story.named);
    // The combat lists attacker slot 2 and defender slots 3 and 1: A against D and C.
    EXPECT_EQ(old_story.named[1], (std::vector<std::string>{"A", "D", "C"}));
    EXPECT_EQ(old_story.named[4], (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(new_story.final_slots, (std::vector<std::string>{"B", "C", "D"}));
}

TEST_F(renumber_test, header_lists_the_live_pieces_first_and_the_free_slots_after_them) {
    game->class_array = {make_class("Tank", 7), make_class("", class_end)};
    game->piece_array = {make_piece("A", 0, 10), make_piece("", 0, location_free), make_piece("C", 0, 12, 1),
                         end_piece()};
    clear_history();
    append_hidden_change_record(4, 2, 1, 0);
    // Mapping {0, 2, 1} puts C in slot 1 and the free slot at 2. The header is rewritten in that
    // order, and the hidden change's piece 2 becomes 0x00 0x01.
    ASSERT_TRUE(renumber_history_pieces({0, 2, 1}));
    EXPECT_EQ(game->history_stream, bytes({0x00, 0x04, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0C,
                                           0x01, 0x00, 0x00, 0xFC, 0x01, 0x00, 0x00, 0x00, 0xFC, 0x00, 0x00,
                                           0x00, 0x00, 0xFD, 13,   0x04, 0x00, 0x01, 0x01, 0x00, 0xFE}));
}

TEST_F(renumber_test, identity_mapping_and_refused_mappings_leave_the_bytes_unchanged) {
    build();
    const bv before = game->history_stream;
    EXPECT_TRUE(renumber_history_pieces({0, 1, 2, 3, 4}));
    EXPECT_EQ(game->history_stream, before);
    // An empty mapping also succeeds, with nothing to change.
    EXPECT_TRUE(renumber_history_pieces({}));
    EXPECT_EQ(game->history_stream, before);
    // Both refused mappings return false and leave the stream as it was.
    EXPECT_FALSE(renumber_history_pieces({0, 1, 1, 2, 3})); // two slots on one index
    EXPECT_FALSE(renumber_history_pieces({0, 1, 5, 2, 3})); // an index outside the mapping
    EXPECT_EQ(game->history_stream, before);
    // A hidden-change record cut to its player byte is inserted before the end mark; renumbering
    // must refuse the damaged stream and leave its bytes as they are.
    game->history_stream.insert(game->history_stream.end() - 1, {0xFD, 13, 0x04});
    const bv damaged = game->history_stream;
    EXPECT_FALSE(renumber_history_pieces({0, 1, 4, 2, 3}));
    EXPECT_EQ(game->history_stream, damaged);
}

TEST_F(renumber_test, a_history_that_names_no_slot_past_the_first_free_one_keeps_its_bytes) {
    game->class_array = {make_class("Tank", 7), make_class("", class_end)};
    game->piece_array = {make_piece("A", 0, 10), make_piece("B", 0, 11), end_piece()};
    clear_history();
    const std::vector<std::int32_t> ab = {1, 0, -1}, path = {20, 63000};
    append_move_record(ab, path, history_end_offset());
    append_piece_order_record(1, 0);
    const bv before = game->history_stream;
    // Later pieces, never named by the history, with a free slot between them.
    ASSERT_TRUE(renumber_history_pieces({0, 1, 4, 2, 3}));
    EXPECT_EQ(game->history_stream, before);
}

} // namespace

// Pools renumbered after a deletion or a reordering: every pool number follows its pool, and a
// record of a deleted pool reads as what became of its pieces.
TEST_F(history_test, pool_numbers_follow_their_pools_and_a_deleted_pool_reads_as_none) {
    small_game();
    ASSERT_GE(append_add_piece_record(1, 1, 1, 0, 260), 0); // from pool 0
    ASSERT_GE(append_add_piece_record(1, 1, 1, 1, 260), 0); // from pool 1
    ASSERT_GE(append_add_piece_record(1, 1, 1, 2, 260), 0); // from pool 2
    ASSERT_GE(append_add_piece_record(1, 1, 0, 0, 260), 0); // not from a pool
    ASSERT_GE(append_remove_piece_record(1, 260, 1, 1), 0); // into pool 1
    ASSERT_GE(append_remove_piece_record(1, 260, 1, 2), 0); // into pool 2
    ASSERT_GE(append_deck_shuffled_record(3), 0);           // deck 3
    const bv before = game->history_stream;
    // Lists each deck record as (-1, deck) and each add or remove record as its (pool flag, pool).
    auto fields = [](const bv& stream) {
        std::vector<std::pair<std::int64_t, std::int64_t>> out; // (flag, pool) or (-1, deck)
        const auto records = walk_history(stream);
        for (const auto& r : *records) {
            if (r.code == history_code_deck)
                out.emplace_back(-1, record_field(stream, r, "deck")->value);
            else if (r.code == history_code_add_piece || r.code == history_code_remove_piece)
                out.emplace_back(record_field(stream, r, "pool flag")->value,
                                 record_field(stream, r, "pool")->value);
        }
        return out;
    };
    using fp = std::vector<std::pair<std::int64_t, std::int64_t>>;
    ASSERT_EQ(fields(before), (fp{{1, 0}, {1, 1}, {1, 2}, {0, 0}, {1, 1}, {1, 2}, {-1, 3}}));

    // Pool 1 deleted: the later ones move down one.
    bv stream = before;
    // The mapping gives each old number its new number, or -1 when deleted. Pool 1's records
    // become (0, 0), pool 2 becomes 1, and deck 3 becomes 2.
    ASSERT_TRUE(renumber_history_pools(stream, {0, -1, 1, 2}));
    EXPECT_EQ(fields(stream), (fp{{1, 0}, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {1, 1}, {-1, 2}}));
    // Numbers are rewritten in place, so the stream keeps its length.
    EXPECT_EQ(stream.size(), before.size());

    // Pools 0 and 2 swapped; a number the code-3 byte cannot hold reads as no pool.
    stream = before;
    ASSERT_TRUE(renumber_history_pools(stream, {2, 1, 0}));
    EXPECT_EQ(fields(stream), (fp{{1, 2}, {1, 1}, {1, 0}, {0, 0}, {1, 1}, {1, 0}, {-1, 3}}));
    // 251 entries with 0 and 250 swapped send pool 0 to 250, a number the add record's pool byte
    // cannot take, so the first add reads as (0, 0).
    std::vector<std::int32_t> far(251);
    for (std::size_t i = 0; i < far.size(); ++i)
        far[i] = static_cast<std::int32_t>(i);
    std::swap(far[0], far[250]);
    stream = before;
    ASSERT_TRUE(renumber_history_pools(stream, far));
    EXPECT_EQ(fields(stream)[0], (std::pair<std::int64_t, std::int64_t>{0, 0}));

    // A deck the history names cannot go: nothing changes.
    stream = before;
    // Deck 3 is mapped to -1 while a record still names it, so the call fails and the stream stays
    // as before.
    EXPECT_FALSE(renumber_history_pools(stream, {0, 1, 2, -1}));
    EXPECT_EQ(stream, before);
}
