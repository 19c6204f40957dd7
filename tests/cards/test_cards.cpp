// Decks and hands on the game's records: filling, shuffling, dealing, moving and playing cards,
// and what each viewer sees of them.
#include "test_support.h"

#include "cards/card_set_files.h"
#include "cards/cards.h"
#include "data/card_sets.h"
#include "data/current_player.h"
#include "data/encodings.h"
#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/history_records.h"
#include "data/history_stream.h"
#include "data/saved_game.h"
#include "play/pools.h"
#include "players/modal_driver.h"
#include "players/visibility.h"
#include "cards/forms/card_forms.h"
#include "mainwin/forms/symbol_box.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QSpinBox>

#include <algorithm>
#include <map>

namespace {

using namespace card_files;

// Each test gets a 6 by 6 board and a four-entry set (Back, Ace, King, Queen), written as Cards-C1
// beside Cards.OPS and loaded as set 1, which fills table 0. There are three player records, with
// player_count 2 so that only Ann and Bob play. Ann is the current player, there is one deck owned
// by nobody, and the history is empty so that records() sees only what the test does.
class cards_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        make_plain_board(6, 6);
        const std::string folder = make_temp_folder();
        current_game_path = folder + "/Cards.OPS";
        game_settings.card_set_base_path.clear();
        write_card_set(folder + "/Cards-C1", card_set({"Back", "Ace", "King", "Queen"}));
        ASSERT_TRUE(load_card_symbol_set(1));
        game->player_array.assign(3, player_struct{});
        set_name(game->player_array[0].name, "Ann");
        set_name(game->player_array[1].name, "Bob");
        game->player_count = 2;
        current_player = 0;
        deck = new_pool(pool_type_deck, "Cards", owner_nobody);
        clear_history();
    }
    void TearDown() override {
        free_card_symbol_sets();
        current_player = -1;
        current_game_path.clear();
        game_settings.card_set_base_path.clear();
    }
    // The pool goes in before the last entry of pool_array, which stays last, and the function
    // returns the new pool's index, size - 2. Its owner is a player index or one of the owner_
    // constants.
    static int new_pool(std::uint8_t type, const char* name, int owner) {
        auto& pools = game->pool_array;
        pool_struct p;
        set_name(p.name, name);
        p.type = type;
        p.location = location_end;
        p.piece_count = 0;
        p.owner = static_cast<std::uint8_t>(owner);
        pools.insert(pools.end() - 1, p);
        return static_cast<int>(pools.size()) - 2;
    }
    // Lists the pool's card names in the order pool_cards gives, which is the order of the pool
    // from the top.
    static std::vector<std::string> names_in(int pool) {
        std::vector<std::string> out;
        for (int c : pool_cards(pool))
            out.push_back(name_of(game->piece_array[static_cast<std::size_t>(c)].name));
        return out;
    }
    // Returns (code, sub) for each history record. If the walk fails, the test fails and the list
    // is empty.
    static std::vector<std::pair<int, int>> records() {
        std::vector<std::pair<int, int>> out;
        const auto walked = walk_history(game->history_stream);
        EXPECT_TRUE(walked);
        for (const history_record& r : walked.value_or(std::vector<history_record>{}))
            out.emplace_back(r.code, r.sub);
        return out;
    }
    int deck = -1;
};

