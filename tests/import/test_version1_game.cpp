// A version-1 game written out by hand from its tables, read into today's records.
#include "test_support.h"

#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/history_records.h"
#include "data/saved_game.h"
#include "import/forms/version1_convert_forms.h"
#include "import/version1_files.h"
#include "platform/files.h"
#include "players/modal_driver.h"

#include <QLineEdit>

#include <algorithm>
#include <QPushButton>
#include "import/version1_game.h"

namespace {

using namespace version1_files;

// Each converted section is checked in file order: title, turn, classes and their value names,
// pieces, pools, players, history and stack definitions. When parse_version1_game refuses the
// bytes it names the failing section in failed, which is then printed.
TEST(version1_game_test, every_section_reads_into_todays_records) {
    std::string failed;
    const auto g = parse_version1_game(game_bytes().v, failed);
    ASSERT_TRUE(g) << failed;
    EXPECT_EQ(g->title, "Battle");
    EXPECT_EQ(g->game.game_turn, 3);
    const auto& c = g->game.class_array;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(name_of(c[0].name), "Rifles");
    EXPECT_EQ(c[0].symbol, 5);
    EXPECT_EQ(c[0].values[1], (std::array<std::uint8_t, 4>{0, 0, 0, 2}));
    // A class with no symbol gets symbol 0, not class_free, so it still counts as a class in use.
    EXPECT_EQ(c[1].symbol, 0) << "no symbol: the first one, never the free mark";
    EXPECT_EQ(c[1].owner, owner_all_players) << "owner 9 is no player of the file";
    // The third class record is the end of the list, so its symbol becomes class_end.
    EXPECT_EQ(c[2].symbol, class_end);
    EXPECT_EQ(name_of(g->game.class_value_names[1]), "MOVE");
    // Value names the file does not give are filled in and numbered from 1, so index 6 reads
    // "VALUE #7".
    EXPECT_EQ(name_of(g->game.class_value_names[6]), "VALUE #7");
    const auto& p = g->game.piece_array;
    // Pieces are named from their stored number with an ordinal ending, such as 12 giving "12 th".
    EXPECT_EQ(name_of(p[0].name), "12 th");
    EXPECT_EQ(name_of(p[1].name), "22 nd");
    EXPECT_EQ(name_of(p[2].name), "");
    // A piece whose class points at the end record is moved to class 0, the first real class.
    EXPECT_EQ(p[2].class_index, 0) << "class 2 is the end record, no class";
    EXPECT_EQ(p[0].location, 7);
    // The pool's three pieces follow, named by their index.
    ASSERT_EQ(p.size(), 7u);
    // The pool's pieces come after the file's pieces and are named by their array index, so index
    // 3 gives "3 rd".
    EXPECT_EQ(name_of(p[3].name), "3 rd");
    EXPECT_EQ(p[3].class_index, 0);
    EXPECT_EQ(p[5].class_index, 1);
    EXPECT_TRUE(p[5].in_pool());
    // The end record stays last, and piece_end_index points at it.
    EXPECT_EQ(p[6].location, location_end);
    EXPECT_EQ(g->game.piece_end_index, 6);
    EXPECT_EQ(g->game.pool_array[0].piece_count, 3);
    // The second pool entry ends the pool list, so its count holds class_end.
    EXPECT_EQ(g->game.pool_array[1].piece_count, class_end);
    EXPECT_EQ(g->game.player_array.size(), 3u);
    EXPECT_EQ(name_of(g->game.player_array[1].name), "Bob");
    // The history section is kept as raw bytes, including its closing 0xFE.
    EXPECT_EQ(g->history, (byte_vector{1, 2, 3, 0xFE}));
    ASSERT_EQ(g->game.stack_def_array.size(), 2u);
    EXPECT_EQ(g->game.stack_def_array[0].stack_symbol, 4);
    // A required class of 200 is past the three classes, so it is replaced by class_end.
    EXPECT_EQ(g->game.stack_def_array[0].required_class, class_end) << "200 was no class";
    EXPECT_EQ(g->symbols_per_hex, 1);
}

TEST(version1_game_test, facing_in_the_first_value_and_damaged_sections) {
    std::string failed;
    // The "FACING" argument names the first piece value, so that value becomes the facing field
    // and the later values shift down one slot.
    const auto g = parse_version1_game(game_bytes("FACING").v, failed);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->game.piece_array[0].facing, 10) << "keypad 8";
    EXPECT_EQ(g->game.piece_array[0].values[0], (std::array<std::uint8_t, 4>{0, 0, 0, 10})) << "the second value moved up";
    EXPECT_EQ(name_of(g->game.piece_value_names[0]), "V");

