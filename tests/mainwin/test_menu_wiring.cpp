// Every item of the main menu starts its work: an item without a handler would do nothing when
// clicked. The items not wired yet are listed here and the list may only shrink.
#include "test_support.h"

#include "data/board.h"
#include "data/current_player.h"
#include "data/folders.h"
#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/hooks.h"
#include "data/options.h"
#include "data/records.h"
#include "app/demo_game.h"
#include "mainwin/forms/about_box.h"
#include "mainwin/forms/edit_text_form.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/main_menu.h"
#include "mainwin/forms/map_hooks.h"
#include "mainwin/forms/new_game_help_form.h"
#include "mainwin/settings_files.h"
#include "platform/files.h"
#include "players/log_on.h"
#include "players/modal_driver.h"
#include "ui_main_form.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>

#include <map>
#include <set>

namespace {

// The fixture starts each test from a fresh game; this subclass only gives the menu tests their
// own suite name.
class menu_wiring_test : public fresh_game_test {};

TEST_F(menu_wiring_test, every_main_menu_item_has_its_command) {
    auto f = std::make_unique<main_form>();
    f->create_window();
    // Pending events are delivered first, so the handler check sees the window as it stands once
    // the event loop has run.
    QCoreApplication::processEvents();
    std::set<int> unwired;
    for (const menu_command& c : main_menu_commands()) {
        // Entries without a positive id are never looked up with menu_item, so they are skipped.
        if (c.id <= 0) continue;
        QAction* a = f->menu_item(c.id);
        ASSERT_NE(a, nullptr) << c.id;
        // An item that opens a sub-menu has no click work of its own, so only leaf items are
        // checked.
        if (a->menu()) continue; // a sub-menu
        if (!f->has_event_handler(a, ClickEvent)) unwired.insert(c.id);
    }
    // The list is empty, so every leaf item must have a click handler; any id left unwired shows
    // up in the failure message.
    const std::set<int> still_to_wire = {};
    EXPECT_EQ(unwired, still_to_wire);
}

// Alt and a letter opens one menu: no two menus of the bar, and no two items of one menu, share
// their underlined letter.
TEST_F(menu_wiring_test, no_two_menus_or_items_of_a_menu_share_their_alt_letter) {
    // Items are grouped by their parent, so a letter may repeat across different menus but not
    // within one menu.
    std::map<int, std::map<QChar, std::vector<std::string>>> letters; // parent, letter, texts
    for (const menu_command& c : main_menu_commands()) {
        const QString text = QString::fromStdString(c.text);
        const qsizetype amp = text.indexOf('&');
        // Texts with no ampersand, or one at the very end, have no underlined letter and are left
        // out.
        if (amp < 0 || amp + 1 >= text.size()) continue;
        // The letter is lowered, so "&File" and "&find" under one parent land in the same group
        // and fail the check.
        letters[c.parent][text[amp + 1].toLower()].push_back(c.text);
    }
    for (const auto& [parent, by_letter] : letters)
        for (const auto& [letter, texts] : by_letter)
            EXPECT_EQ(texts.size(), 1u) << "menu " << parent << ", Alt+" << QString(letter).toStdString() << ": "
                                        << ::testing::PrintToString(texts);
}

TEST_F(menu_wiring_test, option_items_set_or_flip_their_flags) {
    // Preferences are written to a temp folder rather than the program's own; the trailing slash
    // matters because file names are appended to it directly.
    program_folder_override = make_temp_folder() + "/";
    auto f = std::make_unique<main_form>();
    f->create_window();
    // Each row sets the flag to its before value, triggers the item, then expects the after value,
    // and expects game_modified to be 1 only when marks_game is set.
    struct row {
        int id;
        std::uint8_t* flag;
        std::uint8_t before, after;
        bool marks_game;
    } rows[] = {
        {1063, &redraw_entire_screen, 0, 1, false},
        {1069, &sound_on, 0, 1, true},
        {1070, &sound_on, 1, 0, true},
        {1072, &game_settings.fast_draw_on, 0, 1, true},
        {1073, &game_settings.fast_draw_on, 1, 0, true},
        {1087, &rmb_mode, 0, 6, true},
        {1090, &rmb_mode, 0, 5, true},
        {1093, &rmb_mode, 0, 4, true},
        {1126, &game_settings.use_elevations, 1, 0, true},
        {1138, &ask_place_from_pools, 0, 1, false},
        {1143, &sort_classes_alphabetically, 1, 0, false},
        {1147, &default_comment_to_text, 0, 1, false},
        {1153, &resizable_forms, 1, 0, false},
    };
    // The flags are the program's own: they go back as they were for the tests after this one.
    std::vector<std::pair<std::uint8_t*, std::uint8_t>> kept;
    // Every value is saved before any row changes a flag, so flags that appear in several rows
    // (sound_on, rmb_mode) still go back to their values from before the test.
    for (const row& r : rows)
        kept.emplace_back(r.flag, *r.flag);
    for (const row& r : rows) {
        *r.flag = r.before;
        // The flag is cleared before each trigger, so a row that should not mark the game is not
        // blamed for a mark left by the row before it.
        game_modified = 0;
        f->menu_item(r.id)->trigger();
        EXPECT_EQ(*r.flag, r.after) << r.id;
        EXPECT_EQ(game_modified, r.marks_game ? 1 : 0) << r.id;
    }
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        *it->first = it->second;
    // A preference is written at once.
    const std::string preferences = program_folder_override + preferences_file_name;
    // The file is removed first and its absence asserted, so finding it afterwards proves that
    // item 1139 wrote it.
    remove_file(preferences);
    ASSERT_FALSE(path_is_readable_file(preferences));
    f->menu_item(1139)->trigger();
    EXPECT_TRUE(path_is_readable_file(preferences));
    // The folder override is cleared, so later tests use the normal program folder again.
    program_folder_override.clear();
}

TEST_F(menu_wiring_test, symbols_per_hex_and_display_items_change_the_games_draw_options) {
    auto f = std::make_unique<main_form>();
    f->create_window();
    struct row {
        int id;
        // The index into symbols_per_hex that the item acts on; rows for 1046 to 1054 show the
        // items for zooms 1 and 2 leaving zoom 0 alone.
        int zoom;
        std::uint8_t before, after;
    } rows[] = {
        {1038, 0, 4, 1},     {1039, 0, 104, 201}, {1040, 0, 201, 104}, // a choice keeps the overlay
        {1042, 0, 200, 201}, {1042, 0, 201, 200}, {1042, 0, 4, 104},   // the overlay flips
        {1046, 1, 1, 4},     {1048, 1, 101, 1},   {1050, 2, 200, 1},   {1054, 2, 1, 101},
    };
    // Each row changes the value only at its own zoom, and every item, including the overlay
    // flips, must mark the game as modified.
    for (const row& r : rows) {
        game_settings.symbols_per_hex[r.zoom] = r.before;
        game_modified = 0;
        f->menu_item(r.id)->trigger();
        EXPECT_EQ(game_settings.symbols_per_hex[r.zoom], r.after) << r.id << " from " << int(r.before);
        EXPECT_EQ(game_modified, 1);
    }
    // Item 1056 is triggered twice from 1, so draw_options[0] goes 1 to 2 and back to 1.
    game_settings.draw_options[0] = 1;
    f->menu_item(1056)->trigger();
    EXPECT_EQ(game_settings.draw_options[0], 2) << "grid hidden";
    f->menu_item(1056)->trigger();
    EXPECT_EQ(game_settings.draw_options[0], 1);
    // From 1, item 1061 gives 3, and item 1060 applied to that 3 gives 2; the second step starts
    // from the first step's result.
    game_settings.draw_options[4] = 1;
    f->menu_item(1061)->trigger();
    EXPECT_EQ(game_settings.draw_options[4], 3) << "markers hidden, pieces still shown";
    f->menu_item(1060)->trigger();
    EXPECT_EQ(game_settings.draw_options[4], 2);
    game_settings.draw_options[3] = 1;
    f->menu_item(1059)->trigger();
    EXPECT_EQ(game_settings.draw_options[3], 0);
}

TEST_F(menu_wiring_test, put_class_on_top_flags_the_chosen_class_in_each_hex) {
    // Pieces are placed in hexes 0 and 1 of a small 3 by 3 board.
    make_plain_board(3, 3);
    const auto make_class = [](const char* name) {
        const int c = add_class();
        // Class indexes come back as int, so they are cast before indexing class_array.
        set_name(game->class_array[static_cast<std::size_t>(c)].name, name);
        game->class_array[static_cast<std::size_t>(c)].symbol = 0;
        return c;
    };
    const int infantry = make_class("Infantry");
    const int guns = make_class("Guns");
    ASSERT_NE(infantry, guns);
    // The piece list is emptied, so indexes 0 to 3 are exactly the four pieces pushed below:
    // infantry and guns in hex 0, then infantry and guns in hex 1.
    game->piece_array.clear();
    for (const auto& [cls, hex] :
         {std::pair{infantry, 0}, std::pair{guns, 0}, std::pair{infantry, 1}, std::pair{guns, 1}}) {
        piece_struct p;
        p.class_index = cls;
        p.location = hex;
        game->piece_array.push_back(p);
    }
    game->piece_array.push_back(piece_struct{});
    // The guns belong to a player who hides them; the visitor asking sees the second only by a
    // hidden symbol, so it must not be pointed out by going on top.
    player_struct owner;
    set_name(owner.name, "Ann");
    owner.flags = player_flag_uses_hidden;
    game->player_array = {owner, player_struct{}};
    // The guns class belongs to player 0, Ann, whose flags turn on hidden use; player 1 is left at
    // its defaults.
    game->class_array[static_cast<std::size_t>(guns)].owner = 0;
    game->class_array[static_cast<std::size_t>(guns)].hidden_symbol = 0;
    game->piece_array[3].hidden = 2;
    current_player = -1;
    // Piece 0, an infantry piece, starts on top, so the test can see the flag taken off a piece
    // that is not of the chosen class.
    game->piece_array[0].flags = piece_flag_on_top;
    auto f = std::make_unique<main_form>();
    f->create_window();
    // The chooser hook is saved and put back after the trigger, so later tests get the real class
    // picker instead of this fixed answer.
    const auto chooser = get_unit_class_hook;
    get_unit_class_hook = [guns](int) { return guns; }; // the class chooser answered
    f->menu_item(1065)->trigger();
    get_unit_class_hook = chooser;
    EXPECT_EQ(game->piece_array[0].flags & piece_flag_on_top, 0);
    EXPECT_NE(game->piece_array[1].flags & piece_flag_on_top, 0);
    EXPECT_EQ(game->piece_array[3].flags & piece_flag_on_top, 0);
    EXPECT_EQ(game_modified, 1);
}

TEST_F(menu_wiring_test, about_opens_the_about_box_and_ok_closes_it) {
    auto f = std::make_unique<main_form>();
    f->create_window();
    bool shown = false;
    // The handler runs while the box is shown modal; clicking OK ends the box so the trigger can
    // return, and shown proves the box was opened.
    when_modal<AboutBox>([&shown](AboutBox& box) {
        shown = true;
        box.ok_button()->click();
    });
    f->menu_item(1158)->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(menu_wiring_test, a_help_item_is_offered_only_while_its_file_is_there) {
    const std::string folder = make_temp_folder();
    program_folder_override = folder + "/";
    auto f = std::make_unique<main_form>();
    f->create_window();
    auto open_help_menu = [&f] {
        // Invoking the aboutToShow signal runs whatever updates the items on opening, without
        // popping the menu up on screen.
        QMetaObject::invokeMethod(qobject_cast<QMenu*>(f->menu_item(1155)->parent()), "aboutToShow");
    };
    open_help_menu();
    EXPECT_FALSE(f->menu_item(1155)->isEnabled());
    EXPECT_FALSE(f->menu_item(1156)->isEnabled());
    ASSERT_TRUE(write_file_atomic(folder + "/zel2.hlp", byte_buffer{1, 2, 3})); // any letter case
    open_help_menu();
    EXPECT_TRUE(f->menu_item(1155)->isEnabled());
    // Only the first item's file exists at this point, so the second item stays disabled.
    EXPECT_FALSE(f->menu_item(1156)->isEnabled());
    // Chosen anyway while it is missing (the menu was not opened since), it says so.
    f->menu_item(1156)->setEnabled(true);
    f->menu_item(1156)->trigger();
    EXPECT_TRUE(responder.saw("Help", "ZEL2MAN.HLP"));

    // The user's guide beside the program: both items open it where their own file is missing.
    ASSERT_TRUE(write_file_atomic(folder + "/user-guide.html", byte_buffer{'<', 'p', '>'}));
    open_help_menu();
    EXPECT_TRUE(f->menu_item(1155)->isEnabled());
    EXPECT_TRUE(f->menu_item(1156)->isEnabled());
    // The responder is cleared, so shown() holds only what the two triggers below produce.
    responder.clear();
    f->menu_item(1155)->trigger();
    f->menu_item(1156)->trigger();
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].text, folder + "/zel2.hlp") << "its own file first";
    EXPECT_EQ(responder.shown()[1].kind, "document");
    EXPECT_EQ(responder.shown()[1].text, folder + "/user-guide.html");
    // Where nothing can show it, the box names the file that was tried and where it lies.
    responder.clear();
    // Opening documents is refused, so the fallback box must name the guide's full path rather
    // than the help file's name.
    responder.refuse_documents();
    f->menu_item(1156)->trigger();
    EXPECT_TRUE(responder.saw("Help", folder + "/user-guide.html"));
    EXPECT_FALSE(responder.saw("Help", "ZEL2MAN.HLP"));
    // Document opening is switched back on so later tests are not affected.
    responder.refuse_documents(false);
    program_folder_override.clear();
}