TEST_F(cards_test, a_new_deck_gets_a_class_per_card_its_back_and_the_cards_of_its_start) {
    // The back is never put in a deck: two copies of the three cards make 6, grouped card by card.
    ASSERT_TRUE(fill_deck(0, deck, 2, card_start::hidden_to_all));
    EXPECT_EQ(names_in(deck), (std::vector<std::string>{"Ace", "Ace", "King", "King", "Queen", "Queen"}));
    EXPECT_EQ(game->pool_array[static_cast<std::size_t>(deck)].piece_count, 6);
    const int back = card_back_class_table[0];
    ASSERT_GE(back, 0);
    EXPECT_EQ(name_of(game->class_array[static_cast<std::size_t>(back)].name), "Back");
    for (int c : pool_cards(deck)) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(c)];
        // A start hidden to all leaves each card with hidden set to 2, the same face-down value
        // used on the board below.
        EXPECT_EQ(p.hidden, 2);
        EXPECT_EQ(p.value_types[1], owner_nobody);
        EXPECT_TRUE(p.in_pool());
    }
    // Adding to a deck that has its classes makes no class, and one more of each card.
    const std::size_t classes = game->class_array.size();
    // One more copy reuses the classes already made, so the count goes from 6 to 6 + 3 = 9.
    ASSERT_TRUE(fill_deck(0, deck, 1, card_start::known_to_all));
    EXPECT_EQ(game->class_array.size(), classes);
    EXPECT_EQ(recount_pool_cards(deck), 9);

    // A visitor knows nothing: "known to the current player" is then hidden to all.
    current_player = -1;
    EXPECT_EQ(knowledge_for(card_start::known_to_player).who, owner_nobody);
    EXPECT_EQ(deck_owner_for(card_start::known_to_player), owner_nobody);
    current_player = 1;
    EXPECT_EQ(knowledge_for(card_start::known_to_player).who, 1);

    // A deck whose set is not loaded gets no cards.
    free_card_symbol_sets();
    // With its set freed the deck cannot be filled, so the call fails and says why.
    EXPECT_FALSE(fill_deck(0, deck, 1, card_start::known_to_all));
    EXPECT_TRUE(responder.saw("Deck Not Loaded"));
}

TEST_F(cards_test, a_shuffle_is_a_permutation_the_seed_repeats_and_a_one_card_deck_stays) {
    // Five copies of three cards make 15 cards.
    ASSERT_TRUE(fill_deck(0, deck, 5, card_start::hidden_to_all));
    const std::vector<int> places = pool_cards(deck);
    const std::vector<std::string> before = names_in(deck);
    // The wrong count shows that the shuffle recounts the deck: afterwards it is back to 15.
    game->pool_array[static_cast<std::size_t>(deck)].piece_count = 99; // a count the deck does not hold
    seed_random(5);
    shuffle_deck(deck);
    const std::vector<std::string> first = names_in(deck);
    // The piece records stay in place and only their contents are permuted among them.
    EXPECT_EQ(pool_cards(deck), places) << "the cards keep their records";
    EXPECT_NE(first, before);
    std::vector<std::string> a = first, b = before;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_EQ(game->pool_array[static_cast<std::size_t>(deck)].piece_count, 15);

    // The same seed from the same order gives the same order.
    const std::vector<piece_struct> saved = game->piece_array;
    // Each call restores the same piece records and seed, so two calls must give the same order.
    const auto again = [&] {
        game->piece_array = saved;
        seed_random(9);
        shuffle_deck(deck);
        return names_in(deck);
    };
    EXPECT_EQ(again(), again());

    const int single = new_pool(pool_type_deck, "One", owner_nobody);
    // The class after the back class is the Ace.
    ASSERT_GE(add_card_to_pool(card_back_class_table[0] + 1, single, card_start::known_to_all), 0);
    const auto one = names_in(single);
    clear_history();
    shuffle_deck(single);
    EXPECT_EQ(names_in(single), one);
    // A one-card deck keeps its card, but the shuffle is still written to the history as one deck
    // record with sub 2.
    EXPECT_EQ(records(), (std::vector<std::pair<int, int>>{{history_code_deck, 2}}));
}

