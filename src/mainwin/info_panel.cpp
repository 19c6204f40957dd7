/*
 * Draws the two info panels: the unit panel, which lists the pieces on a hex or the piece reached
 * by unit cycling, and the hex panel, which describes a hex's coordinate, place name, terrain,
 * overlays, hexlines and hexsides. Each panel is a bitmap and canvas that are rebuilt whole, at
 * the stored size and the view pixel ratio, before each draw. The show functions build text lists
 * through hex_info_lines, unit_panel_for_hex or cycled_piece_lines, draw them, then call
 * info_panels_changed_hook. last_info_hex, unit_shows and cycled_piece_shown record what is on
 * show, so that a resize can draw it again. Cycling walks cycle_list from cycle_start, and
 * end_piece_cycle returns the unit panel to the hex view.
 */
#include "info_panel.h"

#include "data/board.h"
#include "data/command_state.h"
#include "data/game_settings.h"
#include "data/hex_pieces.h"
#include "data/hex_geometry.h"
#include "data/los_settings.h"
#include "data/records.h"
#include "data/symbols.h"
#include "data/view_state.h"
#include "mainwin/map_draw.h"
#include "mainwin/view_geometry.h"
#include "platform/boxes.h"
#include "players/visibility.h"

#include <algorithm>
#include <cstdio>

// Index in cycle_list where a cycle's first step lands; -1 means no cycle is under way, and
// cycle_to_next_piece then does nothing.
std::int32_t cycle_start = -1;
// Index in cycle_list of the piece shown last; -1 until the first step of a cycle.
std::int32_t cycle_position = -1;
// Hex whose panels were last drawn from the pointer; show_hex_panels_at skips a repeat of it, and
// a resize redraws it.
std::int32_t last_info_hex = -1;

// Sizes are kept separately from the bitmaps, because remake_panel never makes a bitmap smaller
// than 1 by 1.
bitmap unit_panel_bitmap, hex_panel_bitmap;
std::unique_ptr<canvas> unit_panel_canvas, hex_panel_canvas;
int unit_panel_width = 0, unit_panel_height = 0, hex_panel_width = 0, hex_panel_height = 0;

// Optional callbacks; info_panels_changed_hook runs after every panel redraw so the window can
// show the new bitmaps.
std::function<void()> info_panels_changed_hook;
std::function<void()> piece_cycle_ended_hook;
std::function<void()> cycle_units_form_hook;

namespace {

// Palette entries for map_colour: the default panel fill and the border colour.
constexpr int panel_fill_entry = 120;
constexpr int panel_border_entry = 144;
constexpr int unit_mark_x = 2;
constexpr int unit_name_x = 30; // after the three marks
// Default x positions of the second, third and fourth unit columns; draw_unit_panel may push them
// right, while cycled_piece_lines uses them as they stand.
constexpr int unit_column_x[3] = {130, 238, 345};

// What the unit panel shows, so that a resize can draw it again.
enum class unit_panel_shows { hex, cycled_piece };
// Read by set_info_panel_sizes and end_piece_cycle to decide what to redraw in the unit panel.
unit_panel_shows unit_shows = unit_panel_shows::hex;
std::int32_t cycled_piece_shown = -1;

// Checks the hex against both hex_count and the array size, so a count larger than the array can
// never cause an out-of-range index.
bool on_board(std::int32_t hex) {
    return map_loaded() && hex >= 0 && hex < board->hex_count &&
           static_cast<std::size_t>(hex) < board->hex_array.size();
}

// Empty when the index has no terrain symbol.
std::string terrain_name(std::int64_t index) {
    const symbol_struct* s = symbols->terrain_symbol(index);
    return s ? name_of(s->name) : std::string();
}

// Null unless the terrain symbol exists and the index also falls within terrain_los_array.
const terrain_los_struct* terrain_los(std::int64_t index) {
    if (!symbols->terrain_symbol(index)) return nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= terrain_los_array.size()) return nullptr;
    return &terrain_los_array[static_cast<std::size_t>(index)];
}

// Uses the terrain's ground level only while ground levels are in use and the terrain has a
// record; otherwise it uses the elevation stored in the hex.
int hex_ground_level(const hex_struct& h) {
    if (los_settings.terrain_ground_levels_in_use)
        if (const terrain_los_struct* t = terrain_los(h.terrain)) return t->ground_level;
    return h.elevation;
}

