/*
 * Tests for the game's record arrays: class, piece, pool, stack, flip and turn-name records in a
 * fixture that starts from an empty game. The helpers build classes, pieces and a one-row board
 * directly in the arrays. Each test then calls the adding, reusing, ensuring, deleting or
 * flag-moving routine and checks the slots it picks, the end records it keeps and the history
 * bytes it appends. Some tests install a class-choosing hook to stand in for the user's choice,
 * and TearDown clears it.
 */
#include "test_support.h"

#include "data/hooks.h"

#include <cstring>

namespace {
// Each test starts from a fresh empty game, so a class or piece array holds only its end record
// until a helper adds to it.
class records_test : public fresh_game_test {
protected:
    // A test's hook may capture that test's locals by reference, so it is cleared here and never
    // reaches the next test.
    void TearDown() override { get_unit_class_hook = nullptr; }

    // Takes a slot from add_class and overwrites name, symbol and the first value type, so
    // whatever add_class copied in is replaced for these three fields. With card set, the first
    // value type marks the class as a card class.
    int make_class(const char* name, int symbol, bool card = false) {
        int c = add_class();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; a negative index would still be used just below.
        EXPECT_GE(c, 0);
        class_struct& k = game->class_array[static_cast<std::size_t>(c)];
        set_name(k.name, name);
        k.symbol = symbol;
        k.value_types[0] = card ? value_type_card : 1;
        return c;
    }
    // Takes a slot from add_piece and sets its class, location and flags, which places the piece:
    // add_piece leaves a new slot marked free until its caller does this.
    int make_piece(int class_index, int location, std::uint8_t flags = 0) {
        int p = add_piece();
        EXPECT_GE(p, 0);
        piece_struct& q = game->piece_array[static_cast<std::size_t>(p)];
        q.class_index = class_index;
        q.location = location;
        q.flags = flags;
        return p;
    }
    // Builds a board of one row with the given number of empty hexes and zero piece counts. Tests
    // that move or delete pieces need these counts to exist.
    void small_board(int hexes) {
        board->map_columns = hexes;
        board->map_rows = 1;
        board->hex_count = hexes;
        board->hex_array.assign(static_cast<std::size_t>(hexes), hex_struct{});
        board->hex_piece_counts.assign(static_cast<std::size_t>(hexes), 0);
    }
};

TEST_F(records_test, the_empty_game) {
    // A fresh game's class and piece arrays hold nothing but their end records: 30000 ends the
    // classes and 63000 ends the pieces.
    ASSERT_EQ(game->class_array.size(), 1u);
    EXPECT_EQ(game->class_array[0].symbol, 30000);
    ASSERT_EQ(game->piece_array.size(), 1u);
    EXPECT_EQ(game->piece_array[0].location, 63000);
    // With no pieces, piece_end_index is 0, the index of the piece end record.
    EXPECT_EQ(game->piece_end_index, 0);
    EXPECT_EQ(game->pool_array.at(0).piece_count, 30000);
    EXPECT_EQ(game->flip_array.at(0).parent, 30000);
    EXPECT_EQ(game->stack_def_array.at(0).stack_symbol, 30000);
    EXPECT_EQ(game->facing_set_array.at(0).direction, 0);
    EXPECT_EQ(name_of(game->player_array.at(0).name), "");
    // Two turn names: "Set-up" and an empty one.
    ASSERT_EQ(game->turn_names.size(), 2u);
    EXPECT_EQ(name_of(game->turn_names[0].text), "Set-up");
    EXPECT_EQ(game->turn_names[1].text[0], 0);
    // The header of a game with no pieces: one entry (the end record), turn 0, then the end mark.
    EXPECT_EQ(game->history_stream, bytes({0x00, 0x01, 0x00, 0x00, 0xFC, 0x00, 0x00, 0x00, 0x00, 0xFE}));
}

// new_game rebuilds the records but leaves the turn and the status dots as they are.
TEST_F(records_test, new_game_keeps_the_turn_and_status_dots) {
    game->game_turn = 7;
    game->status_dots[2].colour = 9;
    new_game();
    EXPECT_EQ(game->game_turn, 7);
    EXPECT_EQ(game->status_dots[2].colour, 9);
    // The same ten-byte header as the empty game, with the turn byte taken from game_turn: the
    // turn is the two bytes at 7 and 8, so turn 7 stores 0, 7.
    EXPECT_EQ(game->history_stream.size(), 10u);
    EXPECT_EQ(game->history_stream[8], 7) << "the history header carries the current turn";
}

TEST_F(records_test, add_class_rebuilds_reuses_and_copies_from_the_last_non_card_class) {
    // With the array empty, add_class builds a free slot and an end record. It returns slot 0, and
    // the new slot's fields have nothing to be copied from.
    game->class_array.clear(); // no array at all
    EXPECT_EQ(add_class(), 0);
    ASSERT_EQ(game->class_array.size(), 2u);
    EXPECT_EQ(game->class_array[1].symbol, 30000);
    EXPECT_EQ(game->class_array[0].symbol, 30001) << "nothing to copy from";

    new_game();
    // The new game's only record is the end record, so add_class turns it into slot 0 and appends
    // a new end record.
    EXPECT_EQ(add_class(), 0) << "only the end record";
    EXPECT_EQ(game->class_array.size(), 2u);
    class_struct& first = game->class_array[0];
    // 24 characters fills a 25-wide name field up to its terminator.
    set_name(first.name, "Panzer Grenadier Regimen"); // 24 characters
    first.symbol = 12;
    first.owner = 3;
    first.facing_set = 2;
    first.value_types[0] = 1;
    first.values[0] = {0, 0, 0, 5};
    first.hidden_symbol = 77;

    int card = add_class();
    EXPECT_EQ(card, 1);
    // Slot 1 becomes a card class, so the next copy must skip it and go back to slot 0.
    game->class_array[1].value_types[0] = value_type_card;
    game->class_array[1].symbol = 40;

    // The slot after the card class is copied from slot 0. This copies name, symbol, owner, facing
    // set and values, but not the hidden symbol.
    int third = add_class();
    ASSERT_EQ(third, 2);
    const class_struct& c = game->class_array[2];
    EXPECT_EQ(name_of(c.name), "Panzer Grenadier Regimen") << "copied from the last non-card class";
    EXPECT_EQ(c.symbol, 12);
    EXPECT_EQ(c.owner, 3);
    EXPECT_EQ(c.facing_set, 2);
    EXPECT_EQ(c.values[0][3], 5);
    EXPECT_EQ(c.hidden_symbol, 30000) << "the hidden symbol is never copied";
    EXPECT_EQ(game->class_array.back().symbol, 30000);
    EXPECT_EQ(game_modified, 1);

    // A free slot comes back as it is, without initialisation.
    game->class_array[1].symbol = 30001;
    set_name(game->class_array[1].name, "old");
    EXPECT_EQ(add_class(), 1);
    EXPECT_EQ(name_of(game->class_array[1].name), "old");
}

TEST_F(records_test, the_class_limit) {
    // 30000 used classes plus the end record: the limit is counted on the used slots, so no free
    // slot and no room remain.
    game->class_array.assign(30001, class_struct{});
    for (int i = 0; i < 30000; ++i)
        game->class_array[static_cast<std::size_t>(i)].symbol = 1;
    game->class_array[30000].symbol = 30000;
    EXPECT_EQ(add_class(), -1);
    EXPECT_TRUE(responder.saw("Limit Error", "The maximum 30000 classes have already been defined."));
    // A refused addition leaves the array as it is.
    EXPECT_EQ(game->class_array.size(), 30001u) << "the array is unchanged";
}

TEST_F(records_test, add_piece_grows_reuses_and_stops_at_32000) {
    // In an empty game, add_piece turns the end record at slot 0 into a new slot and appends the
    // end record after it.
    int a = add_piece();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(game->piece_end_index, 1);
    ASSERT_EQ(game->piece_array.size(), 2u);
    EXPECT_EQ(game->piece_array[1].location, 63000);
    EXPECT_EQ(game->piece_array[0].location, 63001) << "a new slot is free until its caller places it";

    // Slot 0 becomes a used non-card piece with a value to be copied. Slot 1 becomes a card piece,
    // which the copy must skip.
    piece_struct& p = game->piece_array[0];
    p.location = 4;
    p.value_types[0] = 1;
    p.values[0] = {0xFF, 0xFF, 0xFF, 0xFB};
    int card = add_piece();
    game->piece_array[static_cast<std::size_t>(card)].location = 5;
    game->piece_array[static_cast<std::size_t>(card)].value_types[0] = value_type_card;
    // The copy for slot 2 reaches past the card piece at slot 1 to slot 0.
    int b = add_piece();
    EXPECT_EQ(b, 2);
    EXPECT_EQ(game->piece_array[2].values[0], (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFB}))
        << "values come from the last used non-card piece";
    EXPECT_EQ(game->piece_array[2].value_types[0], 1);
    // piece_end_index follows the end record, which is now at 3.
    EXPECT_EQ(game->piece_end_index, 3);