TEST_F(cards_test, dealing_plans_each_case_and_deals_round_robin_from_the_top) {
    struct plan_case {
        int cards, hands, quantity;
        bool all;
        int per_hand, widow;
        bool too_few;
    };
    // Worked cases: 7 each to 3 hands needs 21 of 20 cards, so it is too few, with 20 / 3 = 6
    // each. Dealing all of 52 to 5 hands gives 10 each and a widow of 52 - 50 = 2. No cards to 2
    // hands gives nothing and is not reported as too few.
    const plan_case cases[] = {
        {20, 3, 7, false, 6, 0, true}, {52, 5, 0, true, 10, 2, false}, {10, 1, 3, false, 3, 0, false},
        {10, 0, 3, false, 0, 0, false}, // no hand: nothing, no division by zero
        {10, 0, 0, true, 0, 0, false},  {0, 2, 1, false, 0, 0, false},
    };
    for (const plan_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " cards, " + std::to_string(c.hands) + " hands");
        const deal_plan p = plan_deal(c.cards, c.hands, c.quantity, c.all);
        EXPECT_EQ(p.per_hand, c.per_hand);
        EXPECT_EQ(p.widow, c.widow);
        EXPECT_EQ(p.too_few, c.too_few);
    }

    ASSERT_TRUE(fill_deck(0, deck, 1, card_start::hidden_to_all)); // Ace, King, Queen
    const int ann = new_pool(pool_type_hand, "Ann's", 0), bob = new_pool(pool_type_hand, "Bob's", 1);
    clear_history();
    // One card each to two hands comes off the top in turn: the first card to Ann's hand, the
    // second to Bob's. The call returns 1.
    EXPECT_EQ(deal_cards(deck, {ann, bob}, 1, false), 1);
    EXPECT_EQ(names_in(ann), std::vector<std::string>{"Ace"});
    EXPECT_EQ(names_in(bob), std::vector<std::string>{"King"});
    EXPECT_EQ(names_in(deck), std::vector<std::string>{"Queen"}) << "the rest stays in the deck";
    EXPECT_EQ(game->pool_array[static_cast<std::size_t>(deck)].piece_count, 1);
    EXPECT_EQ(game->pool_array[static_cast<std::size_t>(bob)].piece_count, 1);
    // The whole deal is one deck record with sub 4, not one record per card.
    EXPECT_EQ(records(), (std::vector<std::pair<int, int>>{{history_code_deck, 4}}));
}

TEST_F(cards_test, the_deal_form_records_a_deal_of_none_and_forgets_its_number_with_the_game) {
    ASSERT_TRUE(fill_deck(0, deck, 1, card_start::hidden_to_all)); // three cards
    std::vector<int> hands;
    for (const char* name : {"North", "East", "South", "West"})
        hands.push_back(new_pool(pool_type_hand, name, 0));
    clear_history();
    // All of three cards to four hands: a widow of three, none dealt, and the deal recorded.
    responder.answer(box_answer::ok);
    // The handler runs on the form once the form is shown modally, and the run_ call then returns.
    when_modal<deal_cards_form>([](deal_cards_form& f) {
        f.deal_all()->setChecked(true);
        f.deal_now()->click();
    });
    // Three cards to four hands gives 0 each and a widow of 3. The warning box is answered OK and
    // the deal is still recorded.
    run_deal_cards_form(0, deck);
    EXPECT_TRUE(responder.saw("Widow Will Remain", "a widow of 3will remain"));
    EXPECT_EQ(pool_cards(deck).size(), 3u);
    ASSERT_EQ(records(), (std::vector<std::pair<int, int>>{{history_code_deck, 4}}));
    const history_record dealt = walk_history(game->history_stream)->front();
    // The record keeps the number dealt (0), that all was asked for, and the number of hands (4).
    EXPECT_EQ(record_field(game->history_stream, dealt, "dealt")->value, 0);
    EXPECT_EQ(record_field(game->history_stream, dealt, "all dealt")->value, 1);
    EXPECT_EQ(record_field(game->history_stream, dealt, "hands")->value, 4);

    // A number dealt is offered again in this game, and not in the next one.
    when_modal<deal_cards_form>([](deal_cards_form& f) {
        f.num_to_deal()->setValue(0);
        // With hand boxes 2 to 4 unchecked, only North, hands[0], is dealt to, so it gets the 2
        // cards.
        for (int n = 2; n <= 4; ++n)
            f.check(n)->setChecked(false);
        f.num_to_deal()->setValue(2);
        f.deal_now()->click();
    });
    run_deal_cards_form(0, deck);
    ASSERT_EQ(pool_cards(hands[0]).size(), 2u);
    int offered = -1;
    bool all = false;
    // Opens the form, reads the number and the "all" box it offers, and cancels without dealing.
    auto look = [&] {
        when_modal<deal_cards_form>([&](deal_cards_form& f) {
            offered = f.num_to_deal()->value();
            all = f.deal_all()->isChecked();
            f.cancel()->click();
        });
        run_deal_cards_form(0, deck);
    };
    look();
    EXPECT_EQ(offered, 2);
    EXPECT_FALSE(all);
    ASSERT_TRUE(write_saved_game());
    // Reading the game back resets the remembered number, so the form again offers 0 with "all"
    // checked.
    ASSERT_TRUE(read_saved_game()); // the game opened anew
    look();
    EXPECT_EQ(offered, 0);
    EXPECT_TRUE(all);
}

