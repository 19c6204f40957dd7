/*
 * Converts a version-1 symbol set (a .SET file with three cell sizes and a name, a .TER file of
 * terrain pictures and a .SYM file of piece pictures) into a symbol_state plus one pixel strip per
 * kind and zoom, and writes a strip out as an 8-bit bitmap file. convert_version1_symbols first
 * walks both picture files with v1_symbol_file, collecting whole symbols until the data runs out
 * or breaks. Then, per zoom, it lays the pictures side by side in the strips, recording each
 * symbol's rectangle with place() and mapping colours through convert_version1_colour.
 * strip_bitmap_bytes is independent and takes any finished strip with a palette.
 */
#include "version1_symbols.h"

#include "data/records.h"

#include <algorithm>

// Numbers 0 to 14 are looked up in the table; any other number, negative or too large, maps to the
// one fallback index.
int convert_version1_colour(int v1) {
    static constexpr int table[15] = {15, 14, 13, 19, 127, 17, 138, 18, 1, 16, 20, 21, 4, 69, 13};
    return v1 >= 0 && v1 < 15 ? table[v1] : 29;
}

namespace {

// Rounds up to a multiple of 4, e.g. 33 gives 36 and 36 stays 36, so bitmap rows need no further
// padding.
int round4(int w) {
    return (w + 3) / 4 * 4;
}

// A walk of a version-1 symbol file by its structure.
class v1_symbol_file {
public:
    // Holds only a reference, so the byte vector must outlive the walker; reading starts at offset
    // 0.
    explicit v1_symbol_file(const byte_vector& b) : b_(b) {}
    // The next symbol's name: from past its '{' up to its ':' (at most 200 bytes, 25 kept).
    std::optional<std::string> next_name() {
        // Skips any bytes, separators included, up to the next '{'; with none left the walk ends
        // with nullopt.
        while (at_ < b_.size() && b_[at_] != '{')
            ++at_;
        if (at_ >= b_.size()) return std::nullopt;
        ++at_;
        std::string name;
        // A name that reaches 200 bytes or the end of the file without a ':' yields nullopt, which
        // ends the caller's loop as if the file were over.
        for (int i = 0; i < 200 && at_ < b_.size(); ++i) {
            const char c = static_cast<char>(b_[at_++]);
            if (c == ':') return name.substr(0, 25);
            name.push_back(c);
        }
        return std::nullopt;
    }
    // Hands out a pointer into the buffer for the next n bytes without copying; min() keeps the
    // subtraction from wrapping if the position is ever past the end. On failure the position does
    // not move.
    bool take(std::size_t n, const std::uint8_t*& out) {
        if (b_.size() - std::min(at_, b_.size()) < n) return false;
        out = b_.data() + at_;
        at_ += n;
        return true;
    }
    bool byte(std::uint8_t& out) {
        if (at_ >= b_.size()) return false;
        out = b_[at_++];
        return true;
    }

private:
    const byte_vector& b_;
    std::size_t at_ = 0;
};

// Rectangles are inclusive: left 32 and width 16 give right 47, and a height of 16 gives bottom
// 15, with top always 0 since every strip is a single row of symbols.
void place(symbol_struct& s, int z, int left, int width, int height) {
    s.left[z] = left;
    s.top[z] = 0;
    s.right[z] = left + width - 1;
    s.bottom[z] = height - 1;
}

} // namespace

