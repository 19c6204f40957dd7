// Play on the demo board through the real window: a click opens the piece actions, Move and a
// path of clicks with Done moves, Attack and Defend with Done resolve a combat.
#include "board_lines.h"
#include "test_support.h"
#include "window_fixture.h"
#include "platform/picture_icons.h"
#include <QToolButton>

#include "cards/card_set_files.h"
#include "cards/cards.h"
#include "cards/forms/card_forms.h"
#include "data/card_sets.h"
#include "data/history_stream.h"
#include "data/saved_game.h"
#include "import/forms/import_form.h"
#include "import/forms/import_from_another_game_form.h"
#include "infopages/forms/info_page_form.h"
#include "printing/forms/list_forms.h"
#include "printing/forms/print_forms.h"
#include "infopages/info_pages.h"
#include "data/hooks.h"
#include "platform/canvas.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/command_state.h"
#include "data/game_settings.h"
#include "data/history_records.h"
#include "data/los_settings.h"
#include "data/options.h"
#include "data/view_state.h"
#include "los/forms/get_los_check_values_form.h"
#include "los/forms/los_settings_forms.h"
#include "los/forms/show_los_xsection_form.h"
#include "los/los_engine.h"
#include "mainwin/colour_table.h"
#include "mainwin/forms/adjust_map_size_form.h"
#include "mainwin/forms/edit_text_form.h"
#include "mainwin/forms/map_hooks.h"
#include "mainwin/los_checks.h"
#include "mainwin/map_draw.h"
#include "mainwin/view_geometry.h"
#include "play/forms/RollDiceForm.h"
#include "play/forms/combat_summary_form.h"
#include "play/forms/edit_pool_form.h"
#include "play/forms/get_units_to_place_form.h"
#include "data/encodings.h"
#include "mainwin/board_resize_files.h"
#include "mainwin/game_open.h"
#include "play/forms/unitactions.h"
#include "play/movement.h"
#include "play/pools.h"
#include "players/modal_driver.h"
#include "players/scripted_passwords.h"
#include "anns_cards.h"
#include "data/current_player.h"
#include "mainwin/forms/find_map_loc_form.h"
#include <QComboBox>
#include <QRadioButton>
#include "ui_main_form.h"

#include <QApplication>
#include <csignal>
#include <QDir>
#include <QCheckBox>
#include <QImage>
#include <QPrinter>
#include <QSlider>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <fstream>

namespace {

using play_on_board_test = demo_window_test;

// Returns the text of every item in list order, so a whole list can be compared with an expected
// vector in one assertion.
std::vector<std::string> rows_of(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}
// The next edit_text_form takes this text and OK.
void next_text_entry(const std::string& text) {
    // Arms a watcher for the next edit_text_form, so the call must come before the command that
    // opens it.
    when_modal<edit_text_form>([text](edit_text_form& f) {
        f.text_box()->setText(QString::fromStdString(text));
        f.ok_button()->click();
    });
}

TEST_F(play_on_board_test, move_along_a_path_of_clicks_with_undo_and_done) {
    // "1st Rifles" stands alone at column 5, row 5.
    const std::int32_t start = hex(5, 5);
    std::vector<int> rows;
    // The helper answers the piece actions form the next click opens by pressing move_button, and
    // fills `rows` with the pieces it reports. Here that is one piece, the one alone on the start
    // hex.
    press_in_piece_actions("move_button", &rows);
    click(start);
    ASSERT_EQ(rows.size(), 1u);
    const int piece = rows[0];
    EXPECT_EQ(name_of(game->piece_array[static_cast<std::size_t>(piece)].name), "1st Rifles");
    // After Move the window is in operation mode 2 with the piece first in selected_pieces. OK is
    // already enabled, but Undo is not, since no step exists yet.
    ASSERT_EQ(operation_mode, 2);
    EXPECT_EQ(selected_pieces[0], piece);
    auto& ui = form->controls();
    EXPECT_TRUE(ui.ok_button->isEnabled());
    EXPECT_FALSE(ui.undo_button->isEnabled()) << "no step yet";

    // Counted before the path, so the single record the finished move adds can be checked.
    const std::size_t codes_before = history_codes().size();
    // Three steps are clicked. The third is then taken back and replaced by (8,5), giving the path
    // (6,5), (7,5), (8,5).
    click(hex(6, 5));
    click(hex(7, 5));
    click(hex(9, 5));
    EXPECT_TRUE(ui.undo_button->isEnabled());
    ui.undo_button->click(); // takes back the last step only
    // Undo writes location_end into the undone slot. That value ends the path, so the path now has
    // two steps.
    EXPECT_EQ(move_path[2], location_end);
    click(hex(8, 5));
    ASSERT_EQ(move_path[2], hex(8, 5));

    int ex = 0, ey = 0;
    hex_to_screen_xy(hex(8, 5), ex, ey);
    // The pixel at the centre of the destination cell, read from the saved screen before OK, so
    // the redraw can be seen to change it once the piece stands there.
    const colour_rgb end_centre_before =
        pixel_of(screen_save_bitmap, ex + cell_width() / 2, ey + cell_height() / 2);
    // OK commits the path: operation mode back to 0, the piece on its last step, the hex counts
    // moved from the start hex to (8,5), the game marked modified and exactly one move record
    // added, however many steps there were.
    ui.ok_button->click();
    EXPECT_EQ(operation_mode, 0);
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(piece)].location, hex(8, 5));
    EXPECT_EQ(board->hex_piece_counts[static_cast<std::size_t>(start)], 0);
    EXPECT_EQ(board->hex_piece_counts[static_cast<std::size_t>(hex(8, 5))], 1);
    EXPECT_EQ(game_modified, 1);
    const auto codes = history_codes();
    ASSERT_EQ(codes.size(), codes_before + 1);
    EXPECT_EQ(codes.back(), history_code_move);
    // A finished move leaves nothing for OK to confirm.
    EXPECT_FALSE(ui.ok_button->isEnabled());
    // The piece now shows in its new hex.
    QCoreApplication::processEvents();
    // The redraw is queued, so the events above must run before the saved screen shows the piece.
    EXPECT_NE(pixel_of(screen_save_bitmap, ex + cell_width() / 2, ey + cell_height() / 2), end_centre_before);
    // Only a file to look at; nothing reads it back.
    form->grab().save(QString::fromStdString(screenshot_path("moved.png")));

    // A whole path taken back: Undo (here the U key) at every step, then nothing to move.
    press_in_piece_actions("move_button");
    // A second move from (8,5), this time taken back whole.
    click(hex(8, 5));
    click(hex(9, 6));
    // The U key on the map frame acts as Undo. With one step taken, the path is empty after it and
    // Undo greys out.
    QTest::keyClick(ui.mapscreen_frame, Qt::Key_U);
    EXPECT_EQ(move_path[0], location_end);
    EXPECT_FALSE(ui.undo_button->isEnabled());
    ui.undo_button->click(); // nothing left: nothing happens
    // O with an empty path ends the mode without moving the piece or adding a record, so the count
    // is still one above the start.
    QTest::keyClick(ui.mapscreen_frame, Qt::Key_O);
    EXPECT_EQ(operation_mode, 0) << "O is Done";
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(piece)].location, hex(8, 5));
    EXPECT_EQ(history_codes().size(), codes_before + 1);
}

TEST_F(play_on_board_test, attack_from_two_hexes_against_one_with_summary_and_dice) {
    // A nonzero class mask gives the summary form class rows to list, and bit 2 of combat_options
    // brings up the dice form after the summary.
    game_settings.combat_summary_class_mask = 1;
    combat_options = 2; // roll dice after the combat
    std::vector<int> a1, a2, d;
    // Each click opens the piece actions form, which the helper answers with the named button: two
    // attacking pieces from two hexes, then one defending piece.
    press_in_piece_actions("attack_button", &a1);
    click(hex(5, 5));
    press_in_piece_actions("attack_button", &a2);
    click(hex(8, 7)); // "2nd Rifles", moved there in the demo's history
    press_in_piece_actions("defend_button", &d);
    click(hex(22, 8));
    // Two attacking pieces and one defending piece put the window in mode 3.
    ASSERT_EQ(operation_mode, 3);
    ASSERT_EQ(a1.size() + a2.size(), 2u);
    ASSERT_EQ(d.size(), 1u);
    auto& ui = form->controls();
    EXPECT_TRUE(ui.undo_button->isEnabled());

    // Undo of the last click takes the defender back; Defend again.
    ui.undo_button->click();
    // Undo takes back only the last click, the defender: slot 0 of defender_list goes back to -1,
    // the empty mark.
    EXPECT_EQ(defender_list[0], -1);
    EXPECT_EQ(operation_mode, 3) << "the attackers remain";
    press_in_piece_actions("defend_button");
    click(hex(22, 8));

    std::vector<std::string> seen;
    QString attack_text;
    int rows = 0;
    QString first_row;
    // Both watchers are armed before OK. The order of the names in `seen` shows that the summary
    // comes before the dice.
    when_modal<combat_summary_form>([&](combat_summary_form& f) {
        seen.push_back("summary");
        attack_text = f.a_text()->text();
        rows = f.list()->topLevelItemCount();
        if (rows > 0) first_row = f.list()->topLevelItem(0)->text(0);
        // Accepting the summary goes on with the combat; rejecting the dice form below means no
        // roll is made.
        f.accept();
    });
    when_modal<RollDiceForm>([&](RollDiceForm& f) {
        seen.push_back("dice");
        f.reject();
    });
    ui.ok_button->click();
    EXPECT_EQ(seen, (std::vector<std::string>{"summary", "dice"}));
    // The header counts pieces and hexes: two attacking pieces, one per hex.
    EXPECT_EQ(attack_text, "2 Attacking Pieces in 2 Hexes");
    EXPECT_EQ(rows, 2) << "the class value's row and the blank row after the class rows";
    EXPECT_TRUE(first_row.endsWith(" (C)")) << first_row.toStdString();
    const auto codes = history_codes();
    ASSERT_FALSE(codes.empty());
    // The combat record may be anywhere among the history's codes, so it is searched for rather
    // than taken from the end.
    EXPECT_NE(std::find(codes.begin(), codes.end(), history_code_combat), codes.end());
    // Every piece that attacked from the first hex carries the attacked flag, and the defending
    // piece carries the defended flag.
    for (int p : a1)
        EXPECT_TRUE(game->piece_array[static_cast<std::size_t>(p)].flags & piece_flag_attacked);
    EXPECT_TRUE(game->piece_array[static_cast<std::size_t>(d[0])].flags & piece_flag_defended);
    EXPECT_EQ(operation_mode, 0);

    // A combat taken back whole: attack, then Undo twice (the click, then everything).
    press_in_piece_actions("attack_button");
    // An attack started, then its only click taken back: both lists are empty afterwards, and that
    // ends the combat mode.
    click(hex(5, 5));
    ui.undo_button->click();
    EXPECT_EQ(attacker_list[0], -1);
    EXPECT_EQ(operation_mode, 0) << "both lists empty: the combat ends";
}

TEST_F(play_on_board_test, the_right_button_finishes_a_move_and_follows_its_mode) {
    // In move mode, with no steps yet, a right click makes the clicked hex the only step and
    // finishes the move, so the piece lands on (7,7).
    press_in_piece_actions("move_button");
    click(hex(5, 5));
    ASSERT_EQ(operation_mode, 2);
    // With an empty path the right-clicked hex is the only step, and the move is done.
    click(hex(7, 7), Qt::RightButton);
    EXPECT_EQ(operation_mode, 0);
    EXPECT_EQ(board->hex_piece_counts[static_cast<std::size_t>(hex(7, 7))], 1);

    // Move Pieces: the hex's first piece is taken up.
    rmb_mode = 1;
    // In rmb_mode 1 a right click takes up the hex's first piece and enters move mode. OK with no
    // steps then moves nothing and ends it.
    click(hex(7, 7), Qt::RightButton);
    EXPECT_EQ(operation_mode, 2);
    EXPECT_NE(selected_pieces[0], -1);
    form->controls().ok_button->click(); // no step: nothing moves
    EXPECT_EQ(operation_mode, 0);
    // Zoom: in at the pointer, out at the largest zoom.
    rmb_mode = 2;
    // From zoom level 1 one right click zooms in to 2, and the next one goes back to 1.
    zoom_level = 1;
    click(hex(7, 7), Qt::RightButton);
    EXPECT_EQ(zoom_level, 2);
    click(hex(7, 7), Qt::RightButton);
    EXPECT_EQ(zoom_level, 1);
    // The popup for Normal, for the LOS modes without elevations and for unknown modes; Redraw
    // redraws; Place Pieces and the LOS modes with elevations go to their operations.
    std::vector<std::pair<int, std::int32_t>> handed_on;
    // The hook records the mode and hex of each hand-off instead of starting the operation, so the
    // table can check which modes reach it.
    right_button_mode_hook = [&](int mode, std::int32_t h) { handed_on.emplace_back(mode, h); };
    struct row {
        int mode;
        bool elevations, popup;
    };
    // Modes 0, 3, 4 and 9 without elevations show the popup. Modes 5 and 6, and modes 3 and 4 with
    // elevations, do not.
    const row table[] = {{0, false, true},  {3, false, true},  {4, false, true}, {9, false, true},
                         {5, false, false}, {6, false, false}, {3, true, false}, {4, true, false}};
    for (const row& r : table) {
        SCOPED_TRACE(r.mode);
        rmb_mode = static_cast<std::uint8_t>(r.mode);
        game_settings.use_elevations = r.elevations ? 1 : 0;
        handed_on.clear();
        click(hex(7, 7), Qt::RightButton);
        EXPECT_EQ(form->map_popup_menu()->isVisible(), r.popup);
        form->map_popup_menu()->hide();
        // Only mode 6 reaches the hook. Mode 5 shows nothing and hands nothing on, and modes 3 and
        // 4 with elevations start their checks inside the window.
        const bool expect_handed = r.mode == 6;
        ASSERT_EQ(handed_on.size(), expect_handed ? 1u : 0u);
        if (expect_handed) {
            EXPECT_EQ(handed_on[0], std::make_pair(r.mode, hex(7, 7)));
        }
        // The LOS modes start their checks at the hex: a single check waits for its target,
        // an area check runs and asks for another.
        if (r.elevations && r.mode == 3) {
            // A single check waits with the right-clicked hex as its spotter, in mode 9.
            EXPECT_EQ(operation_mode, 9);
            EXPECT_EQ(los_check.spotter_hex, hex(7, 7));
        }
        if (r.elevations && r.mode == 4) {
            EXPECT_TRUE(responder.saw("Check Another LOS?"));
        }
        // Resets the mode and the LOS check after every row, so each right click starts from
        // normal play with no check under way.
        operation_mode = 0;
        los_check = los_check_struct{};
        // Every right click, whatever its mode, leaves the view ready.
        EXPECT_EQ(view_ready, 1);
    }
    // Puts the hook, elevations and right-button mode back for the tests that follow.
    right_button_mode_hook = nullptr;
    game_settings.use_elevations = 0;
    rmb_mode = 0;
}

TEST_F(play_on_board_test, the_reveal_and_combat_menu_items_flip_their_options) {
    // Without a player who keeps hidden pieces there is nothing to reveal.
    form->on_menu_open();
    // on_menu_open refreshes the items. With no player keeping hidden pieces, both reveal items
    // are greyed.
    EXPECT_FALSE(form->menu_item(1121)->isEnabled());
    EXPECT_FALSE(form->menu_item(1119)->isEnabled());
    // Setting the hidden-pieces flag on player 0 alone is enough to enable them.
    game->player_array[0].flags |= player_flag_uses_hidden;
    game_settings.auto_reveal_moving_range = 0;
    game_modified = 0;
    form->on_menu_open();
    QAction* range = form->menu_item(1121);
    EXPECT_TRUE(range->isEnabled());
    // The item's text carries the setting's state. It changes only when on_menu_open runs again,
    // not when the item is triggered.
    EXPECT_EQ(range->text(), "Auto-Reveal When &Moving (Range): OFF");
    // Triggering turns the range setting from 0 to 1 and marks the game modified.
    range->trigger();
    EXPECT_EQ(game_settings.auto_reveal_moving_range, 1);
    EXPECT_EQ(game_modified, 1);
    form->on_menu_open();
    EXPECT_EQ(range->text(), "Auto-Reveal When &Moving (Range): ON");
    EXPECT_TRUE(range->isChecked());
    const std::uint8_t options = combat_options;
    form->menu_item(1145)->trigger();
    // The combat item flips bit 2 of combat_options and keeps the other bits: for example 0
    // becomes 2 and 3 becomes 1.
    EXPECT_EQ(combat_options, options ^ 2);
    form->on_menu_open();
    // The check mark follows bit 2 once the menu is refreshed.
    EXPECT_EQ(form->menu_item(1145)->isChecked(), (combat_options & 2) != 0);
    // The full run records what it revealed.
    const std::size_t before = history_codes().size();
    // A full reveal run adds exactly one range-reveal record.
    form->menu_item(1119)->trigger();
    const auto codes = history_codes();
    ASSERT_EQ(codes.size(), before + 1);
    EXPECT_EQ(codes.back(), history_code_range_reveal);
}

