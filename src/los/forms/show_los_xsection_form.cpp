/*
 * Draws a side view of the last line-of-sight check from the engine's shared results (los_path,
 * los_result, los_check, los_settings), so it is only meaningful after check_line_of_sight has
 * filled them on this thread. One frame paints the ground profile of the path entries around the
 * spotter and target, the raised terrain on it, the sight line and range and silhouette text. A
 * second frame lists the raised terrains drawn so far in the current game. The dialog's four
 * buttons each store a choice code and close it, and run_show_los_xsection_form returns that code.
 */
#include "show_los_xsection_form.h"

#include "data/board.h"
#include "data/los_settings.h"
#include "data/records.h"
#include "data/symbols.h"
#include "los/los_engine.h"
#include "mainwin/colour_table.h"
#include "platform/main_window_ref.h"
#include "platform/qt_fonts.h"
#include "platform/qt_text.h"
#include "platform/screen_area.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Reads row i of colour_table as red, green, blue; callers pass fixed indices.
QColor table_colour(int i) {
    return QColor(colour_table[i][0], colour_table[i][1], colour_table[i][2]);
}

// Caps the legend at 16 terrains, which fill the four-column grid of draw_legend in four rows.
constexpr std::size_t legend_max = 16;
std::vector<int> legend;
// The game_serial the legend was filled for; compared on each access so a change of game empties
// it.
std::uint64_t legend_game = 0;

// The legend belongs to one game: a new or opened game starts it empty.
std::vector<int>& legend_for_game() {
    if (legend_game != game_serial) {
        legend.clear();
        legend_game = game_serial;
    }
    return legend;
}

// Adds a terrain once, in the order first drawn; once 16 are held, new terrains are dropped.
void note_legend(int terrain) {
    auto& l = legend_for_game();
    if (std::find(l.begin(), l.end(), terrain) == l.end() && l.size() < legend_max) l.push_back(terrain);
}

