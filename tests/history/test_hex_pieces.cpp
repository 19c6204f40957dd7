// The pieces of each hex, kept with the game: after every kind of change a hex's pieces are
// those the piece list says, and the common changes keep the index without building it again.
#include "history_fixture.h"

#include "data/hex_pieces.h"
#include "history/replay.h"
#include "history/undo.h"
#include "play/piece_order.h"

#include <functional>

namespace {

using hex_pieces_test = demo_history_test;

// The pieces on the hex from the piece list itself.
std::vector<std::int32_t> pieces_found_on(std::int32_t hex) {
    // Scans slots from 0 up to piece_end_index, also bounded by the array size, and keeps those
    // standing on the hex and not in a pool, in rising slot order; pieces_on_hex must give this
    // exact list.
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < game->piece_end_index && static_cast<std::size_t>(i) < game->piece_array.size(); ++i) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        if (p.location == hex && !p.in_pool()) out.push_back(i);
    }
    return out;
}

// One kind of change: its label for the trace, whether the index should follow without a rebuild,
// the change itself, and an optional setup run before the index is first read.
struct change {
    const char* what;
    bool kept; // the index follows without being built again
    std::function<void()> act;
    std::function<void()> before = nullptr; // what the change starts from
};


// Each change starts from a freshly made demo game with counts rebuilt and an empty history, so
// nothing one change does carries into the next.
TEST_F(hex_pieces_test, every_kind_of_change_leaves_each_hex_with_its_pieces) {
    const std::vector<change> changes = {
        {"a move onto another piece's hex", true,
         [] {
             move({piece("1st Rifles"), piece("Blue Lancers")},
                  {game->piece_array[static_cast<std::size_t>(piece("2nd Rifles"))].location});
         }},
        {"pieces placed", true,
         [] {
             placement_list = {{3, 2, 0}, {2, 1, 0}};
             ASSERT_EQ(create_placement_pieces(hex(10, 10), false), 5);
         }},
        {"a piece out of a pool", true,
         [] {
             placement_list = {{1, piece("3rd Rifles"), 0}};
             ASSERT_EQ(place_listed_pool_pieces(hex(11, 11)), 1);
         }},
        {"a removal out of the game", true, [] { ASSERT_TRUE(remove_piece_from_board(piece("Blue HQ"))); }},
        {"a removal into a pool", true,
         [] {
             ask_remove_to_pool = 1;
             remove_question_hook = [](std::int32_t, bool) {
                 remove_choice = remove_into_pool;
                 remove_pool = 1;
             };
             ASSERT_TRUE(remove_piece_from_board(piece("Red Guns")));
         }},
        {"the piece order changed", false, [] { move_piece_in_order(0, piece("Red Guns"), true); }},
        {"a move undone", true,
         [] {
             move({piece("1st Rifles")}, {hex(0, 0)});
             undo_last_action(every_owner_agrees);
         }},
        {"a removal undone", true,
         [] {
             ASSERT_TRUE(remove_piece_from_board(piece("Blue HQ")));
             undo_last_action(every_owner_agrees);
         }},
        {"the turn replayed from its start", true,
         [] {
             // Every walked record is applied in order and each must succeed, starting from the
             // pieces set_replay_start_pieces set in the setup.
             const auto records = walk_history(game->history_stream);
             ASSERT_TRUE(records);
             for (const auto& r : *records)
                 ASSERT_TRUE(apply_history_record(game->history_stream, r)) << r.code;
         },
         [] {
             // The turn so far: two moves and a placing.
             move({piece("1st Rifles")}, {hex(3, 3)});
             move({piece("Red HQ")}, {hex(4, 3)});
             placement_list = {{1, 3, 0}};
             ASSERT_EQ(create_placement_pieces(hex(5, 5), false), 1);
             ASSERT_TRUE(set_replay_start_pieces(game->history_stream));
         }},
        {"a piece put on a hex by a way that tells only the counts", false,
         [] {
             piece_struct& p = game->piece_array[static_cast<std::size_t>(piece("Red HQ"))];
             // The old hex's count is lowered and the new one's raised around the location change,
             // so only the counts are told and the index is not; this case is marked not kept.
             --board->hex_piece_counts[static_cast<std::size_t>(p.location)];
             p.location = hex(12, 2);
             ++board->hex_piece_counts[static_cast<std::size_t>(p.location)];
         }},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(make_demo_game(make_temp_folder()));
        rebuild_hex_piece_counts();
        reset_command_state();
        clear_history();
        if (c.before) c.before();
        // The index in use before the change, as the drawing has it.
        for (std::int32_t h = 0; h < board->hex_count; ++h)
            pieces_on_hex(h);
        // The build counter is read only after every hex has been asked once, so any build counted
        // later comes from the change itself.
        const std::uint64_t builds = hex_pieces_builds();
        c.act();
        for (std::int32_t h = 0; h < board->hex_count; ++h)
            ASSERT_EQ(pieces_on_hex(h), pieces_found_on(h)) << "hex " << h;
        // For the two changes marked not kept, the piece order and the counts-only location edit,
        // a rebuild is allowed and only the contents are checked.
        if (c.kept) {
            EXPECT_EQ(hex_pieces_builds(), builds);
        }
    }
}

} // namespace
