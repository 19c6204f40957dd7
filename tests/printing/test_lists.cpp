// The piece list, the class list and the totals, for the owner and for a visitor.
#include "test_support.h"

#include "printing/forms/list_forms.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "data/current_player.h"
#include "data/game_file.h"
#include "printing/lists.h"

#include <algorithm>

namespace {

// One board game seen by two players: Ann, who hides pieces and her pools, and an unnamed player 1
// who owns nothing. Ann owns the Rifles class, and all players own the Smoke class.
class lists_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        make_plain_board(5, 5, 3);
        symbols->piece_symbols.resize(1);
        set_name(symbols->piece_symbols[0].name, "Infantry");
        symbols->piece_symbol_count = 1;
        game->player_array.assign(2, player_struct{});
        set_name(game->player_array[0].name, "Ann");
        game->player_array[0].flags = player_flag_uses_hidden | player_flag_pool_hidden;
        game->player_array[0].default_hidden_symbol = 0;
        rifles = new_class("Rifles", 0);
        game->class_array[static_cast<std::size_t>(rifles)].value_types[0] = 1;
        game->class_array[static_cast<std::size_t>(rifles)].values[0] = {0, 0, 0, 4};
        game->class_array[static_cast<std::size_t>(rifles)].facing_set = 5; // names no set
        marker = new_class("Smoke", owner_all_players);
        game->class_array[static_cast<std::size_t>(marker)].hidden_symbol = 7; // names no symbol
        // Inserted before the existing entries so it is pool 0. The listing shows the pooled piece
        // as 'Pool (Depot)'.
        pool_struct depot;
        set_name(depot.name, "Depot");
        depot.type = 1;
        depot.location = location_end;
        depot.piece_count = 1;
        game->pool_array.insert(game->pool_array.begin(), depot);
        // 1st is plain, 2nd has hidden 2, 4th has hidden 1, and 3rd sits in a pool. 'gone' is at
        // location_free, a slot no list shows.
        piece("1st", rifles, 5, 0);
        piece("2nd", rifles, 6, 2);
        piece("3rd", rifles, 0, 0, true);
        piece("4th", rifles, 7, 1);
        piece("gone", rifles, location_free, 0);
        piece("Smoke", marker, 8, 0);
        game->game_turn = 3;
    }
    // Puts the viewer back to -1, the visitor, so no test starts logged on as Ann.
    void TearDown() override { current_player = -1; }
    static int new_class(const char* name, int owner) {
        const int c = add_class();
        class_struct& k = game->class_array[static_cast<std::size_t>(c)];
        // The record from add_class is reset to a default class_struct before naming, so only the
        // fields set here differ from defaults.
        k = class_struct{};
        set_name(k.name, name);
        k.symbol = 0;
        k.owner = static_cast<std::uint8_t>(owner);
        return c;
    }
    static void piece(const char* name, int cls, std::int32_t location, int hidden, bool pooled = false) {
        const int p = add_piece();
        piece_struct& q = game->piece_array[static_cast<std::size_t>(p)];
        set_name(q.name, name);
        q.class_index = cls;
        q.location = location;
        q.hidden = static_cast<std::uint8_t>(hidden);
        q.flags = pooled ? piece_flag_in_pool : 0;
    }
    static std::vector<std::string> firsts(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (std::size_t i = 5; i < lines.size(); i += 2)
            out.push_back(lines[i]);
        return out;
    }
    int rifles = -1, marker = -1;
};

// Ann sees all five listed pieces under their own names. The visitor sees 1st as is, 2nd (hidden
// 2) only by its symbol as 'Generic Infantry', and 4th (hidden 1) as an unknown piece of its
// class. The visitor does not see 3rd at all, because Ann hides her pools.
TEST_F(lists_test, the_piece_list_shows_what_each_viewer_may_know) {
    current_player = 0;
    const auto own = piece_list_lines(piece_list_filters{});
    ASSERT_GE(own.size(), 5u);
    EXPECT_EQ(own[2], "Known to Ann");
    EXPECT_EQ(own[3], "As Of Turn:  3");
    EXPECT_EQ(firsts(own),
              (std::vector<std::string>{"1st  Rifles  (Ann)", "2nd  Rifles  (Ann)", "3rd  Rifles  (Ann)",
                                        "4th  Rifles  (Ann)", "Smoke  Smoke  (All Players)"}))
        << "no free slot listed";
    // own[10] is the second line of the third piece, 3rd, and its location names the pool.
    EXPECT_EQ(own[10].rfind("Location: Pool (Depot)", 0), 0u);

    current_player = -1; // a visitor
    const auto seen = piece_list_lines(piece_list_filters{});
    EXPECT_EQ(seen[2], "Known to All Players");
    EXPECT_EQ(firsts(seen),
              (std::vector<std::string>{"1st  Rifles  (Ann)", "Generic Infantry  (Ann)",
                                        "Unknown Piece  Rifles  (Ann)", "Smoke  Smoke  (All Players)"}))
        << "the hidden one by its symbol, the information-hidden one by its class, the pooled one not at all";
    // seen[8] and seen[10] are the second lines of the two hidden pieces, whose values are
    // withheld.
    EXPECT_NE(seen[8].find("   Piece Values Unknown"), std::string::npos);
    EXPECT_NE(seen[10].find("   Piece Values Unknown"), std::string::npos);

    // A card lying face down on the board is listed as a card, not by a board symbol.
    const int cards = new_class("Ace of Hearts", owner_all_players);
    game->class_array[static_cast<std::size_t>(cards)].value_types[0] = value_type_card;
    game->class_array[static_cast<std::size_t>(cards)].value_types[1] = 1; // deck 1
    // Placed with hidden 1 on square 9 and viewed by the visitor, it is named only as a face-down
    // card.
    piece("Ace", cards, 9, 1);
    game->piece_array[static_cast<std::size_t>(game->piece_end_index - 1)].value_types[0] = value_type_card;
    const auto with_card = firsts(piece_list_lines(piece_list_filters{}));
    ASSERT_FALSE(with_card.empty());
    EXPECT_EQ(with_card.back(), "Card (Face Down)");
    // Taken off the board again so the filter counts below match the five pieces from SetUp.
    game->piece_array[static_cast<std::size_t>(game->piece_end_index - 1)].location = location_free;

    // Filters: on the board only, and a player's pieces only; nothing left gives no list.
    current_player = 0;
    piece_list_filters board_only;
    board_only.pools = false;
    // Leaving out pools drops the pooled 3rd from Ann's five, leaving four.
    EXPECT_EQ(firsts(piece_list_lines(board_only)).size(), 4u);
    piece_list_filters none;
    none.player = 1;
    // Player 1 owns no pieces, so even the heading lines are left out.
    EXPECT_TRUE(piece_list_lines(none).empty());
}