void draw_cross_section(QPainter& p, int frame_w, int frame_h) {
    const int W = frame_w - 4, H = frame_h - 4;
    p.fillRect(2, 2, W, H, table_colour(43));
    const auto& e = los_path.entries;
    if (los_path.target_entry < 0) return;
    const int left = los_spotter_entry, right = los_path.target_entry;
    int start = 0;
    // Entries whose hex is 60000 or more hold no hex; the view starts at the first entry that
    // does.
    while (start < los_path_capacity && e[static_cast<std::size_t>(start)].hex >= 60000)
        ++start;
    if (start >= los_path_capacity) return;
    // Keeps at most two entries behind the spotter, e.g. spotter at slot 20 with slot 5 the first
    // used gives start 18.
    if (left - start > 2) start = left - 2;
    // Shows up to four entries past the target, cut short at the first empty slot.
    int end = std::min(right + 4, los_path_capacity - 1);
    for (int i = start + 1; i <= end; ++i)
        if (e[static_cast<std::size_t>(i)].hex >= 60000) {
            end = i - 1;
            break;
        }
    // When the engine swapped the ends, the left end is the target, so the heights and the S/T
    // markers swap with it.
    const bool exchanged = los_result.ends_exchanged;
    const double left_height = exchanged ? los_check.target_height : los_check.spotter_height;
    const double right_height = exchanged ? los_check.spotter_height : los_check.target_height;
    // The tallest point drawn (terrain tops, sight heights and both eye heights above their
    // ground) sets the vertical scale.
    double highest = 0;
    for (int i = start; i <= end; ++i) {
        const auto& en = e[static_cast<std::size_t>(i)];
        highest = std::max({highest, hex_los_top_height(en.hex, en.ground), static_cast<double>(en.sight)});
    }
    highest = std::max({highest, left_height + e[static_cast<std::size_t>(left)].ground,
                        right_height + e[static_cast<std::size_t>(right)].ground});
    const int columns = end - start + 1, c = columns + 1;
    // A flat or tiny view keeps its scale: never a division by zero, never a column of 0.
    const double v = highest > 0 ? std::min(10.0, std::max(0.0, (H - 55) / highest)) : 10.0;
    // c counts one column more than drawn so the profile leaves margin; e.g. W 596 with 9 columns
    // gives (556)/10 = 55 pixels each.
    const int w = std::max(1, (W - 40) / c);
    const int b = H - 45;
    // Centres the columns but never closer than 17 pixels to the left edge.
    int x = std::max(17, frame_w / 2 - w * c / 2);
    // Pixel row of an entry's ground: its level scaled and rounded to the nearest pixel, measured
    // up from baseline b.
    auto g = [&](int i) {
        return b - static_cast<int>(std::floor(e[static_cast<std::size_t>(i)].ground * v + 0.5));
    };
    int left_x = x, right_x = x;
    for (int i = start; i <= end; ++i) {
        const int next_x = x + w;
        const int gi = g(i), gn = i < end ? g(i + 1) : gi;
        p.setPen(table_colour(13));
        p.setBrush(table_colour(13));
        // Each column slopes from its own ground to the next entry's, so smoothed ramps show as
        // slopes; the last column is flat.
        p.drawPolygon(QPolygon({QPoint(x, b), QPoint(x, gi), QPoint(next_x, gn), QPoint(next_x, b)}));
        p.fillRect(x, b + 1, w, 10, table_colour(13));
        const auto terrains = los_hex_terrains(e[static_cast<std::size_t>(i)].hex);
        for (std::size_t k = 1; k < terrains.size(); ++k) { // the primary terrain is the ground itself
            const int t = terrains[k];
            if (t < 0 || static_cast<std::size_t>(t) >= terrain_los_array.size()) continue;
            const terrain_los_struct& r = terrain_los_array[static_cast<std::size_t>(t)];
            // Only terrains with height are drawn, so only they reach the legend.
            if (r.height_above_ground <= 0) continue;
            const QColor colour(r.display_colour[0], r.display_colour[1], r.display_colour[2]);
            p.setPen(colour);
            p.setBrush(colour);
            // Truncated rather than rounded, unlike the ground.
            const int hv = static_cast<int>(r.height_above_ground * v);
            p.drawPolygon(QPolygon(
                {QPoint(x, gi - 1), QPoint(x, gi - hv), QPoint(next_x, gn - hv), QPoint(next_x, gn - 1)}));
            note_legend(t);
        }
        // Records the left edge of each end's column; the sight line is drawn 7 pixels inside
        // them.
        if (i == left) left_x = x;
        if (i == right) right_x = x;
        x = next_x + 1;
    }
    // Eye heights are drawn 2 pixels above the scaled level of ground plus height.
    const int left_y = g(left) - 2 - static_cast<int>(left_height * v);
    const int right_y = g(right) - 2 - static_cast<int>(right_height * v);
    // A 3-pixel line with a 1-pixel line over it gives an outlined sight line.
    p.setPen(QPen(table_colour(14), 3));
    p.drawLine(left_x + 7, left_y, right_x - 7, right_y);
    p.setPen(QPen(table_colour(16), 1));
    p.drawLine(left_x + 7, left_y, right_x - 7, right_y);
    p.setFont(font_by_name("8.Times New Roman.Bold"));
    auto mark = [&p](int mx, int my, const char* letter) {
        p.fillRect(mx - 6, my - 7, 12, 14, table_colour(14));
        p.setPen(table_colour(16));
        p.drawText(QRect(mx - 6, my - 7, 12, 14), Qt::AlignCenter, letter);
    };
    mark(left_x, left_y, exchanged ? "T" : "S");
    mark(right_x, right_y, exchanged ? "S" : "T");
    p.setFont(font_by_name("8.MS Sans Serif"));
    p.setPen(QColor(0, 0, 0));
    p.drawText(20, b + 15 + 10,
               QString("Max Elevation (incl. terrain) along LOS = Level %1")
                   .arg(static_cast<int>(std::floor(highest))));
    p.drawText(
        20, b + 30 + 10,
        mixed_to_qstring("Each Elevation Level represents: " + name_of(los_settings.elevation_level_text)));
    // Distance is in hundredths of a hex: d 350 prints "3.50 hexes" with no hex size, or
    // 350*200/100 = "700" and the units with hex size 200.
    const int d = los_result.distance;
    char range[64];
    if (los_settings.hex_size != 0)
        std::snprintf(range, sizeof range, "%1.0f %s", d * static_cast<double>(los_settings.hex_size) / 100.0,
                      name_of(los_settings.hex_units).c_str());
    else
        std::snprintf(range, sizeof range, "%i.%02i hexes", d / 100, d % 100);
    p.drawText(QRect(frame_w - 320, b + 15, 300, 15), Qt::AlignRight | Qt::AlignVCenter,
               los_result.silhouetted ? "Target Silhouetted" : "Target Not Silhouetted");
    p.drawText(QRect(frame_w - 320, b + 30, 300, 15), Qt::AlignRight | Qt::AlignVCenter,
               QString("LOS Range = ") + range);
}