// Hexline and hexside types count up to the first record not in use.
int hexline_types_in_use() {
    const auto& types = board->hexline_type_array;
    int n = 0;
    while (n < max_hexline_types && static_cast<std::size_t>(n) < types.size() &&
           types[static_cast<std::size_t>(n)].style != 0)
        ++n;
    return n;
}

// Ignores types outside 0..in_use-1 and types already in the list, and keeps the order in which
// types were first met.
void add_type_once(std::vector<int>& list, int type, int in_use) {
    if (type < 0 || type >= in_use) return;
    if (std::find(list.begin(), list.end(), type) == list.end()) list.push_back(type);
}

// Relies on each type having passed add_type_once, so it lies within the array.
std::string type_names(const std::vector<int>& list) {
    std::string out;
    for (int t : list) {
        if (!out.empty()) out += ", ";
        out += name_of(board->hexline_type_array[static_cast<std::size_t>(t)].name);
    }
    return out;
}

std::string number_text(long long n) {
    return std::to_string(n);
}

// The canvas is released before its bitmap is replaced. If the bitmap at the view ratio comes out
// null, a plain bitmap is made instead. The border is inset by one pixel and is drawn only when
// both sides are larger than 2.
void remake_panel(bitmap& b, std::unique_ptr<canvas>& c, int width, int height, int colour) {
    c.reset();
    b = bitmap(std::max(1, width), std::max(1, height), view_pixel_ratio);
    if (b.is_null()) b = bitmap(std::max(1, width), std::max(1, height));
    c = std::make_unique<canvas>(b);
    const colour_rgb fill = map_colour(colour < 0 ? panel_fill_entry : colour);
    c->fill_rect(0, 0, b.width(), b.height(), fill);
    c->set_pen(map_colour(panel_border_entry));
    c->set_no_brush();
    if (b.width() > 2 && b.height() > 2) c->rectangle(1, 1, b.width() - 2, b.height() - 2);
}

// Skips empty texts; each text is drawn in a box 18 high that runs from its x to the canvas's
// right edge.
void draw_texts(canvas& c, const std::vector<panel_text>& texts) {
    for (const panel_text& t : texts) {
        if (t.text.empty()) continue;
        c.set_font(t.font);
        c.set_text_colour(map_colour(t.colour));
        c.draw_text(t.x, t.y, std::max(1, c.width() - t.x), 18, t.text, text_h_align::left,
                    text_v_align::top);
    }
}

void panels_changed() {
    if (info_panels_changed_hook) info_panels_changed_hook();
}

