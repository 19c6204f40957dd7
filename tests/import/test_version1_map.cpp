// Version-1 map boards written out by hand from their sections and converted into today's board.
#include "test_support.h"

#include "data/folders.h"
#include "data/game_file.h"
#include "data/map_file.h"
#include "data/saved_game.h"
#include "data/history_stream.h"
#include "history/replay.h"
#include "mainwin/game_open.h"
#include "play/movement.h"
#include "data/records.h"
#include "data/symbols.h"
#include "import/forms/version1_convert_forms.h"
#include "import/version1_files.h"
#include "import/version1_map.h"
#include "import/version1_symbols.h"
#include "platform/files.h"
#include "players/modal_driver.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace version1_files;

// This builds a 3 x 2 version-1 board by default. The title stops at '{' and the symbol link at
// ':', so they read back as "Battle" and "XX.SYM".
v1_bytes map_bytes(int columns = 3, int rows = 2) {
    v1_bytes f;
    f.text("Battle{", 7).b(columns).b(rows).end().text("XX.SYM:", 7);
    for (int h = 0; h < columns * rows; ++h)
        f.b(h + 1).b(h == 1 ? 4 : 0).b(h == 1 ? 128 | 2 : 0);
    f.end();
    f.n(4).b(2).text("Town", 12).n(30000).b(0).text("", 12).end();     // place names, end record
    // The byte 2*8+3 = 19 for hex 1 splits into hexside type 2 and sides 3.
    f.n(1).b(2 * 8 + 3).n(0).b(0).end();                               // hexsides
    f.b(25).b(1).b(2).b(3).text("Road", 12).b(0).b(0).b(0).b(0).text("", 12).end(); // types
    // Only the first of the five overlay lists has an entry, terrain 7 on hex 2. That entry gives
    // hex 2 flags of 8, and the other four lists are empty.
    f.n(2).b(7).n(30000).b(0).end();                                   // five overlay lists
    f.end().end().end().end();
    // There are two sheets, "A1" and "B", each with width and height bytes of 0.
    f.text("A1", 2).n(0).b(0).n(0).b(0).text("B", 2).n(1).b(0).n(1).b(0).end(); // sheets
    f.b(1).b(1).end();                                                 // their origin
    // The hexline on hex 3 with 128|16|1 comes back with directions_1 = 1 and directions_2 = 128.
    f.n(3).b(0).b(128 | 16 | 1).n(30000).b(0).b(0).end();              // hexlines
    // The first trailing byte, 3, is the place-name colour checked through
    // convert_version1_colour(3).
    f.b(3).b(2 | 16).b(0).b(2);                                        // trailing settings
    return f;
}

