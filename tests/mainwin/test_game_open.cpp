// Opening and saving whole games: the open driver with its fallbacks and repairs, failed opens,
// save as with the companion files, the "not saved" prompt.
#include "test_support.h"

#include "cards/card_set_files.h"

#include "data/card_sets.h"
#include "data/file_journal.h"
#include "data/dialog_globals.h"
#include "data/game_settings.h"
#include "data/hooks.h"
#include "data/map_file.h"
#include "data/message_boxes.h"
#include "data/options.h"
#include "data/saved_game.h"
#include "data/symbol_set.h"
#include "data/view_state.h"
#include "infopages/info_pages.h"
#include "mainwin/game_open.h"
#include "mainwin/settings_files.h"
#include "platform/files.h"

#include <QDir>
#include <QImage>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace card_files;

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool exists(const std::string& path) {
    return path_is_readable_file(path);
}

// A set of 2 terrain and 3 piece symbols with one mask, written by the set writer with its nine
// strips, as `folder`/Tiles.SET.
void write_tiles_set(const std::string& folder) {
    symbol_state& s = *symbols;
    s = symbol_state{};
    s.terrain_symbols.assign(2, {});
    s.piece_symbols.assign(3, {});
    s.mask_symbols.assign(1, {});
    s.terrain_symbol_count = 2;
    s.piece_symbol_count = 3;
    s.mask_symbol_count = 1;
    set_name(s.terrain_symbols[0].name, "Clear");
    set_name(s.terrain_symbols[1].name, "Woods");
    set_name(s.piece_symbols[0].name, "Foot");
    const int cell[3] = {10, 20, 30};
    for (int z = 0; z < 3; ++z) {
        for (int t = 0; t < 2; ++t) {
            auto& r = s.terrain_symbols[t];
            r.left[z] = t * cell[z];
            r.right[z] = t * cell[z] + cell[z] - 1;
            r.bottom[z] = cell[z] - 1;
        }
        for (int p = 0; p < 3; ++p) {
            auto& r = s.piece_symbols[p];
            r.left[z] = p * cell[z];
            r.right[z] = p * cell[z] + cell[z] - 2;
            r.bottom[z] = cell[z] - 2;
        }
        s.mask_symbols[0].right[z] = s.mask_symbols[0].bottom[z] = cell[z] - 1;
        const int sizes[3][2] = {{2 * cell[z] + 1, cell[z] + 1}, {3 * cell[z], cell[z]}, {cell[z], cell[z]}};
        const char* letters[3] = {"-T", "-U", "-M"};
        for (int k = 0; k < 3; ++k) {
            s.strip_width[k][z] = sizes[k][0];
            s.strip_height[k][z] = sizes[k][1];
            QImage img(sizes[k][0], sizes[k][1], QImage::Format_RGB32);
            img.fill(Qt::white);
            ASSERT_TRUE(img.save(
                QString::fromStdString(folder + "/Tiles" + letters[k] + std::to_string(z + 1) + ".BMP"),
                "BMP"));
        }
    }
    ASSERT_TRUE(write_symbol_set_file(folder + "/Tiles.SET"));
}

// A board of columns x rows linked to the Tiles set, written by the map writer.
void write_board(const std::string& path, int columns, int rows) {
    board_state& b = *board;
    b = board_state{};
    b.map_columns = columns;
    b.map_rows = rows;
    b.hex_count = columns * rows;
    b.hex_array.assign(static_cast<std::size_t>(b.hex_count), {});
    b.hex_array[1].terrain = 1;
    linked_map_path = path;
    symbol_set_path = "Tiles.SET";
    ASSERT_TRUE(write_map_file());
}

// A game of two players with classes and pieces whose links the open has to mend: a piece of a
// class past the last one, a class of player 7, a class owned by nobody (201, valid), a class of
// a symbol past the set's three, and a card class past its deck's two cards.
void write_game(const std::string& path, const std::string& stored_map) {
    new_game();
    game_state& g = *game;
    g.player_array.assign(3, {});
    set_name(g.player_array[0].name, "Ann");
    set_name(g.player_array[1].name, "Bob");
    const char* names[] = {"Foot", "Lost Owner", "Hidden Owner", "Bad Symbol", "Cards"};
    for (const char* n : names) {
        int c = add_class();
        set_name(g.class_array[static_cast<std::size_t>(c)].name, n);
        g.class_array[static_cast<std::size_t>(c)].symbol = 1;
    }
    g.class_array[1].owner = 7;
    g.class_array[2].owner = owner_nobody;
    g.class_array[3].symbol = 5;
    g.class_array[4].value_types[0] = value_type_card;
    g.class_array[4].value_types[1] = 0; // deck 0
    g.class_array[4].symbol = 4;
    for (int i = 0; i < 3; ++i) {
        int p = add_piece();
        g.piece_array[static_cast<std::size_t>(p)].location = 2;
        g.piece_array[static_cast<std::size_t>(p)].class_index = 0;
    }
    set_name(g.piece_array[1].name, "Stray");
    g.piece_array[1].class_index = 5; // the number of classes
    g.piece_array[2].class_index = 9; // unnamed
    g.game_turn = 2;
    current_game_path = path;
    linked_map_path = stored_map;
    ASSERT_TRUE(write_saved_game());
}

class game_open_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        root = make_temp_folder();
        for (auto& r : recent_games)
            r.clear();
        recent_game_to_open = -1;
        current_game_path.clear();
        linked_map_path.clear();
        symbol_set_path.clear();
        reset_game_settings();
    }
    void TearDown() override {
        free_card_symbol_sets();
        set_write_failure_after(-1);
    }

    // games/Field.OPS naming a map that moved into its folder, the map naming a set kept in sets/.
    void make_field_fixture() {
        make_folder(root + "/games");
        make_folder(root + "/sets");
        write_tiles_set(root + "/sets");
        write_board(root + "/games/FIELD.MAP", 4, 3);
        write_game(root + "/games/Field.OPS", "C:\\OLD PLACE\\MAPS\\Field.map");
        // Deck 1's card set beside the game: a back and one card (the card class names card 4).
        write_card_set(root + "/games/Field-C1", card_set({"Back", "Ace"}), "x\n1\n2\n");
        free_symbol_set();
        free_map();
        new_game();
        current_game_path.clear();
        linked_map_path.clear();
        symbol_set_path.clear();
        responder.clear();
    }

    // Opens games/Field.OPS through the chooser, answering the missing set with sets/Tiles.SET.
    bool open_field() {
        responder.answer_text(root + "/games/Field.OPS");
        responder.answer(box_answer::ok); // "Could Not Find .SET File"
        responder.answer_text(root + "/sets/Tiles.SET");
        return open_saved_game();
    }

    std::vector<shown_dialog> lists() const {
        std::vector<shown_dialog> out;
        for (const auto& d : responder.shown())
            if (d.kind == "list") out.push_back(d);
        return out;
    }

    std::string root;
};

