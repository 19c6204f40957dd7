#include "board_resize_files.h"

#include "data/board.h"
#include "data/game_file.h"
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

#include <cstdio>
#include <optional>
#include <sstream>

std::function<void(int)> resize_step_hook;

namespace {

constexpr const char* note_head = "ZEL2 board resize";

void step(int n) {
    if (resize_step_hook) resize_step_hook(n);
}

// A fingerprint of a file's bytes (FNV-1a), to tell the old file from the new one.
std::string fingerprint(const byte_vector& bytes) {
    std::uint64_t h = 1469598103934665603ULL;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ULL;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx-%llu", static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(bytes.size()));
    return text;
}

std::string fingerprint_of_file(const std::string& path) {
    const auto bytes = read_whole_file(path);
    return bytes ? fingerprint(*bytes) : std::string("none");
}

struct resize_note {
    std::string game, map, game_backup, map_backup;
    std::string game_old, game_new, map_old, map_new;
};

byte_vector note_bytes(const resize_note& n) {
    const std::string text = std::string(note_head) + "\n" + n.game + "\n" + n.map + "\n" + n.game_backup +
                             "\n" + n.map_backup + "\n" + n.game_old + " " + n.game_new + "\n" + n.map_old +
                             " " + n.map_new + "\n";
    return byte_vector(text.begin(), text.end());
}

std::optional<resize_note> read_note(const std::string& path) {
    const auto bytes = read_whole_file(path);
    if (!bytes) return std::nullopt;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    std::string head;
    resize_note n;
    if (!std::getline(in, head) || head != note_head || !std::getline(in, n.game) ||
        !std::getline(in, n.map) || !std::getline(in, n.game_backup) || !std::getline(in, n.map_backup) ||
        !(in >> n.game_old >> n.game_new) || !(in >> n.map_old >> n.map_new))
        return std::nullopt;
    return n;
}

} // namespace

std::string backup_path(const std::string& path) {
    const std::string bare = without_extension(path);
    return bare + "(BACKUP)" + path.substr(bare.size());
}

std::string resize_note_path(const std::string& game_path) {
    return game_path + ".resizing";
}

