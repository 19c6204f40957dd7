// The password, log-on, player and player-list dialogs, driven through their named controls.
#include "modal_driver.h"
#include "player_fixture.h"

#include "data/game_file.h"
#include "data/symbols.h"
#include "mainwin/settings_files.h"
#include "platform/files.h"
#include "players/forms/log_on_form.h"
#include "players/forms/password_form.h"
#include "players/forms/player_info_form.h"
#include "players/forms/select_player_form.h"
#include "players/visibility.h"
#include "ui_log_on_form.h"
#include "ui_password_form.h"
#include "ui_player_info_form.h"
#include "ui_select_player_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace {

// Fixture for the player forms, with a helper that opens a player's form over a picture file that
// cannot be found.
class player_forms_test : public player_fixture {
protected:
    // The fixture's own teardown runs first. Clearing current_game_path afterwards keeps a game
    // path set by one test from shaping the welcome text or picture folder of the next.
    void TearDown() override {
        player_fixture::TearDown();
        current_game_path.clear();
    }
    // The player's form over a picture that is not found: the user browses and picks `chosen`.
    std::unique_ptr<player_info_form> open_after_browsing(int player, const std::string& chosen) {
        // Naming a picture file that does not exist makes create_form report it missing. The
        // scripted answers are consumed there: OK to browse, then the chosen path as the browsed
        // file.
        set_name(game->player_array[static_cast<std::size_t>(player)].picture_file, "lost");
        // Answers left from an earlier call are dropped first, so the opened form meets only these
        // two.
        responder.clear();
        responder.answer(box_answer::ok).answer_text(chosen);
        edit_index = player;
        // The form is returned on the heap so the caller can keep it open and inspect its picture
        // state after create_form.
        auto f = std::make_unique<player_info_form>(nullptr);
        f->create_form();
        return f;
    }
};