TEST_F(play_on_board_test, add_pieces_places_a_group_on_each_clicked_hex_until_cancelled) {
    std::vector<std::int32_t> on_hex;
    // Answers the units form: quantity 2, added to the list, OK. The window then enters mode 4,
    // where each click places the group.
    when_modal<get_units_to_place_form>([](get_units_to_place_form& f) {
        f.qty_to_place_box()->setValue(2);
        f.add_to_list_button()->click();
        f.ok_button()->click();
    });
    form->menu_item(1024)->trigger();
    ASSERT_EQ(operation_mode, 4);
    const std::size_t before = history_codes().size();
    click(hex(10, 10));
    click(hex(12, 10));
    EXPECT_EQ(board->hex_piece_counts[static_cast<std::size_t>(hex(10, 10))], 2);
    EXPECT_EQ(board->hex_piece_counts[static_cast<std::size_t>(hex(12, 10))], 2);
    const auto codes = history_codes();
    // Two clicks of two pieces each add six records, which fits one group record followed by two
    // piece records per hex; only the first two are checked.
    ASSERT_EQ(codes.size(), before + 6);
    EXPECT_EQ(codes[before], history_code_add_group);
    EXPECT_EQ(codes[before + 1], history_code_add_piece);
    // OK stays enabled while placing, to ask for another group.
    EXPECT_TRUE(form->controls().ok_button->isEnabled());
    // OK asks for a new group; Cancel ends the placing.
    when_modal<get_units_to_place_form>([](get_units_to_place_form& f) { f.cancel_button()->click(); });
    form->controls().ok_button->click();
    EXPECT_EQ(operation_mode, 0);
    // The hook records the hex a piece actions form would open on, instead of opening it.
    piece_actions_form_hook = [&](std::int32_t h) { on_hex.push_back(h); };
    click(hex(14, 10)); // now a plain click: the piece actions, nothing placed
    EXPECT_EQ(on_hex, std::vector<std::int32_t>{hex(14, 10)});
    EXPECT_EQ(board->hex_piece_counts[static_cast<std::size_t>(hex(14, 10))], 0);
}

TEST_F(play_on_board_test, pieces_picked_from_a_pool_go_onto_each_clicked_hex_until_the_pool_is_empty) {
    const std::int32_t third = piece_named("3rd Rifles"), tanks = piece_named("Blue Reserve Tanks");
    auto& ui = form->controls();
    // A list an earlier placement left behind is not the editor's.
    placement_list = {placement_entry{1, third, 0}};
    // Edit Pools: the first pool's first piece, Place Now.
    when_modal<edit_pool_form>([](edit_pool_form& f) {
        // Each pool row shows its name, two spaces and its piece count in parentheses. The first
        // pool is current, and OK stays greyed until a piece is picked.
        EXPECT_EQ(rows_of(f.pool_list()),
                  (std::vector<std::string>{"Blue Reserves  (2 pieces)", "Red Reserves  (1 pieces)"}));
        EXPECT_EQ(f.pool_list()->currentRow(), 0);
        ASSERT_EQ(f.piece_list()->count(), 2);
        EXPECT_FALSE(f.ok_button()->isEnabled());
        // Selecting a piece moves it at once from piece_list into selected_list, shown with its
        // class and pool, so the piece list drops from two to one.
        f.piece_list()->item(0)->setSelected(true);
        EXPECT_EQ(rows_of(f.selected_list()),
                  std::vector<std::string>{"3rd Rifles  Blue Infantry  [Blue Reserves]"});
        EXPECT_EQ(f.piece_list()->count(), 1);
        f.ok_button()->click();
    });
    form->menu_item(1018)->trigger();
    // Pool placing is mode 6. Only gen_3 is shown (the button the next test uses to stop), and OK
    // and Undo stay greyed.
    ASSERT_EQ(operation_mode, 6);
    EXPECT_TRUE(ui.gen_3->isVisible());
    EXPECT_FALSE(ui.gen_1->isVisible());
    EXPECT_FALSE(ui.gen_2->isVisible());
    EXPECT_FALSE(ui.ok_button->isEnabled());
    EXPECT_FALSE(ui.undo_button->isEnabled());

    // The click places it; the editor opens again on the same pool for the next pick.
    const std::size_t before = history_codes().size();
    // Armed before the click, because the editor opens again right after the placement.
    when_modal<edit_pool_form>([](edit_pool_form& f) {
        EXPECT_EQ(f.pool_list()->currentRow(), 0);
        ASSERT_EQ(f.piece_list()->count(), 1);
        f.piece_list()->item(0)->setSelected(true);
        f.ok_button()->click();
    });
    click(hex(10, 10));
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(third)].location, hex(10, 10));
    // A placed piece leaves its pool, while the window stays in mode 6 for the next pick.
    EXPECT_FALSE(game->piece_array[static_cast<std::size_t>(third)].in_pool());
    EXPECT_EQ(board->hex_piece_counts[static_cast<std::size_t>(hex(10, 10))], 1);
    ASSERT_EQ(operation_mode, 6);

    // The pool is empty after the second: the mode ends, the editor still opens.
    int mode_in_editor = -1;
    // Captures operation_mode while the editor is up: the mode has already ended by the time it
    // reopens, and the emptied pool reads "(Empty)".
    when_modal<edit_pool_form>([&mode_in_editor](edit_pool_form& f) {
        mode_in_editor = operation_mode;
        EXPECT_EQ(f.pool_list()->item(0)->text().toStdString(), "Blue Reserves  (Empty)");
        f.cancel()->click();
    });
    click(hex(12, 10));
    EXPECT_EQ(mode_in_editor, 0);
    EXPECT_EQ(operation_mode, 0);
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(tanks)].location, hex(12, 10));
    EXPECT_EQ(game->pool_array[0].piece_count, 0);

    // Each one a placement out of pool 0.
    const auto records = walk_history(game->history_stream);
    ASSERT_TRUE(records);
    // Exactly the two placements were recorded after the count taken before the first click.
    ASSERT_EQ(records->size(), before + 2);
    for (std::size_t i = before; i < records->size(); ++i) {
        const auto& r = (*records)[i];
        EXPECT_EQ(r.code, history_code_add_piece);
        // Each record says it came from a pool, and which one: pool 0.
        EXPECT_EQ(record_field(game->history_stream, r, "pool flag")->value, 1);
        EXPECT_EQ(record_field(game->history_stream, r, "pool")->value, 0);
    }
    // The first placement is the piece picked first.
    EXPECT_EQ(record_field(game->history_stream, (*records)[before], "piece")->value, third);
}

TEST_F(play_on_board_test, the_stop_button_ends_pool_placing_and_opens_the_editor_again) {
    // Starts pool placing with the first piece of the first pool.
    when_modal<edit_pool_form>([](edit_pool_form& f) {
        f.piece_list()->item(0)->setSelected(true);
        f.ok_button()->click();
    });
    form->menu_item(1018)->trigger();
    ASSERT_EQ(operation_mode, 6);
    bool reopened = false;
    // The reopened editor shows that stopping returned the picked piece to its pool, leaving
    // nothing selected.
    when_modal<edit_pool_form>([&reopened](edit_pool_form& f) {
        reopened = true;
        EXPECT_EQ(f.selected_list()->count(), 0); // the list went back to its pool
        f.cancel()->click();
    });
    form->controls().gen_3->click();
    EXPECT_TRUE(reopened);
    EXPECT_EQ(operation_mode, 0);
    // A piece still in a pool keeps the pool's index as its location (this test later moves one
    // into pool 2 and reads 2), so 0 means it went back to pool 0 and not onto the board.
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(piece_named("3rd Rifles"))].location, 0);
}

TEST_F(play_on_board_test, pools_are_made_renamed_reordered_filled_and_deleted_in_the_editor) {
    const std::int32_t third = piece_named("3rd Rifles"), militia = piece_named("Red Militia");
    // The history is copied and the modified flag cleared, so the test can show that the editor's
    // changes mark the game modified but add no record.
    const byte_vector history_before = game->history_stream;
    game_modified = 0;
    when_modal<edit_pool_form>([&](edit_pool_form& f) {
        // Typing looks a pool up and changes nothing.
        QTest::keyClicks(f.pool_name(), "Red");
        // Typing "Red" selects the pool whose name starts with it, row 1, without changing
        // anything.
        EXPECT_EQ(f.pool_list()->currentRow(), 1);
        EXPECT_EQ(game_modified, 0);
        f.pool_name()->clear();

        // A name that is taken, Retry, then a new one.
        when_modal<edit_text_form>([&](edit_text_form& t) {
            // The first name form is answered with a name already taken. The entry for the retry's
            // form is armed before OK, so the form that follows the error gets "Green Reserves".
            EXPECT_EQ(t.windowTitle().toStdString(), "Enter New Pool Name");
            next_text_entry("Green Reserves");
            t.text_box()->setText("Blue Reserves");
            t.ok_button()->click();
        });
        // Retry on the name error box asks for the name again instead of giving up.
        responder.answer(box_answer::retry);
        f.newpool_button()->click();
        EXPECT_TRUE(responder.saw("New Pool Name Error!"));
        // The new pool is added at index 2, made current, and belongs to all players.
        ASSERT_EQ(f.pool_list()->count(), 3);
        EXPECT_EQ(f.pool_list()->currentRow(), 2);
        EXPECT_EQ(game->pool_array[2].owner, owner_all_players);

        next_text_entry("Green Army");
        // Renames row 2 through the name form armed just above.
        f.rename_pool_at(2);
        EXPECT_EQ(f.pool_list()->item(2)->text().toStdString(), "Green Army  (Empty)");

        // 3rd Rifles from Blue Reserves into Green Army.
        f.pool_list()->setCurrentRow(0);
        f.piece_list()->item(0)->setSelected(true);
        // Transfer mode greys the piece list and asks for a destination pool. Clicking pool 2 ends
        // the mode, moves the piece there (its location becomes 2) and empties the selection.
        f.transfer_button()->click();
        EXPECT_TRUE(f.transfer_mode());
        EXPECT_EQ(f.label_2()->text().toStdString(), "(Pick destination pool)");
        EXPECT_FALSE(f.piece_list()->isEnabled());
        f.pool_clicked(2);
        EXPECT_FALSE(f.transfer_mode());
        EXPECT_EQ(game->piece_array[static_cast<std::size_t>(third)].location, 2);
        EXPECT_EQ(f.selected_list()->count(), 0);

        // Green Army to the top of the order.
        when_modal<reorder_pools_form>([](reorder_pools_form& r) {
            // The reorder form lists each pool as its name and "(n  Pieces)" with two spaces.
            // Moving row 2 up twice makes it row 0.
            EXPECT_EQ(rows_of(r.symlist()),
                      (std::vector<std::string>{"Blue Reserves (1  Pieces)", "Red Reserves (1  Pieces)",
                                                "Green Army (1  Pieces)"}));
            r.symlist()->setCurrentRow(2);
            r.move_up_button()->click();
            r.move_up_button()->click();
            EXPECT_EQ(r.moving_row(), 0);
            r.done_button()->click();
        });
        // cb_1 opens the reorder form. After it, pool indices follow the new order: Green Army 0,
        // Blue Reserves 1, Red Reserves 2. The pieces' locations follow them, so third reads 0 and
        // militia reads 2.
        f.cb_1()->click();
        EXPECT_EQ(name_of(game->pool_array[0].name), "Green Army");
        EXPECT_EQ(f.pool_list()->currentRow(), 0);
        EXPECT_EQ(game->piece_array[static_cast<std::size_t>(third)].location, 0);
        EXPECT_EQ(game->piece_array[static_cast<std::size_t>(militia)].location, 2);

        // Red Reserves holds a piece: asked, then gone with it.
        f.pool_list()->setCurrentRow(2);
        // Red Reserves, now row 2, holds militia. Yes to "Pool is not Empty!" deletes the pool
        // with its piece, leaving two pools with row 1 current.
        responder.answer(box_answer::yes);
        f.delete_pool_button()->click();
        EXPECT_TRUE(responder.saw("Pool is not Empty!"));
        EXPECT_EQ(f.pool_list()->count(), 2);
        EXPECT_EQ(f.pool_list()->currentRow(), 1);
        f.cancel()->click();
    });
    form->menu_item(1018)->trigger();
    // The deleted pool's piece is free, not in any pool nor on the board.
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(militia)].location, location_free);
    EXPECT_EQ(pool_records(), 2);
    EXPECT_EQ(game->pool_array[0].piece_count, 1);
    EXPECT_EQ(game->pool_array[1].piece_count, 1);
    EXPECT_EQ(game_modified, 1);
    // None of the editor's work is in the history.
    EXPECT_EQ(game->history_stream, history_before); // none of this is recorded
    EXPECT_EQ(operation_mode, 0);
}

TEST_F(play_on_board_test, new_force_pool_opens_the_editor_on_the_name_of_a_new_pool) {
    // The name form is answered first. A zero timer queued from inside that handler runs in the
    // pool editor's event loop and checks that the new pool, index 2, is current.
    when_modal<edit_text_form>([](edit_text_form& t) {
        t.text_box()->setText("Green Reserves");
        t.ok_button()->click();
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<edit_pool_form*>(w); f && f->isVisible()) {
                    EXPECT_EQ(f->pool_list()->currentRow(), 2);
                    f->cancel()->click();
                }
        });
    });
    form->menu_item(1025)->trigger();
    // The new pool was made before the editor was cancelled, so it remains.
    ASSERT_EQ(pool_records(), 3);
    EXPECT_EQ(name_of(game->pool_array[2].name), "Green Reserves");
}

TEST_F(play_on_board_test, the_undo_button_takes_back_the_last_move) {
    auto& ui = form->controls();
    const std::int32_t rifles = piece_named("1st Rifles");
    const std::int32_t from = game->piece_array[static_cast<std::size_t>(rifles)].location;
    // -1 ends the list of pieces to take up; one piece is taken up.
    const std::int32_t pieces[] = {rifles, -1};
    ASSERT_EQ(take_up_for_move(pieces), 1);
    // A one-step move to (9,9), committed with OK, makes a finished move for Undo to take back.
    click(hex(9, 9));
    ui.ok_button->click();
    ASSERT_EQ(game->piece_array[static_cast<std::size_t>(rifles)].location, hex(9, 9));
    ASSERT_EQ(operation_mode, 0);
    ASSERT_TRUE(ui.undo_button->isEnabled());
    const std::size_t records = history_codes().size();
    responder.answer(box_answer::no); // undo at once, without watching it first
    // Undo of a finished move names it in a box. With No, the piece goes straight back to where it
    // stood and the move record is dropped.
    ui.undo_button->click();
    EXPECT_TRUE(responder.saw("Last Action Information", "The last action was a Movement command."));
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(rifles)].location, from);
    EXPECT_EQ(history_codes().size(), records - 1);
}

TEST(area_check_window_test, direction_1_with_radius_3_covers_seven_columns_and_five_rows_cut_at_the_edges) {
    // This plain TEST sets the board's size itself, with no window, before asking for the area.
    board->map_columns = 30;
    board->map_rows = 20;
    // From (10,10) with radius 3 facing direction 1: 7 columns (7 to 13) but only 5 rows, starting
    // at row 7. The window reaches 3 rows one way and 1 the other.
    const area_window w = area_check_window(10, 10, 3, 1);
    EXPECT_EQ(w.last_column - w.first_column + 1, 7);
    EXPECT_EQ(w.last_row - w.first_row + 1, 5);
    EXPECT_EQ(w.first_row, 7);
    // Near the corner, from (1,0) facing direction 5: cut at column 0 and row 0, with the last row
    // at 3 (0 + radius).
    const area_window edge = area_check_window(1, 0, 3, 5);
    EXPECT_EQ(edge.first_column, 0);
    EXPECT_EQ(edge.first_row, 0);
    EXPECT_EQ(edge.last_row, 3);
    // A centre outside the 30 by 20 board gives a window with nothing in it.
    EXPECT_TRUE(area_check_window(40, 40, 2, 5).empty());
}

TEST_F(play_on_board_test, a_single_check_shows_its_line_on_the_map_and_its_cross_section_with_the_legend) {
    // The LOS items stay greyed without elevations, as the greyed-command test shows, so every LOS
    // test turns them on first.
    game_settings.use_elevations = 1;
    // A terrain 2 levels high as the second terrain of the hexes between the two ends.
    ASSERT_GT(terrain_los_array.size(), 1u);
    // Terrain 1 is made 2 levels high with 10 block points and its own display colour, so both the
    // cross-section band and the legend swatch can be found by that colour.
    terrain_los_struct& hedge = terrain_los_array[1];
    hedge.height_above_ground = 2;
    hedge.block_points = 10;
    hedge.display_colour[0] = 250, hedge.display_colour[1] = 5, hedge.display_colour[2] = 5;
    // Hexes (6,3) and (7,3), between the spotter at (3,3) and the target at (11,3), get that
    // terrain as their second terrain.
    for (int column : {6, 7})
        board->hex_array[static_cast<std::size_t>(hex(column, 3))].second_terrain = 1;
    // Redraws so the saved screen reflects the changed terrain before any pixel is read.
    redraw_map();
    when_modal<get_los_check_values_form>([](get_los_check_values_form& f) {
        f.single_check()->click();
        f.ok_button()->click();
    });
    form->menu_item(1129)->trigger();
    click(hex(3, 3));
    // After the spotter click the single check waits for its target in mode 9.
    ASSERT_EQ(operation_mode, 9);
    // Halfway between the two hex centres on the screen, away from the hexes redrawn.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    hex_to_screen_xy(hex(3, 3), x1, y1);
    hex_to_screen_xy(hex(11, 3), x2, y2);
    const int half = symbols->hex_size_by_zoom[zoom_level] / 2;
    // hex_to_screen_xy gives a hex's corner, so averaging the two corners and adding half the hex
    // size for the current zoom gives the midpoint between the two centres.
    const int mx = (x1 + x2) / 2 + half, my = (y1 + y2) / 2 + half;
    const colour_rgb before = pixel_of(screen_save_bitmap, mx, my);
    // Turns a colour_table index into a QRgb, for comparing against the grabbed images.
    auto rgb = [](int i) { return qRgb(colour_table[i][0], colour_table[i][1], colour_table[i][2]); };
    bool line_on_map = false;
    when_modal<show_los_xsection_form>([&](show_los_xsection_form& f) {
        // The sight line stands on the map while the result is shown.
        for (int y = my - 1; y <= my + 1; ++y)
            line_on_map = line_on_map || pixel_of(screen_save_bitmap, mx, y) == map_colour(16);
        // The cross-section: a light line over a dark one, the terrain's band, and the terrain
        // in the legend.
        const QImage shot = f.display_frame()->grab().toImage();
        // sight_line counts pixels in colour 16 with colour 14 directly above and below, that is,
        // the light line over the dark one. band counts pixels in the terrain's 250,5,5.
        int sight_line = 0, band = 0;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 1; y + 1 < shot.height(); ++y) {
                sight_line += shot.pixel(x, y) == rgb(16) && shot.pixel(x, y - 1) == rgb(14) &&
                              shot.pixel(x, y + 1) == rgb(14);
                band += shot.pixel(x, y) == qRgb(250, 5, 5);
            }
        // The sight line must be longer than the end marks' letters could account for, and the
        // band wider than a few stray pixels.
        EXPECT_GT(sight_line, 60) << "more than the letters of the two marks";
        EXPECT_GT(band, 500);
        const QImage legend = f.legend_frame()->grab().toImage();
        // The legend's swatch at (12,12) has the terrain's colour, and (40,40) lies outside it, in
        // colour 42.
        EXPECT_EQ(legend.pixel(12, 12), qRgb(250, 5, 5));
        EXPECT_EQ(legend.pixel(40, 40), rgb(42));
        // New Target leaves the check waiting in mode 9 with the same spotter.
        f.new_tgt()->click();
    });
    click(hex(11, 3));
    EXPECT_TRUE(line_on_map);
    EXPECT_EQ(operation_mode, 9);
    EXPECT_EQ(pixel_of(screen_save_bitmap, mx, my), before) << "the redraw takes the line away";
    operation_mode = 0;
    // The legend keeps only the terrains the check crossed: terrain 1.
    EXPECT_EQ(los_legend_terrains(), std::vector<int>{1});
    new_game();
    EXPECT_TRUE(los_legend_terrains().empty()) << "another game starts its own legend";
    // Restores elevations and clears the check for later tests.
    game_settings.use_elevations = 0;
    los_check = los_check_struct{};
}

