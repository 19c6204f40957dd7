/*
 * Checks the player alliance form through its real widgets. Double clicks on the available and
 * allied lists make and break an alliance. The test then reads both players' rows of
 * alliance_table and, through the shared visibility truth table, what the other player sees of the
 * first one's pieces. Further cases cover the password consent an alliance can need, a table
 * shorter than the player count, a game with no players, player pictures scaled into the two
 * boxes, and the main menu command that opens the form modally.
 */
#include "visibility_cases.h"

#include "mainwin/forms/main_form.h"
#include "mainwin/settings_files.h"
#include "platform/bitmap.h"
#include "data/alliances.h"
#include "data/current_player.h"
#include "data/dialog_globals.h"
#include "players/forms/allies_form.h"
#include "players/log_on.h"
#include "players/scripted_passwords.h"
#include "players/visibility.h"
#include "test_support.h"
#include "ui_allies_form.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>


namespace {

using namespace visibility_cases;

class allies_form_test : public fresh_game_test {
protected:
    // current_player, the picture folder and the bitmap loader are program-wide, so each test's
    // settings are cleared here and cannot reach the next test.
    void TearDown() override {
        current_player = -1;
        default_paths.player_pictures.clear();
        set_bitmap_loader({});
    }
};

// Row texts in list order, so a QStringList comparison checks the order as well as the names.
QStringList texts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Exactly one row must carry the text; the double click lands on the centre of that row.
void double_click(QListWidget* list, const QString& text) {
    auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Item views take their mouse events on the viewport, so the click goes there, at a point
    // taken from the row's rectangle in viewport coordinates.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
}

// What a viewer sees of every piece of the table, against one of its columns.
void expect_column(int viewer, std::size_t column) {
    // Visibility is worked out for current_player, so the viewer is made current first. Each piece
    // of the truth table is then checked for its visibility code and for the symbol shown in its
    // place.
    current_player = viewer;
    for (const row& r : truth_table) {
        const int piece = piece_named(r.piece);
        EXPECT_EQ(get_piece_visibility(piece), r.by_viewer[column].code) << r.piece;
        EXPECT_EQ(get_piece_display_symbol(piece), r.by_viewer[column].symbol) << r.piece;
    }
}

TEST_F(allies_form_test, double_clicks_make_and_undo_an_alliance_both_ways) {
    build_game(false);
    // After the alliance below, the count reads 1, not 7 + 1 = 8: the form recounts from the flags
    // instead of adding to what is stored.
    alliance_table[alice].count = 7;      // drifted: the lists go by the flags
    expect_column(bob, one_sided_column); // not allied yet: Bob is a stranger to Alice
    // Cleared so that the later check of 1 shows that the double click itself marked the game as
    // changed.
    game_modified = 0;

    allies_form f(nullptr);
    f.create_form();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    auto& ui = f.controls();
    EXPECT_EQ(f.windowTitle(), "Set Player Alliances");
    ASSERT_EQ(ui.player_list->count(), player_total);
    // The form opens on Alice, who has no allies yet, so every other player is offered.
    EXPECT_EQ(ui.player_list->currentText(), "Alice");
    EXPECT_TRUE(texts(ui.allies_list).isEmpty());
    // Master sits between Dave and Eve, so this list is not sorted by name.
    EXPECT_EQ(texts(ui.avail_list), (QStringList{"Bob", "Carol", "Dave", "Master", "Eve"}));

    double_click(ui.avail_list, "Bob");
    EXPECT_EQ(texts(ui.allies_list), QStringList{"Bob"});
    EXPECT_EQ(texts(ui.avail_list), (QStringList{"Carol", "Dave", "Master", "Eve"}));
    // One double click sets the flag in both players' rows and makes both counts 1, so the
    // alliance is mutual.
    EXPECT_EQ(alliance_table[alice].flags[bob], 1);
    EXPECT_EQ(alliance_table[bob].flags[alice], 1);
    EXPECT_EQ(alliance_table[alice].count, 1);
    EXPECT_EQ(alliance_table[bob].count, 1);
    // With the alliance made, Bob sees Alice's pieces as the ally column says.
    expect_column(bob, ally_column);
    EXPECT_EQ(game_modified, 1); // the table is saved with the game

    // Bob's lists name Alice; Carol's one-sided flag for Alice is offered, not listed as allied.
    ui.player_list->setCurrentIndex(bob);
    // Switching the combo box to Bob refills both lists from his row, where the flag for Alice is
    // now set.
    EXPECT_EQ(texts(ui.allies_list), QStringList{"Alice"});
    ui.player_list->setCurrentIndex(carol);
    EXPECT_TRUE(texts(ui.allies_list).isEmpty());
    EXPECT_TRUE(texts(ui.avail_list).contains("Alice"));

    ui.player_list->setCurrentIndex(alice);
    // A double click on an allied row breaks the alliance, again in both rows.
    double_click(ui.allies_list, "Bob");
    EXPECT_TRUE(texts(ui.allies_list).isEmpty());
    EXPECT_EQ(alliance_table[bob].flags[alice], 0);
    EXPECT_EQ(alliance_table[alice].count, 0);
    // Bob is back to the one-sided view he had before the alliance.
    expect_column(bob, one_sided_column);
}

TEST_F(allies_form_test, an_alliance_that_shows_a_players_hidden_pieces_needs_his_password) {
    struct row {
        const char* what;
        int viewer, selected;
        const char* ally;
        std::vector<box_answer> boxes; // the consent boxes, then any "try again" boxes
        std::vector<std::string> passwords;
        bool made;
        std::vector<std::string> asked; // whose consent was asked, in order
    };
    // Each row names who is at the keyboard (viewer), whose lists are shown (selected) and the
    // player double clicked. "BRAVO" agrees for Bob though "bravo" is stored, so case is expected
    // to be ignored. In the second row Bob's own password counts as a wrong answer for Alice. An
    // empty entry is a refusal. Carol has no password and is never asked. A visitor is neither
    // player, so both must agree.
    const std::vector<row> table = {
        {"Bob allies himself with Alice, who agrees", bob, bob, "Alice", {box_answer::ok}, {"alpha"}, true,
         {"Alice"}},
        {"Bob allies himself with Alice: wrong three times",
         bob,
         bob,
         "Alice",
         {box_answer::ok, box_answer::ok, box_answer::ok, box_answer::ok},
         {"bob", "bravo", "x"},
         false,
         {"Alice"}},
        {"Alice is not asked for her password at all", bob, bob, "Alice", {box_answer::cancel}, {}, false,
         {"Alice"}},
        {"Alice allies herself with Bob, who agrees", alice, alice, "Bob", {box_answer::ok}, {"BRAVO"}, true,
         {"Bob"}},
        {"a visitor allies Alice with Bob: both agree",
         visitor,
         alice,
         "Bob",
         {box_answer::ok, box_answer::ok},
         {"alpha", "bravo"},
         true,
         {"Alice", "Bob"}},
        {"a visitor allies Alice with Bob: Bob refuses",
         visitor,
         alice,
         "Bob",
         {box_answer::ok, box_answer::ok},
         {"alpha", ""},
         false,
         {"Alice", "Bob"}},
        {"Bob allies Alice with Carol, who has no password", bob, alice, "Carol", {box_answer::ok}, {"alpha"},
         true, {"Alice"}},
    };
    // Each row starts from a new game, so no alliance or flag from an earlier row is left over.
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        new_game();
        build_game(false);
        // Only Alice and Bob get passwords; Carol has none.
        store_player_password(alice, "alpha");
        store_player_password(bob, "bravo");
        current_player = r.viewer;
        // Both scripts last for the row. The password script answers each password form from its
        // list, and the responder answers the message boxes in order.
        scripted_passwords passwords(r.passwords);
        scripted_responder answers;
        for (box_answer a : r.boxes)
            answers.answer(a);

        allies_form f(nullptr);
        f.create_form();
        f.show();
        f.controls().player_list->setCurrentIndex(r.selected);
        double_click(f.controls().avail_list, r.ally);
        // Only Alice, Bob and Carol appear as allies in the table, so any name other than the
        // first two maps to Carol.
        const int ally = r.ally == std::string("Alice") ? alice : r.ally == std::string("Bob") ? bob : carol;
        EXPECT_EQ(players_allied(r.selected, ally), r.made);
        EXPECT_EQ(texts(f.controls().allies_list).contains(r.ally), r.made);
        // The consent boxes are read back in the order they showed; each box names the one asked
        // as "<name> must agree".
        std::vector<std::string> asked;
        for (const shown_dialog& d : answers.shown())
            for (const char* name : {"Alice", "Bob", "Carol"})
                if (d.caption == "Player's Consent Needed" && d.text.find(std::string(name) + " must agree") !=
                                                                  std::string::npos)
                    asked.push_back(name);
        EXPECT_EQ(asked, r.asked);
        // No scripted entry may be left over, so every password given was typed into a form that
        // actually showed.
        EXPECT_TRUE(passwords.all_taken()) << "every password given was asked for";

        // Breaking an alliance takes nobody's consent.
        if (r.made) {
            // Cleared so that the emptiness check below sees only what breaking the alliance
            // showed.
            answers.clear();
            double_click(f.controls().allies_list, r.ally);
            EXPECT_FALSE(players_allied(r.selected, ally));
            EXPECT_TRUE(answers.shown().empty());
        }
    }
}

