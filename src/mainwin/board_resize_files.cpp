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

// The note holds only what the program alone knows: the fingerprints of the game and the
// map/board before and after the resize, and of the two backups it wrote. It names no file: the
// pair is the game being opened and the map/board it links to, their backups named after them.
constexpr const char* note_head = "ZEL2 board resize 2";
// A note is a few lines; anything longer is not one.
constexpr std::size_t note_max_bytes = 1024;
constexpr const char* no_file = "none";

void step(int n) {
    if (resize_step_hook) resize_step_hook(n);
}

std::string fingerprint(const byte_vector& bytes) {
    fingerprinter f;
    f.add(bytes.data(), bytes.size());
    return f.text();
}

// Whether a file starts with these bytes (a game or a map/board file of this program's own).
bool starts_with(const std::string& path, std::initializer_list<std::uint8_t> head) {
    // (A pipe under the name would block the open: regular files only.)
    if (!path_is_readable_file(path)) return false;
    std::ifstream in(path, std::ios::binary);
    for (const std::uint8_t expected : head) {
        char c = 0;
        if (!in.get(c) || static_cast<std::uint8_t>(c) != expected) return false;
    }
    return true;
}
// Whether a file reads whole as a game, or as a map/board, of this program's own: only such a
// file is ever put in the place of one.
bool reads_whole_as_game(const std::string& path) {
    if (!starts_with(path, {marker_open, 2})) return false;
    const auto bytes = read_whole_file(path);
    return bytes && saved_game_reads_whole(*bytes);
}
bool reads_whole_as_map(const std::string& path) {
    if (!starts_with(path, {marker_open, 0})) return false;
    const auto bytes = read_whole_file(path);
    return bytes && map_file_reads_whole(*bytes);
}

struct resize_note {
    std::string game_old, game_new, game_backup, map_old, map_new, map_backup;
};

byte_vector note_bytes(const resize_note& n) {
    const std::string text = std::string(note_head) + "\n" + n.game_old + " " + n.game_new + " " + n.game_backup +
                             "\n" + n.map_old + " " + n.map_new + " " + n.map_backup + "\n";
    return byte_vector(text.begin(), text.end());
}

