// Pictures under the hexes: the placed tiles of a base map (listed in the .SML file beside the
// map file) and one whole-map bitmap per zoom level named after the symbol set. Each picture is
// loaded once and kept once; the drawing copies only the part in view.
#pragma once

#include "data/encodings.h"
#include "platform/bitmap.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One tile: its name (at most 199 characters), its place per zoom, its picture per zoom (null
// when it was not found).
struct base_maps_struct {
    std::string name;
    float x[3] = {};
    float y[3] = {};
    bitmap pictures[3];
};

extern std::vector<base_maps_struct> base_maps;
extern bitmap whole_map_bitmaps[3];

// The tiles of an .SML file (names and places), or nullopt when the file is damaged: a tile
// count the bytes cannot hold, a name with no end, a place cut off.
std::optional<std::vector<base_maps_struct>> parse_base_map_list(const byte_vector& bytes);

// The base map of the linked map file: its .SML beside it, then each tile's picture per zoom
// ("<tile>-L<z>.BMP" in the map's folder, asked for when missing; a cancelled one stays empty).
// A damaged list is reported and loads nothing.
void load_base_maps();
void free_base_maps();
// The whole-map bitmaps "<set>-Z<z>.BMP" beside the symbol set; a missing one leaves its zoom
// without a picture.
void load_whole_map_bitmaps();

// The status window of the whole-map load, when the window side has set it up: opened with the
// zooms that have a picture, told of each zoom loaded, closed at the end.
struct whole_map_status_hooks {
    std::function<void(const bool (&found)[3])> open;
    std::function<void(int zoom, bool loaded)> zoom_done;
    std::function<void()> close;
};
extern whole_map_status_hooks whole_map_status;
