// Card symbol sets: read from hand-made files, found beside the game or asked for, and the
// removal of every card.
#include "test_support.h"

#include "data/card_backs.h"
#include "data/card_sets.h"
#include "cards/card_set_files.h"
#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/history_stream.h"
#include "data/saved_game.h"
#include "platform/files.h"


namespace {

using namespace card_files;

// Each test gets a new temporary folder with the game path War.OPS inside it and an empty stored
// base, so set names are worked out from the game path. TearDown frees every loaded set and clears
// both paths, so no set or base carries over into the next test.
class card_sets_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        folder = make_temp_folder();
        current_game_path = folder + "/War.OPS";
        // With no stored base, the loader builds names from current_game_path: War.OPS in the
        // folder gives the base folder + "/War", which the first test checks after loading.
        game_settings.card_set_base_path.clear();
    }
    void TearDown() override {
        free_card_symbol_sets();
        current_game_path.clear();
        game_settings.card_set_base_path.clear();
    }
    // A card class of deck `deck` on card symbol `symbol`.
    static int card_class(int deck, int symbol) {
        // value_types[1] holds the zero-based deck index. Deck 0 is read from the file ending
        // "-C1" and deck 1 from "-C2", as the calls in the tests below pair them.
        const int c = add_class();
        class_struct& k = game->class_array[static_cast<std::size_t>(c)];
        k.symbol = symbol;
        k.owner = owner_all_players;
        k.value_types[0] = value_type_card;
        k.value_types[1] = static_cast<std::uint8_t>(deck);
        return c;
    }
    // Copies the names in the loaded table of a zero-based deck. A deck that did not load gives an
    // empty list.
    static std::vector<std::string> names(int deck) {
        std::vector<std::string> out;
        for (const auto& c : card_symbol_tables[deck])
            out.emplace_back(c.name);
        return out;
    }
    std::string folder;
};

TEST_F(card_sets_test, the_sets_beside_the_game_load_in_their_order_file_with_their_backs) {
    // Deck 1 in file order; deck 2 reordered by its order file (one line per terrain symbol first).
    write_card_set(folder + "/War-C1", card_set({"Back", "Ace", "King"}));
    write_card_set(folder + "/War-C2", card_set({"Blue back", "One", "Two"}), "x\n1\n3\n2\n");
    // Symbol 0 of a deck is its back, so back1 and back2 are the back classes that the loader
    // should record in card_back_class_table. The class made on symbol 1 is an ordinary card and
    // is not a back.
    const int back1 = card_class(0, 0);
    card_class(0, 1);
    const int back2 = card_class(1, 0);
    load_game_card_symbol_sets();
    EXPECT_EQ(names(0), (std::vector<std::string>{"Back", "Ace", "King"}));
    EXPECT_EQ(names(1), (std::vector<std::string>{"Blue back", "Two", "One"}));
    // The count takes in the back: three entries in the file give 3.
    EXPECT_EQ(card_symbol_count[1], 3);
    EXPECT_EQ(card_back_class_table[0], back1);
    EXPECT_EQ(card_back_class_table[1], back2);
    EXPECT_EQ(deck_card_back_symbol(1), 0);
    // A base found by the loader is stored, so the next load looks in the same place first.
    EXPECT_EQ(game_settings.card_set_base_path, folder + "/War");
    EXPECT_FALSE(card_bitmaps[1][2].is_null());
    EXPECT_EQ(card_max_width[2], box_of(2, 2).right - box_of(2, 2).left);
    EXPECT_TRUE(check_card_symbol_loaded(back2));
    // Nothing was left queued for a dialog, so this load asked the user nothing.
    EXPECT_EQ(responder.unanswered(), 0);

    // An order that is a cycle, not a swap: the card read i-th goes to the line's position.
    free_card_symbol_sets();
    // Worked example: Back goes to position 1, A to 3, B to 4 and C to 2, so positions 1 to 4 hold
    // Back, C, A, B.
    write_card_set(folder + "/War-C3", card_set({"Back", "A", "B", "C"}), "x\n1\n3\n4\n2\n");
    card_class(2, 0);
    load_game_card_symbol_sets();
    EXPECT_EQ(names(2), (std::vector<std::string>{"Back", "C", "A", "B"}));
}