TEST_F(game_open_test, opens_through_the_map_fallback_and_the_set_chooser_and_lists_each_repair) {
    make_field_fixture();
    int windows_closed = 0;
    close_game_windows_hook = [&] { ++windows_closed; };
    ASSERT_TRUE(open_field());
    close_game_windows_hook = nullptr;
    EXPECT_GT(windows_closed, 0) << "the windows of the game replaced are closed";

    EXPECT_EQ(current_game_path, root + "/games/Field.OPS");
    EXPECT_EQ(linked_map_path, root + "/games/FIELD.MAP");
    EXPECT_EQ(symbol_set_path, root + "/sets/Tiles.SET");
    EXPECT_FALSE(responder.saw("Could Not Find Map File"))
        << "the map beside the game is found without asking";
    EXPECT_TRUE(responder.saw("Could Not Find .SET File"));
    EXPECT_EQ(board->map_columns, 4);
    EXPECT_EQ(symbols->piece_symbol_count, 3);
    EXPECT_EQ(game->game_turn, 2);
    EXPECT_EQ(recent_games[0], current_game_path);

    struct expected {
        const char* title;
        const char* items;
    };
    const expected table[] = {
        {"2  pieces were linked to nonexistent classes.  \n\rThe links have been reset to the first defined "
         "class.",
         "Stray\nNo Piece ID/Name"},
        {"1  class was linked to a nonexistent player.  \n\rThe link has been reset to 'All Players'.",
         "Lost Owner"},
        {"1  non-card class was linked to a nonexistent symbol.  \n\rThe link has been reset to the first "
         "defined "
         "piece symbol.",
         "Bad Symbol"},
        {"1  card class was linked to a non-existent card symbol.  \n\rThe link has been reset to the first "
         "defined "
         "card symbol in the same deck.",
         "Cards"},
    };
    auto shown = lists();
    ASSERT_EQ(shown.size(), std::size(table));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].caption, table[i].title) << i;
        EXPECT_EQ(shown[i].text, table[i].items) << i;
    }
    const auto& c = game->class_array;
    EXPECT_EQ(game->piece_array[1].class_index, 0);
    EXPECT_EQ(game->piece_array[2].class_index, 0);
    EXPECT_EQ(c[1].owner, owner_all_players);
    EXPECT_EQ(c[2].owner, owner_nobody) << "hidden to all is a valid owner";
    EXPECT_EQ(c[3].symbol, 0);
    EXPECT_EQ(c[4].symbol, 0);
    EXPECT_EQ(game_modified, 1) << "the repairs are only in memory until saved";
    ASSERT_EQ(board->hex_piece_counts.size(), 12u);
    EXPECT_EQ(board->hex_piece_counts[2], 3);
}

TEST_F(game_open_test, save_as_into_another_folder_copies_the_companion_files) {
    make_field_fixture();
    const std::string games = root + "/games";
    // Deck 1's card files (made with the fixture) and an info-page set beside the game.
    for (const char* name : {"Field.T0", "Field.B3"})
        write_text(games + "/" + name, name);
    write_text(games + "/Field.IPX", ""); // an index of no record
    {
        // The card set base is stored in the game.
        ASSERT_TRUE(open_field());
        game_settings.card_set_base_path = games + "/Field";
        ASSERT_TRUE(write_saved_game());
        free_symbol_set();
        free_map();
        new_game();
        responder.clear();
        ASSERT_TRUE(open_field());
    }
    make_folder(root + "/moved");
    const std::string moved = root + "/moved";
    responder.clear();
    responder.answer_text(moved + "/Renamed");
    responder.answer(box_answer::ok);  // "Copying Card Symbol Files"
    responder.answer(box_answer::yes); // "Copy Map and Symbol Files?"
    ASSERT_TRUE(save_game_as());
    EXPECT_TRUE(responder.saw("Copying Card Symbol Files"));
    EXPECT_TRUE(responder.saw("Copy Map and Symbol Files?"));

    EXPECT_EQ(current_game_path, moved + "/Renamed.OPS");
    for (const char* name : {"Renamed.OPS", "Renamed-C1.SET", "Renamed-C1.SDX", "Renamed-C11.BMP",
                             "Renamed-C12.BMP", "Renamed-C13.BMP", "Renamed.IPX", "Renamed.T0", "Renamed.B3",
                             "FIELD.MAP", "Tiles.SET", "Tiles-T1.BMP", "Tiles-U2.BMP", "Tiles-M3.BMP"})
        EXPECT_TRUE(exists(moved + "/" + name)) << name;
    EXPECT_FALSE(exists(moved + "/Renamed.T3"));
    EXPECT_EQ(linked_map_path, moved + "/FIELD.MAP");
    EXPECT_EQ(symbol_set_path, moved + "/Tiles.SET");
    EXPECT_EQ(game_settings.card_set_base_path, moved + "/Renamed");

    // The moved game opens on its own, with no question asked.
    free_symbol_set();
    free_map();
    new_game();
    responder.clear();
    recent_games[0] = moved + "/Renamed.OPS";
    recent_game_to_open = 0;
    ASSERT_TRUE(open_saved_game());
    for (const auto& d : responder.shown())
        EXPECT_EQ(d.kind, "list") << d.caption;
    EXPECT_EQ(linked_map_path, moved + "/FIELD.MAP");
    EXPECT_EQ(symbol_set_path, moved + "/Tiles.SET");
}

TEST_F(game_open_test, save_as_reports_a_failed_copy_and_keeps_the_games_old_links) {
    make_field_fixture();
    const std::string games = root + "/games";
    write_text(games + "/Field.T0", "Field.T0");
    write_text(games + "/Field.IPX", ""); // an index of no record
    ASSERT_TRUE(open_field());
    game_settings.card_set_base_path = games + "/Field";
    const std::string old_map = linked_map_path, old_set = symbol_set_path;
    const std::string old_pages = game_settings.info_page_set_path;
    // In the new folder a folder stands where one file of each kind would go.
    const std::string moved = root + "/moved";
    for (const char* in_the_way : {"Renamed-C12.BMP", "Renamed.T0", "Tiles-U2.BMP"})
        ASSERT_TRUE(make_folder(moved + "/" + in_the_way));
    responder.clear();
    responder.answer_text(moved + "/Renamed");
    responder.answer(box_answer::ok);  // "Copying Card Symbol Files"
    responder.answer(box_answer::yes); // "Copy Map and Symbol Files?"
    ASSERT_TRUE(save_game_as());
    EXPECT_EQ(responder.count("File Copy Error", "Renamed-C12.BMP"), 1);
    EXPECT_EQ(responder.count("File Copy Error", "Tiles-U2.BMP"), 1);
    EXPECT_EQ(responder.count("File Copy Error", "Renamed.T0"), 1);
    EXPECT_EQ(responder.count("File Copy Error"), 3);
    EXPECT_EQ(current_game_path, moved + "/Renamed.OPS");
    EXPECT_EQ(game_settings.card_set_base_path, games + "/Field");
    EXPECT_EQ(game_settings.info_page_set_path, old_pages);
    EXPECT_FALSE(exists(moved + "/Renamed.IPX"));
    EXPECT_EQ(linked_map_path, old_map);
    EXPECT_EQ(symbol_set_path, old_set);
    // A set whose copy failed is not left half there.
    for (const char* half : {"Renamed-C1.SET", "Renamed-C11.BMP", "Tiles.SET", "Tiles-T1.BMP"})
        EXPECT_FALSE(exists(moved + "/" + half)) << half;

    // A game that could not be written keeps every old link too, the copied map's included.
    for (const char* in_the_way : {"Renamed-C12.BMP", "Renamed.T0", "Tiles-U2.BMP"})
        ASSERT_TRUE(QDir(QString::fromStdString(moved + "/" + in_the_way)).removeRecursively());
    // Another game's files stand under the names of some of the copies.
    for (const char* other : {"Tiles.SET", "Tiles-T1.BMP", "Renamed-C1.SET"})
        write_text(moved + "/" + other, std::string("another game's ") + other);
    current_game_path = games + "/Field.OPS";
    responder.clear();
    responder.answer_text(moved + "/Second");
    responder.answer(box_answer::ok);
    responder.answer(box_answer::yes);
    ASSERT_TRUE(make_folder(moved + "/Second.OPS")); // the game file itself cannot be written
    EXPECT_FALSE(save_game_as());
    // What this Save As copied anew goes again; what stood there before stays.
    for (const char* made :
         {"Tiles-U2.BMP", "FIELD.MAP", "Second-C1.SET", "Second-C12.BMP", "Second.T0", "Second.IPX"})
        EXPECT_FALSE(exists(moved + "/" + made)) << made;
    for (const char* other : {"Tiles.SET", "Tiles-T1.BMP", "Renamed-C1.SET"}) {
        const auto bytes = read_whole_file(moved + "/" + other);
        ASSERT_TRUE(bytes) << other;
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::string("another game's ") + other);
    }
    EXPECT_EQ(QDir(QString::fromStdString(moved)).entryList(QDir::Files).join(" ").toStdString(),
              "Renamed-C1.SET Renamed.OPS Tiles-T1.BMP Tiles.SET")
        << "nothing else is left (the first Save As made Renamed.OPS)";
    EXPECT_EQ(current_game_path, games + "/Field.OPS");
    EXPECT_EQ(game_settings.card_set_base_path, games + "/Field");
    EXPECT_EQ(linked_map_path, old_map); // the game stays linked to the originals
    EXPECT_EQ(symbol_set_path, old_set);
}

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> folder_files(const std::string& folder) {
    std::map<std::string, std::string> out;
    const QDir dir(QString::fromStdString(folder));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const auto bytes = read_whole_file(folder + "/" + name.toStdString());
        out[name.toStdString()] =
            bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(unreadable)");
    }
    return out;
}