TEST(version1_map_test, every_section_into_todays_board) {
    std::string failed;
    const auto v1 = convert_version1_board(map_bytes().v, 10, failed);
    ASSERT_TRUE(v1) << failed;
    EXPECT_EQ(v1->title, "Battle");
    EXPECT_EQ(v1->symbol_link, "XX.SYM");
    EXPECT_TRUE(v1->notes.empty()) << v1->notes.front();
    const board_state& b = v1->board;
    EXPECT_EQ(b.hex_count, 6);
    EXPECT_EQ(b.map_file_version, 1);
    EXPECT_EQ(b.hex_array[1].terrain, 2);
    EXPECT_EQ(b.hex_array[1].second_terrain, 4);
    // Hex 0 has zero second and third bytes, and it gets 63000 both as its second terrain and as
    // its elevation.
    EXPECT_EQ(b.hex_array[0].second_terrain, 63000);
    EXPECT_EQ(b.hex_array[1].flags, 4 | 2);
    EXPECT_EQ(b.hex_array[2].flags, 8) << "one overlay";
    EXPECT_EQ(b.hex_array[0].elevation, 63000);

    ASSERT_EQ(b.placename_array.size(), 2u);
    const placename_struct& town = b.placename_array[0];
    EXPECT_EQ(town.hex, 4);
    EXPECT_EQ(town.terrain, 2);
    EXPECT_EQ(name_of(town.name), "Town");
    EXPECT_EQ(town.colour, convert_version1_colour(3));
    EXPECT_EQ(town.font_size[0], 0);
    EXPECT_EQ(town.font_size[1], 8) << "bit 2 of the style bits, a name with lower-case letters";
    EXPECT_EQ(town.style, 9);
    // Each list's end record keeps its place, with hex 30000 on input read back as 63000.
    EXPECT_EQ(b.placename_array[1].hex, 63000);

    ASSERT_EQ(b.hexside_array.size(), 2u);
    EXPECT_EQ(b.hexside_array[0].sides, 3);
    EXPECT_EQ(b.hexside_array[0].type, 2);
    EXPECT_EQ(b.hexside_array[1].hex, 63000);
    EXPECT_EQ(b.hexside_count, 2);

    ASSERT_EQ(b.hexline_type_array.size(), 2u);
    EXPECT_EQ(b.hexline_type_array[0].style, 2);
    EXPECT_EQ(b.hexline_type_array[0].colour, convert_version1_colour(5));
    EXPECT_EQ(b.hexline_type_array[0].pen_width[2], 3);
    EXPECT_EQ(name_of(b.hexline_type_array[0].name), "Road");
    EXPECT_EQ(b.hexline_type_array[1].style, 0);

    ASSERT_EQ(b.hex_overlay_array.size(), 2u) << "the closing record of the list dropped";
    EXPECT_EQ(b.hex_overlay_array[0].terrain, 7);
    EXPECT_EQ(b.hex_overlay_array[1].hex, 63000);

    ASSERT_EQ(b.board_array.size(), 3u);
    // A first sheet of width 0 is widened to the whole 3 x 2 map, which gives last column 2 and
    // last row 1 because both count from 0.
    EXPECT_EQ(b.board_array[0].last_column, 2) << "a first sheet of width 0 covers the map, and no more";
    EXPECT_EQ(b.board_array[0].last_row, 1);
    EXPECT_EQ(b.board_array[0].flags, 110) << "label mode 2";
    EXPECT_EQ(b.board_array[0].column_origin, 1);
    // Three sheets come from the two in the file, and only the first is in use.
    EXPECT_EQ(b.board_array[1].flags, 0) << "a later sheet of width 0 is not in use";
    EXPECT_EQ(b.board_array[2].flags, 0);
    EXPECT_EQ(b.has_map_sheets, 1);

    ASSERT_EQ(b.hexline_array.size(), 2u);
    EXPECT_EQ(b.hexline_array[0].directions_1, 1);
    EXPECT_EQ(b.hexline_array[0].directions_2, 128);
    EXPECT_EQ(b.hexline_array[1].hex, 63000);
}

TEST(version1_map_test, hexsides_and_hexlines_come_out_sorted_and_a_short_hexline_section_keeps_its_leftovers) {
    v1_bytes f;
    f.text("Battle{", 7).b(3).b(2).end().text("XX.SYM:", 7);
    for (int h = 0; h < 6; ++h)
        f.b(h + 1).b(0).b(0);
    f.end();
    f.n(4).b(2).text("Town", 12).n(30000).b(0).text("", 12).end();
    // The hexsides are given for hex 4 before hex 1, and the checks below expect them reordered.
    f.n(4).b(19).n(1).b(19).n(0).b(0).end();                          // hexsides of hexes 4, then 1
    f.b(25).b(1).b(2).b(3).text("Road", 12).b(0).b(0).b(0).b(0).text("", 12).end();
    f.end().end().end().end().end();
    f.text("A1", 2).n(0).b(0).n(0).b(0).end();
    f.b(1).b(1).end();
    // The hexlines come for hex 5, then hex 2, then the end record, followed by two stray 7 bytes
    // before the 0xFE. They are sorted to 2, 5, 63000, and the stray bytes add no record.
    f.n(5).b(0).b(128).n(2).b(0).b(16).n(30000).b(0).b(0).b(7).b(7).end(); // two bytes left over
    // Only one trailing byte is given, and it is still read as the place-name colour.
    f.b(3);                                                             // the place-name colour
    std::string failed;
    const auto v1 = convert_version1_board(f.v, 10, failed);
    ASSERT_TRUE(v1) << failed;
    const board_state& b = v1->board;
    ASSERT_EQ(b.hexside_array.size(), 3u);
    EXPECT_EQ(b.hexside_array[0].hex, 1);
    EXPECT_EQ(b.hexside_array[1].hex, 4);
    ASSERT_EQ(b.hexline_array.size(), 3u);
    EXPECT_EQ(b.hexline_array[0].hex, 2);
    EXPECT_EQ(b.hexline_array[1].hex, 5);
    EXPECT_EQ(b.hexline_array[2].hex, 63000);
    EXPECT_EQ(b.placename_array[0].colour, convert_version1_colour(3)) << "the colour byte after the 0xFE";
}