    // 63001 marks slot 1 as free, so the next add_piece returns it instead of growing the array.
    game->piece_array[1].location = 63001;
    EXPECT_EQ(add_piece(), 1) << "a free slot is reused";

    // 32000 used pieces: no room for another.
    game->piece_array.assign(32001, piece_struct{});
    for (int i = 0; i < 32000; ++i)
        game->piece_array[static_cast<std::size_t>(i)].location = 0;
    game->piece_array[32000].location = 63000;
    game->piece_end_index = 32000;
    responder.clear();
    EXPECT_EQ(add_piece(), -1);
    EXPECT_TRUE(responder.saw("Unit Creation Error", "Max 32000 Units Already Defined"));
    EXPECT_EQ(game->piece_array.size(), 32001u);
}

// Table of layouts, each one a set of slots freed among six classes and six pieces. Each layout is
// run twice: once through add_class and add_piece one at a time, and once through a record_batch.
// The two runs must pick the same slots and leave identical arrays.
TEST_F(records_test, a_batch_of_additions_takes_the_same_slots_as_one_at_a_time) {
    struct row {
        const char* what;
        // The same indices are freed in both arrays, so each addition pair takes equal class and
        // piece indices.
        std::vector<int> free_slots; // of the six classes and six pieces
    };
    const row rows[] = {
        {"apart", {1, 4}},
        {"two adjacent at the start", {0, 1}},
        {"two adjacent in the middle", {2, 3}},
        {"two adjacent before the end record", {4, 5}},
        {"three adjacent at the start", {0, 1, 2}},
        {"three adjacent in the middle", {1, 2, 3}},
        {"three adjacent before the end record", {3, 4, 5}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Called again for each row so that every layout starts from the same empty game.
        SetUp();
        // Classes and pieces with free slots between them, and records past the end record.
        for (int i = 0; i < 6; ++i) {
            make_class(("Class " + std::to_string(i)).c_str(), i);
            // Class i gets symbol i and piece i sits on hex i. Slot i is then used in both arrays,
            // and the end records move to 6.
            make_piece(i, i);
        }
        for (int free_slot : r.free_slots) {
            game->class_array[static_cast<std::size_t>(free_slot)].symbol = class_free;
            game->piece_array[static_cast<std::size_t>(free_slot)].location = location_free;
        }
        // The copy of class 2 lies past the end record at 6. Neither way of adding may treat it as
        // a free slot or stop on it.
        game->class_array.push_back(game->class_array[2]); // a stray record after the end
        // A full copy of the state, restored before the batched run so both runs start alike.
        const game_state start = *game;

        // One at a time, each addition's record named as a caller names it.
        auto add_some = [](auto add_class_fn, auto add_piece_fn) {
            std::vector<int> slots;
            for (int i = 0; i < 5; ++i) {
                const int c = add_class_fn();
                slots.push_back(c);
                // A refused addition returns a negative index, which must not be used to index the
                // array.
                if (c >= 0) {
                    set_name(game->class_array[static_cast<std::size_t>(c)].name, "new");
                    game->class_array[static_cast<std::size_t>(c)].symbol = 3;
                }
                const int p = add_piece_fn();
                slots.push_back(p);
                if (p >= 0) game->piece_array[static_cast<std::size_t>(p)].location = 7;
            }
            return slots;
        };
        // The one-by-one run first; its final state is kept to compare with the batched run.
        const std::vector<int> one_by_one = add_some([] { return add_class(); }, [] { return add_piece(); });
        const game_state after_one_by_one = *game;
        *game = start;
        record_batch batch;
        const std::vector<int> batched =
            add_some([&batch] { return batch.add_class(); }, [&batch] { return batch.add_piece(); });
        EXPECT_EQ(batched, one_by_one);
        // The free slots first, in order, then new records at the end.
        std::vector<int> expected;
        for (int free_slot : r.free_slots)
            expected.insert(expected.end(), {free_slot, free_slot});
        // The rest are appended at the end, from index 6 where the end records sat. For example,
        // with free slots {1, 4} the expected list is 1,1,4,4,6,6,7,7,8,8.
        for (int next = 6; expected.size() < 10; ++next)
            expected.insert(expected.end(), {next, next});
        EXPECT_EQ(batched, expected);
        ASSERT_EQ(game->class_array.size(), after_one_by_one.class_array.size());
        ASSERT_EQ(game->piece_array.size(), after_one_by_one.piece_array.size());
        // Compares the arrays byte for byte, padding included, so any field one way of adding sets
        // and the other leaves alone shows up.
        EXPECT_EQ(0, std::memcmp(game->class_array.data(), after_one_by_one.class_array.data(),
                                 game->class_array.size() * sizeof(class_struct)));
        EXPECT_EQ(0, std::memcmp(game->piece_array.data(), after_one_by_one.piece_array.data(),
                                 game->piece_array.size() * sizeof(piece_struct)));
        EXPECT_EQ(game->piece_end_index, after_one_by_one.piece_end_index);
    }
}

TEST_F(records_test, ensure_and_set_the_end_of_the_arrays) {
    // Growing to index 3 returns 2. Slots 0..3 become free (30001) and the end record moves to 4.
    EXPECT_EQ(ensure_class_index(3), 2);
    ASSERT_EQ(game->class_array.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(game->class_array[static_cast<std::size_t>(i)].symbol, 30001);
    EXPECT_EQ(game->class_array[4].symbol, 30000);
    // Asking again for an index that exists returns 1 and changes nothing. A negative index, or
    // one past the 30000-class limit, returns 0.
    EXPECT_EQ(ensure_class_index(3), 1);
    EXPECT_EQ(ensure_class_index(-1), 0);
    EXPECT_EQ(ensure_class_index(40000), 0) << "beyond the class limit";

    // ensure_piece_index works the same way: index 2 is made free, the end record goes to 3 and
    // piece_end_index follows.
    EXPECT_EQ(ensure_piece_index(2), 2);
    EXPECT_EQ(game->piece_end_index, 3);
    ASSERT_EQ(game->piece_array.size(), 4u);
    EXPECT_EQ(game->piece_array[2].location, 63001);
    EXPECT_EQ(game->piece_array[3].location, 63000);
    EXPECT_EQ(ensure_piece_index(0), 1);

    game->piece_array[1].location = 9;
    // set_piece_array_end(5) puts the end record at 6. New slots up to 5 are free, and existing
    // slots keep their contents.
    set_piece_array_end(5);
    ASSERT_EQ(game->piece_array.size(), 7u);
    EXPECT_EQ(game->piece_array[1].location, 9) << "kept";
    EXPECT_EQ(game->piece_array[5].location, 63001);
    EXPECT_EQ(game->piece_array[6].location, 63000);
    EXPECT_EQ(game->piece_end_index, 6);
    // Shrinking to 1 cuts the array to three records, keeps slot 1 and moves the end record to 2.
    set_piece_array_end(1);
    ASSERT_EQ(game->piece_array.size(), 3u);
    EXPECT_EQ(game->piece_array[1].location, 9);
    EXPECT_EQ(game->piece_array[2].location, 63000);
    EXPECT_EQ(game->piece_end_index, 2);
}

TEST_F(records_test, delete_class_fixes_counts_and_drops_linked_definitions) {
    // Hex 3 holds one piece of the doomed class and one of the kept class, so its count is 2. The
    // in-pool piece counts toward the pool, and 63005 is a location off the board.
    small_board(4);
    int keep = make_class("Keep", 1);
    int doomed = make_class("Doomed", 2);
    int pool_piece = make_piece(doomed, 0, piece_flag_in_pool);
    int on_map = make_piece(doomed, 3);
    int other = make_piece(keep, 3);
    int off_board = make_piece(doomed, 63005);
    board->hex_piece_counts[3] = 2;
    pool_struct pool;
    set_name(pool.name, "Reserve");
    pool.piece_count = 1;
    // A default pool is assumed to be the end record. The test expects the pool list to keep it
    // after the deletion.
    pool_struct pool_end;
    game->pool_array = {pool, pool_end};

    stack_def_struct s1, s2, end;
    s1.stack_symbol = 5;
    s1.required_class = doomed;
    s2.stack_symbol = 6;
    s2.required_class = keep;
    game->stack_def_array = {s1, s2, end};
    // Two of the three flips touch the doomed class, whether as parent or as flip class, and only
    // the all-keep flip survives. The last record, with parent 30000, ends the list.
    flip_struct f1{keep, doomed}, f2{doomed, keep}, f3{keep, keep}, fend{30000, 0};
    game->flip_array = {f1, f2, f3, fend};

    // A cancelled confirmation returns 0 and leaves the class with its symbol.
    responder.answer(box_answer::cancel);
    EXPECT_EQ(delete_class(doomed), 0);
    EXPECT_EQ(game->class_array[static_cast<std::size_t>(doomed)].symbol, 2);
    // The confirmation counts all three pieces of the class: pooled, on the map and off the board.
    EXPECT_TRUE(responder.saw("Confirm Class Deletion", "(3 pieces affected)"));
    EXPECT_TRUE(responder.saw("Confirm Class Deletion", "the class:  Doomed  should be deleted."));

    std::size_t history_before = game->history_stream.size();
    responder.answer(box_answer::ok);
    game_modified = 0;
    // Accepting frees the class slot and frees every piece of the class.
    EXPECT_EQ(delete_class(doomed), 1);
    EXPECT_EQ(game->class_array[static_cast<std::size_t>(doomed)].symbol, 30001)
        << "the slot is free for reuse";
    for (int p : {pool_piece, on_map, off_board})
        EXPECT_EQ(game->piece_array[static_cast<std::size_t>(p)].location, 63001);
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(other)].location, 3);
    // The piece counts drop for each freed piece: the pool's count from 1 to 0, and hex 3 from 2
    // to 1.
    EXPECT_EQ(game->pool_array[0].piece_count, 0);
    EXPECT_EQ(board->hex_piece_counts[3], 1);
    // The stack that requires the doomed class is removed, and the list closes up before its end
    // record.
    ASSERT_EQ(game->stack_def_array.size(), 2u);
    EXPECT_EQ(game->stack_def_array[0].stack_symbol, 6);
    EXPECT_EQ(game->stack_def_array[1].stack_symbol, 30000);
    ASSERT_EQ(game->flip_array.size(), 2u);
    EXPECT_EQ(game->flip_array[0].flip_class, keep);
    EXPECT_EQ(game->flip_array[1].parent, 30000);
    EXPECT_EQ(game_modified, 1);
    // History code 10: class index and former symbol, two base-250 digits each.
    ASSERT_EQ(game->history_stream.size(), history_before + 6);
    const auto& h = game->history_stream;
    EXPECT_EQ(byte_vector(h.end() - 7, h.end()), bytes({0xFD, 10, 0, 1, 0, 2, 0xFE}));

    // The freed slot is the first free one, so the next add_class returns it.
    EXPECT_EQ(add_class(), doomed) << "the freed slot is reused";
}

