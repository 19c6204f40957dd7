// A whole game played through the real window, the way two people would: a new game on a board,
// two players with passwords, their classes and pieces placed out of force pools, a move that
// reveals a hidden enemy, a combat with its summary and dice, a card dealt and played, a comment,
// the next turn, then the game saved, opened again by the other player, replayed, its last action
// undone and saved again.
#include "test_support.h"
#include "window_fixture.h"

#include "cards/card_set_files.h"
#include "cards/cards.h"
#include "cards/forms/card_forms.h"
#include "classes/forms/new_class_form.h"
#include "data/current_player.h"
#include "data/game_settings.h"
#include "data/history_records.h"
#include "data/history_stream.h"
#include "data/records.h"
#include "mainwin/forms/edit_text_form.h"
#include "mainwin/forms/preference_forms.h"
#include "history/forms/comment_forms.h"
#include "play/forms/RollDiceForm.h"
#include "play/forms/advance_turn_form.h"
#include "play/forms/combat_summary_form.h"
#include "play/forms/edit_pool_form.h"
#include "play/forms/replay_forms.h"
#include "play/forms/get_units_to_place_form.h"
#include "players/forms/log_on_form.h"
#include "players/forms/password_form.h"
#include "players/forms/player_info_form.h"
#include "players/modal_driver.h"
#include "players/visibility.h"
#include "platform/files.h"

#include "ui_RollDiceForm.h"
#include "ui_log_on_form.h"
#include "ui_password_form.h"
#include "ui_player_info_form.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <sstream>

