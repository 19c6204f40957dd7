// Find/Goto Board Location: what its lists offer and the hex each choice gives.
#include "test_support.h"

#include "data/alliances.h"
#include "data/current_player.h"
#include "data/records.h"
#include "mainwin/forms/find_map_loc_form.h"
#include "players/modal_driver.h"

#include <QComboBox>
#include <QLabel>
#include "data/hex_geometry.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Sets up a 5 by 4 board (hexes 0 to 19) with two named players, one class "Scouts" owned by
// player 0 and five of its pieces, each row covering one case the Find lists must handle; a
// default piece follows the rows, as an empty placename follows "Town".
class find_map_loc_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        make_plain_board(5, 4);
        player_struct blue, red;
        set_name(blue.name, "Blue");
        blue.flags = player_flag_uses_hidden;
        set_name(red.name, "Red");
        game->player_array = {blue, red, player_struct{}};
        reset_alliance_table(2);
        const int c = add_class();
        set_name(game->class_array[static_cast<std::size_t>(c)].name, "Scouts");
        game->class_array[static_cast<std::size_t>(c)].owner = 0;
        struct row {
            const char* name;
            std::int32_t location;
            std::uint8_t hidden, flags;
        } rows[] = {
            {"Zulu", 3, 0, 0},                   // known
            {"Secret", 4, 1, 0},                 // seen, its identity hidden: not named
            {"", 5, 0, 0},                       // known, no name
            {"Pooled", 6, 0, piece_flag_in_pool}, // in a pool
            {"Alpha", 7, 0, 0},
        };
        game->piece_array.clear();
        for (const row& r : rows) {
            piece_struct p;
            set_name(p.name, r.name);
            p.class_index = c;
            p.location = r.location;
            p.hidden = r.hidden;
            p.flags = r.flags;
            game->piece_array.push_back(p);
        }
        game->piece_array.push_back(piece_struct{});
        placename_struct town, end;
        set_name(town.name, "Town");
        town.hex = 12;
        board->placename_array = {town, end};
        // The lists are built as player 1 (Red) sees them, who does not own Scouts.
        current_player = 1;
    }
    // Puts the viewer back to -2 so that no later test inherits Red as the current player.
    void TearDown() override { current_player = -2; }
};

// In board order, "Secret" (identity hidden) and "Pooled" (in a pool) are left out, and the
// unnamed piece at hex 5 shows as "No ID"; with the first argument true, the same three entries
// come back sorted by text.
TEST_F(find_map_loc_test, only_pieces_known_by_identity_are_named) {
    std::vector<std::string> names;
    for (const auto& e : find_piece_entries(false, false))
        names.push_back(e.text + "@" + std::to_string(e.hex));
    EXPECT_EQ(names, (std::vector<std::string>{"Zulu@3", "No ID@5", "Alpha@7"}));
    names.clear();
    for (const auto& e : find_piece_entries(true, false))
        names.push_back(e.text);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "No ID", "Zulu"}));
    // Typed hex numbers on a map without sheets: inside the board only.
    EXPECT_EQ(find_typed_location(0, "19"), 19);
    // 20 is one past the last hex of the 20-hex board, so it gives 63000, the same no-hex value
    // that Cancel returns below; text that is no number gives it too.
    EXPECT_EQ(find_typed_location(0, "20"), 63000);
    EXPECT_EQ(find_typed_location(0, "x"), 63000);
}

TEST_F(find_map_loc_test, go_finds_the_hex_and_an_unknown_location_keeps_the_form_open) {
    // Option 2 types a location; "99" is off the board, so the form stays open behind a box, and
    // option 0 then goes to the placename list, whose first item is Town at hex 12.
    when_modal<find_map_loc_form>([this](find_map_loc_form& f) {
        EXPECT_EQ(f.placenames()->itemText(0), "Town");
        f.option(2)->setChecked(true);
        f.location()->setText("99");
        f.go_button()->click();
        EXPECT_TRUE(f.isVisible()) << "not found: the form stays";
        EXPECT_TRUE(responder.saw("Location Not Found!"));
        f.option(0)->setChecked(true);
        f.go_button()->click();
    });
    EXPECT_EQ(run_find_map_loc_form(), 12);
    // Cancel gives no hex.
    when_modal<find_map_loc_form>([](find_map_loc_form& f) { f.cancel_button()->click(); });
    EXPECT_EQ(run_find_map_loc_form(), 63000);
}

} // namespace

namespace {
// The sheet covers the whole board; label widths 1 and 2 give the format A00, and columns A to E
// with rows 1 to 4 give the range A01 to E04.
TEST_F(find_map_loc_test, a_sheet_shows_its_format_and_takes_a_location_in_it) {
    board_struct sheet;
    set_name(sheet.name, "North");
    sheet.first_column = 0, sheet.first_row = 0, sheet.last_column = 4, sheet.last_row = 3;
    // Column letters first, rows numbered, both counting up from 1.
    sheet.flags = 1 | sheet_column_text_first | sheet_numbered_rows | sheet_columns_count_up | sheet_rows_count_up;
    sheet.column_origin = 1, sheet.row_origin = 1;
    sheet.column_label_width = 1, sheet.row_label_width = 2;
    board->board_array = {sheet, board_struct{}};
    EXPECT_EQ(sheet_format_text(sheet), "Style: [Column Letters, Row Number]   Format: [A00]   Range: (A01 - E04)");
    board_struct rows_first = sheet;
    // Without sheet_column_text_first, rows come first; the row width of 2 and the column width of
    // 3 give AA000, and only the first 53 characters are compared, which leaves the range out.
    rows_first.flags = 1 | sheet_numbered_columns;
    rows_first.column_label_width = 3;
    EXPECT_EQ(sheet_format_text(rows_first).substr(0, 53), "Style: [Row Letters, Column Number]   Format: [AA000]");

    when_modal<find_map_loc_form>([](find_map_loc_form& f) {
        EXPECT_EQ(f.sheet_format_label()->text().toStdString(), sheet_format_text(board->board_array[0]));
        f.option(2)->setChecked(true);
        f.location()->setText("C02"); // an even column: not shifted
        f.go_button()->click();
    });
    // C is column 2 and 02 is row 1 counted from 1, so the hex is row 1 times 5 columns plus 2,
    // which is 7.
    EXPECT_EQ(run_find_map_loc_form(), 1 * 5 + 2);
}
} // namespace
