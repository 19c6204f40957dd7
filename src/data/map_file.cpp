/*
 * Reads and writes the board file format: a header naming the symbol set and the board's size,
 * seven bytes per hex, six counted list sections that each close with an end record, and a
 * settings tail whose later parts depend on the version. parse_map_file fills a board_state from
 * bytes and repairs damaged list sections through map_error, while map_file_bytes writes the same
 * order back at writer_version. read_map_file runs a whole load: it picks the file, finds its
 * symbol set, prepares a fresh set and parses into a fresh board, and replaces the current set and
 * board only after both succeed. It then sorts hexsides and hexlines and may offer to save. While
 * map_check is on, map_error counts repairs instead of showing them, which lets
 * map_file_reads_whole test bytes silently.
 */
#include "map_file.h"

#include "data/base_maps.h"

#include "data/version1_files.h"
#include "dialog_globals.h"
#include "file_forms.h"
#include "message_boxes.h"
#include "platform/boxes.h"
#include "platform/files.h"
#include "platform/progress.h"
#include "platform/text_codepage.h"
#include "records.h"
#include "symbol_set.h"
#include "symbols.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <utility>

// Path of the board file to read or write. save_map_as and read_map_file change it and put the old
// value back when they fail.
std::string linked_map_path;
// When true, read_map_file skips the file chooser and opens linked_map_path as it stands.
bool load_for_game = false;

// Returns null for an index past the array and for a record whose style is 0; the reader and the
// writer both mark the end record with style 0.
const hexline_type_struct* hexline_type_of(const board_state& b, std::uint8_t type) {
    if (type >= b.hexline_type_array.size()) return nullptr;
    const hexline_type_struct& t = b.hexline_type_array[type];
    return t.style == 0 ? nullptr : &t;
}

namespace {
// Written after a leading 0, so map_file_version_of reads it back as 213. It is also stored in the
// board after a successful write.
constexpr int writer_version = 213;
constexpr std::size_t max_set_name = 255;

// While a file's bytes are only checked (map_file_reads_whole): each repair counted, not shown.
struct quiet_check {
    // Set only by map_file_reads_whole for the length of its parse.
    bool on = false;
    int repairs = 0;
} map_check;

// Callers carry on after this returns, whether a box was shown or only a repair was counted.
void map_error(const std::string& text) {
    if (map_check.on) {
        ++map_check.repairs;
        return;
    }
    error_code_box("Map File Error", text);
}
void error_box(const std::string& caption, const std::string& text) {
    message_box(caption, text, box_buttons::ok, box_icon::stop);
}

// Reads one list section: count, records, section end. Running out of bytes or a missing
// section end is repaired: the message, a skip past the next section end (or to the end of the
// file), and the records read so far. The last record always becomes the end record, so even a
// count of 0 gives a list holding its end record.
template <class T, class ReadOne, class MakeEnd>
void read_list_section(byte_reader& in, std::vector<T>& list, bool byte_count, std::size_t min_record_size,
                       const char* word, ReadOne read_one, MakeEnd make_end) {
    list.clear();
    std::int32_t count = 0;
    bool ok;
    // The hexline type list stores its count in one byte, so it holds at most 255; the other lists
    // use num2.
    if (byte_count) {
        std::uint8_t c = 0;
        ok = in.byte(c);
        count = c;
    } else {
        ok = in.num2(count);
    }
    if (ok) {
        // The reserve is capped by what the remaining bytes could hold, so a damaged huge count
        // cannot reserve huge memory. With a count of 30000, 130 bytes left and 13-byte records,
        // it reserves 10.
        std::size_t can_hold = in.remaining() / min_record_size;
        list.reserve(std::min(static_cast<std::size_t>(count), can_hold));
        for (std::int32_t i = 0; i < count; ++i) {
            T record;
            // Reading stops at the first short record, and that partial record is not kept.
            if (!read_one(in, record)) {
                ok = false;
                break;
            }
            list.push_back(record);
        }
    }
    // The reader's failure is cleared around the skip so that the next section is read from past
    // this section's end.
    if (!ok || !in.expect(marker_close)) {
        in.clear_failure();
        map_error(std::string(word) + ": Will try to correct the error...");
        in.skip_past(marker_close);
        in.clear_failure();
    }
    // Guarantees a last record to mark, even for a count of 0 or a section lost at once.
    if (list.empty()) list.push_back(T{});
    // The last record read is overwritten, so the stored count always includes the end record.
    make_end(list.back());
}

bool read_name_field(byte_reader& in, char* field, std::size_t width) {
    return in.name(field, width);
}

// Translates the stored set path before taking its base name; the result is the set name written
// into the board file.
std::string set_base_name(const std::string& path) {
    return base_name_of(translate_stored_path(path));
}

// Gives the writer at least one record to close each list with, matching the reader's rule that
// the last record is the end record. The reference may point into spare, so spare must outlive it.
template <class T> const std::vector<T>& with_end(const std::vector<T>& list, std::vector<T>& spare) {
    if (!list.empty()) return list;
    spare = {T{}};
    return spare;
}
} // namespace

