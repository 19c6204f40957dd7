// Classes from a text file: both forms, every value checked against its range with its line.
#include "test_support.h"

#include "import/class_import.h"

namespace {

// A delimited line: name, symbol, eight type/value pairs (the first three given), owner, hidden
// symbol, facing set.
std::string delimited(const std::string& name, const std::string& symbol, const std::string& pairs,
                      const std::string& owner = "1", const std::string& hidden = "30000",
                      const std::string& facing = "0") {
    // pairs already holds sixteen comma-separated fields, so each line has 2 + 16 + 3 = 21 fields.
    return name + "," + symbol + "," + pairs + "," + owner + "," + hidden + "," + facing;
}
// Types 1, 2 and 3 carry -5, ABCDE and Yes; the remaining five pairs are type 0 with empty values.
const std::string plain_pairs = "1,-5,2,ABCDE,3,Yes,0,,0,,0,,0,,0,";

// Each case on a fresh game of two players and a set of 40 piece symbols (the players, symbols
// and facing sets a line may name are the game's).
class class_import_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        // Three player slots, of which only the first two get names. An owner of 1 is accepted and
        // an owner of 2 is refused.
        game->player_array.assign(3, player_struct{});
        set_name(game->player_array[0].name, "Ann");
        set_name(game->player_array[1].name, "Bob");
        // With 40 symbols, 39 is the last accepted symbol or hidden symbol and 40 is refused.
        symbols->piece_symbols.assign(40, symbol_struct{});
        symbols->piece_symbol_count = 40;
    }
};

TEST_F(class_import_test, both_forms_read_names_symbols_values_owner_hidden_symbol_and_facing) {
    // Lines ended by CR LF, by a CR alone and by LF; the last with a delimiter at its end, as
    // spreadsheets write them.
    const std::string text = delimited("Rifles", "12", plain_pairs) + "\r\n" +
                             delimited("A name of more than twenty-five letters", "0", plain_pairs, "200", "7") + "\r" +
                             delimited("Lancers", "39", plain_pairs, "0", "39") + ",\n";
    // A delimiter character selects the delimited form; std::nullopt selects the fixed-width form.
    const class_import_result r = parse_class_import(text, ',');
    ASSERT_TRUE(r.refused.empty()) << r.refused.front();
    ASSERT_EQ(r.classes.size(), 3u);
    EXPECT_EQ(name_of(r.classes[2].name), "Lancers");
    // The facing-set field is 0 here, and the comma after the last field does not add a field.
    EXPECT_EQ(r.classes[2].facing_set, 0);
    const class_struct& c = r.classes[0];
    EXPECT_EQ(name_of(c.name), "Rifles");
    EXPECT_EQ(c.symbol, 12);
    EXPECT_EQ(c.value_types[0], 1);
    // Type 1 stores the number as four big-endian bytes: -5 is 0xFFFFFFFB.
    EXPECT_EQ(c.values[0], (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFB}));
    // Text is kept to its first four bytes: ABCDE becomes ABCD.
    EXPECT_EQ(c.values[1], (std::array<std::uint8_t, 4>{'A', 'B', 'C', 'D'}));
    EXPECT_EQ(c.values[2], (std::array<std::uint8_t, 4>{0, 'e', 's', 0})) << "the word Yes has no digits";
    EXPECT_EQ(c.owner, 1);
    EXPECT_EQ(c.hidden_symbol, 30000);
    // The name is cut to its first 25 characters.
    EXPECT_EQ(name_of(r.classes[1].name), "A name of more than twent");
    // An owner of 200 is read as owner_all_players.
    EXPECT_EQ(r.classes[1].owner, owner_all_players);

    // The fixed form: 25 + 5 + 8 x (1 + 5) + 5 + 5 + 3 characters.
    std::string fixed = "Guns                     " "   31" "1  -20" "3    1";
    for (int k = 2; k < 8; ++k)
        fixed += "0     ";
    fixed += "    0" "30001" "  0";
    // 25 + 5 + 8 × 6 + 5 + 5 + 3 = 91.
    ASSERT_EQ(fixed.size(), 91u);
    const class_import_result f = parse_class_import(fixed + "\n", std::nullopt);
    ASSERT_TRUE(f.refused.empty()) << f.refused.front();
    ASSERT_EQ(f.classes.size(), 1u);
    EXPECT_EQ(name_of(f.classes[0].name), "Guns");
    EXPECT_EQ(f.classes[0].symbol, 31);
    // -20 is 0xFFFFFFEC.
    EXPECT_EQ(f.classes[0].values[0], (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xEC}));
    EXPECT_EQ(f.classes[0].values[1][0], 1);
    EXPECT_EQ(f.classes[0].hidden_symbol, 30001);
}

