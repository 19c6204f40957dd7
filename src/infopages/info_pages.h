// The info-page set of a game: up to ten pages (text or picture), each a file beside the .IPX
// index that holds their names and window places.
#pragma once

#include "data/encodings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int info_page_slots = 10;

struct ip_array_struct {
    std::string page_file; // the page's file, or empty
    std::string name;      // "Not Named" when the index holds none
    std::int32_t x = 10, y = 10, height = 150, width = 150;
    std::uint8_t type = 0; // 'T' text, 'B' picture, 0 no page
};
extern ip_array_struct ip_array[info_page_slots];

// One record of the index: ';', the slot, the name's length, x, y, width, height (two digits
// of base 250 each), the name.
struct ipx_record {
    int slot = 0;
    std::string name;
    std::int32_t x = 10, y = 10, width = 150, height = 150;
};
// The records of an index, read one after another; nullopt when the bytes are not records.
std::optional<std::vector<ipx_record>> parse_info_page_index(const byte_vector& bytes);
// The index bytes of the records (names cut at 255 characters, numbers kept to what the two
// digits hold, negative ones as 0).
byte_vector info_page_index_bytes(const std::vector<ipx_record>& records);

// The index the game uses: its stored path, or beside the saved game with ".IPX".
std::string info_page_index_path();
// The page file of a slot: the index's base with ".T" and the digit (text) or ".B" (picture).
std::string info_page_file(int slot, char type);

// After a game was read: finds its index (its own, by the stored name: in the stored place or
// beside the game; asked for when a stored one is missing) and fills the ten slots.
void load_info_page_set();
// The first slot with neither file, or -1.
int find_free_info_page_slot();
// Writes the slot's record into the index, replacing its old one in place or adding it at the
// end; the index is rewritten whole from its records. A damaged index is kept beside it as
// ".BAD" (and said so) before a new one is written. False after a box when it cannot be written.
bool write_info_page_index_record(const ipx_record& record);
// Leaves the slot's record out of the index. False after a box when it cannot be done.
bool delete_info_page_index_record(int slot);