// True only for the current layout that parses with no repair at all. When into is null, a local
// board takes the parse and is discarded.
bool map_file_reads_whole(const byte_vector& bytes, board_state* into) {
    if (bytes.size() < 3 || bytes[0] != marker_open || bytes[1] != 0) return false;
    board_state own;
    board_state& fresh = into ? *into : own;
    map_check = {true, 0};
    // (Any terrain symbol: the set is not what is checked.)
    const bool parsed = parse_map_file(bytes, fresh, 1 << 30);
    // The count is taken before map_check is reset, because the reset would zero it; after the
    // reset, errors show boxes again.
    const int repairs = map_check.repairs;
    map_check = {};
    return parsed && repairs == 0;
}

// Recognises either layout from its first bytes alone, without parsing the board.
bool is_board_file(const byte_vector& bytes) {
    if (bytes.empty()) return false;
    if (bytes[0] == marker_open) return bytes.size() >= 2 && bytes[1] == 0; // the writer puts 0 first
    // The first format: a title of text (then '{' and the board's size in a few bytes) up to the
    // first 0xFE, then the symbol set's name, text, up to ':'.
    // (Text of any code page: a title may hold accented letters.)
    const auto printable = [](std::uint8_t c) { return c >= 0x20 || c == '\t' || c == '\r' || c == '\n'; };
    const auto close = std::find(bytes.begin(), bytes.end(), marker_close);
    if (close == bytes.end()) return false;
    for (auto at = bytes.begin(); at != close; ++at) {
        if (*at == '{') {
            // Counts the bytes strictly between '{' and the first close marker: four passes, five
            // fails.
            if (close - at - 1 > 4) return false;
            break;
        }
        if (!printable(*at)) return false;
    }
    // The set name after the close marker must be 1 to 24 printable bytes ending at ':'. A ':'
    // right after the marker gives 0 and fails, and a 25th byte that is not ':' fails.
    std::size_t name = 0;
    for (auto at = close + 1; at != bytes.end(); ++at, ++name) {
        if (*at == ':') return name > 0;
        if (!printable(*at) || name >= 24) return false;
    }
    // No ':' before the end of the bytes.
    return false;
}

void say_not_a_game_or_board(const std::string& path) {
    message_box("Not a Game or Board",
                "The file\n\r   " + path + "\n\ris not a game or a board of this program.  Nothing was opened.",
                box_buttons::ok, box_icon::exclamation);
}

// For example, bytes 0,213 give 213; bytes 1,0 give 1; bytes 2,1 give 258.
int map_file_version_of(std::uint8_t first, std::uint8_t second) {
    // The writer puts 0 first: the second byte alone is then the version.
    return first == 0 ? second : first + 256 * second;
}