TEST_F(game_open_test, a_save_as_cut_short_leaves_each_set_of_files_whole_or_as_it_stood) {
    make_field_fixture();
    const std::string games = root + "/games", sets = root + "/sets";
    write_text(games + "/Field.T0", "Field.T0");
    write_text(games + "/Field.IPX", "");
    ASSERT_TRUE(open_field());
    game_settings.card_set_base_path = games + "/Field";
    // The companion sets as they land in the new folder, each file with its source.
    struct companion {
        const char* name;
        std::string from;
    };
    const std::vector<std::vector<companion>> companion_sets = {
        {{"Renamed-C1.SET", games + "/Field-C1.SET"},
         {"Renamed-C1.SDX", games + "/Field-C1.SDX"},
         {"Renamed-C11.BMP", games + "/Field-C11.BMP"},
         {"Renamed-C12.BMP", games + "/Field-C12.BMP"},
         {"Renamed-C13.BMP", games + "/Field-C13.BMP"}},
        {{"Tiles.SET", sets + "/Tiles.SET"},
         {"Tiles-T1.BMP", sets + "/Tiles-T1.BMP"},
         {"Tiles-T2.BMP", sets + "/Tiles-T2.BMP"},
         {"Tiles-T3.BMP", sets + "/Tiles-T3.BMP"},
         {"Tiles-U1.BMP", sets + "/Tiles-U1.BMP"},
         {"Tiles-U2.BMP", sets + "/Tiles-U2.BMP"},
         {"Tiles-U3.BMP", sets + "/Tiles-U3.BMP"},
         {"Tiles-M1.BMP", sets + "/Tiles-M1.BMP"},
         {"Tiles-M2.BMP", sets + "/Tiles-M2.BMP"},
         {"Tiles-M3.BMP", sets + "/Tiles-M3.BMP"},
         {"FIELD.MAP", games + "/FIELD.MAP"}},
        {{"Renamed.T0", games + "/Field.T0"}, {"Renamed.IPX", games + "/Field.IPX"}},
    };
    const auto games_before = folder_files(games), sets_before = folder_files(sets);
    struct row {
        const char* what;
        long long limit; // the largest file the save may write
        bool game_in_the_way;
    };
    const row rows[] = {
        {"a disk full at 200 bytes", 200, false},
        {"a disk full at 2,400 bytes", 2400, false},
        {"a disk full at 20,000 bytes", 20000, false},
        {"room enough", 1LL << 30, false},
        {"a folder where the game would go", 1LL << 30, true},
    };
    int k = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Another game's files stand in the new folder under some of the same names.
        const std::string moved = root + "/moved" + std::to_string(k++);
        ASSERT_TRUE(make_folder(moved));
        for (const char* other : {"Tiles.SET", "Tiles-U2.BMP", "FIELD.MAP", "Renamed-C1.SET", "Renamed.IPX"})
            write_text(moved + "/" + other, std::string("another game's ") + other);
        if (r.game_in_the_way) {
            ASSERT_TRUE(make_folder(moved + "/Renamed.OPS"));
        }
        const auto moved_before = folder_files(moved);
        scripted_responder answers; // the child takes these; the parent's stay queued for nobody
        answers.answer_text(moved + "/Renamed");
        answers.answer(box_answer::ok);  // "Copying Card Symbol Files"
        answers.answer(box_answer::yes); // "Copy Map and Symbol Files?"
        const int code = run_with_file_size_limit(r.limit, [] { return save_game_as() ? 0 : 1; });
        ASSERT_TRUE(code == 0 || code == 1) << "the save ended with " << code;
        EXPECT_EQ(folder_files(games), games_before);
        EXPECT_EQ(folder_files(sets), sets_before);
        const auto moved_after = folder_files(moved);
        if (code == 1) {
            EXPECT_EQ(moved_after, moved_before) << "a failed Save As leaves the folder as it stood";
            continue;
        }
        EXPECT_EQ(moved_after.count("Renamed.OPS"), 1u);
        std::size_t expected_files = moved_before.size() + 1;
        for (const auto& set : companion_sets) {
            bool whole = true, as_it_stood = true;
            for (const companion& c : set) {
                const auto source = read_whole_file(c.from);
                ASSERT_TRUE(source) << c.from;
                const auto now = moved_after.find(c.name);
                const auto was = moved_before.find(c.name);
                whole = whole && now != moved_after.end() &&
                        now->second == std::string(source->begin(), source->end());
                as_it_stood = as_it_stood && (was == moved_before.end()
                                                  ? now == moved_after.end()
                                                  : now != moved_after.end() && now->second == was->second);
                if (now != moved_after.end() && was == moved_before.end()) ++expected_files;
            }
            EXPECT_TRUE(whole || as_it_stood) << "a set is copied whole or not at all: " << set.front().name;
        }
        EXPECT_EQ(moved_after.size(), expected_files) << "no stray file is left";
    }
}

// The field game open, with its info page, set up to be saved with every companion into a
// folder where another game's files stand under some of the same names.
class save_as_companions_test : public game_open_test {
protected:
    void SetUp() override {
        game_open_test::SetUp();
        games = root + "/games";
        sets = root + "/sets";
        make_field_fixture();
        write_text(games + "/Field.T0", "Field.T0");
        write_text(games + "/Field.IPX", "");
        ASSERT_TRUE(open_field());
        game_settings.card_set_base_path = games + "/Field";
        for (const auto& [name, from] : std::map<std::string, std::string>{{"Tiles.SET", sets + "/Tiles.SET"},
                                                                          {"Tiles-U2.BMP", sets + "/Tiles-U2.BMP"},
                                                                          {"FIELD.MAP", games + "/FIELD.MAP"},
                                                                          {"Renamed-C1.SET", games + "/Field-C1.SET"},
                                                                          {"Renamed.T0", games + "/Field.T0"},
                                                                          {"Renamed.IPX", games + "/Field.IPX"}}) {
            const auto bytes = read_whole_file(from);
            ASSERT_TRUE(bytes) << from;
            copied_bytes[name] = std::string(bytes->begin(), bytes->end());
        }
        games_before = folder_files(games);
        sets_before = folder_files(sets);
    }
    // A new folder with another game's file under each name of `copied_bytes`.
    std::string folder_with_others(const std::string& name) {
        const std::string folder = root + "/" + name;
        EXPECT_TRUE(make_folder(folder));
        for (const auto& entry : copied_bytes)
            write_text(folder + "/" + entry.first, others_bytes(entry.first));
        return folder;
    }
    static std::string others_bytes(const std::string& name) { return "another game's " + name; }
    // The answers of a Save As to `folder`/Renamed copying every companion.
    static void answer_save_as(scripted_responder& answers, const std::string& folder) {
        answers.answer_text(folder + "/Renamed");
        answers.answer(box_answer::ok);  // "Copying Card Symbol Files"
        answers.answer(box_answer::yes); // "Copy Map and Symbol Files?"
    }
    void expect_sources_untouched() {
        EXPECT_EQ(folder_files(games), games_before);
        EXPECT_EQ(folder_files(sets), sets_before);
    }

