#include "board_resize_files.h"

#include "data/file_journal.h"
#include "data/board.h"
#include "data/game_file.h"
#include "data/encodings.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/los_settings.h"
#include "data/map_file.h"
#include "data/message_boxes.h"
#include "data/records.h"
#include "data/saved_game.h"
#include "data/view_state.h"
#include "mainwin/view_geometry.h"
#include "platform/boxes.h"
#include "platform/files.h"

#include "mainwin/game_open.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <utility>

std::function<void(int)> resize_step_hook;

namespace {

void step(int n) {
    if (resize_step_hook) resize_step_hook(n);
}

std::string fingerprint(const byte_vector& bytes) {
    fingerprinter f;
    f.add(bytes.data(), bytes.size());
    return f.text();
}

} // namespace

std::string backup_path(const std::string& path) {
    const std::string bare = without_extension(path);
    return bare + "(BACKUP)" + path.substr(bare.size());
}

bool resize_board_and_files(const board_resize_request& r) {
    const std::string map_path = linked_map_path, game_path = current_game_path;
    const bool game_has_file = !game_path.empty() && path_is_readable_file(game_path);
    // Another program saved the game since: its work is not written over unasked. Asked with
    // nothing held, for as long as the user takes.
    std::optional<file_stamp> agreed;
    if (game_has_file) {
        const file_stamp seen = stamp_of_file(game_path);
        if (const auto answer = ask_if_game_file_changed(game_path)) {
            if (*answer != box_answer::yes) return false;
            agreed = seen;
        }
    }
    // From the check of the game file until both new files are in place, no other copy of the
    // program saves a game of this folder (nor of the map's), so the pair is never mixed with a
    // save made meanwhile.
    std::optional<folder_write_lock> game_folder, map_folder;
    game_folder.emplace(folder_of(game_path.empty() ? map_path : game_path));
    map_folder.emplace(folder_of(map_path));
    const auto refuse = [&](const std::string& text) {
        map_folder.reset();
        game_folder.reset();
        message_box("Board Not Resized", text, box_buttons::ok, box_icon::stop);
        return false;
    };
    if (game_folder->busy() || map_folder->busy())
        return refuse("Another copy of the program is writing the game or its map/board (" + last_file_error() +
                      ").  Please try again.");
    if (game_has_file && !game_file_may_be_replaced(game_path, agreed))
        return refuse("The game file was changed by another program while you were asked:\n\r   " + game_path +
                      "\n\rNothing was resized.  Please try again.");
    // Every file this command writes is kept as it stood, to be put back when it fails.
    const std::string command = "Adjust Board/Playing Area Size", record_folder = folder_of(game_path.empty() ? map_path : game_path);
    file_journal written(command, record_folder);
    // The backups are a part of their own: once the resized pair is about to go in place they are
    // the pair as it stands here, and what they replaced is not wanted back (a stop after that
    // leaves the note alone to decide, with no kept file of an older backup to offer beside it).
    file_journal backups(command, record_folder);
    auto give_up = [&] {
        roll_back_and_say(backups);
        roll_back_and_say(written);
        return false;
    };

    // Backups of the board and the game as they stand here; a failed one (reported) stops here
    // with nothing changed.
    if (!backups.note(backup_path(map_path))) return give_up();
    linked_map_path = backup_path(map_path);
    const bool map_kept = write_map_file();
    linked_map_path = map_path;
    if (!map_kept) return give_up();
    if (game_has_file &&
        (!backups.note(backup_path(game_path)) || !write_saved_game_file(backup_path(game_path))))
        return give_up();
    const auto old_map_bytes = read_whole_file(map_path);
    const auto old_game_bytes = game_has_file ? read_whole_file(game_path) : std::optional<byte_vector>{};

    // The board and game as they are, to come back to when the resized ones cannot be written.
    const board_state old_board = *board;
    const game_state old_game = *game;
    const std::int32_t old_view = view_origin_hex, old_spotter = los_check.spotter_hex,
                       old_target = los_check.target_hex;
    const std::uint8_t old_modified = game_modified;
    auto put_back = [&](const std::string& text) {
        *board = old_board;
        *game = old_game;
        view_origin_hex = old_view;
        los_check.spotter_hex = old_spotter;
        los_check.target_hex = old_target;
        game_modified = old_modified;
        mark_hex_outline_tables_not_built();
        // The files as they were first, then the folders let go: the user reads the box with
        // nothing held.
        give_up();
        map_folder.reset();
        game_folder.reset();
        message_box("Board Not Resized", text, box_buttons::ok, box_icon::stop);
        redraw_whole_view();
        return false;
    };
    const std::string as_they_were = ".  \n\rThe map/board and the game are as they were, on disk and here.";

    resize_board(r);
    // The history's records name the old hexes: it starts anew before anything is saved.
    clear_history();
    game_modified = 1;

    // Both new files, whole, beside the old ones.
    const byte_vector map_bytes = board_file_bytes();
    if (map_bytes.empty()) return put_back("The resized map/board could not be built" + as_they_were);
    std::optional<byte_vector> game_bytes;
    if (game_has_file) {
        game_bytes = saved_game_bytes();
        if (!game_bytes) return put_back("The resized game could not be built" + as_they_were);
    }
    file_replacement new_map(map_path);
    if (!new_map.ok() || !new_map.write(map_bytes))
        return put_back("The resized map/board could not be written to " + map_path + " (" +
                        last_file_error() + ")" + as_they_were);
    std::optional<file_replacement> new_game;
    if (game_has_file) {
        new_game.emplace(game_path);
        if (!new_game->ok() || !new_game->write(*game_bytes))
            return put_back("The resized game could not be written to " + game_path + " (" +
                            last_file_error() + ")" + as_they_were);
    }
    step(1);
    backups.commit();

    // The pair as it stands is kept, with what comes in its place, in the command's record: a stop
    // from here on is found by the next open, which knows a pair half in place from a whole one.
    if ((game_has_file && !written.note(game_path, fingerprint(*game_bytes))) ||
        !written.note(map_path, fingerprint(map_bytes)))
        return put_back("The map/board and the game as they stand could not be kept while they are replaced (" +
                        last_file_error() + ")" + as_they_were);
    step(2);
    if (game_has_file && !new_game->commit())
        return put_back("The resized game could not be put in place of " + game_path + " (" + last_file_error() +
                        ")" + as_they_were);
    step(3);
    // (The game on disk may be the resized one by now: the kept one goes back with the rest.)
    if (!new_map.commit())
        return put_back("The resized map/board could not be put in place of " + map_path + " (" +
                        last_file_error() + ")" + as_they_were);
    step(4);
    if (game_has_file) {
        remember_game_file(game_path);
        game_modified = 0;
    }
    written.commit();
    step(5);
    note_board_file_written();
    return true;
}
