/*
 * Keeps, per deck number, the card faces, three zoom bitmaps and back class of each deck, and
 * finds, loads, frees, removes and copies their files. After a game is read,
 * load_game_card_symbol_sets frees everything, settles the card set base and records each deck's
 * back class. It then calls load_card_symbol_set per deck, which locates the .SET file (asking the
 * user when needed), reads it through read_card_symbol_set_file and loads the three bitmaps with
 * load_card_bitmap. The card set base in game_settings is shared by all decks: card_deck_name
 * builds every file name from it, and once it is emptied names fall back to the saved game's path.
 */
#include "card_sets.h"

#include "data/file_journal.h"
#include "data/board.h"
#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/history_stream.h"
#include "data/message_boxes.h"
#include "data/records.h"
#include "data/symbol_set.h"
#include "platform/boxes.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/progress.h"

#include <algorithm>

std::vector<card_symbol_struct> card_symbol_tables[max_decks];
bitmap card_bitmaps[max_decks][3];
// Every deck starts with no back class (-1), as free_card_symbol_sets leaves it again.
std::int32_t card_back_class_table[max_decks] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
std::int32_t card_max_width[3] = {};
std::int32_t card_max_height[3] = {};
// The value is -1 rather than 0, so for an unloaded deck no symbol passes a "symbol < count" test
// such as the one in deck_card_back_symbol.
std::int32_t card_symbol_count[max_decks] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

bool valid_deck(int deck) {
    return deck >= 0 && deck < max_decks;
}

// The base every deck name starts from: the card set base, or beside the saved game.
std::string card_set_base() {
    if (!game_settings.card_set_base_path.empty()) return game_settings.card_set_base_path;
    return without_extension(current_game_path);
}

// The text of a file name before its last hyphen (a hyphen in the first character does not count).
std::string before_last_hyphen(const std::string& name) {
    const std::size_t at = name.rfind('-');
    // No hyphen, or one only at the start, keeps the whole name: "WAR-C3" gives "WAR", "A-B-C1"
    // gives "A-B", and "-C3" stays "-C3".
    if (at == std::string::npos || at == 0) return name;
    return name.substr(0, at);
}

// Base "WAR", n 3 and tail ".SET" give "WAR-C3.SET"; the base carries its folder, so the result
// does too.
std::string deck_file(const std::string& base, int n, const std::string& tail) {
    return base + "-C" + std::to_string(n) + tail;
}

} // namespace

std::string card_deck_name(int n) {
    return deck_file(card_set_base(), n, "");
}

bool read_card_symbol_set_file(const std::string& path, int deck) {
    // Here deck is 0-based (0..19), unlike the 1-based n of the loaders below; every early return
    // leaves the deck's table and count untouched.
    if (!valid_deck(deck)) return false;
    const auto found = find_file_case_blind(path);
    if (!found) return false;
    const std::optional<byte_vector> bytes = read_whole_file(*found);
    if (!bytes) return false;
    symbol_state set;
    if (!parse_symbol_set(*bytes, set)) return false;
    // A set without a card has no back: no deck can be made of it.
    if (set.piece_symbols.empty()) return false;
    std::vector<card_symbol_struct> cards = std::move(set.piece_symbols);
    // The largest sizes only ever grow, across every set read since the last
    // free_card_symbol_sets, so they cover the biggest card of all loaded decks.
    for (const card_symbol_struct& c : cards)
        for (int z = 0; z < 3; ++z) {
            card_max_width[z] = std::max(card_max_width[z], symbol_extent(c.left[z], c.right[z]) - 1);
            card_max_height[z] = std::max(card_max_height[z], symbol_extent(c.top[z], c.bottom[z]) - 1);
        }
    // The order file places each card; one that does not place every card once is reported and
    // the set keeps its file order.
    if (const auto order =
            read_symbol_order(*found, set.terrain_symbol_count, static_cast<int>(cards.size()))) {
        // Card i moves to position order[i]: with the order {2, 0, 1}, the file's first card
        // becomes card 2 and its second card becomes card 0.
        std::vector<card_symbol_struct> ordered(cards.size());
        for (std::size_t i = 0; i < cards.size(); ++i)
            ordered[static_cast<std::size_t>((*order)[i])] = cards[i];
        cards = std::move(ordered);
    }
    card_symbol_tables[deck] = std::move(cards);
    // The count is set together with the table, so for a loaded deck the two always agree.
    card_symbol_count[deck] = static_cast<std::int32_t>(card_symbol_tables[deck].size());
    return true;
}