    std::string games, sets;
    std::map<std::string, std::string> copied_bytes, games_before, sets_before;
};

byte_vector bytes_of(const std::string& text) { return byte_vector(text.begin(), text.end()); }

bool is_kept_name(const std::string& name) { return name.find(".zel-kept-") != std::string::npos; }

// From its first copy until the game is written, a Save As holds its new folder against other
// copies of the program (a board resize there holds it too): what it copies is never mixed with
// another copy's pair.
TEST_F(save_as_companions_test, a_save_as_holds_the_new_folder_from_its_first_copy_until_the_game_is_written) {
    const std::string moved = folder_with_others("held");
    int steps = 0, open_to_others = 0;
    file_journal_step_hook = [&] {
        ++steps;
        // Another open of the folder: a lock held on it by this process refuses this one too.
        const int fd = ::open(moved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ++open_to_others;
        ::close(fd);
    };
    scripted_responder answers;
    answer_save_as(answers, moved);
    const bool saved = save_game_as();
    file_journal_step_hook = nullptr;
    EXPECT_TRUE(saved);
    EXPECT_GT(steps, 10);
    EXPECT_EQ(open_to_others, 0) << "steps of the Save As at which another copy could write in its folder";
}

// Killed before and after every file it notes and writes (and every step of its commit): every
// file of the folder keeps its old bytes or has its new ones under its own name, and a later run
// names each kept file and puts it back.
TEST_F(save_as_companions_test, a_save_as_killed_at_any_file_step_leaves_each_file_old_or_new_and_names_what_it_kept) {
    int finished_at = 0, runs_that_kept = 0;
    for (int kill_at = 1; kill_at < 400 && !finished_at; ++kill_at) {
        SCOPED_TRACE("killed at step " + std::to_string(kill_at));
        const std::string moved = folder_with_others("killed" + std::to_string(kill_at));
        scripted_responder answers;
        answer_save_as(answers, moved);
        const int code = run_with_time_limit(60, [kill_at] {
            int steps = 0;
            file_journal_step_hook = [&steps, kill_at] {
                if (++steps == kill_at) ::raise(SIGKILL);
            };
            return save_game_as() ? 0 : 1;
        });
        if (code == 0)
            finished_at = kill_at;
        else
            ASSERT_EQ(code, -1) << "the child was killed";
        expect_sources_untouched();

        // The next run.
        const auto left = folder_files(moved);
        std::vector<std::string> kept;
        bool changed = false; // a file the command kept no longer holds what was kept
        for (const auto& entry : left)
            if (is_kept_name(entry.first)) {
                kept.push_back(entry.first);
                const auto file = left.find(entry.first.substr(0, entry.first.find(".zel-kept-")));
                changed = changed || file == left.end() || file->second != entry.second;
            }
        scripted_responder later;
        later.answer(box_answer::yes);
        offer_left_kept_files(moved);
        // Offered once, naming every file it kept, when it changed one of them and had not gone
        // through yet (a stop while a command that went through lets go of its kept copies
        // leaves nothing to offer).
        const int offered = later.count("Files Kept by a Stopped Command", "\"Save As\"");
        EXPECT_EQ(later.count("Files Kept by a Stopped Command"), offered);
        EXPECT_LE(offered, changed ? 1 : 0);
        runs_that_kept += offered;
        if (offered == 1) {
            for (const std::string& k : kept)
                EXPECT_TRUE(later.saw("Files Kept by a Stopped Command", k)) << k << " is named";
        }
        const auto now = folder_files(moved);
        for (const auto& [name, bytes] : copied_bytes) {
            const auto at = now.find(name);
            ASSERT_NE(at, now.end()) << name << " is at its own name";
            EXPECT_TRUE(at->second == others_bytes(name) || at->second == bytes) << name << " holds old or new bytes";
            if (code == 0) {
                EXPECT_EQ(at->second, bytes) << "the save went through";
            }
        }
        for (const auto& entry : now)
            EXPECT_FALSE(is_kept_name(entry.first)) << entry.first << " is put back";
    }
    EXPECT_GT(finished_at, 20) << "the save ran to its end";
    EXPECT_GT(runs_that_kept, 5);
}

// A name in the destination may be a link to a file of the user's elsewhere: a failed Save As
// leaves that file as it was, and the link a link.
TEST_F(save_as_companions_test, a_failed_save_as_leaves_the_files_behind_links_in_the_destination_as_they_were) {
    const std::string moved = root + "/linked", users = root + "/users";
    ASSERT_TRUE(make_folder(moved));
    ASSERT_TRUE(make_folder(users));
    const std::vector<std::string> linked = {"Renamed-C1.SET", "FIELD.MAP", "Renamed.T0"};
    for (const std::string& name : linked) {
        write_text(users + "/" + name + ".mine", "the user's own " + name);
        ASSERT_EQ(::symlink((users + "/" + name + ".mine").c_str(), (moved + "/" + name).c_str()), 0);
    }
    ASSERT_TRUE(make_folder(moved + "/Renamed.OPS")); // the game itself cannot be written
    scripted_responder answers;
    answer_save_as(answers, moved);
    EXPECT_FALSE(save_game_as());
    for (const std::string& name : linked) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_whole_file(users + "/" + name + ".mine"), bytes_of("the user's own " + name));
        EXPECT_TRUE(QFileInfo(QString::fromStdString(moved + "/" + name)).isSymLink());
    }
    EXPECT_EQ(folder_files(users).size(), linked.size()) << "nothing kept is left beside the user's files";
    expect_sources_untouched();
}

// A file of the user's named like a kept file is not one this program kept: it is never offered,
// never put in place of another and never removed.
TEST_F(save_as_companions_test, a_users_file_named_like_a_kept_file_is_never_offered_nor_touched) {
    const std::string moved = folder_with_others("own");
    const std::string own = moved + "/Tiles.SET.zel-kept-a1B2c3";
    write_text(own, "the user's own file");
    scripted_responder answers;
    answers.answer_caption("Files Kept by a Stopped Command", box_answer::yes);
    answer_save_as(answers, moved);
    ASSERT_TRUE(save_game_as());
    offer_left_kept_files(moved);
    EXPECT_FALSE(answers.saw("Files Kept by a Stopped Command"));
    EXPECT_EQ(read_whole_file(own), bytes_of("the user's own file"));
    const auto now = folder_files(moved);
    for (const auto& [name, bytes] : copied_bytes)
        EXPECT_EQ(now.at(name), bytes) << name;
}