TEST_F(menu_wiring_test, new_game_asks_a_name_then_a_map_and_starts_an_empty_game_beside_it) {
    const std::string folder = make_temp_folder();
    // The demo game supplies Demo.MAP, the board the chooser answers with below.
    ASSERT_TRUE(make_demo_game(folder));
    new_game();
    // The test starts with no map loaded, so map_loaded afterwards proves the new game loaded one.
    free_map();
    current_game_path = folder + "/Old.OPS";
    auto f = std::make_unique<main_form>();
    f->create_window();
    // Cancelled: nothing changes.
    when_modal<edit_text_form>([](edit_text_form& e) { e.cancel_button()->click(); });
    f->menu_item(1001)->trigger();
    EXPECT_EQ(current_game_path, folder + "/Old.OPS");
    EXPECT_FALSE(map_loaded());

    when_modal<edit_text_form>([](edit_text_form& e) {
        EXPECT_EQ(e.windowTitle(), "Enter New Game Name");
        // Said inside the form too, and the form as wide as its title needs.
        const QLabel* label = e.findChild<QLabel*>("caption_label");
        EXPECT_TRUE(label && label->text() == "Enter New Game Name");
        EXPECT_GE(e.width(), e.fontMetrics().horizontalAdvance("Enter New Game Name") + 100);
        e.text_box()->setText("Skirmish");
        e.ok_button()->click();
    });
    // The next file chooser answers with the demo map, so no real dialog appears.
    responder.answer_text(folder + "/Demo.MAP");
    // With no linked board, the chooser starts in the home folder, which is checked just below.
    linked_map_path.clear();
    f->menu_item(1001)->trigger();
    EXPECT_TRUE(map_loaded());
    // The game file is named from the typed name and placed beside the chosen map: "Skirmish" with
    // the map in folder gives folder/Skirmish.OPS.
    EXPECT_EQ(current_game_path, folder + "/Skirmish.OPS");
    EXPECT_EQ(current_player, -1);
    EXPECT_EQ(game_modified, 0);

    // The map chooser starts in the user's own folder, or at the last board unless that lies
    // among the program's files.
    const auto chooser_folder = [this] {
        std::string last;
        for (const auto& d : responder.shown())
            if (d.kind == "chooser") last = d.folder;
        return last;
    };
    EXPECT_EQ(chooser_folder(), home_folder());
    struct row {
        std::string last_board, starts_in;
    };
    // A board in the temp folder starts the chooser there; a board under the program's demo folder
    // starts it in the home folder instead.
    for (const row& r :
         {row{folder + "/Demo.MAP", folder}, row{program_folder + "demo/Demo.MAP", home_folder()}}) {
        SCOPED_TRACE(r.last_board);
        game_modified = 0;
        linked_map_path = r.last_board;
        when_modal<edit_text_form>([](edit_text_form& e) {
            e.text_box()->setText("Again");
            e.ok_button()->click();
        });
        // The chooser is cancelled, so the new game stops after the name step and must leave
        // linked_map_path as it was.
        responder.answer_text(std::nullopt); // the chooser cancelled
        f->menu_item(1001)->trigger();
        EXPECT_EQ(chooser_folder(), r.starts_in);
        EXPECT_EQ(linked_map_path, r.last_board) << "cancelled: the board's link stays";
    }
    // The path is cleared so later tests do not start with this game open.
    current_game_path.clear();
}