// Collects a combo box's item texts in order, so a whole list can be compared in one expectation.
QStringList items(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Each row opens the password form in one mode and checks its title, prompt and input limits, then
// types a mixed-case password and accepts it. The result in form_result_text comes back
// upper-cased, so 'Abc-9z' becomes 'ABC-9Z'.
TEST(password_form, modes_texts_and_results) {
    struct row {
        int mode;
        const char* asked_of; // another player whose password is wanted (his consent)
        const char* title;
        const char* label;
        QLineEdit::EchoMode echo;
    };
    const row table[] = {
        {0, "", "Enter Password", "Enter your new password (Max 20).  Passwords are NOT case-sensitive.",
         QLineEdit::Password},
        {1, "", "Password Verification", "Enter your password for verification:", QLineEdit::Password},
        {1, "Blue Commander of the Northern Army", "Password Verification",
         "Enter Blue Commander of the Northern Army's password for verification:", QLineEdit::Password},
        {2, "", "Password Verification", "Enter your old password for verification:", QLineEdit::Password},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.label);
        // edit_index serves as the password form's mode here: 0 asks for a new password, 1
        // verifies the current one and 2 the old one.
        edit_index = r.mode;
        // Set before create_form so the prompt can name another player. A nonempty name turns
        // 'your password' into that player's password in the label.
        password_asked_of = r.asked_of;
        password_form f(nullptr);
        f.create_form();
        f.show(); // its texts are looked at whole as it closes
        // Cleared once the form is built, so the name cannot carry into the next row or test.
        password_asked_of.clear();
        auto& c = f.controls();
        EXPECT_EQ(f.windowTitle(), r.title);
        EXPECT_EQ(c.label_1->text(), r.label);
        EXPECT_EQ(c.textbox->echoMode(), r.echo);
        EXPECT_EQ(c.textbox->maxLength(), 25);
        QTest::keyClicks(c.textbox, "Abc-9z");
        QTest::mouseClick(c.ok_button, Qt::LeftButton);
        EXPECT_EQ(form_result_text, "ABC-9Z");
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    // Cancel leaves form_result_text empty even though text was typed, so an empty result is what
    // a cancelled prompt looks like.
    edit_index = 0;
    password_form f(nullptr);
    f.create_form();
    QTest::keyClicks(f.controls().textbox, "abc");
    QTest::mouseClick(f.controls().cancel_button, Qt::LeftButton);
    EXPECT_EQ(form_result_text, "");
}

// There are two players, and only Bob has a password. Each row picks one player, clicks one button
// and checks whether the form closed and who ends up logged on. current_player is -1 for a visitor
// or a cancelled password and -2 after Cancel, and player_logged_in stays 0 unless a log-on
// happened.
TEST_F(player_forms_test, log_on_form_lists_players_and_logs_on) {
    add_player("Alice");
    add_player("Bob", "PW");
    // The welcome text shows this path's file name without folder or extension: 'Big Battle'.
    current_game_path = "/games/Big Battle.OPS";
    struct row {
        const char* what;
        int select;
        // A pointer to a member of the generated UI class, so each row names which of the form's
        // buttons to click.
        QPushButton* Ui::log_on_form::*button;
        std::vector<std::string> passwords;
        bool closes;
        int player;
        int logged_in;
    };
    const row table[] = {
        {"a player without password", 0, &Ui::log_on_form::log_in, {}, true, 0, 1},
        {"a player with his password", 1, &Ui::log_on_form::log_in, {"pw"}, true, 1, 1},
        {"password cancelled: choose again", 1, &Ui::log_on_form::log_in, {""}, false, -1, 0},
        {"visitor", 1, &Ui::log_on_form::visitor_b, {}, true, -1, 1},
        {"cancel", 0, &Ui::log_on_form::cancel, {}, true, -2, 0},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        // Reset before each row; otherwise the previous row's log-on would be read as this row's
        // result.
        current_player = -1;
        player_logged_in = 0;
        log_on_form f(nullptr);
        f.create_form();
        auto& c = f.controls();
        EXPECT_EQ(f.windowTitle(), "Player Selection and Initial Log-In");
        EXPECT_EQ(c.label_1->text(),
                  "Welcome to the game: Big Battle.  Please log-in as either one of the existing "
                  "players, or as a new player.");
        EXPECT_EQ(items(c.playerbox), (QStringList{"Alice", "Bob"}));
        EXPECT_EQ(f.selected_player(), 0);
        c.playerbox->setCurrentIndex(r.select);
        EXPECT_EQ(f.selected_player(), r.select);
        // The password prompt takes its answers from entries in turn. 'pw' matches Bob's stored
        // 'PW' because the typed text is upper-cased. An empty entry is a cancelled prompt, which
        // keeps the form open to choose again.
        entries.assign(r.passwords.begin(), r.passwords.end());
        bool closed = false;
        QObject::connect(&f, &QDialog::accepted, [&] { closed = true; });
        QTest::mouseClick(c.*r.button, Qt::LeftButton);
        EXPECT_EQ(closed, r.closes);
        EXPECT_EQ(current_player, r.player);
        EXPECT_EQ(player_logged_in, r.logged_in);
        // Each row consumes exactly the answers it queued; none are asked for when there is no
        // password or the visitor or cancel button is used.
        EXPECT_TRUE(entries.empty());
    }
}

// With no players the list holds one placeholder item and selected_player is -1, so Log In does
// nothing. Add Player opens the player form for record 0; once that adds a player, the log-on form
// closes with player 0 logged on.
TEST_F(player_forms_test, log_on_form_without_players_and_as_a_new_player) {
    log_on_form f(nullptr);
    f.create_form();
    auto& c = f.controls();
    EXPECT_EQ(items(c.playerbox), QStringList{"No Players Defined"});
    EXPECT_EQ(c.playerbox->currentText(), "No Players Defined");
    EXPECT_EQ(f.selected_player(), -1);
    bool closed = false;
    QObject::connect(&f, &QDialog::accepted, [&] { closed = true; });
    QTest::mouseClick(c.log_in, Qt::LeftButton);
    EXPECT_FALSE(closed) << "nobody to log on as";
    // player_info_form_hook runs when the log-on form opens the player form. Here it checks that
    // record 0 is being edited and adds the player itself.
    player_info_form_hook = [this] {
        EXPECT_EQ(edit_index, 0);
        add_player("Newcomer");
    };
    QTest::mouseClick(c.add_player, Qt::LeftButton);
    EXPECT_TRUE(closed);
    EXPECT_EQ(current_player, 0);
    EXPECT_EQ(player_logged_in, 1);
}

// The first record's form asks at creation whether to make a gamemaster. Answering yes fixes the
// name to GAMEMASTER and disables both the name box and cb_3, the button the cancelled-player test
// uses to drop a new record. It also asks for a new password at once, here 'boss', stored as
// 'BOSS'.
TEST_F(player_forms_test, the_first_player_can_be_made_gamemaster) {
    responder.answer(box_answer::yes);
    entries = {"boss"};
    edit_index = 0;
    player_info_form f(nullptr);
    f.create_form();
    auto& c = f.controls();
    EXPECT_EQ(
        responder.count("First Player GAMEMASTER Option", "Do you want to have the first player be set up"),
        1);
    EXPECT_EQ(f.windowTitle(), "Player Information");
    EXPECT_EQ(c.name->text(), "GAMEMASTER");
    EXPECT_FALSE(c.name->isEnabled());
    EXPECT_FALSE(c.cb_3->isEnabled());
    EXPECT_EQ(stored_password(0), "BOSS");
    EXPECT_TRUE(c.use_pass->isChecked()) << "the password was given while the form opened";
    EXPECT_TRUE(c.use_hidden->isChecked() && c.place_hidden->isChecked() && c.pools_hidden->isChecked());
    entries = {"Boss"}; // and is asked for as the old one on Save
    QTest::mouseClick(c.cb_2, Qt::LeftButton);
    // modes traces the prompts: 0 for the new password while opening, then 2 for the old one when
    // cb_2 saves.
    EXPECT_EQ(modes, (std::vector<int>{0, 2}));
    EXPECT_TRUE(f.stored());
    const player_struct& p = game->player_array[0];
    EXPECT_EQ(name_of(p.name), "GAMEMASTER");
    EXPECT_EQ(p.flags, 0x0F);
    EXPECT_EQ(stored_password(0), "BOSS");
    // Saving the first player leaves a single row in the alliance table.
    EXPECT_EQ(alliance_table.size(), 1u);
}

// Record 1 is free after Alice, so the form opens blank for a new player. The reveal-range spin
// box starts at 3 and clamps to 0..50, so 99 becomes 50 and -4 becomes 0.
TEST_F(player_forms_test, a_new_player_is_made_and_an_old_one_edited) {
    add_player("Alice", "OLD");
    // One alliance row for the one existing player; saving Bob must grow it to two rows of two
    // flags each.
    reset_alliance_table(1);
    edit_index = 1;
    {
        player_info_form f(nullptr);
        f.create_form();
        auto& c = f.controls();
        EXPECT_TRUE(responder.shown().empty()) << "only the first player is offered GAMEMASTER";
        EXPECT_EQ(c.name->text(), "");
        EXPECT_EQ(c.name->maxLength(), 24);
        // A new record has no password yet, so there is nothing to change.
        EXPECT_FALSE(c.change_pass->isEnabled());
        EXPECT_EQ(c.updown_1->value(), 3);
        c.updown_1->setValue(99);
        EXPECT_EQ(c.updown_1->value(), 50);
        c.updown_1->setValue(-4);
        EXPECT_EQ(c.updown_1->value(), 0);
        c.updown_1->setValue(7);
        EXPECT_FALSE(c.no_pic_label->isHidden());
        QTest::keyClicks(c.name, "Bob");
        // Only use_hidden is clicked, so player_flag_uses_hidden is the whole of the stored flags.
        QTest::mouseClick(c.use_hidden, Qt::LeftButton);
        entries = {"bobs"};
        // Checking use_pass asks for the new password at once, consuming 'bobs'.
        QTest::mouseClick(c.use_pass, Qt::LeftButton);
        QTest::mouseClick(c.cb_2, Qt::LeftButton);
        EXPECT_TRUE(f.stored());
    }
    ASSERT_EQ(players_in_game(), 2);
    const player_struct& bob = game->player_array[1];
    EXPECT_EQ(name_of(bob.name), "Bob");
    EXPECT_EQ(bob.reveal_range, 7);
    EXPECT_EQ(bob.flags, player_flag_uses_hidden);
    EXPECT_EQ(bob.default_hidden_symbol, 30001);
    EXPECT_EQ(stored_password(1), "BOBS");
    EXPECT_EQ(alliance_table.size(), 2u);
    EXPECT_EQ(alliance_table[0].flags.size(), 2u);
    EXPECT_EQ(game_modified, 1);

    // Alice's record: her old password is asked before anything changes.
    edit_index = 0;
    // Alice has a password, so saving her record first asks for the old one. An empty entry
    // cancels and nothing is written; then 'old' matches 'OLD', and the new name and cleared
    // password are stored. modes then reads 0 from Bob's new password and 2, 2 from Alice's two
    // checks.
    player_info_form f(nullptr);
    f.create_form();
    auto& c = f.controls();
    EXPECT_TRUE(c.use_pass->isChecked());
    EXPECT_TRUE(c.change_pass->isEnabled());
    c.name->setText("Alicia");
    c.use_pass->setChecked(false);
    entries = {""};
    QTest::mouseClick(c.cb_2, Qt::LeftButton);
    EXPECT_FALSE(f.stored()) << "a cancelled check changes nothing";
    EXPECT_EQ(name_of(game->player_array[0].name), "Alice");
    entries = {"old"};
    QTest::mouseClick(c.cb_2, Qt::LeftButton);
    EXPECT_TRUE(f.stored());
    EXPECT_EQ(modes, (std::vector<int>{0, 2, 2}));
    EXPECT_EQ(name_of(game->player_array[0].name), "Alicia");
    EXPECT_EQ(stored_password(0), "") << "use_pass unchecked clears the password";
}

// The form appends a record when it opens for a new player and removes it on cb_3. The array grows
// from 2 to 3 while open and shrinks back to 2, and the player count stays 1.
TEST_F(player_forms_test, a_cancelled_new_player_leaves_no_record) {
    add_player("Alice");
    edit_index = 1;
    // when_modal supplies the actions taken while the modal form opened by run_player_info_form is
    // showing.
    when_modal<player_info_form>([](player_info_form& f) {
        EXPECT_EQ(game->player_array.size(), 3u) << "the record is made while the form is open";
        QTest::mouseClick(f.controls().cb_3, Qt::LeftButton);
    });
    run_player_info_form();
    EXPECT_EQ(game->player_array.size(), 2u);
    EXPECT_EQ(players_in_game(), 1);
}

// Deleting the logged-on player is refused with a message. Deleting Bob after an OK answer removes
// him from the list and moves the selection to Alice at 0. Carol is then at index 1, so cb_1 edits
// record 1, and Add Player edits record 2, the slot after the two remaining players.
TEST_F(player_forms_test, select_player_form_deletes_the_selected_player) {
    add_player("Alice");
    add_player("Bob");
    add_player("Carol");
    current_player = 0;
    select_player_form f(nullptr);
    f.create_form();
    auto& c = f.controls();
    EXPECT_EQ(f.windowTitle(), "Select Player");
    EXPECT_EQ(items(c.playerbox), (QStringList{"Alice", "Bob", "Carol"}));
    EXPECT_FALSE(c.no_pic_label->isHidden());
    c.playerbox->setCurrentIndex(0);
    QTest::mouseClick(c.delete_player, Qt::LeftButton);
    EXPECT_EQ(responder.count("Can Not Delete Logged In Player"), 1);
    c.playerbox->setCurrentIndex(1);
    responder.answer(box_answer::ok);
    QTest::mouseClick(c.delete_player, Qt::LeftButton);
    EXPECT_EQ(items(c.playerbox), (QStringList{"Alice", "Carol"}));
    EXPECT_EQ(f.selected_player(), 0);

    int edited = -1;
    player_info_form_hook = [&] { edited = edit_index; };
    c.playerbox->setCurrentIndex(1);
    QTest::mouseClick(c.cb_1, Qt::LeftButton);
    EXPECT_EQ(edited, 1);
    QTest::mouseClick(c.add_player, Qt::LeftButton);
    EXPECT_EQ(edited, 2);
}

// Three runs over one missing picture. Cancel leaves no picture, and Save blanks the stored name.
// OK copies the browsed bitmap into the game folder, and Save stores its name without extension,
// 'face'. A folder already named mug.bmp makes the copy fail, which is reported, and the picture
// is then read from where it lies.
TEST_F(player_forms_test, a_missing_picture_is_browsed_for_and_copied_into_the_game_folder) {
    const std::string game_folder = make_temp_folder();
    const std::string elsewhere = make_temp_folder();
    current_game_path = game_folder + "/Game.OPS";
    ASSERT_TRUE(
        QImage(40, 20, QImage::Format_RGB32).save(QString::fromStdString(elsewhere + "/face.bmp"), "BMP"));
    const int p = add_player("Alice");
    set_name(game->player_array[0].picture_file, "lost");

    // Cancel: no picture, and saving forgets the name.
    responder.answer(box_answer::cancel);
    {
        edit_index = p;
        player_info_form f(nullptr);
        f.create_form();
        EXPECT_EQ(responder.count("Picture File Not Found", "Do you want to browse all folders"), 1);
        EXPECT_FALSE(f.picture_present());
        EXPECT_FALSE(f.controls().no_pic_label->isHidden());
        QTest::mouseClick(f.controls().cb_2, Qt::LeftButton);
        // A zero first byte means the stored name was emptied.
        EXPECT_EQ(game->player_array[0].picture_file[0], 0);
    }

    // OK: browse; the chosen file is copied to where the game looks for it.
    auto f = open_after_browsing(p, elsewhere + "/face.bmp");
    ASSERT_TRUE(f->picture_present());
    EXPECT_EQ(f->picture_path(), game_folder + "/face.bmp");
    EXPECT_TRUE(path_is_readable_file(game_folder + "/face.bmp"));
    EXPECT_TRUE(f->controls().no_pic_label->isHidden());
    EXPECT_FALSE(f->controls().pictb_1->pixmap().isNull());
    QTest::mouseClick(f->controls().cb_2, Qt::LeftButton);
    EXPECT_EQ(name_of(game->player_array[0].picture_file), "face");

    // A copy that cannot be made is said, and the picture is shown from where it lies.
    ASSERT_TRUE(
        QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(elsewhere + "/mug.bmp"), "BMP"));
    // A folder with the target file's name makes the copy fail without needing any permission
    // setup.
    ASSERT_TRUE(make_folder(game_folder + "/mug.bmp"));
    auto g = open_after_browsing(p, elsewhere + "/mug.bmp");
    EXPECT_EQ(responder.count("File Copy Error", "mug.bmp"), 1);
    EXPECT_EQ(g->picture_path(), elsewhere + "/mug.bmp");
}

