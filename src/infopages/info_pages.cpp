/*
 * Reads and writes a game's info-page index, and fills the ten slots of ip_array from the page
 * files found on disk. The index is a run of records with no gaps between them. Each record holds
 * a ';' byte, the slot, the name's length, four numbers as two base-250 digits, and then the name.
 * parse_info_page_index and info_page_index_bytes convert between those bytes and ipx_record.
 * load_info_page_set finds the index, stores its path in game_settings, and pairs each slot's .T
 * or .B file with that slot's record. The record writers read the whole index, change one record,
 * and rewrite the file through write_index, which first copies a damaged index aside.
 */
#include "info_pages.h"

#include "data/file_journal.h"
#include "data/game_file.h"
#include "data/game_settings.h"
#include "data/message_boxes.h"
#include "platform/boxes.h"
#include "platform/choosers.h"
#include "platform/files.h"

#include <algorithm>

// Reset and refilled by load_info_page_set. A slot without a page file keeps an empty file name,
// an empty name and type 0.
ip_array_struct ip_array[info_page_slots];

namespace {

constexpr std::uint8_t record_start = ';';
// This is 62499, the largest value two base-250 digits can hold.
constexpr std::int32_t largest_number = 249 * 250 + 249;

// Example: the digits 4 and 0 give 4 * 250 + 0 = 1000.
std::int32_t two_digits(std::uint8_t hi, std::uint8_t lo) {
    return std::int32_t{hi} * 250 + lo;
}

void put_two_digits(byte_vector& out, std::int32_t v) {
    // Values outside the range are clamped, so -5 is written as 0 and 70000 as 249, 249. Example:
    // 1000 becomes the bytes 4 and then 0.
    v = std::clamp(v, 0, largest_number);
    out.push_back(static_cast<std::uint8_t>(v / 250));
    out.push_back(static_cast<std::uint8_t>(v % 250));
}

// There are three outcomes. A missing file gives an empty list, so a new index will be written. A
// file that cannot be read gives nullopt. Bytes that do not parse give an empty list with damaged
// set, so callers never merge into records they could not read.
std::optional<std::vector<ipx_record>> read_index(const std::string& path, bool& damaged) {
    damaged = false;
    const auto found = find_file_case_blind(path);
    if (!found) return std::vector<ipx_record>{};
    const std::optional<byte_vector> bytes = read_whole_file(*found);
    if (!bytes) return std::nullopt;
    auto records = parse_info_page_index(*bytes);
    if (!records) {
        damaged = true;
        return std::vector<ipx_record>{};
    }
    return records;
}

// Writes the index whole; a damaged one is kept as ".BAD" first.
bool write_index(const std::string& path, const std::vector<ipx_record>& records, bool damaged) {
    if (damaged) {
        // The copy must succeed before the damaged file is overwritten. If it fails, nothing is
        // written and the caller gets false.
        const std::string kept = without_extension(path) + ".BAD";
        if (!copy_file_reported(path, kept)) return false;
        show_info_box("Info-Page Index Damaged", "The info-page index " + path +
                                                     " was damaged: it is kept as " + kept +
                                                     " and a new index is written.");
    }
    // Every call rewrites the whole file from the records.
    if (!write_file_atomic(path, info_page_index_bytes(records))) {
        show_info_box("File Error", write_failure_text(path));
        return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<ipx_record>> parse_info_page_index(const byte_vector& bytes) {
    std::vector<ipx_record> records;
    std::size_t at = 0;
    // Leftover bytes that cannot form a full record reject the whole index; the tail is not
    // dropped. A slot byte of 10 or more is rejected too.
    while (at < bytes.size()) {
        // ';', slot, length, four numbers of two bytes, then the name.
        if (bytes.size() - at < 11 || bytes[at] != record_start || bytes[at + 1] >= info_page_slots)
            return std::nullopt;
        ipx_record r;
        r.slot = bytes[at + 1];
        const std::size_t length = bytes[at + 2];
        r.x = two_digits(bytes[at + 3], bytes[at + 4]);
        r.y = two_digits(bytes[at + 5], bytes[at + 6]);
        r.width = two_digits(bytes[at + 7], bytes[at + 8]);
        r.height = two_digits(bytes[at + 9], bytes[at + 10]);
        at += 11;
        // The single length byte limits a name to 255 bytes. A name that runs past the end of the
        // bytes rejects the index.
        if (bytes.size() - at < length) return std::nullopt;
        r.name.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        records.push_back(std::move(r));
    }
    return records;
}

byte_vector info_page_index_bytes(const std::vector<ipx_record>& records) {
    byte_vector out;
    for (const ipx_record& r : records) {
        // The name is cut to 255 characters so its length fits the single length byte.
        const std::string name = r.name.substr(0, 255);
        out.push_back(record_start);
        // A slot outside 0..9 is clamped into that range, so the record still parses back.
        out.push_back(static_cast<std::uint8_t>(std::clamp(r.slot, 0, info_page_slots - 1)));
        out.push_back(static_cast<std::uint8_t>(name.size()));
        for (std::int32_t v : {r.x, r.y, r.width, r.height})
            put_two_digits(out, v);
        out.insert(out.end(), name.begin(), name.end());
    }
    return out;
}

std::string info_page_index_path() {
    // The stored path wins over the one derived from the game. With neither, the empty result
    // makes callers stop.
    if (!game_settings.info_page_set_path.empty()) return game_settings.info_page_set_path;
    return current_game_path.empty() ? std::string() : without_extension(current_game_path) + ".IPX";
}

std::string info_page_file(int slot, char type) {
    // Example: an index WAR.IPX with slot 3 and type 'T' gives WAR.T3.
    return without_extension(info_page_index_path()) + "." + type + std::to_string(slot);
}

void load_info_page_set() {
    // Every slot is cleared first, so pages of a previously loaded game do not linger.
    for (ip_array_struct& s : ip_array)
        s = ip_array_struct{};
    std::string index = info_page_index_path();
    // An empty path (no stored set and no saved game) leaves all slots empty.
    if (index.size() < 2) return;
    if (const auto found = find_file_case_blind(index)) {
        index = *found;
    } else if (game_settings.info_page_set_path.empty()) {
        return; // the game has no info pages
    } else if (const auto beside = find_file_case_blind(join_path(folder_of(current_game_path), file_name_of(index)))) {
        index = *beside; // the game moved with its own index
    } else {
        show_info_box("Info-Pages Not Found", "The Info-Page set for this game was not found.  You  \n\rwill now be "
                                              "able to select a set to use (or cancel for none).  ");
        file_chooser_request request;
        request.title = "Select Info-Page Set";
        request.filters = {{"ZEL Info-Page Index Files (*.IPX)", "*.IPX"}, {"All Files (*.*)", "*.*"}};
        request.start_folder = folder_of(current_game_path);
        const std::optional<std::string> chosen = choose_file(request);
        // Cancelling forgets the stored set, so later loads fall back to an index beside the game.
        if (!chosen) {
            game_settings.info_page_set_path.clear();
            return;
        }
        index = *chosen;
    }
    // The found path is stored even when its contents turn out unreadable, so later writes go to
    // the same file.
    game_settings.info_page_set_path = index;
    bool damaged = false;
    const auto read = read_index(index, damaged);
    if (!read)
        show_info_box("Info-Page Index Not Read",
                      "The info-page index " + index + " could not be read:  " + last_file_error() +
                          ".  \n\rThe pages are shown with their default names and places.");
    // An unread or damaged index leaves the record list empty, so every page found below gets the
    // default name and place. The file itself is not touched here.
    const std::vector<ipx_record> records = read.value_or(std::vector<ipx_record>{});
    if (damaged)
        show_info_box("Info-Page Index Damaged",
                      "The info-page index " + index + " is damaged: the pages are shown with their default names "
                                                        "and places, and nothing is lost.");
    for (int n = 0; n < info_page_slots; ++n) {
        ip_array_struct& slot = ip_array[n];
        // A text file takes the slot ahead of a picture file with the same number.
        if (const auto text = find_file_case_blind(info_page_file(n, 'T'))) {
            slot.page_file = *text;
            slot.type = 'T';
        } else if (const auto picture = find_file_case_blind(info_page_file(n, 'B'))) {
            slot.page_file = *picture;
            slot.type = 'B';
        } else {
            continue;
        }
        // Set before the record lookup, so a page missing from the index still shows a name.
        slot.name = "Not Named";
        const auto r = std::find_if(records.begin(), records.end(), [n](const ipx_record& x) { return x.slot == n; });
        if (r == records.end()) continue;
        slot.name = r->name;
        slot.x = r->x;
        slot.y = r->y;
        // Width and height are raised to at least 50. x and y are taken as stored.
        slot.width = std::max(r->width, 50);
        slot.height = std::max(r->height, 50);
    }
}

int find_free_info_page_slot() {
    // Checks the disk, not ip_array, so a page saved since the last load counts as taken.
    for (int n = 0; n < info_page_slots; ++n)
        if (!find_file_case_blind(info_page_file(n, 'T')) && !find_file_case_blind(info_page_file(n, 'B'))) return n;
    return -1;
}

bool write_info_page_index_record(const ipx_record& record) {
    const std::string path = info_page_index_path();
    if (path.empty()) return false;
    // Stores the path, so the set stays tied to the game even when the path was derived from the
    // game's file name.
    game_settings.info_page_set_path = path;
    bool damaged = false;
    std::optional<std::vector<ipx_record>> records = read_index(path, damaged);
    // Only an unreadable file stops here. A missing or damaged index is rebuilt from this one
    // record.
    if (!records) {
        show_info_box("File Error", "Open File action (3a) failed.");
        return false;
    }
    const auto old = std::find_if(records->begin(), records->end(), [&](const ipx_record& r) { return r.slot == record.slot; });
    if (old != records->end())
        *old = record; // in place: the other records keep their order and bytes
    else
        records->push_back(record);
    return write_index(path, *records, damaged);
}

bool delete_info_page_index_record(int slot) {
    const std::string path = info_page_index_path();
    // Unlike writing, deleting needs an index that already exists.
    if (path.empty() || !find_file_case_blind(path)) {
        show_info_box("File Error", "Could not open IPX file. Operation aborted.");
        return false;
    }
    bool damaged = false;
    std::optional<std::vector<ipx_record>> records = read_index(path, damaged);
    if (!records) {
        show_info_box("File Error", "Could not open IPX file. Operation aborted.");
        return false;
    }
    // Removes every record of the slot, so duplicates go too. A slot with no record still rewrites
    // the file.
    std::erase_if(*records, [slot](const ipx_record& r) { return r.slot == slot; });
    return write_index(path, *records, damaged);
}