TEST_F(menu_wiring_test, the_first_time_help_shows_at_a_new_game_until_its_box_is_ticked) {
    const std::string folder = make_temp_folder();
    ASSERT_TRUE(make_demo_game(folder));
    // Both the help file and the preferences file are read from and written to the temp folder.
    program_folder_override = folder + "/";
    // The help file as the installation has it: rich text, in the program folder.
    {
        const std::string rtf =
            R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0{\b Players} first.\par Then classes.})";
        ASSERT_TRUE(write_file_atomic(folder + "/first time help.rtf", byte_buffer(rtf.begin(), rtf.end())));
    }
    // The preference starts on, so the first new game must show the help.
    preferences.show_new_game_help = 1;
    new_game();
    free_map();
    auto f = std::make_unique<main_form>();
    f->create_window();
    auto start_new_game = [&](const char* name) {
        when_modal<edit_text_form>([name](edit_text_form& e) {
            e.text_box()->setText(name);
            e.ok_button()->click();
        });
        responder.answer_text(folder + "/Demo.MAP");
        f->menu_item(1001)->trigger();
        ASSERT_TRUE(map_loaded());
    };
    auto help = [] {
        new_game_help_form* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<new_game_help_form*>(w)) found = h;
        return found;
    };
    start_new_game("First");
    new_game_help_form* h = help();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    // The form is not modal, so the trigger returns while the help stays open.
    EXPECT_FALSE(h->isModal());
    EXPECT_EQ(h->windowTitle(), "Tips For Making a New Game");
    // The rich text is shown as plain text: the bold group loses its markup and the paragraph
    // break becomes a newline.
    EXPECT_EQ(h->rtb_1()->toPlainText(), "Players first.\nThen classes.");
    EXPECT_FALSE(h->checkbox_1()->isChecked());

    // Each click sets the preference at once; closing writes the file.
    h->checkbox_1()->click();
    EXPECT_EQ(preferences.show_new_game_help, 0);
    h->checkbox_1()->click();
    EXPECT_EQ(preferences.show_new_game_help, 1);
    h->checkbox_1()->click();
    // The file is removed, or was already absent, so only closing the form can make it readable
    // again.
    ASSERT_TRUE(remove_file(preferences_file_path()) || !path_is_readable_file(preferences_file_path()));
    h->close();
    EXPECT_FALSE(h->isVisible());
    const auto written = read_whole_file(preferences_file_path());
    ASSERT_TRUE(written && written->size() > 16);
    EXPECT_EQ((*written)[16], 0);

    // Not shown at the next new game, nor after a restart (the preferences read again).
    start_new_game("Second");
    // The same form object stays hidden through the next new game, since the preference is now 0.
    EXPECT_FALSE(h->isVisible());
    preferences.show_new_game_help = 1;
    // Setting 1 in memory and then loading must bring back the 0 written on close.
    load_preferences(screen_rect{0, 0, 1920, 1080});
    EXPECT_EQ(preferences.show_new_game_help, 0);
    start_new_game("Third");
    EXPECT_FALSE(h->isVisible());

    // The preference is set back on and the path and override are cleared for the tests after this
    // one.
    preferences.show_new_game_help = 1;
    program_folder_override.clear();
    current_game_path.clear();
}

