#include "version1_map.h"

#include "data/map_file.h"
#include "data/records.h"
#include "import/version1_symbols.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::uint8_t v1_end = 0xFE;
constexpr std::int32_t no_hex = 63000;

class v1_reader {
public:
    explicit v1_reader(const byte_vector& b) : b_(b) {}
    bool at_end() const { return at_ >= b_.size(); }
    std::uint8_t peek() const { return at_end() ? 0 : b_[at_]; }
    std::uint8_t get() { return at_end() ? 0 : b_[at_++]; }
    // The records of a section: each starts where no 0xFE stands; a record cut by the end of the
    // file is not one.
    bool next_record(std::size_t size, const std::uint8_t*& rec) {
        if (at_end() || peek() == v1_end || b_.size() - at_ < size) return false;
        rec = b_.data() + at_;
        at_ += size;
        return true;
    }
    // The number of whole records of `size` bytes before the next 0xFE (or the end of the file):
    // a section's bytes are those before its 0xFE, what is left over belongs to no record.
    std::size_t records_before_end(std::size_t size) const {
        std::size_t n = at_;
        while (n < b_.size() && b_[n] != v1_end)
            ++n;
        return (n - at_) / size;
    }
    // After a section: its 0xFE, else the note (if any) and a skip past the next `marks` 0xFE bytes.
    void section_end(const char* message, std::vector<std::string>& notes, int marks = 1) {
        if (peek() == v1_end && !at_end()) {
            ++at_;
            return;
        }
        if (message) notes.emplace_back(message);
        for (int m = 0; m < marks && !at_end(); ++m) {
            while (!at_end() && b_[at_] != v1_end)
                ++at_;
            if (!at_end()) ++at_;
        }
    }
    bool skip_past(std::uint8_t mark, std::string* text = nullptr) {
        while (!at_end()) {
            const std::uint8_t c = b_[at_++];
            if (c == mark) return true;
            if (text) text->push_back(static_cast<char>(c));
        }
        return false;
    }

private:
    const byte_vector& b_;
    std::size_t at_ = 0;
};

std::int32_t v1_number(const std::uint8_t* p) {
    return p[0] * 200 + p[1];
}

void copy_name(char* field, std::size_t field_size, const std::uint8_t* p, std::size_t n) {
    std::fill(field, field + field_size, '\0');
    for (std::size_t i = 0; i < n && i + 1 < field_size; ++i)
        field[i] = p[i] == v1_end ? '\0' : static_cast<char>(p[i]);
}

// Closes a list as read: its last record (the file's own end record) is dropped, and so is any
// record whose hex is off the board (a damaged file); an end record follows.
template <class R> void close_list(std::vector<R>& list, std::int32_t hex_count) {
    if (!list.empty()) list.pop_back();
    std::erase_if(list, [hex_count](const R& r) { return r.hex < 0 || r.hex >= hex_count; });
    list.emplace_back(); // hex 63000
}

} // namespace

