/*
 * Tests the three settings files and the folders they live in: ZEL_DFLT.LST holds the preferences
 * as a fixed 32-byte record, LASTGAME.LST holds the recent games as NUL-terminated paths, and
 * ZEL_DIRS.LST holds five default folders separated by ';'. The settings_test fixture points
 * program_folder_override at a fresh temporary folder before calling set_default_dirs, so every
 * read and write lands there. It also clears the recent list and several options so each test
 * starts from a known state. Write failures are injected with set_write_failure_after, and each
 * dialog is counted through responder. The program_folders tests change environment variables
 * through scoped_env to check where the settings folder and the program's files are looked for.
 */
#include "test_support.h"

#include "data/game_file.h"
#include "data/options.h"
#include "mainwin/settings_files.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <tuple>

#include <string>
#include <vector>

namespace {
// Work area at the origin, 1024 x 768, shared by every load_preferences call and by the
// window-fitting table; the default window sizes checked below are derived from it.
const screen_rect screen{0, 0, 1024, 768};

// Each test gets its own empty program folder; tests that need a file write it there with write or
// write_text before loading.
class settings_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        // The trailing slash lets every path be built as folder + name, and it matches the form
        // that program_folder and the default paths are compared against.
        folder = make_temp_folder() + "/";
        program_folder_override = folder;
        // set_default_dirs can change the current folder (folders_file_entries_and_their_fallbacks
        // checks that it does), so the folder is saved here and restored in TearDown.
        saved_cwd = QDir::currentPath();
        // This must come after the override is set, or it would resolve the real program folder
        // instead of the temporary one.
        set_default_dirs();
        for (auto& r : recent_games)
            r.clear();
        current_game_path.clear();
        // -1 is the "not remembered" state that out_of_range_preference_bytes_take_their_defaults
        // and unremembered_panels_and_a_window_left_of_the_screen_read_back_sensibly expect after
        // loading.
        info_panel_height = info_panel_width = -1;
        default_comment_to_text = autosave_on = resizable_forms = 0;
        // Cleared last so that count and shown in each test see only that test's dialogs, not any
        // raised by set_default_dirs above.
        responder.clear();
    }
    // set_write_failure_after(-1) switches the injected failure off, as
    // a_failed_preferences_write_keeps_the_old_file does by hand, so a test that stops early
    // cannot leave later writes failing.
    void TearDown() override {
        program_folder_override.clear();
        set_write_failure_after(-1);
        QDir::setCurrent(saved_cwd);
    }
    // Writes the bytes raw, with no encoding. An ASSERT failure here only returns from this
    // helper; the calling test carries on.
    void write(const std::string& name, const std::vector<std::uint8_t>& data) {
        QFile f(QString::fromStdString(folder + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
    }
    void write_text(const std::string& name, const std::string& text) {
        write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // A file that cannot be read comes back as an empty vector, so a missing file compares equal
    // to no bytes instead of failing.
    std::vector<std::uint8_t> read(const std::string& name) {
        auto d = read_whole_file(folder + name);
        return d ? *d : std::vector<std::uint8_t>{};
    }
    // Creates or truncates an empty file and returns its full path. The recent-list tests need the
    // paths to exist, since deleted games are dropped on load.
    std::string touch(const std::string& name) {
        QFile f(QString::fromStdString(folder + name));
        f.open(QIODevice::WriteOnly);
        return folder + name;
    }
    // mkpath also makes missing parents. Tests also use it to put a folder where a settings file
    // is expected, so the file exists but cannot be opened.
    void mkdir(const std::string& name) { QDir().mkpath(QString::fromStdString(folder + name)); }

    std::string folder;
    QString saved_cwd;
};

// The defaults as the preferences file holds them, for a 1024 x 768 work area: the 620 x 440
// window centred at (202, 164); no panel size remembered (249 249).
const std::vector<std::uint8_t> default_preference_bytes =
    bytes({1, 50, 10,  10, 7,  2, 1,  1, 0,   0, 1, 2, 0,   76,  181, 232,
           1, 0,  102, 0,  77, 3, 69, 2, 114, 0, 0, 0, 249, 249, 249, 249});

// rmb_mode and sort_classes_alphabetically are set to non-default values first, so the checks show
// that load_preferences overwrote them rather than left them.
TEST_F(settings_test, missing_preferences_file_is_created_with_the_defaults_at_once) {
    ASSERT_FALSE(QFile::exists(QString::fromStdString(folder + "ZEL_DFLT.LST")));
    rmb_mode = 4;
    sort_classes_alphabetically = 0;
    load_preferences(screen);
    EXPECT_EQ(read("ZEL_DFLT.LST"), default_preference_bytes);
    EXPECT_EQ(rmb_mode, 0);
    EXPECT_EQ(sort_classes_alphabetically, 1);
    EXPECT_EQ(combat_options, 2);
    // Four fifths of the 1024 x 768 work area, centred.
    EXPECT_EQ(preferences.window_x, 102);
    EXPECT_EQ(preferences.window_width, 819);
    // Creating the missing file raises no dialog.
    EXPECT_TRUE(responder.shown().empty());
}

// Reads a full 32-byte file written by hand, checks the fields it sets, then saves and compares
// the bytes.
TEST_F(settings_test, preferences_read_by_hand_written_bytes_and_round_trip) {
    // 600 dpi, aspect 12/9, settings 5 and 3, all four pool flags (stored as 9 = set), sort off,
    // combat 6, right button mode 3, colour 10 20 30, no help, window 100,50 800x600, comment to
    // text, autosave 15, resizable, panels 90 high and 300 wide.
    write("ZEL_DFLT.LST", bytes({2, 100, 12,  9, 5,  3, 9,  1, 1,   1, 0,  6, 3, 10, 20, 30,
                                 0, 0,   100, 0, 50, 3, 50, 2, 100, 1, 15, 1, 0, 90, 1,  50}));
    load_preferences(screen);
    EXPECT_EQ(preferences.print_resolution, 600);
    EXPECT_EQ(preferences.aspect_width, 12);
    EXPECT_EQ(preferences.aspect_height, 9);
    EXPECT_EQ(preferences.print_setting_1, 5);
    EXPECT_EQ(preferences.print_setting_2, 3);
    EXPECT_EQ(ask_place_from_pools, 1);
    EXPECT_EQ(auto_remove_to_pool, 1);
    EXPECT_EQ(sort_classes_alphabetically, 0);
    EXPECT_EQ(combat_options, 6);
    EXPECT_EQ(rmb_mode, 3);
    EXPECT_EQ(preferences.form_colour[0], 10);
    EXPECT_EQ(preferences.form_colour[2], 30);
    EXPECT_EQ(preferences.show_new_game_help, 0);
    EXPECT_EQ(preferences.window_x, 100);
    EXPECT_EQ(preferences.window_y, 50);
    EXPECT_EQ(preferences.window_width, 800);
    EXPECT_EQ(preferences.window_height, 600);
    EXPECT_EQ(default_comment_to_text, 1);
    EXPECT_EQ(autosave_on, 15);
    EXPECT_EQ(resizable_forms, 1);
    EXPECT_EQ(info_panel_height, 90);
    EXPECT_EQ(info_panel_width, 300);

    // Saved straight after loading: every byte comes back as read except the pool byte read as 9,
    // which is written back as 1.
    ASSERT_TRUE(save_preferences());
    EXPECT_EQ(read("ZEL_DFLT.LST"), bytes({2, 100, 12,  9, 5,  3, 1,  1, 1,   1, 0,  6, 3, 10, 20, 30,
                                           0, 0,   100, 0, 50, 3, 50, 2, 100, 1, 15, 1, 0, 90, 1,  50}));
}

TEST_F(settings_test, short_preferences_files_keep_the_defaults_of_the_rest) {
    // A complete file whose values differ from the defaults wherever a field is checked; each row
    // writes only its first size bytes.
    const std::vector<std::uint8_t> full =
        bytes({2, 100, 12,  9, 5,  3, 0,  0, 1,   1, 0,  6, 3, 10, 20, 30,
               0, 0,   100, 0, 50, 3, 50, 2, 100, 1, 15, 1, 0, 90, 1,  50});
    struct row {
        std::size_t size;
        bool colour_read, window_read, tail_read;
    };
    // Each row gives a file length and which groups of fields a file that long reaches: 13 bytes
    // reach none of them, 16 reach the colour, 25 add the window, and 32 add the tail options.
    const row table[] = {
        {13, false, false, false}, {16, true, false, false}, {25, true, true, false}, {32, true, true, true}};
    for (const auto& r : table) {
        write("ZEL_DFLT.LST",
              std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<long>(r.size)));
        // Set before each load to non-default values, so the checks can tell a field reset to its
        // default from one left alone. The colour and the help flag are reset to defaults when
        // their bytes are missing. autosave_on, default_comment_to_text and info_panel_height keep
        // these values instead.
        preferences.form_colour[0] = 1;
        preferences.show_new_game_help = 0;
        default_comment_to_text = 0;
        autosave_on = 35;
        info_panel_height = 44;
        load_preferences(screen);
        SCOPED_TRACE(r.size);
        EXPECT_EQ(rmb_mode, 3); // every row holds the first 13 bytes
        EXPECT_EQ(auto_place_from_pool, 1);
        // 76, 181, 232 are the default colour bytes of default_preference_bytes, which the colour
        // takes again when the file stops before it.
        EXPECT_EQ(preferences.form_colour[0], r.colour_read ? 10 : 76);
        EXPECT_EQ(preferences.form_colour[1], r.colour_read ? 20 : 181);
        EXPECT_EQ(preferences.form_colour[2], r.colour_read ? 30 : 232);
        // The help flag is read from a file of at least 17 bytes; the shorter rows leave it at its
        // default of 1, not at the 0 set above.
        EXPECT_EQ(preferences.show_new_game_help, r.size >= 17 ? 0 : 1);
        // The unread window falls back to the defaults for the 1024 x 768 work area: 819 x 614
        // centred at 102, 77.
        EXPECT_EQ(preferences.window_x, r.window_read ? 100 : 102);
        EXPECT_EQ(preferences.window_y, r.window_read ? 50 : 77);
        EXPECT_EQ(preferences.window_width, r.window_read ? 800 : 819);
        EXPECT_EQ(preferences.window_height, r.window_read ? 600 : 614);
        EXPECT_EQ(autosave_on, r.tail_read ? 15 : 35);
        EXPECT_EQ(default_comment_to_text, r.tail_read ? 1 : 0);
        EXPECT_EQ(info_panel_height, r.tail_read ? 90 : 44);
        // Loading a short file leaves it at its length; it is not padded out with the defaults.
        EXPECT_EQ(read("ZEL_DFLT.LST").size(), r.size) << "reading does not rewrite the file";
    }
}

TEST_F(settings_test, out_of_range_preference_bytes_take_their_defaults) {
    // rmb 9, sort 5, help 7, comment 3, autosave 200, resizable 2, panel pair with a marker digit.
    write("ZEL_DFLT.LST", bytes({1, 50, 10, 10, 7, 2, 0,   0, 0,   0, 5,   2, 9,   76, 181, 232,
                                 7, 0,  0,  0,  0, 2, 120, 1, 190, 3, 200, 2, 250, 0,  255, 255}));
    // Set to 50 first so the -1 results show that the marked panel bytes reset both sizes to "not
    // remembered".
    info_panel_height = info_panel_width = 50;
    load_preferences(screen);
    EXPECT_EQ(rmb_mode, 0);
    EXPECT_EQ(sort_classes_alphabetically, 1);
    EXPECT_EQ(preferences.show_new_game_help, 1);
    EXPECT_EQ(default_comment_to_text, 0);
    EXPECT_EQ(autosave_on, 0);
    EXPECT_EQ(resizable_forms, 0);
    EXPECT_EQ(info_panel_height, -1);
    EXPECT_EQ(info_panel_width, -1);
}

TEST_F(settings_test, every_right_button_mode_and_stored_option_comes_back_after_a_restart) {
    // Each row names one byte index of the file and the option stored there, the value written,
    // and the value expected after reloading.
    struct row {
        const char* what;
        std::size_t at;           // the byte of the preferences file
        std::uint8_t* option;     // the option it holds
        std::uint8_t value, back; // written to the file, read back
    };
    // Rows 7 for the right-button mode and 61 for autosave are out of range. save_preferences
    // still writes them into their byte, but load_preferences turns them back to 0.
    const row rows[] = {
        {"right button: popup", 12, &rmb_mode, 0, 0},
        {"right button: move pieces", 12, &rmb_mode, 1, 1},
        {"right button: zoom in or out", 12, &rmb_mode, 2, 2},
        {"right button: single line of sight", 12, &rmb_mode, 3, 3},
        {"right button: area line of sight", 12, &rmb_mode, 4, 4},
        {"right button: redraw", 12, &rmb_mode, 5, 5},
        {"right button: place pieces", 12, &rmb_mode, 6, 6},
        {"right button: no such mode", 12, &rmb_mode, 7, 0},
        {"sort classes off", 10, &sort_classes_alphabetically, 0, 0},
        {"comments to text", 25, &default_comment_to_text, 1, 1},
        {"autosave every hour", 26, &autosave_on, 60, 60},
        {"autosave past an hour", 26, &autosave_on, 61, 0},
        {"resizable forms", 27, &resizable_forms, 1, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Loading first each time puts every other option back to what the file holds, so only
        // this row's option differs before the save.
        load_preferences(screen);
        *r.option = r.value;
        ASSERT_TRUE(save_preferences());
        EXPECT_EQ(read("ZEL_DFLT.LST")[r.at], r.value) << "the byte the file holds";
        *r.option = 99;
        load_preferences(screen); // a restart
        EXPECT_EQ(*r.option, r.back);
    }
}

// Negative window coordinates are saved as zero bytes at indices 17 to 20, and an unremembered
// height is saved with a remembered width in the last four bytes.
TEST_F(settings_test, unremembered_panels_and_a_window_left_of_the_screen_read_back_sensibly) {
    load_preferences(screen);
    info_panel_height = -1;
    info_panel_width = 250;
    preferences.window_x = -8;
    preferences.window_y = -3;
    ASSERT_TRUE(save_preferences());
    auto b = read("ZEL_DFLT.LST");
    ASSERT_EQ(b.size(), 32u);
    EXPECT_EQ(bytes({b[17], b[18], b[19], b[20]}), bytes({0, 0, 0, 0}));
    EXPECT_EQ(bytes({b[28], b[29], b[30], b[31]}), bytes({249, 249, 1, 0}));
    // Changed before reloading, so reading 250 back proves the width came from the file.
    info_panel_width = 7;
    load_preferences(screen);
    EXPECT_EQ(info_panel_height, -1);
    EXPECT_EQ(info_panel_width, 250);
    EXPECT_EQ(preferences.window_x, 0);
    EXPECT_EQ(preferences.window_y, 0);
}

TEST_F(settings_test, a_failed_preferences_write_keeps_the_old_file) {
    load_preferences(screen);
    rmb_mode = 5;
    // The injected failure stays on for both saves; each returns false.
    set_write_failure_after(3);
    EXPECT_FALSE(save_preferences());
    EXPECT_FALSE(save_preferences());
    set_write_failure_after(-1);
    // The file written by the first load is untouched after both failed saves.
    EXPECT_EQ(read("ZEL_DFLT.LST"), default_preference_bytes);
    // Two failed saves raise the "Settings Not Saved" dialog only once.
    EXPECT_EQ(responder.count("Settings Not Saved", "ZEL_DFLT.LST\n\r(No space left on device)"), 1);
}

TEST(fit_window_to_screen, keeps_the_window_on_the_screen) {
    struct row {
        const char* what;
        screen_rect in, out;
    };
    // Limits shown by the rows: width at most 1024, and a minimum size of 560 x 300. Height is at
    // most 768 - 30 = 738. A window off the right edge moves to x = 1024 - 600 = 424, and one off
    // the bottom moves to y = 738 - 400 = 338. Negative x and y become 0.
    const row table[] = {
        {"fits already", {10, 20, 800, 600}, {10, 20, 800, 600}},
        {"wider than the screen", {300, 0, 1500, 500}, {0, 0, 1024, 500}},
        {"too small", {0, 0, 100, 100}, {0, 0, 560, 300}},
        {"off the right edge", {900, 0, 600, 400}, {424, 0, 600, 400}},
        {"higher than the screen less 30", {0, 0, 800, 900}, {0, 0, 800, 738}},
        {"off the bottom", {0, 600, 800, 400}, {0, 338, 800, 400}},
        {"off the top left", {-8, -8, 800, 600}, {0, 0, 800, 600}},
    };
    for (const auto& r : table) {
        screen_rect got = fit_window_to_screen(r.in, screen);
        EXPECT_EQ(got.x, r.out.x) << r.what;
        EXPECT_EQ(got.y, r.out.y) << r.what;
        EXPECT_EQ(got.width, r.out.width) << r.what;
        EXPECT_EQ(got.height, r.out.height) << r.what;
    }
    // A work area that does not start at the corner of the screen.
    screen_rect got = fit_window_to_screen({0, 0, 2000, 500}, {100, 40, 1024, 768});
    EXPECT_EQ(got.x, 100);
    EXPECT_EQ(got.y, 40);
    EXPECT_EQ(got.width, 1024);
}

TEST_F(settings_test, saving_a_game_moves_it_to_the_front_of_the_recent_list) {
    std::string a = touch("a.OPS"), b = touch("b.OPS"), c = touch("c.OPS"), d = touch("d.OPS"),
                e = touch("e.OPS");
    // Each path ends with a NUL, and std::string keeps the embedded '\0' bytes, so this is the
    // exact file layout.
    std::string all = a + '\0' + b + '\0' + c + '\0' + d + '\0' + e + '\0';
    write_text("LASTGAME.LST", all);
    load_recent_games();
    current_game_path = c;
    // The current game c moves to the front; the others keep their order behind it.
    ASSERT_TRUE(save_recent_games());
    std::string expected = c + '\0' + a + '\0' + b + '\0' + d + '\0' + e + '\0';
    EXPECT_EQ(read("LASTGAME.LST"), std::vector<std::uint8_t>(expected.begin(), expected.end()));

    // A game not in the list pushes the fifth out.
    current_game_path = touch("f.OPS");
    ASSERT_TRUE(save_recent_games());
    EXPECT_EQ(recent_games[0], current_game_path);
    EXPECT_EQ(recent_games[1], c);
    EXPECT_EQ(recent_games[4], d);

    // A game never saved has no path and leaves the list alone.
    current_game_path.clear();
    // With no current path the save returns false and leaves the in-memory list as it was.
    EXPECT_FALSE(save_recent_games());
    EXPECT_EQ(recent_games[0], folder + "f.OPS");
}

TEST_F(settings_test, reading_the_recent_list_drops_deleted_games_and_old_entries) {
    std::string a = touch("a.OPS"), c = touch("c.OPS");
    std::string gone = folder + "deleted.OPS";
    write_text("LASTGAME.LST", a + '\0' + gone + '\0' + c + '\0');
    // Every slot is filled beforehand so the test can show that loading clears slots the file does
    // not fill.
    for (auto& r : recent_games)
        r = "old entry";
    recent_games[2] = c; // would appear twice if the slot kept its text
    // The deleted game is dropped and the list closes up: c moves into slot 1 and slots 2 to 4 end
    // empty.
    load_recent_games();
    EXPECT_EQ(recent_games[0], a);
    EXPECT_EQ(recent_games[1], c);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(recent_games[i], "") << i;

    // An endless entry is dropped, not read into memory whole.
    std::string huge(10000, 'x');
    write_text("LASTGAME.LST", huge + '\0' + a + '\0');
    load_recent_games();
    EXPECT_EQ(recent_games[0], a);
    EXPECT_EQ(recent_games[1], "");

    // A list file that exists but does not open.
    QFile::remove(QString::fromStdString(folder + "LASTGAME.LST"));
    // A folder with the list file's name exists but cannot be opened as a file: one "File Error"
    // dialog and an empty list.
    mkdir("LASTGAME.LST");
    load_recent_games();
    EXPECT_EQ(responder.count("File Error", "Could not open the file: "), 1);
    EXPECT_EQ(recent_games[0], "");
}

TEST_F(settings_test, without_a_folders_file_only_pictures_and_sounds_are_set) {
    // Three of the subfolders exist, yet only pictures and sounds get paths, and those two are set
    // even though their folders were not made.
    for (const char* sub : {"Game Sets", "Player Pics", "Video Clips"})
        mkdir(sub);
    set_default_dirs();
    EXPECT_EQ(program_folder, folder);
    EXPECT_EQ(default_paths.pictures, folder + "Pictures/");
    EXPECT_EQ(default_paths.sounds, folder + "Sounds/");
    EXPECT_EQ(default_paths.games, "");
    EXPECT_EQ(default_paths.player_pictures, "");
    EXPECT_EQ(default_paths.video_clips, "");
    EXPECT_EQ(QDir::currentPath(), saved_cwd) << "the current folder is not changed";
}

TEST_F(settings_test, folders_file_entries_and_their_fallbacks) {
    // In the rows "@" stands for the program folder and "#" for a folder elsewhere.
    std::string elsewhere = make_temp_folder() + "/";
    struct row {
        const char* what;
        const char* file;
        std::vector<const char*> subfolders; // of the program folder
        const char* pictures;
        const char* sounds;
        const char* games;
        const char* player_pictures;
        const char* video;
    };
    // Row one: only pictures is given, and the rest fall back to subfolders that exist. Row two:
    // the missing pictures folder falls back to Pictures, but sounds has no Sounds folder to fall
    // back to and stays empty; the sixth field "tail" is not taken. Row three: an entry with no
    // trailing slash comes back with one.
    const row table[] = {
        {"one entry",
         "#;",
         {"Sounds", "Game Sets", "Video Clips"},
         "#",
         "@Sounds/",
         "@Game Sets/",
         "",
         "@Video Clips/"},
        {"missing folders fall back",
         "@gone/;@gone2/;;#;;tail",
         {"Pictures", "Player Pics"},
         "@Pictures/",
         "",
         "",
         "#",
         ""},
        {"a last entry without its separator", ";;;;#-;", {}, "", "", "", "", "#"},
    };
    for (const auto& r : table) {
        SCOPED_TRACE(r.what);
        // A fresh program folder per row, so the subfolders made for one row cannot satisfy a
        // fallback in the next.
        folder = make_temp_folder() + "/";
        program_folder_override = folder;
        // Turns a row's placeholders into real paths: '@' becomes the program folder, '#' becomes
        // the other folder, and '#-' becomes the other folder without its trailing slash.
        auto expand = [&](const char* text) {
            std::string out;
            for (const char* c = text; *c; ++c) {
                if (*c == '@')
                    out += folder;
                else if (*c == '#' && c[1] == '-')
                    out += elsewhere.substr(0, elsewhere.size() - 1), ++c;
                else if (*c == '#')
                    out += elsewhere;
                else
                    out += *c;
            }
            return out;
        };
        for (const char* sub : r.subfolders)
            mkdir(sub);
        write_text("ZEL_DIRS.LST", expand(r.file));
        set_default_dirs();
        const std::string expected[5] = {expand(r.pictures), expand(r.sounds), expand(r.games),
                                         expand(r.player_pictures), expand(r.video)};
        EXPECT_EQ(default_paths.pictures, expected[0]);
        EXPECT_EQ(default_paths.sounds, expected[1]);
        EXPECT_EQ(default_paths.games, expected[2]);
        EXPECT_EQ(default_paths.player_pictures, expected[3]);
        EXPECT_EQ(default_paths.video_clips, expected[4]);
        // The current folder is the last folder that passed.
        std::string last;
        for (const auto& f : expected)
            if (!f.empty()) last = f;
        EXPECT_EQ(QDir::current().canonicalPath(), QDir(QString::fromStdString(last)).canonicalPath());
    }
    // None of the rows, including the ones with missing folders, raised a dialog.
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(settings_test, a_folders_file_that_does_not_open_keeps_the_first_defaults) {
    // A folder in place of the file: it exists but cannot be opened.
    mkdir("ZEL_DIRS.LST");
    set_default_dirs();
    // The message names the program folder, and the defaults set before reading stay: pictures
    // under the program folder, games empty.
    EXPECT_EQ(responder.count("Could not open 'ZEL_DIRS.LST' (list of default directories) in:", folder), 1);
    EXPECT_EQ(default_paths.pictures, folder + "Pictures/");
    EXPECT_EQ(default_paths.games, "");
}

TEST_F(settings_test, saving_the_default_folders) {
    // Five paths in file order, two of them empty.
    default_paths = {folder + "P/", "", folder + "G/", "", "/v/"};
    ASSERT_TRUE(save_default_dirs());
    // Each path is followed by ';', so an empty path leaves ";;".
    std::string expected = folder + "P/;;" + folder + "G/;;/v/;";
    EXPECT_EQ(read("ZEL_DIRS.LST"), std::vector<std::uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(responder.count("Action Complete",
                              "The new default values were saved successfully to the file:  \n\r" + folder +
                                  "ZEL_DIRS.LST"),
              1);

    responder.clear();
    default_paths.sounds = "/changed/";
    // The write fails partway through, after the sounds path was changed in memory.
    set_write_failure_after(2);
    EXPECT_FALSE(save_default_dirs());
    EXPECT_EQ(
        responder.count("File Error", "Could not write the file:\n\r   " + folder +
                                          "ZEL_DIRS.LST\n\r(No space left on device)\n\rThe folders hold "
                                          "for this run only."),
        1);
    // Only the error dialog appears; the success message is not shown as well.
    EXPECT_EQ(responder.count("Action Complete"), 0);
    // The file still holds the first save's contents.
    EXPECT_EQ(read("ZEL_DIRS.LST"), std::vector<std::uint8_t>(expected.begin(), expected.end()));
}
TEST_F(settings_test, the_window_place_is_kept_in_screen_pixels_whatever_the_scale) {
    // 700 x 500 at 30,20 in the screen's pixels; a menu bar 24 high.
    struct row {
        double ratio;
        screen_rect place; // in that run's pixels
    };
    // The stored place is in screen pixels and the returned one in the run's own pixels. At ratio
    // 2, x = 30 / 2 = 15; at 1.5, x = 30 / 1.5 = 20 and y = 20 / 1.5 = 13.3, truncated to 13.
    for (const row& r :
         {row{1, {30, 20, 692, 473}}, row{2, {15, 10, 346, 249}}, row{1.5, {20, 13, 461, 323}}}) {
        SCOPED_TRACE(r.ratio);
        preferences.window_x = 30;
        preferences.window_y = 20;
        preferences.window_width = 700;
        preferences.window_height = 500;
        screen_rect place = window_place_from_preferences(r.ratio, 24);
        EXPECT_EQ(std::tie(place.x, place.y, place.width, place.height),
                  std::tie(r.place.x, r.place.y, r.place.width, r.place.height));
        // Kept again: the same rectangle (to the pixel a scale can tell), and no creeping from
        // run to run.
        keep_window_place_in_preferences(place, r.ratio, 24);
        const preferences_struct first = preferences;
        EXPECT_EQ(first.window_x, 30);
        EXPECT_EQ(first.window_y, 20);
        EXPECT_LE(std::abs(first.window_width - 700), 1);
        EXPECT_LE(std::abs(first.window_height - 500), 1);
        place = window_place_from_preferences(r.ratio, 24);
        keep_window_place_in_preferences(place, r.ratio, 24);
        EXPECT_EQ(std::tie(preferences.window_width, preferences.window_height),
                  std::tie(first.window_width, first.window_height));
    }
}

} // namespace

namespace {

// Sets an environment variable for a scope (unset when given nullptr), then puts it back.
class scoped_env {
public:
    // The old value is copied into old_ before it is changed, so the destructor can restore it
    // even after setenv overwrites the environment.
    scoped_env(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that did not exist before is unset again instead of being left empty.
    ~scoped_env() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was unset at construction.
    std::optional<std::string> old_;
};

class program_folders : public fresh_settings_test {};

// Makes the parent folders first, because write_file_atomic is only given the file path. The
// ASSERTs return from this helper only.
void put_file(const std::string& path, const std::vector<std::uint8_t>& data) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(path)).path()));
    ASSERT_TRUE(write_file_atomic(path, data));
}

TEST_F(program_folders, settings_live_in_the_users_config_folder) {
    struct row {
        const char* what;
        const char* config_home; // XDG_CONFIG_HOME (nullptr: unset)
        const char* home;
        std::string expected;
    };
    // From the rows: an absolute, non-empty XDG_CONFIG_HOME is used with zel2play/ appended.
    // Otherwise an absolute HOME gives HOME/.config/zel2play/. Otherwise the result is empty.
    const row rows[] = {
        {"the config home named", "/x/conf", "/home/ann", "/x/conf/zel2play/"},
        {"none named: under the home folder", nullptr, "/home/ann", "/home/ann/.config/zel2play/"},
        {"a relative one is not taken", "conf", "/home/ann", "/home/ann/.config/zel2play/"},
        {"an empty one is not taken", "", "/home/ann", "/home/ann/.config/zel2play/"},
        {"no home: no folder (never a shared one)", nullptr, nullptr, ""},
        {"a relative home: no folder", "conf", "home", ""},
        {"no home, the config home named", "/x/conf", nullptr, "/x/conf/zel2play/"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Declared inside the loop, so both variables are restored at the end of each row, in
        // reverse order of setting.
        scoped_env config("XDG_CONFIG_HOME", r.config_home);
        scoped_env home("HOME", r.home);
        EXPECT_EQ(user_settings_folder(), r.expected);
    }
}

TEST_F(program_folders, the_programs_files_are_found_in_a_build_tree_and_in_an_install_prefix) {
    const std::string root = make_temp_folder();
    // A build tree: the guide beside the executable.
    put_file(root + "/build/src/user-guide.html", {'<'});
    // A guide beside the executable's folder makes that folder the answer, with a trailing slash
    // added.
    EXPECT_EQ(program_files_folder(root + "/build/src"), root + "/build/src/");
    // Installed: bin/ and share/zel2play/.
    put_file(root + "/usr/share/zel2play/user-guide.html", {'<'});
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "/usr/bin")));
    // Without a guide beside bin, the sibling share/zel2play is taken when it holds the guide; a
    // trailing slash on the input gives the same result.
    EXPECT_EQ(program_files_folder(root + "/usr/bin"), root + "/usr/share/zel2play/");
    EXPECT_EQ(program_files_folder(root + "/usr/bin/"), root + "/usr/share/zel2play/");
    // Neither: the executable's folder, where a missing file is then reported.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "/lone")));
    EXPECT_EQ(program_files_folder(root + "/lone"), root + "/lone/");
}