TEST_F(cards_test, cards_move_between_pools_and_onto_the_board_and_back) {
    ASSERT_TRUE(fill_deck(0, deck, 1, card_start::hidden_to_all)); // Ace, King, Queen
    const int hand = new_pool(pool_type_hand, "Ann's", 0);
    const std::vector<int> cards = pool_cards(deck);
    clear_history();
    // Taken into a hand: a hand with no card takes its owner's rule (face up unless hidden to all).
    ASSERT_TRUE(move_card_to_pool(cards[0], hand));
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(cards[0])].hidden, 0);
    EXPECT_EQ(game->pool_array[static_cast<std::size_t>(deck)].piece_count, 2);
    // Played from the deck and from the hand.
    ASSERT_TRUE(play_card_to_hex(cards[1], 8));
    ASSERT_TRUE(play_card_to_hex(cards[0], 8));
    // Both cards now lie on hex 8, one played from the deck and one from the hand.
    EXPECT_EQ(board->hex_piece_counts[8], 2);
    EXPECT_FALSE(game->piece_array[static_cast<std::size_t>(cards[1])].in_pool());
    EXPECT_FALSE(play_card_to_hex(cards[2], 99)) << "no such hex";
    // Gathered into the deck: they take the hidden state of the deck's card, not its owner's rule.
    game->piece_array[static_cast<std::size_t>(cards[2])].hidden = 0;
    // Two cards come off the board, which makes 3 in the deck again.
    EXPECT_EQ(collect_board_cards_into_pool(deck), 2);
    EXPECT_EQ(board->hex_piece_counts[8], 0);
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(cards[1])].hidden, 0);
    EXPECT_EQ(recount_pool_cards(deck), 3);
    EXPECT_EQ(records(), (std::vector<std::pair<int, int>>{{history_code_deck, 5},
                                                           {history_code_hand, 6},
                                                           {history_code_board_card, 1},
                                                           {history_code_board_card, 1}}));
}

TEST_F(cards_test, what_each_viewer_sees_of_a_card_by_where_it_lies) {
    ASSERT_TRUE(fill_deck(0, deck, 1, card_start::hidden_to_all));
    const int ann_hand = new_pool(pool_type_hand, "Ann's", 0);
    const int open_hand = new_pool(pool_type_hand, "Open", owner_all_players);
    const int open_deck = new_pool(pool_type_deck, "Open deck", owner_all_players);
    const std::vector<int> cards = pool_cards(deck);
    const int in_deck = cards[0], in_hand = cards[1], on_board = cards[2];
    struct place {
        const char* name;
        int card;
        std::function<void()> put;
        // The name seen by Ann (the hand's owner), Bob and a visitor.
        const char* ann;
        const char* bob;
        const char* visitor;
    };
    // The rows run in order on the same cards and each builds on the state left by the one before:
    // "board face up" only turns over the card that the row before played to hex 3.
    const std::vector<place> table = {
        {"deck hidden to all", in_deck, [] {}, "Back", "Back", "Back"},
        {"deck open to all", in_deck, [&] { move_card_to_pool(in_deck, open_deck); }, "Ace", "Ace", "Ace"},
        {"Ann's hand", in_hand, [&] { move_card_to_pool(in_hand, ann_hand); }, "King", "Back", "Back"},
        {"a hand open to all", in_hand, [&] { move_card_to_pool(in_hand, open_hand); }, "King", "King", "King"},
        {"board face down", on_board, [&] {
             play_card_to_hex(on_board, 3);
             game->piece_array[static_cast<std::size_t>(on_board)].hidden = 2;
         }, "Back", "Back", "Back"},
        {"board face up", on_board, [&] { game->piece_array[static_cast<std::size_t>(on_board)].hidden = 0; },
         "Queen", "Queen", "Queen"},
    };
    for (const place& p : table) {
        SCOPED_TRACE(p.name);
        p.put();
        // Viewer -1 is a visitor. Each viewer is made the current player in turn before the name
        // is asked for.
        const std::pair<int, const char*> viewers[] = {{0, p.ann}, {1, p.bob}, {-1, p.visitor}};
        for (const auto& [viewer, seen] : viewers) {
            current_player = viewer;
            EXPECT_EQ(get_card_name_for_player(p.card), seen) << "viewer " << viewer;
        }
    }
}

