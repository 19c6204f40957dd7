// Shared set-up for the tests: every case starts from an empty game, board and symbol set.
#pragma once

#include "data/board.h"
#include "data/history_records.h"
#include "data/options.h"
#include "data/records.h"
#include "data/symbols.h"
#include "data/game_file.h"
#include "mainwin/settings_files.h"
#include "play/placement.h"
#include "platform/responder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sys/types.h>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

// A temporary folder for one test, removed afterwards.
std::string make_temp_folder();

// The settings a test program starts with, whatever an earlier test of the same program left:
// the program's and the settings folder (one new folder of the test's own, also for
// set_default_dirs()), no recent game, no default folders, the preferences' defaults.
inline void use_fresh_settings() {
    const std::string folder = make_temp_folder() + "/";
    program_folder = settings_folder = program_folder_override = folder;
    for (auto& r : recent_games)
        r.clear();
    recent_game_to_open = -1;
    default_paths = {};
    decode_preferences({}, screen_rect{0, 0, 1024, 768}); // every preference byte at its default
    preferences = preferences_struct{};
    window_maximized = false;
    info_panel_height = info_panel_width = -1;
}

// The base of every test that reads or changes the settings globals.
class fresh_settings_test : public ::testing::Test {
protected:
    void SetUp() override { use_fresh_settings(); }
};

class fresh_game_test : public fresh_settings_test {
protected:
    void SetUp() override {
        fresh_settings_test::SetUp();
        free_symbol_set();
        free_map();
        // A new game keeps the turn and the status dots of the last one (and writes the turn into
        // the history's header): each test starts without them.
        game->game_turn = 0;
        for (auto& d : game->status_dots) d = status_dot_struct{};
        new_game();
        game->player_count = 1;
        game_modified = 0;
        auto_edit_new_pieces = 0; // no piece editor opens unasked for a new piece
        placement_list.clear();
        operation_mode = 0;
    }
    scripted_responder responder;
};

// An empty board of columns x rows hexes (no pieces counted), for the tests of play on it.
inline void make_plain_board(int columns, int rows, int grid_type = 1) {
    board->grid_type = static_cast<std::uint8_t>(grid_type);
    board->map_columns = columns;
    board->map_rows = rows;
    board->hex_count = columns * rows;
    board->hex_array.assign(static_cast<std::size_t>(board->hex_count), hex_struct{});
    board->hex_piece_counts.assign(static_cast<std::size_t>(board->hex_count), 0);
}

inline std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> v;
    for (int b : list)
        v.push_back(static_cast<std::uint8_t>(b));
    return v;
}

// Where a test keeps a screenshot of what a user would see: a folder of the test's own.
inline std::string screenshot_path(const std::string& name) {
    return make_temp_folder() + "/" + name;
}

// Forks a child for a test, as fork() does. The parent's threads are not in the child: the
// library's pool of threads is emptied first, so that work the child hands to it (large pictures
// are converted and scaled there) gets threads of the child's own. The child is ended after
// `seconds` unless it sets a limit of its own.
pid_t fork_for_test(unsigned seconds = 300);
// Empties the library's pool of threads and waits until its threads have left the process.
void let_pool_threads_go();

// Runs `body` in a child process whose files cannot grow past `size_limit` (a real short
// write, as on a full disk) and gives its exit code; -1 when the child did not end normally.
int run_with_file_size_limit(long long size_limit, const std::function<int()>& body);

// Runs `body` in a child process that is ended after `seconds` (for what might block forever)
// and gives its exit code; -1 when the child did not end normally (it was stopped by the limit).
int run_with_time_limit(unsigned seconds, const std::function<int()>& body);

// Runs `body` in a child process that cannot write into `folder` (as another user where the
// tests run as root, else with the folder made read-only meanwhile) and gives its exit code.
int run_unable_to_write(const std::string& folder, const std::function<int()>& body);

// The undo rule of the tests about what undo puts back rather than who must agree to it.
struct undo_target;
inline bool every_owner_agrees(const undo_target&) {
    return true;
}

// The codes of the game's history records, in order (empty when the history cannot be walked).
inline std::vector<int> history_codes() {
    std::vector<int> v;
    if (auto records = walk_history(game->history_stream))
        for (const auto& r : *records)
            v.push_back(r.code);
    return v;
}

// Everything an edit could change of the game's records (classes, pieces, flips, stack
// definitions, pools with their counts) and its history, as bytes: equal before and after when
// nothing changed.
inline std::string game_records_snapshot() {
    std::ostringstream s;
    auto bytes = [&s](const auto& field) { s.write(reinterpret_cast<const char*>(&field), sizeof field); };
    for (const class_struct& c : game->class_array) {
        bytes(c.name);
        bytes(c.symbol);
        bytes(c.owner);
        bytes(c.hidden_symbol);
        bytes(c.values);
        bytes(c.value_types);
        bytes(c.facing_set);
    }
    for (const piece_struct& p : game->piece_array) {
        bytes(p.name);
        bytes(p.class_index);
        bytes(p.values);
        bytes(p.value_types);
        bytes(p.hidden);
        bytes(p.location);
        bytes(p.flags);
    }
    for (const flip_struct& f : game->flip_array) {
        bytes(f.parent);
        bytes(f.flip_class);
    }
    for (const stack_def_struct& d : game->stack_def_array) {
        bytes(d.stack_symbol);
        bytes(d.required_class);
        bytes(d.owner);
        bytes(d.minimum_pieces);
    }
    for (const pool_struct& p : game->pool_array) {
        bytes(p.name);
        bytes(p.type);
        bytes(p.owner);
        bytes(p.location);
        bytes(p.piece_count);
    }
    s << std::string(game->history_stream.begin(), game->history_stream.end());
    return s.str();
}
