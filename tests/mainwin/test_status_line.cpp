// The status line texts of every mode, the autosave copy and its timer, and the main window with
// the demo game open.
#include "test_support.h"
#include "window_fixture.h"

#include "data/current_player.h"
#include "data/game_file.h"
#include "data/history_stream.h"
#include "data/options.h"
#include "data/passwords.h"
#include "data/saved_game.h"
#include "app/demo_game.h"
#include "mainwin/autosave.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/map_hooks.h"
#include "mainwin/settings_files.h"
#include "mainwin/status_line.h"
#include "platform/files.h"
#include "players/log_on.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

// Each row gives a status mode and the panes expected for the same state. Only mode 1 yields three
// panes; the others yield one. In mode 1 the game pane keeps just the file's base name, so
// "/games/Battle.OPS" gives "Battle", and the turn pane joins the number and its name: 3 and
// "Dusk" give "Turn:  3  Dusk". Modes 13 to 15 name the card, while 16 and -1 give one empty pane.
TEST(status_line, text_of_every_mode) {
    status_line_state s;
    s.game_path = "/games/Battle.OPS";
    s.turn = 3;
    s.turn_name = "Dusk";
    s.player_part = "(Ann)";
    s.card_name = "Ace of Cups";
    struct row {
        int mode;
        std::vector<std::string> panes;
    };
    const row table[] = {
        {0, {"No game loaded.  Click on the folder button or 'File' from the main menu."}},
        {1, {"Normal Mode  (Ann)", "Game:  Battle", "Turn:  3  Dusk"}},
        {2, {"Log-In as an existing player, a new player, or a 'visitor'."}},
        {3, {"Log-On Failed."}},
        {4, {"Zoom IN: Click on map location to center new view."}},
        {5, {"Moving Pieces: (Ann)  Click on the next hex/location in path, or the OK button when done."}},
        {6, {"Select Pieces For Combat - click on hex/location, or OK button when done."}},
        {7, {"Placing Pieces From Pool: (Ann)  click on hex/location to place Pieces"}},
        {8, {"Placing Pieces: (Ann)  click on hex/location to place current 'stack', or OK button if done."}},
        {9, {"Placing Pieces: (Ann)  select a group of pieces to place (a'stack'), or Cancel if done."}},
        {10, {"LOS check: (Ann)  click on spotting location, or OK button if done."}},
        {11, {"LOS check: (Ann)  click on target location, or OK button if done."}},
        {12, {"Setting up a new game.  Select the map to use, then create players, classes, and pieces."}},
        {13, {"Placing Card From Deck -> Click anywhere on the board to place the Ace of Cups"}},
        {14, {"Placing Card From Hand -> Click anywhere on the board to place the Ace of Cups"}},
        {15, {"Select the action for the top card (Ace of Cups)"}},
        {16, {""}},
        {-1, {""}},
    };
    // Streaming the mode onto the expectation labels which row failed, since every row runs in the
    // same test.
    for (const auto& r : table)
        EXPECT_EQ(status_line_texts(r.mode, s), r.panes) << "mode " << r.mode;
}

// current_player and current_game_path are globals that current_status_line_state reads, so they
// are reset after each test to keep the next one from inheriting them.
class status_state_test : public fresh_game_test {
protected:
    void TearDown() override {
        current_player = -1;
        current_game_path.clear();
    }
};