std::optional<version1_symbols> convert_version1_symbols(const byte_vector& set_file, const byte_vector& terrain,
                                                         const byte_vector& pieces, std::string& failed) {
    version1_symbols out;
    symbol_state& set = out.set;
    // The first three bytes are the cell sizes of the three zooms; anything shorter cannot be
    // converted.
    if (set_file.size() < 3) {
        failed = "Could not open V1 set file!";
        return std::nullopt;
    }
    int cell[3];
    for (int z = 0; z < 3; ++z) {
        // A stored byte is half the cell size: a byte of 8 means 16-pixel cells. A zero byte gives
        // 0 and fails.
        cell[z] = 2 * set_file[static_cast<std::size_t>(z)];
        if (cell[z] <= 0) {
            failed = "The V1 set file gives no cell size.";
            return std::nullopt;
        }
    }
    // The proposed name runs from byte 3 up to a zero byte or the end of the file.
    for (std::size_t i = 3; i < set_file.size() && set_file[i] != 0; ++i)
        out.proposed_name.push_back(static_cast<char>(set_file[i]));

    // Terrain symbols: a name, then a square picture per zoom with a separator byte between.
    struct picture {
        std::vector<std::uint8_t> v1[3];
        int w[3] = {}, h[3] = {};
    };
    std::vector<std::pair<std::string, picture>> ters;
    {
        v1_symbol_file in(terrain);
        while (auto name = in.next_name()) {
            picture p;
            bool whole = true;
            for (int z = 0; z < 3 && whole; ++z) {
                const std::uint8_t* px = nullptr;
                std::uint8_t sep = 0;
                // Only the second and third zooms are preceded by a separator byte, which is read
                // and ignored.
                if (z > 0 && !in.byte(sep)) whole = false;
                if (whole && !in.take(static_cast<std::size_t>(cell[z]) * cell[z], px)) whole = false;
                if (whole) p.v1[z].assign(px, px + cell[z] * cell[z]);
            }
            // A cut-off symbol is noted and stops the walk; the symbols read before it are kept.
            if (!whole) {
                out.notes.push_back("The terrain symbol " + *name + " is cut off by the end of the file.");
                break;
            }
            ters.emplace_back(*name, std::move(p));
        }
    }
    // Piece symbols: a name, then per zoom its width, height and picture, the zooms after the
    // first opened by '[' and '('.
    std::vector<std::pair<std::string, picture>> units;
    {
        v1_symbol_file in(pieces);
        while (auto name = in.next_name()) {
            picture p;
            bool whole = true;
            for (int z = 0; z < 3 && whole; ++z) {
                std::uint8_t mark = 0, w = 0, h = 0;
                // A missing or wrong zoom marker is noted and drops this symbol and all after it;
                // a piece cut off by the end of the file is dropped without a note.
                if (z > 0 && (!in.byte(mark) || mark != (z == 1 ? '[' : '('))) {
                    out.notes.push_back(std::string(z == 1 ? "[" : "(") + " not found");
                    whole = false;
                    break;
                }
                const std::uint8_t* px = nullptr;
                if (!in.byte(w) || !in.byte(h) || !in.take(static_cast<std::size_t>(w) * h, px)) {
                    whole = false;
                    break;
                }
                p.w[z] = w;
                p.h[z] = h;
                // Each piece picture has its own width and height per zoom, one byte each, so at
                // most 255 by 255 pixels.
                p.v1[z].assign(px, px + w * h);
            }
            if (!whole) break;
            units.emplace_back(*name, std::move(p));
        }
    }

    const int nt = static_cast<int>(ters.size()), np = static_cast<int>(units.size());
    // Each terrain symbol gets one mask symbol, so both counts equal the number of terrain symbols
    // read.
    set.terrain_symbol_count = set.mask_symbol_count = nt;
    set.piece_symbol_count = np;
    set.terrain_symbols.resize(static_cast<std::size_t>(nt));
    set.mask_symbols.resize(static_cast<std::size_t>(nt));
    set.piece_symbols.resize(static_cast<std::size_t>(np));
    set.hex_shape = 0;
    set.display_flag_2 = 1;
    for (int z = 0; z < 3; ++z) {
        // Terrain and mask strips: the cells side by side.
        const int s = cell[z];
        for (int kind : {symbol_kind_terrain, symbol_kind_mask}) {
            version1_strip& strip = out.strips[kind][z];
            // At least 1 pixel wide before rounding, so an empty set still gets a 4-pixel strip;
            // e.g. 5 terrains of 16 pixels give 80.
            strip.width = round4(std::max(1, s * nt));
            strip.height = s;
            strip.pixels.assign(static_cast<std::size_t>(strip.width) * strip.height, 0);
            set.strip_width[kind][z] = strip.width;
            set.strip_height[kind][z] = strip.height;
        }
        for (int i = 0; i < nt; ++i) {
            symbol_struct& t = set.terrain_symbols[static_cast<std::size_t>(i)];
            set_name(t.name, ters[static_cast<std::size_t>(i)].first);
            place(t, z, i * s, s, s);
            // A terrain's mask is the mask at its own position: mask numbers count from 1.
            t.mask = i + 1;
            set_name(set.mask_symbols[static_cast<std::size_t>(i)].name, ters[static_cast<std::size_t>(i)].first);
            place(set.mask_symbols[static_cast<std::size_t>(i)], z, i * s, s, s);
            const auto& px = ters[static_cast<std::size_t>(i)].second.v1[z];
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x) {
                    const int v = px[static_cast<std::size_t>(y * s + x)];
                    // The terrain and mask strips of a zoom have the same width, so one offset
                    // serves both.
                    const std::size_t at = static_cast<std::size_t>(y) * out.strips[0][z].width + i * s + x;
                    out.strips[symbol_kind_terrain][z].pixels[at] = static_cast<std::uint8_t>(convert_version1_colour(v));
                    // The mask pixel is index 14 wherever the version-1 picture pixel is 0, and 0
                    // everywhere else.
                    out.strips[symbol_kind_mask][z].pixels[at] = v == 0 ? 14 : 0;
                }
        }
        set.hex_size_by_zoom[z] = s;
        // Piece strip: the pieces side by side, as high as the highest.
        int width = 0, height = 1;
        for (const auto& u : units) {
            width += u.second.w[z];
            height = std::max(height, u.second.h[z]);
        }
        version1_strip& strip = out.strips[symbol_kind_piece][z];
        strip.width = round4(std::max(1, width));
        strip.height = height;
        strip.pixels.assign(static_cast<std::size_t>(strip.width) * strip.height, 0);
        set.strip_width[symbol_kind_piece][z] = strip.width;
        set.strip_height[symbol_kind_piece][z] = strip.height;
        // x0 is the running left edge: pieces 10 and 12 pixels wide start at 0 and 10.
        int x0 = 0;
        for (int i = 0; i < np; ++i) {
            const picture& p = units[static_cast<std::size_t>(i)].second;
            symbol_struct& u = set.piece_symbols[static_cast<std::size_t>(i)];
            set_name(u.name, units[static_cast<std::size_t>(i)].first);
            place(u, z, x0, p.w[z], p.h[z]);
            u.mask = 0;
            for (int y = 0; y < p.h[z]; ++y)
                for (int x = 0; x < p.w[z]; ++x)
                    strip.pixels[static_cast<std::size_t>(y) * strip.width + x0 + x] =
                        static_cast<std::uint8_t>(convert_version1_colour(p.v1[z][static_cast<std::size_t>(y * p.w[z] + x)]));
            x0 += p.w[z];
        }
        // These maxima come from the rectangles just placed and hold right minus left and bottom
        // minus top.
        set.largest_piece_width[z] = 0;
        set.largest_piece_height[z] = 0;
        for (const auto& s2 : set.piece_symbols) {
            set.largest_piece_width[z] = std::max(set.largest_piece_width[z], s2.right[z] - s2.left[z]);
            set.largest_piece_height[z] = std::max(set.largest_piece_height[z], s2.bottom[z] - s2.top[z]);
        }
    }
    return out;
}