// Returns false only for a damaged header or hex section; damage in the lists and settings is
// repaired and still returns true. b is filled in place and may be half-filled on failure, which
// is why read_map_file parses into a fresh board. terrain_symbol_count bounds the grid symbol and
// places moved overlays.
bool parse_map_file(const byte_vector& bytes, board_state& b, std::int32_t terrain_symbol_count) {
    byte_reader in(bytes);
    std::uint8_t marker = 0, v1 = 0, v2 = 0;
    // A wrong first byte returns without any message.
    if (!in.byte(marker) || marker != marker_open) return false;
    if (!in.byte(v1) || !in.byte(v2)) {
        map_error("MAX VALS");
        return false;
    }
    const int version = map_file_version_of(v1, v2);
    // The set's name, bounded by the end of the file.
    if (!in.skip_past(0)) {
        map_error("MAX VALS");
        return false;
    }
    std::int32_t columns = 0, rows = 0;
    if (!in.byte(b.kept_header_byte) || !in.num2(columns) || !in.num2(rows) || !in.expect(marker_close) ||
        columns <= 0 || rows <= 0 || static_cast<std::int64_t>(columns) * rows > max_hexes) {
        map_error("MAX VALS");
        return false;
    }
    b.map_columns = columns;
    b.map_rows = rows;
    b.hex_count = columns * rows;

    const auto hexes = static_cast<std::size_t>(b.hex_count);
    // Checks room for the 7 bytes per hex that the loop below reads, which is why the loop does
    // not check each read.
    if (in.remaining() < hexes * 7) {
        map_error("HEXES");
        return false;
    }
    b.hex_array.assign(hexes, hex_struct{});
    for (auto& h : b.hex_array) {
        in.num2(h.terrain);
        in.num2(h.second_terrain);
        in.num2(h.elevation);
        in.byte(h.flags);
    }
    // Before version 205, every hex takes the first hex's elevation.
    if (version < 205)
        for (auto& h : b.hex_array)
            h.elevation = b.hex_array[0].elevation;
    if (!in.expect(marker_close)) {
        map_error("HEXES");
        return false;
    }
    // A first guess at the grid symbol; the settings tail may replace it.
    b.grid_symbol = b.hex_array[0].elevation;
    b.hex_piece_counts.assign(hexes, 0);

    // Hex-keyed lists mark their end record with hex = location_end.
    auto hex_end = [](auto& r) { r.hex = location_end; };
    read_list_section(
        in, b.placename_array, false, 13, "PLACENAMES",
        [](byte_reader& r, placename_struct& p) {
            return r.num2(p.hex) && r.num2(p.terrain) && read_name_field(r, p.name, sizeof p.name) &&
                   r.byte(p.colour) && r.raw(p.font_size, 3) && r.raw(p.label_position, 3) && r.byte(p.style);
        },
        hex_end);
    read_list_section(
        in, b.hexside_array, false, 4, "HEXSIDES",
        [](byte_reader& r, hexside_struct& s) { return r.num2(s.hex) && r.byte(s.type) && r.byte(s.sides); },
        hex_end);
    // A hexline type's end record is marked by style 0, the same test hexline_type_of uses.
    read_list_section(
        in, b.hexline_type_array, true, 6, "HEXLINE TYPES",
        [](byte_reader& r, hexline_type_struct& t) {
            return r.byte(t.colour) && r.raw(t.pen_width, 3) && read_name_field(r, t.name, sizeof t.name) &&
                   r.byte(t.style);
        },
        [](hexline_type_struct& t) { t.style = 0; });
    read_list_section(
        in, b.hex_overlay_array, false, 4, "ADDITIONAL HEX ATTRIBUTES",
        [](byte_reader& r, hex_overlay_struct& o) { return r.num2(o.hex) && r.num2(o.terrain); }, hex_end);
    read_list_section(
        in, b.board_array, false, 22, "MAPSHEETS",
        [](byte_reader& r, board_struct& s) {
            // Only the low bytes of the origins are stored in this section; the full values may
            // follow in the settings tail.
            std::uint8_t column_low = 0, row_low = 0;
            bool ok = r.num2(s.first_column) && r.num2(s.first_row) && r.num2(s.last_column) &&
                      r.num2(s.last_row) && r.raw(reinterpret_cast<std::uint8_t*>(s.name), sizeof s.name) &&
                      r.byte(s.flags) && r.byte(column_low) && r.byte(row_low) &&
                      r.byte(s.column_label_width) && r.byte(s.row_label_width);
            s.column_origin = column_low;
            s.row_origin = row_low;
            return ok;
        },
        [](board_struct& s) { s.flags = 0; });
    read_list_section(
        in, b.hexline_array, false, 5, "HEXLINES",
        [](byte_reader& r, hexline_struct& l) {
            return r.num2(l.hex) && r.byte(l.type) && r.byte(l.directions_1) && r.byte(l.directions_2);
        },
        hex_end);

    // Place names off the board are dropped, the end record kept.
    {
        // The end record sits last, so the loop stops before it and it is re-added after the kept
        // names.
        auto& names = b.placename_array;
        std::vector<placename_struct> kept;
        kept.reserve(names.size());
        for (std::size_t i = 0; i + 1 < names.size(); ++i)
            if (names[i].hex >= 0 && names[i].hex < b.hex_count) kept.push_back(names[i]);
        kept.push_back(names.back());
        names = std::move(kept);
    }
    // An end mark inside the overlay list must not end it early: every record read with the end
    // mark, the last one too, is moved off the board and names no symbol; then the last record
    // becomes the end record again.
    for (std::size_t i = 0; i < b.hex_overlay_array.size(); ++i) {
        hex_overlay_struct& o = b.hex_overlay_array[i];
        if (o.hex == location_end) {
            // hex_count + 1 lies past the last hex and terrain_symbol_count + 1 past the last
            // symbol, so the record names neither.
            o.hex = b.hex_count + 1;
            o.terrain = terrain_symbol_count + 1;
        }
    }
    b.hex_overlay_array.back().hex = location_end;
    // Needs a real sheet besides the end record, and a first sheet whose flags are not 0.
    b.has_map_sheets = b.board_array.size() > 1 && b.board_array[0].flags != 0;
    // These counts include the end record.
    b.hexside_count = static_cast<std::int32_t>(b.hexside_array.size());
    b.hexline_count = static_cast<std::int32_t>(b.hexline_array.size());

    // Settings. A file cut inside them keeps the defaults of what is missing.
    std::uint8_t grid_type = 1;
    std::int32_t view_origin = 0, zoom = 0;
    in.byte(b.kept_settings_byte);
    in.raw(b.kept_settings_block_1, 10);
    in.raw(b.kept_settings_block_2, 10);
    in.byte(grid_type);
    in.byte(b.kept_view_byte);
    in.num2(view_origin);
    in.num2(zoom);
    in.byte(b.use_elevations);
    // A grid type outside 1..3 would make every hex measure wrong; 0 (and damage) is 1.
    b.grid_type = grid_type >= 1 && grid_type <= 3 ? grid_type : 1;
    b.saved_view_origin = view_origin;
    // Only the low byte of the zoom is kept; the writer stores it back as num2.
    b.saved_zoom_level = static_cast<std::uint8_t>(zoom & 0xFF);

    // Cleared when the long-values marker is wrong; every version-dependent part after it is then
    // skipped.
    bool long_values_path = true;
    std::uint8_t next = 0;
    // A file cut here is silent; a byte other than the close marker is reported, and fast_draw is
    // then not read.
    if (in.byte(next)) {
        if (next == marker_close)
            in.byte(b.fast_draw);
        else
            map_error("Elevations: Will try to correct the error...");
    }
    if (!in.byte(b.background_colour)) {
        b.background_colour = default_background_colour;
    } else if (!in.byte(next)) {
        // Ended after the colour: nothing further sets anything.
    } else if (next != marker_close) {
        map_error("Mapsheet long vals...");
        long_values_path = false;
    } else {
        // One pair of 4-byte origins is read for each sheet, the end record included, as the
        // writer writes them. Reading stops at the first short pair, and the remaining sheets keep
        // their low-byte origins.
        for (auto& s : b.board_array) {
            std::int32_t column_origin = 0, row_origin = 0;
            if (!in.long4(column_origin) || !in.long4(row_origin)) break;
            s.column_origin = column_origin;
            s.row_origin = static_cast<std::uint16_t>(row_origin);
        }
    }
    // Clears any failure left by a short read, so the version parts below start fresh.
    in.clear_failure();

    if (long_values_path) {
        // Up to version 206 the grid symbol is held in the first hex's elevation, and every
        // elevation is then reset to 0.
        if (version <= 206) {
            b.grid_symbol = b.hex_array[0].elevation;
            for (auto& h : b.hex_array)
                h.elevation = 0;
        } else {
            std::uint8_t section_end = 0;
            std::int32_t grid_symbol = grid_symbol_none;
            // The byte before the symbol is the section's close marker, which is not checked; a
            // short read leaves no grid symbol.
            if (!in.byte(section_end) || !in.num2(grid_symbol)) grid_symbol = grid_symbol_none;
            b.grid_symbol = grid_symbol;
        }
        in.clear_failure();
        b.grid_adjustment = 1;
        // Defaults to 1 and is read only after a further close marker, from version 207 on.
        if (version > 206 && in.skip_past(marker_close)) in.byte(b.grid_adjustment);
        in.clear_failure();
        if (version >= 211 && in.skip_past(marker_close)) {
            std::uint8_t order[8];
            // Each entry names a layer; an order naming no layer keeps the standard one.
            if (in.raw(order, 8) && std::all_of(order, order + 8, [](std::uint8_t o) { return o < 8; }))
                std::memcpy(b.draw_layer_order, order, 8);
        }
    }
    // For example, with 40 terrain symbols, a grid symbol of 40 becomes none and the grid is
    // hidden.
    if (b.grid_symbol < 0 || b.grid_symbol >= terrain_symbol_count) {
        b.grid_symbol = grid_symbol_none;
        b.grid_display = 0;
    } else {
        b.grid_display = 1;
    }
    // Also returned after repairs; only map_check's count shows that any were made.
    return true;
}