// Files kept by a command that stopped: Cancel leaves them to be offered again, No keeps the
// files as they are and removes the kept copies, Yes puts them back; a folder where every command
// ended keeps no trace of them.
TEST_F(save_as_companions_test, the_offer_of_kept_files_puts_back_removes_or_waits_as_answered) {
    for (const box_answer answer : {box_answer::cancel, box_answer::no, box_answer::yes}) {
        SCOPED_TRACE(answer == box_answer::cancel ? "Cancel" : answer == box_answer::no ? "No" : "Yes");
        const std::string folder = root + "/offer" + std::to_string(static_cast<int>(answer));
        ASSERT_TRUE(make_folder(folder));
        const std::string file = folder + "/Field.OPS";
        write_text(file, "as it stood");
        std::string kept_name;
        {
            auto kept = kept_file::keep(file);
            ASSERT_TRUE(kept);
            kept_name = kept->name();
            // The command writes the file, then stops: the kept copy is left, held by nobody.
        }
        ASSERT_TRUE(write_file_atomic(file, bytes_of("half written")));
        scripted_responder answers;
        answers.answer_caption("Files Kept by a Stopped Command", answer);
        offer_left_kept_files(folder);
        EXPECT_TRUE(answers.saw("Files Kept by a Stopped Command", file_name_of(kept_name)));
        EXPECT_EQ(read_whole_file(file), bytes_of(answer == box_answer::yes ? "as it stood" : "half written"));
        EXPECT_EQ(path_is_readable_file(kept_name), answer == box_answer::cancel);
        scripted_responder again;
        offer_left_kept_files(folder);
        EXPECT_EQ(again.saw("Files Kept by a Stopped Command"), answer == box_answer::cancel)
            << "offered again only when the user decides later";
        if (answer != box_answer::cancel) {
            EXPECT_EQ(folder_files(folder).size(), 1u) << "nothing but the file is left";
        }
    }
}

// Commands that stopped after writing the files they noted: each is offered once, by its own
// record, naming each file it kept by its full path (a link's file in another folder too) and
// answered on its own; a kept copy that no longer holds what was kept is neither offered nor
// removed; after the answers the folder holds no trace, and the next open is silent.
TEST_F(save_as_companions_test, each_stopped_command_is_offered_once_with_its_own_files_wherever_they_stand) {
    const std::string folder = root + "/commands", elsewhere = root + "/elsewhere";
    ASSERT_TRUE(make_folder(folder));
    ASSERT_TRUE(make_folder(elsewhere));
    write_text(folder + "/Game.OPS", "game as it stood");
    write_text(elsewhere + "/Tiles.SET", "tiles as they stood");
    ASSERT_EQ(::symlink((elsewhere + "/Tiles.SET").c_str(), (folder + "/Tiles.SET").c_str()), 0);
    write_text(folder + "/Other.OPS", "other as it stood");
    write_text(folder + "/Third.OPS", "third as it stood");
    // Each command writes its files and is stopped before it ends.
    const auto stopped_command = [](const std::vector<std::string>& files) {
        const pid_t child = fork_for_test(60);
        if (child == 0) {
            file_journal j;
            for (const std::string& f : files)
                if (!j.note(f) || !write_file_atomic(f, bytes_of("written by the command"))) _exit(1);
            _exit(0);
        }
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    ASSERT_TRUE(stopped_command({folder + "/Game.OPS", folder + "/Tiles.SET"}));
    ASSERT_TRUE(stopped_command({folder + "/Other.OPS"}));
    ASSERT_TRUE(stopped_command({folder + "/Third.OPS"}));
    // The third's kept copy is the user's file by now.
    std::string users_copy;
    for (const auto& entry : folder_files(folder))
        if (entry.first.rfind("Third.OPS.zel-kept-", 0) == 0) users_copy = folder + "/" + entry.first;
    ASSERT_FALSE(users_copy.empty());
    write_text(users_copy, "the user's own");

    scripted_responder answers;
    answers.when_shown([&answers](const shown_dialog& d) {
        answers.answer_caption(d.caption, d.text.find("Game.OPS") != std::string::npos ? box_answer::yes : box_answer::no);
    });
    offer_left_kept_files(folder);
    EXPECT_EQ(answers.count("Files Kept by a Stopped Command"), 2) << "one box a command";
    EXPECT_EQ(answers.count("Files Kept by a Stopped Command", "Game.OPS"), 1);
    EXPECT_EQ(answers.count("Files Kept by a Stopped Command", elsewhere + "/Tiles.SET.zel-kept-"), 1)
        << "the link's file is named where it stands";
    EXPECT_EQ(answers.count("Files Kept by a Stopped Command", "Other.OPS"), 1);
    EXPECT_FALSE(answers.saw("Files Kept by a Stopped Command", "Third.OPS"));
    EXPECT_EQ(read_whole_file(folder + "/Game.OPS"), bytes_of("game as it stood"));
    EXPECT_EQ(read_whole_file(elsewhere + "/Tiles.SET"), bytes_of("tiles as they stood"));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/Tiles.SET")).isSymLink());
    EXPECT_EQ(read_whole_file(folder + "/Other.OPS"), bytes_of("written by the command"));
    EXPECT_EQ(read_whole_file(users_copy), bytes_of("the user's own"));
    std::vector<std::string> expected = {"Game.OPS", "Other.OPS", "Third.OPS", "Tiles.SET", file_name_of(users_copy)};
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> now;
    const QDir dir(QString::fromStdString(folder));
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        now.push_back(name.toStdString());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, expected) << "nothing of the commands is left";
    EXPECT_EQ(QDir(QString::fromStdString(elsewhere)).entryList(QDir::Files | QDir::Hidden).size(), 1);
    scripted_responder later;
    offer_left_kept_files(folder);
    EXPECT_TRUE(later.shown().empty()) << "the next open is silent";
}

// A command that went through though a kept copy could not be removed leaves the copy, which is
// never offered as if the command had stopped.
TEST_F(save_as_companions_test, a_kept_copy_a_finished_command_could_not_remove_is_not_offered) {
    const std::string folder = root + "/finished";
    ASSERT_TRUE(make_folder(folder));
    const std::string file = folder + "/Field.OPS";
    write_text(file, "old");
    {
        file_journal j;
        ASSERT_TRUE(j.note(file));
        ASSERT_TRUE(write_file_atomic(file, bytes_of("new")));
        // Something else stands under the kept name by now: it is not the program's to remove.
        for (const auto& entry : folder_files(folder))
            if (is_kept_name(entry.first)) {
                ASSERT_TRUE(write_file_atomic(folder + "/" + entry.first, bytes_of("another file")));
            }
        j.commit();
    }
    scripted_responder answers;
    answers.answer_caption("Files Kept by a Stopped Command", box_answer::yes);
    offer_left_kept_files(folder);
    EXPECT_FALSE(answers.saw("Files Kept by a Stopped Command"));
    EXPECT_EQ(read_whole_file(file), bytes_of("new"));
}

