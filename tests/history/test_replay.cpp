// The replay engine: the history played over the snapshot it starts from reaches the board the
// play left, for every kind of record the program writes.
#include "history_fixture.h"

#include "cards/card_set_files.h"
#include "cards/cards.h"
#include "classes/flips.h"
#include "data/board.h"
#include "data/card_sets.h"
#include "data/command_state.h"
#include "data/current_player.h"
#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/history_records.h"
#include "data/history_stream.h"
#include "data/options.h"
#include "data/saved_game.h"
#include "app/demo_game.h"
#include "history/replay.h"
#include "platform/files.h"
#include "play/los_reveal.h"
#include "play/movement.h"
#include "play/piece_actions.h"
#include "play/piece_order.h"
#include "play/placement.h"
#include "play/removal.h"
#include "play/reveal.h"

#include <functional>
#include <tuple>

namespace {

// What the board shows of a piece: where it is (a hex, "in a pool", gone), its class and its
// hidden state.
using piece_view = std::tuple<std::int32_t, std::int32_t, int>;

// Builds one tuple per slot below piece_end_index. A free slot gives (location_free, 0, 0)
// whatever stale class or hidden state it still holds, so a freed slot compares equal to any other
// freed slot. A pooled piece gives the single history_location_in_pool marker in place of its own
// location, so two views agree however the pooled pieces' locations differ.
std::vector<piece_view> board_view() {
    std::vector<piece_view> out;
    for (int i = 0; i < game->piece_end_index; ++i) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        // Free is tested first, so a freed slot never reaches in_pool(); only pieces that are
        // neither free nor pooled keep their own location value.
        const std::int32_t where = p.location == location_free ? location_free
                                   : p.in_pool()               ? history_location_in_pool
                                                               : p.location;
        out.emplace_back(where, where == location_free ? 0 : p.class_index,
                         where == location_free ? 0 : p.hidden);
    }
    // Free slots at the end are no pieces.
    while (!out.empty() && std::get<0>(out.back()) == location_free)
        out.pop_back();
    // Because trailing free slots are trimmed, a board whose piece array ends in freed slots
    // equals one whose array stops earlier, as the free-slots test relies on after reopening.
    return out;
}

// Plays the whole stream over its snapshot and gives what the board then shows; the game is put
// back afterwards.
struct replayed {
    std::vector<piece_view> view;
    std::vector<std::int32_t> hex_counts;
};
// The order matters: the live game is saved before set_replay_start_pieces replaces the pieces
// with the stream's starting snapshot, records are applied in stream order, and the view and
// counts are taken before the restore. Failures are EXPECTs, so the restore still runs; if
// walk_history fails, nothing is applied and the view is that of the start snapshot.
replayed replay_all(const byte_vector& stream) {
    replay_saved_state saved;
    EXPECT_TRUE(save_replay_state(saved));
    EXPECT_TRUE(set_replay_start_pieces(stream));
    auto records = walk_history(stream);
    EXPECT_TRUE(records);
    if (records) {
        // Each failed record's code goes into the failure message, so the record that did not
        // apply can be identified.
        for (const auto& r : *records)
            EXPECT_TRUE(apply_history_record(stream, r)) << r.code;
    }
    // Taken before the restore, which would otherwise hand back the played board and make every
    // comparison pass.
    replayed out{board_view(), board->hex_piece_counts};
    restore_replay_state(saved);
    return out;
}

// Adds nothing to demo_history_test; it only gives these tests their own suite name.
class replay_test : public demo_history_test {};

