/*
 * Drives the main window through a GoogleTest fixture. Each case builds a main_form for a given
 * command line and lets queued events run. It then checks the toolbar buttons, the menus, how
 * startup reads settings and recent games, the closing dialogs, and the settings file written on
 * exit. The fixture gives each case a fresh temporary program folder, so no case reads settings
 * another wrote, and its TearDown puts back the global hooks and values a case may replace.
 * Message boxes take scripted answers, which must be queued before the call that raises them and
 * in the order the boxes appear.
 */
#include "test_support.h"

#include "data/game_file.h"
#include "data/view_state.h"
#include "mainwin/colour_table.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/map_hooks.h"
#include "mainwin/settings_files.h"
#include "platform/app_services.h"
#include "platform/files.h"
#include "ui_main_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {
// Builds on fresh_game_test, so each case starts from that fixture's fresh game; this fixture adds
// the per-case program folder and a factory for the window.
class main_form_test : public fresh_game_test {
protected:
    // The settings files of each case live in a folder of its own.
    void SetUp() override {
        fresh_game_test::SetUp();
        // The trailing slash matters: cases join file names straight onto this string, as in
        // folder + "ZEL_DFLT.LST".
        program_folder_override = make_temp_folder() + "/";
    }
    // The command line goes into the global before the form exists, because the form acts on it
    // while it is created or in the events processed right after. By the time this returns,
    // startup work such as opening a recent game has already run.
    std::unique_ptr<main_form> make_form(const std::string& command_line = {}) {
        startup_command_line = command_line;
        auto f = std::make_unique<main_form>();
        f->create_window();
        QCoreApplication::processEvents();
        return f;
    }
    // Restores each global the cases replace. The front program starter goes back to
    // start_program_file, so a lambda that captured one case's locals does not outlive that case.
    void TearDown() override {
        open_game_hook = nullptr;
        startup_command_line.clear();
        front_program_starter = start_program_file;
        info_panel_height = info_panel_width = -1;
        program_folder_override.clear();
    }
};

