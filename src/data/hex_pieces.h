// The pieces standing on each hex of the board, kept with the game so that a hex's pieces are
// found without walking every piece.
//
// The common changes (a move, a placing, a removal, a card laid on the board or taken off it)
// tell the index at once. Whatever else changes the pieces (loading, undo, replay, resizing,
// imports, piece order) is found out when a hex is asked for: pieces no longer on it are dropped
// on the way, and a hex holding fewer pieces than its count says has the index built again.
#pragma once

#include <cstdint>
#include <vector>

// The numbers of the pieces on the hex (not those in a pool), ascending; empty off the board.
const std::vector<std::int32_t>& pieces_on_hex(std::int32_t hex);
// Asks the processor to fetch what pieces_on_hex(hex) will read, for a caller about to go
// through many hexes one after the other (a drawing of the map); changes nothing.
// `records`: the pieces' own records as well as the list (the list must have come first).
void prefetch_pieces_on_hex(std::int32_t hex, bool records);
// A piece went from one hex to another; either may be off the board (a pool, nowhere).
void note_piece_moved(std::int32_t piece, std::int32_t from_hex, std::int32_t to_hex);
// Forgets what is kept: the next question builds it from the pieces.
void forget_hex_pieces();
// How many times the index was built from every piece (for the benchmarks and tests).
std::uint64_t hex_pieces_builds();