// A command that keeps files in two folders (a game's own, and a link's file elsewhere), stopped
// at any step it takes on disk: the open of a game in either folder finds it once it changed a
// file there, and whatever the answer, every file is old or new under its own name, Yes puts
// both back, and once answered neither folder keeps a trace of it.
TEST_F(game_open_test, a_stopped_command_is_found_from_every_folder_it_kept_a_file_in) {
    const std::string home = root + "/home", elsewhere = root + "/elsewhere";
    const std::string game = home + "/Game.OPS", tiles = elsewhere + "/Tiles.SET";
    const auto set_up = [&] {
        for (const std::string& folder : {home, elsewhere}) {
            QDir(QString::fromStdString(folder)).removeRecursively();
            ASSERT_TRUE(make_folder(folder));
        }
        write_text(game, "old game");
        write_text(tiles, "old tiles");
        ASSERT_EQ(::symlink(tiles.c_str(), (home + "/Tiles.SET").c_str()), 0);
    };
    // The command; with `kill_at`, killed at that step. Its code: the steps it took before its
    // commit.
    const auto command = [&](int kill_at) {
        return run_with_time_limit(60, [&, kill_at] {
            int steps = 0;
            const auto step = [&steps, kill_at] {
                if (++steps == kill_at) ::raise(SIGKILL);
            };
            file_journal_step_hook = step;
            command_record_step_hook = step;
            file_journal j("Save As");
            if (!j.note(game) || !write_file_atomic(game, bytes_of("new game")) || !j.note(home + "/Tiles.SET") ||
                !write_file_atomic(home + "/Tiles.SET", bytes_of("new tiles")))
                return 255;
            const int before_commit = steps;
            j.commit();
            return before_commit;
        });
    };
    const auto traces = [](const std::string& folder) {
        int n = 0;
        for (const auto& entry : folder_files(folder))
            n += entry.first.rfind(".zel2-", 0) == 0 || is_kept_name(entry.first);
        return n;
    };
    set_up();
    const int commit_at = command(0);
    ASSERT_GT(commit_at, 4);
    ASSERT_LT(commit_at, 100);
    EXPECT_EQ(traces(home) + traces(elsewhere), 0);
    const auto name = [](box_answer a) { return a == box_answer::yes ? "Yes" : a == box_answer::no ? "No" : "Cancel"; };
    int finished_at = 0, offered_elsewhere = 0;
    for (int kill_at = 1; !finished_at && kill_at < 100; ++kill_at)
        for (const std::string& opened : {home, elsewhere})
            for (const box_answer answer : {box_answer::yes, box_answer::no, box_answer::cancel}) {
                SCOPED_TRACE("killed at step " + std::to_string(kill_at) + ", opened in " + file_name_of(opened) +
                             ", " + name(answer));
                set_up();
                const int code = command(kill_at);
                if (code >= 0) {
                    ASSERT_EQ(code, commit_at);
                    finished_at = kill_at;
                } else {
                    ASSERT_EQ(code, -1) << "the command was killed";
                }
                const bool through = kill_at > commit_at;
                const auto game_then = read_whole_file(game), tiles_then = read_whole_file(tiles);
                const bool game_new = game_then == bytes_of("new game"), tiles_new = tiles_then == bytes_of("new tiles");
                ASSERT_TRUE(game_new || game_then == bytes_of("old game"));
                ASSERT_TRUE(tiles_new || tiles_then == bytes_of("old tiles"));

                scripted_responder answers;
                answers.answer_caption("Files Kept by a Stopped Command", answer);
                offer_left_kept_files(opened);
                const int offered = answers.count("Files Kept by a Stopped Command");
                ASSERT_LE(offered, 1);
                const bool changed_here = opened == home ? game_new : tiles_new;
                if (through || !game_new) {
                    EXPECT_EQ(offered, 0);
                } else if (changed_here) {
                    EXPECT_EQ(offered, 1) << "a file changed here is offered back";
                }
                if (offered && opened == elsewhere) ++offered_elsewhere;
                const bool back = offered && answer == box_answer::yes;
                EXPECT_EQ(read_whole_file(game), back ? bytes_of("old game") : game_then);
                EXPECT_EQ(read_whole_file(tiles), back ? bytes_of("old tiles") : tiles_then);
                if (offered && answer != box_answer::cancel) {
                    EXPECT_EQ(traces(home) + traces(elsewhere), 0) << "an answered command leaves no trace";
                }
                // The next run, in either folder: said Yes to whatever is still left, and after it
                // neither folder is ever offered anything again nor holds a trace.
                scripted_responder later;
                later.answer_caption("Files Kept by a Stopped Command", box_answer::yes);
                offer_left_kept_files(home);
                offer_left_kept_files(elsewhere);
                scripted_responder last;
                offer_left_kept_files(home);
                offer_left_kept_files(elsewhere);
                EXPECT_TRUE(last.shown().empty());
                EXPECT_EQ(traces(home) + traces(elsewhere), 0);
                EXPECT_TRUE(QFileInfo(QString::fromStdString(home + "/Tiles.SET")).isSymLink());
                const bool both_new = read_whole_file(game) == bytes_of("new game") &&
                                      read_whole_file(tiles) == bytes_of("new tiles");
                const bool both_old = read_whole_file(game) == bytes_of("old game") &&
                                      read_whole_file(tiles) == bytes_of("old tiles");
                if (!offered || answer != box_answer::no) {
                    EXPECT_TRUE(both_new || both_old) << "the pair fits (unless the user kept it as it was)";
                }
                if (through) {
                    EXPECT_TRUE(both_new);
                }
            }
    file_journal_step_hook = nullptr;
    command_record_step_hook = nullptr;
    EXPECT_GT(finished_at, commit_at);
    EXPECT_GT(offered_elsewhere, 3);
}

// A roll-back that cannot put files back (the folder became read-only) names each of them.
TEST_F(save_as_companions_test, a_roll_back_that_cannot_put_a_file_back_names_it) {
    const std::string moved = folder_with_others("read-only");
    ASSERT_TRUE(make_folder(moved + "/Renamed.OPS")); // the save fails after every copy
    scripted_responder answers;
    answer_save_as(answers, moved);
    const int code = run_with_time_limit(60, [moved, &answers] {
        // Once the last companion is there, nothing in the folder can be changed any more.
        file_journal_step_hook = [moved] {
            static bool done = false;
            if (done || !QFileInfo::exists(QString::fromStdString(moved + "/Renamed.IPX")) ||
                read_whole_file(moved + "/Renamed.IPX") != byte_vector{})
                return;
            done = true;
            if (::chmod(moved.c_str(), 0555) != 0 || (geteuid() == 0 && setuid(65534) != 0)) _exit(3);
        };
        EXPECT_FALSE(save_game_as());
        EXPECT_TRUE(answers.saw("Files Not Put Back", moved + "/Tiles.SET"));
        EXPECT_TRUE(answers.saw("Files Not Put Back", moved + "/Tiles-T1.BMP")) << "a file it made";
        return 0;
    });
    ::chmod(moved.c_str(), 0755);
    EXPECT_EQ(code, 0);
}

