// Edits of another player's things, made through the real forms by the other player and by a
// visitor: each one that would show them what he hides, change what he hides, take his things or
// remove pieces of his they cannot see happens only with his password, and a refusal leaves the
// game exactly as it was.
#include "class_list_import.h"
#include "test_support.h"

#include "players/demo_opened.h"

#include "appearance/forms/stack_forms.h"
#include "appearance/stacks.h"
#include "classes/class_editing.h"
#include "classes/class_order.h"
#include "classes/flips.h"
#include "classes/forms/edit_flip_def.h"
#include "classes/forms/edit_unit_data_form.h"
#include "classes/forms/get_unit_class_form.h"
#include "classes/forms/new_class_form.h"
#include "data/alliances.h"
#include "data/board.h"
#include "data/current_player.h"
#include "data/game_file.h"
#include "data/hex_pieces.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/map_file.h"
#include "data/options.h"
#include "data/saved_game.h"
#include "history/comments.h"
#include "history/undo.h"
#include "players/consent.h"
#include "play/placement.h"
#include "platform/files.h"
#include "play/forms/edit_pool_form.h"
#include "play/forms/unitactions.h"
#include "play/piece_actions.h"
#include "play/removal.h"
#include "play/reveal.h"
#include "players/modal_driver.h"
#include "players/scripted_passwords.h"
#include "players/visibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cstring>
#include <sstream>

namespace {

// Player indices in the demo game; the dialogs checked below name player 0 as Blue Commander.
constexpr int ann = 0, bob = 1;
constexpr int blue_hq_piece = 4;             // Ann's, alone at its hex
constexpr int blue_battery = 2, blue_hq = 3; // Ann's classes
constexpr int red_rifles = 4;                // Bob's class
constexpr int hidden_symbol_row = 0;         // a real symbol in the class editor's list

// How the one asked answers for Ann.
enum class answer { password, wrong_passwords, cancel_box, cancel_password, no_password };

// A piece of the open game, by index.
piece_struct& piece(int p) {
    return game->piece_array[static_cast<std::size_t>(p)];
}


// The piece actions form of a piece's hex with that piece marked, then a button.
void act_on_piece(int p, const char* button_name) {
    // The form lists the pieces of that hex. Only the row holding p is marked before the named
    // button is clicked, so the action applies to that piece alone.
    unitactions f(nullptr, piece(p).location);
    f.create_form();
    f.accept_clicks();
    for (std::size_t r = 0; r < f.rows().size(); ++r)
        if (f.rows()[r].piece == p) f.row_clicked(static_cast<int>(r));
    f.button(button_name)->click();
}

class consent_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        // The folder is a member, so the TearDown/SetUp pairs that the tests run inside one test
        // reopen the same demo files instead of writing new ones.
        if (folder.empty()) {
            folder = make_temp_folder();
            ASSERT_TRUE(make_demo_game(folder));
        }
        ASSERT_TRUE(open_demo_game(folder));
        // Alliances are cleared, so no alliance plays a part in what Bob sees of Ann's pieces.
        alliance_table.clear();
        // Ann's flags are replaced outright: she uses hidden pieces and a hidden pool, and no
        // other flag from the demo game carries over.
        game->player_array[ann].flags = player_flag_uses_hidden | player_flag_pool_hidden;
        // Class sorting and the remove-to-pool questions are switched off for the tests; the old
        // values are kept for TearDown to restore.
        saved_sort = sort_classes_alphabetically;
        sort_classes_alphabetically = 0;
        saved_ask_remove = ask_remove_to_pool;
        saved_auto_remove = auto_remove_to_pool;
        ask_remove_to_pool = auto_remove_to_pool = 0;
        install_class_form_hooks();
        install_flip_hooks();
        // Removal through the hook goes straight to remove_pieces_from_board, with the pieces
        // copied into a vector.
        remove_pieces_hook = [](std::span<const std::int32_t> pieces) {
            remove_pieces_from_board(std::vector<std::int32_t>(pieces.begin(), pieces.end()));
        };
    }
    void TearDown() override {
        // Drops any watcher whose dialog never showed, so it cannot answer a dialog of the next
        // round. The tests call TearDown before each SetUp inside their loops, as well as at the
        // end.
        drop_waiting_modal_watchers();
        get_unit_class_hook = nullptr;
        class_editor_hook = nullptr;
        piece_editor_hook = nullptr;
        edit_flip_def_hook = nullptr;
        flip_pieces_hook = nullptr;
        remove_pieces_hook = nullptr;
        placement_list.clear();
        sort_classes_alphabetically = saved_sort;
        ask_remove_to_pool = saved_ask_remove;
        auto_remove_to_pool = saved_auto_remove;
        alliance_table.clear();
        current_player = -1;
        linked_map_path.clear();
        current_game_path.clear();
    }

    std::string folder;
    std::uint8_t saved_sort = 0, saved_ask_remove = 0, saved_auto_remove = 0;
    // Set only while a row of the second test acts, so that table lambdas built before the
    // responder exists can reach it.
    scripted_responder* answers_in_use = nullptr;
};