TEST_F(program_folders, settings_kept_beside_the_program_are_taken_over_once_byte_for_byte) {
    const std::string root = make_temp_folder();
    const std::string old_folder = root + "/bin/", user = root + "/config/zel2play/";
    // Inside this test, preferences is this local vector and not the global settings record.
    const std::vector<std::uint8_t> preferences = bytes({1, 50, 10, 10, 7, 2, 1, 1, 0, 0, 1, 2, 0, 76, 181, 232});
    const std::vector<std::uint8_t> recent = bytes({'/', 'g', '.', 'O', 'P', 'S', 0});
    put_file(old_folder + "ZEL_DFLT.LST", preferences);
    put_file(old_folder + "lastgame.lst", recent); // written by a copy on a case-blind disk
    // Two files are copied. The lower-case lastgame.lst is copied under the name LASTGAME.LST.
    EXPECT_EQ(take_over_settings(old_folder, user), 2);
    EXPECT_EQ(read_whole_file(user + "ZEL_DFLT.LST"), preferences);
    EXPECT_EQ(read_whole_file(user + "LASTGAME.LST"), recent);
    EXPECT_FALSE(path_is_readable_file(user + "ZEL_WIN.LST")) << "only what was there";

    // The user's own files are never replaced by the old ones.
    const std::vector<std::uint8_t> changed = bytes({0, 0, 0});
    ASSERT_TRUE(write_file_atomic(user + "ZEL_DFLT.LST", changed));
    // Both files now exist in the user folder, so nothing is copied and the changed bytes stay.
    EXPECT_EQ(take_over_settings(old_folder, user), 0);
    EXPECT_EQ(read_whole_file(user + "ZEL_DFLT.LST"), changed);
    // One folder for both: nothing to take.
    EXPECT_EQ(take_over_settings(user, user), 0);
}

} // namespace

