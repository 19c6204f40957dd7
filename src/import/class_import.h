// Classes read from a text file exported by a database or spreadsheet: one class per line, its
// fields separated by a character or in fixed widths.
#pragma once

#include "data/records.h"

#include <optional>
#include <string>
#include <vector>

// Every line that describes a class, and a message naming each line refused (with its number).
struct class_import_result {
    std::vector<class_struct> classes;
    std::vector<std::string> refused;
};

// Reads the text: delimited by `delimiter`, or in fixed widths (91 characters) without one.
// Every value is checked against its own range; a line with a field too few or too many, of the
// wrong length, cut off at the end of the file, or with a value out of its range adds no class.
class_import_result parse_class_import(const std::string& text, std::optional<char> delimiter);

// Whether a delimiter is one to warn about: a blank or control character, a digit or a letter.
bool delimiter_not_recommended(char c);

// Puts the classes into the game: after the live classes (free slots in the middle are filled,
// no live record is overwritten), or in place of them all. Pieces whose class is past a
// replaced list take the first class. The number of pieces so moved that the player logged on
// knew in full.
int apply_class_import(const std::vector<class_struct>& classes, bool replace);
// Whether every other player who owns a class agrees to the class list being replaced: his
// pieces would then belong to classes he may not own (each one's password, as a consent).
bool class_owners_agree_to_replace();
// Whether the player logged on knows every piece of every class in full (else a count of pieces
// says that those hidden from him are not in it).
bool every_class_piece_known();