// Must be called before the action that opens the class picker, because the watcher acts on the
// dialog's show event. The first entry starting with the class's name is chosen. Select is clicked
// even if nothing matched.
void pick_class_in_picker(int class_index) {
    when_modal<get_unit_class_form>([class_index](get_unit_class_form& f) {
        const auto found = f.lb_1()->findItems(
            QString::fromStdString(name_of(game->class_array[static_cast<std::size_t>(class_index)].name)),
            Qt::MatchStartsWith);
        if (!found.isEmpty()) f.lb_1()->setCurrentItem(found.front());
        f.select_button()->click();
    });
}

void close_picker() {
    when_modal<get_unit_class_form>([](get_unit_class_form& f) { f.cancel_button()->click(); });
}

// The class editor on a class: `change` sets the controls, then OK (or Delete); a form left
// open by a refusal is cancelled.
void in_class_editor(int class_index, std::function<void(new_class_form&)> change) {
    // change may click OK. A refusal of consent leaves the editor open, and Cancel then closes it
    // so that run_new_class_form returns.
    when_modal<new_class_form>([change](new_class_form& f) {
        change(f);
        if (f.isVisible()) f.cancel_button()->click();
    });
    run_new_class_form(class_index);
}

// The piece editor on Ann's Blue HQ: `change` sets the controls, then OK; a form left open by a
// refusal is cancelled.
void in_piece_editor(std::function<void(edit_unit_data_form&)> change) {
    // OK is clicked after change in every case; if a refusal kept the editor open, Cancel closes
    // it.
    when_modal<edit_unit_data_form>([change](edit_unit_data_form& f) {
        change(f);
        f.ok_button()->click();
        if (f.isVisible()) f.cancel_button()->click();
    });
    run_piece_editor(blue_hq_piece);
}

// The Undo command, answered "No: undo now".
void undo_as(scripted_responder& r) {
    // Queued before the undo, so the box is answered when it shows.
    r.answer_caption("Last Action Information", box_answer::no);
    undo_last_action(undo_agreed);
}

// hidden_state is written to Blue HQ before prepare runs. prepare then builds whatever the path
// needs, Ann's own earlier actions among them, and act makes the edit as the viewer.
struct edit_path {
    const char* what;
    int hidden_state; // of Ann's Blue HQ
    std::function<void()> prepare;
    std::function<void(scripted_responder&, const std::string& folder)> act;
};

