// Version-1 maps name their symbol set and version-1 games their map by a link after the file's
// first 0xFE. Once such a file has been converted under a new name, the other version-1 files of
// the folder that still name the old one are made to name the new one.
#pragma once

#include "data/encodings.h"

#include <optional>
#include <string>

// 'M': a map linking a symbol set (".SYM:" follows the link); 'O': a game linking a map
// (".MAP" and 0xFE follow it).
enum class version1_link_kind { map_file, game_file };

// The link of a version-1 file: the characters after its first 0xFE up to '.'; nullopt when the
// file has no 0xFE, or 19 characters or a 0xFE come before the '.'.
std::optional<std::string> version1_file_link(const byte_vector& bytes);

// The bytes of a version-1 file relinked to `new_base` when it names `old_base` (letter case
// ignored); nullopt when it does not, is not of version 1, or its link has no end.
std::optional<byte_vector> relinked_version1_bytes(const byte_vector& bytes, const std::string& old_base,
                                                   const std::string& new_base, version1_link_kind kind);

// Relinks the files of the kind ("*.map" or "*.ops") in `folder`, each rewritten whole; a file
// whose base name ends in "(Conv)" is never touched. Tells the user of each file changed and of
// a folder without such files. Returns how many were relinked.
int relink_version1_files(const std::string& folder, const std::string& old_base, const std::string& new_base,
                          version1_link_kind kind);