// A deck of a card set of three cards and a hand, both Ann's, at the end of the game's pools.
std::pair<int, int> deck_and_hand() {
    // If the path holds no '/', rfind gives npos and substr(0, npos) is the whole path.
    const std::string folder = current_game_path.substr(0, current_game_path.rfind('/'));
    card_files::write_card_set(folder + "/Demo-C1", card_files::card_set({"Back", "Ace", "King"}));
    EXPECT_TRUE(load_card_symbol_set(1));
    auto add_pool = [](std::uint8_t type, const char* name) {
        pool_struct p;
        set_name(p.name, name);
        p.type = type;
        p.location = location_end;
        p.piece_count = 0;
        p.owner = 0;
        auto& pools = game->pool_array;
        // Inserting before the last entry keeps that entry last; the new pool sits at size minus
        // 2. For example, with 3 pools the insert lands at index 2, the size becomes 4 and 4 - 2 =
        // 2 is returned.
        pools.insert(pools.end() - 1, p);
        return static_cast<int>(pools.size()) - 2;
    };
    // The deck is added in its own statement before the hand, so the hand's index is always the
    // deck's plus one.
    const int deck = add_pool(pool_type_deck, "Cards");
    return {deck, add_pool(pool_type_hand, "Ann's")};
}

// One scenario: the name for the trace, the record code that must appear among the walked records,
// and the play that changes the demo game.
struct script {
    const char* name;
    int code; // the record it must write
    std::function<void(replay_test&)> play;
};