// Covers the lookups current_status_line_state makes. Players -1 and -2 both read as the visitor.
// Player 5 lies past the two players and reads as "Unknown". Turn 1's entry has no name, and turn
// 9 lies past the four entries; both leave an empty name after the two spaces.
TEST_F(status_state_test, the_player_part_and_the_turn_name_come_from_the_game) {
    game->player_array.assign(2, {});
    set_name(game->player_array[0].name, "Ann");
    game->turn_names.assign(4, {});
    set_name(game->turn_names[0].text, "Set-up");
    game->turn_names[1].text[0] = 1; // a turn without a name
    set_name(game->turn_names[2].text, "Dawn");
    struct row {
        int player, turn;
        const char* normal;
        const char* turn_pane;
    };
    const row table[] = {
        {-1, 0, "Normal Mode  (Visitor/No Player)", "Turn:  0  Set-up"},
        {-2, 1, "Normal Mode  (Visitor/No Player)", "Turn:  1  "},
        {0, 2, "Normal Mode  (Ann)", "Turn:  2  Dawn"},
        {5, 9, "Normal Mode  (Unknown)", "Turn:  9  "},
    };
    // Set once for every row, so the game pane stays "Game:  Battle" whichever player or turn a
    // row uses.
    current_game_path = "/g/Battle.OPS";
    for (const auto& r : table) {
        current_player = r.player;
        game->game_turn = r.turn;
        // Passing -1 as the piece means no card is named, and mode 1 never uses one anyway.
        auto panes = status_line_texts(1, current_status_line_state(-1));
        ASSERT_EQ(panes.size(), 3u);
        EXPECT_EQ(panes[0], r.normal);
        EXPECT_EQ(panes[1], "Game:  Battle");
        EXPECT_EQ(panes[2], r.turn_pane);
    }
}

// Ann holds a single face-down card in her hand. She sees its name, while Bob, player 1, sees only
// "Card (Face Down)".
TEST_F(status_state_test, a_card_to_place_is_named_as_its_player_sees_it) {
    make_plain_board(4, 4);
    game->player_array.assign(3, {});
    set_name(game->player_array[0].name, "Ann");
    set_name(game->player_array[1].name, "Bob");
    const int cls = add_class();
    auto& k = game->class_array[static_cast<std::size_t>(cls)];
    k.symbol = 0;
    k.value_types[0] = value_type_card;
    k.owner = owner_all_players;
    pool_struct hand;
    hand.type = pool_type_hand;
    hand.piece_count = 1;
    hand.location = location_end;
    hand.owner = 0; // Ann's
    // Putting the hand at the front makes it pool 0, which is the pool the card's location points
    // at.
    game->pool_array.insert(game->pool_array.begin(), hand);
    const int card = add_piece();
    piece_struct& p = game->piece_array[static_cast<std::size_t>(card)];
    set_name(p.name, "Ace of Cups");
    p.class_index = cls;
    p.value_types[0] = value_type_card;
    p.location = 0;
    p.flags = piece_flag_in_pool;
    p.hidden = 1; // face down to the others
    struct row {
        int viewer;
        const char* text;
    };
    const row table[] = {
        {0, "Placing Card From Hand -> Click anywhere on the board to place the Ace of Cups"},
        {1, "Placing Card From Hand -> Click anywhere on the board to place the Card (Face Down)"}};
    // The same state is asked for once per viewer. Only current_player changes between rows, so
    // the viewer alone decides which name appears.
    for (const row& r : table) {
        current_player = r.viewer;
        const auto texts = status_line_texts(14, current_status_line_state(card));
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], r.text);
    }
}

// The copy's name puts "-AUTOSAVE" before the extension and keeps the extension's case. A dot in a
// folder name is not taken for an extension, and a bare file name stays bare.
TEST(autosave, name_of_the_copy) {
    const std::pair<const char*, const char*> table[] = {
        {"/games/Battle.OPS", "/games/Battle-AUTOSAVE.OPS"},
        {"/games/Battle.ops", "/games/Battle-AUTOSAVE.ops"},
        {"/games.v2/Battle", "/games.v2/Battle-AUTOSAVE"},
        {"Battle.OPS", "Battle-AUTOSAVE.OPS"},
    };
    for (const auto& [game_path, copy] : table)
        EXPECT_EQ(autosave_path(game_path), copy) << game_path;
}

// The 2 by 1 board with two hexes is enough for a map to count as loaded. The game path points
// into a fresh temporary folder, so the copy can be looked for beside it.
class autosave_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        folder = make_temp_folder();
        board->map_columns = 2;
        board->map_rows = 1;
        board->hex_count = 2;
        board->hex_array.assign(2, {});
        current_game_path = folder + "/Battle.OPS";
    }
    // Resets every global that these tests change, so the autosave period, mode, path and recent
    // list do not carry into other tests.
    void TearDown() override {
        operation_mode = 0;
        autosave_on = 0;
        current_game_path.clear();
        for (auto& r : recent_games)
            r.clear();
    }
    std::string folder;
};