bool load_card_bitmap(const std::string& path, int n, int z) {
    // n and z are 1-based here and stored at [n-1][z-1]; an index outside that range is refused
    // without a box.
    if (n < 1 || n > max_decks || z < 1 || z > 3) return false;
    const auto found = find_file_case_blind(path);
    if (!found) {
        message_box("Can Not Open File!", "The file:\n\r  " + path + "\n\ris either missing or damaged.",
                    box_buttons::ok, box_icon::stop);
        return false;
    }
    bitmap picture;
    if (!picture.load(*found)) {
        message_box("Can Not Open File!",
                    "The file:\n\r  " + *found + "\n\rcould not be read:  " + bitmap::last_load_error() + ".",
                    box_buttons::ok, box_icon::stop);
        return false;
    }
    card_bitmaps[n - 1][z - 1] = std::move(picture);
    return true;
}

bool load_card_symbol_set(int n) {
    if (n < 1 || n > max_decks) return false;
    std::string path = card_deck_name(n) + ".SET";
    const std::string game_folder = folder_of(current_game_path);
    // Each round first empties the base, so after the loop the base is rebuilt from whichever file
    // was found or picked.
    while (!find_file_case_blind(path)) {
        game_settings.card_set_base_path.clear();
        // On this system the drive is part of the folder: the game's folder is the one place left.
        if (!equal_ignoring_case(folder_of(path), game_folder)) {
            path = join_path(game_folder, file_name_of(path));
            if (find_file_case_blind(path)) break;
        }
        message_box(
            "File Not Found!",
            "The card deck symbol set file was not found.  \n\rPlease select the set to use, or cancel. "
            "\n\rNOTE:  All of the card symbol sets for a game \n\rMUST have the same name (prior to "
            "the last hyphen).",
            box_buttons::ok, box_icon::stop);
        file_chooser_request request;
        request.title = "Pick Symbol Set For Card Deck: " + std::to_string(n);
        request.filters = {{"Card Set Files (1-9) (*-C?.SET)", "*-C?.SET"},
                           {"Card Set Files (10-20) (*-C??.SET)", "*-C??.SET"},
                           {"All Files (*.*)", "*.*"}};
        request.start_folder = folder_of(path);
        request.start_name = file_name_of(path);
        const std::optional<std::string> chosen = choose_file(request);
        // Cancelling the chooser returns with the base still empty and the deck left unloaded.
        if (!chosen) return false;
        path = *chosen;
    }
    if (const auto found = find_file_case_blind(path)) path = *found;
    // The base is rebuilt only when it is empty: the file's folder plus its name before the last
    // hyphen, so picking WAR-C3 makes WAR the base every deck's name is built from.
    if (game_settings.card_set_base_path.empty())
        game_settings.card_set_base_path = join_path(folder_of(path), before_last_hyphen(base_name_of(path)));
    progress_window progress;
    progress.open("Loading Status", "Loading card symbol files.  Please wait...");
    // The set goes into the table of 0-based deck n-1.
    if (!read_card_symbol_set_file(path, n - 1)) {
        show_execution_message("Card SET file error.");
        return false;
    }
    // The progress bar shows 10 after the set, then 30, 50 and 70 after each of the three bitmaps.
    progress.set_position(10);
    const std::string name = card_deck_name(n);
    for (int z = 1; z <= 3; ++z) {
        if (!load_card_bitmap(name + std::to_string(z) + ".BMP", n, z)) {
            // A bitmap that fails unloads the deck again: an empty table with a count of -1 is
            // what check_card_symbol_loaded and the symbol count test read as having no set.
            card_symbol_tables[n - 1].clear();
            card_symbol_count[n - 1] = -1;
            return false;
        }
        progress.set_position(10 + 20 * z);
    }
    return true;
}