TEST_F(main_form_test, at_start_only_the_open_button_is_usable) {
    auto f = make_form();
    struct expected {
        const char* name;
        bool visible;
        bool enabled;
    };
    const expected table[] = {
        {"open_button", true, true},      {"save_button", true, false},     {"zoom_in_button", true, false},
        {"zoom_out_button", true, false}, {"redraw_button", true, false},   {"undo_button", true, false},
        {"ok_button", true, false},       {"roll_die_button", false, true}, {"comment_button", false, true},
        {"cycle_button", false, true},    {"new_button", false, true},      {"goto_button", false, true},
        {"ScreenShot", false, true},      {"gen_1", false, false},          {"gen_2", false, false},
        {"gen_3", false, false},
    };
    // ASSERT_NE ends the case at a missing button name, before the following lines would
    // dereference a null pointer.
    for (const auto& e : table) {
        QToolButton* b = f->picture_button(e.name);
        ASSERT_NE(b, nullptr) << e.name;
        EXPECT_EQ(b->isVisible(), e.visible) << e.name;
        EXPECT_EQ(b->isEnabled(), e.enabled) << e.name;
    }
    EXPECT_EQ(f->picture_button("open_button")->toolTip(), "Load a saved game");
    EXPECT_EQ(f->picture_button("ok_button")->property("control_id").toInt(), 120);
    // Creating the window also publishes it through the global main_window.
    EXPECT_EQ(main_window, f.get());
    // No game: the game menus are gone, Save and Save As are disabled.
    EXPECT_FALSE(f->menu().menus.at(menu_game)->menuAction()->isVisible());
    EXPECT_TRUE(f->menu().menus.at(menu_file)->menuAction()->isVisible());
    EXPECT_FALSE(f->menu_item(1005)->isEnabled());
    EXPECT_EQ(f->menu_item(1003)->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(f->menu_item(1008)->shortcut(), QKeySequence("Ctrl+Q"));
    // show_game_menus alone is enough to make the game menu visible and enable item 1006, with no
    // game loaded.
    f->show_game_menus();
    EXPECT_TRUE(f->menu().menus.at(menu_game)->menuAction()->isVisible());
    EXPECT_TRUE(f->menu_item(1006)->isEnabled());

    // What a user sees at start.
    QString shot = QString::fromStdString(screenshot_path("main-window.png"));
    // The grab is saved for people to look at; nothing compares it.
    f->grab().save(shot);
}

// Builds a recent-games list of three empty game files and checks which entry a command line
// opens. Only a digit naming one of the three entries opens anything, and "21" opens entry 2, so
// only the first character is taken.
TEST_F(main_form_test, command_line_digit_opens_that_recent_game) {
    std::string folder = make_temp_folder();
    program_folder_override = folder + "/";
    QFile list(QString::fromStdString(folder + "/LASTGAME.LST"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    for (int i = 0; i < 3; ++i) {
        std::string game_path = folder + "/game" + std::to_string(i) + ".OPS";
        QFile file(QString::fromStdString(game_path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Writing size() + 1 bytes from c_str() keeps each path's terminating NUL, which separates
        // the paths in the list file.
        list.write(game_path.c_str(), static_cast<qint64>(game_path.size()) + 1);
    }
    list.close();
    struct row {
        const char* command_line;
        int opened; // index of the recent game opened, -1 none
    };
    const row table[] = {{"2", 2}, {"0", 0}, {"3", -1}, {"7", -1}, {"x", -1}, {"", -1}, {"21", 2}};
    for (const auto& r : table) {
        int opened = -1;
        // The hook records which recent entry was being opened and returns true so the open counts
        // as done. After each form is made, recent_game_to_open must be back at -1.
        open_game_hook = [&] {
            opened = recent_game_to_open;
            return true;
        };
        // Each row makes a new form; the previous one is destroyed when f leaves scope at the end
        // of the loop body.
        auto f = make_form(r.command_line);
        EXPECT_EQ(opened, r.opened) << "command line \"" << r.command_line << "\"";
        EXPECT_EQ(recent_game_to_open, -1);
    }
    program_folder_override.clear();
}

// The first scripted answer goes to the unsaved-game prompt, the second to the exit question.
// Cancel at the prompt asks nothing more. No then Cancel keeps the window, but by then the info
// page windows are already closed. No then OK exits and frees the game.
TEST_F(main_form_test, closing_with_unsaved_changes) {
    struct row {
        const char* what;
        std::vector<box_answer> answers;
        bool stays_open;
        int exit_questions;
    };
    const row table[] = {
        {"cancel the save prompt", {box_answer::cancel}, true, 0},
        {"no save, cancel exit", {box_answer::no, box_answer::cancel}, true, 1},
        {"no save, exit", {box_answer::no, box_answer::ok}, false, 1},
    };
    for (const auto& r : table) {
        auto f = make_form();
        scripted_responder answers;
        for (auto a : r.answers)
            answers.answer(a);
        std::string started;
        front_program_starter = [&](const std::string& p) {
            started = p;
            return true;
        };
        // A QPointer turns null when its widget is deleted, which is how the case sees the form
        // close its info page windows.
        QPointer<QWidget> info_window = new QWidget(f.get());
        info_page_windows[3] = info_window;
        // Marking the game modified is what brings up the "Current Game Not Saved!" prompt.
        game_modified = 1;
        f->close();
        EXPECT_EQ(f->isVisible(), r.stays_open) << r.what;
        EXPECT_EQ(answers.count("Current Game Not Saved!"), 1) << r.what;
        EXPECT_EQ(answers.count("Confirmation", "Really want to exit?"), r.exit_questions) << r.what;
        if (r.exit_questions == 1 && r.stays_open) {
            EXPECT_TRUE(info_window.isNull()) << r.what;
        }
        if (!r.stays_open) {
            EXPECT_TRUE(game->class_array.empty()) << "the game is freed on exit";
        }
        // An exit frees the game's arrays, so a new game is made before the next row.
        new_game();
    }
}

// Runs two exits, the first with no zel2.exe in the program folder and the second with one; only
// the second must start the front program, and with its full path.
TEST_F(main_form_test, exit_starts_the_front_program_only_when_it_is_there) {
    std::string folder = make_temp_folder();
    auto f = make_form();
    std::string started;
    front_program_starter = [&](const std::string& p) {
        started = p;
        return true;
    };
    // Set after the form is made, because startup sets program_folder from the override and would
    // replace an earlier value.
    program_folder = folder + "/";
    // The OK answers the exit question that close() raises.
    responder.answer(box_answer::ok);
    f->close();
    EXPECT_TRUE(started.empty());

    auto g = make_form();
    program_folder = folder + "/";
    // An empty file is enough, since only its presence counts.
    QFile exe(QString::fromStdString(folder + "/zel2.exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    responder.answer(box_answer::ok);
    g->close();
    EXPECT_EQ(started, folder + "/zel2.exe");
}

// Registers one deck and one hand window and posts user event 5. Once processEvents delivers the
// event, both widgets are deleted and the deck slot reads null.
TEST_F(main_form_test, user_events_close_card_windows) {
    auto f = make_form();
    QPointer<QWidget> deck = new QWidget(f.get());
    QPointer<QWidget> hand = new QWidget(f.get());
    deck_windows[4] = deck;
    hand_windows[19] = hand;
    f->post_user_event(5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(deck.isNull());
    EXPECT_TRUE(hand.isNull());
    EXPECT_TRUE(deck_windows[4].isNull());
}
// Writes a 32-byte settings file before the form starts. After a move and an exit, it reads the
// file back and checks the stored place and panel sizes.
TEST_F(main_form_test, start_up_reads_the_settings_and_exit_writes_them) {
    const std::string folder = program_folder_override;
    // Window at 30,20 of 700 x 500, panels 60 high and 250 wide.
    QFile prefs(QString::fromStdString(folder + "ZEL_DFLT.LST"));
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    const auto stored = bytes({1, 50, 10, 10, 7,  2, 1,   1, 0, 0, 1, 2, 0, 76, 181, 232,
                               0, 0,  30, 0,  20, 2, 200, 2, 0, 0, 0, 0, 0, 60, 1,   0});
    prefs.write(reinterpret_cast<const char*>(stored.data()), static_cast<qint64>(stored.size()));
    prefs.close();
    // The startup build of the colour table overwrites this value, so the check below proves the
    // table was built.
    colour_table[255][0] = 1;

    auto f = make_form();
    EXPECT_EQ(program_folder, folder);
    // The place is the client area's, whatever frame a window manager draws about it.
    EXPECT_EQ(f->geometry().topLeft(), QPoint(30, 20));
    EXPECT_EQ(f->frame_size(), QSize(700, 500));
    EXPECT_EQ(colour_table[255][0], 204) << "the colour table is built at start";
    EXPECT_EQ(f->controls().unit_info_box->height(), 60);

    // Moves the window to 40,25 keeping its size, and lets the move through before close() saves
    // the place.
    f->setGeometry(QRect(QPoint(40, 25), f->size()));
    QCoreApplication::processEvents();
    responder.answer(box_answer::ok);
    f->close();
    auto saved = read_whole_file(folder + "ZEL_DFLT.LST");
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->size(), 32u);
    const QWidget* hex = f->controls().hex_info_box;
    // Bytes 17 to 24 hold x, y, width and height, each as a high and a low digit in base 250: 0,40
    // is 40, 0,25 is 25, and 2,200 is 2 * 250 + 200 = 700.
    EXPECT_EQ(bytes({(*saved)[17], (*saved)[18], (*saved)[19], (*saved)[20], (*saved)[21], (*saved)[22],
                     (*saved)[23], (*saved)[24]}),
              bytes({0, 40, 0, 25, 2, 200, 2, 0}));
    // The panel sizes use the same two-digit form: bytes 28 and 29 hold the hex panel's height,
    // and bytes 30 and 31 its width.
    EXPECT_EQ((*saved)[28] * 250 + (*saved)[29], hex->height());
    EXPECT_EQ((*saved)[30] * 250 + (*saved)[31], hex->width());
}

// Stores a window place, starts the form and checks where it lands. One run leaves the window
// maximized, and the next start must come up maximized with the normal place kept.
TEST_F(main_form_test, the_window_comes_back_whole_on_the_screen_and_maximized_as_it_was_left) {
    const std::string folder = program_folder_override;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Writes the first 17 bytes of a full file and then the four values, each as v / 250 and v %
    // 250; 3000 becomes 12, 0 and 700 becomes 2, 200.
    auto write_place = [&folder](int x, int y, int w, int h) {
        auto stored = bytes({1, 50, 10, 10, 7, 2, 1, 1, 0, 0, 1, 2, 0, 76, 181, 232, 0});
        for (int v : {x, y, w, h}) {
            stored.push_back(static_cast<std::uint8_t>(v / 250));
            stored.push_back(static_cast<std::uint8_t>(v % 250));
        }
        QFile prefs(QString::fromStdString(folder + "ZEL_DFLT.LST"));
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write(reinterpret_cast<const char*>(stored.data()), static_cast<qint64>(stored.size()));
    };
    // reset() destroys the form after its exit, before the next make_form builds another.
    auto exit = [this](std::unique_ptr<main_form>& f) {
        responder.answer(box_answer::ok); // "Really want to exit?"
        f->close();
        QCoreApplication::processEvents();
        f.reset();
    };
    // Kept far off the screen, or larger than it: the whole frame comes back onto it.
    for (const QRect stored : {QRect(5000, 5000, 700, 500), QRect(0, 0, 3000, 2000)}) {
        write_place(stored.x(), stored.y(), stored.width(), stored.height());
        auto f = make_form();
        EXPECT_TRUE(area.contains(f->frameGeometry())) << stored.x() << "," << stored.y();
        exit(f);
    }
    // Left maximized: it starts maximized, and its normal place is kept meanwhile.
    write_place(30, 20, 700, 500);
    {
        auto f = make_form();
        // Read before maximizing, so it is the normal client corner, which the preferences must
        // still hold after an exit from the maximized state.
        const QPoint normal = f->geometry().topLeft(); // the client's corner
        f->showMaximized();
        QCoreApplication::processEvents();
        exit(f);
        EXPECT_EQ(preferences.window_x, normal.x());
        EXPECT_EQ(preferences.window_y, normal.y());
        EXPECT_EQ(preferences.window_width, 700);
        EXPECT_EQ(preferences.window_height, 500);
    }
    auto f = make_form();
    EXPECT_TRUE(f->isMaximized());
    // Leaving the maximized state must give back the stored 700 by 500. Exiting while normal
    // clears the maximized state for the following start.
    f->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->frame_size(), QSize(700, 500));
    exit(f);
    EXPECT_FALSE(make_form()->isMaximized());
}

// With no settings file in the fresh folder, the form writes a full default one and sizes itself
// to four fifths of the work area; on a 1920 by 1040 area that is 1536 by 832.
TEST_F(main_form_test, a_first_start_writes_the_default_preferences) {
    auto f = make_form();
    auto saved = read_whole_file(program_folder_override + "ZEL_DFLT.LST");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->size(), 32u);
    // Four fifths of the screen's work area, centred.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(f->frame_size(), QSize(area.width() * 4 / 5, area.height() * 4 / 5));
    // Only the horizontal centre is compared, allowing for the frame's extra width.
    EXPECT_LE(std::abs(f->frameGeometry().center().x() - area.center().x()), frame_extra_width);
}
} // namespace

namespace {
// A request narrower than allowed is clamped to main_form_min_width. At 900 by 700, the hex panel
// ends 10 pixels inside the frame, the unit panel stays within its bounds, and the view size
// globals follow the map frame.
TEST_F(main_form_test, resizing_the_window_lays_out_its_controls) {
    auto f = make_form();
    f->resize(300, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->frame_size().width(), main_form_min_width);
    f->resize(900, 700);
    QCoreApplication::processEvents();
    auto& ui = f->controls();
    EXPECT_EQ(ui.hex_info_box->geometry().right() + 1, f->frame_size().width() - 10);
    EXPECT_GE(ui.unit_info_box->height(), info_box_min_height);
    EXPECT_LE(ui.unit_info_box->height(), info_box_max_height);
    EXPECT_EQ(view_width, ui.mapscreen_frame->width());
    EXPECT_EQ(view_height, ui.mapscreen_frame->height());
    EXPECT_TRUE(ui.hex_info_box->isVisible());
}
} // namespace