TEST_F(card_sets_test, a_moved_game_finds_its_sets_beside_it_and_a_missing_set_is_asked_for) {
    // The stored base names a folder that is gone: the sets beside the game are taken.
    write_card_set(folder + "/War-C1", card_set({"Back", "Ace"}));
    // This folder does not exist, so the load has to fall back to the set beside the game.
    game_settings.card_set_base_path = "/nowhere/War";
    card_class(0, 0);
    load_game_card_symbol_sets();
    EXPECT_EQ(names(0).size(), 2u);
    // The stale base is replaced by the one beside the game.
    EXPECT_EQ(game_settings.card_set_base_path, folder + "/War");

    // Deck 2's set is elsewhere under the same base name: the chooser finds it.
    const std::string other = make_temp_folder();
    write_card_set(other + "/War-C2", card_set({"Red back", "Queen"}));
    card_class(1, 0);
    // The queued answers accept the "File Not Found!" box and then return the full .SET path from
    // the chooser.
    responder.answer(box_answer::ok).answer_text(other + "/War-C2.SET");
    load_game_card_symbol_sets();
    EXPECT_TRUE(responder.saw("File Not Found!"));
    EXPECT_EQ(names(1), (std::vector<std::string>{"Red back", "Queen"}));
}

TEST_F(card_sets_test, a_set_that_cannot_be_had_is_named_and_the_other_decks_still_load) {
    struct bad_case {
        const char* name;
        std::function<void(const std::string&)> make; // writes deck 1's files (or none)
        bool chooser;                                 // the set is missing: asked for, cancelled
    };
    const std::vector<bad_case> cases = {
        {"missing, chooser cancelled", [](const std::string&) {}, true},
        {"counts past the file's end", [](const std::string& n) {
             // Cutting 20 bytes off the end leaves the counts in the header pointing past the end
             // of the file.
             auto bytes = card_set({"Back", "Ace"});
             bytes.resize(bytes.size() - 20);
             write_card_set(n, bytes);
         }, false},
        {"neither layout's marker", [](const std::string& n) { write_card_set(n, card_set({"Back"}, 0x41)); }, false},
        {"no card at all", [](const std::string& n) { write_card_set(n, card_set({})); }, false},
        {"a bitmap missing", [](const std::string& n) {
             write_card_set(n, card_set({"Back", "Ace"}));
             // Removes one of the bitmap files of a set that is otherwise whole.
             remove_file(n + "2.BMP");
         }, false},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is run again for each case, which gives a new folder and an empty base.
        SetUp();
        c.make(folder + "/War-C1");
        write_card_set(folder + "/War-C2", card_set({"Back", "Ace"}));
        card_class(0, 0);
        card_class(1, 0);
        // Only the missing set reaches the chooser: the box is accepted, and std::nullopt stands
        // for a cancelled chooser.
        if (c.chooser) responder.answer(box_answer::ok).answer_text(std::nullopt);
        load_game_card_symbol_sets();
        // The message names the deck by its one-based number, so table index 0 is reported as deck
        // 1.
        EXPECT_TRUE(responder.saw("Card Deck Not Loaded", "deck 1"));
        EXPECT_TRUE(card_symbol_tables[0].empty());
        // A count of -1 marks a deck that failed to load, as opposed to a set with no cards.
        EXPECT_EQ(card_symbol_count[0], -1);
        EXPECT_EQ(names(1).size(), 2u) << "the next deck still loads";
        // The queued answers and messages are cleared, so the next case's saw() checks see only
        // its own messages.
        responder.clear();
    }
}

