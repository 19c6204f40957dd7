/*
 * Turns a version-1 game history into today's history stream for the game and board already
 * loaded. The v1_history reader walks the bytes before the first 0xFE and decodes two-byte
 * numbers. convert_version1_history first writes the header of piece classes and locations into
 * game->history_stream. It then reads one action byte at a time and appends a laid-out record for
 * each action it can follow. Its local location and klass tables track each piece through the
 * actions, so later records carry its current class and location.
 */
#include "version1_replay.h"

#include "data/board.h"
#include "data/history_records.h"
#include "data/history_stream.h"
#include "data/records.h"

#include <algorithm>

namespace {

constexpr std::uint8_t v1_end = 0xFE;

// Reads only the bytes before the first 0xFE; every accessor stays inside that range.
class v1_history {
public:
    explicit v1_history(const byte_vector& b) : b_(b) {
        end_ = static_cast<std::size_t>(std::find(b_.begin(), b_.end(), v1_end) - b_.begin());
    }
    bool done() const { return at_ >= end_; }
    std::size_t at() const { return at_; }
    // Past the end both return 0xFE, which is above 250, so every loop that accepts only bytes 20
    // to 250 stops there.
    std::uint8_t peek() const { return done() ? v1_end : b_[at_]; }
    std::uint8_t byte() { return done() ? v1_end : b_[at_++]; }
    // The count of bytes left before the end; a position already past the end counts as none.
    bool has(std::size_t n) const { return end_ - std::min(at_, end_) >= n; }
    // A number: two bytes, each 20 or more, (b0 - 20) x 200 + (b1 - 20); nullopt past the end or
    // on a byte below 20.
    std::optional<int> number() {
        // Example: bytes 21 and 45 give (21 - 20) x 200 + (45 - 20) = 225. The position moves only
        // when the whole number is read.
        if (!has(2) || b_[at_] < 20 || b_[at_ + 1] < 20) return std::nullopt;
        const int v = (b_[at_] - 20) * 200 + (b_[at_ + 1] - 20);
        at_ += 2;
        return v;
    }
    // Numbers up to a closing byte below 20 (which is left in place) or above 250.
    std::vector<int> list() {
        std::vector<int> out;
        // A byte in range that cannot start a whole number, such as a lone last byte, also ends
        // the list and is left unread.
        while (!done() && peek() >= 20 && peek() <= 250)
            if (auto n = number())
                out.push_back(*n);
            else
                break;
        return out;
    }
    void skip_to(std::size_t pos) { at_ = std::min(pos, end_); }
    const byte_vector& bytes() const { return b_; }
    std::size_t end() const { return end_; }

private:
    const byte_vector& b_;
    std::size_t at_ = 0, end_ = 0;
};

// One step of a version-1 path on the grid of shifted odd columns: 10..15 are N, NE, SE, S, SW,
// NW; a step off the board, or any other byte, stays.
std::int32_t step(std::int32_t hex, int direction) {
    // Example: with 10 columns, hex 23 is column 3, row 2, in an odd column. Direction 12 gives
    // column 4, row 3, which is hex 34; direction 11 gives column 4, row 2, which is hex 24.
    const int columns = board->map_columns, rows = board->map_rows;
    if (columns <= 0 || hex < 0 || hex >= board->hex_count) return hex;
    int c = hex % columns, r = hex / columns;
    const bool odd = c % 2 != 0; // the column, not the hex index, is odd or even
    switch (direction) {
    case 10: --r; break;
    case 11: ++c; if (!odd) --r; break;
    case 12: ++c; if (odd) ++r; break;
    case 13: ++r; break;
    case 14: --c; if (odd) ++r; break;
    case 15: --c; if (!odd) --r; break;
    default: return hex;
    }
    if (c < 0 || r < 0 || c >= columns || r >= rows) return hex;
    return r * columns + c;
}

std::string short_name(const char* field) {
    std::string s(field);
    return s.substr(0, 15);
}

} // namespace

