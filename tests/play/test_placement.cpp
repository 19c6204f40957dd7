// Placing new pieces: the records, the hidden states, pools, and the list form's limit.
#include "test_support.h"

#include "data/command_state.h"
#include "data/history_records.h"
#include "data/history_stream.h"
#include "data/options.h"
#include "classes/forms/edit_unit_data_form.h"
#include "history/undo.h"
#include "play/forms/get_units_to_place_form.h"
#include "play/forms/pool_placement_forms.h"
#include "play/placement.h"
#include "play/pools.h"
#include "players/modal_driver.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <cstring>
#include <deque>
#include <memory>

namespace {

// Blue, player 0, hides pieces and hides them when placed; Scouts belong to Blue, while Markers
// and Cards belong to all players. Cards has a card value type, and there is one pool, "Reserve",
// followed by a default record that closes the list.
class placement_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        reset_command_state();
        make_plain_board(3, 3);
        // One piece symbol, so the symbol index 0 given to every class exists.
        symbols->piece_symbols.assign(1, symbol_struct{});
        symbols->piece_symbol_count = 1;
        player_struct hider;
        set_name(hider.name, "Blue");
        hider.flags = player_flag_uses_hidden | player_flag_hidden_when_placed;
        game->player_array = {hider, player_struct{}};
        hidden_class = make_class("Scouts", 0);
        open_class = make_class("Markers", owner_all_players);
        card_class = make_class("Cards", owner_all_players);
        game->class_array[static_cast<std::size_t>(card_class)].value_types[0] = value_type_card;
        pool_struct pool, end;
        set_name(pool.name, "Reserve");
        pool.type = 1;
        pool.piece_count = 0;
        game->pool_array = {pool, end};
        // With auto-edit off, create_placement_pieces opens no piece editor unless a test ticks
        // the box in the form.
        auto_edit_new_pieces = 0;
        placement_list.clear();
        // Cleared so that the first test can see placement set it to 1.
        game_modified = 0;
    }
    void TearDown() override {
        // placement_list is shared by every test, so it is emptied before and after each one.
        placement_list.clear();
        placement_form_hook = nullptr;
    }
    // Zeroes the class's value types and stores owner as one byte, so owner_all_players must fit
    // in a uint8_t.
    static int make_class(const char* name, int owner) {
        const int c = add_class();
        auto& k = game->class_array[static_cast<std::size_t>(c)];
        set_name(k.name, name);
        k.symbol = 0;
        k.owner = static_cast<std::uint8_t>(owner);
        std::memset(k.value_types, 0, sizeof k.value_types);
        return c;
    }
    // location holds a hex index or a pool index depending on in_pool(), so both must match: pool
    // 0 and hex 0 are different places.
    static std::vector<int> pieces_at(std::int32_t location, bool pooled) {
        std::vector<int> out;
        for (int i = 0; i < game->piece_end_index; ++i) {
            const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
            if (p.location == location && p.in_pool() == pooled) out.push_back(i);
        }
        return out;
    }
    int hidden_class = -1, open_class = -1, card_class = -1;
};

TEST_F(placement_test, pieces_at_a_hex_are_recorded_as_a_group_and_one_by_one) {
    struct row {
        std::vector<placement_entry> list;
        std::vector<int> records;
    };
    const row table[] = {
        {{{1, 0, 0}}, {history_code_add_piece}},
        {{{2, 0, 0}, {1, 1, 0}},
         {history_code_add_group, history_code_add_piece, history_code_add_piece, history_code_add_piece}},
    };
    for (const row& r : table) {
        clear_history();
        const std::int32_t hex = 4;
        // Hex 4 keeps the pieces of earlier rows, so each row compares against the count taken
        // before it.
        const auto before = pieces_at(hex, false).size();
        placement_list = r.list;
        const int made = create_placement_pieces(hex, false);
        EXPECT_EQ(made, placement_total(r.list));
        EXPECT_EQ(history_codes(), r.records);
        EXPECT_EQ(pieces_at(hex, false).size(), before + static_cast<std::size_t>(made));
        EXPECT_EQ(board->hex_piece_counts[4], static_cast<std::int32_t>(before) + made);
    }
    // Hidden when the owner hides placed pieces; not for a class of all players.
    for (int p : pieces_at(4, false)) {
        const piece_struct& x = game->piece_array[static_cast<std::size_t>(p)];
        // With Blue's hide-when-placed flag, Scouts pieces get hidden level 2 and the all-players
        // classes get 0.
        EXPECT_EQ(x.hidden, x.class_index == hidden_class ? 2 : 0);
    }
    // The action selection starts with the lowest-indexed piece now at hex 4.
    EXPECT_EQ(action_selection[0], pieces_at(4, false)[0]);
    EXPECT_EQ(game_modified, 1);
}

