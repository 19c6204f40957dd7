// The class editor and the class picker through their real forms, with scripted answers.
#include "test_support.h"

#include "classes/class_editing.h"
#include "classes/class_order.h"
#include "classes/forms/get_unit_class_form.h"
#include "classes/forms/new_class_form.h"
#include "data/command_state.h"
#include "data/dialog_globals.h"
#include "data/history_records.h"
#include "data/hooks.h"
#include "data/options.h"
#include "data/current_player.h"
#include "players/log_on.h"
#include "players/scripted_passwords.h"
#include "players/modal_driver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstring>

namespace {

// Fixture for the class form tests: three named piece symbols, a player list whose first entry is
// Blue, and the alphabetical-sort option saved here and put back in TearDown, so a test that
// changes it does not reach later tests.
class class_forms_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        // The vector and piece_symbol_count are both set and kept equal; the last test zeroes only
        // the count, so the count is what decides whether symbols exist.
        symbols->piece_symbols.assign(3, symbol_struct{});
        const char* names[3] = {"Infantry", "Tank", "Hidden"};
        for (int i = 0; i < 3; ++i)
            set_name(symbols->piece_symbols[static_cast<std::size_t>(i)].name, names[i]);
        symbols->piece_symbol_count = 3;
        player_struct blue;
        set_name(blue.name, "Blue");
        // Blue is player 0, followed by a default-constructed record; in the forms the entry after
        // Blue is read as All Players.
        game->player_array = {blue, player_struct{}};
        saved_sort = sort_classes_alphabetically;
        // Hooks used by run_new_class_form and get_unit_class; TearDown sets get_unit_class_hook
        // and class_editor_hook back to null so the next test starts without them.
        install_class_form_hooks();
        // Reset so the picker test can see get_unit_class write the chosen index here.
        last_selected_class = -1;
    }
    void TearDown() override {
        sort_classes_alphabetically = saved_sort;
        get_unit_class_hook = nullptr;
        class_editor_hook = nullptr;
        last_selected_class = -1;
    }
    // Adds a class and clears owner, every value type and every value, so a class starts with no
    // typed values and only what a test sets afterwards shows up in its checks.
    static int make_class(const char* name, int symbol) {
        const int c = add_class();
        auto& k = game->class_array[static_cast<std::size_t>(c)];
        set_name(k.name, name);
        k.symbol = symbol;
        k.owner = 0;
        std::memset(k.value_types, 0, sizeof k.value_types);
        k.values = value_bytes{};
        return c;
    }
    std::uint8_t saved_sort = 1;
};