// Clears the panel first, which also rebuilds it at the current size, then fixes the three column
// positions in three passes, each one depending on the column before it.
void draw_unit_panel(const unit_panel_content& content) {
    clear_unit_info_panel();
    canvas& c = *unit_panel_canvas;
    const std::string font = "8.MS Sans Serif";
    // The columns stand where the layout puts them, further right when a text before them needs
    // the room in this platform's face: no name or value runs into the next column.
    c.set_font(font);
    // For example, a name 60 wide at x 30 needs 30+60+6 = 96, so the first column stays at 130; a
    // name 120 wide moves it to 156.
    int columns[3] = {unit_column_x[0], unit_column_x[1], unit_column_x[2]};
    for (const unit_panel_line& l : content.lines) {
        const int name_x = l.visibility == visibility_hidden ? unit_name_x + 13 : unit_name_x;
        columns[0] = std::max(columns[0], name_x + c.text_width(l.name) + 6);
    }
    for (const unit_panel_line& l : content.lines)
        columns[1] = std::max(columns[1], columns[0] + c.text_width(l.class_name) + 6);
    for (const unit_panel_line& l : content.lines)
        columns[2] = std::max(columns[2], columns[1] + c.text_width(l.piece_values) + 6);
    for (std::size_t n = 0; n < content.lines.size(); ++n) {
        const unit_panel_line& l = content.lines[n];
        // Line n sits at (n+1)*13+3, so the first line is at 16, below the head drawn at 3.
        const int y = (static_cast<int>(n) + 1) * 13 + 3;
        if (y >= c.height()) break; // lines below the box are not seen
        // Draws a marker letter 9 wide, with a filled box behind it unless box_entry is negative.
        auto mark = [&](int x, const char* text, int box_entry) {
            if (box_entry >= 0) c.fill_rect(x, y + 1, 8, 11, map_colour(box_entry));
            c.set_font(font);
            c.set_text_colour(map_colour(48));
            c.draw_text(x, y, 9, 13, text, text_h_align::centre, text_v_align::top);
        };
        // The M marker is always drawn; only its box colour shows whether the piece has moved.
        mark(unit_mark_x, "M", l.moved ? 7 : 15);
        if (l.combat_mark) mark(unit_mark_x + 9, l.combat_mark == 'A' ? "A" : "D", 7);
        if (l.hidden_mark) mark(unit_mark_x + 18, l.hidden_mark == 'h' ? "h" : "H", -1);
        std::vector<panel_text> texts;
        // A hidden piece gets a filled block before its name, and the name moves 13 right,
        // matching the width pass above.
        if (l.visibility == visibility_hidden) c.fill_rect(unit_name_x, y + 2, 10, 9, map_colour(48));
        const int name_x = l.visibility == visibility_hidden ? unit_name_x + 13 : unit_name_x;
        // Each text ends where the next column begins.
        texts.push_back({name_x, y, l.name, font, 48, columns[0] - 4 - name_x});
        texts.push_back({columns[0], y, l.class_name, font, 48, columns[1] - 4 - columns[0]});
        texts.push_back({columns[1], y, l.piece_values, font, 48, columns[2] - 4 - columns[1]});
        texts.push_back({columns[2], y, l.class_values, font, 48, 0});
        draw_texts(c, texts);
    }
    // The head goes in last, in bold, at the top left.
    draw_texts(c, {{unit_mark_x, 3, content.head, "8.MS Sans Serif.Bold", 49}});
}

} // namespace

// Returns no lines for an off-board hex. The coordinate label is centred at y 2 and pushes the
// next lines to 16; after that each line is 11 below the one before it.
std::vector<panel_text> hex_info_lines(std::int32_t hex, int panel_width) {
    std::vector<panel_text> out;
    if (!on_board(hex)) return out;
    const hex_struct& h = board->hex_array[static_cast<std::size_t>(hex)];
    const std::string big = "10.MS Sans Serif";
    int y = 2;
    // Skips an empty text unless always is set; the terrain line uses always, so it keeps its
    // place even when it has no name.
    auto add = [&](const std::string& text, const std::string& font, int colour, bool always) {
        if (text.empty() && !always) return;
        out.push_back({6, y, text, font, colour});
        y += 11;
    };

    const std::string label = hex_coordinate_label(hex);
    if (!label.empty()) {
        // Assumes 8 pixels per character; for a panel 200 wide and a 4-character label, x =
        // (200-32)/2 = 84, with 0 as the lowest value.
        const int x = (panel_width - 8 * static_cast<int>(label.size())) / 2;
        out.push_back({std::max(0, x), 2, label, "10.MS Sans Serif.Bold", 6});
        y = 16;
    }

    std::string place;
    // Only the first place name recorded for the hex is shown.
    for (const placename_struct& p : board->placename_array) {
        if (p.hex != hex) continue;
        place = name_of(p.name);
        const std::string t = terrain_name(p.terrain);
        if (!t.empty()) place += " (" + t + ")";
        break;
    }
    add(place, "8.MS Sans Serif.Bold", 20, false);

    std::string terrain = terrain_name(h.terrain);
    if (game_settings.use_elevations) terrain += " (Elev:" + number_text(hex_ground_level(h)) + ")";
    add(terrain, big, 11, true);

    std::string second;
    if (symbols->terrain_symbol(h.second_terrain)) {
        second = terrain_name(h.second_terrain);
        const terrain_los_struct* t = terrain_los(h.second_terrain);
        if (game_settings.use_elevations && t && t->height_above_ground != 0)
            second += "  (Elev+" + number_text(t->height_above_ground) + ")";
    }
    add(second, big, 11, false);

    std::string overlays;
    // The overlay array is searched only when the hex's flags are 8 or more.
    if (h.flags / 8 > 0) {
        for (const hex_overlay_struct& o : board->hex_overlay_array) {
            if (o.hex != hex || !symbols->terrain_symbol(o.terrain)) continue;
            if (!overlays.empty()) overlays += ", ";
            overlays += terrain_name(o.terrain);
        }
    }
    add(overlays, big, 11, false);

    const int in_use = hexline_types_in_use();
    std::vector<int> line_types;
    // Flag bit 1 gates the hexline search and flag bit 4 gates the hexside search below.
    if (h.flags & 1)
        for (const hexline_struct& r : board->hexline_array)
            if (r.hex == hex) add_type_once(line_types, r.type, in_use);
    add(type_names(line_types), big, 0, false);

    std::vector<int> side_types;
    if (h.flags & 4)
        for (const hexside_struct& r : board->hexside_array)
            if (r.hex == hex) add_type_once(side_types, r.type, in_use);
    std::vector<int> directions;
    // Grid types 1 to 3 also gather the hexside features shared with neighbours in the listed
    // directions; any other grid type adds none.
    switch (board->grid_type) {
    case 1:
        directions = {2, 3, 9};
        break;
    case 2:
        directions = {6, 3, 9};
        break;
    case 3:
        directions = {2, 6};
        break;
    default:
        break;
    }
    for (int d : directions) {
        const std::int32_t n = neighbour_hex(hex, d);
        // Skips a direction when neighbour_hex gives back the same hex or an off-board hex.
        if (n == hex || !on_board(n)) continue;
        const int found = hexside_features(hex, n, d);
        // Reads no more than hexside_feature_capacity entries, even when more were found.
        for (int k = 0; k < found && k < hexside_feature_capacity; ++k)
            add_type_once(side_types, hexside_feature_list[static_cast<std::size_t>(k)], in_use);
    }
    add(type_names(side_types), big, 0, false);
    return out;
}

