/*
 * Turns one history record into the title, lines, map marks, sounds and pause that the replay
 * shows for it, and lays those lines out in a panel. describe_replay_record reads the record's
 * fields and dispatches on its code to small builders. Every piece is filtered through
 * can_view_piece, so a piece the watcher may not know is named only as hidden or unknown. A group
 * placement looks ahead in the stream at the add-piece records that follow it to judge how each
 * class looked when placed.
 */
#include "replay_text.h"

#include "data/hex_geometry.h"
#include "data/records.h"
#include "data/value_text.h"
#include "history/replay.h"
#include "players/visibility.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace {

// Gives the coordinate label only for indices 0 through 62499. Anything else, such as the -1 used
// for an empty path, becomes empty text, so the brackets show nothing.
std::string hex_text(std::int64_t hex) {
    return hex >= 0 && hex < 62500 ? hex_coordinate_label(static_cast<std::int32_t>(hex)) : std::string();
}

// A player byte of a record: a player's name, or "Visitor" for 250, 255 and anyone who is none.
std::string player_text(std::int64_t player) {
    return player >= 0 && player < max_players && player_record(static_cast<int>(player))
               ? player_display_name(static_cast<int>(player))
               : "Visitor";
}

// Names the owner through the piece's class. When the piece record or its class record is missing,
// the piece counts as a visitor's.
std::string owner_name_of_piece(std::int64_t piece) {
    const piece_struct* p = piece_record(static_cast<int>(piece));
    const class_struct* c = p ? class_record(p->class_index) : nullptr;
    return c ? player_text(c->owner) : "Visitor";
}

// State 0 reads NOT Hidden, 1 reads INFO Hidden, and every other value reads HIDDEN. The leading
// space lets callers append the text straight after a label.
std::string hidden_text(std::int64_t state) {
    return state == 0 ? " NOT Hidden" : state == 1 ? " INFO Hidden" : " HIDDEN";
}

// Any type other than 1, 2 or 3, including 0, reads as not used.
std::string value_type_text(std::int64_t type) {
    switch (type) {
    case 1:
        return "  (Numeric)";
    case 2:
        return "  (Alpha)";
    case 3:
        return "  (Yes/No)";
    default:
        return "  (Not Used)";
    }
}

// Every record that is shown goes through here, so each one is displayed and followed by a pause.
// Callers then add marks and sounds to the copy that is returned.
replay_display paused(std::string title, std::vector<std::string> lines) {
    replay_display d;
    d.title = std::move(title);
    d.lines = std::move(lines);
    d.shown = true;
    d.pause = true;
    return d;
}

replay_display describe_move(const record_fields& f) {
    const auto pieces = f.numbers("piece");
    const auto path = f.numbers("hex");
    const std::size_t n = pieces.size();
    // Only the first piece decides what is told. When it is hidden, or there are no pieces, the
    // owner and count are given but the path is not, and no hexes are marked.
    if (pieces.empty() || !can_view_piece(pieces.front())) {
        return paused("Hidden Pieces Moving",
                      {"Player: " + owner_name_of_piece(pieces.empty() ? -1 : pieces.front()),
                       " Moving " + std::to_string(n) + " Pieces", "Movement path not shown."});
    }
    const piece_struct* first = piece_record(static_cast<int>(pieces.front()));
    // Card wording is chosen from the first piece alone, even when several pieces move.
    const bool cards = first && first->is_card();
    const char* what = cards ? (n == 1 ? " card moving from  [" : " cards moving from  [")
                             : (n == 1 ? " piece moving from  [" : " pieces moving from  [");
    // The origin comes from the start field and the destination is the last hex of the path. For
    // example, 3 pieces over a two-hex path read "3 pieces moving from [a] to [b]" and "( 2 moves
    // )".
    replay_display d =
        paused("Movement Replay",
               {std::to_string(n) + what + hex_text(f.number("start")) + "]  to  [" +
                    hex_text(path.empty() ? -1 : path.back()) + "]",
                "( " + std::to_string(path.size()) + (path.size() == 1 ? " move )" : " moves )")});
    d.marks = true;
    d.sound_before = game_sound::move;
    d.sound_after = game_sound::move_done;
    return d;
}