// Every editing path that needs the owner's word, as the one who is not Ann meets it.
std::vector<edit_path> paths_needing_consent() {
    // Leaves only the empty entry that ends the list, so no flip is defined.
    auto no_flips = [] { game->flip_array = {flip_struct{}}; };
    return {
        {"flip by a definition, piece actions form", 1,
         [] {
             // A definition from Ann's HQ class to her battery class keeps the flip within her
             // classes. The piece is at hidden state 1, so her word is still needed.
             game->flip_array = {flip_struct{blue_hq, blue_battery}, flip_struct{}};
         },
         [](scripted_responder&, const std::string&) { act_on_piece(blue_hq_piece, "flip_button"); }},
        {"flip back by a definition, right click on Flip", 1,
         [] {
             // Only the reverse definition exists, so the flip goes from the HQ class back to the
             // battery class.
             game->flip_array = {flip_struct{blue_battery, blue_hq}, flip_struct{}};
         },
         [](scripted_responder&, const std::string&) {
             unitactions f(nullptr, piece(blue_hq_piece).location);
             f.create_form();
             f.accept_clicks();
             f.row_clicked(0);
             // Emitting the context-menu signal runs the right-click path of the Flip button
             // without a real mouse event.
             emit f.button("flip_button")->customContextMenuRequested(QPoint());
         }},
        {"flip with no definition, defining one to Bob's class", 1, no_flips,
         [](scripted_responder& r, const std::string&) {
             // Yes at "No Flip Defined" opens the flip definition editor, where the watcher picks
             // Bob's class and saves.
             r.answer_caption("No Flip Defined", box_answer::yes);
             when_modal<edit_flip_def>([](edit_flip_def& f) {
                 f.flip_box()->setCurrentIndex(f.row_of(red_rifles));
                 f.save_and_exit()->click();
                 if (f.isVisible()) f.done_button()->click();
             });
             act_on_piece(blue_hq_piece, "flip_button");
         }},
        {"flip with no definition, changing the class once to Bob's", 1, no_flips,
         [](scripted_responder& r, const std::string&) {
             // No at "No Flip Defined" changes the class just once, through the class picker.
             r.answer_caption("No Flip Defined", box_answer::no);
             pick_class_in_picker(red_rifles);
             act_on_piece(blue_hq_piece, "flip_button");
         }},
        {"flip with no definition, Ann's piece seen in full changing once to Bob's class", 0, no_flips,
         [](scripted_responder& r, const std::string&) {
             // As the row above, but with Ann's piece fully seen: moving it into Bob's class still
             // needs her word.
             r.answer_caption("No Flip Defined", box_answer::no);
             pick_class_in_picker(red_rifles);
             act_on_piece(blue_hq_piece, "flip_button");
         }},
        {"class editor, hidden symbol of Ann's class", 2,
         [] { game->player_array[ann].default_hidden_symbol = 30001; },
         [](scripted_responder&, const std::string&) {
             // The class's piece is at hidden state 2, so a new hidden symbol for the class
             // changes what Ann hides.
             in_class_editor(blue_hq, [](new_class_form& f) {
                 f.hidden_sym_list()->setCurrentIndex(hidden_symbol_row);
                 f.ok_button()->click();
             });
         }},
        {"class editor, a value of Ann's class", 2, [] {},
         [](scripted_responder&, const std::string&) {
             in_class_editor(blue_hq, [](new_class_form& f) {
                 f.value_box(0)->setText("9");
                 f.ok_button()->click();
             });
         }},
        {"class editor, the name of Ann's class", 0, [] {},
         [](scripted_responder&, const std::string&) {
             in_class_editor(blue_hq, [](new_class_form& f) {
                 f.namebox()->setText("Renamed HQ");
                 f.ok_button()->click();
             });
         }},
        {"class editor, the symbol of Ann's class", 0, [] {},
         [](scripted_responder&, const std::string&) {
             in_class_editor(blue_hq, [](new_class_form& f) {
                 // Switches between rows 1 and 2, so the symbol changes whichever of them is
                 // current.
                 f.symbox()->setCurrentIndex(f.symbox()->currentIndex() == 1 ? 2 : 1);
                 f.ok_button()->click();
             });
         }},
        {"class editor, the facing set of Ann's class", 0,
         [] {
             // A one-entry facing list ending in an empty entry, so the facing style box has a set
             // to choose.
             facing_set_struct sides;
             set_name(sides.name, "Arrows");
             sides.direction = 1;
             game->facing_set_array = {sides, facing_set_struct{}};
         },
         [](scripted_responder&, const std::string&) {
             in_class_editor(blue_hq, [](new_class_form& f) {
                 f.facing_style()->setCurrentIndex(f.facing_style()->currentIndex() == 1 ? 2 : 1);
                 f.ok_button()->click();
             });
         }},
        {"class editor, owner and hidden symbol of Ann's class in one save", 2,
         [] { game->player_array[ann].default_hidden_symbol = 30001; },
         [](scripted_responder&, const std::string&) {
             // Two changes that each need consent are saved together; the test expects a single
             // consent box for the command.
             in_class_editor(blue_hq, [](new_class_form& f) {
                 f.player_list()->setCurrentIndex(bob);
                 f.hidden_sym_list()->setCurrentIndex(hidden_symbol_row);
                 f.ok_button()->click();
             });
         }},
        {"piece editor, Ann's piece seen in full to Bob's class and hidden", 0, [] {},
         [](scripted_responder& r, const std::string&) {
             // Both boxes are queued with these exact captions before the editor opens. In this
             // row and the piece-hiding row below, clicking label_9 is what hides the piece.
             r.answer_caption("Special Condition Warning", box_answer::ok);
             r.answer_caption("Shoe Previous Message Again?", box_answer::yes);
             in_piece_editor([](edit_unit_data_form& f) {
                 f.classbox()->setCurrentIndex(sort_position_of_class(red_rifles));
                 QTest::mouseClick(f.findChild<QLabel*>("label_9"), Qt::LeftButton);
             });
         }},
        {"piece editor, Ann's piece seen by its hidden symbol to Bob's class", 2, [] {},
         [](scripted_responder&, const std::string&) {
             in_piece_editor([](edit_unit_data_form& f) {
                 f.classbox()->setCurrentIndex(sort_position_of_class(red_rifles));
             });
         }},
        {"undo of Ann's flip of her fully hidden piece", 2,
         [] {
             // Ann acts as herself here. The test makes the viewer current afterwards, so the undo
             // is taken by someone else.
             current_player = ann;
             ASSERT_TRUE(change_piece_class_once(blue_hq_piece, blue_battery));
         },
         [](scripted_responder& r, const std::string&) { undo_as(r); }},
        {"undo of Ann's comment", 0,
         [] {
             current_player = ann;
             ASSERT_TRUE(record_text_comment("Hold the ford."));
         },
         [](scripted_responder& r, const std::string&) { undo_as(r); }},
        {"Hide All But Top Pieces over Ann's fully hidden piece", 2, [] {},
         [](scripted_responder&, const std::string&) { hide_all_but_top_pieces(); }},
        {"undo of Ann's placement of a piece hidden when placed", 0,
         [] {
             current_player = ann;
             game->player_array[ann].flags |= player_flag_hidden_when_placed;
             // One piece of Ann's HQ class is placed while her pieces are hidden when placed.
             placement_list = {{1, blue_hq, 0}};
             ASSERT_EQ(create_placement_pieces(0, false), 1);
         },
         [](scripted_responder& r, const std::string&) { undo_as(r); }},
        {"undo of Ann's group placement of two pieces hidden when placed", 0,
         [] {
             current_player = ann;
             game->player_array[ann].flags |= player_flag_hidden_when_placed;
             placement_list = {{2, blue_hq, 0}};
             ASSERT_EQ(create_placement_pieces(0, false), 2);
         },
         [](scripted_responder& r, const std::string&) { undo_as(r); }},
        {"undo of Ann's change of a value of her class", 0,
         [] {
             current_player = ann;
             class_struct& c = game->class_array[blue_hq];
             // The class's first value is overwritten and a 'C' value-change record is appended
             // for the class; a result of 0 or more means the record went in.
             const auto old = c.values[0];
             const std::uint8_t now[4] = {0, 0, 0, 42};
             std::memcpy(c.values[0].data(), now, 4);
             ASSERT_GE(append_value_change_record('C', 0, old.data(), c.value_types[0], now, c.value_types[0],
                                                  blue_hq),
                       0);
         },
         [](scripted_responder& r, const std::string&) { undo_as(r); }},
        {"undo of a version-1 removal of Ann's fully hidden piece", 2,
         [] {
             // The removal is made by hand: the piece leaves the board, the hex counts are
             // rebuilt, and then a record of the older removal kind is written. Undo must then put
             // the fully hidden piece back.
             piece_struct& p = piece(blue_hq_piece);
             const std::int32_t hex = p.location;
             p.location = location_free;
             rebuild_hex_piece_counts();
             ASSERT_GE(append_laid_out_record(history_code_remove_piece_v1, 0,
                                              {2, blue_hq_piece, blue_hq, game->class_array[blue_hq].symbol, hex, 0,
                                               0, std::string(name_of(p.name)),
                                               std::string(name_of(game->class_array[blue_hq].name))}),
                       0);
         },
         [](scripted_responder& r, const std::string&) { undo_as(r); }},
        {"class editor, only the kind of an unused value of Ann's class", 0, [] {},
         [](scripted_responder&, const std::string&) {
             // Only the kind of an unused value changes, yet the save still waits for Ann's word.
             in_class_editor(blue_hq, [](new_class_form& f) {
                 f.type_option(6, 2)->click(); // Yes/No, its value left as it is
                 f.ok_button()->click();
             });
         }},
        {"undo of Ann's change of a value of her hidden piece", 1,
         [] {
             // As the class-value row, but for a value of the piece itself at hidden state 1. Its
             // kind is also set to 1, and a 'U' record is written with the piece index.
             current_player = ann;
             piece_struct& p = piece(blue_hq_piece);
             const auto old = p.values[0];
             const std::uint8_t old_type = p.value_types[0];
             const std::uint8_t now[4] = {0, 0, 0, 42};
             std::memcpy(p.values[0].data(), now, 4);
             p.value_types[0] = 1;
             ASSERT_GE(append_value_change_record('U', 0, old.data(), old_type, now, 1, blue_hq_piece), 0);
         },
         [](scripted_responder& r, const std::string&) { undo_as(r); }},
        {"undo of Ann's removal of her fully hidden piece", 2,
         [] {
             // A removal made by Ann herself; undoing it would put her fully hidden piece back on
             // the board.
             current_player = ann;
             ASSERT_TRUE(remove_piece_from_board(blue_hq_piece));
         },
         [](scripted_responder& r, const std::string&) { undo_as(r); }},
        {"undo of Ann's deletion of her class", 0,
         [] {
             current_player = ann;
             // A responder of its own confirms the deletion, so the row's responder is not used
             // up. delete_class returns 1 when it deletes.
             scripted_responder confirm;
             confirm.answer_caption("Confirm Class Deletion", box_answer::ok);
             ASSERT_EQ(delete_class(blue_hq), 1);
         },
         [](scripted_responder& r, const std::string&) { undo_as(r); }},
        {"class editor, owner of Ann's class", 2, [] {},
         [](scripted_responder&, const std::string&) {
             in_class_editor(blue_hq, [](new_class_form& f) {
                 f.player_list()->setCurrentIndex(bob);
                 f.ok_button()->click();
             });
         }},
        {"class editor, deleting Ann's class", 2, [] {},
         [](scripted_responder&, const std::string&) {
             close_picker(); // the editor goes on to another class
             in_class_editor(blue_hq, [](new_class_form& f) { f.delete_button()->click(); });
         }},
        {"flip definition editor, a flip from Ann's class", 0, no_flips,
         [](scripted_responder&, const std::string&) {
             when_modal<edit_flip_def>([](edit_flip_def& f) {
                 f.flip_box()->setCurrentIndex(f.row_of(red_rifles));
                 f.save_and_exit()->click();
                 if (f.isVisible()) f.done_button()->click();
             });
             // The hook set up by install_flip_hooks in SetUp opens the definition editor for
             // Ann's HQ class directly.
             edit_flip_def_hook(blue_hq);
         }},
        {"piece editor, Ann's piece to Bob's class", 0, [] {},
         [](scripted_responder&, const std::string&) {
             in_piece_editor([](edit_unit_data_form& f) {
                 f.classbox()->setCurrentIndex(sort_position_of_class(red_rifles));
             });
         }},
        {"piece editor, hiding Ann's piece", 0, [] {},
         [](scripted_responder& r, const std::string&) {
             r.answer_caption("Special Condition Warning", box_answer::ok);
             r.answer_caption("Shoe Previous Message Again?", box_answer::yes);
             in_piece_editor([](edit_unit_data_form& f) {
                 QTest::mouseClick(f.findChild<QLabel*>("label_9"), Qt::LeftButton);
             });
         }},
        {"piece actions form, removing Ann's piece seen by its hidden symbol", 2, [] {},
         [](scripted_responder&, const std::string&) { act_on_piece(blue_hq_piece, "remove_unit_button"); }},
        {"pool editor, deleting Ann's pool of hidden pieces", 0, [] {},
         [](scripted_responder&, const std::string&) {
             // The pool editor opens on the pool list, and row 0 is deleted.
             edit_pool_form f(nullptr, false);
             f.create_form();
             f.pool_list()->setCurrentRow(0);
             f.delete_pool_button()->click();
         }},
        {"class import replacing the class list", 2, [] {},
         [](scripted_responder& r, const std::string& folder) {
             // The one-class list replaces every class, Ann's included.
             import_classes_replacing({{"Guns", 31, {{1, -20}, {3, 1}}, 0, 30001, 0}}, folder, r);
         }},
        {"stack definitions, deleting Ann's", 0,
         [] {
             // A stack definition of Ann's for stack symbol 5, followed by the empty entry that
             // ends the list.
             stack_def_struct d;
             d.stack_symbol = 5;
             d.required_class = class_end;
             d.owner = ann;
             game->stack_def_array = {d, stack_def_struct{}};
         },
         [](scripted_responder&, const std::string&) {
             edit_stack_symbols_form f(nullptr);
             f.create_form();
             f.stackbox()->setCurrentRow(5);
             f.pick_stack()->click();
         }},
        {"stack definitions, saving one in Ann's name", 0,
         [] { game->stack_def_array = {stack_def_struct{}}; },
         [](scripted_responder&, const std::string&) {
             edit_stack_symbols_form f(nullptr);
             f.create_form();
             f.stackbox()->setCurrentRow(6);
             f.no_type_box()->setChecked(true);
             // ann + 1 because the player box has one row before the players.
             f.playerbox()->setCurrentRow(ann + 1);
             f.save_shown();
         }},
    };
}

