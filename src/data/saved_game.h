// The saved game file (.OPS): everything of a game except the map and the symbols.
#pragma once

#include "encodings.h"
#include "records.h"

#include "platform/boxes.h"
#include "platform/files.h"

#include <optional>
#include <vector>

#include <string>

constexpr int saved_game_major_version = 2;
constexpr int saved_game_minor_version = 9;

// Version of the saved game last read: major x 100 + minor.
extern int ops_file_version;

// Writes the game in memory to current_game_path (its extension set to ".OPS"). The file is
// replaced only when the whole new file was written; false (after the error box) otherwise.
bool write_saved_game();
// Writes the game in memory to `path` as it stands: the game's own name and its unsaved mark
// stay as they are (the autosave copy). A failure is shown in its box unless `report` is false.
bool write_saved_game_file(const std::string& path, bool report = true);
// The bytes of the game in memory as its file would hold them, for a command that puts several
// files in place together; nothing (after its box) when memory ran out.
std::optional<byte_vector> saved_game_bytes();
// When the game's file was changed by another program since it was read or written here: the
// answer to "Game File Changed" (Yes write over it, No save elsewhere, Cancel); else nothing.
std::optional<box_answer> ask_if_game_file_changed(const std::string& path);
// Whether the game file on disk may be written over now: it is as this program last read or wrote
// it, or it is the version the user said to write over (`agreed`).
bool game_file_may_be_replaced(const std::string& path, const std::optional<file_stamp>& agreed);

// Reads current_game_path into a fresh game that replaces the one in memory only when the
// whole file read well; a failed read leaves the game in memory untouched.
bool read_saved_game();
// The same for the bytes of a whole file already in memory.
bool read_saved_game_bytes(const byte_vector& file);

// Whether the bytes are a saved game of this format that reads to its end, every section whole
// (no box is shown, whatever they hold).
bool saved_game_reads_whole(const byte_vector& file);

// The classes and pieces of another saved game, read whole and repaired as an opened game is,
// without touching the game in memory. Nullopt (after its box) when the file is damaged; a
// version-1 file is refused with "Can not import from ZEL-1 files!".
struct game_records {
    std::vector<class_struct> classes; // live classes and free slots, no end record
    std::vector<piece_struct> pieces;  // pieces and free slots, no end record
};
std::optional<game_records> read_game_records(const byte_vector& file);