TEST_F(play_on_board_test, line_of_sight_checks_from_the_menu_and_the_right_button) {
    game_settings.use_elevations = 1;
    // Cancel: no LOS mode starts.
    when_modal<get_los_check_values_form>([](get_los_check_values_form& f) { f.cancel()->click(); });
    // Cancel on the values form starts no check: check_type stays negative and the mode stays 0.
    form->menu_item(1129)->trigger();
    EXPECT_LT(los_check.check_type, 0);
    EXPECT_EQ(operation_mode, 0);
    // The map as it is before any check: the marks must leave it so.
    auto cell_of = [this](std::int32_t h) {
        // Grabs a cell-sized rectangle of the map frame centred on the hex's screen point, after
        // running the events, so pending repaints are in the picture.
        const QPoint at = point_of(h);
        QCoreApplication::processEvents();
        return form->controls().mapscreen_frame->grab(QRect(at.x() - cell_width() / 2, at.y() - cell_height() / 2,
                                                          cell_width(), cell_height()))
            .toImage();
    };
    const std::vector<std::int32_t> marked = {hex(3, 3), hex(6, 3), hex(8, 4)};
    std::vector<QImage> before;
    // The three hexes used below as spotter and targets, as they look before any mark is drawn.
    for (std::int32_t h : marked) before.push_back(cell_of(h));
    // A single check: spotter, then target, then the result.
    when_modal<get_los_check_values_form>([](get_los_check_values_form& f) {
        f.single_check()->click();
        // A single check has no radius, so its spin box is greyed.
        EXPECT_FALSE(f.radius_ud()->isEnabled());
        f.ok_button()->click();
    });
    form->menu_item(1129)->trigger();
    // Mode 7 waits for the spotter. The click sets spotter_hex and moves on to mode 9, which waits
    // for a target.
    ASSERT_EQ(operation_mode, 7);
    click(hex(3, 3));
    EXPECT_EQ(los_check.spotter_hex, hex(3, 3));
    EXPECT_EQ(operation_mode, 9);
    // Runs the same check directly, so los_result_caption() gives the caption the result form is
    // expected to carry.
    check_line_of_sight(hex(3, 3), hex(6, 3), 0, 0, false, true);
    const std::string caption = los_result_caption();
    // The result form: a new target first, then done.
    when_modal<show_los_xsection_form>([&caption](show_los_xsection_form& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), caption);
        f.grab().save(QString::fromStdString(screenshot_path("los_result.png")));
        // The frame's background and the ground's base band across the middle.
        const QImage shot = f.display_frame()->grab().toImage();
        // b is 49 rows above the frame's bottom edge (4 + 45). The pixel five rows below it, at
        // mid width, must show the ground band's colour 13, and the top-left corner the
        // background's colour 43.
        const int b = shot.height() - 4 - 45;
        auto rgb = [](int i) { return qRgb(colour_table[i][0], colour_table[i][1], colour_table[i][2]); };
        EXPECT_EQ(shot.pixel(5, 5), rgb(43));
        EXPECT_EQ(shot.pixel(shot.width() / 2, b + 5), rgb(13));
        f.new_tgt()->click();
    });
    click(hex(6, 3));
    // New Target clears only target_hex, to -1; the spotter and mode 9 remain.
    EXPECT_EQ(operation_mode, 9);
    EXPECT_EQ(los_check.spotter_hex, hex(3, 3));
    EXPECT_EQ(los_check.target_hex, -1);
    when_modal<show_los_xsection_form>([](show_los_xsection_form& f) { f.done()->click(); });
    click(hex(8, 4));
    // Done ends everything: mode 0, no spotter, and a negative check type.
    EXPECT_EQ(operation_mode, 0);
    EXPECT_EQ(los_check.spotter_hex, -1);
    EXPECT_LT(los_check.check_type, 0);
    // Done: no S or T mark is left on the map.
    for (std::size_t i = 0; i < marked.size(); ++i)
        EXPECT_EQ(cell_of(marked[i]), before[i]) << "hex " << marked[i];
    // An area check, twice, then no more.
    when_modal<get_los_check_values_form>([](get_los_check_values_form& f) {
        // An area check with radius 2 puts the window in mode 8.
        f.area_check()->click();
        f.radius_ud()->setValue(2);
        f.ok_button()->click();
    });
    form->menu_item(1129)->trigger();
    ASSERT_EQ(operation_mode, 8);
    // Each click runs a whole area check and then asks "Check Another LOS?". Yes keeps mode 8; No
    // ends it, so exactly two questions are asked.
    responder.answer(box_answer::yes);
    click(hex(10, 10));
    EXPECT_EQ(operation_mode, 8);
    responder.answer(box_answer::no);
    click(hex(12, 10));
    EXPECT_EQ(operation_mode, 0);
    EXPECT_EQ(responder.count("Check Another LOS?"), 2);
    // The right button in its single LOS mode starts a check at the hex.
    rmb_mode = 3;
    // With rmb_mode 3 and elevations on, a right click starts a single check with the clicked hex
    // as spotter.
    click(hex(4, 4), Qt::RightButton);
    EXPECT_EQ(operation_mode, 9);
    EXPECT_EQ(los_check.spotter_hex, hex(4, 4));
    rmb_mode = 0;
    game_settings.use_elevations = 0;
    los_check = los_check_struct{};
}

} // namespace

namespace {

using namespace card_files;

// The codes and sub-codes of the history's card records, in order.
std::vector<std::pair<int, int>> card_records() {
    // Keeps the (code, sub) pair of every record whose code lies from history_code_deck to
    // history_code_board_card inclusive. A history that cannot be walked gives an empty list.
    std::vector<std::pair<int, int>> out;
    if (const auto records = walk_history(game->history_stream))
        for (const auto& r : *records)
            if (r.code >= history_code_deck && r.code <= history_code_board_card) out.emplace_back(r.code, r.sub);
    return out;
}

TEST_F(play_on_board_test, a_deck_is_made_played_from_dealt_to_a_hand_and_its_card_flipped_and_returned) {
    // The chosen set (its piece symbols are the cards: a back, the Ace and the King).
    const std::string chosen = folder + "/Poker";
    write_card_set(chosen, card_set({"Back", "Ace", "King"}), {}, "-U");
    // Clears the history so card_records() holds only what the commands below add.
    clear_history();

    // Cards > Decks, Add New Deck: the set copied beside the game and two of each card made.
    when_modal<card_deck_form>([&](card_deck_form& f) {
        // Nested because the count form opens from Add New Deck while the deck form is still
        // modal. Its label counts the set's two card types and its back; two of each, known to
        // all.
        when_modal<set_num_cards_to_add_form>([](set_num_cards_to_add_form& a) {
            EXPECT_EQ(a.label_1()->text(), "(2 card types + card back)");
            a.updown_1()->setValue(2);
            a.known_to_all()->click();
            a.mainok()->click();
        });
        // The path the file dialog returns for the set to use.
        responder.answer_text(chosen + ".SET");
        f.add_new_deck()->click();
        EXPECT_EQ(f.decklist()->count(), 1);
        f.done()->click();
    });
    form->menu_item(1133)->trigger();
    const int deck = deck_pool(0);
    ASSERT_GE(deck, 0);
    // Two of each of the two card types gives four cards.
    EXPECT_EQ(pool_cards(deck).size(), 4u);
    // The chosen set is copied beside the game under the game's own name with a -C1 suffix,
    // together with a bitmap file.
    EXPECT_TRUE(path_is_readable_file(without_extension(current_game_path) + "-C1.SET"));
    EXPECT_TRUE(path_is_readable_file(without_extension(current_game_path) + "-C13.BMP"));
    EXPECT_EQ(card_records(), (std::vector<std::pair<int, int>>{{history_code_deck, 1}}));

    // The deck's window: shuffle, then play the top card face up onto a hex.
    open_deck_window(0);
    // deck_windows holds guarded pointers, so data() reads the window and the cast checks its
    // type.
    auto* window = qobject_cast<deck_form*>(deck_windows[0].data());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->label_1()->text(), "This deck currently contains 4 cards.");
    window->button("shuffle")->click();
    window->faceup()->click();
    // The first card of the pool's list is the top one. Its name is read after the shuffle and
    // before the play, to be matched once it stands on the board.
    const std::string top = name_of(game->piece_array[static_cast<std::size_t>(pool_cards(deck).front())].name);
    window->button("play_top_card")->click();
    QCoreApplication::processEvents();
    // Playing the top card enters mode 10 and hides the deck's window until a hex is clicked.
    ASSERT_EQ(operation_mode, 10);
    EXPECT_FALSE(window->isVisible());
    click(hex(5, 5));
    EXPECT_EQ(operation_mode, 0);
    EXPECT_TRUE(window->isVisible()) << "the deck's window comes back";
    const int played = game->piece_end_index - 1; // moved to the end of the piece order
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(played)].location, hex(5, 5));
    EXPECT_EQ(name_of(game->piece_array[static_cast<std::size_t>(played)].name), top);
    EXPECT_EQ(count_cards_in_hex(hex(5, 5)), 1);
    // Drawn at the hex's corner, face up: the colour of its card.
    int x = 0, y = 0;
    hex_to_screen_xy(hex(5, 5), x, y);
    // The played card's face symbol, reached through its class.
    const int face = game->class_array[static_cast<std::size_t>(game->piece_array[static_cast<std::size_t>(played)].class_index)].symbol;
    // The card is drawn at the hex's top-left corner, so (x+2, y+2) lies on it. The alpha byte is
    // masked off before comparing.
    EXPECT_EQ(pixel_of(screen_save_bitmap, x + 2, y + 2), card_colour(face) & 0xFFFFFF);

    // Cards > Hand, Add New Hand; then the deck deals two cards into it.
    when_modal<hands_form>([](hands_form& f) {
        // Nested because the owner form opens from Add New Hand inside the hands form.
        when_modal<set_hand_owning_player_form>([](set_hand_owning_player_form& h) {
            h.textb_1()->setText("Ann's hand");
            h.ok_button()->click();
        });
        f.add_new_hand()->click();
        EXPECT_EQ(f.handlist()->count(), 1);
        f.done()->click();
    });
    form->menu_item(1134)->trigger();
    const int hand = hand_pool(0);
    ASSERT_GE(hand, 0);
    when_modal<deal_cards_form>([](deal_cards_form& f) {
        // The deal form has the first hand ticked and "deal some" chosen by default; two cards are
        // dealt into it.
        EXPECT_TRUE(f.check(1)->isChecked());
        f.num_to_deal()->setValue(2);
        EXPECT_TRUE(f.deal_some()->isChecked());
        f.deal_now()->click();
    });
    window->button("deal")->click();
    EXPECT_EQ(pool_cards(hand).size(), 2u);
    // Four cards, less the one played and the two dealt, leaves one in the deck.
    EXPECT_EQ(pool_cards(deck).size(), 1u);

    // The card on the board: the popup flips it face down, then returns it to the only deck.
    click(hex(5, 5));
    QMenu* menu = card_popup_menu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->actions()[0]->text(), "&Flip This Card");
    // The first action flips the card face down: hidden becomes 2, and the drawing shows
    // card_colour(0).
    menu->actions()[0]->trigger();
    menu->hide();
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(played)].hidden, 2);
    EXPECT_EQ(pixel_of(screen_save_bitmap, x + 2, y + 2), card_colour(0) & 0xFFFFFF) << "its back";
    click(hex(5, 5));
    // The second action returns the card to the deck: the hex is empty, and the deck goes from 1
    // to 2.
    menu->actions()[1]->trigger();
    menu->hide();
    EXPECT_EQ(count_cards_in_hex(hex(5, 5)), 0);
    EXPECT_EQ(pool_cards(deck).size(), 2u);
    // Each card command above added one record, so the expected list follows the order of the
    // steps.
    EXPECT_EQ(card_records(), (std::vector<std::pair<int, int>>{{history_code_deck, 1},
                                                                {history_code_deck, 2},
                                                                {history_code_deck, 5},
                                                                {history_code_hand, 5},
                                                                {history_code_deck, 4},
                                                                {history_code_board_card, 3},
                                                                {history_code_board_card, 1}}));
    // Closes the card windows so none outlives the fixture's game.
    close_card_windows();
}

} // namespace