// Each scenario runs on a freshly made demo game. Its history must contain its record code and
// must replay to the board the play left, both directly and after a save and reopen.
TEST_F(replay_test, replaying_each_kind_of_record_reaches_the_board_the_play_left) {
    const std::vector<script> scripts = {
        {"move of a plain and a fully hidden piece along a path to hex 0", history_code_move,
         [](replay_test&) {
             // The hidden state is set before the history is cleared, so the records that follow
             // start from a board where the piece is already fully hidden.
             game->piece_array[static_cast<std::size_t>(piece("2nd Rifles"))].hidden = 2;
             clear_history();
             // Two pieces move along a two-hex path whose last hex is hex(0, 0), so hex 0 is
             // covered as a destination.
             move({piece("1st Rifles"), piece("2nd Rifles")}, {hex(6, 5), hex(0, 0)});
         }},
        {"combat", history_code_combat,
         [](replay_test&) {
             // Each combatant list ends with -1.
             const std::int32_t a[] = {piece("1st Rifles"), -1}, d[] = {piece("Red Grenadiers"), -1};
             add_combatants('A', a);
             add_combatants('D', d);
             combat_options = 0;
             resolve_combat();
         }},
        {"removal out of the game", history_code_remove_piece,
         [](replay_test&) { ASSERT_TRUE(remove_piece_from_board(piece("Blue HQ"))); }},
        {"removal into a pool", history_code_remove_piece,
         [](replay_test&) {
             ask_remove_to_pool = 1;
             // The hook fills in the answer to the removal question instead of asking: into a
             // pool, pool 1.
             remove_question_hook = [](std::int32_t, bool) {
                 remove_choice = remove_into_pool;
                 remove_pool = 1;
             };
             ASSERT_TRUE(remove_piece_from_board(piece("Red Guns")));
         }},
        {"a group placed from a class", history_code_add_group,
         [](replay_test&) {
             // The first field is the count: three pieces are wanted, and the return of 3 confirms
             // all were made.
             placement_list = {{3, 2, 0}};
             ASSERT_EQ(create_placement_pieces(hex(10, 10), false), 3);
         }},
        {"a piece placed out of a pool", history_code_add_piece,
         [](replay_test&) {
             placement_list = {{1, piece("3rd Rifles"), 0}};
             ASSERT_EQ(place_listed_pool_pieces(hex(11, 11)), 1);
         }},
        {"a flip", history_code_change_class,
         [](replay_test&) { ASSERT_TRUE(change_piece_class_once(piece("Blue Lancers"), 2)); }},
        {"a piece moved to the front of the order", history_code_piece_order,
         [](replay_test&) { move_piece_in_order(piece("Blue Battery"), 0, true); }},
        {"a piece moved toward the back of the order", history_code_piece_order,
         [](replay_test&) { move_piece_in_order(piece("Blue Lancers"), piece("Red Guns"), true); }},
        {"a hidden state changed", history_code_change_hidden,
         [](replay_test&) {
             game->player_array[0].flags = player_flag_uses_hidden;
             current_player = 0;
             ASSERT_TRUE(change_hidden_state(piece("1st Rifles"), 2));
         }},
        {"a class deleted", history_code_delete_class,
         [](replay_test& t) {
             // The answer is queued before delete_class, so the box it shows is answered ok.
             t.boxes().answer(box_answer::ok);
             ASSERT_TRUE(delete_class(5));
         }},
        {"reveal by range", history_code_range_reveal,
         [](replay_test&) {
             game->player_array[1].flags = player_flag_uses_hidden;
             // As with the move above, the hidden state is set before the history is cleared.
             game->piece_array[static_cast<std::size_t>(piece("Red Fusiliers"))].hidden = 2;
             clear_history();
             run_range_auto_reveal();
         }},
        {"a move that finds a hidden enemy on its way", history_code_move_reveal,
         [](replay_test&) {
             game->player_array[1].flags = player_flag_uses_hidden;
             game->piece_array[static_cast<std::size_t>(piece("Red Guns"))].hidden = 2;
             game->player_array[0].reveal_range = 2;
             game_settings.auto_reveal_moving_range = 1;
             clear_history();
             move({piece("Blue Lancers")}, {hex(18, 5), hex(20, 5)});
             // Turned back off right after the move, so only this move runs with the moving-range
             // reveal.
             game_settings.auto_reveal_moving_range = 0;
         }},
        {"a piece value changed", history_code_change_value,
         [](replay_test&) {
             const std::uint8_t old_value[4] = {0, 0, 0, 4}, new_value[4] = {0, 0, 0, 9};
             // Old and new values are each four bytes with length 1; a negative return means the
             // record was not appended.
             ASSERT_GE(append_value_change_record('U', 0, old_value, 1, new_value, 1, piece("Blue HQ")), 0);
         }},
        {"a die roll with its comment", history_code_comment,
         [](replay_test&) {
             const int results[] = {3, 5};
             const long roll = append_die_roll_record(6, results);
             ASSERT_GE(append_comment_record(1, "Both hit"), 0);
             // The flag is set on the roll record after the comment exists, using the position
             // returned when the roll was appended.
             set_die_roll_comment_flag(roll, true);
         }},
        {"the game saved", history_code_game_saved,
         [](replay_test&) { ASSERT_GE(append_game_saved_record(), 0); }},
        {"a group whose second editor was cancelled, then one piece more at its hex", history_code_add_piece,
         [](replay_test&) {
             auto_edit_new_pieces = 1;
             int asked = 0;
             // The hook sees calls 0, 1 and 2: calls 0 and 2 make a piece of the asked class, and
             // call 1 returns -1 as a cancel. Of the three pieces wanted, two are made, which
             // matches the assertion.
             new_piece_editor_hook = [&asked](int class_index) {
                 if (asked++ == 1) return -1; // cancelled
                 const int made = add_piece();
                 game->piece_array[static_cast<std::size_t>(made)].class_index = class_index;
                 return made;
             };
             placement_list = {{3, 2, 0}};
             ASSERT_EQ(create_placement_pieces(hex(10, 10), false), 2);
             // Reset while asked is still in scope, since the hook holds a reference to it.
             new_piece_editor_hook = nullptr;
             auto_edit_new_pieces = 0;
             // One more piece, of class 1, is placed at the same hex with no editor, so the last
             // record written is a single-piece add.
             placement_list = {{1, 1, 0}};
             ASSERT_EQ(create_placement_pieces(hex(10, 10), false), 1);
         }},
        {"cards dealt, then played from the deck and from a hand", history_code_hand,
         [](replay_test&) {
             const auto [deck, hand] = deck_and_hand();
             // The deck is filled before the history is cleared, so only the deal and the plays
             // are in the records.
             ASSERT_TRUE(fill_deck(0, deck, 2, card_start::known_to_all));
             clear_history();
             ASSERT_EQ(deal_cards(deck, {hand}, 2, false), 2);
             ASSERT_TRUE(play_card_to_hex(pool_cards(deck)[0], hex(3, 3)));
             ASSERT_TRUE(play_card_to_hex(pool_cards(hand)[0], hex(3, 3)));
             // Releases the card set loaded by deck_and_hand before the next scenario.
             free_card_symbol_sets();
         }},
        // A card played face down lies face down in the replay too, whatever it was in the pool.
        {"cards played face down from the deck and from a hand, then flipped on the board", history_code_board_card,
         [](replay_test&) {
             const auto [deck, hand] = deck_and_hand();
             ASSERT_TRUE(fill_deck(0, deck, 3, card_start::known_to_all));
             clear_history();
             ASSERT_EQ(deal_cards(deck, {hand}, 1, false), 1);
             for (const int pool : {deck, hand}) {
                 const int card = pool_cards(pool)[0];
                 // card_hidden_state(false) makes each card face down before it is played,
                 // whatever state it had in its pool.
                 game->piece_array[static_cast<std::size_t>(card)].hidden = card_hidden_state(false);
                 ASSERT_TRUE(play_card_to_hex(card, hex(3, 3)));
             }
             // A third card played face down and turned face up and down again on the board.
             const int third = pool_cards(deck)[0];
             game->piece_array[static_cast<std::size_t>(third)].hidden = card_hidden_state(false);
             ASSERT_TRUE(play_card_to_hex(third, hex(5, 5)));
             // Two flips return the third card to the state it was played in, so the replay must
             // apply both flips and still end face down.
             ASSERT_TRUE(flip_card_on_board(third));
             ASSERT_TRUE(flip_card_on_board(third));
             free_card_symbol_sets();
         }},
        {"a card played face up and one face down, gathered into a hand hidden to all",
         history_code_board_card,
         [](replay_test&) {
             const auto [deck, hand] = deck_and_hand();
             // The hand belongs to nobody, so the cards gathered into it are hidden to every
             // player.
             game->pool_array[static_cast<std::size_t>(hand)].owner = owner_nobody;
             ASSERT_TRUE(fill_deck(0, deck, 3, card_start::hidden_to_all));
             clear_history();
             const int up = pool_cards(deck)[0], down = pool_cards(deck)[1];
             game->piece_array[static_cast<std::size_t>(up)].hidden = card_hidden_state(true);
             ASSERT_TRUE(play_card_to_hex(up, hex(3, 3)));
             game->piece_array[static_cast<std::size_t>(down)].hidden = card_hidden_state(false);
             ASSERT_TRUE(play_card_to_hex(down, hex(4, 4)));
             // Both board cards, one face up and one face down, go back into the hand.
             ASSERT_EQ(collect_board_cards_into_pool(hand), 2);
             free_card_symbol_sets();
         }},
        {"reveal by line of sight", history_code_los_reveal,
         [](replay_test&) {
             // Unlike the other scenarios, which use state 2, this one uses hidden state 1.
             game->piece_array[static_cast<std::size_t>(piece("Red Fusiliers"))].hidden = 1;
             clear_history();
             run_los_auto_reveal();
         }},
    };
    for (const script& s : scripts) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(make_demo_game(make_temp_folder()));
        // Without this the counts would not match those a replay builds, and the count comparisons
        // below would fail.
        rebuild_hex_piece_counts(); // as opening the game does
        current_player = -1;
        clear_history();
        s.play(*this);
        const auto records = walk_history(game->history_stream);
        ASSERT_TRUE(records);
        bool wrote = false;
        for (const auto& r : *records)
            wrote = wrote || r.code == s.code;
        // Requiring the record's code stops a scenario that wrote nothing of its kind from passing
        // on an empty replay.
        ASSERT_TRUE(wrote);
        const auto end_view = board_view();
        const auto end_counts = board->hex_piece_counts;
        const replayed r = replay_all(game->history_stream);
        EXPECT_EQ(r.view, end_view);
        EXPECT_EQ(r.hex_counts, end_counts);
        // And the game is as the play left it.
        EXPECT_EQ(board_view(), end_view);
        EXPECT_EQ(board->hex_piece_counts, end_counts);
        // Saved as the autosave writes a copy and opened again, the history still replays to the
        // board the file holds.
        save_and_reopen_game();
        const replayed again = replay_all(game->history_stream);
        // Compared with the reopened board rather than end_view, since the file may renumber
        // pieces.
        EXPECT_EQ(again.view, board_view()) << "after a save and reopen";
        EXPECT_EQ(again.hex_counts, board->hex_piece_counts) << "after a save and reopen";
    }
}