    // Twelve stack bytes are no whole records: no stack definition is kept.
    const auto s = parse_version1_game(game_bytes("A", std::string(12, '\x01')).v, failed);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->game.stack_def_array.size(), 1u);
    EXPECT_FALSE(s->notes.empty());

    // The classes without their 0xFE: the whole conversion stops.
    v1_bytes cut;
    // The stream has a title, a map, turn 0 and one class, but no 0xFE after the class, so the
    // parse fails and failed holds "CLASS DEFS".
    cut.text("X", 1).end().text("M", 1).end().n(0).klass(1, "A", 0);
    EXPECT_FALSE(parse_version1_game(cut.v, failed));
    EXPECT_EQ(failed, "CLASS DEFS");
    // version1_piece_name gives "th" to 11 and 113 but "st" to 101. Compare
    // version1_pool_piece_name below, which gives 11 "st".
    EXPECT_EQ(version1_piece_name(11), "11 th");
    EXPECT_EQ(version1_piece_name(113), "113 th");
    EXPECT_EQ(version1_piece_name(101), "101 st");
}

TEST(version1_game_test, pool_pieces_are_made_as_new_pieces_are_and_named_by_their_index) {
    // The game's pieces: 12th, a free slot (number 10000), 22nd; the pool gets two Rifles, one Ghost.
    v1_bytes f;
    f.text("Battle", 6).end().text("MAP1", 4).end();
    // The third class has symbol 0 and an empty name and closes the class list.
    f.n(3).klass(5, "Rifles", 0).klass(4, "Ghost", 0).klass(0, "", 0).end();
    for (int k = 0; k < 6; ++k)
        f.text("V", 8);
    f.end();
    // The pieces are number 12 (class 0, at 7, value 8), the free slot 10000, and number 22 (class
    // 1, at 8, value 9), followed by the end record.
    f.piece(12, 0, 7, 8).piece(10000, 0, 0).piece(22, 1, 8, 9).piece(0, 0, 0).end();
    for (int k = 0; k < 6; ++k)
        f.text("V", 8);
    f.end();
    f.text("Ann", 12).text("", 12).end();
    f.end(); // history
    // "Depot" holds three pieces, and the empty-named pool with count 0 closes the pool list.
    f.text("Depot", 12).n(3).text("", 12).n(0).end();
    // These bytes give the pool's contents: two of class 0 and one of class 1.
    f.n(2).n(1).end();
    f.end(); // no stack definition
    std::string failed;
    const auto g = parse_version1_game(f.v, failed);
    ASSERT_TRUE(g) << failed;
    const auto& p = g->game.piece_array;
    // The four file slots and three pool pieces make six entries, not seven. The first pool piece
    // reuses free slot 1, the other two take slots 3 and 4, and the end record moves to 5.
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(name_of(p[1].name), "1 st") << "the free slot is taken first";
    EXPECT_TRUE(p[1].in_pool());
    EXPECT_EQ(name_of(p[3].name), "3 rd");
    EXPECT_EQ(name_of(p[4].name), "4 th");
    EXPECT_EQ(p[4].class_index, 1);
    // Each starts with the values and types of the last piece in use (22nd: first value 9).
    for (std::size_t i : {1u, 3u, 4u}) {
        EXPECT_EQ(p[i].values[0], (std::array<std::uint8_t, 4>{0, 0, 0, 9})) << i;
        EXPECT_EQ(p[i].value_types[0], 1) << i;
    }
    EXPECT_EQ(g->game.pool_array[0].piece_count, 3);
    struct name_case {
        long index;
        const char* name;
    };
    // Pool names take their ending from the last digit only, so 11, 12 and 13 get "st", "nd" and
    // "rd", unlike piece names.
    for (const name_case& c : {name_case{0, "0 th"}, {1, "1 st"}, {11, "11 st"}, {12, "12 nd"}, {13, "13 rd"},
                               {14, "14 th"}, {22, "22 nd"}})
        EXPECT_EQ(version1_pool_piece_name(c.index), c.name);
}