// Double-clicks line `row` of a list.
void double_click(QListWidget* list, int row) {
    // The row is made current before the signal is sent, as it would be for a real double-click
    // that reaches the form's handler.
    list->setCurrentRow(row);
    emit list->itemDoubleClicked(list->item(row));
}

TEST_F(cards_test, the_deck_order_puts_chosen_cards_on_top_and_a_cancel_shuffles_every_card) {
    ASSERT_TRUE(fill_deck(0, deck, 2, card_start::known_to_all)); // Ace Ace King King Queen Queen
    // With the deck open to all, the form can show every card's name.
    game->pool_array[static_cast<std::size_t>(deck)].owner = owner_all_players;
    {
        set_card_order_in_deck_form f(nullptr, 0, deck);
        f.create_form();
        double_click(f.oldlist(), 2); // a King on top
        // Once the King is taken, the old list reads Ace Ace King Queen Queen, so row 3 is a
        // Queen, which goes on top of the King.
        double_click(f.oldlist(), 3); // then a Queen (the list closed up) on top of it
        f.bottom()->setChecked(true);
        double_click(f.oldlist(), 0); // an Ace at the bottom
        EXPECT_EQ(f.newlist()->item(0)->text(), "Queen");
        EXPECT_EQ(f.newlist()->item(1)->text(), "King");
        // Places not yet chosen in the new list show "Open". Rows 2 to 4 are still open, and the
        // Ace sits at row 5 at the bottom.
        EXPECT_EQ(f.newlist()->item(2)->text(), "Open");
        EXPECT_EQ(f.newlist()->item(5)->text(), "Ace");
        EXPECT_EQ(f.oldlist()->count(), 3);
        clear_history();
        f.save_button()->click();
        f.finish();
    }
    const auto order = names_in(deck);
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], "Queen");
    EXPECT_EQ(order[1], "King");
    EXPECT_EQ(order[5], "Ace");
    const auto codes = records();
    // The count is 7: one record for each of the 6 cards placed, then the Deck Sorted record with
    // sub 3.
    ASSERT_EQ(codes.size(), 7u) << "a piece-order record per card, then Deck Sorted";
    EXPECT_EQ(codes.back(), std::make_pair(history_code_deck, 3));

    // Closed without saving after a card was placed: the whole deck is shuffled, none lost.
    {
        set_card_order_in_deck_form f(nullptr, 0, deck);
        f.create_form();
        double_click(f.oldlist(), 0);
        // Cancelling after a card was placed forces a shuffle of the whole deck, and the warning
        // box is shown.
        f.cancel()->click();
        f.finish();
    }
    EXPECT_TRUE(responder.saw("Mandatory Deck Shuffle"));
    auto names = names_in(deck);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ace", "Ace", "King", "King", "Queen", "Queen"}));
    EXPECT_EQ(recount_pool_cards(deck), 6);
}

TEST_F(cards_test, a_hand_order_places_picked_cards_first_and_keeps_the_rest_in_order) {
    ASSERT_TRUE(fill_deck(0, deck, 1, card_start::known_to_all)); // Ace King Queen
    const int hand = new_pool(pool_type_hand, "Ann's", owner_all_players);
    for (int c : pool_cards(deck))
        move_card_to_pool(c, hand);
    {
        set_card_order_in_hand_form f(nullptr, 0, hand);
        f.create_form();
        // Before any card is picked, the new list holds only the placeholder line.
        EXPECT_EQ(f.newlist()->item(0)->text(), "** PLACE CARD HERE **");
        double_click(f.oldlist(), 2); // the Queen first
        f.save_button()->click();
    }
    // The picked Queen comes first and the unpicked Ace and King follow in their old order.
    EXPECT_EQ(names_in(hand), (std::vector<std::string>{"Queen", "Ace", "King"}));
    {
        set_card_order_in_hand_form f(nullptr, 0, hand);
        f.create_form();
        double_click(f.oldlist(), 0);
        // The hand now reads Queen Ace King. The Queen is moved to the new list and sent back, and
        // it returns after the cards still in the old list, giving Ace King Queen.
        double_click(f.newlist(), 0); // and back: after the cards still there
        f.save_button()->click();
    }
    EXPECT_EQ(names_in(hand), (std::vector<std::string>{"Ace", "King", "Queen"}));
    {
        set_card_order_in_hand_form f(nullptr, 0, hand);
        f.create_form();
        // Saving with nothing picked leaves the hand as it was.
        f.save_button()->click();
    }
    EXPECT_EQ(names_in(hand), (std::vector<std::string>{"Ace", "King", "Queen"})) << "an unchanged order stays";
}