// A picture already in the player-pictures folder is used in place and not copied into the game
// folder. A PNG is refused with a message, and no picture is kept.
TEST_F(player_forms_test, a_picture_from_the_pictures_folder_stays_there_and_only_bitmaps_are_taken) {
    const std::string game_folder = make_temp_folder();
    const std::string pictures = make_temp_folder();
    current_game_path = game_folder + "/Game.OPS";
    default_paths.player_pictures = pictures + "/"; // stored with its separator
    ASSERT_TRUE(
        QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(pictures + "/face.bmp"), "BMP"));
    ASSERT_TRUE(
        QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(pictures + "/anna.png"), "PNG"));
    const int p = add_player("Alice");
    {
        auto f = open_after_browsing(p, pictures + "/face.bmp");
        EXPECT_EQ(f->picture_path(), pictures + "/face.bmp");
        EXPECT_FALSE(path_is_readable_file(game_folder + "/face.bmp"))
            << "copied although it lies where it is looked for";
    }
    {
        auto f = open_after_browsing(p, pictures + "/anna.png");
        EXPECT_EQ(responder.count("Picture File Error", "anna.png"), 1);
        EXPECT_FALSE(f->picture_present());
    }
    // default_paths is global, so it is reset here to keep the pictures folder out of later tests.
    default_paths = {};
}