namespace {

// With no home the settings hold in memory for the run, said once; nothing is written into the
// current folder or a shared one.
TEST_F(program_folders, with_no_home_the_settings_hold_for_the_run_and_nothing_is_written) {
    const std::string cwd = make_temp_folder(), games = make_temp_folder();
    const std::string game = games + "/Game.OPS";
    put_file(game, {0xFD, 2, 0xFE});
    // Every failed check sets its own bit in the returned value, so a single comparison reports
    // which checks failed; 64 means the current folder could not be set.
    const int faults = run_with_time_limit(60, [&] {
        int f = 0;
        unsetenv("HOME");
        unsetenv("XDG_CONFIG_HOME");
        if (!set_current_folder(cwd)) return 64;
        program_folder_override.clear();
        scripted_responder answers;
        // Before the folders are set, too.
        program_folder = settings_folder = "";
        if (save_preferences()) f |= 2;
        set_default_dirs();
        if (!settings_folder.empty()) f |= 1;
        if (save_preferences()) f |= 2;
        current_game_path = game;
        if (save_recent_games()) f |= 2;
        // Even with nothing saved, the game saved above is still first in the list after
        // reloading.
        load_recent_games(); // as the File menu does
        if (recent_games[0] != game) f |= 4;
        // Three failed saves together raise exactly one dialog.
        if (answers.count("Settings Not Saved", "no home folder") != 1 || answers.shown().size() != 1) f |= 8;
        // Checks that no file appeared in the current folder, which would be the fallback place to
        // write.
        if (!list_files(cwd, "*").empty()) f |= 16;
        return f;
    });
    EXPECT_EQ(faults, 0) << "1 a folder, 2 written, 4 list lost, 8 not said once, 16 written in the current folder";
}

// A settings folder that cannot be made (its parent is a file): said once, the run goes on.
TEST_F(program_folders, a_settings_folder_that_cannot_be_made_is_said_once) {
    const std::string root = make_temp_folder();
    // A file where the settings folder's parent should be makes creating the folder fail.
    put_file(root + "/taken", {'x'});
    // The fixture's settings_folder is kept and put back at the end, so later tests are not left
    // pointing at the unusable path.
    const std::string kept_settings = settings_folder;
    settings_folder = root + "/taken/zel2play/";
    scripted_responder answers;
    current_game_path = root + "/Game.OPS";
    // The game file exists on disk, as in the other recent-list tests.
    put_file(current_game_path, {0xFD});
    EXPECT_FALSE(save_preferences());
    EXPECT_FALSE(save_recent_games());
    // Both saves fail but only one message is shown.
    EXPECT_EQ(answers.count("Settings Not Saved"), 1);
    for (const shown_dialog& d : answers.shown())
        EXPECT_EQ(d.icon, box_icon::exclamation) << "a warning: the run goes on";
    // The failed saves created no folder.
    EXPECT_FALSE(path_is_folder(settings_folder));
    settings_folder = kept_settings;
    current_game_path.clear();
}

} // namespace