// Writes in exactly the order parse_map_file reads. Returns empty bytes if any write failed.
byte_vector map_file_bytes(const board_state& b, const std::string& set_name) {
    byte_vector out;
    out.reserve(64 + b.hex_array.size() * 7 + b.placename_array.size() * 40 + b.hexside_array.size() * 4 +
                b.hex_overlay_array.size() * 4 + b.hexline_array.size() * 5);
    byte_writer w(out);
    w.byte(marker_open);
    // A 0 and then the version, so map_file_version_of returns the second byte.
    w.byte(0);
    w.byte(writer_version);
    // The name is cut at its first NUL and at 255 bytes; find returns npos when there is no NUL,
    // so the 255 cap applies.
    const std::string name = set_name.substr(0, std::min(set_name.find('\0'), max_set_name));
    w.raw(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    // The terminator that the reader's skip_past(0) looks for.
    w.byte(0);
    w.byte(b.kept_header_byte);
    w.num2(b.map_columns);
    w.num2(b.map_rows);
    w.byte(marker_close);

    for (const auto& h : b.hex_array) {
        w.num2(h.terrain);
        w.num2(h.second_terrain);
        w.num2(h.elevation);
        w.byte(h.flags);
    }
    w.byte(marker_close);

    std::vector<placename_struct> spare_names;
    const auto& names = with_end(b.placename_array, spare_names);
    // The count includes the end record, as the reader expects.
    w.num2(static_cast<std::int64_t>(names.size()));
    for (const auto& p : names) {
        w.num2(p.hex);
        w.num2(p.terrain);
        w.name(p.name);
        w.byte(p.colour);
        w.raw(p.font_size, 3);
        w.raw(p.label_position, 3);
        w.byte(p.style);
    }
    w.byte(marker_close);

    std::vector<hexside_struct> spare_sides;
    const auto& sides = with_end(b.hexside_array, spare_sides);
    w.num2(static_cast<std::int64_t>(sides.size()));
    for (const auto& s : sides) {
        w.num2(s.hex);
        w.byte(s.type);
        w.byte(s.sides);
    }
    w.byte(marker_close);

    // Counts the leading types whose style is not 0, capped at max_hexline_types. With 3 in use,
    // the count byte is 4, and the fourth record is written with style 0.
    std::size_t types_in_use = 0;
    while (types_in_use < b.hexline_type_array.size() && types_in_use < max_hexline_types &&
           b.hexline_type_array[types_in_use].style != 0)
        ++types_in_use;
    w.byte(static_cast<std::uint8_t>(types_in_use + 1));
    for (std::size_t i = 0; i <= types_in_use; ++i) {
        hexline_type_struct t =
            i < b.hexline_type_array.size() ? b.hexline_type_array[i] : hexline_type_struct{};
        if (i == types_in_use) t.style = 0;
        w.byte(t.colour);
        w.raw(t.pen_width, 3);
        w.name(t.name);
        w.byte(t.style);
    }
    w.byte(marker_close);

    std::vector<hex_overlay_struct> spare_overlays;
    const auto& overlays = with_end(b.hex_overlay_array, spare_overlays);
    w.num2(static_cast<std::int64_t>(overlays.size()));
    for (const auto& o : overlays) {
        w.num2(o.hex);
        w.num2(o.terrain);
    }
    w.byte(marker_close);

    // Sheets up to the first with flags 0 are written; the next record, or a default one, becomes
    // the end record, with its flags forced to 0.
    std::size_t sheets_in_use = 0;
    while (sheets_in_use < b.board_array.size() && b.board_array[sheets_in_use].flags != 0)
        ++sheets_in_use;
    std::vector<board_struct> sheets(b.board_array.begin(),
                                     b.board_array.begin() + static_cast<std::ptrdiff_t>(sheets_in_use));
    sheets.push_back(sheets_in_use < b.board_array.size() ? b.board_array[sheets_in_use] : board_struct{});
    sheets.back().flags = 0;
    w.num2(static_cast<std::int64_t>(sheets.size()));
    for (const auto& s : sheets) {
        w.num2(s.first_column);
        w.num2(s.first_row);
        w.num2(s.last_column);
        w.num2(s.last_row);
        w.raw(reinterpret_cast<const std::uint8_t*>(s.name), sizeof s.name);
        w.byte(s.flags);
        // Only the low bytes fit here; the full origins follow in the long-values part below.
        w.byte(static_cast<std::uint8_t>(s.column_origin & 0xFF));
        w.byte(static_cast<std::uint8_t>(s.row_origin & 0xFF));
        w.byte(s.column_label_width);
        w.byte(s.row_label_width);
    }
    w.byte(marker_close);

    std::vector<hexline_struct> spare_lines;
    const auto& lines = with_end(b.hexline_array, spare_lines);
    w.num2(static_cast<std::int64_t>(lines.size()));
    for (const auto& l : lines) {
        w.num2(l.hex);
        w.byte(l.type);
        w.byte(l.directions_1);
        w.byte(l.directions_2);
    }
    w.byte(marker_close);

    w.byte(b.kept_settings_byte);
    w.raw(b.kept_settings_block_1, 10);
    w.raw(b.kept_settings_block_2, 10);
    w.byte(b.grid_type);
    w.byte(b.kept_view_byte);
    w.num2(b.saved_view_origin);
    w.num2(b.saved_zoom_level);
    w.byte(b.use_elevations);
    // This close marker comes before fast_draw, which is the layout the reader checks for.
    w.byte(marker_close);
    w.byte(b.fast_draw);
    w.byte(b.background_colour);
    w.byte(marker_close);
    // The same sheet list, end record included, so the reader's one pair per sheet lines up.
    for (const auto& s : sheets) {
        w.long4(s.column_origin);
        w.long4(s.row_origin);
    }
    w.byte(marker_close);
    // The reader takes the close marker above as section_end and then reads this num2.
    w.num2(b.grid_symbol);
    w.byte(marker_close);
    w.byte(b.grid_adjustment);
    w.byte(marker_close);
    // Read back only from version 211, and only when all eight entries are below 8. parse_map_file
    // does not read the two zero bytes that follow.
    w.raw(b.draw_layer_order, 8);
    w.byte(0);
    w.byte(0);
    w.byte(marker_close);
    // An empty result is how write_map_file tells that the bytes could not be built.
    if (!w.ok()) out.clear();
    return out;
}

byte_vector board_file_bytes() {
    return map_file_bytes(*board, set_base_name(symbol_set_path));
}

void note_board_file_written() {
    board->map_file_version = writer_version;
}

// An empty build is reported through map_error, and a failed disk write through a box naming the
// path. The board's version is updated only after a successful write.
bool write_map_file() {
    progress_window progress;
    progress.open("Saving File to Disk", "Saving map/board file.  Please wait...");
    byte_vector out = board_file_bytes();
    progress.set_position(50);
    const bool built = !out.empty();
    const bool ok = built && write_file_atomic(linked_map_path, out);
    progress.close();
    if (!ok) {
        if (built)
            error_box("Map File Error", write_failure_text(linked_map_path));
        else
            map_error("Could not open selected file!");
        return false;
    }
    note_board_file_written();
    return true;
}

// A cancelled chooser returns false with the path unchanged; a failed write puts the old path
// back.
bool save_map_as() {
    std::optional<std::string> chosen = MapSaveFileName(linked_map_path);
    if (!chosen) return false;
    const std::string previous = linked_map_path;
    linked_map_path = *chosen;
    if (!write_map_file()) {
        linked_map_path = previous;
        return false;
    }
    return true;
}

// The answer is also kept in the shared dialog_result; save_map_as is the save action offered.
int confirm_save_current_map() {
    dialog_result = ask_to_save_first("Current Map/Board Not Saved!", save_map_as);
    return dialog_result;
}

namespace {
template <class T> bool needs_sort(const std::vector<T>& list) {
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].hex < list[i - 1].hex) return true;
    return false;
}