void free_card_symbol_sets() {
    for (int d = 0; d < max_decks; ++d) {
        card_symbol_tables[d].clear();
        card_symbol_count[d] = -1;
        card_back_class_table[d] = -1;
        for (bitmap& b : card_bitmaps[d])
            b = bitmap();
    }
    // The largest card is of the sets loaded now, not of an earlier game's.
    for (int z = 0; z < 3; ++z)
        card_max_width[z] = card_max_height[z] = 0;
}

void load_game_card_symbol_sets(bool may_hold_cards) {
    // Everything of the previous game is freed first, so a deck not found below stays unloaded and
    // keeps a back class of -1.
    free_card_symbol_sets();
    if (!may_hold_cards) {
        game_settings.card_set_base_path.clear(); // as when every card is removed
        return;
    }
    const auto& classes = game->class_array;
    auto live_card_class = [](const class_struct& c) {
        // Free and end slots are not classes; only a slot in use whose class is a card counts.
        return c.symbol != class_free && c.symbol != class_end && c.is_card();
    };
    // A game with no live card class has its leftover cards, decks and hands removed instead.
    if (std::none_of(classes.begin(), classes.end(), live_card_class)) {
        remove_all_cards();
        return;
    }
    // Where the sets are: the card set base, else the same name beside the saved game.
    const std::string base = game_settings.card_set_base_path;
    // Only deck 1's set file is probed. When it is missing under the base, the base's file name is
    // tried in the game's folder; failing that, the base is emptied so that names fall back to the
    // game's own path.
    if (!base.empty() && !find_file_case_blind(deck_file(base, 1, ".SET"))) {
        const std::string beside = join_path(folder_of(current_game_path), file_name_of(base));
        game_settings.card_set_base_path = find_file_case_blind(deck_file(beside, 1, ".SET")) ? beside : "";
    }
    // Every deck number in use, each with the first class of that deck as its back.
    for (int d = 0; d < max_decks; ++d) {
        // The back is the first live card class, in array order, whose value_types[1] is d; a deck
        // number with no such class is skipped and keeps -1.
        const auto back =
            std::find_if(classes.begin(), classes.end(), [d, &live_card_class](const class_struct& c) {
                return live_card_class(c) && c.value_types[1] == d;
            });
        if (back == classes.end()) continue;
        card_back_class_table[d] = static_cast<std::int32_t>(back - classes.begin());
        // load_card_symbol_set takes the 1-based deck number; a failure is reported for that deck
        // and the loop goes on to the next one.
        if (!load_card_symbol_set(d + 1))
            message_box("Card Deck Not Loaded",
                        "The card symbol set of deck " + std::to_string(d + 1) + " (" +
                            card_deck_name(d + 1) +
                            ".SET) could not be loaded.\n\rIts cards are shown by name only.",
                        box_buttons::ok, box_icon::exclamation);
    }
}

bool check_card_symbol_loaded(int class_index) {
    const auto& classes = game->class_array;
    // An index outside the class array gives false without any message.
    if (class_index < 0 || static_cast<std::size_t>(class_index) >= classes.size()) return false;
    const class_struct& c = classes[static_cast<std::size_t>(class_index)];
    const int deck = c.value_types[1];
    if (!valid_deck(deck) || card_symbol_tables[deck].empty()) {
        show_execution_message("Error: Decknum not initialized!");
        return false;
    }
    // A negative symbol, or one past the deck's last card, also gives false, but without a
    // message.
    return c.symbol >= 0 && static_cast<std::size_t>(c.symbol) < card_symbol_tables[deck].size();
}