namespace {

using namespace card_files;


// Presses a card window's button, the form it opens answered by `answer`.
template <class Form>
void press_answering(card_pool_window& w, const char* button, const std::function<void(Form&)>& answer) {
    // The watcher is armed before the click, and any watcher left waiting afterwards is dropped. A
    // command that stops before opening its form, as a refused one does, must not let the watcher
    // answer a later form.
    when_modal<Form>(answer);
    w.button(button)->click();
    drop_waiting_modal_watchers();
}

// An order form answered: the second card put first, saved.
template <class Form> void second_card_first(Form& f) {
    // Selects row 1 and emits the double-click signal directly, as a mouse double click would,
    // then saves the new order.
    f.oldlist()->setCurrentRow(1);
    emit f.oldlist()->itemDoubleClicked(f.oldlist()->item(1));
    f.save_button()->click();
}

// The live pool of that name, or -1.
int pool_of_name(const std::string& name) {
    // Goes through every slot but the last. A slot whose piece_count equals class_free is skipped
    // as unused.
    for (std::size_t p = 0; p + 1 < game->pool_array.size(); ++p)
        if (game->pool_array[p].piece_count != class_free && name_of(game->pool_array[p].name) == name)
            return static_cast<int>(p);
    return -1;
}

// Ann's hand and deck are hers: every command of their windows (and of an open hand's window
// that reaches into them) that reads, takes, orders, renames, fills or destroys her cards waits
// for her word when another player or a visitor gives it, is asked once and names no card, and a
// refusal leaves every record and the history as they were.
// A pool's name takes as much as its record holds (24 characters), as the user types, in every
// form that names a pool: nothing is cut afterwards without a word.
TEST_F(play_on_board_test, a_pool_name_takes_what_its_record_holds_as_it_is_typed) {
    // Thirty characters are typed and twenty-four must remain.
    const std::string typed(30, 'x'), kept(24, 'x');
    ASSERT_TRUE(make_anns_cards());
    const int hand = pool_of_name("Her Hand");
    struct row {
        const char* what;
        std::function<void()> act;
    };
    const auto type_into_text_form = [&] {
        when_modal<edit_text_form>([&](edit_text_form& f) {
            // The limit is checked as a property, and the text after real key events is checked
            // too, so it is cut while typing and not afterwards.
            EXPECT_EQ(f.text_box()->maxLength(), 24);
            f.text_box()->clear();
            QTest::keyClicks(f.text_box(), QString::fromStdString(typed));
            EXPECT_EQ(f.text_box()->text().toStdString(), kept);
            f.ok_button()->click();
        });
    };
    const row rows[] = {
        {"the pool editor's rename", [&] {
             // The editor is built directly, without the menu. A double click on the hand's row
             // opens its rename form.
             edit_pool_form f(nullptr, false);
             f.create_form();
             const auto found = f.pool_list()->findItems("Her Hand", Qt::MatchStartsWith);
             ASSERT_FALSE(found.isEmpty());
             type_into_text_form();
             emit f.pool_list()->itemDoubleClicked(found.front());
             drop_waiting_modal_watchers();
         }},
        {"the hand window's Rename", [&] {
             card_pool_window* w = open_card_window(window_of::her_hand);
             ASSERT_TRUE(w);
             type_into_text_form();
             w->button("rename_hand")->click();
             drop_waiting_modal_watchers();
             close_card_windows();
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Resets the name before each row, and makes player 0, the owner, the current player, so
        // no consent question can come up.
        set_name(game->pool_array[static_cast<std::size_t>(hand)].name, "Her Hand");
        current_player = 0; // her own hand: nobody is asked
        r.act();
        EXPECT_EQ(name_of(game->pool_array[static_cast<std::size_t>(hand)].name), kept);
    }
}

TEST_F(play_on_board_test, the_commands_of_anns_hand_and_deck_windows_wait_for_her_word) {
    constexpr int ann = 0, bob = 1;
    // The card set is written where the game looks for its first set, so the hand and deck have
    // cards to show.
    const std::string card_base = without_extension(current_game_path) + "-C1";
    write_card_set(card_base, card_set({"Back", "Ace", "King", "Queen"}));
    struct row {
        const char* what;
        window_of window;
        std::function<void(card_pool_window&)> act;
    };
    // Answers a rename form with "Renamed" and OK.
    const auto rename = [](card_pool_window& w, const char* button) {
        press_answering<edit_text_form>(w, button, [](edit_text_form& f) {
            f.text_box()->setText("Renamed");
            f.ok_button()->click();
        });
    };
    const row rows[] = {
        {"giving a card of her hand to an open hand", window_of::her_hand,
         [&](card_pool_window& w) {
             pick("Open");
             w.button("give_card_to_other_hand")->click();
         }},
        {"playing a card of her hand face up", window_of::her_hand,
         [this](card_pool_window& w) {
             w.faceup()->setChecked(true);
             w.button("play_card_to_board")->click();
             QCoreApplication::processEvents();
             // Clicks a hex only if the command got as far as placing. A refused command never
             // enters that mode.
             if (operation_mode == op_mode::card_from_hand) click(hex(6, 6));
         }},
        {"returning a card of her hand to the deck", window_of::her_hand,
         [](card_pool_window& w) { w.button("return_card_to_deck")->click(); }},
        {"sorting her hand", window_of::her_hand,
         [](card_pool_window& w) {
             press_answering<set_card_order_in_hand_form>(w, "sort_cards_in_hand",
                                                          second_card_first<set_card_order_in_hand_form>);
         }},
        {"renaming her hand", window_of::her_hand, [&](card_pool_window& w) { rename(w, "rename_hand"); }},
        {"deleting her hand", window_of::her_hand,
         [this](card_pool_window& w) {
             responder.answer_caption("Confirm Deletion", box_answer::yes);
             responder.answer_caption("Confirm Deletion Again", box_answer::yes);
             w.button("delete_hand")->click();
         }},
        {"taking a card from her hand into an open hand", window_of::open_hand,
         [&](card_pool_window& w) {
             pick("Her Hand");
             w.button("take_card_from_other_hand")->click();
         }},
        {"taking a card from her deck into an open hand", window_of::open_hand,
         [&](card_pool_window& w) {
             pick("Her Deck");
             w.button("take_card_from_deck")->click();
         }},
        {"dealing from her deck, into her hand among others", window_of::her_deck,
         [](card_pool_window& w) {
             press_answering<deal_cards_form>(w, "deal", [](deal_cards_form& f) {
                 f.num_to_deal()->setValue(1);
                 f.deal_now()->click();
                 // Cancels only if the deal left its form open.
                 if (f.isVisible()) f.cancel()->click();
             });
         }},
        {"shuffling her deck", window_of::her_deck, [](card_pool_window& w) { w.button("shuffle")->click(); }},
        {"sorting her deck", window_of::her_deck,
         [](card_pool_window& w) {
             press_answering<set_card_order_in_deck_form>(w, "sort_cards", second_card_first<set_card_order_in_deck_form>);
         }},
        {"renaming her deck", window_of::her_deck, [&](card_pool_window& w) { rename(w, "rename_this_deck"); }},
        {"adding cards to her deck", window_of::her_deck,
         [](card_pool_window& w) {
             press_answering<set_num_cards_to_add_form>(w, "add_new_cards",
                                                        [](set_num_cards_to_add_form& f) { f.mainok()->click(); });
         }},
        {"playing her deck's top card face up", window_of::her_deck,
         [this](card_pool_window& w) {
             w.faceup()->setChecked(true);
             w.button("play_top_card")->click();
             QCoreApplication::processEvents();
             if (operation_mode == op_mode::card_from_deck) click(hex(6, 6));
         }},
        {"dealing from her deck into the open hand alone", window_of::her_deck,
         [](card_pool_window& w) {
             press_answering<deal_cards_form>(w, "deal", [](deal_cards_form& f) {
                 for (int k = 1; k <= 2; ++k)
                     f.check(k)->setChecked(f.check(k)->text().startsWith("Open"));
                 f.num_to_deal()->setValue(1);
                 f.deal_now()->click();
                 if (f.isVisible()) f.cancel()->click();
             });
         }},
        {"setting her hand's cards to be played face up", window_of::her_hand,
         [](card_pool_window& w) { w.faceup()->click(); }},
        {"setting her deck's cards to be played face up", window_of::her_deck,
         [](card_pool_window& w) { w.faceup()->click(); }},
        {"renaming her hand in the pool editor", window_of::none,
         [](card_pool_window&) {
             edit_pool_form f(nullptr, false);
             f.create_form();
             const auto found = f.pool_list()->findItems("Her Hand", Qt::MatchStartsWith);
             ASSERT_FALSE(found.isEmpty());
             when_modal<edit_text_form>([](edit_text_form& t) {
                 t.text_box()->setText("Renamed");
                 t.ok_button()->click();
             });
             emit f.pool_list()->itemDoubleClicked(found.front());
             drop_waiting_modal_watchers();
         }},
        {"deleting her hand in the pool editor", window_of::none,
         [this](card_pool_window&) {
             responder.answer_caption("Pool is not Empty!", box_answer::yes);
             responder.answer_caption("Pool Continas Hidden Pieces!", box_answer::yes);
             // Closes the card windows before the editor opens on the same pool.
             close_card_windows();
             edit_pool_form f(nullptr, false);
             f.create_form();
             const auto found = f.pool_list()->findItems("Her Hand", Qt::MatchStartsWith);
             ASSERT_FALSE(found.isEmpty());
             f.pool_list()->setCurrentItem(found.front());
             f.delete_pool_button()->click();
         }},
        {"removing every hand and deck", window_of::none,
         [this](card_pool_window&) {
             responder.answer_caption("Confirm Deletion", box_answer::ok);
             close_card_windows();
             remove_hands_and_decks();
         }},
        {"deleting her deck's cards", window_of::her_deck,
         [this](card_pool_window& w) {
             responder.answer_caption("Confirm Deletion", box_answer::yes);
             w.button("delete_cards")->click();
         }},
    };
    // (Bob as the game master acts for every player: nobody is asked.)
    enum class answer { password, wrong_passwords, cancel_box, no_password, game_master };
    // Each row runs nine times: five answers with player 1 as the viewer and four with a visitor
    // (-1), since the game-master answer applies to player 1 only. With 21 rows that makes 189
    // fresh games.
    const std::pair<const char*, answer> answers[] = {
        {"her password", answer::password},
        {"three wrong passwords", answer::wrong_passwords},
        {"Cancel", answer::cancel_box},
        {"Ann without a password", answer::no_password},
        {"Bob the game master", answer::game_master},
    };
    for (const row& r : rows)
        for (const int viewer : {bob, -1})
            for (const auto& [answer_text, how] : answers) {
                if (how == answer::game_master && viewer != bob) continue;
                SCOPED_TRACE(std::string(r.what) + (viewer == bob ? ", Bob, " : ", a visitor, ") + answer_text);
                // Each combination starts from a freshly built game and window, so no earlier
                // run's cards or records carry over.
                TearDown();
                SetUp();
                if (how == answer::game_master) game->player_array[bob].flags |= player_flag_game_master;
                ASSERT_TRUE(make_anns_cards());
                // The no-password answer gives player 0 an empty password. Every other answer sets
                // "ANN".
                set_password(ann, how == answer::no_password ? "" : "ANN");
                current_player = viewer;
                card_pool_window* window = open_card_window(r.window);
                ASSERT_TRUE(window);
                const std::string before = game_records_snapshot();

                responder.clear();
                // OK or Cancel on the consent box, and OK on the box that reports a failed check.
                responder.answer_caption("Player's Consent Needed",
                                         how == answer::cancel_box ? box_answer::cancel : box_answer::ok);
                responder.answer_caption("Verification Failure", box_answer::ok);
                std::vector<std::string> entries;
                // "ann" against the stored "ANN" is expected to pass, so the check does not depend
                // on case. Three wrong entries are expected to fail.
                if (how == answer::password) entries = {"ann"};
                if (how == answer::wrong_passwords) entries = {"x", "y", "z"};
                scripted_passwords passwords(entries);
                r.act(*window);

                // Nobody is asked when the owner has no password or the game master acts. The
                // command goes ahead when nobody was asked or the right password was given.
                const bool asked = how != answer::no_password && how != answer::game_master;
                const bool agreed = !asked || how == answer::password;
                // The immediately called lambda lists every caption shown, for the failure
                // message.
                EXPECT_EQ(responder.count("Player's Consent Needed"), asked ? 1 : 0)
                    << "one question for the command; shown: " << [this] {
                           std::string captions;
                           for (const shown_dialog& d : responder.shown())
                               captions += "\"" + d.caption + "\" ";
                           return captions;
                       }();
                for (const shown_dialog& d : responder.shown()) {
                    if (d.caption != "Player's Consent Needed") continue;
                    // The question names the owner and none of the cards.
                    EXPECT_NE(d.text.find("Blue Commander must agree"), std::string::npos) << d.text;
                    for (const char* card : {"Ace", "King", "Queen"})
                        EXPECT_EQ(d.text.find(card), std::string::npos) << d.text;
                }
                // Every scripted entry is used up, and each password request names the owner.
                EXPECT_TRUE(passwords.all_taken());
                for (const std::string& whose : passwords.asked_of())
                    EXPECT_EQ(whose, "Blue Commander");
                // The records change exactly when the command went ahead.
                EXPECT_EQ(game_records_snapshot() != before, agreed);
                operation_mode = op_mode::normal;
                close_card_windows();
            }
}

// A question names the pool it is about and all the command does to it: who has the deck and
// knows its cards afterwards, what a deal does with them, a new name.
TEST_F(play_on_board_test, the_question_for_anns_deck_says_all_the_command_does_to_it) {
    constexpr int ann = 0, bob = 1;
    write_card_set(without_extension(current_game_path) + "-C1", card_set({"Back", "Ace", "King", "Queen"}));
    struct row {
        const char* what;
        std::function<void(card_pool_window&)> act;
        std::vector<std::string> says;
    };
    const row rows[] = {
        {"adding cards known to the current player only",
         [](card_pool_window& w) {
             press_answering<set_num_cards_to_add_form>(w, "add_new_cards", [](set_num_cards_to_add_form& f) {
                 f.known_to_player()->setChecked(true);
                 f.mainok()->click();
             });
         },
         {"Adding cards acts on the deck \"Her Deck\" of Blue Commander.",
          "It would become Red Commander's, every card in it known to Red Commander."}},
        {"adding cards open to all under a new name",
         [](card_pool_window& w) {
             press_answering<set_num_cards_to_add_form>(w, "add_new_cards", [](set_num_cards_to_add_form& f) {
                 f.textb_2()->setText("Common Deck");
                 f.known_to_all()->setChecked(true);
                 f.mainok()->click();
             });
         },
         {"It would be called \"Common Deck\".", "It would be open to all players, every card in it known to all."}},
        {"dealing one card into each of two hands",
         [](card_pool_window& w) {
             press_answering<deal_cards_form>(w, "deal", [](deal_cards_form& f) {
                 f.num_to_deal()->setValue(1);
                 f.deal_now()->click();
                 if (f.isVisible()) f.cancel()->click();
             });
         },
         {"Dealing acts on the deck \"Her Deck\" of Blue Commander.",
          "1 card would go from it into each of 2 hands."}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        ASSERT_TRUE(make_anns_cards());
        set_password(ann, "ANN");
        // Player 1 tries each command on the deck, and Cancel refuses it, so only the question is
        // seen.
        current_player = bob;
        open_deck_window(0);
        auto* window = qobject_cast<card_pool_window*>(deck_windows[0].data());
        ASSERT_TRUE(window);
        responder.clear();
        responder.answer_caption("Player's Consent Needed", box_answer::cancel);
        const std::string before = game_records_snapshot();
        r.act(*window);
        // One question per command, holding every sentence listed for its row.
        ASSERT_EQ(responder.count("Player's Consent Needed"), 1);
        for (const std::string& part : r.says)
            EXPECT_TRUE(responder.saw("Player's Consent Needed", part)) << part;
        EXPECT_TRUE(game_records_snapshot() == before) << "refused: nothing changed";
        close_card_windows();
    }
}

// Receiving cards takes nothing from Ann and shows nothing of hers: cards dealt, given, returned,
// gathered or put into her hand or deck ask nobody, and the cards arrive.
TEST_F(play_on_board_test, cards_put_into_anns_hand_or_deck_ask_nobody) {
    constexpr int ann = 0, bob = 1;
    write_card_set(without_extension(current_game_path) + "-C1", card_set({"Back", "Ace", "King", "Queen"}));
    struct row {
        const char* what;
        window_of window;
        std::function<void()> prepare;
        std::function<void(card_pool_window&)> act;
        const char* receiving; // the pool that gains a card
    };
    const auto into_open_hand = [] {
        // Moves the deck's first card into the open hand and recounts both pools, so the open hand
        // has a card to give or return.
        const int deck = pool_of_name("Her Deck"), open = pool_of_name("Open Hand");
        ASSERT_TRUE(move_card_to_pool(pool_cards(deck).front(), open));
        recount_pool_cards(deck);
        recount_pool_cards(open);
    };
    const auto pick_up_all = [](card_pool_window& w) {
        // Picking up all cards is followed by the events it queued.
        w.button("pick_up_all")->click();
        QCoreApplication::processEvents();
    };
    const row rows[] = {
        {"giving a card of the open hand to her hand", window_of::open_hand, into_open_hand,
         [](card_pool_window& w) {
             pick("Her Hand");
             w.button("give_card_to_other_hand")->click();
         },
         "Her Hand"},
        {"returning a card of the open hand to her deck", window_of::open_hand, into_open_hand,
         [](card_pool_window& w) { w.button("return_card_to_deck")->click(); }, "Her Deck"},
        {"dealing from an open deck into her hand alone", window_of::her_deck,
         [] { game->pool_array[static_cast<std::size_t>(pool_of_name("Her Deck"))].owner = owner_all_players; },
         [](card_pool_window& w) {
             press_answering<deal_cards_form>(w, "deal", [](deal_cards_form& f) {
                 for (int k = 1; k <= 2; ++k)
                     f.check(k)->setChecked(f.check(k)->text().startsWith("Her"));
                 f.num_to_deal()->setValue(1);
                 f.deal_now()->click();
                 if (f.isVisible()) f.cancel()->click();
             });
         },
         "Her Hand"},
        {"picking up the board's cards into her hand", window_of::her_hand, [] {}, pick_up_all, "Her Hand"},
        {"picking up the board's cards into her deck", window_of::her_deck, [] {}, pick_up_all, "Her Deck"},
        {"putting a board card into her hand", window_of::none, [] {},
         [this](card_pool_window&) {
             click(hex(7, 7));
             QMenu* menu = card_popup_menu();
             ASSERT_TRUE(menu);
             pick("Her Hand");
             // The popup's third action puts the board card into the hand picked just before.
             menu->actions()[2]->trigger();
             menu->hide();
         },
         "Her Hand"},
    };
    for (const row& r : rows)
        for (const int viewer : {bob, -1}) {
            SCOPED_TRACE(std::string(r.what) + (viewer == bob ? ", Bob" : ", a visitor"));
            TearDown();
            SetUp();
            ASSERT_TRUE(make_anns_cards());
            r.prepare();
            set_password(ann, "ANN");
            current_player = viewer;
            card_pool_window* window = open_card_window(r.window);
            ASSERT_TRUE(window);
            // The receiving pool's card count before the command, so the test can see a card
            // arrive.
            const std::size_t had = pool_cards(pool_of_name(r.receiving)).size();
            responder.clear();
            // No password entries are scripted for this command.
            scripted_passwords passwords({});
            r.act(*window);
            drop_waiting_modal_watchers();
            EXPECT_FALSE(responder.saw("Player's Consent Needed"));
            EXPECT_GT(pool_cards(pool_of_name(r.receiving)).size(), had) << "the card arrived";
            operation_mode = op_mode::normal;
            close_card_windows();
        }
}

TEST_F(play_on_board_test, a_hand_window_takes_gives_returns_and_plays_its_cards) {
    // A deck of three known cards beside the game, and two hands.
    write_card_set(without_extension(current_game_path) + "-C1", card_set({"Back", "Ace", "King", "Queen"}));
    // Loads the set written above, then builds a deck of its three cards known to all and two
    // hands open to all players, with no history yet.
    ASSERT_TRUE(load_card_symbol_set(1));
    const int deck = add_card_pool(pool_type_deck, "Deck", owner_all_players);
    ASSERT_TRUE(fill_deck(0, deck, 1, card_start::known_to_all));
    const int mine = add_card_pool(pool_type_hand, "Mine", owner_all_players);
    const int theirs = add_card_pool(pool_type_hand, "Theirs", owner_all_players);
    clear_history();
    open_hand_window(0);
    auto* window = qobject_cast<card_hand_form*>(hand_windows[0].data());
    ASSERT_TRUE(window);

    // Take from the only deck: straight to its cards, the King picked.
    when_modal<generic_list_form>([](generic_list_form& f) {
        // With only one deck there is no deck question; the list shows its three cards, and row 1,
        // the King, is taken.
        EXPECT_EQ(f.windowTitle(), "Select Card From Deck");
        ASSERT_EQ(f.list()->count(), 3);
        f.list()->setCurrentRow(1);
        f.ok_button()->click();
    });
    window->button("take_card_from_deck")->click();
    ASSERT_EQ(window->cardlist()->count(), 1);
    EXPECT_EQ(window->cardlist()->item(0)->text(), "King");
    EXPECT_EQ(pool_cards(deck).size(), 2u);
    // Give it to the other hand (chosen from the two).
    when_modal<generic_list_form>([](generic_list_form& f) {
        // With two hands there is a choice, and row 1 is the other hand, "Theirs".
        EXPECT_EQ(f.windowTitle(), "Select Hand");
        f.list()->setCurrentRow(1);
        f.ok_button()->click();
    });
    window->button("give_card_to_other_hand")->click();
    EXPECT_EQ(window->cardlist()->count(), 0);
    ASSERT_EQ(pool_cards(theirs).size(), 1u);
    // Nothing selected: the box says so.
    when_modal<generic_list_form>([](generic_list_form& f) {
        // Two more takes of row 0 leave two cards in the hand and none in the deck: 3 − 1 − 2 = 0.
        f.list()->setCurrentRow(0);
        f.ok_button()->click();
    });
    window->button("take_card_from_deck")->click();
    when_modal<generic_list_form>([](generic_list_form& f) {
        f.list()->setCurrentRow(0);
        f.ok_button()->click();
    });
    window->button("take_card_from_deck")->click();
    // With no current row, Return reports "No Card Selected" and does nothing.
    window->cardlist()->setCurrentRow(-1);
    window->button("return_card_to_deck")->click();
    EXPECT_TRUE(responder.saw("No Card Selected"));
    // Return the first to the deck (one deck: no question), then play the other face down.
    window->cardlist()->setCurrentRow(0);
    window->button("return_card_to_deck")->click();
    // One card returned makes the deck's count 0 + 1 = 1.
    EXPECT_EQ(pool_cards(deck).size(), 1u);
    ASSERT_EQ(window->cardlist()->count(), 1);
    window->button("play_card_to_board")->click();
    QCoreApplication::processEvents();
    // Playing from the hand enters mode 11 until a hex is clicked.
    ASSERT_EQ(operation_mode, 11);
    click(hex(6, 6));
    EXPECT_EQ(operation_mode, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(count_cards_in_hex(hex(6, 6)), 1);
    EXPECT_TRUE(pool_cards(mine).empty());
    const int played = game->piece_end_index - 1;
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(played)].hidden, 2) << "face down: the box was clear";
    // Each of the six hand commands, including the two takes, added one record, so the list
    // follows the order of the steps.
    EXPECT_EQ(card_records(), (std::vector<std::pair<int, int>>{{history_code_hand, 1},
                                                                {history_code_hand, 3},
                                                                {history_code_hand, 1},
                                                                {history_code_hand, 1},
                                                                {history_code_hand, 2},
                                                                {history_code_hand, 6}}));
    close_card_windows();
}

} // namespace

namespace {

TEST_F(play_on_board_test, resizing_the_board_backs_up_clears_the_history_and_keeps_every_piece_on_its_hex) {
    const std::int32_t rifles = piece_named("1st Rifles");
    const int columns = board->map_columns, rows = board->map_rows;
    const std::int32_t pieces[] = {rifles, -1};
    // One move first, so the history holds a record the resize is expected to clear.
    ASSERT_EQ(take_up_for_move(pieces), 1);
    click(hex(6, 6));
    form->controls().ok_button->click();
    ASSERT_FALSE(history_codes().empty());
    // Too narrow first: the form says so and stays; then two rows at the top.
    responder.answer(box_answer::ok); // "Utility Warning"
    when_modal<adjust_map_size_form>([&](adjust_map_size_form& f) {
        // The label gives the board's current width and height.
        EXPECT_EQ(f.current_size()->text(),
                  QString("Current Playing Area Measurements (W x H): %1  x  %2").arg(columns).arg(rows));
        // Trimming columns − 3 leaves 3 columns, below the minimum of 5. The error is shown and
        // the form stays open for another try.
        f.optb(8)->click(); // trim at the right
        f.updown(4)->setValue(columns - 3);
        f.ok_button()->click();
        EXPECT_TRUE(responder.saw("Size Error", "less than 5 hexes wide"));
        EXPECT_TRUE(f.isVisible());
        // Undoes the trim and adds 2 rows at the top instead.
        f.updown(4)->setValue(0);
        f.updown(1)->setValue(2); // add at the top
        f.ok_button()->click();
    });
    form->menu_item(1117)->trigger();
    EXPECT_EQ(board->map_rows, rows + 2);
    // With two rows added at the top, the piece at row 6 is now at row 8.
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(rifles)].location, hex(6, 8)) << "two rows lower";
    EXPECT_TRUE(history_codes().empty()) << "the history holds only its header";
    // Before writing, the resize keeps the old map and game as (BACKUP) copies beside them.
    EXPECT_TRUE(path_is_readable_file(without_extension(linked_map_path) + "(BACKUP).MAP"));
    EXPECT_TRUE(path_is_readable_file(without_extension(current_game_path) + "(BACKUP).OPS"));
    // The resize saves the game, so the modified flag is cleared.
    EXPECT_EQ(game_modified, 0) << "the resized game was saved";
}

TEST_F(play_on_board_test, a_resized_board_that_cannot_be_written_leaves_map_game_and_files_as_they_were) {
    const std::int32_t rifles = piece_named("1st Rifles");
    const std::int32_t at = game->piece_array[static_cast<std::size_t>(rifles)].location;
    const int rows = board->map_rows;
    const std::string map_path = linked_map_path, game_path = current_game_path;
    const auto map_before = read_whole_file(map_path), game_before = read_whole_file(game_path);
    ASSERT_TRUE(map_before && game_before);
    const std::size_t history = game->history_stream.size();
    // An unsaved change here: the game on disk is not the one in memory.
    set_name(game->piece_array[static_cast<std::size_t>(rifles)].name, "Renamed Rifles");
    // An unsaved rename in memory, so the test can show that a failed resize keeps it.
    game_modified = 1;
    // Names and contents of every file in the folder, hidden ones included, so a stray backup or
    // temporary file is caught as well as a changed one.
    auto folder_files = [](const std::string& where) {
        std::vector<std::pair<std::string, std::optional<byte_vector>>> out;
        for (const QString& name : QDir(QString::fromStdString(where)).entryList(QDir::Files | QDir::Hidden))
            out.emplace_back(name.toStdString(), read_whole_file(where + "/" + name.toStdString()));
        return out;
    };
    const std::string game_folder = folder_of(game_path);
    ASSERT_EQ(game_folder, folder_of(map_path));
    const auto files_before = folder_files(game_folder);
    // Room for the backups and the game, not for a board of sixty more rows.
    const long long limit = static_cast<long long>(std::max(map_before->size(), game_before->size())) + 4096;
    // Runs the resize under a file size limit; the limit is the larger of the two files plus 4096
    // bytes, e.g. 54,096 for a 50,000-byte map. The codes 1 to 5 tell which check failed.
    const int code = run_with_file_size_limit(limit, [&] {
        responder.answer(box_answer::ok); // "Utility Warning"
        when_modal<adjust_map_size_form>([](adjust_map_size_form& f) {
            f.updown(2)->setValue(60); // add at the bottom
            f.ok_button()->click();
        });
        // While the user reads why, the folder is held against no other copy of the program.
        bool held_while_told = false;
        responder.when_shown([&](const shown_dialog& d) {
            if (d.caption != "Board Not Resized") return;
            // flock locks belong to open file descriptions, so a second open of the folder here
            // conflicts with the command's own lock in this same process. A failed open also
            // counts as held.
            const int fd = ::open(game_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            held_while_told = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (fd >= 0) ::close(fd);
        });
        form->menu_item(1117)->trigger();
        // Removes the callback so later boxes are not checked.
        responder.when_shown(nullptr);
        if (held_while_told) return 5;
        if (!responder.saw("Board Not Resized", "as they were, on disk and here")) return 1;
        // The board and the piece's hex are unchanged in memory.
        if (board->map_rows != rows || game->piece_array[static_cast<std::size_t>(rifles)].location != at) return 2;
        if (game->history_stream.size() != history) return 3;
        if (game_modified != 1 || name_of(game->piece_array[static_cast<std::size_t>(rifles)].name) != "Renamed Rifles")
            return 4;
        return 0;
    });
    // The resize failed without any change showing, and held no lock while its box was up.
    EXPECT_EQ(code, 0);
    // Every file of the folder byte for byte as it stood: the map, the game, and no backup left.
    EXPECT_TRUE(folder_files(game_folder) == files_before);
}

TEST_F(play_on_board_test, a_resize_killed_at_any_step_leaves_both_files_old_or_new_or_an_open_that_offers_the_old_pair) {
    const std::string map_path = linked_map_path, game_path = current_game_path, here = folder_of(game_path);
    const auto map_old = read_whole_file(map_path), game_old = read_whole_file(game_path);
    ASSERT_TRUE(map_old && game_old);
    const board_resize_request grow{0, 0, 4, 0}; // four rows more at the bottom
    // What the command leaves beside the pair: kept copies and its record.
    const auto left_of_commands = [&here] {
        // Kept copies end in .zel-kept-*, and command records are hidden .zel2-command-* files.
        std::vector<std::string> left = list_files(here, "*.zel-kept-*");
        for (const std::string& name : list_files(here, ".zel2-command-*"))
            left.push_back(name);
        return left;
    };
    auto restore = [&] {
        // Puts the old pair back and removes backups and leftovers, so each run starts from the
        // same files.
        ASSERT_TRUE(write_file_atomic(map_path, *map_old));
        ASSERT_TRUE(write_file_atomic(game_path, *game_old));
        for (const std::string& p : {backup_path(game_path), backup_path(map_path)})
            remove_file(p);
        for (const std::string& name : left_of_commands())
            remove_file(here + "/" + name);
    };
    // In a child, killed at `kill_at` (0: never); the files are what it left.
    auto resize_in_child = [&](int kill_at, const board_resize_request& request) {
        // Runs the resize in a child under a 60-second limit. The hook kills it with SIGKILL at
        // step kill_at, and -1 is what the helper reports for the killed child.
        return run_with_time_limit(60, [&] {
            seed_random(7); // the same password fillers each time
            resize_step_hook = [kill_at](int step) {
                if (step == kill_at) ::raise(SIGKILL);
            };
            return resize_board_and_files(request) ? 0 : 1;
        });
    };
    // An undisturbed resize gives the new pair to compare with, and leaves no kept copy or record
    // behind.
    ASSERT_EQ(resize_in_child(0, grow), 0);
    const auto map_new = read_whole_file(map_path), game_new = read_whole_file(game_path);
    ASSERT_TRUE(map_new && game_new);
    ASSERT_NE(*map_new, *map_old);
    EXPECT_TRUE(left_of_commands().empty()) << "a resize that ended leaves nothing of its own";
    // The backups the resize writes: the game and board as they stood, written anew.
    const auto map_backup = read_whole_file(backup_path(map_path)), game_backup = read_whole_file(backup_path(game_path));
    ASSERT_TRUE(map_backup && game_backup);
    // The game as it was before the resize counts as kept if the old pair is either in place or in
    // the backups.
    const auto as_before = [&](const std::optional<byte_vector>& map, const std::optional<byte_vector>& game_bytes) {
        return (map == map_old && game_bytes == game_old) || (map == map_backup && game_bytes == game_backup);
    };
    int offered = 0;
    // What an earlier command left: nothing, the backups of an earlier resize, or the record of
    // another copy's resize to another size, killed before it put anything in place (this copy,
    // with the game open, then resized it itself).
    enum class earlier { nothing, backups, record };
    // Five steps, three earlier states and three answers: 45 runs.
    for (int step = 1; step <= 5; ++step)
        for (const earlier before : {earlier::nothing, earlier::backups, earlier::record})
            for (const box_answer answer : {box_answer::yes, box_answer::no, box_answer::cancel}) {
                SCOPED_TRACE("killed at step " + std::to_string(step) +
                             (before == earlier::backups  ? ", backups of an earlier resize"
                              : before == earlier::record ? ", an earlier resize's record"
                                                          : "") +
                             (answer == box_answer::yes ? ", Yes" : answer == box_answer::no ? ", No" : ", Cancel"));
                restore();
                if (before == earlier::backups) {
                    // Backups holding the new pair stand in for an earlier resize's backups,
                    // different from the old pair in place.
                    ASSERT_TRUE(write_file_atomic(backup_path(game_path), *game_new));
                    ASSERT_TRUE(write_file_atomic(backup_path(map_path), *map_new));
                } else if (before == earlier::record) {
                    // Another resize by one row, killed at step 2, leaves its record but has not
                    // touched the pair.
                    EXPECT_EQ(resize_in_child(2, board_resize_request{0, 0, 1, 0}), -1);
                    ASSERT_EQ(list_files(here, ".zel2-command-*").size(), 1u);
                    ASSERT_TRUE(read_whole_file(map_path) == map_old && read_whole_file(game_path) == game_old);
                }
                // The resize under test is killed at this step, leaving the pair old, new or
                // mixed.
                EXPECT_EQ(resize_in_child(step, grow), -1) << "the child was killed";
                const auto map_now = read_whole_file(map_path), game_now = read_whole_file(game_path);
                const bool both_old = map_now == map_old && game_now == game_old;
                const bool both_new = map_now == map_new && game_now == game_new;
                // The open of the game, every question answered alike.
                scripted_responder answers;
                // Every box about kept files gets the same answer. boxes counts the ones that name
                // the resize command.
                answers.answer_caption("Files Kept by a Stopped Command", answer);
                const bool opens = recover_stopped_commands(game_path);
                const auto map_after = read_whole_file(map_path), game_after = read_whole_file(game_path);
                const int boxes = answers.count("Files Kept by a Stopped Command", "\"Adjust Board/Playing Area Size\"");
                // An old pair, or a new one with no other copy's record, has nothing of the pair
                // to offer back.
                if (both_old || (both_new && before != earlier::record)) {
                    // (Backups of an earlier resize the command replaced may be offered back.)
                    EXPECT_FALSE(answers.saw("Files Kept by a Stopped Command", file_name_of(game_path) + ".zel-kept-") ||
                                 answers.saw("Files Kept by a Stopped Command", file_name_of(map_path) + ".zel-kept-"))
                        << "a pair that fits is not offered back";
                    // Only with earlier backups and a kill at step 1 is a box expected.
                    EXPECT_EQ(answers.shown().empty(), before != earlier::backups || step > 1);
                    EXPECT_TRUE(opens);
                    EXPECT_TRUE(map_after == map_now && game_after == game_now) << "and stays as it is";
                } else {
                    // The pair half in place is named, the old one goes back on Yes, and Cancel
                    // does not open the game. (The other copy's stopped resize kept the pair as
                    // it stood before either, and offers it back even over a whole new pair: its
                    // box may come first; after a Yes to either, the other has nothing to ask.)
                    ++offered;
                    // A mixed pair is offered back at least once. A second box is allowed only
                    // when the other copy's record also asks and the first answer was not Yes.
                    EXPECT_GE(boxes, 1);
                    EXPECT_LE(boxes, before == earlier::record && answer != box_answer::yes ? 2 : 1);
                    EXPECT_TRUE(answers.saw("Files Kept by a Stopped Command", file_name_of(game_path) + ".zel-kept-"));
                    EXPECT_TRUE(answers.saw("Files Kept by a Stopped Command", file_name_of(map_path) + ".zel-kept-"));
                    // Cancel keeps the game closed, unless the pair in place is already a whole
                    // new one.
                    EXPECT_EQ(opens, answer != box_answer::cancel || both_new);
                    if (answer == box_answer::yes) {
                        EXPECT_TRUE(map_after == map_old && game_after == game_old) << "the game as it was before the resize";
                    } else {
                        EXPECT_TRUE(map_after == map_now && game_after == game_now);
                    }
                }
                // The game as it was before the resize is always somewhere: in place, or in the backups.
                EXPECT_TRUE(as_before(map_after, game_after) ||
                            as_before(read_whole_file(backup_path(map_path)), read_whole_file(backup_path(game_path))))
                    << "the game before the resize is in no file";
                // Unless the user cancelled, the open clears every kept copy and record, so
                // opening again asks nothing.
                if (answer != box_answer::cancel) {
                    EXPECT_TRUE(left_of_commands().empty()) << "something of the command is left";
                    scripted_responder next;
                    EXPECT_TRUE(recover_stopped_commands(game_path));
                    EXPECT_TRUE(next.shown().empty()) << "the next open is silent";
                }
            }
    // At least one of the 45 runs stopped between the two files.
    EXPECT_GT(offered, 0) << "a stop between the two files";
    restore();
}

// A game half written by a stopped resize is not opened on Cancel by any of its names: through a
// linked folder, a path with "..", or its own.
TEST_F(play_on_board_test, a_half_resized_game_is_not_opened_on_cancel_by_any_of_its_names) {
    const std::string game_path = current_game_path, here = folder_of(game_path);
    ASSERT_EQ(run_with_time_limit(60, [] {
                  // A kill at step 3 leaves the game resized but the board file not.
                  resize_step_hook = [](int step) {
                      if (step == 3) ::raise(SIGKILL); // the game resized, the map/board not
                  };
                  return resize_board_and_files(board_resize_request{0, 0, 2, 0}) ? 0 : 1;
              }),
              -1);
    const std::string linked = here + "-linked";
    // A symbolic link to the game's folder gives the same files a second path.
    ASSERT_EQ(::symlink(here.c_str(), linked.c_str()), 0);
    // The same game by three paths: through the link, through "..", and as it is.
    for (const std::string& name : {linked + "/" + file_name_of(game_path),
                                    here + "/../" + file_name_of(here) + "/" + file_name_of(game_path), game_path}) {
        SCOPED_TRACE(name);
        scripted_responder answers;
        answers.answer_caption("Files Kept by a Stopped Command", box_answer::cancel);
        // Each path gets the box once, and Cancel keeps the game from opening.
        EXPECT_FALSE(recover_stopped_commands(name));
        EXPECT_EQ(answers.count("Files Kept by a Stopped Command"), 1);
    }
}

// Another copy resized the board and saved the pair: a Yes to writing this game over the changed
// game file does not put the old board's game over the resized pair (it says why).
TEST_F(play_on_board_test, a_yes_to_writing_over_a_game_whose_board_another_copy_resized_writes_nothing) {
    const std::string game_path = current_game_path, map_path = linked_map_path;
    // The resize runs in a child, so this process keeps the game as it was before the resize.
    const int code = run_with_time_limit(60, [] { return resize_board_and_files(board_resize_request{0, 0, 3, 0}) ? 0 : 1; });
    ASSERT_EQ(code, 0);
    const auto game_resized = read_whole_file(game_path), map_resized = read_whole_file(map_path);
    ASSERT_TRUE(game_resized && map_resized);
    game_modified = 1; // played on here meanwhile
    scripted_responder answers;
    answers.answer_caption("Game File Changed", box_answer::yes);
    // Yes to overwriting the changed file still writes nothing, because the board on disk no
    // longer matches the game in memory.
    EXPECT_FALSE(write_saved_game());
    EXPECT_TRUE(answers.saw("Game File Error", "was resized by another program"));
    EXPECT_EQ(read_whole_file(game_path), game_resized);
    EXPECT_EQ(read_whole_file(map_path), map_resized);
    // The game in memory is still unsaved.
    EXPECT_EQ(game_modified, 1) << "the game here is still to be saved";
}

// Another copy of the program saving the game while this one resizes its board waits until both
// files of the resize are in place, and is then asked before it writes over the resized game: the
// pair on disk is never mixed.
TEST_F(play_on_board_test, a_save_by_another_copy_during_a_resize_waits_for_it_and_then_asks) {
    const std::string game_path = current_game_path;
    int go[2], told[2];
    // go lets the child start its save; told carries its report back: 'w' if it waited for the
    // folder, 's' if it did not.
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(told), 0);
    const pid_t other = fork_for_test();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The other copy (the game as it was opened): it saves when told to, and answers Cancel
        // when asked about a changed file. Its exit code says what happened.
        char c = 0;
        // The child waits for the go byte. Exit codes 10 to 14 report pipe failures and cursor
        // faults; 1 to 3 report the wrong outcome.
        if (::read(go[0], &c, 1) != 1) _exit(10);
        bool waited = false;
        bool busy_while_waiting = false;
        // Called when the save finds the folder taken. It notes whether the busy cursor is up and
        // tells the parent it waits.
        folder_lock_wait_hook = [&waited, &told, &busy_while_waiting] {
            waited = true;
            busy_while_waiting = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            if (::write(told[1], "w", 1) != 1) _exit(11);
        };
        scripted_responder answers;
        answers.answer_caption("Game File Changed", box_answer::cancel);
        const bool saved = write_saved_game();
        if (!busy_while_waiting) _exit(13);
        if (QApplication::overrideCursor()) _exit(14);
        // A save that never waited still writes 's', so the parent's read does not block.
        if (!waited && ::write(told[1], "s", 1) != 1) _exit(12);
        if (!waited) _exit(1);
        if (saved) _exit(2);
        _exit(answers.saw("Game File Changed") ? 0 : 3);
    }
    char seen = 0;
    std::optional<byte_vector> resized_game;
    // At step 1 both new files are written but neither is in place: the parent starts the child's
    // save and blocks until the child reports. At step 3 it reads the resized game.
    resize_step_hook = [&](int step) {
        if (step == 3) resized_game = read_whole_file(game_path); // the resized game in place
        if (step != 1) return; // both new files written, none in place yet
        // A pipe failure leaves seen as '?' and lets the resize go on.
        if (::write(go[1], "g", 1) != 1 || ::read(told[0], &seen, 1) != 1) seen = '?';
    };
    const bool resized = resize_board_and_files(board_resize_request{0, 0, 2, 0});
    resize_step_hook = nullptr;
    int status = 0;
    // Waits for the child before closing the pipes and checking its code.
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    for (int fd : {go[0], go[1], told[0], told[1]})
        ::close(fd);
    EXPECT_TRUE(resized);
    EXPECT_EQ(seen, 'w') << "the other copy's save waited for the resize";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 13) << "it waited under the busy cursor";
    EXPECT_NE(WEXITSTATUS(status), 14) << "and the cursor came back after the wait";
    // Exit 0: the child waited, was asked about the changed file, and its Cancel kept it from
    // writing.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "then it was asked, and did not write over the resized game";
    ASSERT_TRUE(resized_game);
    EXPECT_TRUE(read_whole_file(game_path) == resized_game) << "the game on disk is the resized one";
    scripted_responder answers;
    EXPECT_TRUE(recover_stopped_commands(game_path));
    // A resize that finished leaves nothing for the next open to ask about.
    EXPECT_TRUE(answers.shown().empty());
}