TEST(version1_map_test, damaged_and_cut_files_are_read_as_far_as_they_go) {
    std::string failed;
    // Junk after the hexes: noted, skipped to its 0xFE, the place names still read.
    v1_bytes f;
    // The 1 x 1 board has two extra 9 bytes after its only hex. Reading notes the error, skips
    // ahead to the 0xFE and carries on with the place names.
    f.text("T{", 2).b(1).b(1).end().text("XX.SYM:", 7).b(1).b(0).b(0).b(9).b(9).end();
    // "Far" sits on hex 50, off the one-hex board, so only "Hill" and the end record are kept.
    f.n(0).b(1).text("Hill", 12).n(50).b(1).text("Far", 12).n(30000).b(0).text("", 12).end();
    auto v1 = convert_version1_board(f.v, 10, failed);
    ASSERT_TRUE(v1) << failed;
    ASSERT_FALSE(v1->notes.empty());
    EXPECT_EQ(v1->notes.front(), "HEXES (Convert): Will try to correct the error...");
    EXPECT_EQ(name_of(v1->board.placename_array[0].name), "Hill");
    EXPECT_EQ(v1->board.placename_array.size(), 2u) << "a place name off the board is dropped";
    // The file stops after the place names, so each later list gets just its end record.
    EXPECT_EQ(v1->board.hexline_array.size(), 1u) << "only the end record";
    EXPECT_EQ(v1->board.board_array.back().flags, 0);

    // Cut right after the size: every list holds its end record and nothing else.
    v1 = convert_version1_board({'T', '{', 2, 2}, 10, failed);
    ASSERT_TRUE(v1) << failed;
    EXPECT_EQ(v1->board.hex_array.size(), 4u);
    EXPECT_EQ(v1->board.placename_array.size(), 1u);
    EXPECT_EQ(v1->board.hexline_type_array.back().style, 0);

    // Zero columns are refused, and so is a title with no '{'.
    EXPECT_FALSE(convert_version1_board({'T', '{', 0, 5}, 10, failed));
    EXPECT_FALSE(convert_version1_board({'T', 'x'}, 10, failed));
}

// Opening a game remembers it in the recent-games list of the program's folder: here a folder
// of the test's own.
class version1_map_conversion_test : public fresh_game_test {
protected:
    // The program folder is pointed at a temporary folder, so the recent-games list is written
    // there. TearDown puts the saved folder back.
    void SetUp() override {
        fresh_game_test::SetUp();
        kept_program_folder = program_folder;
        program_folder = make_temp_folder() + "/";
    }
    void TearDown() override { program_folder = kept_program_folder; }
    std::string kept_program_folder;
};

TEST_F(version1_map_conversion_test, a_board_and_its_set_are_converted_on_loading_and_the_games_relinked) {
    const std::string folder = make_temp_folder();
    // write_tiles_set puts a symbol set into the folder, to be converted along with the board.
    ASSERT_TRUE(write_tiles_set(folder));
    const byte_vector map = map_bytes().v;
    ASSERT_TRUE(write_file_atomic(folder + "/BOARD.MAP", map));
    v1_bytes game;
    game.text("Battle", 6).end().text("BOARD.MAP", 9).end().b(1);
    ASSERT_TRUE(write_file_atomic(folder + "/OLD.OPS", game.v));
    // install_version1_converters makes the map reader convert version-1 sets and boards as it
    // loads them.
    install_version1_converters();
    // The set is asked for first, then the board.
    std::vector<std::string> captions;
    // The second handler is registered only while the first form is open, so it catches the next
    // form. The captions then show the set was asked for before the board.
    when_modal<RenameVersion1FileForm>([&captions](RenameVersion1FileForm& f) {
        captions.push_back(f.windowTitle().toStdString());
        when_modal<RenameVersion1FileForm>([&captions](RenameVersion1FileForm& g) {
            captions.push_back(g.windowTitle().toStdString());
            EXPECT_EQ(g.name_to_edit()->text(), "Battle");
            g.name_to_edit()->setText("Field");
            g.ok_button()->click();
        });
        // The default name is accepted, which gives Tiles.SET.
        f.ok_button()->click(); // "Tiles"
    });
    linked_map_path = folder + "/BOARD.MAP";
    load_for_game = true;
    const bool loaded = read_map_file();
    ASSERT_TRUE(loaded);
    // The set's caption comes before the board's, which shows the order in which the two forms
    // opened.
    EXPECT_EQ(captions, (std::vector<std::string>{"Version 1 Symbol Conversion", "Version 1 Map/Board Conversion"}));
    EXPECT_EQ(linked_map_path, folder + "/Field.MAP");
    EXPECT_EQ(symbol_set_path, folder + "/Tiles.SET");
    EXPECT_EQ(board->hex_count, 6);
    EXPECT_EQ(board->map_file_version, 1);
    EXPECT_EQ(name_of(board->placename_array[0].name), "Town");
    EXPECT_EQ(symbols->terrain_symbol_count, 2);
    EXPECT_TRUE(path_is_readable_file(folder + "/BOARD(Conv).MAP"));
    EXPECT_FALSE(path_is_readable_file(folder + "/BOARD.MAP"));
    // The new board is a file of today naming the new set, and reads back.
    const auto written = read_whole_file(folder + "/Field.MAP");
    ASSERT_TRUE(written);
    board_state again;
    ASSERT_TRUE(parse_map_file(*written, again, 2));
    EXPECT_EQ(again.hex_count, 6);
    // Bytes 3 to 7 of the written board hold the name of the new set.
    EXPECT_EQ(std::string(written->begin() + 3, written->begin() + 8), "Tiles");
    // The version-1 game names the new board.
    v1_bytes relinked;
    relinked.text("Battle", 6).end().text("Field.MAP", 9).end().b(1);
    // The old game is rewritten byte for byte, with only the map name changed to Field.MAP.
    EXPECT_EQ(*read_whole_file(folder + "/OLD.OPS"), relinked.v);
}