TEST_F(placement_test, pieces_into_a_pool_write_no_record_and_cards_keep_their_type) {
    // Three Markers into pool 0: the pool's count rises to 3, no history is written and hex 0's
    // count stays 0.
    placement_list = {{3, open_class, 0}};
    EXPECT_EQ(create_placement_pieces(0, true), 3);
    EXPECT_EQ(history_codes(), std::vector<int>{}) << "no group record without its pieces' records";
    EXPECT_EQ(game->pool_array[0].piece_count, 3);
    EXPECT_EQ(pieces_at(0, true).size(), 3u);
    EXPECT_EQ(board->hex_piece_counts[0], 0);
    placement_list = {{1, card_class, 0}};
    ASSERT_EQ(create_placement_pieces(2, false), 1);
    // The new piece copies the card value type from its class.
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(pieces_at(2, false)[0])].value_types[0],
              value_type_card);
    // Neither a hex nor a pool outside the game.
    EXPECT_EQ(create_placement_pieces(9, false), 0);
    EXPECT_EQ(create_placement_pieces(5, true), 0);
}

// Answers the piece editors of a placement in turn: OK (true) or Cancel (false).
void answer_piece_editors(std::shared_ptr<std::deque<bool>> answers) {
    when_modal<edit_unit_data_form>([answers](edit_unit_data_form& f) {
        const bool ok = answers->front();
        answers->pop_front();
        if (!answers->empty()) answer_piece_editors(answers);
        (ok ? f.ok_button() : f.cancel_button())->click();
    });
}

// The list form: `count` Scouts, each piece edited first.
void place_scouts_through_the_form(int count) {
    when_modal<get_units_to_place_form>([count](get_units_to_place_form& f) {
        // Picks the one row starting with "Scouts", adds `count` of it and ticks auto-edit, so
        // every placed piece opens an editor.
        const auto rows = f.lb_1()->findItems("Scouts", Qt::MatchStartsWith);
        ASSERT_EQ(rows.size(), 1);
        f.lb_1()->setCurrentItem(rows[0]);
        f.qty_to_place_box()->setValue(count);
        f.add_to_list_button()->click();
        f.auto_edit_checkbox()->setChecked(true);
        f.ok_button()->click();
    });
}

TEST_F(placement_test, a_cancelled_piece_editor_is_not_counted_and_undo_takes_back_only_the_last_placement) {
    install_placement_hooks();
    clear_history();
    // A group of three at hex 4 whose second editor is cancelled: two pieces.
    place_scouts_through_the_form(3);
    // The second of three editors is cancelled, so two pieces are placed.
    answer_piece_editors(std::make_shared<std::deque<bool>>(std::deque<bool>{true, false, true}));
    ASSERT_TRUE(place_new_pieces(4, false));
    ASSERT_EQ(pieces_at(4, false).size(), 2u);
    ASSERT_EQ(history_codes(),
              (std::vector<int>{history_code_add_group, history_code_add_piece, history_code_add_piece}));
    const auto group = walk_history(game->history_stream)->front();
    // The group record's total and count are both 2: the cancelled piece is counted in neither.
    EXPECT_EQ(record_field(game->history_stream, group, "total")->value, 2);
    EXPECT_EQ(record_field(game->history_stream, group, "count")->value, 2);

    // One more piece at hex 7, then Undo, answered No to watching it first.
    place_scouts_through_the_form(1);
    answer_piece_editors(std::make_shared<std::deque<bool>>(std::deque<bool>{true}));
    ASSERT_TRUE(place_new_pieces(7, false));
    responder.answer(box_answer::no);
    undo_last_action(every_owner_agrees);
    // The responder saw the undo's information box naming the Add Piece command of hex 7.
    EXPECT_TRUE(responder.saw("Last Action Information", "The last action was an Add Piece command"));
    EXPECT_TRUE(pieces_at(7, false).empty());
    // Undo removes only the single piece at hex 7; the group's records and its two pieces stay.
    EXPECT_EQ(pieces_at(4, false).size(), 2u) << "the group stands";
    EXPECT_EQ(board->hex_piece_counts[4], 2);
    EXPECT_EQ(history_codes(),
              (std::vector<int>{history_code_add_group, history_code_add_piece, history_code_add_piece}));
}