// A companion copied onto the file it already is (its folder spelt another way, or reached
// through a link) is left as it is: nothing kept, nothing written, nothing said.
TEST_F(game_open_test, a_copy_onto_its_own_file_by_another_name_leaves_it_alone) {
    const std::string maps = root + "/maps", from = maps + "/A.MAP";
    make_folder(maps);
    write_text(from, "the map");
    ASSERT_EQ(::symlink(maps.c_str(), (root + "/linked").c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(from.c_str(), &before), 0);
    for (const std::string& to : {maps + "/../maps/A.MAP", root + "/linked/A.MAP"}) {
        SCOPED_TRACE(to);
        responder.clear();
        file_journal copies("Test", maps);
        EXPECT_TRUE(copy_file_reported(from, to, &copies));
        copies.commit();
        struct stat after {};
        ASSERT_EQ(::stat(from.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written over";
        EXPECT_TRUE(list_files(maps, ".zel2-command-*").empty() && list_files(maps, "*.zel-kept-*").empty());
        EXPECT_TRUE(responder.shown().empty());
    }
}

TEST_F(game_open_test, a_game_file_that_cannot_be_read_says_what_is_wrong_with_it) {
    const std::string games = root + "/games";
    make_folder(games);
    write_text(games + "/Empty.OPS", "");
    make_folder(games + "/Folder.OPS");
    ASSERT_EQ(mkfifo((games + "/Pipe.OPS").c_str(), 0600), 0);
    struct row {
        const char* file;
        const char* says;
    };
    const row table[] = {
        {"Empty.OPS", "is empty: it holds no game"},
        {"Folder.OPS", "can not be read:  Is a directory"},
        {"Pipe.OPS", "can not be read:  Not a regular file"},
        {"Missing.OPS", "File or Path does not exist"},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.file);
        responder.clear();
        responder.answer_text(games + "/" + r.file);
        EXPECT_FALSE(open_saved_game());
        EXPECT_TRUE(responder.saw("Game File Error", r.says));
        EXPECT_FALSE(responder.saw("Could Not Find Map File"));
    }
}

TEST_F(game_open_test, an_info_page_index_that_cannot_be_read_is_said_so) {
    make_field_fixture();
    make_folder(root + "/games/Field.IPX"); // a folder where the index should be
    write_text(root + "/games/Field.T0", "Rules");
    responder.clear();
    ASSERT_TRUE(open_field());
    EXPECT_TRUE(responder.saw("Info-Page Index Not Read", "Field.IPX could not be read:  Is a directory"));
    EXPECT_EQ(ip_array[0].type, 'T') << "the page itself is there";
}

TEST_F(game_open_test, a_map_link_naming_a_pipe_or_a_device_is_a_missing_map) {
    const std::string games = root + "/games";
    make_folder(games);
    const std::string pipe = root + "/pipe.MAP";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& link : {pipe, std::string("/dev/zero"), std::string("/tmp/bad\x01name.MAP")}) {
        SCOPED_TRACE(link);
        write_game(games + "/Odd.OPS", link);
        responder.clear();
        responder.answer_text(games + "/Odd.OPS");
        responder.answer(box_answer::ok);    // "Could Not Find Map File"
        responder.answer_text(std::nullopt); // no other map chosen
        responder.answer(box_answer::yes);   // really cancel
        EXPECT_FALSE(open_saved_game());
        EXPECT_TRUE(responder.saw("Could Not Find Map File"));
    }
    EXPECT_FALSE(read_whole_file(pipe).has_value());
    EXPECT_FALSE(read_whole_file("/dev/zero").has_value());
}

// What an open leaves when it fails: the game, board and set that were there, whole.
TEST_F(game_open_test, a_failed_open_keeps_the_previous_game_map_and_set) {
    make_field_fixture();
    const std::string games = root + "/games";
    // Broken games of their own: a map that is nowhere, a damaged map, a damaged game.
    write_board(games + "/Wide.MAP", 6, 5);
    write_game(games + "/NoMap.OPS", games + "/Gone.MAP");
    write_game(games + "/BadMap.OPS", games + "/Bad.MAP");
    write_text(games + "/Bad.MAP", std::string("\xFD\x00\xD5Tiles\0", 9) + "\x01\x00");
    write_game(games + "/Cut.OPS", games + "/Wide.MAP");
    {
        auto bytes = read_whole_file(games + "/Cut.OPS");
        ASSERT_TRUE(bytes);
        bytes->resize(bytes->size() / 2);
        ASSERT_TRUE(write_file_atomic(games + "/Cut.OPS", *bytes));
    }
    free_symbol_set();
    free_map();
    new_game();

    struct row {
        const char* what;
        const char* game;
        std::vector<box_answer> boxes;
        std::vector<std::optional<std::string>> texts; // after the game's chooser answer
    };
    const std::string tiles = root + "/sets/Tiles.SET";
    const row table[] = {
        {"map missing, map chooser cancelled", "NoMap.OPS", {box_answer::ok}, {std::nullopt}},
        {"damaged map", "BadMap.OPS", {box_answer::ok}, {tiles}},
        {"damaged game", "Cut.OPS", {box_answer::ok}, {tiles}},
    };
    for (bool earlier_game : {true, false}) {
        free_symbol_set();
        free_map();
        new_game();
        current_game_path.clear();
        linked_map_path.clear();
        symbol_set_path.clear();
        if (earlier_game) {
            responder.clear();
            ASSERT_TRUE(open_field());
            game_modified = 0;
        }
        const std::string path_before = current_game_path, map_before = linked_map_path,
                          set_before = symbol_set_path;
        const std::size_t classes_before = game->class_array.size();
        for (const auto& r : table) {
            scripted_responder answers;
            answers.answer_text(games + "/" + r.game);
            for (auto a : r.boxes)
                answers.answer(a);
            for (const auto& t : r.texts)
                answers.answer_text(t);
            int windows_closed = 0;
            close_game_windows_hook = [&] { ++windows_closed; };
            EXPECT_FALSE(open_saved_game()) << r.what;
            close_game_windows_hook = nullptr;
            EXPECT_EQ(windows_closed, 0) << r.what << ": the kept game keeps its windows";
            EXPECT_EQ(current_game_path, path_before) << r.what;
            EXPECT_EQ(linked_map_path, map_before) << r.what;
            EXPECT_EQ(symbol_set_path, set_before) << r.what;
            EXPECT_EQ(game->class_array.size(), classes_before) << r.what;
            if (earlier_game) {
                EXPECT_EQ(board->map_columns, 4) << r.what << ": the earlier board";
                EXPECT_EQ(board->hex_piece_counts.size(), 12u) << r.what;
                EXPECT_EQ(symbols->piece_symbol_count, 3) << r.what;
                EXPECT_FALSE(symbols->strips[0][0].is_null()) << r.what;
                EXPECT_EQ(name_of(game->class_array[1].name), "Lost Owner") << r.what;
                EXPECT_EQ(game->game_turn, 2) << r.what;
            } else {
                EXPECT_FALSE(map_loaded()) << r.what << ": nothing loaded";
                EXPECT_EQ(symbols->piece_symbol_count, 0) << r.what;
            }
        }
    }
}

TEST_F(game_open_test, a_game_opened_from_its_autosave_copy_is_saved_under_its_own_name) {
    make_field_fixture();
    const std::string games = root + "/games";
    ASSERT_TRUE(copy_file_replacing(games + "/Field.OPS", games + "/Field-autosave.OPS"));
    responder.answer_text(games + "/Field-autosave.OPS");
    responder.answer(box_answer::ok);
    responder.answer_text(root + "/sets/Tiles.SET");
    ASSERT_TRUE(open_saved_game());
    EXPECT_EQ(current_game_path, games + "/Field.OPS");
}

TEST_F(game_open_test, a_recent_entry_whose_file_is_gone_asks_with_the_chooser) {
    make_field_fixture();
    recent_games[1] = root + "/games/Deleted.OPS";
    recent_game_to_open = 1;
    responder.answer_text(std::nullopt);
    EXPECT_FALSE(open_saved_game());
    EXPECT_EQ(responder.count("Select an ZEL Saved Game to Load"), 1);
}

TEST_F(game_open_test, a_chosen_map_is_saved_into_the_game) {
    make_field_fixture();
    const std::string games = root + "/games";
    write_game(games + "/Lost.OPS", games + "/Nowhere.MAP");
    free_symbol_set();
    free_map();
    new_game();
    responder.answer_text(games + "/Lost.OPS");
    responder.answer(box_answer::ok); // "Could Not Find Map File"
    responder.answer_text(games + "/FIELD.MAP");
    responder.answer(box_answer::ok); // "Could Not Find .SET File"
    responder.answer_text(root + "/sets/Tiles.SET");
    responder.answer(box_answer::ok); // "Updating New Links"
    ASSERT_TRUE(open_saved_game());
    EXPECT_TRUE(responder.saw("Could Not Find Map File", "Nowhere.MAP"));
    EXPECT_TRUE(responder.saw("Updating New Links", "The game file will now be saved with correct links."));
    auto bytes = read_whole_file(games + "/Lost.OPS");
    ASSERT_TRUE(bytes);
    const std::string head(bytes->begin() + 3,
                           bytes->begin() + 3 + static_cast<long>(linked_map_path.size()));
    EXPECT_EQ(head, games + "/FIELD.MAP");
}

TEST(game_open_paths, map_path_from_the_head_of_a_game) {
    struct row {
        std::string head;
        std::string map;
    };
    const row table[] = {
        {std::string("\xFD\x02\x09/games/A.MAP\0\xFE", 17), "/games/A.MAP"},
        {std::string("\xFD\x02\x09\0\xFE", 5), ""},
        {std::string("\x01\x02\xFE"
                     "OLDMAP.XYZ\xFE",
                     14),
         "/here/OLDMAP.MAP"},
        {std::string("\x01\x02\xFE"
                     "C:\\MAPS\\OLD\xFE",
                     15),
         "/here/OLD.MAP"},
        {std::string("\x01\x02\x03"), ""},
        // A path as this program stores it (the file system's UTF-8) and one of the old system's
        // code page (0xE9 is "é"), both read as the file system spells them.
        {std::string("\xFD\x02\x09") + "/gry łódź/A.MAP" + std::string("\0\xFE", 2), "/gry łódź/A.MAP"},
        {std::string("\xFD\x02\x09/jeux/\xE9t\xE9.MAP") + std::string("\0\xFE", 2), "/jeux/été.MAP"},
        // No cut at 260 bytes.
        {std::string("\xFD\x02\x09") + "/" + std::string(400, 'd') + "/A.MAP" + std::string("\0\xFE", 2),
         "/" + std::string(400, 'd') + "/A.MAP"},
    };
    for (const auto& r : table)
        EXPECT_EQ(map_path_from_game_head(r.head, "/here"), r.map) << r.map;
}

TEST(game_open_paths, the_autosave_ending_is_dropped_in_any_case) {
    const std::pair<const char*, const char*> table[] = {
        {"/g/Battle-AUTOSAVE.OPS", "/g/Battle.OPS"}, {"/g/Battle-autosave.ops", "/g/Battle.ops"},
        {"/g/Battle.OPS", "/g/Battle.OPS"},          {"/g/-AUTOSAVE.OPS", "/g/.OPS"},
        {"/g-AUTOSAVE/x.OPS", "/g-AUTOSAVE/x.OPS"},  {"/g/Battle-AUTOSAVE", "/g/Battle"},
    };
    for (const auto& [in, out] : table)
        EXPECT_EQ(path_without_autosave_suffix(in), out) << in;
}

TEST_F(game_open_test, piece_counts_per_hex_hold_more_than_a_byte) {
    board->hex_count = 4;
    for (int i = 0; i < 300; ++i)
        game->piece_array[static_cast<std::size_t>(add_piece())].location = 3;
    int pooled = add_piece();
    game->piece_array[static_cast<std::size_t>(pooled)].location = 1;
    game->piece_array[static_cast<std::size_t>(pooled)].flags = piece_flag_in_pool;
    game->piece_array[static_cast<std::size_t>(add_piece())].location = 77; // off the board
    rebuild_hex_piece_counts();
    EXPECT_EQ(board->hex_piece_counts, (std::vector<std::int32_t>{0, 0, 0, 300}));
}

TEST_F(game_open_test, yes_to_the_save_prompt_answers_saved_only_when_the_game_was_written) {
    make_field_fixture();
    struct row {
        const char* what;
        box_answer answer;
        std::optional<std::string> name;
        bool write_fails;
        int result;
    };
    const row table[] = {
        {"cancel", box_answer::cancel, {}, false, 0},
        {"no", box_answer::no, {}, false, 2},
        {"yes, chooser cancelled", box_answer::yes, std::nullopt, false, 0},
        {"yes, write fails", box_answer::yes, root + "/games/Saved.OPS", true, 0},
        {"yes, written", box_answer::yes, root + "/games/Saved.OPS", false, 1},
    };
    for (const auto& r : table) {
        scripted_responder answers;
        answers.answer(r.answer);
        if (r.answer == box_answer::yes) answers.answer_text(r.name);
        set_write_failure_after(r.write_fails ? 0 : -1);
        current_game_path = root + "/games/Old.OPS";
        EXPECT_EQ(confirm_save_current_game(), r.result) << r.what;
        EXPECT_EQ(edit_index, r.result) << r.what;
        set_write_failure_after(-1);
        if (r.write_fails) {
            EXPECT_EQ(current_game_path, root + "/games/Old.OPS") << r.what << ": the old name stays";
        }
    }
    EXPECT_TRUE(exists(root + "/games/Saved.OPS"));
}

} // namespace

