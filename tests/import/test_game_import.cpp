// Classes and pieces from another saved game (written by the game writer), by each option.
#include "test_support.h"

#include "data/file_builder.h"
#include "data/game_file.h"
#include "data/saved_game.h"
#include "import/game_import.h"
#include "platform/files.h"

namespace {

class game_import_test : public fresh_game_test {
protected:
    // The source: classes Scout (symbol 3) and Gun (symbol 5, hidden symbol 30001, owner 1); a
    // Scout on hex 6, a Gun on hex 25 (just past the 5 x 5 board), a Gun in pool 0.
    game_records source() {
        const std::string path = make_temp_folder() + "/Source.OPS";
        new_game();
        game->player_array.assign(3, player_struct{});
        set_name(game->player_array[0].name, "Ann");
        set_name(game->player_array[1].name, "Bob");
        auto& c = game->class_array;
        const int scout = add_class();
        set_name(c[static_cast<std::size_t>(scout)].name, "Scout");
        c[static_cast<std::size_t>(scout)].symbol = 3;
        const int gun = add_class();
        set_name(c[static_cast<std::size_t>(gun)].name, "Gun");
        c[static_cast<std::size_t>(gun)].symbol = 5;
        c[static_cast<std::size_t>(gun)].hidden_symbol = 30001;
        c[static_cast<std::size_t>(gun)].owner = 1;
        pool_struct depot;
        set_name(depot.name, "Depot");
        depot.type = 1;
        depot.location = location_end;
        depot.piece_count = 1;
        game->pool_array.insert(game->pool_array.begin(), depot);
        piece("Lead scout", scout, 6);
        piece("Far gun", gun, 25);
        piece("Spare gun", gun, 0, true);
        current_game_path = path;
        EXPECT_TRUE(write_saved_game());
        const auto bytes = read_whole_file(path);
        EXPECT_TRUE(bytes);
        auto records = read_game_records(*bytes);
        EXPECT_TRUE(records);
        // The game to import into: a 5 x 5 board, a set of 20 piece symbols, one player, a pool,
        // and classes A, a free slot, B.
        new_game();
        current_game_path.clear();
        make_plain_board(5, 5, 3);
        symbols->piece_symbol_count = 20;
        game->player_array.assign(2, player_struct{});
        set_name(game->player_array[0].name, "Cy");
        game->pool_array.insert(game->pool_array.begin(), depot);
        game->pool_array[0].piece_count = 0;
        for (const char* n : {"A", "free", "B"}) {
            const int k = add_class();
            set_name(c[static_cast<std::size_t>(k)].name, n);
            c[static_cast<std::size_t>(k)].symbol = 0;
        }
        c[1].symbol = class_free;
        return records.value_or(game_records{});
    }
    static void piece(const char* name, int cls, std::int32_t location, bool pooled = false) {
        const int p = add_piece();
        piece_struct& q = game->piece_array[static_cast<std::size_t>(p)];
        set_name(q.name, name);
        q.class_index = cls;
        q.location = location;
        q.flags = pooled ? piece_flag_in_pool : 0;
    }
    static const piece_struct* named(const std::string& name) {
        for (const piece_struct& p : game->piece_array)
            if (p.location != location_free && name_of(p.name) == name) return &p;
        return nullptr;
    }
};

TEST_F(game_import_test, each_option_checks_what_it_brings_and_counts_it) {
    // Symbols from 10, pieces following their classes into slots that are not consecutive.
    game_records src = source();
    ASSERT_EQ(src.classes.size(), 2u);
    game_import_report r =
        import_game_records(src, class_import_option::symbols_from, 10, piece_import_option::follow_classes);
    auto& c = game->class_array;
    EXPECT_EQ(r.classes, 2);
    EXPECT_EQ(name_of(c[1].name), "Scout") << "the free slot first";
    EXPECT_EQ(c[1].symbol, 13);
    EXPECT_EQ(name_of(c[3].name), "Gun");
    EXPECT_EQ(c[3].symbol, 15);
    EXPECT_EQ(c[3].hidden_symbol, 30001);
    EXPECT_EQ(c[3].owner, owner_all_players) << "Bob is no player of this game";
    ASSERT_TRUE(named("Lead scout"));
    EXPECT_EQ(named("Lead scout")->class_index, 1);
    EXPECT_EQ(named("Spare gun")->class_index, 3);
    EXPECT_FALSE(named("Far gun")) << "hex 25 is not on this board";
    EXPECT_EQ(board->hex_piece_counts[6], 1);
    EXPECT_EQ(game->pool_array[0].piece_count, 1);
    EXPECT_EQ(r.pieces, 2);
    EXPECT_FALSE(r.notes.empty());

    // A start that runs past this set's symbols gives its first symbol.
    src = source();
    import_game_records(src, class_import_option::symbols_from, 18, piece_import_option::none);
    EXPECT_EQ(c[1].symbol, 0);

    // Symbols reset, links kept (source index 0 and 1 are A and the freed slot: the freed one is no class).
    src = source();
    r = import_game_records(src, class_import_option::zero_symbols, 0, piece_import_option::keep_links);
    EXPECT_EQ(c[1].symbol, 0);
    EXPECT_EQ(c[1].hidden_symbol, 30000);
    EXPECT_EQ(named("Lead scout")->class_index, 0);

    // Nothing chosen: nothing changes.
    src = source();
    const auto classes_before = class_end_index();
    game_modified = 0;
    r = import_game_records(src, class_import_option::none, 0, piece_import_option::none);
    EXPECT_EQ(class_end_index(), classes_before);
    EXPECT_EQ(r.pieces, 0);
    EXPECT_EQ(game_modified, 0);

    // A version-1 file is refused.
    EXPECT_FALSE(read_game_records(byte_vector{0x01, 0x02}));
    EXPECT_TRUE(responder.saw("Import Error", "ZEL-1"));
}

// The leading sections of a saved game written out by hand: head, one class and one piece, each
// with a name that fills its 25 bytes, the value names; then a player section that is damaged.
std::vector<std::uint8_t> damaged_source(bool pieces_whole) {
    file_builder f;
    f.bs({0xFD, 2, 9}).name("M.MAP", 200).end().n2(1).end();
    auto record_bytes = [&f] {
        for (int i = 0; i < 32 + 8; ++i)
            f.b(0);
    };
    f.n2(2); // classes: one, then the end record
    f.n2(3).name("Twenty-five letters long!", 25);
    record_bytes();
    f.b(0).n2(30000).b(0);
    f.n2(30000).name("", 25);
    record_bytes();
    f.b(0).n2(30000).b(0).end();
    for (int k = 0; k < 8; ++k)
        f.name("", 15);
    f.end();
    f.n2(2); // pieces: one, then the end record
    f.name("A piece named to the full!", 25).n2(0);
    record_bytes();
    f.b(0).n2(0).n2(6).b(0).b(0);
    if (!pieces_whole) return f.v; // cut inside the end record
    f.name("", 25).n2(0);
    record_bytes();
    f.b(0).n2(0).n2(0).b(0).b(0).end();
    for (int k = 0; k < 8; ++k)
        f.name("", 15);
    f.end();
    f.bs({7, 7, 7}); // the players: a count the file cannot hold, no end mark
    return f.v;
}

TEST_F(game_import_test, a_source_damaged_after_its_classes_and_pieces_gives_what_was_read_before) {
    const auto both = read_game_records(damaged_source(true));
    ASSERT_TRUE(both) << "the damage lies behind the sections the import takes";
    EXPECT_TRUE(responder.saw("Game File Error"));
    EXPECT_TRUE(responder.saw("Import From a Damaged Game", "classes and the pieces"));
    ASSERT_EQ(both->classes.size(), 1u);
    ASSERT_EQ(both->pieces.size(), 1u);
    EXPECT_EQ(both->pieces[0].location, 6);

    responder.clear();
    const auto classes_only = read_game_records(damaged_source(false));
    ASSERT_TRUE(classes_only);
    EXPECT_TRUE(responder.saw("Import From a Damaged Game", "pieces could not be read"));
    EXPECT_EQ(classes_only->classes.size(), 1u);
    EXPECT_TRUE(classes_only->pieces.empty());

    // Imported, both keep all 25 letters of their names.
    make_plain_board(8, 8, 3);
    symbols->piece_symbol_count = 10;
    import_game_records(*both, class_import_option::keep_symbols, 0, piece_import_option::keep_links);
    EXPECT_EQ(name_of(game->class_array[0].name), "Twenty-five letters long!");
    EXPECT_TRUE(named("A piece named to the full"));
}

TEST_F(game_import_test, a_source_damaged_up_to_its_classes_gives_nothing_and_after_them_its_classes) {
    struct row {
        const char* what;
        int cut; // 0 map name, 1 turn, 2 inside a class, 3 after the classes, 4 after the value names
        const char* label; // the section the box names
        bool classes;      // whether the classes come
    };
    const row rows[] = {
        {"no end mark after the map name", 0, "Error Code: MAP NAME", false},
        {"no end mark after the turn", 1, "Error Code: GAME TURN", false},
        {"cut inside the second class", 2, "Error Code: TEMP CLASSES", false},
        {"no end mark after the classes", 3, "Error Code: TEMP CLASSES", false},
        {"no end mark after the class value names", 4, "Error Code: TEMP CLASS VALS", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        file_builder f;
        f.bs({0xFD, 2, 9}).name("M.MAP", 200);
        if (r.cut == 0) {
            f.b(77);
        } else {
            f.end().n2(1);
            if (r.cut == 1) {
                f.b(77);
            } else {
                f.end().n2(2); // one class and the end record
                f.n2(3).name("Rifles", 25);
                for (int i = 0; i < 32 + 8; ++i)
                    f.b(0);
                f.b(0).n2(30000).b(0);
                if (r.cut == 2) {
                    f.n2(30000).name("", 25).b(0); // the end record stops short
                } else {
                    f.n2(30000).name("", 25);
                    for (int i = 0; i < 32 + 8; ++i)
                        f.b(0);
                    f.b(0).n2(30000).b(0);
                    if (r.cut == 3) {
                        f.b(77);
                    } else {
                        f.end();
                        for (int k = 0; k < 8; ++k)
                            f.name("", 15);
                        f.b(77);
                    }
                }
            }
        }
        responder.clear();
        const auto read = read_game_records(f.v);
        EXPECT_EQ(read.has_value(), r.classes);
        EXPECT_TRUE(responder.saw("Game File Error", r.label));
        EXPECT_EQ(responder.saw("Import From a Damaged Game", "The classes were read before the damage"),
                  r.classes);
        if (read) {
            ASSERT_EQ(read->classes.size(), 1u);
            EXPECT_EQ(name_of(read->classes[0].name), "Rifles");
            EXPECT_TRUE(read->pieces.empty());
        }
    }
}

} // namespace