// Drops the end record and every record with a hex outside 0..hex_count-1, then sorts stably so
// that records of the same hex keep their order. It re-adds the end record with location_end, or a
// default one for an empty list.
template <class T> void sort_by_hex(std::vector<T>& list, std::int32_t hex_count) {
    std::vector<T> sorted;
    sorted.reserve(list.size());
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        if (list[i].hex >= 0 && list[i].hex < hex_count) sorted.push_back(list[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const T& a, const T& c) { return a.hex < c.hex; });
    T end_record = list.empty() ? T{} : list.back();
    end_record.hex = location_end;
    sorted.push_back(end_record);
    list = std::move(sorted);
}

constexpr std::uint8_t odd_angle_bits_1 = 8 | 32;
constexpr std::uint8_t odd_angle_bits_2 = 4 | 16;

// Skips the end record.
bool has_odd_angles(const board_state& b) {
    for (std::size_t i = 0; i + 1 < b.hexline_array.size(); ++i)
        if ((b.hexline_array[i].directions_1 & odd_angle_bits_1) ||
            (b.hexline_array[i].directions_2 & odd_angle_bits_2))
            return true;
    return false;
}

// If to is already set, it stays set. For example, v = 40 moving 8 to 4 gives 36.
std::uint8_t move_bit(std::uint8_t v, std::uint8_t from, std::uint8_t to) {
    if (!(v & from)) return v;
    return static_cast<std::uint8_t>((v & ~from) | to);
}
} // namespace