TEST_F(consent_test, every_edit_of_anns_things_waits_for_her_word_and_a_refusal_changes_nothing) {
    struct answer_row {
        const char* what;
        answer how;
    };
    // Five ways the one asked can answer; the third and fourth differ only in where the Cancel is
    // given.
    const answer_row answers[] = {
        {"her password", answer::password},
        {"three wrong passwords", answer::wrong_passwords},
        {"Cancel at the consent box", answer::cancel_box},
        {"Cancel at the password", answer::cancel_password},
        {"Ann without a password", answer::no_password},
    };
    // Every path is run as Bob and as a visitor (-1), with every answer. Each round starts again
    // from the reopened demo game.
    for (const edit_path& path : paths_needing_consent())
        for (int viewer : {bob, -1})
            for (const answer_row& a : answers) {
                SCOPED_TRACE(std::string(path.what) + (viewer == bob ? ", as Bob, " : ", as a visitor, ") +
                             a.what);
                TearDown();
                SetUp();
                // The hidden state goes in before prepare, and the viewer is made current after
                // it, so prepares that act as Ann stay hers.
                piece(blue_hq_piece).hidden = static_cast<std::uint8_t>(path.hidden_state);
                path.prepare();
                // "ANN" is stored while "ann" is typed below, so the expected agreement relies on
                // case being ignored. With answer::no_password Ann has none, and nobody is asked.
                set_password(ann, a.how == answer::no_password ? "" : "ANN");
                set_password(bob, ""); // a visitor would need his word too where Bob owns things
                current_player = viewer;
                // (A name of the piece's own, apart from its class's.)
                set_name(piece(blue_hq_piece).name, "Ann's Secret Staff");
                // The part of the piece's own name that must show in no dialog to one who does not
                // see the piece in full.
                const std::string hidden_name = "Secret Staff";
                const int seen_before = get_piece_visibility(blue_hq_piece);
                // The game's records as text, compared after the action to tell whether anything
                // changed.
                const std::string before = game_records_snapshot();

                scripted_responder r;
                // Cancel here refuses before any password is asked; every other answer lets the
                // password form come up.
                r.answer_caption("Player's Consent Needed",
                                 a.how == answer::cancel_box ? box_answer::cancel : box_answer::ok);
                // OK to each failure box that follows a wrong entry.
                r.answer_caption("Verification Failure", box_answer::ok);
                std::vector<std::string> entries;
                if (a.how == answer::password) entries = {"ann"};
                // Three wrong entries use up the tries. With no entries, the script cancels the
                // password form.
                if (a.how == answer::wrong_passwords) entries = {"x", "y", "z"};
                scripted_passwords passwords(entries);
                path.act(r, folder);

                // Only the right password, or having no password to give, lets the edit through.
                const bool agreed = a.how == answer::password || a.how == answer::no_password;
                // A piece he does not know in full is not named to him.
                if (seen_before < visibility_full) {
                    for (const shown_dialog& d : r.shown())
                        EXPECT_EQ(d.text.find(hidden_name), std::string::npos) << d.text;
                }
                // One consent box per command, and none when there is no password. On failure, the
                // lambda lists every box that showed.
                EXPECT_EQ(r.count("Player's Consent Needed"), a.how == answer::no_password ? 0 : 1)
                    << "one question for the command" << [&r] {
                           std::string shown;
                           for (const shown_dialog& d : r.shown())
                               shown += "\"" + d.caption + "\": " + d.text + "\n";
                           return shown;
                       }();
                EXPECT_EQ(r.saw("Player's Consent Needed", "Blue Commander must agree"),
                          a.how != answer::no_password);
                // No scripted entry is left over, so the number of password forms shown matched
                // the entries.
                EXPECT_TRUE(passwords.all_taken());
                for (const std::string& whose : passwords.asked_of())
                    EXPECT_EQ(whose, "Blue Commander") << "the password form names the one asked";
                if (a.how == answer::wrong_passwords) {
                    EXPECT_TRUE(r.saw("Verification Failure",
                                      "That was the first incorrect response for Blue Commander's password!"));
                }
                // A refused edit must leave both the records and what the viewer sees as they
                // were.
                if (agreed) {
                    EXPECT_TRUE(game_records_snapshot() != before) << "the edit was made";
                } else {
                    EXPECT_TRUE(game_records_snapshot() == before) << "nothing of Ann's changed";
                    EXPECT_EQ(get_piece_visibility(blue_hq_piece), seen_before);
                }
            }
}