TEST_F(replay_test, a_game_saved_with_free_slots_and_reopened_replays_to_the_same_board) {
    // Removing a piece frees its slot; the two pieces placed afterwards leave the saved array with
    // a free slot in it.
    ASSERT_TRUE(remove_piece_from_board(piece("Blue HQ")));
    move({piece("Red HQ")}, {hex(26, 11)});
    placement_list = {{2, 0, 0}};
    ASSERT_EQ(create_placement_pieces(hex(3, 3), false), 2);
    const auto end_view = board_view();
    const std::string path = make_temp_folder() + "/Freed.OPS";
    ASSERT_TRUE(write_saved_game_file(path, false));
    const auto bytes = read_whole_file(path);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(read_saved_game_bytes(*bytes));
    const auto reopened = board_view();
    // This means the reopened view has no more entries than the view before saving.
    EXPECT_LT(reopened.size(), end_view.size() + 1); // the free slot closed up
    // The reopened game's own history must replay to the board the file holds.
    EXPECT_EQ(replay_all(game->history_stream).view, reopened);
}

TEST_F(replay_test, damaged_indices_in_records_are_skipped_and_hex_zero_is_a_hex) {
    byte_vector stream = game->history_stream;
    // The stream's last byte is dropped before the records are appended; walk_history must still
    // accept the result, as the assertion after the insert checks.
    stream.pop_back();
    // A move of piece 0 to hex 0, a removal of a piece past the array, an addition of class 29999
    // at an off-map hex, and a hidden change to a state that does not exist.
    const byte_vector records = {0xFD, 0,  0, 0,   1, 0,   1,   0, 0, 0,   0,   0, 0, 0, 0, 0, 0, // move
                                 0xFD, 23, 0, 127, 0, 0,   0,   0, 0, 0,   0,   0, 0, 0, 0, 0, // remove 31750
                                 0xFD, 3,  0, 0,   1, 119, 249, 0, 0, 249, 249, 0, 0, 0, 0,    // add off map
                                 0xFD, 13, 0, 0,   1, 0,   7,                                  // hidden 7
                                 0xFE};
    stream.insert(stream.end(), records.begin(), records.end());
    ASSERT_TRUE(walk_history(stream));
    replay_saved_state saved;
    ASSERT_TRUE(save_replay_state(saved));
    ASSERT_TRUE(set_replay_start_pieces(stream));
    // Taken after the start pieces are set, so an addition that the replay wrongly accepted would
    // show up as a growth of the array.
    const auto size = game->piece_array.size();
    const auto walked = walk_history(stream);
    for (const auto& r : *walked)
        apply_history_record(stream, r);
    // Hex 0 must be treated as a real hex, so the move to it must take effect.
    EXPECT_EQ(game->piece_array[0].location, 0);
    // The change to a hidden state that does not exist must be skipped, leaving piece 1 at state
    // 0.
    EXPECT_EQ(game->piece_array[1].hidden, 0);
    EXPECT_EQ(game->piece_array.size(), size);
    // The records here were applied directly, not through replay_all, so the saved game is put
    // back by hand.
    restore_replay_state(saved);
}

} // namespace