// The count is refreshed because sorting may drop records.
void sort_hexsides(board_state& b) {
    sort_by_hex(b.hexside_array, b.hex_count);
    b.hexside_count = static_cast<std::int32_t>(b.hexside_array.size());
}

void sort_hexlines(board_state& b) {
    sort_by_hex(b.hexline_array, b.hex_count);
    b.hexline_count = static_cast<std::int32_t>(b.hexline_array.size());
}

// These overloads act on the current board.
void sort_hexsides() {
    sort_hexsides(*board);
}

void sort_hexlines() {
    sort_hexlines(*board);
}

void remap_hexline_angles(board_state& b) {
    for (std::size_t i = 0; i + 1 < b.hexline_array.size(); ++i) {
        hexline_struct& l = b.hexline_array[i];
        // The two moves run in order: a directions_1 of 40 becomes 36 and then 68.
        l.directions_1 = move_bit(move_bit(l.directions_1, 8, 4), 32, 64);
        l.directions_2 = move_bit(move_bit(l.directions_2, 4, 2), 16, 32);
    }
}

// For each of the three zooms, starts from a square cell of the set's hex size. Grid type 1
// narrows the width to four fifths and grid type 2 shortens the height; grid type 3, or a set
// whose hex_shape is false, keeps the square. With size 40 and type 1, the cell is 31 by 38 with
// grid adjustment and 32 by 39 without. With type 2 it is 38 by 31 with adjustment and 40 by 31
// without.
void derive_hex_cell_sizes(board_state& b, const std::int32_t hex_size_by_zoom[3], bool hex_shape) {
    for (int z = 0; z < 3; ++z) {
        std::int32_t w = hex_size_by_zoom[z], h = hex_size_by_zoom[z];
        if (hex_shape) {
            if (b.grid_type == 1) {
                w = w * 4 / 5;
                if (b.grid_adjustment) {
                    w -= 1;
                    h -= 2;
                } else {
                    h -= 1;
                }
            } else if (b.grid_type == 2) {
                h = h * 4 / 5;
                if (b.grid_adjustment) {
                    h -= 1;
                    w -= 2;
                } else {
                    h -= 1;
                }
            }
        }
        // Tiny cells must still measure at least a pixel: the view divides by these.
        b.hex_width_by_zoom[z] = std::max(w, 1);
        b.hex_height_by_zoom[z] = std::max(h, 1);
    }
}