TEST_F(class_import_test, every_value_out_of_its_range_refuses_its_line_and_adds_no_class) {
    struct refused_case {
        std::string line;
        const char* why;
    };
    const refused_case cases[] = {
        {"Rifles,12,1,5", "too few fields"},
        {delimited("Rifles", "12", plain_pairs) + ",9", "too many fields"},
        {delimited("Rifles", "30000", plain_pairs), "symbol number"},
        {delimited("Rifles", "30001", plain_pairs), "symbol number"},
        {delimited("Rifles", "-1", plain_pairs), "symbol number"},
        {delimited("Rifles", "12", plain_pairs, "300"), "owner"},
        {delimited("Rifles", "12", plain_pairs, "250"), "owner"},
        {delimited("Rifles", "12", ":,5,2,AB,3,1,0,,0,,0,,0,,0,"), "type"},
        {delimited("Rifles", "12", "4,5,2,AB,3,1,0,,0,,0,,0,,0,"), "type"},
        {delimited("Rifles", "12", plain_pairs, "1", "100000"), "hidden symbol"},
        {delimited("Rifles", "12", plain_pairs, "1", "0", "3"), "facing set"},
        {delimited("Rifles", "12", plain_pairs, "2"), "owner"},          // a third player the game has not
        {delimited("Rifles", "40", plain_pairs), "symbol number"},        // past the set's 40 symbols
        {delimited("Rifles", "12", plain_pairs, "1", "40000"), "hidden symbol"},
        {delimited("Rifles", "12", plain_pairs, "1", "40"), "hidden symbol"},
        {delimited("Rifles", "12", plain_pairs) + ",,", "too many fields"},
    };
    std::string text = delimited("Good", "1", plain_pairs) + "\n";
    for (const refused_case& c : cases)
        text += c.line + "\n";
    const class_import_result r = parse_class_import(text, ',');
    ASSERT_EQ(r.classes.size(), 1u);
    // One message per bad line and no class for any of them; only the good line is added.
    ASSERT_EQ(r.refused.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(r.refused[i].rfind("Line " + std::to_string(i + 2) + ": ", 0), 0u) << r.refused[i];
        EXPECT_NE(r.refused[i].find(cases[i].why), std::string::npos) << r.refused[i];
    }
    // A fixed-width line of the wrong length.
    const class_import_result f = parse_class_import("Short line\n", std::nullopt);
    ASSERT_EQ(f.refused.size(), 1u);
    // A fixed-width line of another length is refused with a message that names the required
    // length.
    EXPECT_NE(f.refused[0].find("91 characters"), std::string::npos);
    // The warning is for blanks, digits and letters, not for punctuation such as ':' and ';'.
    for (char c : {',', ':', ';', '|', '\t'})
        EXPECT_EQ(delimiter_not_recommended(c), c == '\t') << c;
    for (char c : {' ', '5', 'a', 'Z'})
        EXPECT_TRUE(delimiter_not_recommended(c)) << c;
}

TEST_F(class_import_test, appending_fills_a_free_slot_without_overwriting_a_live_class_and_replace_repairs_pieces) {
    for (const char* n : {"A", "B", "C"}) {
        const int c = add_class();
        set_name(game->class_array[static_cast<std::size_t>(c)].name, n);
        game->class_array[static_cast<std::size_t>(c)].symbol = 0;
    }
    // Freeing B's slot shows that appending reuses a free slot before it extends the list.
    game->class_array[1].symbol = class_free; // B freed
    class_struct x, y;
    set_name(x.name, "X");
    set_name(y.name, "Y");
    x.symbol = y.symbol = 2;
    apply_class_import({x, y}, false);
    EXPECT_EQ(name_of(game->class_array[0].name), "A");
    EXPECT_EQ(name_of(game->class_array[1].name), "X") << "the free slot is used";
    EXPECT_EQ(name_of(game->class_array[2].name), "C") << "no live class overwritten";
    EXPECT_EQ(name_of(game->class_array[3].name), "Y");
    // The slot after Y holds class_end, the end marker of the list.
    EXPECT_EQ(game->class_array[4].symbol, class_end);

    const int p = add_piece();
    game->piece_array[static_cast<std::size_t>(p)].class_index = 3;
    game->piece_array[static_cast<std::size_t>(p)].location = 0;
    // Replacing leaves only X in slot 0. The piece of class 3 now lies past the list, so it is
    // moved to class 0, and the return value counts that one repair.
    EXPECT_EQ(apply_class_import({x}, true), 1) << "the piece past the new list";
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(p)].class_index, 0);
    EXPECT_EQ(class_end_index(), 1u);
}

TEST_F(class_import_test, a_value_not_used_keeps_the_bytes_the_new_class_was_given) {
    const int a = add_class();
    auto& last = game->class_array[static_cast<std::size_t>(a)];
    last.symbol = 3;
    last.value_types[1] = 1;
    last.values[1] = {0, 0, 0, 9};
    // The second pair is type 0, so the class's value 1 is not used.
    const class_import_result r = parse_class_import(delimited("New", "5", "1,7,0,,0,,0,,0,,0,,0,,0,") + "\n", ',');
    ASSERT_EQ(r.classes.size(), 1u);
    apply_class_import(r.classes, false);
    const class_struct& made = game->class_array[1];
    EXPECT_EQ(made.value_types[1], 0);
    // With type 0 the bytes of value 1 are not overwritten. The test expects the 0,0,0,9 that was
    // set on the class before it.
    EXPECT_EQ(made.values[1], (std::array<std::uint8_t, 4>{0, 0, 0, 9})) << "as the new record copied them";
    // Type 1 with 7 stores it big-endian as 0,0,0,7.
    EXPECT_EQ(made.values[0], (std::array<std::uint8_t, 4>{0, 0, 0, 7}));
}

} // namespace