TEST_F(version1_map_conversion_test, a_version1_game_with_its_board_and_set_opens_saves_and_reads_back) {
    const std::string folder = make_temp_folder();
    ASSERT_TRUE(write_tiles_set(folder));
    ASSERT_TRUE(write_file_atomic(folder + "/MAP1.MAP", map_bytes(5, 4).v));
    ASSERT_TRUE(write_file_atomic(folder + "/OLD.OPS", game_bytes().v));
    install_version1_converters();
    // Set, board, then game: each asked for its new name.
    when_modal<RenameVersion1FileForm>([](RenameVersion1FileForm& f) {
        when_modal<RenameVersion1FileForm>([](RenameVersion1FileForm& g) {
            when_modal<RenameVersion1FileForm>([](RenameVersion1FileForm& h) {
                h.name_to_edit()->setText("Game");
                h.ok_button()->click();
            });
            g.name_to_edit()->setText("Field");
            g.ok_button()->click();
        });
        f.ok_button()->click();
    });
    // With no recent entry chosen, the path to open is taken from the queued text answer.
    recent_game_to_open = -1;
    responder.answer_text(folder + "/OLD.OPS");
    responder.answer(box_answer::no); // keep the replay
    const bool opened = open_saved_game();
    ASSERT_TRUE(opened);
    EXPECT_EQ(current_game_path, folder + "/Game.OPS");
    EXPECT_EQ(linked_map_path, folder + "/Field.MAP");
    // map_bytes(5, 4) gives 20 hexes.
    EXPECT_EQ(board->hex_count, 20);
    EXPECT_EQ(name_of(game->class_array[0].name), "Rifles");
    for (const char* old : {"/OLD(Conv).OPS", "/MAP1(Conv).MAP", "/XX(Conv).SET"})
        EXPECT_TRUE(path_is_readable_file(folder + old)) << old;
    // A move played on the converted board, then saved as a game of today.
    const std::int32_t start = game->piece_array[0].location;
    const std::int32_t destination = start + 1;
    ASSERT_EQ(take_up_for_move(std::vector<std::int32_t>{0}), 1);
    ASSERT_TRUE(add_path_step(destination));
    ASSERT_TRUE(move_selected_pieces());
    finish_move();
    game_modified = 1;
    ASSERT_TRUE(write_saved_game());
    // Both game and map are cleared, so the reopen has to read everything back from Game.OPS and
    // its board.
    new_game();
    free_map();
    recent_game_to_open = -1;
    responder.answer_text(folder + "/Game.OPS");
    ASSERT_TRUE(open_saved_game());
    EXPECT_EQ(board->hex_count, 20);
    EXPECT_EQ(symbol_set_path, folder + "/Tiles.SET");
    EXPECT_EQ(name_of(game->class_array[0].name), "Rifles");
    EXPECT_EQ(name_of(board->placename_array[0].name), "Town");
    EXPECT_EQ(game->piece_array[0].location, destination);
    // The converted history, with the move behind it, replays from its start onto this board.
    const byte_vector history = game->history_stream;
    const auto records = walk_history(history);
    ASSERT_TRUE(records);
    // Setting the replay start puts the pieces back where the history begins, so piece 0 leaves
    // the destination. Applying every record in order brings it back.
    ASSERT_TRUE(set_replay_start_pieces(history));
    EXPECT_NE(game->piece_array[0].location, destination);
    for (const history_record& r : *records)
        apply_history_record(history, r);
    EXPECT_EQ(game->piece_array[0].location, destination);
}

} // namespace
