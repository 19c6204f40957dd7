/*
 * Lets the user pick a facing for one piece by hovering over a 200-pixel dial and confirming with
 * OK. The piece's class supplies a facing kind (side, vertex, both or none) and the board supplies
 * a grid type. Together they decide which codes offered_codes puts on the dial and which code
 * facing_code_at_angle returns for the pointer's angle. The dial keeps only the highlighted code,
 * and set_unit_facing_form reads it on OK and writes it into the piece. install_facing_dial_hook
 * points facing_dial_hook at run_set_unit_facing_form.
 */
#include "set_unit_facing_form.h"

#include "appearance/facing.h"
#include "data/board.h"
#include "data/hooks.h"
#include "data/records.h"
#include "mainwin/colour_table.h"
#include "platform/main_window_ref.h"
#include "platform/qt_fonts.h"
#include "play/piece_actions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Text and top-left corner, in dial pixels, of the label drawn for one facing code.
struct dial_label {
    int code;
    const char* text;
    int x, y;
};
// Both code_text and paintEvent look entries up by code. A code with no entry draws nothing and
// reads as "NONE".
constexpr dial_label dial_labels[] = {
    {0, "NONE", 77, 93},  {1, "N", 95, 25},      {2, "E", 160, 95},    {3, "S", 95, 160},
    {4, "W", 25, 95},     {5, "*NE", 155, 35},   {6, "*SE", 155, 150}, {7, "*SW", 15, 150},
    {8, "*NW", 15, 35},   {10, "N", 95, 25},     {11, "NE", 150, 60},  {12, "SE", 150, 130},
    {13, "S", 95, 160},   {14, "SW", 25, 130},   {15, "NW", 25, 60},   {20, "*NE", 125, 30},
    {21, "*E", 160, 95},  {22, "*SE", 125, 155}, {23, "*SW", 45, 155}, {24, "*W", 15, 95},
    {25, "*NW", 45, 30},  {30, "NE", 120, 35},   {31, "E", 160, 95},   {32, "SE", 120, 150},
    {33, "SW", 55, 150},  {34, "W", 25, 95},     {35, "NW", 55, 35},   {40, "*N", 90, 25},
    {41, "*NE", 150, 60}, {42, "*SE", 150, 130}, {43, "*S", 90, 160},  {44, "*SW", 15, 130},
    {45, "*NW", 15, 60},
};

// Offered labels are drawn in black, and the highlighted one in red.
const QColor normal_colour(0, 0, 0), highlight_colour(255, 0, 0);

// Builds a colour from the three components of row i of colour_table. paintEvent uses rows 9 and
// 11 for the background and the cell.
QColor table_colour(int i) {
    return QColor(colour_table[i][0], colour_table[i][1], colour_table[i][2]);
}

// The codes the dial offers: the sides first, then the vertices, of the grid's block.
std::vector<int> offered_codes(int grid, int kind) {
    // For example, grid 1 with kind 3 gives 10 to 15 and then 20 to 25, which is twelve codes,
    // while grid 3 with kind 1 gives 1 to 4. An unknown grid gives an empty list, and so does kind
    // 0, because neither push loop runs.
    int sides = 0, vertices = 0, count = 0;
    switch (grid) {
    case 3:
        sides = 1, vertices = 5, count = 4;
        break;
    case 1:
        sides = 10, vertices = 20, count = 6;
        break;
    case 2:
        sides = 30, vertices = 40, count = 6;
        break;
    default:
        return {};
    }
    std::vector<int> out;
    if (kind == 1 || kind == 3)
        for (int i = 0; i < count; ++i)
            out.push_back(sides + i);
    if (kind == 2 || kind == 3)
        for (int i = 0; i < count; ++i)
            out.push_back(vertices + i);
    return out;
}

// Returns 0, shown as "None", when the piece index or its class index is out of range or the class
// has no facing set. Otherwise it returns the set's direction, which offered_codes and kind_text
// read as 1, 2 or 3.
int set_kind_of_piece(std::int32_t piece) {
    if (piece < 0 || static_cast<std::size_t>(piece) >= game->piece_array.size()) return 0;
    const std::int32_t c = game->piece_array[static_cast<std::size_t>(piece)].class_index;
    if (c < 0 || static_cast<std::size_t>(c) >= game->class_array.size()) return 0;
    const facing_set_struct* set = class_facing_set(game->class_array[static_cast<std::size_t>(c)]);
    return set ? set->direction : 0;
}

const char* kind_text(int kind) {
    switch (kind) {
    case 1:
        return "Side Only";
    case 2:
        return "Vertex Only";
    case 3:
        return "Side + Vertex";
    case 0:
        return "None";
    default:
        return "UNDEFINED";
    }
}

// Falls back to "NONE" for a code with no label, so an unexpected stored facing still shows text.
std::string code_text(int code) {
    for (const dial_label& l : dial_labels)
        if (l.code == code) return l.text;
    return "NONE";
}

} // namespace

facing_dial::facing_dial(QWidget* parent, int grid_type, int kind)
    : QWidget(parent), grid_(grid_type), kind_(kind) {
    setObjectName("frame_1");
    setFixedSize(200, 200);
    // Tracking lets mouseMoveEvent fire without a button held, so the highlight follows the
    // pointer.
    setMouseTracking(true);
}