// Pieces whose visibility is 0 or less are left out entirely; cards and other pieces are counted
// separately for the head.
unit_panel_content unit_panel_for_hex(std::int32_t hex) {
    unit_panel_content out;
    if (!on_board(hex)) return out;
    int pieces = 0, cards = 0;
    const auto& list = game->piece_array;
    const std::vector<std::int32_t> here = pieces_on_hex(hex);
    for (const std::int32_t index : here) {
        const piece_struct& p = list[static_cast<std::size_t>(index)];
        const int vis = get_piece_visibility(index);
        if (vis <= 0) continue;
        unit_panel_line l;
        l.piece = index;
        l.visibility = vis;
        l.card = p.is_card();
        (l.card ? cards : pieces) += 1;
        l.moved = (p.flags & piece_flag_moved) != 0;
        if (p.flags & piece_flag_attacked)
            l.combat_mark = 'A';
        else if (p.flags & piece_flag_defended)
            l.combat_mark = 'D';
        if (p.hidden == 1)
            l.hidden_mark = 'h';
        else if (p.hidden != 0)
            l.hidden_mark = 'H';
        const class_struct* c = class_record(p.class_index);
        // Hidden pieces show only a generic name; info-hidden pieces add their class but not the
        // piece's own values; fully visible pieces show everything.
        if (vis == visibility_hidden) {
            l.name = l.card ? "Card (Face Down)" : "Unknown/Hidden Piece";
        } else if (vis == visibility_info_hidden) {
            l.name = "Unknown Piece";
            if (c) l.class_name = name_of(c->name);
            l.class_values = format_class_values(p.class_index);
        } else {
            l.name = name_of(p.name);
            if (c) l.class_name = name_of(c->name);
            l.piece_values = format_piece_values(index);
            l.class_values = format_class_values(p.class_index);
        }
        out.lines.push_back(std::move(l));
    }
    // For example, 2 pieces and 1 card give "(2 Pieces  +  1 Card)", 3 cards alone give "(3
    // Cards)", and an empty hex gives an empty head.
    std::string& head = out.head;
    if (pieces > 0) {
        head = "(" + number_text(pieces) + (pieces == 1 ? " Piece" : " Pieces");
        if (cards == 0) head += ")";
    }
    if (cards > 0) {
        head += pieces > 0 ? "  +  " : "(";
        head += number_text(cards) + (cards == 1 ? " Card)" : " Cards)");
    }
    return out;
}