TEST_F(placement_test, the_list_form_keeps_to_100_pieces_and_places_them) {
    install_placement_hooks();
    when_modal<get_units_to_place_form>([](get_units_to_place_form& f) {
        // 90 plus 20 would pass the 100-piece limit, so the second add is cut to 10 and the third
        // finds the list full; that gives two rows in the list and two limit messages.
        f.qty_to_place_box()->setValue(90);
        f.add_to_list_button()->click();
        f.qty_to_place_box()->setValue(20);
        f.add_to_list_button()->click(); // cut to 10
        f.qty_to_place_box()->setValue(1);
        f.add_to_list_button()->click(); // the list is full: nothing added
        EXPECT_EQ(f.units_selected_box()->count(), 2);
        f.ok_button()->click();
    });
    EXPECT_TRUE(place_new_pieces(4, false));
    EXPECT_EQ(responder.count("Placement Piece Limit Exceeded"), 2);
    EXPECT_EQ(pieces_at(4, false).size(), 100u);
    EXPECT_EQ(board->hex_piece_counts[4], 100);
    // Cancel places nothing.
    when_modal<get_units_to_place_form>([](get_units_to_place_form& f) {
        f.add_to_list_button()->click();
        f.cancel_button()->click();
    });
    // Cancel after adding a row returns false and places nothing at hex 5.
    EXPECT_FALSE(place_new_pieces(5, false));
    EXPECT_EQ(board->hex_piece_counts[5], 0);
}

TEST_F(placement_test, select_all_picks_the_pieces_one_by_one_would_up_to_the_lists_limit) {
    // 120 pieces in pool 0, more than one list can hold.
    placement_list = {{120, open_class, 0}};
    create_placement_pieces(0, true);
    auto picked_by = [](const std::function<void(get_units_from_pool_form&)>& choose) {
        placement_list.clear();
        // The form is built without exec, so the lambda drives its lists directly.
        get_units_from_pool_form f(nullptr);
        f.create_form();
        f.pool_list()->setCurrentRow(0);
        EXPECT_EQ(f.piece_list()->count(), 120);
        choose(f);
        // Both ways leave exactly the picked pieces out of the pool's list.
        EXPECT_EQ(f.piece_list()->count(), 120 - placement_pieces_max) << "the picked pieces leave the list";
        EXPECT_EQ(f.selected_list()->count(), placement_pieces_max);
        std::vector<std::int32_t> pieces;
        for (const placement_entry& e : placement_list) pieces.push_back(e.index);
        return pieces;
    };
    const std::vector<std::int32_t> one_by_one = picked_by([](get_units_from_pool_form& f) {
        // Picks the top row five more times than the limit allows; the extra picks add nothing.
        for (int i = 0; i < placement_pieces_max + 5; ++i) f.pick(0);
    });
    const std::vector<std::int32_t> all = picked_by([](get_units_from_pool_form& f) { f.select_all_button()->click(); });
    EXPECT_EQ(all.size(), static_cast<std::size_t>(placement_pieces_max));
    // Select All must take the same pieces, in the same order, as picking the top row one at a
    // time.
    EXPECT_EQ(all, one_by_one);
    placement_list.clear();
}