// The first session only cancels; the second saves one class with a value of each type, including
// both 32-bit extremes, then quits.
TEST_F(class_forms_test, a_new_class_with_values_of_every_type_and_cancel_leaves_the_list_as_it_was) {
    const auto before = game->class_array.size();
    // when_modal registers a handler that drives the form once it is shown modally; the run call
    // that follows is what shows it, and -1 asks for a new class.
    when_modal<new_class_form>([](new_class_form& f) { f.cancel_button()->click(); });
    run_new_class_form(-1);
    EXPECT_EQ(game->class_array.size(), before);

    when_modal<new_class_form>([](new_class_form& f) {
        EXPECT_TRUE(f.new_class_mode());
        EXPECT_EQ(f.ok_button()->text(), "Save");
        // The name box starts with the name of the selected symbol, here symbol 0.
        EXPECT_EQ(f.namebox()->text(), "Infantry") << "the symbol's name until a name is typed";
        f.symbox()->setCurrentIndex(1);
        f.namebox()->setText("Guards");
        f.name_box(0)->setText("Attack");
        // The type option in column k gives value type k + 1: numeric 1, text 2, yes/no 3, as
        // checked after the save.
        f.type_option(0, 0)->click(); // numeric
        // INT_MIN is stored big-endian as 80 00 00 00.
        f.value_box(0)->setText("-2147483648");
        f.name_box(1)->setText("Code");
        f.type_option(1, 1)->click(); // text
        // Five characters are typed but the value holds four bytes, so only G R D X are kept.
        f.value_box(1)->setText("GRDX1");
        f.name_box(2)->setText("Elite");
        f.type_option(2, 2)->click(); // yes/no: read-only, a click toggles
        // A click on the read-only yes/no box turns it from 0 to 1, so the first byte of the
        // stored value is 1.
        QTest::mouseClick(f.value_box(2), Qt::LeftButton);
        f.name_box(3)->setText("Steps");
        f.type_option(3, 0)->click();
        // INT_MAX is stored as 7F FF FF FF, the other end of the numeric range.
        f.value_box(3)->setText("2147483647");
        f.player_list()->setCurrentIndex(1); // All Players
        f.ok_button()->click();
        // After a save the form stays open for another class and its cancel button reads Quit.
        EXPECT_EQ(f.cancel_button()->text(), "Quit");
        f.cancel_button()->click();
    });
    run_new_class_form(-1);
    EXPECT_TRUE(responder.saw("Class Saved OK"));
    ASSERT_EQ(game->class_array.size(), before + 1);
    const class_struct& c = game->class_array[before - 1];
    EXPECT_EQ(name_of(c.name), "Guards");
    EXPECT_EQ(c.symbol, 1);
    EXPECT_EQ(c.owner, owner_all_players);
    EXPECT_EQ(c.hidden_symbol, 30000) << "Player Default";
    EXPECT_EQ(c.value_types[0], 1);
    EXPECT_EQ(c.values[0], (std::array<std::uint8_t, 4>{0x80, 0, 0, 0}));
    EXPECT_EQ(c.value_types[1], 2);
    EXPECT_EQ(c.values[1], (std::array<std::uint8_t, 4>{'G', 'R', 'D', 'X'}));
    EXPECT_EQ(c.value_types[2], 3);
    EXPECT_EQ(c.values[2][0], 1);
    EXPECT_EQ(c.values[3], (std::array<std::uint8_t, 4>{0x7F, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(name_of(game->class_value_names[0]), "Attack");
    // Saving a class marks the game as modified.
    EXPECT_EQ(game_modified, 1);
}

// Edits are made on the form's copy, so Cancel must leave every field and the history untouched;
// OK then writes only what changed.
TEST_F(class_forms_test, editing_and_cancel_leave_the_class_byte_for_byte_and_ok_records_the_changes) {
    const int c = make_class("Rifles", 0);
    auto& k = game->class_array[static_cast<std::size_t>(c)];
    // Value 0 is numeric 4 (00 00 00 04) and value 1 is yes/no, so the form shows a text box and a
    // toggle.
    k.value_types[0] = 1;
    k.values[0] = {0, 0, 0, 4};
    k.value_types[1] = 3;
    // Copied before the form opens; every field is compared against this copy after Cancel.
    const class_struct kept = k;
    const auto history = game->history_stream;
    when_modal<new_class_form>([](new_class_form& f) {
        EXPECT_FALSE(f.new_class_mode());
        f.value_box(0)->setText("7");
        QTest::mouseClick(f.value_box(1), Qt::LeftButton); // yes/no toggled on the copy
        f.namebox()->setText("Changed");
        f.cancel_button()->click();
    });
    run_new_class_form(c);
    const class_struct& now = game->class_array[static_cast<std::size_t>(c)];
    // Names are compared with memcmp over the whole array, so bytes after the terminator must also
    // be unchanged.
    EXPECT_EQ(std::memcmp(now.name, kept.name, sizeof kept.name), 0);
    EXPECT_EQ(now.values, kept.values);
    EXPECT_EQ(std::memcmp(now.value_types, kept.value_types, sizeof kept.value_types), 0);
    EXPECT_EQ(now.symbol, kept.symbol);
    EXPECT_EQ(now.owner, kept.owner);
    EXPECT_EQ(now.hidden_symbol, kept.hidden_symbol);
    EXPECT_EQ(now.facing_set, kept.facing_set);
    // Cancel writes no history record.
    EXPECT_EQ(game->history_stream, history);

    when_modal<new_class_form>([](new_class_form& f) {
        // -12 in two's complement is FF FF FF F4, checked in big-endian order below.
        f.value_box(0)->setText("-12");
        f.ok_button()->click();
    });
    run_new_class_form(c);
    EXPECT_EQ(game->class_array[static_cast<std::size_t>(c)].values[0],
              (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xF4}));
    // Only value 0 changed, from 4 to -12, so exactly one change-value record is written.
    EXPECT_EQ(history_codes(), std::vector<int>{history_code_change_value}) << "one value changed";
}

// Table-driven: each row sets who is viewing, who owns the class and who is chosen as new owner,
// scripts the boxes and typed passwords, and checks the resulting owner and how often the consent
// box appeared.
TEST_F(class_forms_test, taking_another_players_class_needs_his_password) {
    // Ann, Bob and Carol are 0, 1 and 2, the same as their slots in the player list built for each
    // row.
    enum { ann, bob, carol };
    struct row {
        const char* what;
        int viewer, owner, new_owner; // new owner 3: All Players (the last line of the list)
        std::vector<box_answer> boxes;
        std::vector<std::string> passwords;
        int owner_after;
        int consent_boxes;
    };
    // Ann's stored password is alpha; the first row types Alpha and the fourth alpha and both
    // pass, while a, b and c fail and leave Ann as owner. Carol has no password, so her class
    // changes hands without a box.
    const std::vector<row> table = {
        {"Bob takes Ann's class, Ann agrees", bob, ann, bob, {box_answer::ok}, {"Alpha"}, bob, 1},
        {"Bob takes Ann's class: three wrong passwords",
         bob,
         ann,
         bob,
         {box_answer::ok, box_answer::ok, box_answer::ok, box_answer::ok},
         {"a", "b", "c"},
         ann,
         1},
        {"Bob takes Ann's class: the box cancelled", bob, ann, bob, {box_answer::cancel}, {}, ann, 1},
        {"a visitor gives Ann's class to all players", -1, ann, 3, {box_answer::ok}, {"alpha"}, owner_all_players,
         1},
        {"Ann gives her own class away", ann, ann, bob, {}, {}, bob, 0},
        {"Carol has no password", bob, carol, bob, {}, {}, bob, 0},
        {"Bob gives his class to Ann", bob, bob, ann, {}, {}, ann, 0},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        // Four records: the three named players and an empty fourth.
        std::vector<player_struct> players(4);
        const char* names[3] = {"Ann", "Bob", "Carol"};
        for (int i = 0; i < 3; ++i)
            set_name(players[static_cast<std::size_t>(i)].name, names[i]);
        game->player_array = players;
        // Only Ann and Bob get a password.
        store_player_password(ann, "alpha");
        store_player_password(bob, "bravo");
        // A new class is made on each row, so rows do not share a class.
        const int c = make_class("Guards", 0);
        game->class_array[static_cast<std::size_t>(c)].owner = static_cast<std::uint8_t>(r.owner);
        // -1 is a visitor with no player logged on.
        current_player = r.viewer;
        // Supplies the typed passwords in order; all_taken checks that every one was asked for.
        scripted_passwords passwords(r.passwords);
        scripted_responder answers;
        for (box_answer a : r.boxes)
            answers.answer(a);
        when_modal<new_class_form>([&](new_class_form& f) {
            f.player_list()->setCurrentIndex(r.new_owner);
            f.ok_button()->click();
            // A refused change keeps the form open on the old owner.
            if (f.isVisible()) {
                // A refused change keeps the form on the owner it started with.
                EXPECT_EQ(f.player_list()->currentIndex(), r.owner);
                f.cancel_button()->click();
            }
        });
        run_new_class_form(c);
        EXPECT_EQ(game->class_array[static_cast<std::size_t>(c)].owner, r.owner_after);
        EXPECT_EQ(answers.count("Player's Consent Needed"), r.consent_boxes);
        // In every row that shows the box the owner is Ann, so the box text names her each time.
        EXPECT_EQ(answers.count("Player's Consent Needed", "Ann must agree"), r.consent_boxes);
        EXPECT_TRUE(passwords.all_taken());
        // Reset so the next row and later tests begin with no player.
        current_player = -1;
    }
}

// Three classes made in the order beta, Alpha, gamma get indices 0, 1 and 2; the picker lists them
// in that order or alphabetically, and typing a name it does not know can create a class.
TEST_F(class_forms_test, the_picker_in_both_orders_by_typed_name_and_a_new_class_for_an_unknown_name) {
    make_class("beta", 0);
    make_class("Alpha", 1);
    make_class("gamma", 2);
    struct row {
        bool alphabetical;
        std::vector<std::string> starts;
    };
    // Unsorted rows follow creation order; sorted rows put Alpha first. Only the start of each
    // row's text is compared.
    for (const row& r : {row{false, {"beta", "Alpha", "gamma"}}, row{true, {"Alpha", "beta", "gamma"}}}) {
        const auto rows = class_picker_rows(true, false, r.alphabetical);
        ASSERT_EQ(rows.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(rows[i].text.substr(0, r.starts[i].size()), r.starts[i]);
    }
    // The class box's order compares bytes: upper case first.
    sort_classes_alphabetically = 1;
    // Byte values 'A' 65, 'b' 98, 'g' 103 give Alpha, beta, gamma.
    EXPECT_EQ(build_class_sort_order(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // Sort position 0 holds Alpha, class index 1.
    EXPECT_EQ(class_at_sort_position(0), 1);

    when_modal<get_unit_class_form>([](get_unit_class_form& f) {
        // Typing the prefix gam selects gamma, row 2 in the sorted list.
        f.textb_1()->setText("gam");
        EXPECT_EQ(f.lb_1()->currentRow(), 2);
        f.select_button()->click();
    });
    // Set to 0 before each get_unit_class call.
    edit_index = 0;
    // The picker returns the class index of the selected row and also records it in
    // last_selected_class.
    EXPECT_EQ(get_unit_class(1), 2);
    EXPECT_EQ(last_selected_class, 2);

    // Unknown: No returns to the picker, Yes makes the class with that name.
    responder.answer(box_answer::no);
    // Answers are used in order: No for the first select click, Yes for the second.
    responder.answer(box_answer::yes);
    when_modal<get_unit_class_form>([](get_unit_class_form& f) {
        f.textb_1()->setText("Zouaves");
        f.select_button()->click(); // No: still open
        EXPECT_TRUE(f.isVisible());
        f.select_button()->click(); // Yes
    });
    edit_index = 0;
    const int made = get_unit_class(1);
    ASSERT_GE(made, 0);
    // The not-found box is shown once for each of the two select clicks.
    EXPECT_EQ(responder.count("Class:  Zouaves  Not Found."), 2);
    EXPECT_EQ(name_of(game->class_array[static_cast<std::size_t>(made)].name), "Zouaves");
    EXPECT_NE(game->class_array[static_cast<std::size_t>(made)].symbol, class_free) << "a live class";
    EXPECT_EQ(last_selected_class, made);
}

// Deleting a class frees it and any piece of that class; with another live class left the picker
// opens on it, and deleting the last one closes the form.
TEST_F(class_forms_test, delete_removes_the_class_and_its_pieces_and_moves_on_or_closes) {
    const int keep = make_class("Keep", 0);
    const int gone = make_class("Gone", 1);
    // A 2 x 2 board, so location 3 is its last hex.
    make_plain_board(2, 2);
    const int p = add_piece();
    game->piece_array[static_cast<std::size_t>(p)].class_index = gone;
    game->piece_array[static_cast<std::size_t>(p)].location = 3;
    // Set by hand so the delete can be seen taking the piece off that hex.
    board->hex_piece_counts[3] = 1;
    selected_pieces[0] = p; // a move holding the piece lets it go
    // -1 ends the list of selected pieces.
    selected_pieces[1] = -1;
    bool picker_shown = false;
    when_modal<new_class_form>([](new_class_form& f) { f.delete_button()->click(); });
    // Row 0 is Keep, the only class still live after the delete.
    when_modal<get_unit_class_form>([&](get_unit_class_form& f) {
        picker_shown = true;
        EXPECT_EQ(f.lb_1()->currentRow(), 0) << "the live class before it";
        f.cancel_button()->click();
    });
    run_new_class_form(gone);
    // The confirm box gives the number of pieces of the class, here 1.
    EXPECT_TRUE(responder.saw("Confirm Class Deletion", "(1 pieces affected)"));
    EXPECT_EQ(game->class_array[static_cast<std::size_t>(gone)].symbol, class_free);
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(p)].location, location_free);
    EXPECT_EQ(board->hex_piece_counts[3], 0);
    EXPECT_EQ(selected_pieces[0], -1);
    EXPECT_TRUE(picker_shown);

    // The last live class: nothing is left to edit, the form closes.
    when_modal<new_class_form>([](new_class_form& f) { f.delete_button()->click(); });
    run_new_class_form(keep);
    EXPECT_EQ(game->class_array[static_cast<std::size_t>(keep)].symbol, class_free);
}

// The vector still holds three symbols but the count is zero, and the form refuses with a Symbol
// Error box.
TEST_F(class_forms_test, without_piece_symbols_nothing_is_added) {
    symbols->piece_symbol_count = 0;
    const auto before = game->class_array.size();
    run_new_class_form(-1);
    EXPECT_TRUE(responder.saw("Symbol Error"));
    EXPECT_EQ(game->class_array.size(), before);
}

} // namespace
