/*
 * Drives the main window's turn and dice commands, and the sound effects, through real widgets.
 * Each window test first queues a watcher with when_shown, then fires the command; the watcher
 * finds the modal form the command opened, reads it and presses its named buttons, and the test
 * then checks what the command left behind: the turn number, the history bytes, the modified flag.
 * The fixture builds on fresh_game_test, sets the turn to 0, points program_folder_override at a
 * new temporary folder and opens the window before each test. It destroys the window and clears
 * the override afterwards. The sounds test installs a wave player that only records paths, and
 * restores program_folder, sound_on and the player at its end.
 */
#include "test_support.h"

#include "data/history_stream.h"
#include "data/options.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/settings_files.h"
#include "mainwin/sounds.h"
#include "platform/app_services.h"
#include "platform/files.h"
#include "play/dice.h"
#include "play/forms/RollDiceForm.h"
#include "play/forms/advance_turn_form.h"
#include "play/forms/edit_turn_names_form.h"
#include "play/turns.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QCheckBox>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Once the modal form of type T is up, hands it to `act` (which closes it).
template <class T> void when_shown(std::function<void(T&)> act, bool* seen) {
    // The zero-delay shot must be queued before the command runs: the modal form's exec() spins
    // its own event loop, so the timer fires inside it once the form is up. Only the first visible
    // top-level widget of type T is handed on, and `seen` is set only then. If no such form is
    // open when the timer fires, nothing happens and `seen` stays false, which is what the tests'
    // EXPECT_TRUE(seen) catches.
    QTimer::singleShot(0, [act, seen] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<T*>(w); f && f->isVisible()) {
                *seen = true;
                act(*f);
                return;
            }
    });
}

// Looks the button up by object name among all the form's descendants. A name that is not found is
// skipped without a word, so a wrong name shows only as a later expectation failing.
void press(QWidget& form, const char* name) {
    if (auto* b = form.findChild<QPushButton*>(QString::fromLatin1(name))) b->click();
}

class play_commands_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        // The first test counts from turn 0: the advance form must propose 1, and accepting it
        // must leave game_turn at 1.
        game->game_turn = 0;
        // Each test gets a new temporary folder as the program folder, so files the window reads
        // or writes do not carry over from one test to the next.
        program_folder_override = make_temp_folder() + "/";
        form_ = std::make_unique<main_form>();
        form_->create_window();
        // Runs the events queued while the window was being created, before any test fires a
        // command.
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The window goes first, while the override still names this test's folder.
        form_.reset();
        program_folder_override.clear();
    }
    std::unique_ptr<main_form> form_;
};

TEST_F(play_commands_test, the_turn_menu_items_open_the_turn_forms_in_their_modes) {
    bool seen = false;
    int proposed = -1;
    // Armed before the trigger below, because trigger() does not return until the modal form
    // closes. The watcher reads the proposed turn from the spin box updown_1 and accepts.
    when_shown<advance_turn_form>(
        [&](advance_turn_form& f) {
            proposed = f.findChild<QSpinBox*>("updown_1")->value();
            press(f, "ok");
        },
        &seen);
    form_->menu_item(1032)->trigger();
    EXPECT_TRUE(seen);
    // From turn 0 the form proposes turn 1, and OK makes it the game's turn.
    EXPECT_EQ(proposed, 1);
    EXPECT_EQ(game->game_turn, 1);

    const int one[] = {1};
    // Puts a die-roll record into the history, so the mode opened next has something after the
    // turn record to clear.
    append_die_roll_record(6, one);
    seen = false;
    when_shown<advance_turn_form>(
        [&](advance_turn_form& f) {
            proposed = f.findChild<QSpinBox*>("updown_1")->value();
            // The form offers the choices last made: this test makes its own.
            f.findChild<QCheckBox*>("clear_replay")->setChecked(true);
            press(f, "ok");
        },
        &seen);
    // This item opens the same form type in another mode. It proposes the current turn, so OK
    // leaves game_turn at 1.
    form_->menu_item(1030)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(proposed, 1); // clear mode: the current turn
    EXPECT_EQ(game->game_turn, 1);
    // The whole history is compared byte for byte after the clear. Any change to what the clear
    // writes must update this expected sequence.
    EXPECT_EQ(game->history_stream, bytes({0x00, 0x01, 0x00, 0x00, 0xFC, 0x00, 0x00, 0x00, 0x01, 0xFE}));

    seen = false;
    // Cancel on the names form must leave turn 0's name at its default.
    when_shown<edit_turn_names_form>([](edit_turn_names_form& f) { press(f, "cancel"); }, &seen);
    form_->menu_item(1033)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(get_turn_name(0), "Set-up");
}