TEST_F(card_sets_test, removing_all_cards_frees_them_moves_the_later_pools_down_and_restarts_the_history) {
    make_plain_board(5, 5);
    const int back = card_class(0, 0);
    const int soldier = add_class();
    game->class_array[static_cast<std::size_t>(soldier)].symbol = 0;
    auto& pools = game->pool_array;
    // Each pool goes in before the last entry, so that entry stays last and the new pool's index
    // is size - 2.
    auto pool = [&](std::uint8_t type, const char* name) {
        pool_struct p;
        set_name(p.name, name);
        p.type = type;
        p.location = location_end;
        p.piece_count = 0;
        pools.insert(pools.end() - 1, p);
        return static_cast<int>(pools.size()) - 2;
    };
    // The deck is made before the reserve, so removing the deck should move the reserve's index,
    // and its piece's location, down by one.
    const int deck = pool(pool_type_deck, "Deck");
    const int reserve = pool(1, "Reserve");
    // The piece copies its class's value_types[0], so pieces of the back class are marked as
    // cards.
    auto piece = [](int cls, int location, bool in_pool) {
        const int p = add_piece();
        piece_struct& q = game->piece_array[static_cast<std::size_t>(p)];
        q.class_index = cls;
        q.location = location;
        q.flags = in_pool ? piece_flag_in_pool : 0;
        q.value_types[0] = game->class_array[static_cast<std::size_t>(cls)].value_types[0];
        return p;
    };
    const int in_deck = piece(back, deck, true);
    // Hex 7 holds both a card and a soldier, which is why the count starts at 2 and should drop to
    // 1.
    const int on_board = piece(back, 7, false);
    const int reserved = piece(soldier, reserve, true);
    const int standing = piece(soldier, 7, false);
    rebuild_hex_piece_counts();
    ASSERT_EQ(board->hex_piece_counts[7], 2);
    game_settings.card_set_base_path = folder + "/War";
    clear_history();
    // This record makes a restarted history differ from the one saved here.
    append_history_record(0, 1); // something the fresh history would not hold
    const auto history_before = game->history_stream;

    EXPECT_TRUE(remove_all_cards());
    const auto& pieces = game->piece_array;
    EXPECT_EQ(pieces[static_cast<std::size_t>(in_deck)].location, location_free);
    EXPECT_EQ(pieces[static_cast<std::size_t>(on_board)].location, location_free);
    EXPECT_EQ(pieces[static_cast<std::size_t>(reserved)].location, reserve - 1) << "its pool moved down";
    EXPECT_EQ(pieces[static_cast<std::size_t>(standing)].location, 7);
    EXPECT_EQ(game->class_array[static_cast<std::size_t>(back)].symbol, class_free);
    EXPECT_EQ(std::string(pools[static_cast<std::size_t>(reserve - 1)].name), "Reserve");
    EXPECT_EQ(board->hex_piece_counts[7], 1) << "the card left its hex";
    EXPECT_TRUE(game_settings.card_set_base_path.empty());
    // The history was changed, which shows that removal restarts it.
    EXPECT_NE(game->history_stream, history_before);

    // A game without cards is left as it was, history and all.
    const auto history = game->history_stream;
    game_settings.card_set_base_path = folder + "/Stale";
    // With no cards left it returns false and leaves the history alone, but it still clears the
    // stored base.
    EXPECT_FALSE(remove_all_cards());
    EXPECT_EQ(game->history_stream, history);
    EXPECT_TRUE(game_settings.card_set_base_path.empty()) << "no stale base survives";
}

// A game read from its file with cards, decks or hands but no card class loses them, each kind
// alone; one with none of these is read as it stands.
TEST_F(card_sets_test, a_game_read_with_cards_but_no_card_class_loses_them) {
    enum class left { nothing, a_placed_card, a_deck, a_hand };
    for (const left kind : {left::nothing, left::a_placed_card, left::a_deck, left::a_hand}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Each kind starts from a new game. The index p stays valid after the read because pieces
        // keep their order in the file.
        SetUp();
        make_plain_board(5, 5);
        const int soldier = add_class();
        game->class_array[static_cast<std::size_t>(soldier)].symbol = 0;
        const int p = add_piece();
        piece_struct& q = game->piece_array[static_cast<std::size_t>(p)];
        q.class_index = soldier;
        q.location = 7;
        // The piece is marked as a card, yet its class is the soldier, so the game has no card
        // class at all.
        if (kind == left::a_placed_card) q.value_types[0] = value_type_card;
        if (kind == left::a_deck || kind == left::a_hand) {
            pool_struct pool;
            set_name(pool.name, "Cards");
            pool.type = kind == left::a_deck ? pool_type_deck : pool_type_hand;
            pool.location = location_end;
            pool.piece_count = 0;
            game->pool_array.insert(game->pool_array.end() - 1, pool);
        }
        // The pool count is taken after the extra pool is added, so a dropped deck or hand reads
        // back as one pool fewer.
        const std::size_t pools = game->pool_array.size();
        ASSERT_TRUE(write_saved_game());
        ASSERT_TRUE(read_saved_game());
        EXPECT_EQ(game->piece_array[static_cast<std::size_t>(p)].location, kind == left::a_placed_card ? location_free : 7);
        EXPECT_EQ(game->pool_array.size(), kind == left::a_deck || kind == left::a_hand ? pools - 1 : pools);
        // After the read there is nothing left to remove, so the call returns false.
        EXPECT_FALSE(remove_all_cards()) << "nothing of the cards is left";
    }
}

TEST_F(card_sets_test, deck_names_are_plain_decimal) {
    game_settings.card_set_base_path = folder + "/War";
    // The deck number is written in decimal after "-C", so 11 gives "-C11".
    EXPECT_EQ(card_deck_name(1), folder + "/War-C1");
    EXPECT_EQ(card_deck_name(11), folder + "/War-C11");
    game_settings.card_set_base_path.clear();
    // Once the stored base is cleared, the name comes from the current game path with ".OPS" taken
    // off.
    current_game_path = folder + "/Other.OPS";
    EXPECT_EQ(card_deck_name(3), folder + "/Other-C3");
}

} // namespace