std::optional<version1_board> convert_version1_board(const byte_vector& bytes, int terrain_symbol_count,
                                                     std::string& failed) {
    version1_board out;
    board_state& b = out.board;
    v1_reader in(bytes);
    if (!in.skip_past('{', &out.title) || in.at_end()) {
        failed = "The version 1 map has no size.";
        return std::nullopt;
    }
    b.map_columns = in.get();
    b.map_rows = in.get();
    b.hex_count = b.map_columns * b.map_rows;
    if (b.hex_count <= 0 || b.hex_count > max_hexes) {
        failed = "The version 1 map has no hexes.";
        return std::nullopt;
    }
    if (in.peek() == v1_end && !in.at_end())
        in.get();
    else
        out.notes.emplace_back("File Error #12! ");
    in.skip_past(':', &out.symbol_link);
    if (out.symbol_link.size() > 13) out.symbol_link.resize(13);

    // Hexes: one record per hex; missing ones stay clear.
    b.hex_array.assign(static_cast<std::size_t>(b.hex_count), hex_struct{});
    for (hex_struct& h : b.hex_array) {
        h.elevation = no_hex;
        const std::uint8_t* r;
        if (!in.next_record(3, r)) break;
        h.terrain = r[0];
        h.second_terrain = r[1] == 0 ? no_hex : r[1];
        h.flags = static_cast<std::uint8_t>((r[2] & 1) | (r[2] & 2) | ((r[2] & 128) ? 4 : 0));
    }
    in.section_end("HEXES (Convert): Will try to correct the error...", out.notes);

    const std::uint8_t* r;
    while (in.next_record(15, r)) {
        placename_struct p;
        p.hex = v1_number(r);
        p.terrain = r[2];
        if (r[2] == 0 || (r[2] >= terrain_symbol_count && p.hex != 30000)) p.terrain = no_hex;
        copy_name(p.name, sizeof p.name, r + 3, 12);
        b.placename_array.push_back(p);
    }
    close_list(b.placename_array, b.hex_count);
    in.section_end("CITIES (Convert): Will try to correct the error...", out.notes, 2);

    while (in.next_record(3, r)) {
        hexside_struct s;
        s.hex = v1_number(r);
        const int k = r[2] == v1_end ? 0 : r[2];
        s.sides = static_cast<std::uint8_t>(k & 7);
        s.type = static_cast<std::uint8_t>(k / 8);
        b.hexside_array.push_back(s);
    }
    close_list(b.hexside_array, b.hex_count);
    in.section_end("HEXSIDES (Convert): Will try to correct the error...", out.notes);

    while (in.next_record(16, r)) {
        hexline_type_struct t;
        int code = r[0];
        if (code <= 15) {
            t.style = 1;
        } else if (code <= 35) {
            t.style = 2;
            code -= 20;
        } else if (code <= 55) {
            t.style = 3;
            code -= 40;
        } else {
            t.style = 4;
            code -= 60;
        }
        t.colour = static_cast<std::uint8_t>(convert_version1_colour(code));
        for (int z = 0; z < 3; ++z)
            t.pen_width[z] = r[1 + z] == v1_end ? 0 : r[1 + z];
        copy_name(t.name, sizeof t.name, r + 4, 12);
        b.hexline_type_array.push_back(t);
        if (b.hexline_type_array.size() >= max_hexline_types) break;
    }
    if (b.hexline_type_array.empty()) b.hexline_type_array.emplace_back();
    b.hexline_type_array.back().style = 0;
    in.section_end("HEXSIDE TYPES (Convert): Will try to correct the error...", out.notes);

    // Five lists of terrain drawn over hexes, each closed by a record that is dropped.
    for (int list = 0; list < 5; ++list) {
        std::vector<hex_overlay_struct> read;
        while (in.next_record(3, r))
            read.push_back({v1_number(r), r[2]});
        if (!read.empty()) read.pop_back();
        for (const hex_overlay_struct& o : read) {
            if (o.hex < 0 || o.hex >= b.hex_count) continue; // off the board: a damaged file
            b.hex_overlay_array.push_back(o);
            std::uint8_t& flags = b.hex_array[static_cast<std::size_t>(o.hex)].flags;
            if (flags <= 255 - 8) flags = static_cast<std::uint8_t>(flags + 8);
        }
        if (list < 4) {
            if (!in.at_end() && in.peek() == v1_end) in.get();
        } else {
            in.section_end("HEX CHARS:  Will attempt to correct.. ", out.notes);
        }
    }
    b.hex_overlay_array.push_back(hex_overlay_struct{no_hex, 0});

    // Map sheets, then their origin.
    std::vector<std::array<std::int32_t, 4>> sheets; // first column, width, first row, height
    std::vector<std::string> sheet_names;
    while (in.next_record(8, r)) {
        sheets.push_back({v1_number(r + 2), r[4], v1_number(r + 5), r[7]});
        std::string name;
        for (int i = 0; i < 2; ++i)
            name.push_back(std::isprint(r[i]) ? static_cast<char>(r[i]) : ' ');
        sheet_names.push_back(name);
    }
    in.section_end(nullptr, out.notes);
    const int column_origin = in.get(), row_origin = in.get();
    if (in.peek() == v1_end && !in.at_end())
        in.get();
    else
        out.notes.emplace_back("Error: Offsets");
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        auto [column, width, row, height] = sheets[i];
        if (i == 0 && width == 0) {
            width = b.map_columns;
            height = b.map_rows;
        }
        board_struct s;
        s.first_column = column;
        s.first_row = row;
        // The last column and row are inside the sheet: a sheet of width w ends w - 1 past its first.
        s.last_column = column + std::max(width - 1, 0);
        s.last_row = row + std::max(height - 1, 0);
        set_name(s.name, sheet_names[i]);
        const bool in_use = width != 0 && height != 0;
        s.flags = in_use ? 126 : 0;
        if (in_use) {
            s.column_origin = column_origin;
            s.row_origin = static_cast<std::uint16_t>(row_origin);
        }
        s.column_label_width = width < 100 ? 2 : 3;
        s.row_label_width = height < 100 ? 2 : 3;
        b.board_array.push_back(s);
    }
    b.has_map_sheets = sheets.size() > 1 ? 1 : 0;
    b.board_array.push_back(board_struct{});

    // Hexlines, ended by 0xFE or the end of the file.
    int hexline_bytes = 0;
    for (std::size_t k = in.records_before_end(4); k > 0 && in.next_record(4, r); --k) {
        hexline_bytes += 4;
        hexline_struct l;
        l.hex = v1_number(r) == 30000 ? no_hex : v1_number(r);
        l.type = r[2];
        const int d = r[3];
        l.directions_1 = static_cast<std::uint8_t>(((d & 128) ? 1 : 0) | ((d & 64) ? 8 : 0) | ((d & 32) ? 32 : 0));
        l.directions_2 = static_cast<std::uint8_t>(((d & 16) ? 128 : 0) | ((d & 8) ? 16 : 0) | ((d & 4) ? 4 : 0));
        b.hexline_array.push_back(l);
    }
    if (hexline_bytes < 3) {
        out.notes.emplace_back("Warning/Notice: No hexlines detected \n\rin version 1 map");
        b.hexline_array.clear();
    }
    close_list(b.hexline_array, b.hex_count);
    // What is left of the section (less than a record) belongs to it, not to the settings.
    while (!in.at_end() && in.peek() != v1_end)
        in.get();
    if (!in.at_end() && in.peek() == v1_end) in.get();

    // The trailing settings, each only when the file holds it.
    int name_colour = 15, style_bits = 62, kept = 1, label_mode = 1;
    if (!in.at_end()) {
        if (in.peek() == v1_end) in.get();
        if (!in.at_end()) name_colour = in.get();
    }
    if (!in.at_end()) style_bits = in.get();
    if (!in.at_end()) kept = in.get();
    if (!in.at_end()) label_mode = in.get();
    if (name_colour > 15) name_colour = 15;
    if (style_bits == 0) style_bits = 62;
    if (kept == 0) kept = 1;
    if (label_mode < 1 || label_mode > 4) label_mode = 1;
    b.kept_settings_byte = static_cast<std::uint8_t>(kept);
    for (placename_struct& p : b.placename_array) {
        if (p.hex == no_hex) continue;
        p.colour = static_cast<std::uint8_t>(convert_version1_colour(name_colour));
        bool lower = false;
        for (int i = 0; i < 12 && p.name[i]; ++i)
            lower = lower || std::islower(static_cast<unsigned char>(p.name[i]));
        const int first_bit = lower ? 1 : 8;
        const int sizes[3] = {lower ? 6 : 8, lower ? 8 : 10, lower ? 10 : 12};
        for (int z = 0; z < 3; ++z) {
            p.font_size[z] = static_cast<std::uint8_t>((style_bits & (first_bit << z)) ? sizes[z] : 0);
            p.label_position[z] = 1;
        }
        p.style = static_cast<std::uint8_t>(9 + (lower ? 0 : 16));
    }
    static constexpr std::uint8_t label_flags[5] = {126, 126, 110, 94, 78};
    for (board_struct& s : b.board_array)
        if (s.flags != 0) s.flags = label_flags[label_mode];
    b.grid_type = 1;
    // Sorted by hex before the new file is written, as every board is kept.
    sort_hexsides(b);
    sort_hexlines(b);
    b.map_file_version = 1;
    return out;
}
