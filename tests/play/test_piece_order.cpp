// The order of the pieces in a hex: the sort form and moving one record.
#include "test_support.h"

#include "data/command_state.h"
#include "data/history_records.h"
#include "play/forms/set_piece_order_form.h"
#include "play/piece_actions.h"
#include "play/piece_order.h"
#include "players/modal_driver.h"
#include "players/visibility.h"

#include <QListWidget>
#include <QPushButton>

#include <cstring>

namespace {

// Four pieces of one class named "Rifles": a, b and c stand at hex 4 and d at hex 1, so hex 4
// holds three pieces. Only b carries the on-top flag.
class piece_order_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        reset_command_state();
        make_plain_board(3, 3);
        const int c = add_class();
        game->class_array[static_cast<std::size_t>(c)].symbol = 0;
        set_name(game->class_array[static_cast<std::size_t>(c)].name, "Rifles");
        for (const char* name : {"a", "b", "c", "d"}) {
            const int p = add_piece();
            auto& x = game->piece_array[static_cast<std::size_t>(p)];
            set_name(x.name, name);
            x.class_index = c;
            // d goes to hex 1 so that the form for hex 4 lists three rows and the form for hex 1
            // lists one.
            x.location = name[0] == 'd' ? 1 : 4;
            x.flags = name[0] == 'b' ? piece_flag_on_top : 0;
            std::memset(x.value_types, 0, sizeof x.value_types);
            // Keeps each hex's piece count equal to the number of pieces placed there.
            ++board->hex_piece_counts[static_cast<std::size_t>(x.location)];
        }
        // Sets piece_order_form_hook, which the tests call with a hex index; TearDown clears it
        // again so no later test reaches this fixture's form.
        install_piece_order_hooks();
    }
    void TearDown() override { piece_order_form_hook = nullptr; }
    // Joins the piece names in array order up to piece_end_index, so the fixture starts as "abcd".
    static std::string order() {
        std::string s;
        for (int i = 0; i < game->piece_end_index; ++i)
            s += name_of(game->piece_array[static_cast<std::size_t>(i)].name);
        return s;
    }
    // Counts the history records with the given code; if walk_history yields nothing, the count is
    // 0.
    static int codes_of(int code) {
        int n = 0;
        if (auto r = walk_history(game->history_stream))
            for (const auto& x : *r)
                n += x.code == code;
        return n;
    }
};

TEST_F(piece_order_test, a_new_order_puts_the_hex_at_the_back_and_cancel_changes_nothing) {
    // The -1 ends the selection list; the last check expects the selection to still name b after
    // the array is reordered.
    selected_pieces[0] = 1; // "b", held by a move
    selected_pieces[1] = -1;
    when_modal<set_piece_order_form>([](set_piece_order_form& f) {
        EXPECT_EQ(f.oldlist()->count(), 3);
        // b's row carries the "<DOT>" prefix, which only b, the on-top piece, has.
        EXPECT_EQ(f.oldlist()->item(1)->text(), "<DOT> b  Rifles");
        EXPECT_EQ(f.newlist()->item(0)->text(), "** PLACE PIECE HERE **");
        // Taking index 2 removes c, which leaves a, b in the old list, so the next take of index 0
        // is a; the placeholder row then sits after the two taken pieces.
        f.take_into_new(2); // c
        f.take_into_new(0); // a
        EXPECT_EQ(f.newlist()->item(2)->text(), "** PLACE PIECE HERE **");
        f.save_button()->click();
    });
    piece_order_form_hook(4);
    // Hex 4's pieces go to the back of the array in the new order c, a and then the untaken b,
    // behind d at hex 1: "dcab".
    EXPECT_EQ(order(), "dcab");
    // One piece-order record for each of the three pieces of the hex.
    EXPECT_EQ(codes_of(history_code_piece_order), 3);
    EXPECT_EQ(name_of(game->piece_array[static_cast<std::size_t>(selected_pieces[0])].name), "b");

    // A copy to prove that Cancel writes no history.
    const auto history = game->history_stream;
    when_modal<set_piece_order_form>([](set_piece_order_form& f) {
        f.take_into_new(0);
        f.cancel_button()->click();
    });
    piece_order_form_hook(4);
    EXPECT_EQ(order(), "dcab");
    EXPECT_EQ(game->history_stream, history);

    // Nothing placed: the same relative order, at the back.
    when_modal<set_piece_order_form>([](set_piece_order_form& f) { f.save_button()->click(); });
    piece_order_form_hook(1);
    // Hex 1 holds only d, so saving with nothing placed moves d behind the others: "dcab" becomes
    // "cabd".
    EXPECT_EQ(order(), "cabd");
}