std::vector<panel_text> cycled_piece_lines(std::int32_t piece) {
    std::vector<panel_text> out;
    out.push_back({unit_mark_x, 3, "Cycling To Next Unit:", "10.MS Sans Serif.Bold.Underline", 48});
    const piece_struct* p = piece_record(piece);
    // Only what the player may know of the piece is shown.
    if (!p || get_piece_visibility(piece) < visibility_full) return out;
    const class_struct* c = class_record(p->class_index);
    const std::string font = "10.MS Sans Serif.Bold";
    const int y = 19;
    // Each text ends where the next column begins.
    auto gap = [](int column) {
        return unit_column_x[column] - 4 - (column == 0 ? unit_mark_x : unit_column_x[column - 1]);
    };
    out.push_back({unit_mark_x, y, name_of(p->name), font, 48, gap(0)});
    out.push_back({unit_column_x[0], y, c ? name_of(c->name) : std::string(), font, 48, gap(1)});
    out.push_back({unit_column_x[1], y, c ? player_display_name(c->owner) : std::string(), font, 48, gap(2)});
    // A piece in the pool, or one whose location is off the board, shows "  OFFMAP".
    const bool on_map = !p->in_pool() && on_board(p->location);
    out.push_back({unit_column_x[2], y, on_map ? hex_coordinate_label(p->location) : "  OFFMAP", font, 48});
    return out;
}

void clear_unit_info_panel(int colour) {
    remake_panel(unit_panel_bitmap, unit_panel_canvas, unit_panel_width, unit_panel_height, colour);
}

void clear_hex_info_panel(int colour) {
    remake_panel(hex_panel_bitmap, hex_panel_canvas, hex_panel_width, hex_panel_height, colour);
}

void clear_info_panels() {
    clear_unit_info_panel();
    clear_hex_info_panel();
    // Empties the action selection, so no pieces from the previous hex remain selectable.
    action_selection[0] = -1;
    unit_shows = unit_panel_shows::hex;
    panels_changed();
}

namespace {
// True only when both bitmaps already have the ratio a new bitmap would get at the current view
// ratio.
bool panels_at_view_ratio() {
    const double ratio = bitmap::ratio_for_screen(view_pixel_ratio);
    return unit_panel_bitmap.pixel_ratio() == ratio && hex_panel_bitmap.pixel_ratio() == ratio;
}
} // namespace

// Returns early only when all four sizes are unchanged, both canvases exist and the ratio matches;
// otherwise it stores the sizes and redraws both panels.
void set_info_panel_sizes(int unit_width, int unit_height, int hex_width, int hex_height) {
    if (unit_width == unit_panel_width && unit_height == unit_panel_height && hex_width == hex_panel_width &&
        hex_height == hex_panel_height && unit_panel_canvas && hex_panel_canvas && panels_at_view_ratio())
        return;
    unit_panel_width = unit_width;
    unit_panel_height = unit_height;
    hex_panel_width = hex_width;
    hex_panel_height = hex_height;
    // The cycled piece is redrawn only while a cycle is still under way; otherwise the unit panel
    // shows the pieces of the last hex.
    if (unit_shows == unit_panel_shows::cycled_piece && cycle_start >= 0)
        show_cycled_piece(cycled_piece_shown);
    else
        show_hex_pieces_info(last_info_hex);
    show_hex_info(last_info_hex);
}

// Acts only when both panels exist and their ratio is out of date; the panels are redrawn at the
// same sizes.
void redraw_info_panels_at_view_ratio() {
    if (!unit_panel_canvas || !hex_panel_canvas || panels_at_view_ratio()) return;
    set_info_panel_sizes(unit_panel_width, unit_panel_height, hex_panel_width, hex_panel_height);
    panels_changed();
}

// Returns true when the panels changed. It returns false with no map, with a point outside every
// hex, or with the same hex as last time.
bool show_hex_panels_at(int x, int y) {
    if (!map_loaded()) return false;
    const std::int32_t hex = point_to_hex(x, y);
    if (hex < 0 || hex == last_info_hex) return false;
    last_info_hex = hex;
    // A hex number that is not on the board clears both panels, but it is still remembered as the
    // last hex.
    if (!on_board(hex)) {
        clear_info_panels();
        return true;
    }
    show_hex_pieces_info(hex);
    show_hex_info(hex);
    return true;
}