TEST_F(cards_test, a_card_is_drawn_scaled_into_a_box_or_leaves_it_empty) {
    ASSERT_TRUE(fill_deck(0, deck, 1, card_start::known_to_all));
    // Card classes follow the back class in set order, so back + 1 is the Ace.
    const int ace = card_back_class_table[0] + 1;
    const QColor background(1, 2, 3);
    struct box_case {
        const char* name;
        int cls, width, height;
        bool drawn;
    };
    const int stray = create_card_class(0, 1);
    // Deck index 1 has no loaded set, so drawing this class fails and raises the execution message
    // checked below.
    game->class_array[static_cast<std::size_t>(stray)].value_types[1] = 1; // a deck with no set
    const box_case cases[] = {
        {"smaller than the box: enlarged", ace, 200, 200, true},
        {"larger at every zoom: zoom 0 shrunk", ace, 10, 10, true},
        {"a deck with no set", stray, 50, 50, false},
        {"no class", -1, 50, 50, false},
    };
    for (const box_case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = draw_class_symbol_in_box_on_colour(c.cls, c.width, c.height, background);
        ASSERT_EQ(img.size(), QSize(c.width, c.height));
        // The centre pixel has the card's colour only when something was drawn, and otherwise
        // keeps the background.
        EXPECT_EQ(img.pixel(c.width / 2, c.height / 2), c.drawn ? card_colour(1) : background.rgb());
        EXPECT_EQ(img.pixel(0, 0), background.rgb()) << "the shape is kept: the corners stay clear";
    }
    EXPECT_TRUE(responder.saw("Execution message:", "Decknum not initialized"));
    // A card of no width draws nothing.
    for (auto& z : card_symbol_tables[0][1].right)
        z = -5;
    EXPECT_EQ(draw_class_symbol_in_box_on_colour(ace, 50, 50, background).pixel(25, 25), background.rgb());
}

TEST_F(cards_test, the_pool_editor_counts_the_cards_of_a_deck_hidden_to_all) {
    ASSERT_TRUE(fill_deck(0, deck, 1, card_start::hidden_to_all));
    // Bob is not the owner, yet the row still counts the 3 face-down cards. The row's index is the
    // pool's index.
    current_player = 1;
    EXPECT_EQ(pool_row_texts({})[static_cast<std::size_t>(deck)], "Cards  (3 pieces)");
}

TEST_F(cards_test, a_saved_game_reopens_with_its_deck_hand_and_card_on_the_board) {
    ASSERT_TRUE(fill_deck(0, deck, 1, card_start::hidden_to_all));
    const int hand = new_pool(pool_type_hand, "Ann's", 0);
    const std::vector<int> cards = pool_cards(deck);
    // The Ace goes to Ann's hand and the King to hex 9, which leaves only the Queen in the deck.
    move_card_to_pool(cards[0], hand);
    play_card_to_hex(cards[1], 9);
    game->pool_array[static_cast<std::size_t>(deck)].location |= 1; // face up on the board
    ASSERT_TRUE(write_saved_game());
    const std::string base = game_settings.card_set_base_path;

    new_game();
    // Starting a new game and freeing the sets means the read has to find and load the set again
    // by itself.
    free_card_symbol_sets();
    ASSERT_TRUE(read_saved_game());
    EXPECT_EQ(game_settings.card_set_base_path, base);
    // The set beside the game is loaded with all 4 entries, the back included.
    EXPECT_EQ(card_symbol_count[0], 4) << "the deck's set found beside the game";
    EXPECT_EQ(names_in(deck), std::vector<std::string>{"Queen"});
    EXPECT_EQ(names_in(hand), std::vector<std::string>{"Ace"});
    EXPECT_EQ(game->pool_array[static_cast<std::size_t>(deck)].location & 1, 1) << "face-up kept in the location word";
    // The hex counts are rebuilt from the piece locations before hex 9 is checked.
    rebuild_hex_piece_counts();
    EXPECT_EQ(board->hex_piece_counts[9], 1);
    EXPECT_EQ(name_of(game->class_array[static_cast<std::size_t>(card_back_class_table[0])].name), "Back");
}

} // namespace