bool resize_board_and_files(const board_resize_request& r) {
    const std::string map_path = linked_map_path, game_path = current_game_path;
    const bool game_has_file = !game_path.empty() && path_is_readable_file(game_path);
    if (game_has_file) {
        // Another program saved the game since: its work is not written over unasked.
        if (const auto answer = ask_if_game_file_changed(game_path); answer && *answer != box_answer::yes)
            return false;
    }
    // Every file this command writes is kept as it stood, to be put back when it fails.
    new_copies_journal written;
    auto give_up = [&] {
        written.remove_all();
        return false;
    };

    // Backups of the board and the game as they stand here; a failed one (reported) stops here
    // with nothing changed.
    if (!written.keep(backup_path(map_path))) return give_up();
    linked_map_path = backup_path(map_path);
    const bool map_kept = write_map_file();
    linked_map_path = map_path;
    if (!map_kept) return give_up();
    if (game_has_file &&
        (!written.keep(backup_path(game_path)) || !write_saved_game_file(backup_path(game_path))))
        return give_up();
    const auto old_map_bytes = read_whole_file(map_path);
    const auto old_game_bytes = game_has_file ? read_whole_file(game_path) : std::optional<byte_vector>{};

    // The board and game as they are, to come back to when the resized ones cannot be written.
    const board_state old_board = *board;
    const game_state old_game = *game;
    const std::int32_t old_view = view_origin_hex, old_spotter = los_check.spotter_hex,
                       old_target = los_check.target_hex;
    const std::uint8_t old_modified = game_modified;
    // `undo_files` false: the files stay as they are now (the note leads to the backups).
    auto put_back = [&](const std::string& text, bool undo_files = true) {
        *board = old_board;
        *game = old_game;
        view_origin_hex = old_view;
        los_check.spotter_hex = old_spotter;
        los_check.target_hex = old_target;
        game_modified = old_modified;
        mark_hex_outline_tables_not_built();
        message_box("Board Not Resized", text, box_buttons::ok, box_icon::stop);
        redraw_whole_view();
        return undo_files ? give_up() : false;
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

    if (game_has_file) {
        // The note, then the pair in place: a stop in between is found by the next open.
        resize_note note{game_path,
                         map_path,
                         backup_path(game_path),
                         backup_path(map_path),
                         old_game_bytes ? fingerprint(*old_game_bytes) : "none",
                         fingerprint(*game_bytes),
                         old_map_bytes ? fingerprint(*old_map_bytes) : "none",
                         fingerprint(map_bytes)};
        const std::string note_path = resize_note_path(game_path);
        if (!written.keep(note_path) || !write_file_atomic(note_path, note_bytes(note)))
            return put_back("The note of the resize could not be written to " + note_path + " (" +
                            last_file_error() + ")" + as_they_were);
        step(2);
        if (!new_game->commit())
            return put_back("The resized game could not be put in place of " + game_path + " (" +
                            last_file_error() + ")" + as_they_were);
        step(3);
        if (!new_map.commit()) {
            // The game on disk is the resized one: the old one goes back.
            if (!old_game_bytes || !write_file_atomic(game_path, *old_game_bytes)) {
                const std::string why = last_file_error();
                return put_back("The resized map/board could not be put in place of " + map_path +
                                    ", and the game " + game_path + "\n\rcould not be put back (" + why +
                                    ").  The game and the map/board as they were are kept in\n\r   " +
                                    backup_path(game_path) + "\n\r   " + backup_path(map_path) +
                                    "\n\rThe game open here is as it was.",
                                false);
            }
            return put_back("The resized map/board could not be put in place of " + map_path + " (" +
                            last_file_error() + ")" + as_they_were);
        }
        step(4);
        remove_file(note_path);
        step(5);
        remember_game_file(game_path);
        game_modified = 0;
    } else if (!new_map.commit()) {
        return put_back("The resized map/board could not be put in place of " + map_path + " (" +
                        last_file_error() + ")" + as_they_were);
    }
    note_board_file_written();
    return true;
}

bool resize_interrupted_check(const std::string& game_path) {
    const std::string note_path = resize_note_path(game_path);
    if (!path_is_readable_file(note_path)) return true;
    const auto note = read_note(note_path);
    if (note) {
        // The game is the one being opened (the note stands beside it), whatever path the note
        // names: a note is never taken to name another file to overwrite.
        const std::string game_now = fingerprint_of_file(game_path),
                          map_now = fingerprint_of_file(note->map);
        const bool both_old = game_now == note->game_old && map_now == note->map_old;
        const bool both_new = game_now == note->game_new && map_now == note->map_new;
        if (both_old || both_new) {
            remove_file(note_path);
            return true;
        }
    }
    const std::string game_backup = note ? note->game_backup : backup_path(game_path);
    const std::string map_backup = note ? note->map_backup : std::string("(not known)");
    const bool backups_there =
        note && path_is_readable_file(game_backup) && path_is_readable_file(map_backup);
    const std::string text = "The board of the game\n\r   " + game_path +
                             "\n\rwas being resized when the program stopped: the game and its map/board may "
                             "not fit each other, and "
                             "opened so its pieces would stand on the wrong hexes.\n\rThe game and the "
                             "map/board as they were before "
                             "the resize are kept in\n\r   " +
                             game_backup + "\n\r   " + map_backup;
    if (!backups_there) {
        message_box("Board Resize Interrupted",
                    text + "\n\r\n\rThose files are not there; the game is not opened.", box_buttons::ok,
                    box_icon::stop);
        return false;
    }
    if (message_box(
            "Board Resize Interrupted",
            text +
                "\n\r\n\rYes: put those back and open the game as it was.\n\rNo: do not open the game now.",
            box_buttons::yes_no, box_icon::exclamation) != box_answer::yes)
        return false;
    if (!copy_file_replacing(note->game_backup, game_path) ||
        !copy_file_replacing(note->map_backup, note->map)) {
        message_box("Board Resize Interrupted",
                    "The files could not be put back (" + last_file_error() + ").  The game is not opened.",
                    box_buttons::ok, box_icon::stop);
        return false;
    }
    remove_file(note_path);
    return true;
}
