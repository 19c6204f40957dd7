// A version-1 game written out by hand from its tables, read into today's records.
#include "test_support.h"

#include "import/version1_game.h"

namespace {

struct v1_bytes {
    byte_vector v;
    v1_bytes& b(int x) {
        v.push_back(static_cast<std::uint8_t>(x));
        return *this;
    }
    // A version-1 number: first x 200 + second.
    v1_bytes& n(int x) { return b(x / 200).b(x % 200); }
    // A fixed field of `width` bytes, padded with zeros.
    v1_bytes& text(const std::string& s, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i)
            b(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
        return *this;
    }
    v1_bytes& end() { return b(0xFE); }
    v1_bytes& klass(int symbol, const std::string& name, int owner) {
        b(symbol).text(name, 12);
        for (int k = 0; k < 6; ++k)
            n(k + 1);
        return b(owner);
    }
    v1_bytes& piece(int number, int cls, int location, int first_value = 0) {
        n(number).n(cls);
        n(first_value);
        for (int k = 1; k < 6; ++k)
            n(10 * k);
        return b(0).n(0).n(location).b(0);
    }
};

// A game: two classes, three pieces, two players, a history, one pool holding two of the first
// class and one of the second, one stack definition, one symbol per hex.
v1_bytes game_bytes(const std::string& first_value_name = "ATTACK", const std::string& stack_section = {}) {
    v1_bytes f;
    f.text("Battle", 6).end().text("MAP1", 4).end();
    f.n(3).klass(5, "Rifles", 0).klass(251, "Ghost", 9).klass(0, "", 0).end();
    for (const char* name : {"STR", "MOVE", "C", "D", "E", "F"})
        f.text(name, 8);
    f.end();
    f.piece(12, 0, 7, 8).piece(22, 1, 8).piece(0, 7, 9).piece(0, 0, 0).end();
    f.text(first_value_name, 8);
    for (int k = 1; k < 6; ++k)
        f.text("V", 8);
    f.end();
    f.text("Ann", 12).text("Bob", 12).text("", 12).end();
    f.b(1).b(2).b(3).end();                               // history
    f.text("Depot", 12).n(3).text("", 12).n(0).end();      // pools
    f.n(2).n(1).end();                                    // pool contents: Rifles 2, Ghost 1
    if (stack_section.empty())
        f.b(4).n(200).b(0).b(0).b(0).n(1).b(0).n(0).b(0).b(0).b(0).n(0).end();
    else
        f.text(stack_section, stack_section.size()).end();
    f.b(1);
    return f;
}

TEST(version1_game_test, every_section_reads_into_todays_records) {
    std::string failed;
    const auto g = parse_version1_game(game_bytes().v, failed);
    ASSERT_TRUE(g) << failed;
    EXPECT_EQ(g->title, "Battle");
    EXPECT_EQ(g->game.game_turn, 3);
    const auto& c = g->game.class_array;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(name_of(c[0].name), "Rifles");
    EXPECT_EQ(c[0].symbol, 5);
    EXPECT_EQ(c[0].values[1], (std::array<std::uint8_t, 4>{0, 0, 0, 2}));
    EXPECT_EQ(c[1].symbol, 0) << "no symbol: the first one, never the free mark";
    EXPECT_EQ(c[1].owner, owner_all_players) << "owner 9 is no player of the file";
    EXPECT_EQ(c[2].symbol, class_end);
    EXPECT_EQ(name_of(g->game.class_value_names[1]), "MOVE");
    EXPECT_EQ(name_of(g->game.class_value_names[6]), "VALUE #7");
    const auto& p = g->game.piece_array;
    EXPECT_EQ(name_of(p[0].name), "12 th");
    EXPECT_EQ(name_of(p[1].name), "22 nd");
    EXPECT_EQ(name_of(p[2].name), "");
    EXPECT_EQ(p[2].class_index, 0) << "class 7 is not there";
    EXPECT_EQ(p[0].location, 7);
    // The pool's three pieces follow, named by their index.
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(name_of(p[3].name), "3 rd");
    EXPECT_EQ(p[3].class_index, 0);
    EXPECT_EQ(p[5].class_index, 1);
    EXPECT_TRUE(p[5].in_pool());
    EXPECT_EQ(p[6].location, location_end);
    EXPECT_EQ(g->game.piece_end_index, 6);
    EXPECT_EQ(g->game.pool_array[0].piece_count, 3);
    EXPECT_EQ(g->game.pool_array[1].piece_count, class_end);
    EXPECT_EQ(g->game.player_array.size(), 3u);
    EXPECT_EQ(name_of(g->game.player_array[1].name), "Bob");
    EXPECT_EQ(g->history, (byte_vector{1, 2, 3, 0xFE}));
    ASSERT_EQ(g->game.stack_def_array.size(), 2u);
    EXPECT_EQ(g->game.stack_def_array[0].stack_symbol, 4);
    EXPECT_EQ(g->game.stack_def_array[0].required_class, class_end) << "200 was no class";
    EXPECT_EQ(g->symbols_per_hex, 1);
}

TEST(version1_game_test, facing_in_the_first_value_and_damaged_sections) {
    std::string failed;
    const auto g = parse_version1_game(game_bytes("FACING").v, failed);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->game.piece_array[0].facing, 10) << "keypad 8";
    EXPECT_EQ(g->game.piece_array[0].values[0], (std::array<std::uint8_t, 4>{0, 0, 0, 10})) << "the second value moved up";
    EXPECT_EQ(name_of(g->game.piece_value_names[0]), "V");

    // Twelve stack bytes are no whole records: no stack definition is kept.
    const auto s = parse_version1_game(game_bytes("A", std::string(12, '\x01')).v, failed);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->game.stack_def_array.size(), 1u);
    EXPECT_FALSE(s->notes.empty());

    // The classes without their 0xFE: the whole conversion stops.
    v1_bytes cut;
    cut.text("X", 1).end().text("M", 1).end().n(0).klass(1, "A", 0);
    EXPECT_FALSE(parse_version1_game(cut.v, failed));
    EXPECT_EQ(failed, "CLASS DEFS");
    EXPECT_EQ(version1_piece_name(11), "11 th");
    EXPECT_EQ(version1_piece_name(113), "113 th");
    EXPECT_EQ(version1_piece_name(101), "101 st");
}

} // namespace