bool is_fingerprint(const std::string& t) {
    if (t == no_file) return true;
    return t.size() > 17 && t.size() < 40 && t[16] == '-' &&
           std::all_of(t.begin(), t.begin() + 16, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }) &&
           std::all_of(t.begin() + 17, t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The note as this program writes it; nullopt for anything else (empty, cut short, too long,
// another layout, unreadable). Called only for a regular file (file_exists).
std::optional<resize_note> read_note(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text(note_max_bytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad() || static_cast<std::size_t>(file.gcount()) > note_max_bytes) return std::nullopt;
    text.resize(static_cast<std::size_t>(file.gcount()));
    std::istringstream in(text);
    std::string head, game_line, map_line, rest;
    if (!std::getline(in, head) || head != note_head || !std::getline(in, game_line) || !std::getline(in, map_line) ||
        (in >> rest))
        return std::nullopt;
    resize_note n;
    std::istringstream game_in(game_line), map_in(map_line);
    if (!(game_in >> n.game_old >> n.game_new >> n.game_backup) || (game_in >> rest) ||
        !(map_in >> n.map_old >> n.map_new >> n.map_backup) || (map_in >> rest))
        return std::nullopt;
    for (const std::string* t : {&n.game_old, &n.game_new, &n.game_backup, &n.map_old, &n.map_new, &n.map_backup})
        if (!is_fingerprint(*t)) return std::nullopt;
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
    file_journal written;
    // The backups are a part of their own: once the resized pair is about to go in place they are
    // the pair as it stands here, and what they replaced is not wanted back (a stop after that
    // leaves the note alone to decide, with no kept file of an older backup to offer beside it).
    file_journal backups;
    auto give_up = [&] {
        backups.roll_back();
        written.roll_back();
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
    // `undo_files` false: the files stay as they are now (the note leads to the backups).
    auto put_back = [&](const std::string& text, bool undo_files = true) {
        *board = old_board;
        *game = old_game;
        view_origin_hex = old_view;
        los_check.spotter_hex = old_spotter;
        los_check.target_hex = old_target;
        game_modified = old_modified;
        mark_hex_outline_tables_not_built();
        // The files as they were first, then the folders let go: the user reads the box with
        // nothing held.
        if (undo_files) {
            give_up();
        } else {
            written.commit();
        }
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

    if (game_has_file) {
        // The note, then the pair in place: a stop in between is found by the next open.
        const resize_note note{old_game_bytes ? fingerprint(*old_game_bytes) : no_file,
                               fingerprint(*game_bytes),
                               fingerprint_of_file(backup_path(game_path)),
                               old_map_bytes ? fingerprint(*old_map_bytes) : no_file,
                               fingerprint(map_bytes),
                               fingerprint_of_file(backup_path(map_path))};
        const std::string note_path = resize_note_path(game_path);
        if (!written.note(note_path) || !write_file_atomic(note_path, note_bytes(note)))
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
    written.commit();
    note_board_file_written();
    return true;
}

bool resize_interrupted_check(const std::string& game_path) {
    const std::string note_path = resize_note_path(game_path);
    if (!file_exists(note_path)) return true;
    const auto note = read_note(note_path);
    // The pair is the game being opened and the map/board it links to, whatever the note holds.
    const auto game_bytes = read_whole_file(game_path);
    const std::optional<std::string> map =
        game_bytes ? find_game_map(std::string_view(reinterpret_cast<const char*>(game_bytes->data()), game_bytes->size()),
                                   folder_of(game_path))
                   : std::nullopt;
    if (note && game_bytes && map) {
        const std::string game_now = fingerprint(*game_bytes), map_now = fingerprint_of_file(*map);
        const bool both_old = game_now == note->game_old && map_now == note->map_old;
        const bool both_new = game_now == note->game_new && map_now == note->map_new;
        if (both_old || both_new) {
            // The resize ended with a pair that fits: the note has done its work.
            // (One that cannot be removed is looked at again, as quietly, at the next open.)
            remove_file(note_path);
            return true;
        }
    }
    // The backups the resize writes, named after the pair; they go back only when they are a game
    // and a map/board, and (when the note can be read) the very files the resize wrote.
    const std::string game_backup = backup_path(game_path);
    const std::string map_backup = map ? backup_path(*map) : std::string();
    bool backups_fit = map && reads_whole_as_game(game_backup) && reads_whole_as_map(map_backup);
    if (backups_fit && note)
        backups_fit = fingerprint_of_file(game_backup) == note->game_backup &&
                      fingerprint_of_file(map_backup) == note->map_backup;

    std::string text = note ? "The board of the game\n\r   " + game_path +
                                  "\n\rwas being resized when the program stopped, as the note\n\r   " + note_path +
                                  "\n\rsays: the game and its map/board may not fit each other, and its pieces "
                                  "would stand on the wrong hexes."
                            : "Beside the game\n\r   " + game_path + "\n\rstands the note of a board resize\n\r   " +
                                  note_path +
                                  "\n\rbut it cannot be read: the board may have been resized in part, so that "
                                  "the game and its map/board may not fit each other.";
    text += map ? "\n\rIts map/board is\n\r   " + *map : std::string("\n\rIts map/board is not found.");
    const std::string remove_note = "open the game as it is now and remove the note";
    if (!backups_fit) {
        text += "\n\rThe backups the resize keeps\n\r   " + game_backup +
                (map ? "\n\r   " + map_backup : std::string()) +
                "\n\rare not there, or are not the ones it wrote.\n\r\n\rYes: " + remove_note +
                ".\n\rNo: do not open the game now.";
        if (message_box("Board Resize Interrupted", text, box_buttons::yes_no, box_icon::exclamation) !=
            box_answer::yes)
            return false;
    } else {
        text += "\n\r\n\rYes: put the backups\n\r   " + game_backup + "\n\r   " + map_backup +
                "\n\rback in place of\n\r   " + game_path + "\n\r   " + *map +
                "\n\rand open the game as it was before the resize.\n\rNo: " + remove_note +
                ".\n\rCancel: do not open the game now.";
        const box_answer answer =
            message_box("Board Resize Interrupted", text, box_buttons::yes_no_cancel, box_icon::exclamation);
        if (answer == box_answer::cancel) return false;
        if (answer == box_answer::yes) {
            // Both or neither: what each replaces is kept until both are in place.
            file_journal put_back;
            for (const auto& [from, to] : {std::pair{game_backup, game_path}, std::pair{map_backup, *map}})
                if (!put_back.note(to) || !copy_file_replacing(from, to)) {
                    const std::string why = last_file_error();
                    put_back.roll_back();
                    message_box("Board Resize Interrupted",
                                "The backup\n\r   " + from + "\n\rcould not be put in place of\n\r   " + to + "\n\r(" +
                                    why + ").  The note and the backups stay; the game is not opened.",
                                box_buttons::ok, box_icon::stop);
                    return false;
                }
            put_back.commit();
        }
    }
    if (!remove_file(note_path))
        message_box("Board Resize Interrupted",
                    "The note\n\r   " + note_path + "\n\rcould not be removed (" + last_file_error() +
                        "): the next open of the game asks again.",
                    box_buttons::ok, box_icon::information);
    return true;
}