// Two copies of the program, each saving the game, resizing its board or saving another copy of
// it (with its map/board and symbol files, from another folder) as this game, at the same moment,
// every pairing ten times: the game and its map/board on disk are always a pair one copy wrote
// whole (or the pair as it stood), and the copy that comes second never writes over the first
// one's work unasked (asked, it is told Cancel here; the Save As chose the file before either
// started).
TEST_F(play_on_board_test, two_copies_saving_and_resizing_one_game_never_leave_a_mixed_pair_nor_write_over_each_other) {
    const std::string game_path = current_game_path, map_path = linked_map_path, here = folder_of(game_path);
    const auto game_old = read_whole_file(game_path), map_old = read_whole_file(map_path);
    ASSERT_TRUE(game_old && map_old);
    enum class command { save, resize, save_as_onto };
    // Indexed by the enum's value, for the trace messages.
    const char* const names[] = {"save", "resize", "Save As onto"};
    const auto restore = [&] {
        ASSERT_TRUE(write_file_atomic(game_path, *game_old));
        ASSERT_TRUE(write_file_atomic(map_path, *map_old));
        for (const std::string& p : {backup_path(game_path), backup_path(map_path)})
            remove_file(p);
        // Records the game file as opened, so both children start from the same known state.
        remember_game_file(game_path); // as opened: both copies saw this file
    };
    // The other game of a Save As: this one's files in a folder of their own.
    const std::string other_folder = here + "-other";
    ASSERT_TRUE(make_folder(other_folder));
    // The other game starts as a copy of every file in this folder.
    for (const std::string& name : list_files(here, "*")) {
        ASSERT_TRUE(copy_file_replacing(join_path(here, name), join_path(other_folder, name)));
    }
    const std::string other_game = join_path(other_folder, file_name_of(game_path));
    const auto open_other_game = [&] {
        // Opens the other game through recent-game slot 0.
        recent_games[0] = other_game;
        recent_game_to_open = 0;
        return open_saved_game();
    };
    // It links to its own map/board and symbols, and its board is one row taller: its pair is
    // neither this one nor this one resized.
    ASSERT_EQ(run_with_time_limit(60, [&] {
                  // In a child: opens the other game, points it at its own map/board and symbols,
                  // and grows its board by one row, so its pair differs from this game's.
                  if (!open_other_game()) return 1;
                  linked_map_path = join_path(other_folder, file_name_of(linked_map_path));
                  symbol_set_path = join_path(other_folder, file_name_of(symbol_set_path));
                  return resize_board_and_files(board_resize_request{0, 0, 1, 0}) ? 0 : 2;
              }),
              0);
    // One copy's command, in a child: it says it is ready on `ready` and goes on when `go` is
    // readable. Exit code: 0 written, 1 not written; 10 more when asked about a changed game file.
    const auto start = [&](command c, int ready, int go) {
        // Each child reports ready, then blocks on go. Exit codes are 0 written and 1 not written,
        // plus 10 if asked about a changed file; 100 to 102 are setup failures.
        const pid_t child = fork_for_test(60);
        if (child == 0) {
            const auto wait_for_go = [ready, go] {
                char byte = 0;
                if (::write(ready, "r", 1) != 1 || ::read(go, &byte, 1) != 1) _exit(100);
            };
            seed_random(7); // the same password fillers in every run
            scripted_responder answers;
            answers.answer_caption("Game File Changed", box_answer::cancel);
            bool written = false;
            // Save As opens the other game and checks that it links to its own map/board and card
            // set.
            if (c == command::save_as_onto) {
                if (!open_other_game() || linked_map_path != join_path(other_folder, file_name_of(map_path))) _exit(101);
                // Its cards' files go with it (and with them, on Yes, its map/board and symbols).
                game_settings.card_set_base_path = without_extension(current_game_path);
                if (!find_file_case_blind(game_settings.card_set_base_path + "-C1.SET")) _exit(102);
                // The file is chosen, and the Save As goes on as the other command starts.
                answers.when_shown([&](const shown_dialog& d) {
                    // The Save As blocks at the card symbols box until go, so it collides with the
                    // other command after the file is chosen.
                    if (d.caption == "Copying Card Symbol Files") wait_for_go();
                });
                answers.answer_text(without_extension(game_path));
                answers.answer_caption("File Name Warning", box_answer::no); // write over it
                answers.answer_caption("Copying Card Symbol Files", box_answer::ok);
                answers.answer_caption("Copy Map and Symbol Files?", box_answer::yes);
                written = save_game_as();
            } else {
                game_modified = 1;
                wait_for_go();
                written = c == command::save ? write_saved_game() : resize_board_and_files(board_resize_request{0, 0, 2, 0});
            }
            _exit((written ? 0 : 1) + (answers.saw("Game File Changed") ? 10 : 0));
        }
        return child;
    };
    const auto exit_code = [](pid_t child) {
        int status = 0;
        // -1 unless the child exited normally.
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The commands started together once each is ready; their exit codes.
    const auto run_together = [&](const std::vector<command>& commands) {
        int ready[2], go[2];
        std::vector<int> codes;
        // An empty list on pipe failure.
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return codes;
        std::vector<pid_t> children;
        for (const command c : commands)
            children.push_back(start(c, ready[1], go[0]));
        char byte = 0;
        for (std::size_t n = 0; n < children.size(); ++n)
            if (::read(ready[0], &byte, 1) != 1) break;
        for (std::size_t n = 0; n < children.size(); ++n)
            if (::write(go[1], "g", 1) != 1) break;
        for (int fd : {ready[0], ready[1], go[0], go[1]})
            ::close(fd);
        for (const pid_t child : children)
            codes.push_back(exit_code(child));
        return codes;
    };
    // What each command writes alone.
    std::map<command, std::pair<byte_vector, byte_vector>> alone;
    // What each command writes alone, as the pairs a run may end with.
    for (const command c : {command::save, command::resize, command::save_as_onto}) {
        SCOPED_TRACE(names[static_cast<int>(c)]);
        restore();
        ASSERT_EQ(run_together({c}), std::vector<int>{0});
        alone[c] = {*read_whole_file(game_path), *read_whole_file(map_path)};
    }
    // The resized pair and the Save As pair both differ from the old pair and from each other, so
    // a mixed pair can be told apart.
    ASSERT_NE(alone[command::resize].second, *map_old);
    ASSERT_NE(alone[command::save_as_onto].second, *map_old);
    ASSERT_NE(alone[command::save_as_onto].second, alone[command::resize].second);
    const std::pair<command, command> pairings[] = {
        {command::save, command::save},         {command::save, command::resize},
        {command::resize, command::resize},     {command::save_as_onto, command::save},
        {command::save_as_onto, command::resize}, {command::save_as_onto, command::save_as_onto}};
    for (const auto& [a, b] : pairings)
        for (int run = 0; run < 10; ++run) {
            SCOPED_TRACE(std::string(names[static_cast<int>(a)]) + " with " + names[static_cast<int>(b)] + ", run " +
                         std::to_string(run));
            restore();
            const std::vector<int> codes = run_together({a, b});
            const int code_a = codes[0], code_b = codes[1];
            ASSERT_GE(code_a, 0);
            ASSERT_GE(code_b, 0);
            // A code of 0 or 10 means the child wrote, so both ending in 0 means both wrote.
            EXPECT_FALSE(code_a % 10 == 0 && code_b % 10 == 0) << "both wrote: the second wrote over the first unasked";
            const auto game_now = read_whole_file(game_path), map_now = read_whole_file(map_path);
            ASSERT_TRUE(game_now && map_now);
            const std::pair<byte_vector, byte_vector> now{*game_now, *map_now};
            // The pair on disk is the old one or one of the pairs a command writes alone.
            EXPECT_TRUE(now == std::pair(*game_old, *map_old) || now == alone[a] || now == alone[b])
                << "the pair on disk is no pair either copy wrote";
            EXPECT_TRUE(list_files(here, ".zel2-command-*").empty() && list_files(here, "*.zel-kept-*").empty())
                << "a command left its record or a kept copy";
        }
    restore();
}

// While the user is asked whether to write over a game file another program changed (and while
// he picks another name after No), no folder is held against the other copies of the program:
// the folder is taken only for the check and the write.
TEST_F(play_on_board_test, no_folder_is_held_while_the_user_is_asked_about_a_changed_game_file) {
    // Whether another copy could take the folder's lock now.
    const auto folder_free = [](const std::string& path) {
        // Tries the lock from a child under a 20-second limit. 0 means the lock was free.
        return run_with_time_limit(20, [&path] {
                   const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                   return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
               }) == 0;
    };
    struct row {
        const char* what;
        box_answer answer;
        std::function<bool()> command;
    };
    const row rows[] = {
        {"a save, Yes", box_answer::yes, [] { return write_saved_game(); }},
        {"a save, No and another name", box_answer::no, [] { return write_saved_game(); }},
        {"a board resize, Yes", box_answer::yes,
         [] { return resize_board_and_files(board_resize_request{0, 0, 1, 0}); }},
        {"Save As under its own name, Yes", box_answer::yes, [] {
             active_responder()->answer_text(without_extension(current_game_path));
             active_responder()->answer_caption("File Name Warning", box_answer::no); // write over it
             return save_game_as();
         }},
        {"Save As under its own name spelt another way, Yes", box_answer::yes, [] {
             const std::string here = folder_of(current_game_path);
             active_responder()->answer_text(here + "/../" + file_name_of(here) + "/" +
                                             file_name_of(without_extension(current_game_path)));
             active_responder()->answer_caption("File Name Warning", box_answer::no); // write over it
             return save_game_as();
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        const std::string game_path = current_game_path;
        // A save so the game file is this copy's, then one extra byte appended to stand for
        // another program's write.
        ASSERT_TRUE(write_saved_game());
        // Another program writes the game file.
        auto bytes = read_whole_file(game_path);
        ASSERT_TRUE(bytes);
        bytes->push_back(0);
        ASSERT_TRUE(write_file_atomic(game_path, *bytes));
        std::vector<std::string> held_while;
        scripted_responder answers;
        answers.answer_caption("Game File Changed", r.answer);
        // At every box, each folder is tried from another process; any held folder is noted with
        // the box's caption.
        answers.when_shown([&](const shown_dialog& d) {
            for (const std::string& where : {folder_of(game_path), folder_of(linked_map_path)})
                if (!folder_free(where)) held_while.push_back(d.caption + " " + where);
        });
        // Called when No leads to picking another name; the folder is checked then too.
        save_game_elsewhere_hook = [&] {
            if (!folder_free(folder_of(game_path))) held_while.push_back("choosing another name");
            return true;
        };
        EXPECT_TRUE(r.command());
        save_game_elsewhere_hook = nullptr;
        EXPECT_TRUE(answers.saw("Game File Changed"));
        // The streamed message is read only when held_while has an entry.
        EXPECT_TRUE(held_while.empty()) << held_while.front();
    }
}

// A game file changed again while the user was asked about it is not written over on that answer:
// a save asks again, a resize stops with nothing changed.
TEST_F(play_on_board_test, a_game_file_changed_again_while_asked_is_not_written_over_on_the_old_answer) {
    for (const bool resize : {false, true}) {
        SCOPED_TRACE(resize ? "a board resize" : "a save");
        TearDown();
        SetUp();
        const std::string game_path = current_game_path;
        ASSERT_TRUE(write_saved_game());
        // Appends a zero byte, standing for another program's write to the game file.
        const auto touch = [&game_path] {
            auto bytes = read_whole_file(game_path);
            ASSERT_TRUE(bytes);
            bytes->push_back(0);
            ASSERT_TRUE(write_file_atomic(game_path, *bytes));
        };
        touch();
        scripted_responder answers;
        answers.answer_caption("Game File Changed", box_answer::yes);
        int asked = 0;
        answers.when_shown([&](const shown_dialog& d) {
            // The first question changes the file again while the user is being asked.
            if (d.caption == "Game File Changed" && asked++ == 0) touch();
        });
        const auto changed_again = [&game_path] { return read_whole_file(game_path); };
        if (resize) {
            const auto before = read_whole_file(game_path);
            // The resize stops, asks only once, and leaves the other program's bytes in place.
            EXPECT_FALSE(resize_board_and_files(board_resize_request{0, 0, 1, 0}));
            EXPECT_TRUE(answers.saw("Board Not Resized", "changed by another program while you were asked"));
            EXPECT_EQ(asked, 1);
            EXPECT_TRUE(changed_again() != before) << "the other program's file stays";
        } else {
            EXPECT_TRUE(write_saved_game());
            // The save asks again about the newer file and then writes.
            EXPECT_EQ(asked, 2) << "asked again about the new version";
        }
    }
}

// A command record found beside the game decides nothing it does not prove: one that cannot be
// read, that names what is no kept copy of its file, or a kept copy that no longer holds what was
// kept, is never offered and writes nothing; a kept copy that starts as a game or a map/board and
// does not read whole as one is never put back. A pipe under a record's or a kept copy's name
// hangs nothing.
TEST_F(play_on_board_test, a_hostile_or_damaged_command_record_writes_nothing_it_does_not_prove) {
    const std::string game_path = current_game_path, map_path = linked_map_path, here = folder_of(game_path);
    const auto game_old = read_whole_file(game_path), map_old = read_whole_file(map_path);
    ASSERT_TRUE(game_old && map_old);
    // Two ordinary files that must come through every row unchanged.
    const std::string precious = here + "/precious.txt", evil = here + "/evil.bin";
    const byte_vector precious_bytes = {'m', 'i', 'n', 'e'}, evil_bytes = {'e', 'v', 'i', 'l'};
    // A record and two kept copies, named as the command would name them.
    const std::string record = here + "/.zel2-command-hostil";
    const std::string game_kept = absolute_path_of(game_path) + ".zel-kept-Abc123";
    const std::string map_kept = absolute_path_of(map_path) + ".zel-kept-Def456";
    // Fingerprints bytes with the program's own fingerprinter, so a kept line can claim what its
    // copy holds.
    const auto fingerprint_of = [](const byte_vector& b) {
        fingerprinter f;
        f.add(b.data(), b.size());
        return f.text();
    };
    // Files that start as a game and a map/board, then junk.
    byte_vector game_junk = {0xFD, 2}, map_junk = {0xFD, 0};
    // Deterministic filler after the heads: i*31+7 and i*17+3, cut to a byte.
    for (int i = 0; i < 200; ++i) {
        game_junk.push_back(static_cast<std::uint8_t>(i * 31 + 7));
        map_junk.push_back(static_cast<std::uint8_t>(i * 17 + 3));
    }
    std::string random_bytes;
    // 300 deterministic bytes: (i*167+13) % 256.
    for (int i = 0; i < 300; ++i)
        random_bytes.push_back(static_cast<char>((i * 167 + 13) % 256));
    const std::string head = "ZEL2 command record 1\n";
    // A kept line: '+', then the kept copy's path, the target's absolute path and the fingerprint,
    // tab-separated, ending in a newline.
    const auto kept_line = [&](const std::string& kept, const std::string& target, const byte_vector& bytes) {
        return "+\t" + kept + "\t" + absolute_path_of(target) + "\t" + fingerprint_of(bytes) + "\n";
    };
    // The old game with one byte added. Its fingerprint fits neither the game on disk nor the junk
    // kept copies.
    byte_vector not_the_game = *game_old;
    not_the_game.push_back(0);
    struct row {
        const char* what;
        std::string text;
        bool offered;
    };
    const row rows[] = {
        {"empty", "", false},
        {"cut short", head + "+\t" + game_kept, false},
        {"random bytes", random_bytes, false},
        {"a line of a megabyte", head + std::string(1 << 20, 'a') + "\n", false},
        {"a resize note of an earlier layout", "ZEL2 board resize 2\nnone none none\nnone none none\n", false},
        {"naming the user's files", head + "+\t" + evil + "\t" + precious + "\t" + fingerprint_of(evil_bytes) + "\n",
         false},
        {"kept copies that do not hold what it says they kept",
         head + kept_line(game_kept, game_path, not_the_game) + kept_line(map_kept, map_path, *map_old), false},
        {"kept copies of junk behind a game's and a map's heads, fingerprints that fit",
         head + kept_line(game_kept, game_path, game_junk) + kept_line(map_kept, map_path, map_junk), true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Every file is written again for each row, so one row's recovery cannot change the next
        // row's start.
        ASSERT_TRUE(write_file_atomic(precious, precious_bytes));
        ASSERT_TRUE(write_file_atomic(evil, evil_bytes));
        ASSERT_TRUE(write_file_atomic(game_kept, game_junk));
        ASSERT_TRUE(write_file_atomic(map_kept, map_junk));
        ASSERT_TRUE(write_file_atomic(record, byte_vector(r.text.begin(), r.text.end())));
        scripted_responder answers;
        answers.answer_caption("Files Kept by a Stopped Command", box_answer::yes);
        // The game opens in every case; only the last row's record is offered.
        EXPECT_TRUE(recover_stopped_commands(game_path));
        EXPECT_EQ(answers.count("Files Kept by a Stopped Command"), r.offered ? 1 : 0);
        if (r.offered) {
            // Offered but not put back: the kept copies start like a game and a map/board but do
            // not read whole as one.
            EXPECT_TRUE(answers.saw("Files Not Put Back", "does not read whole as the game or map/board"));
        }
        EXPECT_EQ(read_whole_file(game_path), *game_old);
        EXPECT_EQ(read_whole_file(map_path), *map_old);
        EXPECT_EQ(read_whole_file(precious), precious_bytes);
        EXPECT_EQ(read_whole_file(evil), evil_bytes);
        for (const std::string& p : {record, game_kept, map_kept})
            remove_file(p);
    }
    // Pipes under a record's name, and under a kept copy's name a record names.
    ASSERT_EQ(::mkfifo((here + "/.zel2-command-pipe00").c_str(), 0600), 0);
    // A record naming a kept game copy that is a FIFO, alongside a second record that is itself a
    // FIFO.
    const std::string names_a_pipe = head + kept_line(game_kept, game_path, game_junk);
    ASSERT_TRUE(write_file_atomic(record, byte_vector(names_a_pipe.begin(), names_a_pipe.end())));
    ASSERT_EQ(::mkfifo(game_kept.c_str(), 0600), 0);
    // A 20-second limit turns a hang on either pipe into a failed code instead of a stuck test.
    const int code = run_with_time_limit(20, [&] {
        scripted_responder answers;
        answers.answer(box_answer::yes);
        EXPECT_TRUE(recover_stopped_commands(game_path));
        EXPECT_TRUE(answers.shown().empty());
        return 0;
    });
    EXPECT_EQ(code, 0) << "the open did not hang";
    EXPECT_EQ(read_whole_file(game_path), *game_old);
    for (const std::string& p : {record, game_kept, here + "/.zel2-command-pipe00", precious, evil})
        ::unlink(p.c_str());
}

} // namespace

namespace {

TEST_F(play_on_board_test, the_piece_actions_form_opens_where_it_was_left_every_time) {
    const std::int32_t at = game->piece_array[static_cast<std::size_t>(piece_named("Blue HQ"))].location;
    std::vector<QPoint> opened_at;
    for (int k = 0; k < 5; ++k) {
        when_modal<unitactions>([&opened_at, k](unitactions& f) {
            // The user moves the form only the first time. Each later opening must come back at
            // (5,40).
            if (k == 0) f.move(5, 40); // where the user puts it
            QCoreApplication::processEvents();
            opened_at.push_back(f.pos());
            f.reject();
        });
        click(at);
    }
    EXPECT_EQ(opened_at, std::vector<QPoint>(5, QPoint(5, 40)));
}

TEST_F(play_on_board_test, every_piece_action_button_has_a_picture_of_its_own) {
    // The icon given for a name with no picture, to tell a missing picture apart.
    const QImage blank = picture_button_icon("no_such_button").pixmap(24, 24).toImage();
    std::vector<std::pair<QString, QImage>> pictures;
    when_modal<unitactions>([&pictures](unitactions& f) {
        for (QToolButton* b : f.findChildren<QToolButton*>())
            pictures.emplace_back(b->objectName(), b->icon().pixmap(24, 24).toImage());
        f.grab().save(QString::fromStdString(screenshot_path("piece-actions.png")));
        f.reject();
    });
    click(game->piece_array[static_cast<std::size_t>(piece_named("Blue HQ"))].location);
    // The piece actions form has eight tool buttons.
    ASSERT_EQ(pictures.size(), 8u);
    // Each button's picture differs from the blank one and from every other button's.
    for (const auto& [name, image] : pictures) {
        EXPECT_NE(image, blank) << name.toStdString();
        for (const auto& [other, other_image] : pictures) {
            if (other == name) continue;
            EXPECT_NE(image, other_image) << name.toStdString() << " looks like " << other.toStdString();
        }
    }
}

TEST_F(play_on_board_test, a_greyed_command_says_what_enables_it) {
    struct row {
        int id;
        const char* why_not;
    };
    const row rows[] = {
        {1128, why_no_line_of_sight}, {1129, why_no_line_of_sight}, {1120, why_no_line_of_sight},
        {1122, why_no_line_of_sight}, {1119, why_no_reveal},        {1121, why_no_reveal},
        {1123, why_no_reveal},
    };
    auto open_menus = [this, &rows] {
        for (const row& r : rows) {
            // Each item's parent is its menu. Its tooltips must be shown.
            auto* menu = qobject_cast<QMenu*>(form->menu_item(r.id)->parent());
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(menu->toolTipsVisible());
            // Emits aboutToShow as opening the menu would, so the enabling code runs.
            QMetaObject::invokeMethod(menu, "aboutToShow");
        }
    };
    const std::uint8_t elevations = game_settings.use_elevations;
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "enabled" : "greyed");
        // Greyed: elevations off and no player keeps hidden pieces. Enabled: both on.
        game_settings.use_elevations = on ? 1 : 0;
        for (player_struct& p : game->player_array)
            p.flags = on ? (p.flags | player_flag_uses_hidden) : (p.flags & ~player_flag_uses_hidden);
        open_menus();
        for (const row& r : rows) {
            QAction* a = form->menu_item(r.id);
            EXPECT_EQ(a->isEnabled(), on) << r.id;
            // A greyed item's tooltip says what enables it. An enabled one shows its text without
            // the '&'.
            EXPECT_EQ(a->toolTip(), on ? a->text().remove('&') : QString(r.why_not)) << r.id;
        }
    }
    game_settings.use_elevations = elevations;
}

TEST_F(play_on_board_test, a_new_game_leaves_nothing_of_the_last_in_the_panels) {
    auto& ui = form->controls();
    // Both info panels as images, after pending repaints.
    auto panels = [&ui] {
        QCoreApplication::processEvents();
        return std::make_pair(ui.unit_info_box->grab().toImage(), ui.hex_info_box->grab().toImage());
    };
    clear_info_panels_hook();
    // The panels as they look cleared, to compare with later.
    const auto empty = panels();
    // The pointer over the headquarters: both panels tell of its hex.
    QTest::mouseMove(ui.mapscreen_frame, point_of(game->piece_array[static_cast<std::size_t>(piece_named("Blue HQ"))].location));
    const auto shown = panels();
    // With the pointer over the headquarters hex, both panels differ from empty.
    ASSERT_NE(shown.first, empty.first);
    ASSERT_NE(shown.second, empty.second);
    // File > New on the demo's board.
    game_modified = 0;
    // File > New is answered with a game name and the demo's map path.
    when_modal<edit_text_form>([](edit_text_form& e) {
        e.text_box()->setText("Skirmish");
        e.ok_button()->click();
    });
    responder.answer_text(folder + "/demo/Demo.MAP");
    form->menu_item(1001)->trigger();
    ASSERT_TRUE(map_loaded());
    // The new game has no pieces.
    ASSERT_EQ(game->piece_end_index, 0);
    const auto after = panels();
    // Both panels are back to empty.
    EXPECT_EQ(after.first, empty.first);
    EXPECT_EQ(after.second, empty.second);
}

TEST_F(play_on_board_test, the_terrain_values_form_draws_the_chosen_terrains_symbol) {
    std::vector<QImage> drawn;
    when_modal<los_terrain_vals_form>([&drawn](los_terrain_vals_form& f) {
        for (const char* name : {"Woods", "Water"}) {
            // Each terrain's name is matched exactly once in the list.
            const auto rows = f.terrain_list()->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            f.terrain_list()->setCurrentItem(rows[0]);
            // The picture as drawn once the terrain is selected.
            drawn.push_back(f.terrain_picture()->pixmap().toImage());
        }
        f.cancel()->click();
    });
    form->menu_item(1127)->trigger();
    ASSERT_EQ(drawn.size(), 2u);
    for (const QImage& image : drawn) {
        ASSERT_FALSE(image.isNull());
        // The centre at (32,32) differs from the corner, so something is drawn over the
        // background.
        EXPECT_NE(image.pixel(32, 32), image.pixel(0, 0)) << "a symbol, not just the background";
    }
    // The two terrains draw different pictures.
    EXPECT_NE(drawn[0], drawn[1]);
}

TEST_F(play_on_board_test, an_info_page_is_written_read_renamed_turned_into_a_picture_and_deleted) {
    const std::string base = without_extension(current_game_path);
    // A new page in slot 0.
    form->menu_item(1095)->trigger();
    // A new page opens in the full editor, its name box visible.
    info_page* page = open_info_page_window();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->pagename()->isVisible()) << "a new page opens in the full editor";
    page->pagename()->setText("Rules");
    page->textbox()->setPlainText("Turn 1\nTurn 2");
    page->ok_button()->click();
    QCoreApplication::processEvents();
    // Lines are saved with CR LF between them and no line end after the last.
    EXPECT_EQ(*read_whole_file(base + ".T0"), byte_vector({'T', 'u', 'r', 'n', ' ', '1', '\r', '\n', 'T', 'u', 'r', 'n', ' ', '2'}));
    // Menu text is "n: name", and an empty slot reads "n:  (Empty)".
    EXPECT_EQ(info_page_menu_text(0), "0: Rules");
    EXPECT_EQ(info_page_menu_text(1), "1:  (Empty)");
    // Saved, the new page stays open as the page it now is: the reading view, named by its file.
    ASSERT_EQ(open_info_page_window(), page);
    EXPECT_FALSE(page->pagename()->isVisible());
    EXPECT_TRUE(page->edit_more()->isVisible());
    EXPECT_EQ(page->windowTitle(), "Rules");
    EXPECT_EQ(page->textbox()->toPlainText(), "Turn 1\nTurn 2");
    page->small_ok()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(open_info_page_window());

    // Read again: the reading view, then the editor to rename it.
    form->menu_item(1095)->trigger();
    page = open_info_page_window();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->textbox()->toPlainText(), "Turn 1\nTurn 2");
    EXPECT_FALSE(page->pagename()->isVisible());
    // In the reading view the small Cancel is greyed.
    EXPECT_FALSE(page->small_cancel()->isEnabled());
    page->edit_more()->click();
    page->pagename()->setText("Rules of Play");
    page->textbox()->appendPlainText("Turn 3");
    // Cancel asks first; keep editing.
    responder.answer(box_answer::cancel);
    // Cancel with unsaved changes asks first, and Cancel on the box keeps the page open.
    page->cancel()->click();
    EXPECT_TRUE(responder.saw("Changes Will Be Lost!"));
    ASSERT_TRUE(open_info_page_window());
    // Into a picture: the text goes only when the page is saved.
    const std::string picture = folder + "/chart.bmp";
    QImage chart(40, 30, QImage::Format_RGB32);
    chart.fill(Qt::red);
    ASSERT_TRUE(chart.save(QString::fromStdString(picture), "BMP"));
    // The answers come in order: OK to the warning about lost text, then the picture's path.
    responder.answer(box_answer::ok).answer_text(picture);
    page->pic_button()->click();
    EXPECT_TRUE(responder.saw("Text Will Be Lost!"));
    EXPECT_TRUE(path_is_readable_file(base + ".T0")) << "nothing deleted before the save";
    EXPECT_TRUE(page->picbox()->isVisible()) << "fitted to its box at first";
    page->ok_button()->click();
    QCoreApplication::processEvents();
    // Only the save replaces the text file .T0 with the picture file .B0.
    EXPECT_FALSE(path_is_readable_file(base + ".T0"));
    EXPECT_TRUE(path_is_readable_file(base + ".B0"));
    EXPECT_EQ(info_page_menu_text(0), "0: Rules of Play");
    // The index file .IPX holds the page's new name.
    const auto index = parse_info_page_index(*read_whole_file(base + ".IPX"));
    ASSERT_TRUE(index && index->size() == 1u);
    EXPECT_EQ(index->front().name, "Rules of Play");

    // Scale Bitmaps to Fit off: the picture at its real size.
    form->menu_item(1105)->trigger();
    // With scaling off, the picture shows at real size in its own box instead of the fitted one.
    form->menu_item(1095)->trigger();
    page = open_info_page_window();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->real_size_picbox()->parentWidget()->isVisible());
    EXPECT_FALSE(page->picbox()->isVisible());
    // Scaling goes back on for later tests.
    form->menu_item(1105)->trigger();
    // Delete it: its files and its record go.
    page->edit_more()->click();
    responder.answer(box_answer::ok);
    // OK confirms the delete: the window closes, the picture file goes, the index is empty and the
    // slot reads empty.
    page->del_page()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(open_info_page_window());
    EXPECT_FALSE(path_is_readable_file(base + ".B0"));
    EXPECT_TRUE(parse_info_page_index(*read_whole_file(base + ".IPX"))->empty());
    EXPECT_EQ(info_page_menu_text(0), "0:  (Empty)");
}

} // namespace