TEST_F(menu_wiring_test, the_hammer_menu_opens_from_its_button_and_runs_the_menu_commands) {
    auto f = std::make_unique<main_form>();
    f->create_window();
    QMenu* hammer = f->hammer_popup_menu();
    ASSERT_NE(hammer, nullptr);
    // Clicking the new button pops up the hammer menu; it is hidden again before the action is
    // used.
    f->controls().new_button->click();
    EXPECT_TRUE(hammer->isVisible());
    hammer->hide();
    QAction* add_pieces = nullptr;
    for (QAction* a : hammer->actions())
        if (a->text() == "Add P&ieces") add_pieces = a;
    ASSERT_NE(add_pieces, nullptr);
    hammer->hide();
    add_pieces->trigger(); // as menu 1024: no classes yet
    EXPECT_TRUE(responder.saw("No Classes Defined"));
}

} // namespace

namespace {
TEST_F(menu_wiring_test, opening_the_menus_ticks_and_titles_the_option_items_by_their_values) {
    const std::string folder = make_temp_folder();
    program_folder_override = folder + "/";
    new_game();
    free_map();
    ASSERT_TRUE(make_demo_game(folder));
    ASSERT_TRUE(copy_file_replacing(folder + "/Demo.OPS", folder + "/Other.OPS"));
    // Clearing the recent list and saving the two games in order leaves Demo.OPS, saved last, as
    // the most recent.
    set_default_dirs(); // the recent games go to the program folder
    for (auto& r : recent_games)
        r.clear();                                         // none of an earlier test's
    for (const char* name : {"/Other.OPS", "/Demo.OPS"}) { // the demo game first
        current_game_path = folder + name;
        ASSERT_TRUE(save_recent_games());
    }
    startup_command_line = "0";
    // The log-on form is answered by logging in as a visitor, so creating the window goes on
    // without a dialog; map_loaded then confirms a game was opened.
    log_on_form_hook = [] { log_in_as_visitor(); };
    auto f = std::make_unique<main_form>();
    f->create_window();
    QCoreApplication::processEvents();
    ASSERT_TRUE(map_loaded());
    auto open_menus = [&f] {
        // The aboutToShow signal is emitted for the menus holding these four items, so their ticks
        // and titles are refreshed from the current values.
        for (int id : {1001, 1038, 1084, 1138})
            QMetaObject::invokeMethod(qobject_cast<QMenu*>(f->menu_item(id)->parent()), "aboutToShow");
    };
    auto ticked = [&f](int id) { return f->menu_item(id)->isChecked(); };
    auto title = [&f](int id) {
        return qobject_cast<QMenu*>(f->menu_item(id)->parent())->title().toStdString();
    };

    // Symbols per hex 1 / 1C over the stack / 4, the markers shown, right button in Place mode.
    game_settings.symbols_per_hex[0] = 1, game_settings.symbols_per_hex[1] = 201,
    game_settings.symbols_per_hex[2] = 4;
    game_settings.draw_options[4] = 1;
    rmb_mode = 6;
    ask_remove_to_pool = 0;
    open_menus();
    // The submenu title reads the three zoom values: 1, 201 and 4 give "1/1C/4".
    EXPECT_EQ(qobject_cast<QMenu*>(f->menu_item(1038)->parent()->parent())->title().toStdString(),
              "Symbols per Hex: 1/1C/4");
    const struct {
        int id;
        bool on;
    } ticks[] = {{1038, true},  {1039, false}, {1042, false}, {1045, true},  {1048, true},  {1052, true},
                 {1054, false}, {1060, true},  {1061, true},  {1087, true},  {1084, false}, {1086, false},
                 {1089, false}, {1090, false}, {1092, false}, {1093, false}, {1138, true},  {1139, false}};
    for (const auto& t : ticks)
        EXPECT_EQ(ticked(t.id), t.on) << t.id;
    EXPECT_EQ(title(1087), "Right Mouse Button: (Place Pieces)");
    // The File menu ends with the two recent games.
    QMenu* file = qobject_cast<QMenu*>(f->menu_item(1010)->parent());
    std::vector<std::string> shown;
    for (QAction* a : file->actions())
        if (a->isVisible() && !a->isSeparator()) shown.push_back(a->text().toStdString());
    ASSERT_GE(shown.size(), 2u);
    // The last two visible entries are the recent games, the most recently saved first.
    EXPECT_EQ(std::vector<std::string>(shown.end() - 2, shown.end()),
              (std::vector<std::string>{folder + "/Demo.OPS", folder + "/Other.OPS"}));
    EXPECT_FALSE(f->menu_item(1012)->isVisible());

    // Markers hidden, overlay off at zoom 2, normal right button.
    game_settings.draw_options[4] = 3;
    game_settings.symbols_per_hex[1] = 200;
    // The second round changes three values and opens the menus again, so the ticks and the
    // right-button title must follow the new values.
    rmb_mode = 0;
    open_menus();
    EXPECT_FALSE(ticked(1061));
    EXPECT_FALSE(ticked(1048));
    EXPECT_TRUE(ticked(1084));
    EXPECT_FALSE(ticked(1087));
    EXPECT_EQ(title(1084), "Right Mouse Button (Normal)");

    // The hooks, startup line, flags, override and recent list are reset, so later tests start as
    // before.
    log_on_form_hook = nullptr;
    startup_command_line.clear();
    rmb_mode = 0;
    ask_remove_to_pool = 1;
    program_folder_override.clear();
    current_game_path.clear();
    for (auto& r : recent_games)
        r.clear();
}
} // namespace