TEST_F(allies_form_test, opening_fits_a_short_table) {
    build_game(false);
    // A table with one entry, shorter than the player count.
    alliance_table = {{0, {0}}};
    allies_form f(nullptr);
    f.create_form();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Opening the form grows the table to one entry per player, so Eve's row exists and an
    // alliance with her reaches both rows.
    ASSERT_EQ(alliance_table.size(), static_cast<std::size_t>(player_total));
    f.controls().player_list->setCurrentIndex(eve);
    double_click(f.controls().avail_list, "Alice");
    EXPECT_EQ(alliance_table[alice].flags[eve], 1);
    EXPECT_EQ(alliance_table[eve].flags[alice], 1);
}

// With no players the form has nothing to select, and all three lists stay empty.
TEST_F(allies_form_test, a_game_without_players_has_no_selected_player) {
    alliance_table.clear();
    allies_form f(nullptr);
    f.create_form();
    f.show();
    EXPECT_EQ(f.selected_player(), -1);
    EXPECT_EQ(f.controls().player_list->count(), 0);
    EXPECT_EQ(f.controls().allies_list->count(), 0);
    EXPECT_EQ(f.controls().avail_list->count(), 0);
    // The double click on the empty list hits no row; the test only requires the form to survive
    // it.
    QTest::mouseDClick(f.controls().avail_list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(allies_form_test, selecting_a_player_shows_his_picture_scaled_into_the_box) {
    build_game(false);
    const std::string folder = make_temp_folder();
    default_paths.player_pictures = folder;
    {
        // A two-byte file: the loader set below ignores the contents, so the file only has to
        // exist in the picture folder.
        QFile file(QString::fromStdString(folder + "/BOB.BMP"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BM");
    }
    set_name(game->player_array[bob].picture_file, "bob"); // the file is found whatever its case
    // Carol's picture file does not exist, so selecting her leaves the box empty.
    set_name(game->player_array[carol].picture_file, "missing");
    // Every load yields a 40 by 20 bitmap, whatever the file holds.
    set_bitmap_loader([](const std::string&) { return std::optional<bitmap>(bitmap(40, 20)); });

    allies_form f(nullptr);
    f.create_form();
    f.show();
    auto& ui = f.controls();
    EXPECT_TRUE(ui.pictb_1->pixmap().isNull());
    ui.player_list->setCurrentIndex(bob);
    const QSize box = ui.pictb_1->size();
    // The picture keeps its shape and fits the box. A 100 by 100 box, for example, gives a factor
    // of min(2.5, 5) = 2.5 and a 100 by 50 pixmap.
    const double factor = std::min(box.width() / 40.0, box.height() / 20.0);
    EXPECT_EQ(ui.pictb_1->pixmap().size(),
              QSize(static_cast<int>(40 * factor), static_cast<int>(20 * factor)));
    ui.player_list->setCurrentIndex(carol);
    EXPECT_TRUE(ui.pictb_1->pixmap().isNull());
    // A row of either list shows that player in the second box.
    ui.avail_list->setCurrentRow(0); // Alice, who has no picture
    EXPECT_TRUE(ui.pictb_2->pixmap().isNull());
    ui.avail_list->setCurrentRow(1); // Bob
    EXPECT_FALSE(ui.pictb_2->pixmap().isNull());
}

TEST_F(allies_form_test, the_main_menu_command_opens_it_modally) {
    build_game(true);
    auto main = std::make_unique<main_form>();
    main->create_window();
    QCoreApplication::processEvents();
    QString title;
    bool modal = false;
    // Queued before the command: the zero timer fires inside the modal dialog's event loop. There
    // the form is found among the top-level widgets, checked and closed, so that trigger()
    // returns.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<allies_form*>(w)) {
                title = form->windowTitle();
                modal = QApplication::activeModalWidget() == form;
                EXPECT_EQ(form->controls().player_list->count(), player_total);
                form->close();
            }
    });
    // The menu item with id 1131 opens the form; trigger() returns only once the form has closed.
    main->menu_item(1131)->trigger();
    EXPECT_EQ(title, "Set Player Alliances");
    EXPECT_TRUE(modal);
}

} // namespace