// fail restores both paths, so a cancelled or failed load leaves them as they were.
bool read_map_file() {
    const std::string previous_map = linked_map_path;
    const std::string previous_set = symbol_set_path;
    auto fail = [&] {
        linked_map_path = previous_map;
        symbol_set_path = previous_set;
        return false;
    };

    // 1. The file.
    if (!load_for_game) {
        std::optional<std::string> chosen = OpenMapForm(linked_map_path);
        if (!chosen) return fail();
        linked_map_path = *chosen;
    }
    std::optional<byte_vector> bytes;
    // Keeps asking for another file until one is read or the chooser is cancelled.
    for (;;) {
        auto found = find_file_case_blind(linked_map_path);
        bytes = found ? read_whole_file(*found) : std::nullopt;
        if (bytes) {
            linked_map_path = *found;
            break;
        }
        map_error("Could not open selected file!");
        error_box("LINKED MAP FILE ERROR",
                  "Could not open the .MAP file specified\n\rfor this game.  Please select another.");
        std::optional<std::string> chosen = OpenMapForm(linked_map_path);
        if (!chosen) return fail();
        linked_map_path = *chosen;
    }

    // A file that is no board (a text of another program named .MAP, say) is said so, once. (One
    // of the current format is left to its reader, whatever its version bytes.)
    if ((bytes->empty() || (*bytes)[0] != marker_open) && !is_board_file(*bytes)) {
        say_not_a_game_or_board(linked_map_path);
        return fail();
    }

    // 2. Its symbol set, named at the head of the file.
    const bool current = !bytes->empty() && (*bytes)[0] == marker_open;
    std::string name;
    {
        // Current files hold the name right after the marker and two version bytes; first-format
        // files hold it after the first close marker.
        std::size_t at = 0;
        if (current) {
            at = 3;
        } else {
            while (at < bytes->size() && (*bytes)[at] != marker_close)
                ++at;
            ++at;
        }
        // The current layout holds the set's base name whole ("Demo v1.2"); the first version's
        // ends its name at a dot or a colon.
        for (; at < bytes->size() && name.size() < max_set_name; ++at) {
            char c = static_cast<char>((*bytes)[at]);
            if (c == 0 || (!current && (c == '.' || c == ':'))) break;
            name.push_back(c);
        }
        name = stored_path_to_native(name);
        // Strips a trailing ".SET" in any case, so "Demo v1.2.set" becomes "Demo v1.2".
        if (current && name.size() > 4 && equal_ignoring_case(name.substr(name.size() - 4), ".SET"))
            name.erase(name.size() - 4);
    }
    const std::string named_path = name + ".SET";
    // Beside the board first (a relative name is the board's), then as the name stands: a set of
    // the same name in whatever folder is current must not win over the board's own.
    std::optional<std::string> set_found;
    if (!name.empty()) {
        const std::string board_folder = folder_of(linked_map_path);
        set_found = find_linked_file(named_path, board_folder);
        if (!set_found)
            set_found = find_file_case_blind(
                join_path(board_folder, file_name_of(translate_stored_path(name)) + ".SET"));
    }
    // Also the only search when the name is empty.
    if (!set_found) set_found = find_file_case_blind(named_path);
    bool set_chosen_by_user = false;
    if (set_found) {
        symbol_set_path = *set_found;
    } else {
        message_box("Could Not Find .SET File",
                    "The symbol files specified for this game: \n\r" + named_path +
                        "\n\rwere not found.\n\rPlease select the .SET file to use for this map.",
                    box_buttons::ok, box_icon::exclamation);
        std::optional<std::string> chosen = GetSymFileToLink(symbol_set_path);
        if (!chosen) {
            error_box("LINKED MAP FILE ERROR",
                      "Could not open the .MAP file specified\n\rfor this game.  Cancelling operation.");
            return fail();
        }
        symbol_set_path = *chosen;
        set_chosen_by_user = true;
    }
    // Set before the set is prepared.
    load_for_game = true;
    symbol_state fresh_set;
    // fresh_set is filled apart from the current set, so a failure here leaves the current set in
    // place.
    if (!prepare_symbol_set(fresh_set)) return fail();
    game_modified = 0;

    // 3. The board, into a fresh object.
    board_state fresh_board;
    bool converted = false;
    // convert_version1_map is not given the bytes read above.
    if (!current) {
        if (!convert_version1_map(fresh_board, fresh_set.terrain_symbol_count)) return fail();
        converted = true;
    } else {
        progress_window progress;
        progress.open("", "Loading ZEL board/map file, please wait...");
        bool ok = parse_map_file(*bytes, fresh_board, fresh_set.terrain_symbol_count);
        progress.close();
        if (!ok) return fail();
    }

    // The whole read went well: the new set and board replace the old ones.
    install_symbol_set(std::move(fresh_set));
    free_base_maps();
    *board = std::move(fresh_board);
    // Records only which layout was loaded, not the file's own version number.
    board->map_file_version = converted ? 1 : 2;
    load_whole_map_bitmaps();
    // Writes the user's chosen set into the file so that the next load finds it; converted boards
    // are not written here.
    if (set_chosen_by_user && !converted) write_map_file();

    // Runs after the new set is installed, since the sizes come from it.
    derive_hex_cell_sizes(*board, symbols->hex_size_by_zoom, symbols->hex_shape != 0);

    bool sorted = false;
    if (needs_sort(board->hexside_array)) {
        sort_hexsides();
        sorted = true;
    }
    if (needs_sort(board->hexline_array)) {
        sort_hexlines();
        sorted = true;
    }
    if (sorted &&
        message_box(
            "Save File",
            "Elements of the MAP file have been sorted.  To speed up \n\rloading this file in the future, "
            "you "
            "should save the sorted \n\rversion now.  When saving, select OK on the file selection \n\rbox, "
            "and YES to overwrite. \n\r\n\rWould you like to save the sorted map file?",
            box_buttons::yes_no, box_icon::question) == box_answer::yes)
        save_map_as();

    if (symbols->hex_shape && has_odd_angles(*board) &&
        message_box("Special Conditions Found",
                    "A check of this map's hexlines has determined that at least \n\rsome of them are not at "
                    "the standard "
                    "'connecting' angle.  This  \n\rmay be intended.  However, this is also caused by "
                    "linking a \n\rconverted "
                    "ZEL-1 map/board with a new ZEL-2 symbol set.  If you have \n\rdone this, or if you are "
                    "not sure, you "
                    "should probably select Yes, below, \n\rto adjust the hexline angles. \n\r\n\rWould you "
                    "like to adjust the "
                    "hexline angles to 'normal' and save the map?",
                    box_buttons::yes_no, box_icon::question) == box_answer::yes) {
        remap_hexline_angles(*board);
        // Writes the remapped angles to linked_map_path without asking for a name.
        write_map_file();
    }

    load_base_maps();
    // Cleared again so that the saves offered above leave the game unmodified.
    game_modified = 0;
    return true;
}