TEST_F(records_test, class_on_top) {
    small_board(3);
    int tanks = make_class("Tanks", 1);
    int foot = make_class("Foot", 2);
    // Hex 0: foot (flagged) and tanks. Hex 1: foot flagged twice, no tanks. Hex 2: a pooled tank.
    int a = make_piece(foot, 0, piece_flag_on_top);
    int b = make_piece(tanks, 0);
    int c = make_piece(foot, 1, piece_flag_on_top);
    int d = make_piece(foot, 1, piece_flag_on_top);
    int e = make_piece(foot, 1);
    int pooled = make_piece(tanks, 0, piece_flag_in_pool);

    // A hook returning -1 plays the user cancelling the class choice.
    get_unit_class_hook = [](int) { return -1; };
    put_class_on_top();
    EXPECT_TRUE(game->piece_array[static_cast<std::size_t>(a)].flags & piece_flag_on_top)
        << "cancelled: nothing changes";

    // Choosing tanks: on each hex holding a tank, the flag moves to that tank. On hex 1, with no
    // tank, the flag is kept by d alone.
    get_unit_class_hook = [&](int) { return tanks; };
    put_class_on_top();
    auto flagged = [](int p) {
        return (game->piece_array[static_cast<std::size_t>(p)].flags & piece_flag_on_top) != 0;
    };
    EXPECT_FALSE(flagged(a));
    EXPECT_TRUE(flagged(b));
    EXPECT_FALSE(flagged(c));
    EXPECT_TRUE(flagged(d)) << "without the class, the last piece that lost its flag keeps it";
    EXPECT_FALSE(flagged(e));
    EXPECT_FALSE(flagged(pooled)) << "pieces in pools are not in the hex";
    EXPECT_EQ(game_modified, 1);
}
} // namespace