// Three symbols are given in set order Tank, Artillery, Infantry, and the stored default 2 selects
// Infantry.
TEST_F(player_forms_test, the_default_hidden_symbol_box) {
    symbols->piece_symbols.resize(3);
    set_name(symbols->piece_symbols[0].name, "Tank");
    set_name(symbols->piece_symbols[1].name, "Artillery");
    set_name(symbols->piece_symbols[2].name, "Infantry");
    symbols->piece_symbol_count = 3;
    const int p = add_player("Alice", "", player_flag_uses_hidden);
    game->player_array[0].default_hidden_symbol = 2;
    edit_index = p;
    player_info_form f(nullptr);
    f.create_form();
    auto& c = f.controls();
    EXPECT_EQ(items(c.combo_1), (QStringList{"Tank", "Artillery", "Infantry"}));
    EXPECT_EQ(c.combo_1->currentText(), "Infantry");
    EXPECT_TRUE(c.default_sym->isChecked());
    // Sorting reorders the box by name but keeps Infantry selected. working_symbol still reports 2
    // because it indexes the symbol set, not the box.
    QTest::mouseClick(c.sort_syms, Qt::LeftButton);
    EXPECT_EQ(items(c.combo_1), (QStringList{"Artillery", "Infantry", "Tank"}));
    EXPECT_EQ(c.combo_1->currentText(), "Infantry");
    EXPECT_EQ(f.working_symbol(), 2);
    c.default_sym->setChecked(false);
    c.use_hidden->setChecked(false);
    c.combo_1->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is raised here as a user's choice
    // would raise it. Index 2 of the sorted box is Tank, symbol 0, and choosing it checks
    // default_sym and use_hidden again.
    c.combo_1->activated(2);
    EXPECT_EQ(f.working_symbol(), 0);
    EXPECT_TRUE(c.default_sym->isChecked());
    EXPECT_TRUE(c.use_hidden->isChecked());
    QTest::mouseClick(c.cb_2, Qt::LeftButton);
    EXPECT_EQ(game->player_array[0].default_hidden_symbol, 0);

    // A stored symbol the set does not have shows as none.
    game->player_array[0].default_hidden_symbol = 9;
    // Symbol 9 lies past the three-symbol set. The box shows no selection, default_sym stays
    // unchecked, and create_form itself rewrites the stored value to 30001.
    player_info_form g(nullptr);
    g.create_form();
    EXPECT_EQ(g.controls().combo_1->currentIndex(), -1);
    EXPECT_FALSE(g.controls().default_sym->isChecked());
    EXPECT_EQ(game->player_array[0].default_hidden_symbol, 30001);
}

} // namespace
