#include "hex_pieces.h"

#include "board.h"
#include "records.h"

#include <algorithm>

namespace {

std::vector<std::vector<std::int32_t>> kept;
bool built = false;
std::uint64_t builds = 0;

std::int32_t hexes() {
    return std::max(0, board->hex_count);
}

bool on_board(std::int32_t hex) {
    return hex >= 0 && hex < hexes();
}

// Pieces up to the end record, as the counts are kept.
std::size_t piece_end() {
    return std::min(game->piece_array.size(), static_cast<std::size_t>(std::max(0, game->piece_end_index)));
}

bool stands_on(std::int32_t piece, std::int32_t hex) {
    if (piece < 0 || static_cast<std::size_t>(piece) >= piece_end()) return false;
    const piece_struct& p = game->piece_array[static_cast<std::size_t>(piece)];
    return p.location == hex && !p.in_pool();
}

void build() {
    const auto& pieces = game->piece_array;
    const std::size_t end = piece_end();
    std::vector<std::int32_t> sizes(static_cast<std::size_t>(hexes()), 0);
    for (std::size_t i = 0; i < end; ++i) {
        const piece_struct& p = pieces[i];
        if (!p.in_pool() && on_board(p.location)) ++sizes[static_cast<std::size_t>(p.location)];
    }
    // The lists are made in the order of their hexes, so that the hexes of a row, drawn one
    // after the other, find theirs side by side in memory.
    kept.assign(sizes.size(), {});
    for (std::size_t h = 0; h < sizes.size(); ++h)
        if (sizes[h] > 0) kept[h].reserve(static_cast<std::size_t>(sizes[h]));
    for (std::size_t i = 0; i < end; ++i) {
        const piece_struct& p = pieces[i];
        if (!p.in_pool() && on_board(p.location))
            kept[static_cast<std::size_t>(p.location)].push_back(static_cast<std::int32_t>(i));
    }
    // The counts are brought to what the pieces say: a count left too high would have the
    // index built again at every question.
    auto& counts = board->hex_piece_counts;
    for (std::size_t h = 0; h < kept.size() && h < counts.size(); ++h)
        counts[h] = static_cast<std::int32_t>(kept[h].size());
    built = true;
    ++builds;
}

} // namespace

const std::vector<std::int32_t>& pieces_on_hex(std::int32_t hex) {
    static const std::vector<std::int32_t> none;
    if (!on_board(hex)) return none;
    if (!built || kept.size() != static_cast<std::size_t>(hexes())) build();
    auto& list = kept[static_cast<std::size_t>(hex)];
    std::erase_if(list, [hex](std::int32_t piece) { return !stands_on(piece, hex); });
    const auto& counts = board->hex_piece_counts;
    const std::size_t counted =
        static_cast<std::size_t>(hex) < counts.size() ? static_cast<std::size_t>(std::max(0, counts[static_cast<std::size_t>(hex)])) : 0;
    if (list.size() < counted) {
        // A piece came here by a way that did not say so.
        build();
        return kept[static_cast<std::size_t>(hex)];
    }
    return list;
}

void prefetch_pieces_on_hex(std::int32_t hex, bool records) {
    if (!built || !on_board(hex) || static_cast<std::size_t>(hex) >= kept.size()) return;
    const auto& list = kept[static_cast<std::size_t>(hex)];
    if (!records) {
        __builtin_prefetch(list.data());
        return;
    }
    const std::size_t end = piece_end();
    for (const std::int32_t piece : list)
        if (piece >= 0 && static_cast<std::size_t>(piece) < end) {
            const auto* at = reinterpret_cast<const char*>(&game->piece_array[static_cast<std::size_t>(piece)]);
            __builtin_prefetch(at);
            __builtin_prefetch(at + sizeof(piece_struct) - 1);
        }
}

void note_piece_moved(std::int32_t piece, std::int32_t from_hex, std::int32_t to_hex) {
    if (!built || kept.size() != static_cast<std::size_t>(hexes()) || piece < 0) return;
    if (on_board(from_hex)) std::erase(kept[static_cast<std::size_t>(from_hex)], piece);
    if (on_board(to_hex)) {
        auto& list = kept[static_cast<std::size_t>(to_hex)];
        const auto at = std::lower_bound(list.begin(), list.end(), piece);
        if (at == list.end() || *at != piece) list.insert(at, piece);
    }
}

void forget_hex_pieces() {
    built = false;
    kept.clear();
}

std::uint64_t hex_pieces_builds() {
    return builds;
}