TEST_F(consent_test, what_is_ordinary_play_or_cannot_be_seen_asks_nobody) {
    struct row {
        const char* what;
        int viewer;
        int hidden_state; // of Ann's Blue HQ
        bool changes;     // whether the edit is made
        std::function<void()> act;
        // Runs after the viewer is made current in this test, so a prepare that acts as Ann must
        // switch back itself.
        std::function<void()> prepare = [] {};
    };
    // Each row is something the viewer may do without asking: an edit to a piece he sees in full,
    // to his own things, one made with the game master's rights, or to a piece he is not shown at
    // all.
    const row table[] = {
        {"Bob removes Ann's piece he sees in full", bob, 0, true,
         [] { act_on_piece(blue_hq_piece, "remove_unit_button"); }},
        {"Bob flips Ann's piece he sees in full within her classes", bob, 0, true,
         [] { act_on_piece(blue_hq_piece, "flip_button"); },
         [] {
             game->flip_array = {flip_struct{blue_hq, blue_battery}, flip_struct{}};
         }},
        {"Ann changes the hidden symbol of her own class", ann, 2, true,
         [] {
             in_class_editor(blue_hq, [](new_class_form& f) {
                 f.hidden_sym_list()->setCurrentIndex(hidden_symbol_row);
                 f.ok_button()->click();
             });
         }},
        {"the game master changes the hidden symbol of Ann's class", bob, 2, true,
         [] {
             in_class_editor(blue_hq, [](new_class_form& f) {
                 f.hidden_sym_list()->setCurrentIndex(hidden_symbol_row);
                 f.ok_button()->click();
             });
         },
         [] {
             game->player_array[bob].flags |= player_flag_game_master;
             game->player_array[ann].default_hidden_symbol = 30001;
         }},
        {"the game master changes Ann's piece to his own class", bob, 0, true,
         [] {
             in_piece_editor([](edit_unit_data_form& f) {
                 f.classbox()->setCurrentIndex(sort_position_of_class(red_rifles));
             });
         },
         [] { game->player_array[bob].flags |= player_flag_game_master; }},
        {"the game master replaces the class list", bob, 2, true,
         [this] {
             scripted_responder& r = *answers_in_use;
             import_classes_replacing({{"Guns", 31, {{1, -20}, {3, 1}}, 0, 30001, 0}}, folder, r);
         },
         [] { game->player_array[bob].flags |= player_flag_game_master; }},
        {"undo of Ann's deletion of her class, its slot since taken by another class", bob, 0, true,
         [this] { undo_as(*answers_in_use); },
         [] {
             current_player = ann;
             scripted_responder confirm;
             confirm.answer_caption("Confirm Class Deletion", box_answer::ok);
             ASSERT_EQ(delete_class(blue_hq), 1);
             // A new class takes the deleted class's slot at once, so undoing the deletion no
             // longer concerns Ann's class.
             ASSERT_EQ(add_class(), blue_hq);
             game->class_array[blue_hq].symbol = 5;
             current_player = bob;
         }},
        {"Bob takes back his own placement of two hidden pieces of Ann's class", bob, 0, true,
         [this] { undo_as(*answers_in_use); },
         [] {
             game->player_array[ann].flags |= player_flag_hidden_when_placed;
             placement_list = {{2, blue_hq, 0}};
             ASSERT_EQ(create_placement_pieces(0, false), 2);
             // The last piece made is the last of the placed ones.
             const auto placed = game->piece_end_index - 1;
             ASSERT_FALSE(piece_known_in_full(placed)) << "a piece he does not know in full";
         }},
        {"Bob takes back his own placement of one hidden piece of Ann's class", bob, 0, true,
         [this] { undo_as(*answers_in_use); },
         [] {
             game->player_array[ann].flags |= player_flag_hidden_when_placed;
             placement_list = {{1, blue_hq, 0}};
             ASSERT_EQ(create_placement_pieces(0, false), 1);
             ASSERT_FALSE(piece_known_in_full(game->piece_end_index - 1)) << "a piece he does not know in full";
         }},
        {"OK in the class editor with nothing changed, Ann's class holding bytes it does not show", bob, 0, true,
         [] {
             in_class_editor(blue_hq, [](new_class_form& f) { f.ok_button()->click(); });
         },
         [] {
             // Values 5 and 6 hold bytes under the kinds set here. Pressing OK without touching
             // anything must not count as a change that needs Ann's word.
             class_struct& c = game->class_array[blue_hq];
             c.value_types[6] = 0;
             c.values[6] = {1, 2, 3, 4};
             c.value_types[5] = 2;
             c.values[5] = {'A', 0, 'Z', 'Z'};
         }},
        {"flipping every piece of a hex leaves out the one Bob is not shown", bob, 2, false,
         [] {
             // With hidden state 2 and Ann's default hidden symbol set, Bob is not shown the piece
             // at all.
             ASSERT_EQ(get_piece_visibility(blue_hq_piece), visibility_none);
             const std::int32_t all[] = {blue_hq_piece};
             // Flipping through the hook leaves out the piece he is not shown, so nothing changes
             // and nobody is asked.
             flip_pieces_hook(all, true);
         },
         [] {
             game->player_array[ann].default_hidden_symbol = 30001;
             game->flip_array = {flip_struct{blue_hq, blue_battery}, flip_struct{}};
         }},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        set_password(ann, "ANN");
        set_password(bob, "BOB");
        piece(blue_hq_piece).hidden = static_cast<std::uint8_t>(r.hidden_state);
        current_player = r.viewer;
        r.prepare();
        const std::string before = game_records_snapshot();
        scripted_responder answers;
        // The pointer is valid only while act runs.
        answers_in_use = &answers;
        scripted_passwords passwords({});
        r.act();
        answers_in_use = nullptr;
        EXPECT_FALSE(answers.saw("Player's Consent Needed"));
        EXPECT_EQ(game_records_snapshot() != before, r.changes);
    }
}