// Writing the copy must not stand in for a save. The game file itself is not written, and the
// path, the modified flag, the status pane's name and the recent list all stay as they were.
TEST_F(autosave_test, writes_the_copy_beside_the_game_and_keeps_the_game_as_it_was) {
    game_modified = 1;
    EXPECT_EQ(write_autosave_copy(), autosave_outcome::written);
    EXPECT_TRUE(path_is_readable_file(folder + "/Battle-AUTOSAVE.OPS"));
    EXPECT_FALSE(path_is_readable_file(folder + "/Battle.OPS"));
    EXPECT_EQ(current_game_path, folder + "/Battle.OPS");
    EXPECT_EQ(game_modified, 1) << "the game itself is still not saved";
    EXPECT_EQ(status_line_texts(1, current_status_line_state(-1))[1], "Game:  Battle");
    EXPECT_TRUE(recent_games[0].empty());
}

// The rows run in order against one folder. No file exists until the idle row writes one, so each
// row's file check matches its own outcome.
TEST_F(autosave_test, waits_while_no_game_is_open_or_a_map_operation_is_half_done) {
    struct row {
        const char* what;
        bool game_open;
        int mode;
        autosave_outcome outcome;
    };
    const row table[] = {
        {"moving pieces", true, 2, autosave_outcome::not_now},
        {"no map", false, 0, autosave_outcome::not_now},
        {"idle", true, 0, autosave_outcome::written},
    };
    for (const auto& r : table) {
        // Dropping the map gives the no-game case, and the block below rebuilds the same board as
        // SetUp so the idle row has a map again.
        if (!r.game_open) free_map();
        operation_mode = r.mode;
        EXPECT_EQ(write_autosave_copy(), r.outcome) << r.what;
        EXPECT_EQ(path_is_readable_file(folder + "/Battle-AUTOSAVE.OPS"),
                  r.outcome == autosave_outcome::written)
            << r.what;
        if (!r.game_open) {
            board->map_columns = 2;
            board->map_rows = 1;
            board->hex_count = 2;
            board->hex_array.assign(2, {});
        }
    }
    operation_mode = 0;
    current_game_path.clear();
    EXPECT_EQ(write_autosave_copy(), autosave_outcome::not_now) << "a game never saved has no name to copy";
}

TEST_F(autosave_test, a_failed_copy_is_said_once_and_tried_again_after_a_change) {
    game_modified = 1;
    // Makes the copy's write fail. Setting it to -1 later lets writes succeed, as the written
    // outcome after that shows.
    set_write_failure_after(0);
    EXPECT_EQ(write_autosave_copy(), autosave_outcome::failed);
    EXPECT_EQ(responder.count("Autosave Error", "Battle-AUTOSAVE.OPS"), 1);
    EXPECT_EQ(current_game_path, folder + "/Battle.OPS");
    EXPECT_EQ(game_modified, 1);
    // The next ticks wait for a change; then it is tried again, without a second box.
    EXPECT_EQ(write_autosave_copy(), autosave_outcome::not_now);
    // Adding a saved record counts as a change, which is what lets the next tick try the copy
    // again.
    ASSERT_GE(append_game_saved_record(), 0);
    EXPECT_EQ(write_autosave_copy(), autosave_outcome::failed);
    // Still one box: a repeated failure with no success between them is not reported again.
    EXPECT_EQ(responder.count("Autosave Error"), 1);
    set_write_failure_after(-1);
    ASSERT_GE(append_game_saved_record(), 0);
    EXPECT_EQ(write_autosave_copy(), autosave_outcome::written);
    // Once it worked, the next failure is said again.
    set_write_failure_after(0);
    ASSERT_GE(append_game_saved_record(), 0);
    EXPECT_EQ(write_autosave_copy(), autosave_outcome::failed);
    set_write_failure_after(-1);
    // Two boxes in all, because the success in between reset the once-only rule.
    EXPECT_EQ(responder.count("Autosave Error"), 2);
    // An autosave failure is reported only under its own caption, never as an error in the game
    // file.
    EXPECT_FALSE(responder.saw("Game File Error"));
}