byte_vector strip_bitmap_bytes(const version1_strip& strip, const std::uint8_t (&palette)[256][3]) {
    // Rows are padded to a multiple of 4 bytes, as the bitmap format requires for 8-bit rows.
    const int padded = round4(strip.width);
    // 1078 is the 14-byte file header plus the 40-byte info header plus 256 four-byte palette
    // entries; the pixel data follows at that offset.
    const std::uint32_t size = 1078u + static_cast<std::uint32_t>(padded) * static_cast<std::uint32_t>(strip.height);
    byte_vector out;
    auto u16 = [&out](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    auto u32 = [&u16](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(size);
    u32(0);
    u32(1078);
    u32(40);
    // Width and height are each written as a low 16-bit half and a zero high half, so strips wider
    // or taller than 65535 do not fit.
    u16(static_cast<std::uint32_t>(strip.width));
    u16(0);
    u16(static_cast<std::uint32_t>(strip.height));
    u16(0);
    u16(1);
    u16(8);
    u32(0);
    u32(0);
    u32(640);
    u32(480);
    u32(0);
    u32(0);
    // Palette entries are stored blue, green, red, then a zero byte, so each entry's three bytes
    // are written in reverse order.
    for (const auto& c : palette) {
        out.push_back(c[2]);
        out.push_back(c[1]);
        out.push_back(c[0]);
        out.push_back(0);
    }
    // Bitmap rows run bottom to top, while the strip keeps its top row first, so rows are written
    // in reverse; padding columns are 0.
    for (int y = strip.height - 1; y >= 0; --y) {
        for (int x = 0; x < padded; ++x)
            out.push_back(x < strip.width ? strip.pixels[static_cast<std::size_t>(y) * strip.width + x] : 0);
    }
    return out;
}
