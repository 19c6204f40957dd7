// Writes the seed corpora of the fuzz targets with the program's own writers:
// make_seeds <folder> makes <folder>/<target>/... for each target.
#include "target_support.h"

#include "app/demo_game.h"

#include "data/board.h"
#include "data/game_file.h"
#include "data/map_file.h"
#include "data/records.h"
#include "data/saved_game.h"
#include "data/symbol_set.h"
#include "data/symbols.h"
#include "data/history_stream.h"
#include "mainwin/settings_files.h"
#include "data/alliances.h"
#include "platform/files.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>

namespace {
// The folder is made before writing. A failed write is reported on stderr, and the run goes on.
void put(const std::string& folder, const std::string& name, const byte_vector& bytes) {
    make_folder(folder);
    if (!write_file_atomic(join_path(folder, name), bytes)) std::fprintf(stderr, "cannot write %s\n", name.c_str());
}

// Places the symbol at cell `index` of a strip, for three zoom levels scaled by z + 1. For index
// 1, width 20 and z = 1: w = 40, left 40, right 79, bottom 39.
symbol_struct symbol(const char* name, int index, int width, int height, int mask) {
    symbol_struct s;
    set_name(s.name, name);
    for (int z = 0; z < 3; ++z) {
        int w = width * (z + 1), h = height * (z + 1);
        s.left[z] = index * w;
        s.right[z] = index * w + w - 1;
        s.top[z] = 0;
        s.bottom[z] = h - 1;
    }
    s.mask = mask;
    return s;
}

// Makes five terrain symbols, two piece symbols and one mask, with counts equal to the list sizes.
// The mask argument goes only to the second piece symbol.
symbol_state small_set(int mask_of_second_piece) {
    symbol_state s;
    const char* terrain[] = {"Clear", "Woods", "Hills", "Town", "Water"};
    for (int i = 0; i < 5; ++i) s.terrain_symbols.push_back(symbol(terrain[i], i, 20, 20, 0));
    s.piece_symbols = {symbol("Infantry", 0, 16, 12, 0), symbol("Armour", 1, 16, 12, mask_of_second_piece)};
    s.mask_symbols = {symbol("Hex", 0, 20, 20, 0)};
    s.terrain_symbol_count = 5;
    s.piece_symbol_count = 2;
    s.mask_symbol_count = 1;
    // The terrain strip is one pixel wider and taller than its five cells (at z = 0, 101 by 21 for
    // five 20 by 20 cells). The piece and mask strips are exactly their cells' size.
    for (int z = 0; z < 3; ++z) {
        s.strip_width[0][z] = 5 * 20 * (z + 1) + 1;
        s.strip_height[0][z] = 20 * (z + 1) + 1;
        s.strip_width[1][z] = 2 * 16 * (z + 1);
        s.strip_height[1][z] = 12 * (z + 1);
        s.strip_width[2][z] = 20 * (z + 1);
        s.strip_height[2][z] = 20 * (z + 1);
    }
    s.hex_shape = 1;
    return s;
}

// Builds a 6 by 4 board of 24 hexes with terrain h % 5 and elevation h % 3.
board_state small_board(int grid_type) {
    board_state b;
    b.map_columns = 6;
    b.map_rows = 4;
    b.hex_count = 24;
    b.grid_type = static_cast<std::uint8_t>(grid_type);
    b.hex_array.resize(24);
    for (int h = 0; h < 24; ++h) {
        b.hex_array[h].terrain = h % 5;
        b.hex_array[h].elevation = h % 3;
    }
    placename_struct town;
    town.hex = 7;
    town.terrain = 3;
    set_name(town.name, "Ham");
    town.font_size[0] = town.font_size[1] = town.font_size[2] = 8;
    town.label_position[0] = town.label_position[1] = town.label_position[2] = 5;
    town.style = 1;
    // Each list entry sets a bit in its own hex's flags: bit 2 for hex 7 (place name), 4 for hex
    // 3, 8 for hex 9 and 1 for hex 10.
    b.hex_array[7].flags |= 2;
    b.placename_array = {town, placename_struct{}};
    hexside_struct side;
    side.hex = 3;
    side.type = 0;
    side.sides = 5;
    b.hex_array[3].flags |= 4;
    b.hexside_array = {side, hexside_struct{}};
    hexline_type_struct river;
    river.colour = 4;
    river.pen_width[0] = 1;
    river.pen_width[1] = 2;
    river.pen_width[2] = 3;
    set_name(river.name, "River");
    river.style = 1;
    b.hexline_type_array = {river, hexline_type_struct{}};
    hex_overlay_struct overlay;
    overlay.hex = 9;
    overlay.terrain = 1;
    b.hex_array[9].flags |= 8;
    b.hex_overlay_array = {overlay, hex_overlay_struct{}};
    // The sheet spans columns 0 to 5 and rows 0 to 3, the whole board.
    board_struct sheet;
    sheet.last_column = 5;
    sheet.last_row = 3;
    set_name(sheet.name, "Sheet A");
    sheet.flags = 1;
    sheet.column_origin = 1;
    sheet.row_origin = 1;
    sheet.column_label_width = 2;
    sheet.row_label_width = 2;
    b.board_array = {sheet, board_struct{}};
    hexline_struct line;
    line.hex = 10;
    line.type = 0;
    line.directions_1 = 3;
    b.hex_array[10].flags |= 1;
    b.hexline_array = {line, hexline_struct{}};
    // Both counts are 2, the list sizes including their closing records.
    b.hexside_count = 2;
    b.hexline_count = 2;
    return b;
}

// The first seed is the history stream as it stands right after fuzz_begin. The second comes after
// four pieces are added on hexes 0 to 3 and one record of each kind is appended.
void history_seeds(const std::string& root) {
    std::string folder = join_path(root, "fuzz_history");
    fuzz_begin();
    put(folder, "empty", game->history_stream);
    for (int i = 0; i < 4; ++i) {
        int p = add_piece();
        game->piece_array[static_cast<std::size_t>(p)].location = i;
    }
    clear_history();
    std::int32_t pieces[] = {0, 1, -1};
    std::int32_t path[] = {3, 4, 63000};
    append_move_record(pieces, path, history_end_offset());
    append_add_piece_record(2, 0, 0, 0, 5);
    append_piece_order_record(1, 3);
    append_remove_piece_record(3, 2, 0, 0);
    // The comment text carries the raw bytes 0xFE and 0xFD.
    append_comment_record(0, "A comment with \xFE and \xFD inside");
    int rolls[] = {3, 6};
    append_die_roll_record(6, rolls);
    put(folder, "records", game->history_stream);
}

// write_saved_game writes to current_game_path, so the path is set before each call. Its result is
// not checked.
void game_seeds(const std::string& root) {
    std::string folder = join_path(root, "fuzz_saved_game");
    make_folder(folder);
    fuzz_begin();
    current_game_path = join_path(folder, "empty.OPS");
    write_saved_game();

    fuzz_begin();
    player_struct red, blue, end;
    set_name(red.name, "Red");
    set_name(blue.name, "Blue");
    blue.flags = 1 | 4;
    game->player_array = {red, blue, end};
    // Two players plus an end record, so player_count is 3.
    game->player_count = 3;
    reset_alliance_table(2);
    const char* class_names[] = {"Rifles", "Tanks", "Guns"};
    for (int i = 0; i < 3; ++i) {
        int c = add_class();
        class_struct& k = game->class_array[static_cast<std::size_t>(c)];
        set_name(k.name, class_names[i]);
        k.symbol = i % 2;
        k.owner = static_cast<std::uint8_t>(i % 2);
        k.value_types[0] = 1;
        k.values[0] = {0, 0, 0, static_cast<std::uint8_t>(i + 3)};
    }
    pool_struct reserve, pool_end;
    set_name(reserve.name, "Reserve");
    reserve.piece_count = 1;
    reserve.owner = 1;
    game->pool_array = {reserve, pool_end};
    // Piece 5 goes into the pool, which holds one piece. The others sit on hexes 0, 3, 6, 9 and
    // 12.
    for (int i = 0; i < 6; ++i) {
        int p = add_piece();
        piece_struct& q = game->piece_array[static_cast<std::size_t>(p)];
        q.class_index = i % 3;
        q.location = i == 5 ? 0 : i * 3;
        q.flags = i == 5 ? piece_flag_in_pool : 0;
        q.hidden = static_cast<std::uint8_t>(i % 3);
        set_name(q.name, std::string("Unit ") + std::to_string(i));
    }
    turn_name first, second;
    set_name(first.text, "Set-up");
    set_name(second.text, "Turn 1");
    game->turn_names = {first, second, turn_name{}};
    set_name(game->class_value_names[0], "Strength");
    clear_history();
    std::int32_t moving[] = {0, -1};
    std::int32_t path[] = {4, 5, 63000};
    append_move_record(moving, path, history_end_offset());
    current_game_path = join_path(folder, "two_players.OPS");
    write_saved_game();
}

// Writes one map per grid type: grid1.MAP, grid2.MAP and grid3.MAP.
void board_seeds(const std::string& root) {
    std::string folder = join_path(root, "fuzz_map_file");
    for (int grid = 1; grid <= 3; ++grid)
        put(folder, "grid" + std::to_string(grid) + ".MAP", map_file_bytes(small_board(grid), "DEMO"));
}

void set_seeds(const std::string& root) {
    std::string folder = join_path(root, "fuzz_symbol_set");
    // The second piece symbol's mask is 0 in one seed and 300 in the other. 300 does not fit in a
    // byte.
    put(folder, "one_byte_masks.SET", symbol_set_file_bytes(small_set(0), 1));
    put(folder, "wide_masks.SET", symbol_set_file_bytes(small_set(300), 2));
    std::string order = join_path(root, "fuzz_symbol_order");
    std::string lines = "\x05\x02\n1\n2\n3\n4\n5\n2\n1\n";
    put(order, "order.SDX", byte_vector(lines.begin(), lines.end()));
    // A deck's card set: the length of its order file, the order file (one line per terrain
    // symbol, then a place per card), then the set.
    std::string deck_order = "x\nx\n3\n1\n2\n";
    // The first byte is the order file's length. "x\nx\n3\n1\n2\n" is 10 bytes, and fuzz_card_set
    // splits the input by that byte.
    byte_vector deck{static_cast<std::uint8_t>(deck_order.size())};
    deck.insert(deck.end(), deck_order.begin(), deck_order.end());
    const byte_vector set = symbol_set_file_bytes(small_set(0), 1);
    deck.insert(deck.end(), set.begin(), set.end());
    put(join_path(root, "fuzz_card_set"), "deck.bin", deck);
    // An info-page index of two records: ';', slot, name length, four base-250 pairs, name.
    const byte_vector index = {';', 0, 5, 0, 10, 0, 20, 2, 140, 1, 230, 'R', 'u', 'l', 'e', 's',
                               ';', 3, 0, 0, 59, 0, 59, 0, 150, 0, 150};
    put(join_path(root, "fuzz_info_page_index"), "pages.IPX", index);
    // Class lines: delimited by ',' (the first byte), and one fixed-width line (first byte 0).
    const std::string class_lines = ",Rifles,12,1,-5,2,ABCDE,3,Yes,0,,0,,0,,0,,0,,1,30000,0\nGuns,3,1,4,0,,0,,0,,0,,0,,0,,0,,200,7,0\n";
    put(join_path(root, "fuzz_class_import"), "delimited.txt", byte_vector(class_lines.begin(), class_lines.end()));
    // The leading 0 byte selects fixed widths. The loop adds six "0     " fields, one for each k
    // from 2 to 7.
    std::string fixed = std::string(1, '\0') + "Guns                        311  -203    1";
    for (int k = 2; k < 8; ++k)
        fixed += "0     ";
    fixed += "    030001  0\n";
    put(join_path(root, "fuzz_class_import"), "fixed.txt", byte_vector(fixed.begin(), fixed.end()));
    // A version-1 game: title, link, turn and two classes (the second the end record), value
    // names, one piece and the end record, value names, a player, a history, a pool, contents,
    // a stack definition and the symbols per hex.
    byte_vector v1 = {'B', 0xFE, 'M', 0xFE, 0, 3};
    // Each class is 26 bytes: a symbol byte, a 12-byte name starting with `letter`, 12 bytes
    // alternating 0 and 1, then 0.
    auto klass = [&v1](int symbol, char letter) {
        v1.push_back(static_cast<std::uint8_t>(symbol));
        for (int i = 0; i < 12; ++i)
            v1.push_back(i == 0 ? static_cast<std::uint8_t>(letter) : 0);
        for (int k = 0; k < 12; ++k)
            v1.push_back(static_cast<std::uint8_t>(k % 2));
        v1.push_back(0);
    };
    klass(5, 'R');
    klass(0, 0);
    v1.push_back(0xFE);
    // Pushes 48 bytes with 'N' at offsets 0, 8, …, 40, then 0xFE.
    auto names = [&v1] {
        for (int k = 0; k < 48; ++k)
            v1.push_back(k % 8 == 0 ? 'N' : 0);
        v1.push_back(0xFE);
    };
    names();
    // Writes two 22-byte piece records.
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 22; ++k)
            v1.push_back(static_cast<std::uint8_t>(k == 1 ? 12 : k == 19 ? 4 : 0));
    v1.push_back(0xFE);
    names();
    for (int k = 0; k < 24; ++k)
        v1.push_back(k == 0 ? 'A' : 0);
    v1.insert(v1.end(), {0xFE, 1, 2, 0xFE});
    for (int k = 0; k < 28; ++k)
        v1.push_back(k == 0 ? 'D' : k == 13 ? 1 : 0);
    v1.insert(v1.end(), {0xFE, 0, 1, 0xFE});
    v1.insert(v1.end(), {4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 4});
    put(join_path(root, "fuzz_version1_game"), "game.OPS", v1);
    // A version-1 history: a header of three pieces (numbers offset by 20), a move, a combat, a
    // die roll and a comment.
    const byte_vector history = {20, 20, 20, 20, 20, 27, 20, 21, 20, 29, 20, 20,
                                 0, 20, 20, 16, 20, 20, 17, 13, 12, 16, 20, 27,
                                 1, 20, 20, 8, 20, 22, 18, 6, 23, 25, 7, 'H', 'i'};
    put(join_path(root, "fuzz_version1_history"), "history.bin", history);
    // A version-1 symbol set of cells 2, 3 and 4 with one terrain and one piece symbol, behind
    // the two length bytes the target splits by (.SET 7 bytes, .TER 34 bytes).
    byte_vector v1_set = {7, 34, 2, 3, 4, 'S', 'e', 't', 0};
    const byte_vector v1_terrain_head = {'{', 'C', ':'};
    v1_set.insert(v1_set.end(), v1_terrain_head.begin(), v1_terrain_head.end());
    v1_set.insert(v1_set.end(), 4, 2);
    v1_set.push_back(9);
    v1_set.insert(v1_set.end(), 9, 3);
    v1_set.push_back(9);
    v1_set.insert(v1_set.end(), 16, 4);
    v1_set.insert(v1_set.end(), {'{', 'I', ':', 1, 1, 5, '[', 1, 1, 6, '(', 1, 1, 7});
    put(join_path(root, "fuzz_version1_symbols"), "set.bin", v1_set);
    // A version-1 map of 2 x 1 hexes with a place name, a hexside and its type, an overlay, a map
    // sheet and a hexline.
    const byte_vector v1_map = {'M', '{', 2, 1, 0xFE, 'X', '.', 'S', 'Y', 'M', ':', 1, 0, 0, 2, 0, 128, 0xFE,
                                0, 1, 2, 'T', 'o', 'w', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0xFE,
                                0, 0, 11, 0xFE,
                                25, 1, 2, 3, 'R', 'o', 'a', 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0xFE,
                                0, 1, 5, 150, 0, 0, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE,
                                'A', '1', 0, 0, 2, 0, 0, 1, 0xFE, 1, 1, 0xFE,
                                0, 1, 0, 144, 0xFE, 3, 18, 0, 2};
    put(join_path(root, "fuzz_version1_map"), "map.bin", v1_map);
}
// The demo game's three files go to the targets of their readers.
void demo_seeds(const std::string& root) {
    std::string folder = join_path(root, "demo");
    fuzz_begin();
    // If the demo game cannot be made, there are no demo seeds. A file that cannot be read back is
    // skipped.
    if (!make_demo_game(folder)) return;
    for (const auto& [file, target] : {std::pair{"Demo.OPS", "fuzz_saved_game"}, std::pair{"Demo.MAP", "fuzz_map_file"},
                                       std::pair{"Demo.SET", "fuzz_symbol_set"}}) {
        auto bytes = read_whole_file(join_path(folder, file));
        if (bytes) put(join_path(root, target), file, *bytes);
    }
}

void settings_seeds(const std::string& root) {
    std::string folder = join_path(root, "fuzz_settings_files");
    byte_vector prefs = encode_preferences();
    // Each settings seed starts with its own leading byte (0, 1 or 2) before the file body.
    prefs.insert(prefs.begin(), 0);
    put(folder, "preferences", prefs);
    std::string recent = std::string("\x01") + "/games/Battle.OPS" + '\0' + "/games/Other.OPS" + '\0';
    put(folder, "recent", byte_vector(recent.begin(), recent.end()));
    std::string dirs = "\x02/pics/;/sounds/;;/players/;/video/;";
    put(folder, "folders", byte_vector(dirs.begin(), dirs.end()));
}
} // namespace

int main(int argc, char** argv) {
    // Without a folder argument, prints the usage and exits with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    QGuiApplication app(argc, argv); // the demo game draws its symbols with fonts
    std::string root = argv[1];
    // demo_seeds runs last, after all the hand-built seeds.
    history_seeds(root);
    game_seeds(root);
    board_seeds(root);
    set_seeds(root);
    settings_seeds(root);
    demo_seeds(root);
    return 0;
}