using main_window_game_test = main_window_test;

// The stored period is in minutes. A period of 10 gives a single-shot timer of 600000 ms (10 ×
// 60000), and 5 later gives 300000.
TEST_F(main_window_game_test, a_stored_autosave_period_starts_its_timer_at_start_up) {
    // A period kept in the preferences file from the last run.
    set_default_dirs();
    autosave_on = 10;
    // Clearing the global after saving means the 10 seen below must have been read back from the
    // preferences file by the new form.
    ASSERT_TRUE(save_preferences());
    autosave_on = 0;
    auto f = make_form();
    EXPECT_EQ(autosave_on, 10);
    EXPECT_TRUE(f->autosave_timer()->isActive());
    EXPECT_EQ(f->autosave_timer()->interval(), 600000);
    EXPECT_TRUE(f->autosave_timer()->isSingleShot());

    // Turning it off stops it at once.
    responder.answer(box_answer::ok);
    f->auto_save_command();
    EXPECT_TRUE(responder.saw("Auto-Save Change", "Do you really want to turn off the Auto-Save feature?"));
    EXPECT_EQ(autosave_on, 0);
    EXPECT_FALSE(f->autosave_timer()->isActive());

    // Turning it on through the period form starts it.
    set_autosave_timer_form_hook = [] { autosave_on = 5; };
    f->auto_save_command();
    set_autosave_timer_form_hook = nullptr;
    EXPECT_TRUE(f->autosave_timer()->isActive());
    EXPECT_EQ(f->autosave_timer()->interval(), 300000);
    EXPECT_TRUE(f->menu_item(1075)->isChecked());

    // A stored period of zero leaves the next form's timer idle at start-up.
    autosave_on = 0;
    ASSERT_TRUE(save_preferences());
    auto g = make_form();
    EXPECT_FALSE(g->autosave_timer()->isActive());
}

TEST_F(main_window_game_test, recent_entries_and_the_open_button_open_through_the_driver) {
    auto f = make_form();
    std::vector<int> asked;
    // The hook records which recent entry each route asked for. Returning false makes every open
    // fail, so the window stays in mode 0.
    open_game_hook = [&] {
        asked.push_back(recent_game_to_open);
        return false;
    };
    f->menu_item(1012)->trigger();
    f->menu_item(1010)->trigger();
    f->menu_item(1003)->trigger();
    f->picture_button("open_button")->click();
    open_game_hook = nullptr;
    // Items 1012 and 1010 ask for recent entries 2 and 0. Item 1003 and the open button pass -1,
    // and the index is cleared back to -1 afterwards.
    EXPECT_EQ(asked, (std::vector<int>{2, 0, -1, -1}));
    EXPECT_EQ(recent_game_to_open, -1);
    EXPECT_EQ(f->status_mode, 0) << "a failed open leaves the window as it was";
}

