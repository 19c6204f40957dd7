// The demo game as a new user gets it: its cards can be tried at once.
#include "window_fixture.h"

#include "data/card_sets.h"
#include "data/game_file.h"
#include "data/records.h"

namespace {

class demo_game_test : public main_window_test {};

TEST_F(demo_game_test, the_first_decks_card_set_lies_beside_the_game) {
    const std::string demo = folder + "/demo";
    ASSERT_TRUE(make_demo_game(demo));
    current_game_path = demo + "/Demo.OPS";
    free_card_symbol_sets();
    ASSERT_TRUE(load_card_symbol_set(1));
    EXPECT_TRUE(responder.shown().empty()) << "found without asking: " << responder.shown().front().caption;
    ASSERT_EQ(card_symbol_count[0], 14) << "a back and a suit of thirteen";
    EXPECT_EQ(name_of(card_symbol_tables[0][0].name), "Back");
    EXPECT_EQ(name_of(card_symbol_tables[0][13].name), "K of Hearts");
    for (int z = 0; z < 3; ++z) {
        SCOPED_TRACE(z);
        ASSERT_FALSE(card_bitmaps[0][z].is_null());
        const card_symbol_struct& back = card_symbol_tables[0][0];
        EXPECT_EQ(card_bitmaps[0][z].width(), 14 * (back.right[z] - back.left[z] + 1));
    }
    free_card_symbol_sets();
}

} // namespace
