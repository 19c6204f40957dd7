// What the replay shows of a record in the unit panel, as the watching player may know it.
#pragma once

#include "data/history_records.h"
#include "data/hooks.h"

#include <optional>
#include <string>
#include <vector>

struct replay_display {
    std::string title;
    std::vector<std::string> lines;
    bool shown = false; // the record shows something (false: applied silently)
    bool marks = false; // its hexes are marked on the map until the next record
    bool pause = false; // the pause after it (else the next record follows at once)
    std::optional<game_sound> sound_before, sound_after;
};

// Whether the watcher may see a piece: an index that names no piece or class is never seen,
// otherwise the visibility rules decide (its identity must be known).
bool can_view_piece(std::int64_t piece);

// The display of one record, taken before the record is applied (the pieces as they were).
replay_display describe_replay_record(const byte_vector& stream, const history_record& record);

// Where the title and the lines of a display stand in a panel of the given height: the title at
// the top, the lines below it one text height apart. Lines that would fall below the panel are
// joined to the last line that fits (the title if none does), so nothing said is lost (it may
// be cut at the right).
struct replay_panel_line {
    int y = 0;
    int height = 0;
    std::string text;
};
std::vector<replay_panel_line> lay_out_replay_panel(const replay_display& d, int panel_height,
                                                    int title_height, int line_height);