// Fills action_selection with the listed pieces and ends it with -1, keeping a slot for that end
// mark, so a capacity of 10 holds 9 pieces.
void show_hex_pieces_info(std::int32_t hex) {
    action_selection[0] = -1;
    unit_shows = unit_panel_shows::hex;
    const unit_panel_content content = unit_panel_for_hex(hex);
    int n = 0;
    for (const unit_panel_line& l : content.lines) {
        if (n + 1 >= action_selection_capacity) break;
        action_selection[n++] = l.piece;
    }
    action_selection[n] = -1;
    draw_unit_panel(content);
    panels_changed();
}

void show_hex_info(std::int32_t hex) {
    const std::vector<panel_text> lines = hex_info_lines(hex, hex_panel_width);
    clear_hex_info_panel();
    draw_texts(*hex_panel_canvas, lines);
    panels_changed();
}

// Records the piece and the mode, so a resize can redraw the piece.
void show_cycled_piece(std::int32_t piece) {
    unit_shows = unit_panel_shows::cycled_piece;
    cycled_piece_shown = piece;
    clear_unit_info_panel();
    draw_texts(*unit_panel_canvas, cycled_piece_lines(piece));
    panels_changed();
}

// Writing -1 to the first entry empties cycle_list.
void end_piece_cycle() {
    cycle_list[0] = -1;
    cycle_start = -1;
    cycle_position = -1;
    if (unit_shows == unit_panel_shows::cycled_piece) {
        unit_shows = unit_panel_shows::hex;
        show_hex_pieces_info(last_info_hex);
    }
    if (piece_cycle_ended_hook) piece_cycle_ended_hook();
}

// Counts cycle_list up to its -1 end mark or its capacity, then tries at most that many entries,
// stepping and wrapping in the given direction, until it finds a fully known piece on the board.
void cycle_to_next_piece(int direction) {
    if (cycle_start < 0) return;
    int n = 0;
    while (n < cycle_list_capacity && cycle_list[n] != -1)
        ++n;
    auto known_on_board = [](std::int32_t piece) {
        const piece_struct* p = piece_record(piece);
        return p && !p->in_pool() && on_board(p->location) && get_piece_visibility(piece) == visibility_full;
    };
    std::int32_t found = -1;
    if (n > 0) {
        const int step = direction < 0 ? -1 : 1;
        // The first step lands on the chosen start piece itself.
        int pos = cycle_position >= 0 && cycle_position < n ? cycle_position + step
                                                            : std::clamp(cycle_start, 0, n - 1);
        for (int tried = 0; tried < n; ++tried, pos += step) {
            // The double modulo keeps backward steps in range, so -1 becomes n-1.
            pos = ((pos % n) + n) % n;
            if (known_on_board(cycle_list[pos])) {
                found = pos;
                break;
            }
        }
    }
    if (found < 0) {
        message_box("No Units Found",
                    "There were no known units found meeting the specificiations. \n\rClick Ok to Cancel the "
                    "cycle operation.",
                    box_buttons::ok, box_icon::information);
        end_piece_cycle();
        return;
    }
    cycle_position = found;
    const std::int32_t piece = cycle_list[found];
    // The location is safe to use because known_on_board accepted only pieces on the board.
    const std::int32_t hex = game->piece_array[static_cast<std::size_t>(piece)].location;
    show_cycled_piece(piece);
    bring_hex_into_view(hex);
    // The hex is drawn first, so that the highlight is not drawn over at once; it lasts on the
    // screen until the hex is drawn again.
    redraw_hex(hex);
    // The highlight is drawn only when the map buffers can be allocated and a save canvas exists;
    // show_map_buffer runs in either case.
    if (allocate_map_buffers() && screen_save_canvas) {
        // The highlight borrows the selection list; a selection under way keeps its pieces.
        std::vector<std::int32_t> kept(selected_pieces, selected_pieces + selected_pieces_capacity);
        selected_pieces[0] = piece;
        selected_pieces[1] = -1;
        redraw_hex_contents(hex, *screen_save_canvas);
        std::copy(kept.begin(), kept.end(), selected_pieces);
    }
    show_map_buffer();
}