// For Ann, Rifles totals 3 on the board and 1 in a pool (1st, 2nd and 4th, plus the pooled 3rd);
// board_only shows the single number 3, and valued keeps only Rifles, which has a value. The
// visitor's Rifles row is 1 / 0, because only 1st is fully known: 2nd and 4th are hidden, and so
// is the pool.
TEST_F(lists_test, totals_count_only_fully_known_pieces_and_the_class_list_checks_its_numbers) {
    current_player = 0;
    struct totals_case {
        int viewer;
        bool valued, board_only;
        std::vector<std::string> rows;
    };
    const totals_case cases[] = {
        {0, false, false, {" 3 / 1          Rifles", " 1 / 0          Smoke"}},
        {0, false, true, {"   3            Rifles", "   1            Smoke"}},
        {0, true, false, {" 3 / 1          Rifles"}},
        {-1, false, false, {" 1 / 0          Rifles", " 1 / 0          Smoke"}},
    };
    for (const totals_case& c : cases) {
        current_player = c.viewer;
        const auto lines = piece_totals_lines(owner_all_players, c.valued, c.board_only);
        // The first two lines are headings.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.rows);
    }
    current_player = 0;
    EXPECT_EQ(piece_totals_lines(1, false, false).back(), "No pieces found matching criteria");

    // The class list names the game file with its extension. It also marks references that lead
    // nowhere: facing set 5 and hidden symbol 7.
    current_game_path = "/games/War.OPS";
    const auto classes = class_list_lines();
    EXPECT_EQ(classes[1], "Game: War.OPS");
    // Five heading lines, then one line each for Rifles and Smoke.
    ASSERT_EQ(classes.size(), 7u);
    EXPECT_NE(classes[5].find(";  Face: (5)No Facing"), std::string::npos) << classes[5];
    EXPECT_NE(classes[6].find(";  Hidden Sym: (7)(no such symbol)"), std::string::npos) << classes[6];
    current_game_path.clear();
}

// A line wider than the width is cut at the last space that fits, and the rest continues on lines
// indented by four spaces. A word with no space is cut by width: 'abcdefghijkl' at width 5 gives
// 'abcde', then one letter per line after the four-space indent.
TEST(printed_lines, a_line_wider_than_the_page_goes_on_in_the_next_ones) {
    // Measures width as a character count so wrapping can be checked without fonts.
    const auto by_characters = [](const std::string& t) { return static_cast<int>(t.size()); };
    struct row {
        const char* line;
        int width;
        std::vector<std::string> printed;
    };
    const row rows[] = {
        {"short", 10, {"short"}},
        {"", 10, {""}},
        {"Rifles;  Symbol: 3;  Hidden Sym: (7)", 20, {"Rifles;  Symbol: 3;", "    Hidden Sym: (7)"}},
        {"aaa bbb ccc ddd", 8, {"aaa bbb", "    ccc", "    ddd"}},
        {"abcdefghijkl", 5, {"abcde", "    f", "    g", "    h", "    i", "    j", "    k", "    l"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(wrap_printed_line(r.line, r.width, by_characters), r.printed);
    }
}

// Builds a class whose line runs past an A4 page. It checks that each wrapped part fits the
// printable width and that the parts, spaces aside, rebuild the line. Spaces are ignored because
// wrapping adds indents and drops the space at each break.
TEST_F(lists_test, every_printed_class_line_fits_an_a4_page_whole) {
    // A class whose line is long: a long name and every value.
    const int c = new_class("A class with a long name!", 0);
    for (int k = 0; k < 8; ++k) {
        game->class_array[static_cast<std::size_t>(c)].value_types[k] = 1;
        game->class_array[static_cast<std::size_t>(c)].values[static_cast<std::size_t>(k)] = {0x7F, 0xFF,
                                                                                              0xFF, 0xFF};
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    const int width = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    const QFont plain("Courier New", 10);
    // Metrics made for the printer device measure in the same pixels as the paint-rect width.
    const QFontMetrics metrics(plain, &printer);
    bool some_line_broken = false;
    for (const std::string& line : class_list_lines()) {
        const std::vector<std::string> parts = printed_lines_of(line, plain, printer);
        some_line_broken = some_line_broken || parts.size() > 1;
        std::string joined, original;
        for (const std::string& part : parts) {
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(part)), width) << part;
            for (char ch : part)
                if (ch != ' ') joined += ch;
        }
        for (char ch : line)
            if (ch != ' ') original += ch;
        EXPECT_EQ(joined, original) << "nothing of the line is lost";
    }
    // Without at least one broken line, the width checks above would never exercise wrapping.
    EXPECT_TRUE(some_line_broken) << "the long class's line is wider than the page";
}

} // namespace
