// The history of a version-1 game translated into today's records, so that the converted game
// still replays.
#pragma once

#include "data/encodings.h"

// Builds game->history_stream from the version-1 history bytes (up to and including their 0xFE)
// for the game in memory (its classes, pieces and board already converted): the header from the
// version-1 header, the pieces the version-1 pools held added to it in their pools; then, unless
// `header_only`, every action in its record, read by its own structure (a combat block is passed
// over as a whole and the actions after it go on). An unknown action ends the conversion; what
// was converted stays. The number of records written.
int convert_version1_history(const byte_vector& v1, bool header_only);
