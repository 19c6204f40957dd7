// The reports of a game's contents: the piece list and the class list (printed or saved as
// text), and the totals of pieces by class. Each shows only what the logged-on player may know.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Which pieces the piece list takes; player 200 is every player's.
struct piece_list_filters {
    bool pools = true, board = true;
    bool moved = true, not_moved = true;
    bool fought = true, not_fought = true;
    int player = 200;
};
extern piece_list_filters piece_list_filter;

// The piece list: its heading, then two lines for every piece the player may know of that the
// filters take. Empty when no piece is listed (the heading alone lists nothing).
std::vector<std::string> piece_list_lines(const piece_list_filters& filters);
// The class list: its heading, then a line for every class.
std::vector<std::string> class_list_lines();
// A line broken to fit a width: at the last blank that lets a part fit (a word longer than the
// width is cut), each part after the first indented by four blanks. `width_of` measures a text
// as it will be printed.
std::vector<std::string> wrap_printed_line(const std::string& line, int width,
                                           const std::function<int(const std::string&)>& width_of);
// The totals: a header, a blank line, then a line per class with pieces counted (or the line
// "No pieces found matching criteria").
std::vector<std::string> piece_totals_lines(int player, bool only_classes_with_values, bool only_on_board);