TEST_F(main_window_game_test, the_demo_game_opens_from_the_command_line) {
    const std::string demo = folder + "/demo";
    // Putting the demo first in the recent list must show no box. Streaming front() only runs when
    // that check fails, that is, when a box was shown.
    put_demo_first_in_recent_games();
    EXPECT_TRUE(responder.shown().empty()) << responder.shown().front().caption;

    // The demo has players: its log-on is answered as a visitor.
    int log_ons = 0;
    log_on_form_hook = [&] {
        ++log_ons;
        log_in_as_visitor();
    };
    // The argument "0" together with the demo at the head of the recent list opens Demo.OPS, as
    // the path check below confirms.
    auto f = make_form("0");
    log_on_form_hook = nullptr;
    EXPECT_EQ(log_ons, 1);
    // Any box shown while the demo opens fails the test and names its kind and caption.
    for (const auto& d : responder.shown())
        ADD_FAILURE() << "unexpected " << d.kind << ": " << d.caption;
    EXPECT_EQ(current_game_path, demo + "/Demo.OPS");
    EXPECT_TRUE(map_loaded());
    EXPECT_EQ(board->map_columns, 30);
    EXPECT_EQ(board->map_rows, 20);
    EXPECT_EQ(current_player, -1);
    EXPECT_EQ(f->status_mode, 1);
    EXPECT_EQ(f->status_texts(),
              (QStringList{"Normal Mode  (Visitor/No Player)", "Game:  Demo", "Turn:  1  Dawn, 6 June"}));
    EXPECT_TRUE(f->windowTitle().endsWith("Demo.OPS"));
    {
        // A long name is not cut: its pane takes the text's width.
        auto* pane = f->findChild<QLabel*>(QStringLiteral("status_pane_0"));
        ASSERT_NE(pane, nullptr);
        // Logging in player 0 under a long name makes the first pane carry a long text, which
        // tests that the pane grows instead of cutting it off.
        set_name(game->player_array[0].name, "Blue Commander Of North");
        current_player = 0;
        player_logged_in = 1;
        f->set_status_text(1);
        EXPECT_TRUE(pane->text().contains(QStringLiteral("Blue Commander Of North")));
        EXPECT_LE(pane->fontMetrics().horizontalAdvance(pane->text()), pane->width());
        // Going back to the visitor restores the panes that the resizing checks below rely on.
        current_player = -1;
        f->set_status_text(1);
    }
    {
        // In a window shrunk below the panes' widths they share what room there is: none runs
        // into the next or past the bar; grown again, each shows its text whole.
        const QSize size = f->size();
        for (const QSize& shrunk : {QSize(552, 250), QSize(300, 200)}) {
            SCOPED_TRACE(shrunk.width());
            f->resize(shrunk);
            // Layout changes from resize are applied through the event loop, so geometry read
            // before processing events would be stale.
            QCoreApplication::processEvents();
            const QRect bar = f->status_bar()->contentsRect();
            int right = bar.left();
            for (int i = 0; i < 3; ++i) {
                auto* pane = f->findChild<QLabel*>(QStringLiteral("status_pane_%1").arg(i));
                ASSERT_NE(pane, nullptr);
                EXPECT_GE(pane->x(), right) << i;
                EXPECT_LE(pane->geometry().right(), bar.right()) << i;
                // The next pane must start past this one's right edge, which proves the panes do
                // not overlap.
                right = pane->geometry().right() + 1;
            }
        }
        f->resize(size);
        QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            auto* pane = f->findChild<QLabel*>(QStringLiteral("status_pane_%1").arg(i));
            // contentsRect leaves out the label's frame, so this checks the room the text actually
            // has.
            EXPECT_LE(pane->fontMetrics().horizontalAdvance(pane->text()), pane->contentsRect().width()) << i;
        }
    }
    EXPECT_TRUE(f->picture_button("save_button")->isEnabled());
    EXPECT_TRUE(f->picture_button("roll_die_button")->isVisible());
    EXPECT_TRUE(f->picture_button("undo_button")->isEnabled()) << "the demo has a history";
    EXPECT_TRUE(f->menu_item(1005)->isEnabled());
    EXPECT_TRUE(f->menu().menus.at(menu_game)->menuAction()->isVisible());
    EXPECT_EQ(game_modified, 0);
    EXPECT_EQ(QDir::currentPath().toStdString(), demo) << "the game's folder is the current one";

    // The File menu lists the recent game.
    f->on_menu_open();
    EXPECT_TRUE(f->menu_item(1010)->isVisible());
    EXPECT_EQ(f->menu_item(1010)->text().toStdString(), demo + "/Demo.OPS");
    EXPECT_FALSE(f->menu_item(1011)->isVisible());

    f->resize(900, 640);
    QCoreApplication::processEvents();
    // The grab is taken at a fixed 900 by 640, so the saved picture has the same size on every
    // run.
    QString shot = QString::fromStdString(screenshot_path("demo-game.png"));
    EXPECT_TRUE(f->grab().save(shot));

    // Save writes the game and leaves it unchanged.
    game_modified = 1;
    // Saving clears the modified flag set just above and rewrites Demo.OPS in the demo folder.
    f->save_current_game();
    EXPECT_EQ(game_modified, 0);
    EXPECT_TRUE(path_is_readable_file(demo + "/Demo.OPS"));
}

} // namespace