TEST(version1_game_test, converted_facings_take_the_main_set_and_a_broken_stack_list_ends_as_version_1_left_it) {
    std::string failed;
    const auto g = parse_version1_game(game_bytes("FACING").v, failed);
    ASSERT_TRUE(g);
    for (const class_struct& c : g->game.class_array)
        EXPECT_EQ(c.facing_set, c.symbol == class_end ? 0 : 1) << name_of(c.name);
    const auto s = parse_version1_game(game_bytes("A", std::string(12, '\x01')).v, failed);
    ASSERT_TRUE(s);
    EXPECT_NE(std::find(s->notes.begin(), s->notes.end(),
                        "Corruption in stack array.  Removing all stack definitions. Hit any."),
              s->notes.end());
    // Once the broken stack list is dropped, only a fresh end record is left: class_end for symbol
    // and class, owner 21, and no minimum.
    const stack_def_struct& end = s->game.stack_def_array[0];
    EXPECT_EQ(end.stack_symbol, class_end);
    EXPECT_EQ(end.required_class, class_end);
    EXPECT_EQ(end.owner, 21);
    EXPECT_EQ(end.minimum_pieces[0], 0);
}

} // namespace

namespace {

using namespace version1_files;

class version1_conversion_test : public fresh_game_test {};

// The old game is converted and saved under the name typed in the rename form. The original file
// is renamed with "(Conv)", and its bytes are kept unchanged.
TEST_F(version1_conversion_test, the_game_is_converted_saved_under_its_new_name_and_the_old_file_kept_as_conv) {
    const std::string folder = make_temp_folder();
    const std::string old_path = folder + "/OLDGAME.OPS";
    const byte_vector bytes = game_bytes().v;
    ASSERT_TRUE(write_file_atomic(old_path, bytes));
    // The conversion expects a board to be loaded already, as the opener would have done.
    make_plain_board(10, 10, 1); // the map the opener has read
    current_game_path = old_path;
    // The queued "no" answers the box that asks whether to clear the replay, so the history
    // survives and is checked below.
    responder.answer(box_answer::no); // keep the replay
    // when_modal runs this handler when the rename form opens. The form offers the game's own
    // title "Battle", and the test replaces it with "Converted".
    when_modal<RenameVersion1FileForm>([](RenameVersion1FileForm& f) {
        EXPECT_EQ(f.windowTitle(), "Version 1 Game Conversion");
        EXPECT_EQ(f.name_to_edit()->text(), "Battle");
        f.name_to_edit()->setText("Converted");
        f.ok_button()->click();
    });
    ASSERT_TRUE(convert_version1_game_now());
    EXPECT_EQ(current_game_path, folder + "/Converted.OPS");
    EXPECT_TRUE(path_is_readable_file(folder + "/Converted.OPS"));
    EXPECT_FALSE(path_is_readable_file(old_path));
    EXPECT_EQ(*read_whole_file(folder + "/OLDGAME(Conv).OPS"), bytes) << "the old file kept whole";
    EXPECT_TRUE(responder.saw("Clear the ZEL-1 Replay"));
    // What was saved reads back: the classes, the passwords empty, the turn names, the history.
    new_game();
    current_game_path = folder + "/Converted.OPS";
    ASSERT_TRUE(read_saved_game());
    EXPECT_EQ(name_of(game->class_array[0].name), "Rifles");
    EXPECT_EQ(game->player_array[0].password[0], 0);
    ASSERT_GE(game->turn_names.size(), 1u);
    EXPECT_EQ(name_of(game->turn_names[0].text), "Set-Up");
    EXPECT_EQ(game_settings.symbols_per_hex[0], 4) << "set before the game was written";
    EXPECT_TRUE(walk_history(game->history_stream));
    // The player count includes the end record, so the two named players give 3.
    EXPECT_EQ(game->player_count, 3) << "two players and the end record";
    ASSERT_EQ(game->flip_array.size(), 1u);
    // The converted game has no flips, so the only entry is an end record.
    EXPECT_EQ(game->flip_array[0].parent, class_end);
    EXPECT_EQ(game->flip_array[0].flip_class, class_end);
    current_game_path.clear();
}

} // namespace