int facing_dial::code_at(int x, int y) const {
    // The central box around the "NONE" label maps to code 0 before any angle is taken.
    if (x >= 60 && x <= 140 && y >= 70 && y <= 130) return 0;
    // The angle is in degrees, counter-clockwise from the right, with y flipped because screen y
    // grows downward. Point (100, 20) gives atan2(80, 0) = 90, point (180, 100) gives 0, and
    // points below the centre give negative angles down to -180.
    const double a = std::atan2(100.0 - y, x - 100.0) * 180.0 / 3.14159265358979;
    return facing_code_at_angle(a, grid_, kind_);
}

void facing_dial::set_highlighted(int code) {
    // Skips the repaint while the pointer stays within one code's region.
    if (code == highlighted_) return;
    highlighted_ = code;
    update();
}

void facing_dial::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(0, 0, 200, 200, table_colour(9));
    p.setPen(normal_colour);
    p.drawRect(0, 0, 199, 199);
    QPolygon cell;
    if (grid_ == 1)
        cell << QPoint(70, 50) << QPoint(50, 100) << QPoint(70, 150) << QPoint(130, 150) << QPoint(150, 100)
             << QPoint(130, 50);
    else if (grid_ == 2)
        cell << QPoint(100, 50) << QPoint(50, 70) << QPoint(50, 130) << QPoint(100, 150) << QPoint(150, 130)
             << QPoint(150, 70);
    else
        cell << QPoint(50, 50) << QPoint(50, 150) << QPoint(150, 150) << QPoint(150, 50);
    p.setBrush(table_colour(11));
    p.drawPolygon(cell);
    p.setFont(font_by_name("10.MS Sans Serif.Bold"));
    auto label = [&p](int code, const QColor& colour) {
        for (const dial_label& l : dial_labels)
            if (l.code == code) {
                p.setPen(colour);
                p.drawText(QRect(l.x, l.y, 60, 20), Qt::AlignLeft | Qt::AlignTop, l.text);
                return;
            }
    };
    // NONE is always drawn, then each offered code. The highlighted label is drawn last so its red
    // text lands over the black copy. A highlighted code outside the offered set, such as a stored
    // facing of another kind, is still drawn in red if it has a label.
    label(0, normal_colour);
    for (int code : offered_codes(grid_, kind_))
        label(code, normal_colour);
    label(highlighted_, highlight_colour);
}

void facing_dial::mouseMoveEvent(QMouseEvent* e) {
    // Positions are truncated to whole pixels before hit-testing.
    set_highlighted(code_at(static_cast<int>(e->position().x()), static_cast<int>(e->position().y())));
}

void facing_dial::mousePressEvent(QMouseEvent*) {
    // A press only repaints. The choice stays whatever the pointer last highlighted, and OK reads
    // that.
    update();
}

set_unit_facing_form::set_unit_facing_form(QWidget* parent, std::int32_t piece)
    : form_base(parent), piece_(piece) {
    setObjectName("set_unit_facing_form");
    setWindowTitle("Set Piece Facing");
    const int kind = set_kind_of_piece(piece);
    auto* layout = new QVBoxLayout(this);
    dial_ = new facing_dial(this, board->grid_type, kind);
    layout->addWidget(dial_);
    style_ = new QLabel(QString("Facing Style:\n\r") + kind_text(kind), this);
    style_->setObjectName("label_2");
    // An out-of-range piece shows, and starts highlighted at, code 0.
    const int facing = piece >= 0 && static_cast<std::size_t>(piece) < game->piece_array.size()
                           ? game->piece_array[static_cast<std::size_t>(piece)].facing
                           : 0;
    current_ = new QLabel(QString::fromStdString("Current Facing:\n\r" + code_text(facing)), this);
    current_->setObjectName("label_3");
    layout->addWidget(style_);
    layout->addWidget(current_);
    auto* row = new QHBoxLayout;
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("ok_button");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cb_1");
    row->addWidget(ok_);
    row->addWidget(cancel_);
    layout->addLayout(row);
    // Seeds the highlight with the stored facing, so pressing OK without moving the pointer over
    // the dial keeps it.
    dial_->set_highlighted(facing);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(ok_,
                       {{ClickEvent, [this](QObject*, event_data&) {
                             if (piece_ >= 0 && static_cast<std::size_t>(piece_) < game->piece_array.size()) {
                                 piece_struct& p = game->piece_array[static_cast<std::size_t>(piece_)];
                                 // The code is narrowed to a byte to match the stored facing.
                                 const auto code = static_cast<std::uint8_t>(dial_->highlighted());
                                 // Only a real change marks the game modified and redraws the
                                 // piece's map location. OK closes the form in either case.
                                 if (p.facing != code) {
                                     // The history has no record of a facing; the change marks the game.
                                     p.facing = code;
                                     game_modified = 1;
                                     redraw_map_hex(p.location);
                                 }
                             }
                             accept();
                             return true;
                         }}});
    hook_cancel(cancel_);
}

void run_set_unit_facing_form(std::int32_t piece) {
    // The form is built and shown modally, and it lives only for the length of this call.
    set_unit_facing_form f(dialog_parent(), piece);
    f.create_form();
    f.exec();
}

void install_facing_dial_hook() {
    // Routes every later facing_dial_hook call to this form.
    facing_dial_hook = [](std::int32_t piece) { run_set_unit_facing_form(piece); };
}