std::string piece_words(std::int64_t piece, const std::string& class_name, const std::string& piece_name) {
    if (!can_view_piece(piece)) return "Hidden/Unknown Piece";
    return class_name + "  " + piece_name;
}

// Handles both the add code and the remove codes. Add says where the piece went and from which
// pool; remove says where it left and into which pool, and plays the remove sound. The hex is
// marked only when the watcher may see the piece.
replay_display describe_piece_record(const history_record& r, const record_fields& f) {
    const std::int64_t piece = f.number("piece");
    const std::string who = piece_words(piece, f.bytes("class name"), f.bytes("piece name"));
    const std::string at = hex_text(f.number("location"));
    const bool pooled = f.number("pool flag") != 0;
    const std::int64_t pool = f.number("pool");
    // A pool index is named only when it is below the array's size minus one, so the last entry is
    // never named. A bad index gives an empty name after the pool label.
    const std::string pool_name = pool >= 0 && static_cast<std::size_t>(pool) + 1 < game->pool_array.size()
                                      ? name_of(game->pool_array[static_cast<std::size_t>(pool)].name)
                                      : std::string();
    replay_display d;
    if (r.code == history_code_add_piece) {
        d = paused(" Piece Added To Board ", {who, "  Added to  [" + at + "]"});
        if (pooled) d.lines.push_back("From pool:  " + pool_name);
    } else {
        d = paused(" Piece Removed From Board ", {who, "  Removed from  [" + at + "]"});
        if (pooled) d.lines.push_back("To pool:  " + pool_name);
        d.sound_before = game_sound::remove;
    }
    d.marks = can_view_piece(piece);
    return d;
}

// How hidden a group record's pieces were placed, class by class, from the add-piece records
// right behind it (at most `total` of them): the most hidden piece of each class.
std::map<std::int64_t, int> placed_hidden_states(const byte_vector& stream, const history_record& group,
                                                 std::int64_t total) {
    std::map<std::int64_t, int> out;
    history_walker walk(stream);
    // The add-piece records start at the first record after the group. When that position cannot
    // be reached, no class has a state and callers fall back to their default.
    if (!walk.seek(group.next())) return out;
    history_record r;
    // Stops at the first record of another code, at the end of the stream, or after total records.
    // A record that lacks its class or hidden field is skipped but still counts toward total.
    for (std::int64_t k = 0; k < total && walk.next(r) && r.code == history_code_add_piece; ++k) {
        const auto cls = record_field(stream, r, "class");
        const auto hidden = record_field(stream, r, "hidden");
        if (!cls || !hidden) continue;
        // try_emplace starts each class at 0, so the max keeps the most hidden state seen. For
        // example, states 0, 2 and 1 for one class give 2.
        int& state = out.try_emplace(cls->value, 0).first->second;
        state = std::max(state, static_cast<int>(hidden->value));
    }
    return out;
}

} // namespace

// The index must be below both piece_end_index and the array size, and its class below
// class_end_index. Only then do visibility or ownership by all players decide.
bool can_view_piece(std::int64_t piece) {
    if (piece < 0 || piece >= game->piece_end_index ||
        static_cast<std::size_t>(piece) >= game->piece_array.size())
        return false;
    const piece_struct& p = game->piece_array[static_cast<std::size_t>(piece)];
    if (p.class_index < 0 || static_cast<std::size_t>(p.class_index) >= class_end_index()) return false;
    // A visibility above visibility_info_hidden means the identity is known. A class owned by all
    // players is shown to every watcher, whatever the visibility of its pieces.
    return get_piece_visibility(static_cast<int>(piece)) >= visibility_info_hidden + 1 ||
           game->class_array[static_cast<std::size_t>(p.class_index)].owner == owner_all_players;
}