void draw_legend(QPainter& p, int frame_w, int frame_h) {
    // Draws the legend four to a row, 135 pixels apart and 15 pixels per row, clipped to the
    // frame.
    p.fillRect(2, 2, frame_w - 4, frame_h - 4, table_colour(42));
    p.setClipRect(2, 2, frame_w - 4, frame_h - 4);
    p.setFont(font_by_name("8.Times New Roman"));
    const auto& l = legend_for_game();
    for (std::size_t k = 0; k < l.size(); ++k) {
        const int x = 10 + static_cast<int>(k % 4) * 135, y = 10 + static_cast<int>(k / 4) * 15;
        // Terrains past the array get no swatch; a terrain without a symbol gets an empty name.
        const terrain_los_struct* r = static_cast<std::size_t>(l[k]) < terrain_los_array.size()
                                          ? &terrain_los_array[static_cast<std::size_t>(l[k])]
                                          : nullptr;
        if (r)
            p.fillRect(x, y, 15, 12,
                       QColor(r->display_colour[0], r->display_colour[1], r->display_colour[2]));
        const symbol_struct* s = symbols->terrain_symbol(l[k]);
        p.setPen(QColor(0, 0, 0));
        p.drawText(QRect(x + 25, y, 100, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   s ? to_qstring(name_of(s->name)) : QString());
    }
}

// Repaints by calling its drawing function with its current size, so both frames redraw from the
// shared results on every paint.
class painted_frame : public QWidget {
public:
    painted_frame(QWidget* parent, void (*draw)(QPainter&, int, int)) : QWidget(parent), draw_(draw) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        draw_(p, width(), height());
    }

private:
    void (*draw_)(QPainter&, int, int);
};

window_place remembered_place; // where the form stood when it was last closed

} // namespace

// OK only when under 100% blocked and within range; e.g. 40 gives " LOS Results: OK.    40%
// Blocked".
std::string los_result_caption() {
    const bool past = los_result.beyond_maximum_range;
    std::string text = " LOS Results: ";
    text += los_result.percent_blocked < 100 && !past ? "OK.  " : "FAILED.  ";
    text += "  ";
    text += past ? "Past Max Range" : std::to_string(los_result.percent_blocked) + "% Blocked";
    return text;
}

// The same per-game legend the form draws, emptied when the game changes.
const std::vector<int>& los_legend_terrains() {
    return legend_for_game();
}

show_los_xsection_form::show_los_xsection_form(QWidget* parent) : form_base(parent) {
    setObjectName("show_los_xsection_form");
    // The title is built once from the current result, so the form must be created after the
    // check.
    setWindowTitle(mixed_to_qstring(los_result_caption()));
    auto* layout = new QVBoxLayout(this);
    display_ = new painted_frame(this, draw_cross_section);
    display_->setObjectName("display_frame");
    display_->setMinimumSize(600, 260);
    legend_ = new painted_frame(this, draw_legend);
    legend_->setObjectName("legend_frame");
    legend_->setMinimumSize(600, 70);
    layout->addWidget(display_, 1);
    layout->addWidget(legend_);
    auto* row = new QHBoxLayout;
    const std::pair<const char*, const char*> names[] = {{"new_spot", "New Spotter"},
                                                         {"new_tgt", "New Target"},
                                                         {"new_both", "New Spotter and Target"},
                                                         {"done", "Done"}};
    QPushButton** buttons[] = {&new_spot_, &new_tgt_, &new_both_, &done_};
    // Each button stores its code from this array in choice_ and closes the dialog through accept;
    // Done stores 0.
    const int choices[] = {4, 2, 6, 0};
    for (int k = 0; k < 4; ++k) {
        *buttons[k] = new QPushButton(names[k].second, this);
        (*buttons[k])->setObjectName(names[k].first);
        row->addWidget(*buttons[k]);
        const int choice = choices[k];
        set_event_handlers(*buttons[k], {{ClickEvent, [this, choice](QObject*, event_data&) {
                                              choice_ = choice;
                                              accept();
                                              return true;
                                          }}});
    }
    layout->addLayout(row);
    // The form reopens where it stood when last closed.
    remember_place(&remembered_place);
}

// Shows the form modally and returns the code stored by the button that closed it.
int run_show_los_xsection_form() {
    show_los_xsection_form f(dialog_parent());
    f.create_form();
    f.exec();
    return f.choice();
}