bool remove_all_cards() {
    auto& g = *game;
    bool removed = false;
    for (piece_struct& p : g.piece_array)
        if (p.location != location_end && p.location != location_free && p.is_card()) {
            p.location = location_free;
            p.value_types[0] = 0;
            removed = true;
        }
    for (class_struct& c : g.class_array)
        if (c.symbol != class_end && c.symbol != class_free && c.is_card()) {
            c.value_types[0] = 0;
            c.symbol = class_free;
            removed = true;
        }
    auto& pools = g.pool_array;
    // The last pool is never examined or removed. i advances only past a kept pool, because after
    // an erase the next pool has moved into slot i.
    for (std::size_t i = 0; i + 1 < pools.size();) {
        const pool_struct& p = pools[i];
        const bool card_pool =
            p.piece_count != class_free && (p.type == pool_type_hand || p.type == pool_type_deck);
        if (!card_pool) {
            ++i;
            continue;
        }
        removed = true;
        const auto index = static_cast<std::int32_t>(i);
        // A pool piece's location is its pool's index, so the erased pool's pieces are freed and
        // every later pool's pieces shift down by one to match the erase: erasing pool 1 frees its
        // pieces and moves pool 2's pieces to 1 and pool 3's to 2.
        for (piece_struct& piece : g.piece_array) {
            if (!piece.in_pool() || piece.location == location_end || piece.location == location_free)
                continue;
            if (piece.location == index)
                piece.location = location_free;
            else if (piece.location > index && piece.location < location_end)
                --piece.location;
        }
        pools.erase(pools.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The base is emptied even when nothing was removed.
    game_settings.card_set_base_path.clear();
    if (removed) {
        rebuild_hex_piece_counts(); // cards that lay on the board no longer count in their hexes
        clear_history();
    }
    return removed;
}

namespace {
// A source file that does not exist counts as success, so a missing .SDX or bitmap is simply
// skipped; only a copy that fails gives false.
bool copy_if_there(const std::string& from, const std::string& to, file_journal& journal) {
    auto found = find_file_case_blind(from);
    return !found || copy_file_reported(*found, to, &journal);
}
} // namespace

bool copy_card_symbol_files(const std::string& old_base, const std::string& new_game_path, file_journal* outer) {
    const std::string new_base = without_extension(new_game_path);
    progress_window progress;
    // Every deck's files, or none: a failed copy takes back those made before it.
    file_journal copies(outer);
    for (int n = 1; n <= max_decks; ++n) {
        const std::string from = old_base + "-C" + std::to_string(n);
        const std::string to = new_base + "-C" + std::to_string(n);
        // A deck is found by its .SET file alone; a deck without one is skipped, even when its
        // other files exist.
        if (!find_file_case_blind(from + ".SET")) continue;
        // The window opens at the first deck found, so a game without card sets shows none.
        if (!progress.is_open())
            progress.open("Save Game To New Folder Action", "Copying card symbol files.  Please wait...");
        // The first failure (reported) ends the copying: the game stays on the old sets.
        if (!copy_if_there(from + ".SET", to + ".SET", copies) || !copy_if_there(from + ".SDX", to + ".SDX", copies)) {
            roll_back_and_say(copies);
            return false;
        }
        progress.set_position(10);
        for (int z = 1; z <= 3; ++z) {
            if (!copy_if_there(from + std::to_string(z) + ".BMP", to + std::to_string(z) + ".BMP", copies)) {
                roll_back_and_say(copies);
                return false;
            }
            // For each deck the bar shows 10 after the set and .SDX files, then 30, 60 and 90
            // after each bitmap.
            progress.set_position(30 * z);
        }
    }
    progress.close();
    // Only once every deck has been copied is the journal committed and the base moved to the new
    // game's name, after which card_deck_name builds names beside the new game.
    copies.commit();
    game_settings.card_set_base_path = new_base;
    return true;
}