replay_display describe_replay_record(const byte_vector& stream, const history_record& r) {
    record_fields f;
    // Unreadable fields give an empty display, which is neither shown nor paused, so the record is
    // applied silently.
    if (!read_record_fields(stream, r, f)) return {};
    switch (r.code) {
    case history_code_move:
        return describe_move(f);
    case history_code_combat: {
        // Combat gets no title, no lines and no pause here; it is only flagged as shown, with its
        // hexes marked.
        replay_display d;
        d.shown = true; // the combat summary shows it
        d.marks = true;
        return d;
    }
    case history_code_remove_piece_v1:
    case history_code_remove_piece:
    case history_code_add_piece:
        return describe_piece_record(r, f);
    case history_code_change_class: {
        // A hidden piece reads Hidden/Unknown Piece with its hex. The from and to class names and
        // the mark are added only for a visible piece, while the flip sound plays either way.
        const std::int64_t piece = f.number("piece");
        replay_display d = paused(" Piece Flipped or Class Changed ",
                                  {piece_words(piece, f.bytes("old class name"), f.bytes("piece name")),
                                   "  At  [" + hex_text(f.number("location")) + "]"});
        if (can_view_piece(piece)) {
            d.lines.push_back("Changed from:  " + f.bytes("old class name"));
            d.lines.push_back("  To:  " + f.bytes("new class name"));
            d.marks = true;
        }
        d.sound_before = game_sound::flip;
        return d;
    }
    case history_code_change_value: {
        const std::int64_t kind = f.number("kind");
        // Kind U or u is a piece's value and index is the piece. Any other kind changes a class
        // value, index is the class, and nothing is marked.
        const bool of_piece = kind == 'U' || kind == 'u';
        const std::string old = f.bytes("old value"), now = f.bytes("new value");
        // The first four bytes of each value are copied into zeroed arrays, so a shorter byte
        // string is padded. For example, two bytes fill a[0] and a[1] and leave a[2] and a[3] at
        // 0.
        std::array<std::uint8_t, 4> a{}, b{};
        for (std::size_t i = 0; i < 4 && i < old.size(); ++i)
            a[i] = static_cast<std::uint8_t>(old[i]);
        for (std::size_t i = 0; i < 4 && i < now.size(); ++i)
            b[i] = static_cast<std::uint8_t>(now[i]);
        const std::int64_t index = f.number("index");
        // A hidden piece's change says only that a value changed, hiding both values and their
        // types.
        if (of_piece && !can_view_piece(index)) return paused(" Value Changed:", {"Hidden/Unknown Piece"});
        replay_display d =
            paused(of_piece ? " Value Changed:" : " Value Changed: Class",
                   {"FROM:  " + format_class_value(static_cast<std::uint8_t>(f.number("old type")), a) +
                        value_type_text(f.number("old type")),
                    "TO:  " + format_class_value(static_cast<std::uint8_t>(f.number("new type")), b) +
                        value_type_text(f.number("new type"))});
        d.marks = of_piece;
        return d;
    }
    case history_code_begin_multiple_combats:
        return paused("Begin Multiple Combats",
                      {"The following " + std::to_string(f.number("combats")) +
                       " combats were identified\n\ras a group before being resolved."});
    case history_code_end_multiple_combats:
        return paused("End Multiple Combats", {"This batch of multiple combats is concluded."});
    case history_code_move_reveal: {
        // Only the count of pieces is told. The wording picks singular or plural from that count
        // and names no player.
        const auto pieces = f.numbers("piece");
        return paused("Moving Piece Reveals Hidden Enemy",
                      {std::to_string(pieces.size()) + " piece(s) move to reveal: ",
                       std::string(pieces.size() == 1 ? "Unknown Player's" : "Multiple Players'") +
                           (pieces.size() == 1 ? " piece." : " pieces.")});
    }
    case history_code_range_reveal_list:
        return paused("Auto-Reveal (Range) run by Player:",
                      {player_text(f.number("player")), "The map will be redrawn to reflect the changes"});
    case history_code_change_hidden:
        return paused(
            "Piece Hidden Status Changed",
            {"Player: " + player_text(f.number("player")) + " changed " +
                 piece_words(f.number("piece"), "", owner_name_of_piece(f.number("piece"))),
             "From:" + hidden_text(f.number("old hidden")) + "  To: " + hidden_text(f.number("new hidden"))});
    case history_code_los_reveal:
    case history_code_range_reveal:
        return paused(r.code == history_code_los_reveal ? "Auto-Reveal Using LOS Executed"
                                                        : "Auto-Reveal Using Range Executed",
                      {"By: " + player_text(f.number("player")) + " Player",
                       "Map/Board Updated To Show Hidden or Revealed Pieces"});
    case history_code_game_saved:
        return paused("Game Saved", {"The Game was Saved to File"});
    case history_code_add_group: {
        // Counts line up with classes by position; the extra entries of the longer list are
        // ignored.
        const auto classes = f.numbers("class"), counts = f.numbers("count");
        // The pieces are placed after this record, so their hidden states are read ahead in the
        // stream.
        const auto hidden = placed_hidden_states(stream, r, f.number("total"));
        std::string groups;
        std::int64_t unknown = 0;
        for (std::size_t i = 0; i < classes.size() && i < counts.size(); ++i) {
            const class_struct* c = class_record(static_cast<int>(classes[i]));
            // A class is named only when its pieces, as they were placed, would show it.
            const auto state = hidden.find(classes[i]);
            // A class with no placed record is judged as if its pieces were at hidden state 2.
            const int seen = placed_piece_visibility(static_cast<int>(classes[i]),
                                                     state == hidden.end() ? 2 : state->second);
            // Classes the watcher could not identify are pooled into one count, placed last. For
            // example, 2 of a named class and 3 of an unseen one read "2 x Name,  3 x
            // Hidden/Unknown Pieces".
            if (seen < visibility_info_hidden) {
                unknown += counts[i];
                continue;
            }
            if (!groups.empty()) groups += ",  ";
            // A missing class record still gives its count, under the name Unknown Classes.
            groups +=
                std::to_string(counts[i]) + " x " + (c ? name_of(c->name) : std::string("Unknown Classes"));
        }
        if (unknown > 0) {
            if (!groups.empty()) groups += ",  ";
            groups += std::to_string(unknown) + " x Hidden/Unknown Pieces";
        }
        return paused("Player:  " + player_text(f.number("player")) + " Adds Multiple Units",
                      {groups, std::to_string(f.number("total")) + " Total Pieces Placed In Hex."});
    }
    case history_code_deck:
    case history_code_hand:
    case history_code_board_card:
        // The three card codes share one form, which names only the acting player.
        return paused(r.code == history_code_deck   ? "Deck Action"
                      : r.code == history_code_hand ? "Hand Action"
                                                    : "Card Action",
                      {"Player: " + player_text(f.number("player"))});
    default:
        return {}; // 6, 7 and 20, 21 are shown by their own forms; 10, 14, 18 show nothing
    }
}

// Starts 2 units down, places the title, then places as many lines as whole line heights fit below
// it.
std::vector<replay_panel_line> lay_out_replay_panel(const replay_display& d, int panel_height,
                                                    int title_height, int line_height) {
    std::vector<replay_panel_line> out;
    int y = 2;
    out.push_back({y, title_height, d.title});
    y += title_height;
    // A line height below 1 is raised to 1, so the division below can never be by zero.
    line_height = std::max(line_height, 1);
    const int fit = std::max(0, (panel_height - y) / line_height);
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        // Past the fitting count, each line joins whichever entry was placed last, two spaces
        // apart. With fit 0, that entry is the title.
        if (static_cast<int>(i) >= fit) {
            out.back().text += "  " + d.lines[i];
            continue;
        }
        out.push_back({y, line_height, d.lines[i]});
        y += line_height;
    }
    return out;
}