namespace {

// The pages of a PDF file: its page objects.
int pdf_pages(const std::string& path) {
    const auto bytes = read_whole_file(path);
    if (!bytes) return -1;
    const std::string text(bytes->begin(), bytes->end());
    int n = 0;
    // Counts every "/Type /Page" except those followed by 's', since "/Type /Pages" marks the page
    // tree. E.g. one "/Type /Pages" and two "/Type /Page" give 2. A missing file gives -1.
    for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
        n += text.compare(at, 12, "/Type /Pages") != 0;
    return n;
}

class printing_test : public play_on_board_test {
protected:
    // Puts back the dialogs, the observer and the print settings this fixture replaced.
    void TearDown() override {
        page_setup_dialog = saved_setup;
        print_job_dialog = saved_job;
        printed_page_observer = nullptr;
        print_setup = print_settings{};
        play_on_board_test::TearDown();
    }
    // Page setup answered with A4 going to `file`.
    void print_to(const std::string& file) {
        // Stands in for the page setup dialog: PDF output to `file`, A4, 10 mm margins, and true
        // as if accepted.
        page_setup_dialog = [file](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(QString::fromStdString(file));
            p.setPageSize(QPageSize(QPageSize::A4));
            p.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            return true;
        };
        // Stands in for the print dialog, keeping the document name offered for a file.
        print_job_dialog = [this](QPrinter& p) {
            doc_name = p.docName().toStdString(); // the name the dialog offers for a file
            return true;
        };
    }
    std::string doc_name;
    // Copies of the dialog globals taken when the fixture is built, before any test replaces them.
    std::function<bool(QPrinter&)> saved_setup = page_setup_dialog, saved_job = print_job_dialog;

public:
    // Public, so the table lambdas that take a printing_test& can reach the responder, folder and
    // window.
    scripted_responder& script() { return responder; }
    const std::string& temp_folder() const { return folder; }
    main_form* window() { return form.get(); }
};

TEST_F(printing_test, the_board_prints_in_tiles_to_pdf_each_tile_the_boards_own_drawing) {
    const std::string pdf = folder + "/board.pdf";
    print_to(pdf);
    // Lines on every side of every hex, solid and dashed, cross wherever two pages meet.
    board->hexline_type_array = {hexline_type_struct{}, hexline_type_struct{12, {3, 5, 7}, {}, 1},
                                 hexline_type_struct{9, {1, 1, 1}, {}, 2}, hexline_type_struct{}};
    // Two line types that draw, between two that do not, are set on every hex side, so lines cross
    // wherever two pages meet.
    hexsides_on_every_side();
    std::vector<QImage> pages;
    // Keeps each printed page's image in order.
    printed_page_observer = [&pages](const QImage& page) { pages.push_back(page); };
    when_modal<print_screen_attributes>([](print_screen_attributes& f) {
        // 75 dpi, and a scale of 18 for more pages.
        f.resolution_button(75)->click();
        f.scale_slider()->setValue(18); // four times the size: more pages
        EXPECT_TRUE(f.page_count()->text().endsWith("Total Pages"));
        f.ok_button()->click();
    });
    const std::int32_t origin = view_origin_hex;
    form->menu_item(1108)->trigger();
    EXPECT_EQ(doc_name, "Board");
    // Printing the board must put the view back where it was.
    EXPECT_EQ(view_origin_hex, origin) << "the view is put back";
    // The printed area is the board plus one hex on every side: (columns + 2) cells wide, (rows +
    // 2) tall.
    const long area_w = (board->map_columns + 2L) * cell_width(), area_h = (board->map_rows + 2L) * cell_height();
    // The page grid planned for that area, with more than one page, and as many observed pages as
    // the grid and the PDF have.
    const auto grid = plan_print_pages(area_w, area_h, print_setup);
    ASSERT_TRUE(grid);
    ASSERT_GT(grid->total(), 1);
    ASSERT_EQ(static_cast<int>(pages.size()), grid->total());
    EXPECT_EQ(pdf_pages(pdf), grid->total());
    // Each tile holds its part of the board as the board itself draws it (over the background
    // the printout takes), pixel for pixel: the whole drawing starts at the board's first hex,
    // the page one hex out.
    const std::uint8_t background = board->background_colour;
    // The whole board is drawn over background 14, the one the printout takes, and the board's own
    // colour is restored after.
    board->background_colour = 14;
    bitmap whole(static_cast<int>(area_w), static_cast<int>(area_h));
    canvas c(whole);
    ASSERT_TRUE(draw_entire_board(c));
    board->background_colour = background;
    const int w = cell_width(), h = cell_height();
    for (int i = 0; i < grid->total(); ++i) {
        SCOPED_TRACE(i);
        // Compares each page with its part of the whole drawing, leaving out the outer hex margin.
        // The drawing starts at the first hex, so a page pixel (x, y) matches the drawing's (x −
        // w, y − h).
        const page_rect r = print_page_rect(*grid, area_w, area_h, i);
        const QImage& page = pages[static_cast<std::size_t>(i)];
        ASSERT_EQ(page.size(), QSize(r.width, r.height));
        int differing = 0;
        for (int y = std::max(r.y, h); y < std::min<long>(r.y + r.height, area_h - h); ++y)
            for (int x = std::max(r.x, w); x < std::min<long>(r.x + r.width, area_w - w); ++x)
                differing += (page.pixel(x - r.x, y - r.y) & 0xFFFFFF) != pixel_of(whole, x - w, y - h);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(printing_test, the_screen_prints_on_one_page_and_saves_as_a_bitmap) {
    const std::string pdf = folder + "/screen.pdf";
    print_to(pdf);
    when_modal<print_screen_attributes>([](print_screen_attributes& f) {
        // 300 dpi; the screen fits on one page.
        f.resolution_button(300)->click();
        f.ok_button()->click();
    });
    form->menu_item(1107)->trigger();
    EXPECT_EQ(doc_name, "Screen");
    EXPECT_EQ(pdf_pages(pdf), 1);
    // Output to a file named .BMP: the picture itself.
    const std::string shot = folder + "/shot.bmp";
    // A file name ending .BMP gets the picture itself, the size of the saved screen.
    print_to(shot);
    when_modal<print_screen_attributes>([](print_screen_attributes& f) { f.ok_button()->click(); });
    form->menu_item(1107)->trigger();
    EXPECT_TRUE(responder.saw("File Saved"));
    QImage saved(QString::fromStdString(shot));
    EXPECT_EQ(saved.size(), QSize(screen_save_bitmap.width(), screen_save_bitmap.height()));
    // The whole board as a bitmap: the board's picture with a hex all round.
    const std::string board_shot = folder + "/board.bmp";
    print_to(board_shot);
    when_modal<print_screen_attributes>([](print_screen_attributes& f) { f.ok_button()->click(); });
    form->menu_item(1108)->trigger();
    // The board as a bitmap is the board plus one hex all round.
    EXPECT_EQ(QImage(QString::fromStdString(board_shot)).size(),
              QSize((board->map_columns + 2) * cell_width(), (board->map_rows + 2) * cell_height()));
    // A cancelled page setup prints nothing.
    page_setup_dialog = [](QPrinter&) { return false; };
    // A cancelled setup prints nothing, so the file removed first does not come back.
    std::remove(pdf.c_str());
    form->menu_item(1107)->trigger();
    EXPECT_FALSE(path_is_readable_file(pdf));
}

} // namespace

namespace {

TEST_F(printing_test, an_export_that_runs_out_of_room_keeps_the_old_file_and_says_so) {
    struct row {
        const char* what;
        const char* file;
        std::function<void(printing_test&)> run;
        const char* box;
    };
    const std::vector<row> table = {
        {"the screen printed to PDF", "/screen.pdf",
         [](printing_test& t) {
             when_modal<print_screen_attributes>([](print_screen_attributes& f) { f.ok_button()->click(); });
             t.window()->menu_item(1107)->trigger();
         },
         "Print Error"},
        {"the board saved as a bitmap through the print dialog", "/board.bmp",
         [](printing_test& t) {
             when_modal<print_screen_attributes>([](print_screen_attributes& f) { f.ok_button()->click(); });
             t.window()->menu_item(1108)->trigger();
         },
         "File Creation Error!"},
        {"the piece list printed to PDF", "/pieces.pdf",
         [](printing_test& t) {
             when_modal<print_pieces_options_form>([](print_pieces_options_form& f) { f.ok_button()->click(); });
             t.window()->menu_item(1110)->trigger();
         },
         "Print Error"},
        {"the screen saved as a bitmap", "/shot.BMP",
         [](printing_test& t) {
             t.script().answer_text(t.temp_folder() + "/shot.BMP");
             save_screen_as_bitmap();
         },
         "Information"},
    };
    // The file each row starts from; it must survive whole.
    const byte_vector old_bytes = {'O', 'L', 'D'};
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        const std::string path = folder + r.file;
        ASSERT_TRUE(write_file_atomic(path, old_bytes));
        print_to(path);
        // A 4096-byte limit makes each export run out of room. The code is 0 only if the row's
        // error box was shown.
        const int code = run_with_file_size_limit(4096, [&] {
            r.run(*this);
            return responder.saw(r.box) ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << "the failure is told";
        EXPECT_EQ(read_whole_file(path), old_bytes) << "the old file is whole";
        // No temporary file named after the target is left beside it.
        for (const std::string& name : list_files(folder, file_name_of(path) + ".*"))
            ADD_FAILURE() << "a temporary is left: " << name;
    }
}

TEST_F(printing_test, the_lists_print_to_pdf_and_save_as_text_and_the_totals_show) {
    const std::string pdf = folder + "/pieces.pdf";
    print_to(pdf);
    when_modal<print_pieces_options_form>([](print_pieces_options_form& f) { f.ok_button()->click(); });
    form->menu_item(1110)->trigger();
    EXPECT_GE(pdf_pages(pdf), 1);
    // Saved as text: the same lines, each ended by CR LF.
    const std::string text = folder + "/classes.txt";
    print_to(text);
    // The class list is saved as text to the file the setup named.
    form->menu_item(1111)->trigger();
    const auto bytes = read_whole_file(text);
    ASSERT_TRUE(bytes);
    const std::string saved(bytes->begin(), bytes->end());
    // rfind at 0 checks that the text starts with the title line.
    EXPECT_EQ(saved.rfind("Defined Class List\r\n", 0), 0u);
    EXPECT_NE(saved.find("As Of Turn:  "), std::string::npos);
    // Criteria nothing meets: the question, and No ends it.
    responder.answer(box_answer::no);
    when_modal<print_pieces_options_form>([](print_pieces_options_form& f) {
        // Pieces in pools that attacked or defended: none do, so the question comes, and No ends
        // the command.
        f.choice(0, 1)->click(); // in pools only
        f.choice(2, 1)->click(); // that attacked or defended
        f.ok_button()->click();
    });
    form->menu_item(1110)->trigger();
    EXPECT_TRUE(responder.saw("No Pieces Meet Criteria"));
    // The totals table.
    when_modal<TotalOfUnitsOnMap>([](TotalOfUnitsOnMap& f) {
        ASSERT_GE(f.lb_1()->count(), 3);
        EXPECT_EQ(f.lb_1()->item(0)->text(), "Board/Pools     Class Name");
        // checkbox_2 changes the header from board and pools to the board alone.
        f.checkbox_2()->click();
        EXPECT_EQ(f.lb_1()->item(0)->text(), "On Board        Class Name");
        f.close_button()->click();
    });
    form->menu_item(1113)->trigger();
}

} // namespace

namespace {

TEST_F(play_on_board_test, the_screen_shot_button_saves_the_map_picture_as_a_bitmap) {
    // The name's extension is replaced, so the file is saved as shot.BMP.
    responder.answer_text(folder + "/shot.png"); // the extension becomes .BMP
    form->controls().ScreenShot->click();
    EXPECT_TRUE(responder.saw("Information", "Picture file saved OK."));
    const QImage saved(QString::fromStdString(folder + "/shot.BMP"));
    EXPECT_EQ(saved.size(), QSize(screen_save_bitmap.width(), screen_save_bitmap.height()));
}

} // namespace

namespace {

TEST_F(play_on_board_test, classes_are_imported_from_a_text_file_with_the_bad_lines_named) {
    const std::string path = folder + "/classes.txt";
    // The same values follow the name and symbol on every line.
    const std::string pairs = "1,4,0,,0,,0,,0,,0,,0,,0,";
    // Three lines: a quoted name, a plain one, and a third whose symbol number 30001 is refused.
    std::ofstream(path) << "\"Scouts\",1," << pairs << ",0,30000,0\n"
                        << "Engineers,2," << pairs << ",0,30000,0\n"
                        << "Ghosts,30001," << pairs << ",0,30000,0\n";
    const std::size_t before = class_end_index();
    responder.answer_text(path);
    // Answers in order: Yes to removing the quote marks, OK to keeping what was read without
    // errors.
    responder.answer(box_answer::yes); // remove the quote marks
    responder.answer(box_answer::ok);  // keep what was read without errors
    when_modal<import_form>([](import_form& f) {
        f.new_file()->click();
        EXPECT_TRUE(f.ok_button()->isEnabled());
        f.ok_button()->click();
    });
    form->menu_item(1115)->trigger();
    EXPECT_TRUE(responder.saw("Remove Quote Marks"));
    EXPECT_TRUE(responder.saw("Conversion Error Warning!", "Line 3: the symbol number"));
    EXPECT_TRUE(responder.saw("Import Completed."));
    // Two classes added; the third line's error drops only that line.
    ASSERT_EQ(class_end_index(), before + 2);
    EXPECT_EQ(name_of(game->class_array[before].name), "Scouts");
    const auto text = read_whole_file(path);
    ASSERT_TRUE(text);
    // The file is rewritten without its quote marks.
    EXPECT_EQ(std::string(text->begin(), text->end()).find('"'), std::string::npos) << "the file lost its quote marks";
}

} // namespace

namespace {

TEST_F(play_on_board_test, classes_and_pieces_are_imported_from_another_saved_game) {
    const std::string other = folder + "/Other.OPS";
    // The other game is this game saved under another name, so the import doubles what is here.
    ASSERT_TRUE(write_saved_game_file(other));
    const std::size_t classes = class_end_index();
    int pieces = 0;
    // Counts pieces that are neither free nor location_end.
    for (const piece_struct& p : game->piece_array)
        pieces += p.location != location_free && p.location != location_end;
    responder.answer_text(other);
    when_modal<import_from_another_game_form>([](import_from_another_game_form& f) {
        // Import Now stays greyed until cb_2 chooses something to import.
        EXPECT_FALSE(f.import_now()->isEnabled()) << "nothing to import before a source is read";
        f.cb_2()->click();
        EXPECT_TRUE(f.import_now()->isEnabled());
        f.optb(7)->click();
        f.import_now()->click();
    });
    form->menu_item(1116)->trigger();
    EXPECT_TRUE(responder.saw("Import Completed."));
    // Every class and every placed piece is imported a second time.
    EXPECT_EQ(class_end_index(), 2 * classes);
    int now = 0;
    for (const piece_struct& p : game->piece_array)
        now += p.location != location_free && p.location != location_end;
    EXPECT_EQ(now, 2 * pieces);
    EXPECT_EQ(game_modified, 1);
}

TEST_F(play_on_board_test, the_f_key_opens_find_location_goes_to_the_hex_and_flashes_it) {
    auto& ui = form->controls();
    const std::int32_t rifles = piece_named("1st Rifles");
    const std::int32_t at = game->piece_array[static_cast<std::size_t>(rifles)].location;
    // Each showing of the screen copy once the form is done: the pixel at the hex's centre.
    std::vector<colour_rgb> shown;
    bool watching = false;
    // The screen point of the hex's centre at the current zoom.
    auto centre = [at] {
        int x = 0, y = 0;
        hex_to_screen_xy(at, x, y);
        const int half = symbols->hex_size_by_zoom[zoom_level] / 2;
        return QPoint(x + half, y + half);
    };
    const auto repaint = map_screen_update_hook;
    // Wraps the update hook, noting the centre pixel at each showing while watching, then calling
    // the old hook.
    map_screen_update_hook = [&] {
        if (watching) shown.push_back(pixel_of(screen_save_bitmap, centre().x(), centre().y()));
        repaint();
    };
    bool opened = false;
    when_modal<find_map_loc_form>([&](find_map_loc_form& f) {
        opened = true;
        f.option(1)->setChecked(true);
        const int i = f.pieces()->findText("1st Rifles");
        ASSERT_GE(i, 0);
        f.pieces()->setCurrentIndex(i);
        // Watching starts just before Go, so only the showings caused by Go are noted.
        watching = true;
        f.go_button()->click();
    });
    QTest::keyClick(ui.mapscreen_frame, Qt::Key_F);
    // Puts back the original update hook.
    map_screen_update_hook = repaint;
    EXPECT_TRUE(opened);
    EXPECT_EQ(found_hex, at);
    // The map shown, then three flashes: inverted, then as it was.
    ASSERT_GE(shown.size(), 7u);
    // The last six showings are the three flashes: inverted first, then as normal, in turn.
    const colour_rgb normal = pixel_of(screen_save_bitmap, centre().x(), centre().y());
    const std::vector<colour_rgb> flashes(shown.end() - 6, shown.end());
    for (std::size_t i = 0; i < flashes.size(); ++i)
        EXPECT_EQ(flashes[i] == normal, i % 2 == 1) << i;
    // The first flash is the normal colour with its low 24 bits inverted.
    EXPECT_EQ(flashes[0] & 0xFFFFFFu, ~normal & 0xFFFFFFu);
    // Go also moves the pointer onto the hex's centre.
    EXPECT_EQ(ui.mapscreen_frame->mapFromGlobal(QCursor::pos()), centre()) << "the pointer on the hex";
}

TEST_F(play_on_board_test, the_n_key_shows_the_hammer_menu) {
    auto& ui = form->controls();
    QMenu* hammer = form->hammer_popup_menu();
    ASSERT_NE(hammer, nullptr);
    EXPECT_FALSE(hammer->isVisible());
    // N on the map frame shows the hammer popup menu.
    QTest::keyClick(ui.mapscreen_frame, Qt::Key_N);
    EXPECT_TRUE(hammer->isVisible());
    hammer->hide();
}

TEST_F(play_on_board_test, the_keypad_scrolls_the_view) {
    auto& ui = form->controls();
    // Each round presses zoom in and then clicks the map, reaching zoom level 2.
    for (int i = 0; i < 2; ++i) { // zoomed in, the board is larger than the view
        ui.zoom_in_button->click();
        QTest::mouseClick(ui.mapscreen_frame, Qt::LeftButton, {}, QPoint(10, 10));
    }
    ASSERT_EQ(zoom_level, 2);
    const std::int32_t start = view_origin_hex;
    // Keypad 2 moves the view origin and keypad 8 brings it back.
    QTest::keyClick(ui.mapscreen_frame, Qt::Key_2, Qt::KeypadModifier);
    const std::int32_t down = view_origin_hex;
    EXPECT_NE(down, start);
    QTest::keyClick(ui.mapscreen_frame, Qt::Key_8, Qt::KeypadModifier);
    EXPECT_EQ(view_origin_hex, start);
    // The same key without the keypad modifier leaves the view where it is.
    QTest::keyClick(ui.mapscreen_frame, Qt::Key_2); // not the keypad: nothing
    EXPECT_EQ(view_origin_hex, start);
}

} // namespace