// Taking back a group placement asks about each placed piece once.
TEST_F(consent_test, the_undo_question_counts_each_piece_of_a_group_once) {
    // With 3 pieces placed, the box must say "changes 3 pieces"; counting a piece more than once
    // would give a larger figure.
    for (const int placed : {2, 3}) {
        SCOPED_TRACE(std::to_string(placed) + " pieces placed");
        TearDown();
        SetUp();
        set_password(ann, "ANN");
        // Ann places the pieces as herself; Bob then takes the placement back.
        current_player = ann;
        game->player_array[ann].flags |= player_flag_hidden_when_placed;
        placement_list = {{placed, blue_hq, 0}};
        ASSERT_EQ(create_placement_pieces(0, false), placed);
        current_player = bob;
        scripted_responder r;
        // Cancel: only the wording of the question matters here.
        r.answer_caption("Player's Consent Needed", box_answer::cancel);
        undo_as(r);
        EXPECT_TRUE(r.saw("Player's Consent Needed", "changes " + std::to_string(placed) + " pieces of Blue Commander"))
            << (r.shown().empty() ? std::string() : r.shown().back().text);
    }
}

// Ann's word for her pieces Bob sees by their symbol never reaches a piece of hers he is not shown
// at all: removing or flipping every piece of the hex leaves that one as it was.
TEST_F(consent_test, an_owners_word_for_his_half_seen_pieces_never_reaches_those_not_shown) {
    // Moved onto the HQ's hex below.
    constexpr int blue_battery_piece = 3; // Ann's, put at Blue HQ's hex
    struct row {
        const char* what;
        std::function<void()> act;
    };
    const row rows[] = {
        {"removing both", [] { remove_pieces_from_board({blue_hq_piece, blue_battery_piece}); }},
        {"flipping both",
         [] {
             const std::int32_t both[] = {blue_hq_piece, blue_battery_piece};
             flip_pieces_hook(both, true);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        game->player_array[ann].default_hidden_symbol = 30001;
        game->class_array[blue_battery].hidden_symbol = 30000; // the owner's default: none
        // Flips are defined both ways, so either piece could be flipped.
        game->flip_array = {flip_struct{blue_hq, blue_battery}, flip_struct{blue_battery, blue_hq}, flip_struct{}};
        piece(blue_battery_piece).location = piece(blue_hq_piece).location;
        piece(blue_battery_piece).hidden = 2;
        piece(blue_hq_piece).hidden = 1;
        // Hex counts are rebuilt after the location was written directly.
        rebuild_hex_piece_counts();
        set_password(ann, "ANN");
        current_player = bob;
        // Bob sees the HQ only by its hidden symbol and the battery not at all.
        ASSERT_EQ(get_piece_visibility(blue_hq_piece), visibility_info_hidden);
        ASSERT_EQ(get_piece_visibility(blue_battery_piece), visibility_none);
        const piece_struct unseen_before = piece(blue_battery_piece);
        const piece_struct seen_before = piece(blue_hq_piece);
        scripted_responder answers;
        answers.answer_caption("Player's Consent Needed", box_answer::ok);
        scripted_passwords passwords({"ann"});
        r.act();
        // One consent box, worded for a single piece.
        EXPECT_EQ(answers.count("Player's Consent Needed", "a piece of Blue Commander's"), 1)
            << "asked for the one he sees, not for two";
        // Removing moves the HQ and flipping changes its class; either change shows that the
        // action reached it.
        EXPECT_TRUE(piece(blue_hq_piece).location != seen_before.location ||
                    piece(blue_hq_piece).class_index != seen_before.class_index)
            << "the piece he sees was changed";
        EXPECT_EQ(piece(blue_battery_piece).location, unseen_before.location);
        EXPECT_EQ(piece(blue_battery_piece).class_index, unseen_before.class_index);
    }
}

// Replacing the class list takes every owner's classes, the first one's too, and its report counts
// only the pieces the one replacing knew in full.
TEST_F(consent_test, replacing_the_class_list_asks_the_owner_of_the_first_class_and_counts_only_known_pieces) {
    // Every class but the first is made everyone's, skipping rows whose symbol is class_end. The
    // first class is Ann's, so hers is the only consent the import concerns.
    for (std::size_t i = 1; i < game->class_array.size(); ++i)
        if (game->class_array[i].symbol != class_end) game->class_array[i].owner = owner_all_players;
    game->class_array[0].owner = ann;
    set_password(ann, "ANN");
    current_player = bob;
    piece(0).hidden = 2; // Ann's 1st Rifles, class 0
    {
        const std::string before = game_records_snapshot();
        scripted_responder answers;
        answers.answer_caption("Player's Consent Needed", box_answer::cancel);
        scripted_passwords passwords({});
        // Cancel at the consent box: the import stops, and no record changes.
        import_classes_replacing({{"Guns", 3, {{1, -20}, {3, 1}}, 0, 30001, 0}}, folder, answers);
        EXPECT_TRUE(answers.saw("Player's Consent Needed", "Blue Commander must agree"));
        EXPECT_TRUE(game_records_snapshot() == before);
    }
    // Ann's pieces of her other classes are hidden from Bob: not counted.
    game->class_array[1].owner = ann;
    piece(2).hidden = 2; // Blue Lancers, class 1
    // Counts the board pieces of classes from 1 up that Bob knows in full. These move to the first
    // class, and the report must give only this number.
    int known_moved = 0;
    for (int i = 0; i < game->piece_end_index; ++i)
        if (piece(i).location != location_free && piece(i).class_index >= 1 && piece_known_in_full(i))
            ++known_moved;
    scripted_responder answers;
    answers.answer_caption("Player's Consent Needed", box_answer::ok);
    scripted_passwords passwords({"ann"});
    import_classes_replacing({{"Guns", 3, {{1, -20}, {3, 1}}, 0, 30001, 0}}, folder, answers);
    EXPECT_TRUE(answers.saw("Import Completed.", "\n\r" + std::to_string(known_moved) +
                                                     " pieces of classes no longer defined now belong to the first "
                                                     "class (pieces hidden from you are not counted)."));
}

// The piece editor shows a piece Bob does not know in full only once its owner agreed.
TEST_F(consent_test, the_piece_editor_opens_on_a_piece_not_known_in_full_only_with_the_owners_word) {
    for (const bool agrees : {false, true}) {
        SCOPED_TRACE(agrees ? "her password" : "Cancel");
        TearDown();
        SetUp();
        piece(blue_hq_piece).hidden = 1;
        set_password(ann, "ANN");
        current_player = bob;
        ASSERT_EQ(get_piece_visibility(blue_hq_piece), visibility_info_hidden);
        bool shown = false;
        // Records whether the editor opened, then cancels it.
        when_modal<edit_unit_data_form>([&shown](edit_unit_data_form& f) {
            shown = true;
            f.cancel_button()->click();
        });
        scripted_responder answers;
        answers.answer_caption("Player's Consent Needed", agrees ? box_answer::ok : box_answer::cancel);
        scripted_passwords passwords(agrees ? std::vector<std::string>{"ann"} : std::vector<std::string>{});
        run_piece_editor(blue_hq_piece);
        EXPECT_EQ(shown, agrees);
        // After a refusal the editor never showed, so its watcher is still waiting. Dropping it
        // keeps it from answering the next round's editor.
        drop_waiting_modal_watchers();
    }
}

TEST_F(consent_test, the_class_deletion_question_counts_only_what_the_one_asking_may_know) {
    // Ann's Blue HQ, fully hidden, is the class's only piece on the board; the question is the
    // same with it and without it for anybody but Ann.
    auto question = [this](int viewer, bool with_piece) {
        TearDown();
        SetUp();
        piece(blue_hq_piece).hidden = 2;
        if (!with_piece) piece(blue_hq_piece).location = location_free;
        current_player = viewer;
        scripted_responder answers;
        // Every box is cancelled, so delete_class_as_viewer deletes nothing and returns 0.
        answers.answer(box_answer::cancel);
        EXPECT_EQ(delete_class_as_viewer(blue_hq), 0);
        for (const shown_dialog& d : answers.shown())
            if (d.caption == "Confirm Class Deletion") return d.text;
        return std::string("no question");
    };
    for (int viewer : {bob, -1}) {
        SCOPED_TRACE(viewer);
        const std::string with = question(viewer, true);
        EXPECT_EQ(with, question(viewer, false));
        EXPECT_NE(with.find("(0 pieces affected; pieces hidden from you are not counted)"), std::string::npos)
            << with;
    }
    // Ann owns the piece and so it is counted for her: 1 with it on the board, 0 without, and no
    // note about hidden pieces.
    EXPECT_NE(question(ann, true).find("(1 pieces affected)"), std::string::npos);
    EXPECT_NE(question(ann, false).find("(0 pieces affected)"), std::string::npos);
}

} // namespace