namespace {
TEST_F(game_open_test, a_save_that_runs_out_of_room_keeps_the_old_file_and_the_unsaved_mark) {
    const std::string path = root + "/Room.OPS";
    current_game_path = path;
    ASSERT_TRUE(write_saved_game());
    const auto before = read_whole_file(path);
    ASSERT_TRUE(before && before->size() > 100);
    game_modified = 1;
    const int outcome = run_with_file_size_limit(static_cast<long long>(before->size() / 2), [&] {
        const bool written = write_saved_game();
        return (written ? 1 : 0) | (game_modified == 1 ? 0 : 2) | (responder.saw("Game File Error") ? 0 : 4);
    });
    EXPECT_EQ(outcome, 0) << "1: reported as written, 2: marked saved, 4: no box";
    EXPECT_EQ(read_whole_file(path), before);
}
} // namespace

namespace {
TEST_F(game_open_test, the_repair_list_names_only_pieces_every_viewer_may_know) {
    int c = add_class();
    game->class_array[static_cast<std::size_t>(c)].symbol = 0;
    const char* names[] = {"Stray", "Secret", "Pooled"};
    for (int i = 0; i < 3; ++i) {
        piece_struct& p = game->piece_array[static_cast<std::size_t>(add_piece())];
        set_name(p.name, names[i]);
        p.class_index = 9; // no such class
        p.location = 3;
    }
    game->piece_array[1].hidden = 2;
    game->piece_array[2].flags |= piece_flag_in_pool;
    game->piece_array[2].location = 0;
    responder.clear();
    repair_game_links();
    const shown_dialog* pieces = nullptr;
    for (const auto& d : responder.shown())
        if (d.kind == "list" && d.caption.find("nonexistent class") != std::string::npos) pieces = &d;
    ASSERT_NE(pieces, nullptr);
    EXPECT_NE(pieces->caption.find("3"), std::string::npos) << pieces->caption;
    EXPECT_EQ(pieces->text, "Stray\n2 hidden pieces");
}
} // namespace

namespace {
TEST_F(game_open_test, the_map_copy_takes_the_strips_the_set_has) {
    make_field_fixture();
    ASSERT_TRUE(open_field());
    // A set without mask symbols has no mask strips.
    symbols->mask_symbol_count = 0;
    for (const char* z : {"1", "2", "3"})
        ASSERT_TRUE(remove_file(root + "/sets/Tiles-M" + z + ".BMP"));
    const std::string moved = root + "/moved";
    ASSERT_TRUE(make_folder(moved));
    responder.clear();
    EXPECT_TRUE(copy_map_files_to_folder(moved));
    EXPECT_FALSE(responder.saw("File Copy Error"));
    for (const char* name : {"FIELD.MAP", "Tiles.SET", "Tiles-T1.BMP", "Tiles-U3.BMP"})
        EXPECT_TRUE(exists(moved + "/" + name)) << name;
    EXPECT_EQ(symbol_set_path, moved + "/Tiles.SET");
    // A strip of a kind the set has is needed.
    symbols->mask_symbol_count = 1;
    responder.clear();
    ASSERT_TRUE(make_folder(moved + "2"));
    EXPECT_FALSE(copy_map_files_to_folder(moved + "2"));
    EXPECT_TRUE(responder.saw("File Copy Error", "Tiles-M1.BMP (symbol file) Not Found!"));
}
} // namespace

namespace {
TEST_F(game_open_test, an_open_reads_the_game_file_once) {
    make_field_fixture();
    const std::string game_file = root + "/games/Field.OPS";
    int reads = 0;
    set_file_read_observer([&](const std::string& path) {
        if (path == game_file) ++reads;
    });
    const bool opened = open_field();
    set_file_read_observer(nullptr);
    ASSERT_TRUE(opened);
    EXPECT_EQ(reads, 1);
}
} // namespace