TEST_F(play_commands_test, the_dice_button_opens_an_empty_roller_and_marks_the_game_changed) {
    // Text left in comment_text, as if by a replay. The roller is expected to open in its editable
    // mode regardless.
    comment_text = "left from the replay";
    // view_mode starts true, so the check below passes only if the form itself reports false.
    bool seen = false, view_mode = true;
    when_shown<RollDiceForm>(
        [&](RollDiceForm& f) {
            view_mode = f.view_mode();
            press(f, "roll_now_button");
            press(f, "done_button");
        },
        &seen);
    form_->picture_button("roll_die_button")->click();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(view_mode);
    EXPECT_EQ(game_modified, 1);
    // One die of six sides with its comment flag set, then the results as a text comment.
    auto records = walk_history(game->history_stream);
    // Exactly two records: the die roll, then the comment that holds its results.
    ASSERT_TRUE(records && records->size() == 2u);
    EXPECT_EQ((*records)[0].code, 6);
    EXPECT_EQ((*records)[0].length, 7u);
    // next() is the offset just past the first record, so next() - 1 is its last byte, the flag
    // that must read 1.
    EXPECT_EQ(game->history_stream[(*records)[0].next() - 1], 1);
    EXPECT_EQ((*records)[1].code, 7);

    // Cancelled before a roll: nothing recorded, nothing to save.
    game_modified = 0;
    // A copy of the history to compare with after the cancelled roll.
    const auto history = game->history_stream;
    when_shown<RollDiceForm>([&](RollDiceForm& f) { press(f, "cancel_button"); }, &seen);
    form_->picture_button("roll_die_button")->click();
    // Cancel before any roll writes nothing and leaves game_modified at the 0 set above.
    EXPECT_EQ(game->history_stream, history);
    EXPECT_EQ(game_modified, 0);
}

TEST(sounds, each_effect_plays_its_file_from_the_sounds_folder_while_sound_is_on) {
    const std::string folder = make_temp_folder();
    const std::string saved_folder = program_folder;
    program_folder = folder + "/";
    struct row {
        void (*play)();
        // The played path must carry this exact spelling, for example movedone.Wav, so the test
        // covers names whose case differs from effect to effect.
        const char* file; // as it lies in the folder
    };
    const row rows[] = {
        {play_card_sound, "PLAY-CARD.WAV"},     {play_shuffle_sound, "shuffle.wav"},
        {play_move_done_sound, "movedone.Wav"}, {play_move_sound, "move.wav"},
        {play_dice_sound, "dice.wav"},          {play_delete_sound, "delete.wav"},
        {play_flip_sound, "flip.wav"},
    };
    std::vector<std::string> played;
    // Replaces the real player with a recorder, so each call adds its path to `played` and nothing
    // sounds.
    set_wave_player([&](const std::string& path) { played.push_back(path); });
    sound_on = 1;
    // No sounds folder: every effect returns quietly.
    for (const row& r : rows)
        r.play();
    EXPECT_TRUE(played.empty());

    // The files only have to exist: each is opened for writing and left empty.
    QDir(QString::fromStdString(folder)).mkdir("game-sounds");
    for (const row& r : rows) {
        QFile f(QString::fromStdString(folder + "/game-sounds/" + r.file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (const row& r : rows) {
        played.clear();
        r.play();
        // One path per effect while sound is on, and the streamed file name says which row failed.
        ASSERT_EQ(played.size(), 1u) << r.file;
        EXPECT_EQ(file_name_of(played[0]), r.file);
        // With sound_on at 0 the same effect adds nothing, so the size stays at 1.
        sound_on = 0;
        r.play();
        EXPECT_EQ(played.size(), 1u) << r.file;
        sound_on = 1;
    }
    sound_on = 0;
    // Restores the shared globals so later tests get the default player, sound off and their own
    // folder.
    set_wave_player({});
    program_folder = saved_folder;
}

} // namespace