TEST_F(piece_order_test, the_form_lists_only_the_pieces_whose_class_the_viewer_sees) {
    // Ann hides her pieces; a visitor looks at hex 4, where her pieces stand at every visibility.
    player_struct ann;
    set_name(ann.name, "Ann");
    ann.flags = player_flag_uses_hidden;
    ann.default_hidden_symbol = 30001; // none: her fully hidden pieces of a default class are not shown
    // Ann is player 0, the owner given to both classes below.
    game->player_array = {ann, player_struct{}};
    const int shown_hidden = add_class(), unshown = add_class();
    for (int c : {shown_hidden, unshown}) {
        auto& k = game->class_array[static_cast<std::size_t>(c)];
        k.symbol = 0;
        k.owner = 0;
        set_name(k.name, "Ann's");
    }
    // Only shown_hidden gets a hidden symbol; unshown keeps the default.
    game->class_array[static_cast<std::size_t>(shown_hidden)].hidden_symbol = 0; // drawn by its hidden symbol
    struct row {
        const char* name;
        int class_index, hidden, visibility;
    };
    // Each row gives the piece's hidden level and the visibility the viewer must get for it; the
    // ASSERT at the end of the loop checks that before the form opens.
    const row rows[] = {{"e", shown_hidden, 0, 3},
                        {"f", shown_hidden, 1, 2},
                        {"g", shown_hidden, 2, 1},
                        {"h", unshown, 2, 0}};
    for (const row& r : rows) {
        const int p = add_piece();
        auto& x = game->piece_array[static_cast<std::size_t>(p)];
        set_name(x.name, r.name);
        x.class_index = r.class_index;
        x.hidden = static_cast<std::uint8_t>(r.hidden);
        x.location = 4;
        std::memset(x.value_types, 0, sizeof x.value_types);
        ++board->hex_piece_counts[4];
        ASSERT_EQ(get_piece_visibility(p), r.visibility) << r.name;
    }
    QStringList listed;
    when_modal<set_piece_order_form>([&listed](set_piece_order_form& f) {
        for (int i = 0; i < f.oldlist()->count(); ++i)
            listed << f.oldlist()->item(i)->text();
        f.cancel_button()->click();
    });
    piece_order_form_hook(4);
    // a, b and c of the fixture, then e (seen in full) and f (its class seen); not g or h.
    ASSERT_EQ(listed.size(), 5) << listed.join(" | ").toStdString();
    EXPECT_TRUE(listed[3].contains(" e  Ann's")) << listed[3].toStdString();
    EXPECT_TRUE(listed[4].contains("Unknown Piece  Ann's")) << listed[4].toStdString();
}

// The same index, a negative index, an index equal to the piece count (4) and a source past the
// end (7) must all leave "abcd" alone and write no record.
TEST_F(piece_order_test, moving_to_itself_or_outside_the_pieces_changes_nothing) {
    for (auto [a, b] :
         {std::pair{1, 1}, std::pair{1, -1}, std::pair{1, 4}, std::pair{-1, 2}, std::pair{7, 0}}) {
        move_piece_in_order(a, b, true);
        EXPECT_EQ(order(), "abcd") << a << " " << b;
    }
    EXPECT_EQ(codes_of(history_code_piece_order), 0);
}

} // namespace