// Returns how many records append_laid_out_record accepted, or 0 when header_only. The header is
// not counted, and an action that cannot be followed ends the reading with the count so far.
int convert_version1_history(const byte_vector& v1_bytes, bool header_only) {
    v1_history v1(v1_bytes);
    auto& pieces = game->piece_array;
    const auto& classes = game->class_array;
    const int piece_count = std::max(0, game->piece_end_index);
    const int class_count = static_cast<int>(class_end_index());

    // The header: location then class per piece, four bytes each, up to the first action byte.
    std::vector<std::int32_t> location(static_cast<std::size_t>(piece_count), 0), klass(location.size(), 0);
    std::size_t entries = 0;
    // Action codes are below 20 and number bytes are 20 or more, so the first byte under 20 ends
    // the header.
    while (!v1.done() && v1.peek() >= 20) {
        const auto loc = v1.number();
        const auto cls = v1.number();
        if (!loc || !cls) break;
        // Entries past the game's pieces are counted, and so widen the new header, but their
        // values are not kept.
        if (entries < location.size()) {
            location[entries] = *loc < board->hex_count ? *loc : 0;
            klass[entries] = *cls >= 0 && *cls < class_count ? *cls : 0;
        }
        ++entries;
    }
    // Today's header: the version-1 entries, then the pieces the pools held (the version-1
    // header does not name them) in their pools, then the end entry and the turn.
    byte_vector out;
    byte_writer w(out);
    // The header covers every version-1 entry and every piece of the game, whichever count is
    // larger.
    const std::size_t header = std::max(entries, static_cast<std::size_t>(piece_count));
    w.num2(static_cast<std::int64_t>(header + 1));
    for (std::size_t i = 0; i < header; ++i) {
        // Only a piece beyond the version-1 entries can be placed in a pool; one the old header
        // listed keeps its old location.
        const bool pooled = i < pieces.size() && pieces[i].in_pool() && i >= entries;
        const std::int32_t cls = i < entries ? klass[std::min(i, klass.size() - 1)] : (i < pieces.size() ? pieces[i].class_index : 0);
        // A piece past the version-1 header that no pool held came into the game by a record:
        // a free slot until then.
        const std::int32_t loc = pooled ? history_location_in_pool
                                 : i < entries ? (i < location.size() ? location[i] : 0)
                                               : location_free;
        w.num2(std::clamp(cls, 0, history_num2_max));
        w.num2(loc);
        w.byte(0);
    }
    w.num2(0);
    w.num2(location_end);
    w.byte(0);
    w.num2(std::clamp(game->game_turn, 0, history_num2_max));
    w.byte(v1_end);
    game->history_stream = std::move(out);
    // game->history_stream has already been replaced here, so a header-only call also discards
    // whatever the stream held before.
    if (header_only) return 0;

    // A piece number is used only when it indexes both the game's pieces and the local tables.
    auto valid_piece = [&](int p) { return p >= 0 && p < piece_count && static_cast<std::size_t>(p) < location.size(); };
    auto symbol_of = [&](int c) { return c >= 0 && c < class_count ? classes[static_cast<std::size_t>(c)].symbol : 0; };
    int written = 0;
    auto wrote = [&written](long at) {
        if (at >= 0) ++written;
    };
    while (!v1.done()) {
        const std::uint8_t action = v1.byte();
        switch (action) {
        case 0:
        case 9: { // a move (with its path) or a group move (to its destination)
            const std::vector<int> moved = v1.list();
            if (v1.byte() != 16) return written;
            const auto start = v1.number();
            if (!start || !v1.has(1)) return written;
            v1.byte(); // the separator
            std::vector<std::int32_t> path;
            if (action == 0) {
                std::int32_t hex = *start;
                // Every byte up to the 16 is a step; one that is no direction leaves the hex.
                while (!v1.done() && v1.peek() != 16 && v1.peek() <= 250) {
                    // Example: from hex 23 on a 10-column board, steps 12 and 13 add hexes 34 and
                    // 44 to the path.
                    hex = step(hex, v1.byte());
                    path.push_back(hex);
                }
                if (v1.byte() != 16) return written;
            }
            const auto destination = v1.number();
            if (!destination) return written;
            // A group move records only its destination as the path, while a move keeps its steps;
            // both must still supply a readable destination.
            if (action == 9) path = {*destination};
            // Record layout: 0, the count of named pieces (filled in below), the path length and
            // the start hex. Then comes piece, class and symbol for each valid piece, then the
            // path hexes.
            std::vector<field_value> values{0, static_cast<std::int64_t>(0), static_cast<std::int64_t>(path.size()), *start};
            std::int64_t named = 0;
            for (int p : moved)
                if (valid_piece(p)) {
                    values.insert(values.end(), {p, klass[static_cast<std::size_t>(p)], symbol_of(klass[static_cast<std::size_t>(p)])});
                    // Locations are updated even when no record ends up written, so later actions
                    // see the destination.
                    location[static_cast<std::size_t>(p)] = *destination < board->hex_count ? *destination : 0;
                    ++named;
                }
            values[1] = named;
            for (std::int32_t hex : path)
                values.emplace_back(hex);
            if (named > 0 && !path.empty()) wrote(append_laid_out_record(history_code_move, 0, values));
            break;
        }
        case 1: { // a block of combats up to its byte 18, each attackers ... 8, defenders ...
            std::vector<std::pair<std::vector<int>, std::vector<int>>> combats;
            bool in_block = true;
            while (in_block) {
                std::vector<int> attackers = v1.list();
                if (v1.byte() != 8) return written;
                std::vector<int> defenders = v1.list();
                combats.emplace_back(std::move(attackers), std::move(defenders));
                // Byte 1 continues the block and 18 closes it; any other byte is left to be read
                // as the next action.
                const std::uint8_t next = v1.peek();
                if (next == 1) {
                    v1.byte(); // the next combat of the block
                } else {
                    if (next == 18) v1.byte(); // the block's end
                    in_block = false;
                }
            }
            // With several combats in the block only their count is recorded; their pieces go into
            // no record.
            if (combats.size() > 1) {
                wrote(append_laid_out_record(history_code_begin_multiple_combats, 0, {static_cast<std::int64_t>(combats.size())}));
                break;
            }
            // Counts of attackers and defenders come first, then piece, class, symbol and location
            // for each valid attacker, followed by each defender.
            std::vector<field_value> values{0, 0};
            std::int64_t a = 0, d = 0;
            for (int side = 0; side < 2; ++side)
                for (int p : side == 0 ? combats[0].first : combats[0].second)
                    if (valid_piece(p)) {
                        const auto k = static_cast<std::size_t>(p);
                        values.insert(values.end(), {p, klass[k], symbol_of(klass[k]), location[k]});
                        ++(side == 0 ? a : d);
                    }
            values[0] = a;
            values[1] = d;
            if (a + d > 0) wrote(append_laid_out_record(history_code_combat, 0, values));
            break;
        }
        case 2:
        case 3: { // removed; added (with its location and class)
            // In the stream the piece comes first, then, for an addition, its location and class.
            const auto p = v1.number();
            std::optional<int> loc, cls;
            if (action == 3) {
                loc = v1.number();
                cls = v1.number();
                if (!loc || !cls) return written;
            }
            if (!p) return written;
            // Every field is read before the piece is checked, so an unknown piece is skipped and
            // the next action is still read from its own byte.
            if (!valid_piece(*p)) break;
            const auto k = static_cast<std::size_t>(*p);
            if (action == 3) {
                klass[k] = *cls >= 0 && *cls < class_count ? *cls : 0;
                location[k] = *loc < board->hex_count ? *loc : 0;
            }
            wrote(append_laid_out_record(action == 2 ? history_code_remove_piece_v1 : history_code_add_piece, 0,
                                         {0, *p, klass[k], symbol_of(klass[k]), location[k], 0, 0,
                                          short_name(pieces[k].name), short_name(classes[static_cast<std::size_t>(klass[k])].name)}));
            break;
        }
        case 4: { // a class change
            const auto p = v1.number();
            const auto cls = v1.number();
            if (!p || !cls) return written;
            if (!valid_piece(*p)) break;
            const auto k = static_cast<std::size_t>(*p);
            // The new class falls back to 0 when out of range; the record keeps both classes,
            // their symbols and their names.
            const int old = klass[k], now = *cls >= 0 && *cls < class_count ? *cls : 0;
            klass[k] = now;
            wrote(append_laid_out_record(history_code_change_class, 0,
                                         {0, *p, old, symbol_of(old), now, symbol_of(now), location[k], short_name(pieces[k].name),
                                          short_name(classes[static_cast<std::size_t>(old)].name),
                                          short_name(classes[static_cast<std::size_t>(now)].name)}));
            break;
        }
        case 5: { // a value change
            const auto p = v1.number();
            if (!p || !v1.has(1)) return written;
            // The slot is a single byte less 20; only slots 0 to 7 produce a record, but all
            // fields are read first.
            const int slot = v1.byte() - 20;
            const auto old_value = v1.number();
            const auto new_value = v1.number();
            if (!old_value || !new_value) return written;
            if (!valid_piece(*p) || slot < 0 || slot > 7) break;
            // Example: 1234 becomes the four bytes 4, 234, 0, 0, from 1234 / 250 and 1234 % 250.
            auto value = [](int v) {
                std::string bytes(4, '\0');
                bytes[0] = static_cast<char>(v / 250);
                bytes[1] = static_cast<char>(v % 250);
                return bytes;
            };
            wrote(append_laid_out_record(history_code_change_value, 0,
                                         {0, static_cast<int>('U'), slot, value(*old_value), 1, value(*new_value), 1, *p}));
            break;
        }
        case 6: { // a die roll: one byte per die
            std::vector<int> results;
            while (!v1.done() && v1.peek() >= 20 && v1.peek() <= 250)
                results.push_back(v1.byte() - 20);
            if (results.empty()) break;
            // Example: bytes 23 and 25 give results 3 and 5. None is above 6, so the values are 2,
            // 6, 3, 5 and a closing 0.
            const bool big = std::any_of(results.begin(), results.end(), [](int r) { return r > 6; });
            std::vector<field_value> values{static_cast<std::int64_t>(results.size()), big ? 100 : 6};
            for (int r : results)
                values.emplace_back(r);
            values.emplace_back(0);
            wrote(append_laid_out_record(history_code_die_roll, 0, values));
            break;
        }
        case 7: { // a comment
            std::string text;
            while (!v1.done() && v1.peek() >= 20 && v1.peek() <= 250)
                text.push_back(static_cast<char>(v1.byte()));
            if (!text.empty())
                wrote(append_laid_out_record(history_code_comment, 0,
                                             {250, 1, static_cast<std::int64_t>(text.size()), text}));
            break;
        }
        default:
            return written; // action 8 and any other byte end the conversion
        }
    }
    return written;
}