// Entries put into the picker's lists while it is shown are never cut (the watcher of every test
// looks at its texts as it closes).
TEST_F(placement_test, the_pool_pickers_entries_are_whole_as_pieces_are_picked) {
    set_name(game->class_array[static_cast<std::size_t>(open_class)].name, "Blue Infantry");
    set_name(game->pool_array[0].name, "Blue Reserves");
    placement_list = {{3, open_class, 0}};
    create_placement_pieces(0, true);
    // Gives every pooled piece the same longer name, so each row of the picker carries full names.
    for (std::int32_t p : known_pool_pieces(0, {}))
        set_name(game->piece_array[static_cast<std::size_t>(p)].name, "3rd Rifles");
    placement_list.clear();
    when_modal<get_units_from_pool_form>([](get_units_from_pool_form& f) {
        f.pool_list()->setCurrentRow(0);
        ASSERT_EQ(f.piece_list()->count(), 3);
        f.pick(0);
        f.pick(0);
        EXPECT_EQ(f.selected_list()->count(), 2);
        f.cancel_button()->click();
    });
    get_units_from_pool_form f(nullptr);
    f.create_form();
    // exec shows the form, which runs the watcher registered above.
    f.exec();
}

TEST_F(placement_test, pieces_out_of_a_pool_onto_a_hex_asked_and_picked_through_the_forms) {
    // Two pieces in the pool, a hand behind it.
    placement_list = {{2, open_class, 0}};
    create_placement_pieces(0, true);
    pool_struct hand;
    set_name(hand.name, "Hand");
    hand.type = pool_type_hand;
    hand.piece_count = 0;
    // The hand goes in at index 1, before the end record, so it is row 1 of the picker.
    game->pool_array.insert(game->pool_array.begin() + 1, hand);
    clear_history();
    install_pool_placement_hooks();
    // These options are globals; they are saved here and restored at the end of the test.
    const std::uint8_t ask = ask_place_from_pools, automatic = auto_place_from_pool;
    // Asking is on and automatic placement is off, so the question form opens and is answered Yes.
    ask_place_from_pools = 1;
    auto_place_from_pool = 0;
    when_modal<new_units_from_pool_form>([](new_units_from_pool_form& f) { f.yes_button()->click(); });
    when_modal<get_units_from_pool_form>([](get_units_from_pool_form& f) {
        // Choosing the hand lists no pieces and shows the "Special Pool Type" message.
        f.pool_list()->setCurrentRow(1); // the hand: refused
        EXPECT_EQ(f.piece_list()->count(), 0);
        f.pool_list()->setCurrentRow(0);
        ASSERT_EQ(f.piece_list()->count(), 2);
        f.pick(1);
        EXPECT_EQ(f.piece_list()->count(), 1) << "a picked piece leaves the list";
        f.place_now_button()->click();
    });
    EXPECT_TRUE(place_new_pieces(7, false));
    EXPECT_TRUE(responder.saw("Special Pool Type"));
    EXPECT_EQ(pieces_at(7, false).size(), 1u);
    EXPECT_EQ(board->hex_piece_counts[7], 1);
    // Moving one piece onto hex 7 lowers pool 0's count from 2 to 1 and writes one add-piece
    // record, with no group record.
    EXPECT_EQ(game->pool_array[0].piece_count, 1);
    EXPECT_EQ(history_codes(), std::vector<int>{history_code_add_piece});
    // A damaged list entry (not a pooled piece) is skipped.
    placement_list = {{1, pieces_at(7, false)[0], 0}, {1, 999, 0}};
    EXPECT_EQ(place_listed_pool_pieces(8), 0);
    placement_list.clear();
    ask_place_from_pools = ask;
    auto_place_from_pool = automatic;
    // TearDown clears only placement_form_hook, so these two hooks are cleared here.
    pool_pieces_form_hook = nullptr;
    from_pool_question_hook = nullptr;
}

} // namespace
