// The demo game as a new user gets it: its cards can be tried at once.
#include "window_fixture.h"
#include "test_support.h"
#include "mainwin/forms/map_hooks.h"
#include "app/demo_game.h"

#include "cards/forms/card_forms.h"
#include "data/card_sets.h"
#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/records.h"
#include "platform/files.h"
#include "players/modal_driver.h"

#include <unistd.h>

#include <cstdlib>

namespace {

class demo_game_test : public main_window_test {};

// The demo is a first start's game: a start with a game in the recent list does not ask for it,
// a demo the user played on is never made again over his game, and with no home it is written
// nowhere (not under the current folder).
TEST_F(demo_game_test, the_demo_opens_only_at_a_first_start_and_is_never_made_over_the_users) {
    int asked = 0;
    first_start_game_hook = [&asked] {
        ++asked;
        return std::string();
    };
    put_demo_first_in_recent_games();
    make_form();
    first_start_game_hook = nullptr;
    EXPECT_EQ(asked, 0) << "a start with a recent game is no first start";

    const std::string data = folder + "/data", played = data + "/zel2play/demo/Demo.OPS";
    const int code = run_with_time_limit(60, [&] {
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        if (first_start_demo_game() != played) return 1;
        const auto made = read_whole_file(played);
        if (!made) return 2;
        byte_vector mine = *made;
        mine.push_back(0); // played on and saved
        if (!write_file_atomic(played, mine)) return 3;
        if (first_start_demo_game() != played || read_whole_file(played) != mine) return 4;
        // No home: nothing is made, here or anywhere.
        const std::string here = folder + "/current";
        if (!make_folder(here) || ::chdir(here.c_str()) != 0) return 5;
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        if (!first_start_demo_game().empty()) return 6;
        return list_files(here, "*").empty() ? 0 : 7;
    });
    EXPECT_EQ(code, 0) << "1 2: not made; 3: not written; 4: made again over the user's; 6 7: made with no home";
}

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

TEST_F(demo_game_test, a_new_game_takes_a_deck_from_the_demos_card_set_without_a_word) {
    const std::string demo = folder + "/demo", trial = folder + "/trial";
    ASSERT_TRUE(make_demo_game(demo));
    ASSERT_TRUE(make_folder(trial));
    new_game();
    free_card_symbol_sets();
    game_settings.card_set_base_path.clear();
    current_game_path = trial + "/Trial Skirmish.OPS";
    responder.clear();
    responder.answer_text(demo + "/Demo-C1.SET");
    when_modal<set_num_cards_to_add_form>([](set_num_cards_to_add_form& f) { f.reject(); });
    EXPECT_GE(new_card_deck(), 0);
    for (const shown_dialog& d : responder.shown())
        EXPECT_EQ(d.kind, "chooser") << d.caption << ": " << d.text;
    for (int z = 1; z <= 3; ++z)
        EXPECT_TRUE(path_is_readable_file(trial + "/Trial Skirmish-C1" + std::to_string(z) + ".BMP")) << z;
    EXPECT_EQ(card_symbol_count[0], 14);
    free_card_symbol_sets();
}

} // namespace
