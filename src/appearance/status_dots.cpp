/*
 * Decides whether a status dot's condition holds for a piece. The low four bits of kind pick the
 * condition, and the bits above them pick which value a value condition reads. Flag conditions
 * test the piece's moved, attacked or defended flags. Value conditions read a four-byte value of
 * the class or of the piece.
 */
#include "status_dots.h"

// The texts are indexed by condition number, in the same order that status_dot_holds tests them.
const char* const status_dot_condition_texts[7] = {
    "Not Used",    "Moved",      "In Combat (Attack/Defend)", "Attacked (only)", "Defended (only)",
    "Class Value", "Piece Value"};
const char* const status_dot_position_texts[10] = {
    "Do Not Draw",     "Top - Left",     "Top - Center",  "Top - Right",     "Center - Left",
    "Center - Center", "Center - Right", "Bottom - Left", "Bottom - Center", "Bottom - Right"};

namespace {

// A flag condition: set and limit not 0, or clear and limit 0.
bool flag_rule(bool set, std::int32_t limit) {
    return set == (limit != 0);
}

// Reads value n as a big-endian 32-bit integer, so bytes 00 00 01 02 give 258. Value type 0 never
// holds, and type 1 holds when the value reaches limit. Any other type compares only whether value
// and limit are nonzero, as flag_rule does.
bool value_rule(const value_bytes& values, const std::uint8_t* types, int n, std::int32_t limit) {
    if (n < 0 || n > 7) return false;
    const auto& b = values[static_cast<std::size_t>(n)];
    const auto v = static_cast<std::int32_t>((std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                                             (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]});
    switch (types[n]) {
    case 0:
        return false;
    case 1:
        return v >= limit;
    default:
        return (v != 0) == (limit != 0);
    }
}

} // namespace

bool status_dot_holds(const status_dot_struct& d, const piece_struct& p, const class_struct& c) {
    // For example, kind 0x35 gives condition 5 (a class value) and value number 3.
    const int condition = d.kind & 0x0F, n = d.kind >> 4;
    switch (condition) {
    case 1:
        return flag_rule((p.flags & piece_flag_moved) != 0, d.limit);
    case 2:
        return flag_rule((p.flags & (piece_flag_attacked | piece_flag_defended)) != 0, d.limit);
    case 3:
        return flag_rule((p.flags & piece_flag_attacked) != 0, d.limit);
    case 4:
        return flag_rule((p.flags & piece_flag_defended) != 0, d.limit);
    case 5:
        return value_rule(c.values, c.value_types, n, d.limit);
    case 6:
        return value_rule(p.values, p.value_types, n, d.limit);
    default:
        return false; // 0 is "Not Used"; 7..15 only come from damaged files
    }
}
