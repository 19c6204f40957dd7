// Hide All But Top Pieces: one visible piece per occupied hex, the first on-top one first.
#include "test_support.h"

#include "data/records.h"
#include "play/reveal.h"

namespace {

class hide_all_but_top_test : public fresh_game_test {};

TEST_F(hide_all_but_top_test, one_piece_stays_visible_in_each_hex) {
    make_plain_board(3, 3);
    struct row {
        std::int32_t location;
        std::uint8_t flags, hidden_before, hidden_after;
    } rows[] = {
        {0, 0, 2, 2},                          // hex 0: an on-top piece comes later
        {0, piece_flag_on_top, 2, 0},          // ...and is the one left visible
        {1, 0, 1, 0},                          // hex 1: no on-top piece, the first one stays
        {1, 0, 0, 2},
        {2, piece_flag_in_pool, 1, 1},         // pooled: untouched
        {2, piece_flag_on_top, 1, 0},          // hex 2: two on-top pieces, the first wins
        {2, piece_flag_on_top, 0, 2},
        {63001, 0, 1, 1},                      // off the board: untouched
    };
    game->piece_array.clear();
    for (const row& r : rows) {
        piece_struct p;
        p.location = r.location;
        p.flags = r.flags;
        p.hidden = r.hidden_before;
        game->piece_array.push_back(p);
    }
    game->piece_array.push_back(piece_struct{});
    hide_all_but_top_pieces();
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(game->piece_array[i].hidden, rows[i].hidden_after) << "piece " << i;
}

} // namespace
