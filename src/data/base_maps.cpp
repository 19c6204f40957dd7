/*
 * Loads the pictures drawn under the map. parse_base_map_list turns an .SML byte list into tile
 * names and three positions per tile. load_base_maps finds that list beside the linked map, parses
 * it, then loads each tile's three zoom bitmaps under a progress window, asking for any file not
 * found, and publishes the tiles only at the end. load_whole_map_bitmaps loads three bitmaps named
 * after the symbol set and reports through optional hooks. free_base_maps empties both.
 */
#include "base_maps.h"

#include "data/board.h"
#include "data/message_boxes.h"
#include "data/symbols.h"
#include "platform/boxes.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/progress.h"

std::vector<base_maps_struct> base_maps;
bitmap whole_map_bitmaps[3];
whole_map_status_hooks whole_map_status;

namespace {
// The smallest tile record: an empty name's 0 and six four-digit numbers.
constexpr std::size_t smallest_tile = 1 + 6 * 4;
} // namespace

std::optional<std::vector<base_maps_struct>> parse_base_map_list(const byte_vector& bytes) {
    byte_reader in(bytes);
    std::uint8_t hi = 0, lo = 0;
    if (!in.byte(hi) || !in.byte(lo)) return std::nullopt;
    // The count is hi * 200 + lo, so the bytes 2 and 15 give 415 tiles.
    const std::size_t count = std::size_t{hi} * 200 + lo;
    // The count is checked before allocating. 415 tiles need at least 415 × 25 = 10375 remaining
    // bytes, so a short file, or a huge count, is refused without building a large vector.
    if (count * smallest_tile > in.remaining()) return std::nullopt;
    std::vector<base_maps_struct> tiles(count);
    for (base_maps_struct& t : tiles) {
        // A name that fills its 199 bytes has no closing 0: the numbers follow at once.
        bool ended = false;
        for (int i = 0; i < 199 && !ended; ++i) {
            std::uint8_t b = 0;
            if (!in.byte(b)) return std::nullopt;
            if (b == 0)
                ended = true;
            else
                t.name.push_back(static_cast<char>(b));
        }
        // The six numbers of a tile take 24 bytes.
        if (in.remaining() < 24) return std::nullopt;
        for (int z = 0; z < 3; ++z) {
            t.x[z] = static_cast<float>(read_four_digit_number(in));
            t.y[z] = static_cast<float>(read_four_digit_number(in));
        }
    }
    return tiles;
}

void free_base_maps() {
    base_maps.clear();
    for (bitmap& b : whole_map_bitmaps)
        b = bitmap();
}

void load_base_maps() {
    // The list is cleared first, so every early return below leaves no tiles.
    base_maps.clear();
    if (linked_map_path.empty()) return;
    const auto list = find_file_case_blind(without_extension(linked_map_path) + ".SML");
    // With no .SML beside the map, the load ends without a message.
    if (!list) return;
    const std::optional<byte_vector> bytes = read_whole_file(*list);
    if (!bytes) {
        show_map_file_error("Error Opening File: Could not open base map file ('.sml')");
        return;
    }
    std::optional<std::vector<base_maps_struct>> tiles = parse_base_map_list(*bytes);
    if (!tiles) {
        show_map_file_error("Damaged base map file ('.sml'): it does not hold the tiles it lists");
        return;
    }
    // An empty list is a warning, not damage.
    if (tiles->empty()) {
        message_box("Base Map Warning", "Number of bitmaps equals zero.  Loading aborted.", box_buttons::ok,
                    box_icon::information);
        return;
    }
    const std::string folder = folder_of(linked_map_path);
    progress_window progress;
    progress.open("", "Loading base map bitmap files, please wait...");
    // Each tile takes three steps, one per zoom.
    progress.set_range(0, static_cast<int>(tiles->size()) * 3);
    std::vector<std::string> unread;
    for (base_maps_struct& t : *tiles)
        for (int z = 0; z < 3; ++z) {
            // Tile "north" at z = 0 looks for "north-L1.BMP" in the map's folder.
            const std::string name = t.name + "-L" + std::to_string(z + 1) + ".BMP";
            std::optional<std::string> path = find_file_case_blind(join_path(folder, name));
            if (!path) {
                file_chooser_request request;
                request.title = "Select Base Bitmap File";
                request.filters = {{"Bitmap Files (*.BMP)", "*.BMP"}, {"All Files (*.*)", "*.*"}};
                request.start_folder = folder;
                request.start_name = name;
                path = choose_file(request); // cancelled: this tile stays empty at this zoom
            }
            // A cancelled chooser gives no path and no report. A file that fails to load is kept
            // for the one report below.
            if (path && !t.pictures[z].load(*path))
                unread.push_back(*path + ":  " + bitmap::last_load_error());
            progress.step();
        }
    // The tiles replace base_maps only after every picture has been tried.
    base_maps = std::move(*tiles);
    if (!unread.empty()) {
        // One box for them all; the tiles that could not be read stay empty.
        std::string text = "These base map pictures could not be read:";
        // At most eight files are named. With 11 failures, 8 lines follow and then "... and 3
        // more."
        for (std::size_t i = 0; i < unread.size() && i < 8; ++i)
            text += "\n\r" + unread[i];
        if (unread.size() > 8) text += "\n\r... and " + std::to_string(unread.size() - 8) + " more.";
        message_box("Base Map Warning", text, box_buttons::ok, box_icon::exclamation);
    }
}

void load_whole_map_bitmaps() {
    for (bitmap& b : whole_map_bitmaps)
        b = bitmap();
    if (symbol_set_path.empty()) return;
    const std::string base = without_extension(symbol_set_path);
    std::optional<std::string> found[3];
    // there tells the open hook which zooms have a file before any load starts.
    bool any = false, there[3] = {};
    for (int z = 0; z < 3; ++z) {
        found[z] = find_file_case_blind(base + "-Z" + std::to_string(z + 1) + ".BMP");
        there[z] = found[z].has_value();
        any = any || there[z];
    }
    // When no zoom has a file, no hook is called.
    if (!any) return;
    if (whole_map_status.open) whole_map_status.open(there);
    for (int z = 0; z < 3; ++z) {
        // A file that is found but fails to load leaves its zoom empty and is passed to zoom_done
        // as not loaded. Each hook is tested on its own, since any of them may be unset.
        const bool loaded = found[z] && whole_map_bitmaps[z].load(*found[z]);
        if (whole_map_status.zoom_done) whole_map_status.zoom_done(z, loaded);
    }
    if (whole_map_status.close) whole_map_status.close();
}