namespace {

class whole_game_test : public demo_window_test {
protected:
    // The next password form takes this password.
    static void next_password(const char* password) {
        when_modal<password_form>([password](password_form& p) {
            p.controls().textbox->setText(password);
            p.controls().ok_button->click();
        });
    }
    // New > Player: a player who keeps pieces hidden, with a password.
    void new_player(const char* name, const char* password) {
        when_modal<player_info_form>([=](player_info_form& f) {
            auto& c = f.controls();
            QTest::keyClicks(c.name, name);
            c.use_hidden->click();
            c.place_hidden->click();
            next_password(password);
            QTest::mouseClick(c.use_pass, Qt::LeftButton);
            QTest::mouseClick(c.cb_2, Qt::LeftButton);
        });
        form->menu_item(1022)->trigger();
    }
    // New > Class: a class of the player with an attack value.
    void new_class(const char* name, int owner, const char* attack) {
        when_modal<new_class_form>([=](new_class_form& f) {
            f.symbox()->setCurrentIndex(owner);
            f.namebox()->setText(name);
            f.name_box(0)->setText("Attack");
            f.type_option(0, 0)->click();
            f.value_box(0)->setText(attack);
            f.player_list()->setCurrentIndex(owner);
            f.ok_button()->click();
            f.cancel_button()->click();
        });
        form->menu_item(1023)->trigger();
    }
    // Edit Pools: a new pool filled with pieces of one class, then all of them picked to place;
    // each click places the next one, the editor coming back between clicks.
    void pool_of_pieces_placed(const char* pool, const char* class_name, int count,
                               const std::vector<std::int32_t>& hexes) {
        when_modal<edit_pool_form>([=](edit_pool_form& f) {
            when_modal<edit_text_form>([=](edit_text_form& t) {
                t.text_box()->setText(pool);
                t.ok_button()->click();
            });
            f.newpool_button()->click();
            when_modal<get_units_to_place_form>([=](get_units_to_place_form& g) {
                const auto found = g.lb_1()->findItems(class_name, Qt::MatchStartsWith);
                ASSERT_EQ(found.size(), 1);
                g.lb_1()->setCurrentItem(found[0]);
                g.qty_to_place_box()->setValue(count);
                g.add_to_list_button()->click();
                g.ok_button()->click();
            });
            f.add_new_pieces_button()->click();
            ASSERT_EQ(f.piece_list()->count(), count);
            f.piece_list()->item(0)->setSelected(true);
            f.ok_button()->click();
        });
        form->menu_item(1018)->trigger();
        ASSERT_EQ(operation_mode, 6);
        for (std::size_t i = 0; i < hexes.size(); ++i) {
            const bool last = i + 1 == hexes.size();
            when_modal<edit_pool_form>([last](edit_pool_form& f) {
                if (last || f.piece_list()->count() == 0) {
                    f.cancel()->click();
                    return;
                }
                f.piece_list()->item(0)->setSelected(true);
                f.ok_button()->click();
            });
            click(hexes[i]);
        }
        operation_mode = 0;
    }
    // The log-on form: the player, then the password.
    static void next_log_on(int player, const char* password) {
        when_modal<log_on_form>([=](log_on_form& d) {
            d.controls().playerbox->setCurrentIndex(player);
            next_password(password);
            QTest::mouseClick(d.controls().log_in, Qt::LeftButton);
        });
    }
    // What a saved game holds, for comparing a game with itself read back (the stored passwords
    // carry random filler, so the file's bytes differ from save to save).
    static std::string game_fingerprint() {
        std::ostringstream out;
        for (int i = 0; i < players_in_game(); ++i) {
            const player_struct& p = game->player_array[static_cast<std::size_t>(i)];
            out << "player " << name_of(p.name) << " " << std::string(reinterpret_cast<const char*>(p.password), 20).c_str()
                << " " << int(p.flags) << " " << int(p.reveal_range) << " " << p.view_origin << " " << int(p.zoom_level)
                << "\n";
        }
        for (std::size_t i = 0; i < class_end_index(); ++i) {
            const class_struct& c = game->class_array[i];
            out << "class " << name_of(c.name) << " " << c.owner << " " << c.symbol;
            for (const auto& v : c.values)
                for (auto b : v) out << " " << int(b);
            out << "\n";
        }
        for (int i = 0; i < game->piece_end_index; ++i) {
            const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
            out << "piece " << name_of(p.name) << " " << p.class_index << " " << p.location << " " << int(p.hidden)
                << " " << int(p.flags) << "\n";
        }
        for (const pool_struct& p : game->pool_array)
            out << "pool " << name_of(p.name) << " " << int(p.type) << " " << int(p.owner) << " " << p.piece_count << "\n";
        out << "turn " << game->game_turn << " history " << game->history_stream.size() << " "
            << std::hash<std::string>()(std::string(game->history_stream.begin(), game->history_stream.end()));
        return out.str();
    }
    std::vector<std::int32_t> pieces_of_class(int c) const {
        std::vector<std::int32_t> out;
        for (int i = 0; i < game->piece_end_index; ++i)
            if (game->piece_array[static_cast<std::size_t>(i)].class_index == c) out.push_back(i);
        return out;
    }
};

TEST_F(whole_game_test, from_a_new_game_to_the_other_players_replay) {
    // The board of the demo game; no game in the window yet.
    const std::string demo = folder + "/demo";
    const auto map_bytes = read_whole_file(demo + "/Demo.MAP");
    ASSERT_TRUE(map_bytes);
    form.reset();
    free_symbol_set();
    free_map();
    new_game();
    preferences.show_new_game_help = 0;
    form = make_form();
    form->resize(900, 640);
    QCoreApplication::processEvents();
    ASSERT_FALSE(map_loaded());

    // File > New Game: its name, then its board.
    when_modal<edit_text_form>([](edit_text_form& e) {
        e.text_box()->setText("Skirmish");
        e.ok_button()->click();
    });
    responder.answer_text(demo + "/Demo.MAP");
    form->menu_item(1001)->trigger();
    ASSERT_TRUE(map_loaded());
    const std::string game_path = demo + "/Skirmish.OPS";
    EXPECT_EQ(current_game_path, game_path);

    // Two players with passwords; the first is not a game master.
    responder.answer(box_answer::no);
    new_player("Ann", "anna");
    EXPECT_TRUE(responder.saw("First Player GAMEMASTER Option"));
    new_player("Bob", "bobs");
    ASSERT_EQ(players_in_game(), 2);
    EXPECT_EQ(name_of(game->player_array[0].name), "Ann");
    EXPECT_EQ(name_of(game->player_array[1].name), "Bob");

    // A class for each.
    new_class("Ann Foot", 0, "4");
    new_class("Bob Foot", 1, "3");
    ASSERT_EQ(class_end_index(), 2);
    EXPECT_EQ(game->class_array[0].owner, 0);
    EXPECT_EQ(game->class_array[1].owner, 1);

    // Their pieces, out of force pools: Ann's two in the west, Bob's one further east.
    pool_of_pieces_placed("Ann Reserves", "Ann Foot", 2, {hex(3, 5), hex(3, 6)});
    pool_of_pieces_placed("Bob Reserves", "Bob Foot", 1, {hex(12, 5)});
    const auto ann_pieces = pieces_of_class(0), bob_pieces = pieces_of_class(1);
    ASSERT_EQ(ann_pieces.size(), 2u);
    ASSERT_EQ(bob_pieces.size(), 1u);
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(ann_pieces[0])].location, hex(3, 5));
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(ann_pieces[1])].location, hex(3, 6));
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(bob_pieces[0])].location, hex(12, 5));

    // Ann logs on (password asked) and sees Bob's piece not at all: it was placed hidden.
    log_on_form_hook = nullptr;
    next_log_on(0, "anna");
    form->menu_item(1081)->trigger();
    ASSERT_EQ(current_player, 0);
    const std::int32_t bobs = bob_pieces[0];
    EXPECT_EQ(get_piece_visibility(bobs), 0);

    // Ann moves her first piece east with the range reveal on: Bob's piece comes into sight.
    auto& ui = form->controls();
    form->menu_item(1121)->trigger();
    ASSERT_EQ(game_settings.auto_reveal_moving_range, 1);
    const std::int32_t scout = ann_pieces[0], second = ann_pieces[1];
    press_in_piece_actions("move_button");
    click(hex(3, 5));
    ASSERT_EQ(operation_mode, 2);
    for (int column = 4; column <= 10; ++column)
        click(hex(column, 5));
    ui.ok_button->click();
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(scout)].location, hex(10, 5));
    EXPECT_GT(get_piece_visibility(bobs), 0) << "revealed by the move";

    // A combat: both of Ann's pieces attack Bob's; the summary (totalling the attack value, as
    // set in its form), then the dice, rolled.
    when_modal<set_combat_sum_vals_form>([](set_combat_sum_vals_form& f) {
        EXPECT_EQ(f.findChild<QCheckBox*>("check_1")->text(), "Attack");
        f.findChild<QCheckBox*>("check_1")->setChecked(true);
        f.findChild<QPushButton*>("ok")->click();
    });
    form->menu_item(1077)->trigger();
    std::vector<std::string> seen;
    press_in_piece_actions("attack_button");
    click(hex(10, 5));
    press_in_piece_actions("attack_button");
    click(hex(3, 6));
    press_in_piece_actions("defend_button");
    click(hex(12, 5));
    ASSERT_EQ(operation_mode, 3);
    when_modal<combat_summary_form>([&](combat_summary_form& f) {
        seen.push_back(f.a_text()->text().toStdString());
        f.accept();
    });
    when_modal<RollDiceForm>([&](RollDiceForm& f) {
        seen.push_back("dice");
        f.controls().roll_now_button->click();
        seen.push_back(f.controls().results_box->toPlainText().toStdString());
        f.controls().done_button->click();
    });
    ui.ok_button->click();
    ASSERT_EQ(seen.size(), 3u);
    const std::string rolled = seen[2].substr(0, seen[2].find_last_not_of(' ') + 1); // "Roll Results:  n"
    EXPECT_EQ(seen[0], "2 Attacking Pieces in 2 Hexes");
    EXPECT_EQ(seen[1], "dice");
    EXPECT_NE(game->piece_array[static_cast<std::size_t>(second)].flags & piece_flag_attacked, 0);
    EXPECT_NE(game->piece_array[static_cast<std::size_t>(bobs)].flags & piece_flag_defended, 0);
    const auto codes = history_codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), history_code_combat), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), history_code_die_roll), codes.end());

    // A comment for Bob to read.
    when_modal<add_comment_form>([](add_comment_form& f) {
        when_modal<comment_text_form>([](comment_text_form& t) {
            t.enter_text_box()->setPlainText("Your outpost is in sight.");
            t.cb_1()->click();
        });
        f.add_text_button()->click();
        f.done_button()->click();
    });
    ui.comment_button->click();
    EXPECT_EQ(history_codes().back(), history_code_comment);

    // The next turn, the replay kept.
    const int turn = game->game_turn;
    when_modal<advance_turn_form>([](advance_turn_form& f) {
        f.findChild<QCheckBox*>("clear_replay")->setChecked(false);
        f.findChild<QPushButton*>("ok")->click();
    });
    form->menu_item(1032)->trigger();
    EXPECT_EQ(game->game_turn, turn + 1);

    // Saved, so that a deck has a place beside the game.
    ui.save_button->click();
    EXPECT_EQ(game_modified, 0);
    ASSERT_TRUE(path_is_readable_file(game_path));

    // Cards: a deck made from a card set, a hand for Ann, one card dealt to it and played from
    // the hand onto the board.
    using namespace card_files;
    write_card_set(demo + "/Poker", card_set({"Back", "Ace", "King"}), {}, "-U");
    when_modal<card_deck_form>([&](card_deck_form& f) {
        when_modal<set_num_cards_to_add_form>([](set_num_cards_to_add_form& a) {
            a.updown_1()->setValue(2);
            a.known_to_player()->click();
            a.mainok()->click();
        });
        responder.answer_text(demo + "/Poker.SET");
        f.add_new_deck()->click();
        f.done()->click();
    });
    form->menu_item(1133)->trigger();
    const int deck = deck_pool(0);
    ASSERT_GE(deck, 0);
    ASSERT_EQ(pool_cards(deck).size(), 4u);
    when_modal<hands_form>([](hands_form& f) {
        when_modal<set_hand_owning_player_form>([](set_hand_owning_player_form& h) {
            h.textb_1()->setText("Ann's hand");
            h.combo_1()->setCurrentIndex(h.combo_1()->findText("Ann"));
            h.ok_button()->click();
        });
        f.add_new_hand()->click();
        f.done()->click();
    });
    form->menu_item(1134)->trigger();
    const int hand = hand_pool(0);
    ASSERT_GE(hand, 0);
    EXPECT_EQ(game->pool_array[static_cast<std::size_t>(hand)].owner, 0);
    open_deck_window(0);
    auto* deck_window = qobject_cast<deck_form*>(deck_windows[0].data());
    ASSERT_TRUE(deck_window);
    when_modal<deal_cards_form>([](deal_cards_form& f) {
        f.num_to_deal()->setValue(1);
        f.deal_now()->click();
    });
    deck_window->button("deal")->click();
    ASSERT_EQ(pool_cards(hand).size(), 1u);
    const int card = pool_cards(hand).front();
    open_hand_window(0);
    auto* hand_window = qobject_cast<card_hand_form*>(hand_windows[0].data());
    ASSERT_TRUE(hand_window);
    hand_window->cardlist()->setCurrentRow(0);
    hand_window->button("play_card_to_board")->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(operation_mode, 11);
    click(hex(6, 8));
    EXPECT_EQ(operation_mode, 0);
    EXPECT_EQ(count_cards_in_hex(hex(6, 8)), 1);
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(game->piece_end_index - 1)].class_index,
              game->piece_array[static_cast<std::size_t>(card)].class_index)
        << "the played card, moved to the end of the piece order";
    close_card_windows();

    // Saved again; what Ann's game holds now.
    ui.save_button->click();
    EXPECT_EQ(game_modified, 0);
    const std::vector<int> ann_codes = history_codes();
    std::vector<std::int32_t> ann_locations;
    for (const piece_struct& p : game->piece_array)
        ann_locations.push_back(p.location);

    // Bob opens the game and logs on with his password.
    next_log_on(1, "bobs");
    responder.answer_text(game_path);
    ui.open_button->click();
    ASSERT_EQ(current_player, 1);
    EXPECT_EQ(history_codes(), ann_codes);
    EXPECT_EQ(get_piece_visibility(bobs), visibility_full);

    // He watches the whole replay: Ann's comment shows on the way; the game is as it was.
    std::string comment;
    when_modal<set_replay_delay_form>([](set_replay_delay_form& f) {
        f.no_delay_button()->click();
        f.ok_button()->click();
    });
    std::string combat_seen;
    when_modal<combat_summary_form>([&combat_seen](combat_summary_form& f) {
        combat_seen = f.a_text()->text().toStdString();
        f.accept();
    });
    std::string replayed_roll;
    when_modal<RollDiceForm>([&replayed_roll](RollDiceForm& f) {
        replayed_roll = f.controls().results_box->toPlainText().toStdString();
        f.controls().done_button->click();
    });
    when_modal<comment_text_form>([&comment](comment_text_form& f) {
        comment = f.rtb_1()->toPlainText().toStdString();
        f.cb_1()->click();
    });
    responder.answer(box_answer::no); // "Further Actions"
    form->menu_item(1028)->trigger();
    EXPECT_EQ(comment, "Your outpost is in sight.");
    EXPECT_EQ(combat_seen, "2 Attacking Pieces in 2 Hexes  (1 hidden, not in the sums)")
        << "Bob has seen one of Ann's pieces only";
    const std::string value = rolled.substr(rolled.find_last_of(' ') + 1);
    EXPECT_EQ(replayed_roll.rfind("[Original Roll:  " + value + "]", 0), 0u) << replayed_roll;
    std::vector<std::int32_t> after_replay;
    for (const piece_struct& p : game->piece_array)
        after_replay.push_back(p.location);
    EXPECT_EQ(after_replay, ann_locations);

    // Bob moves his piece, thinks better of it and undoes the move.
    press_in_piece_actions("move_button");
    click(hex(12, 5));
    ASSERT_EQ(operation_mode, 2);
    click(hex(13, 5));
    ui.ok_button->click();
    ASSERT_EQ(game->piece_array[static_cast<std::size_t>(bobs)].location, hex(13, 5));
    responder.answer(box_answer::no); // undo at once, without watching it first
    ui.undo_button->click();
    EXPECT_TRUE(responder.saw("Last Action Information", "Movement"));
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(bobs)].location, hex(12, 5));
    EXPECT_EQ(history_codes(), ann_codes);

    // Saved again. The board was never changed; the game opened again holds what was saved.
    ui.save_button->click();
    EXPECT_EQ(game_modified, 0);
    EXPECT_EQ(read_whole_file(demo + "/Demo.MAP"), map_bytes);
    const std::string saved = game_fingerprint();
    // Opened from the recent games of the File menu, where saving put it first (the menu reads
    // the list as it opens).
    QMetaObject::invokeMethod(qobject_cast<QMenu*>(form->menu_item(1010)->parent()), "aboutToShow");
    QAction* recent = form->menu_item(1010);
    EXPECT_TRUE(recent->isVisible() && recent->isEnabled());
    EXPECT_NE(recent->text().toStdString().find("Skirmish"), std::string::npos) << recent->text().toStdString();
    next_log_on(1, "bobs");
    recent->trigger();
    ASSERT_EQ(current_player, 1);
    EXPECT_EQ(game_fingerprint(), saved);
}

} // namespace
