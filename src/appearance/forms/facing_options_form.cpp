/*
 * A dialog that edits the game's facing sets. It has a combo box of set names, radio buttons for
 * direction kind and marker style, fill and outline colour lists, and a size for each zoom level.
 * on_created fills in the names and shows the first set, and show_set loads a set into the
 * controls. Any change to a control redraws the colour swatch, the style pictures and the per-zoom
 * previews through draw_previews. store writes the controls into the set named in the name box,
 * matched without regard to case, or into a new set from add_facing_set. Both OK and Add As New go
 * through it.
 */
#include "facing_options_form.h"

#include "appearance/facing.h"
#include "data/records.h"
#include "data/symbols.h"
#include "mainwin/colour_table.h"
#include "platform/boxes.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "platform/screen_area.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// Display names in the order of the colour-choice rows. A row is turned into a colour_table index
// by colour_choice_to_index before table_colour reads it.
constexpr const char* colour_names[colour_choice_count] = {
    "Black",   "Blue",   "Brown",      "Cyan",       "Dark Blue",   "Dark Red",
    "Gray",    "Green",  "Light Blue", "Light Gray", "Light Green", "Light Red",
    "Magenta", "Orange", "Red",        "White",      "Yellow"};

QColor table_colour(int i) {
    return QColor(colour_table[i][0], colour_table[i][1], colour_table[i][2]);
}

// Returns the row of an exact, case-sensitive name, or row 0 when the name is absent.
int choice_of_name(const char* name) {
    for (int i = 0; i < colour_choice_count; ++i)
        if (std::string_view(colour_names[i]) == name) return i;
    return 0;
}

// Passes each byte to tolower as unsigned char, so bytes above 127 never reach it as negative
// values.
std::string lower_case(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

facing_options_form::facing_options_form(QWidget* parent) : form_base(parent) {
    setObjectName("facing_options_form");
    setWindowTitle("Facing Styles");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Style Name:", this), 0, 0);
    name_ = new QComboBox(this);
    name_->setObjectName("set_name");
    name_->setEditable(true);
    layout->addWidget(name_, 0, 1, 1, 3);
    // Each entry holds the object name first and the shown text second. The k-th button stands for
    // direction kind k+1, as store and show_set read it.
    const char* direction_names[3][2] = {
        {"hexside_b", "Flat Sides"}, {"vertex_b", "Vertex (Angles)"}, {"both_b", "Both (Side + Vertex)"}};
    auto* directions = new QButtonGroup(this);
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(direction_names[k][1], this);
        b->setObjectName(direction_names[k][0]);
        directions->addButton(b);
        directions_[static_cast<std::size_t>(k)] = b;
        layout->addWidget(b, 1 + k, 0);
    }
    // Button k stands for style k, with 0 being none, matching the set style that
    // piece_facing_outline switches on.
    const char* style_names[5][2] = {{"no_b", "None"},
                                     {"edge_b", "Piece Edge"},
                                     {"offset_b", "Offset Arrow "},
                                     {"overlay_b", "Overlay Arrow"},
                                     {"hexedge_b", "Hex Edge"}};
    auto* styles = new QButtonGroup(this);
    for (int k = 0; k < 5; ++k) {
        auto* b = new QRadioButton(style_names[k][1], this);
        b->setObjectName(style_names[k][0]);
        styles->addButton(b);
        styles_[static_cast<std::size_t>(k)] = b;
        // Each choice with a small picture of a piece facing north in that style.
        auto* row = new QHBoxLayout;
        // Bound by reference so the new label lands in its slot of style_previews_.
        QLabel*& picture = style_previews_[static_cast<std::size_t>(k)];
        picture = new QLabel(this);
        picture->setObjectName(QString("%1_picture").arg(style_names[k][0]));
        picture->setFixedSize(style_preview_size, style_preview_size);
        row->addWidget(picture);
        row->addWidget(b, 1);
        layout->addLayout(row, 1 + k, 1);
    }
    layout->addWidget(new QLabel("Fill Color:", this), 1, 2);
    fill_ = new QComboBox(this);
    fill_->setObjectName("combo_1");
    layout->addWidget(new QLabel("Outline Color:", this), 2, 2);
    outline_ = new QComboBox(this);
    outline_->setObjectName("combo_2");
    for (const char* n : colour_names) {
        fill_->addItem(n);
        outline_->addItem(n);
    }
    layout->addWidget(fill_, 1, 3);
    layout->addWidget(outline_, 2, 3);
    colour_preview_ = new QLabel(this);
    colour_preview_->setFixedSize(40, 24);
    layout->addWidget(colour_preview_, 3, 3);
    layout->addWidget(
        new QLabel("Size is set in pixels for each zoom level.  A size of zero causes no symbol to be "
                   "drawn. (Maximum size = 40)",
                   this),
        6, 0, 1, 4);
    for (int z = 0; z < 3; ++z) {
        QSpinBox*& s = sizes_[static_cast<std::size_t>(z)];
        s = new QSpinBox(this);
        s->setObjectName(QString("updown_%1").arg(z + 1));
        s->setRange(0, 40);
        QLabel*& t = size_texts_[static_cast<std::size_t>(z)];
        t = new QLabel(this);
        t->setObjectName(QString("z%1_sizes").arg(z + 1));
        QLabel*& p = previews_[static_cast<std::size_t>(z)];
        p = new QLabel(this);
        // Wide enough for the largest marker: a bar of size 40 is 160 pixels long.
        p->setFixedSize(4 * 40 + 10, 50);
        layout->addWidget(new QLabel(QString("Zoom %1:").arg(z + 1), this), 7 + z, 0);
        layout->addWidget(s, 7 + z, 1);
        layout->addWidget(t, 7 + z, 2);
        layout->addWidget(p, 7 + z, 3);
        // Finds the smallest and largest piece symbol widths at this zoom, skipping widths of zero
        // or less. smallest stays 0 until the first width is seen, and largest 0 means no piece
        // had a width.
        int smallest = 0, largest = 0;
        for (std::int32_t k = 0; k < symbols->piece_symbol_count; ++k)
            if (const symbol_struct* ps = symbols->piece_symbol(k)) {
                const int w = symbol_extent(ps->left[z], ps->right[z]);
                if (w <= 0) continue;
                smallest = smallest == 0 ? w : std::min(smallest, w);
                largest = std::max(largest, w);
            }
        t->setText(QString("Hex:  %1\n").arg(symbols->hex_size_by_zoom[z]) +
                   (largest > 0 ? QString("Piece: %1 - %2").arg(smallest).arg(largest)
                                : QString("Pieces:  (None)")));
        // A new size redraws only the previews; nothing is stored until OK or Add As New.
        connect(s, &QSpinBox::valueChanged, this, [this] { draw_previews(); });
    }
    all_classes_ =
        new QCheckBox("If this box is checked, all classes will be set to use the currently selected "
                      "facing style when 'OK' is clicked.",
                      this);
    all_classes_->setObjectName("checkbox_1");
    layout->addWidget(all_classes_, 10, 0, 1, 4);
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("ok_button");
    ok_->setToolTip("Save this set and return.");
    add_new_ = new QPushButton("Add As New", this);
    add_new_->setObjectName("cb_2");
    add_new_->setToolTip("Save this set information, and add/edit another.");
    defaults_ = new QPushButton("Restore Defaults", this);
    defaults_->setObjectName("cb_3");
    defaults_->setToolTip("Return set values to the defaults.");
    exit_ = new QPushButton("Exit", this);
    exit_->setObjectName("cb_4");
    exit_->setToolTip("Do not save this set, and return.");
    int c = 0;
    for (QPushButton* b : {ok_, add_new_, defaults_, exit_})
        layout->addWidget(b, 11, c++);

    for (QAbstractButton* b : directions->buttons())
        connect(b, &QAbstractButton::toggled, this, [this] { draw_previews(); });
    for (QAbstractButton* b : styles->buttons())
        connect(b, &QAbstractButton::toggled, this, [this] { draw_previews(); });
    connect(fill_, &QComboBox::currentIndexChanged, this, [this] { draw_previews(); });
    connect(outline_, &QComboBox::currentIndexChanged, this, [this] { draw_previews(); });
    connect(name_, &QComboBox::activated, this, [this](int row) { show_set(row); });

    // on_created runs as the handler for the form's create event.
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    set_event_handlers(
        ok_,
        {{ClickEvent, [this](QObject*, event_data&) {
              // store(true) asks before overwriting an existing set. When it returns -1, nothing
              // was stored and the class loop is skipped, but accept still closes the dialog.
              const int set = store(true);
              if (set >= 0 && all_classes_->isChecked() &&
                  message_box("Confirm Change",
                              "Confirm changing all classes to use facing: " +
                                  name_of(game->facing_set_array[static_cast<std::size_t>(set)].name) + "?  ",
                              box_buttons::ok_cancel, box_icon::question) == box_answer::ok) {
                  // Every class up to class_end_index gets the set's 1-based number, so set index
                  // 2 is written as 3.
                  const std::size_t end = class_end_index();
                  for (std::size_t k = 0; k < end; ++k)
                      game->class_array[k].facing_set = static_cast<std::uint8_t>(set + 1);
                  game_modified = 1;
              }
              accept();
              return true;
          }}});
    set_event_handlers(
        add_new_,
        {{ClickEvent, [this](QObject*, event_data&) {
              // A set of that name is there already: a new one may not take it.
              if (named_set() >= 0) {
                  message_box("Duplicate Facing Style",
                              "A facing style of this name has already been defined.\n\r"
                              "Give the new style a name of its own.",
                              box_buttons::ok, box_icon::exclamation);
                  return true;
              }
              // The name check above means store finds no set of this name, so it adds a new one
              // without asking. If adding fails, the dialog is rejected.
              const int set = store(false);
              if (set < 0) {
                  reject();
                  return true;
              }
              // The new name joins the list so it can be picked again, and the dialog stays open
              // for another set.
              name_->addItem(to_qstring(name_of(game->facing_set_array[static_cast<std::size_t>(set)].name)));
              return true;
          }}});
    set_event_handlers(defaults_, {{ClickEvent, [this](QObject*, event_data&) {
                                        // Only the controls change: kind 1, Piece Edge, Yellow
                                        // fill, Red outline and sizes 0, 4 and 8. Nothing is
                                        // stored until OK or Add As New.
                                        name_->setEditText("Default");
                                        directions_[0]->setChecked(true);
                                        styles_[1]->setChecked(true);
                                        fill_->setCurrentIndex(choice_of_name("Yellow"));
                                        outline_->setCurrentIndex(choice_of_name("Red"));
                                        sizes_[0]->setValue(0);
                                        sizes_[1]->setValue(4);
                                        sizes_[2]->setValue(8);
                                        return true;
                                    }}});
    hook_cancel(exit_);
}

bool facing_options_form::on_created() {
    // With no classes the dialog is rejected. The reject is queued so that it runs after creation
    // returns, not inside it.
    if (game->class_array.empty()) {
        QMetaObject::invokeMethod(
            this, [this] { reject(); }, Qt::QueuedConnection);
        return false;
    }
    const int n = facing_set_count();
    for (int k = 0; k < n; ++k)
        name_->addItem(to_qstring(name_of(game->facing_set_array[static_cast<std::size_t>(k)].name)));
    if (n > 0) {
        name_->setCurrentIndex(0);
        show_set(0);
    } else {
        // With no sets, the controls start at kind 1 and style None.
        directions_[0]->setChecked(true);
        styles_[0]->setChecked(true);
    }
    draw_previews();
    return false;
}

// Out-of-range stored values are held to what the controls can show. A direction of 0 shows as
// kind 1, a style above 4 shows as Hex Edge, and a size above 40 shows as 40. Index must be below
// facing_set_count, or nothing changes.
void facing_options_form::show_set(int index) {
    if (index < 0 || index >= facing_set_count()) return;
    const facing_set_struct& s = game->facing_set_array[static_cast<std::size_t>(index)];
    directions_[static_cast<std::size_t>(std::clamp<int>(s.direction, 1, 3) - 1)]->setChecked(true);
    styles_[static_cast<std::size_t>(std::min<int>(s.style, 4))]->setChecked(true);
    fill_->setCurrentIndex(colour_index_to_choice(s.fill_colour));
    outline_->setCurrentIndex(colour_index_to_choice(s.outline_colour));
    for (int z = 0; z < 3; ++z)
        sizes_[static_cast<std::size_t>(z)]->setValue(std::min<int>(s.size[z], 40));
    draw_previews();
}

// Paints the swatch on white as a rectangle inset by 4 pixels. Then, for each zoom, it draws that
// zoom's size on grey: a bar facing up for Piece Edge, otherwise a triangle pointing right, each
// shifted by half its size so it sits centred on the label. Style None leaves the grey empty.
void facing_options_form::draw_previews() {
    const QColor fill = table_colour(colour_choice_to_index(fill_->currentIndex()));
    const QColor outline = table_colour(colour_choice_to_index(outline_->currentIndex()));
    QPixmap swatch = pixmap_for_screen(colour_preview_->width(), colour_preview_->height(), 0xffffffffu);
    {
        QPainter p(&swatch);
        p.setPen(outline);
        p.setBrush(fill);
        p.drawRect(4, 4, colour_preview_->width() - 9, colour_preview_->height() - 9);
    }
    colour_preview_->setPixmap(swatch);
    draw_style_previews(fill, outline);
    const bool none = styles_[0]->isChecked();
    for (int z = 0; z < 3; ++z) {
        QLabel* label = previews_[static_cast<std::size_t>(z)];
        QPixmap pic = pixmap_for_screen(label->width(), label->height(), qRgb(192, 192, 192));
        const int size = sizes_[static_cast<std::size_t>(z)]->value(), cx = label->width() / 2,
                  cy = label->height() / 2;
        if (!none) {
            const auto outline_points = styles_[1]->isChecked()
                                            ? build_facing_polygon(cx, cy + size / 2, size, 1, 1)
                                            : build_facing_polygon(cx + size / 2, cy, size, 2, 2);
            QPolygon poly;
            for (const canvas_point& pt : outline_points)
                poly << QPoint(pt.x, pt.y);
            QPainter p(&pic);
            p.setPen(outline);
            p.setBrush(fill);
            p.drawPolygon(poly);
        }
        label->setPixmap(pic);
    }
}

// Draws every style's picture in a 36-pixel square, with a 12-pixel piece whose top is 4 pixels
// above the middle. The marker always uses code 1, so it points north. Style 1 puts a size-4 bar
// on the piece's top edge, style 2 a size-8 triangle standing on that edge, style 3 the same
// triangle from the piece's middle, and style 4 a size-8 arrow touching the top of a drawn hex.
void facing_options_form::draw_style_previews(QColor fill, QColor outline) {
    constexpr int n = style_preview_size, marker = 4;
    // A hex round a piece in its middle; the piece faces north.
    const QRect piece(n / 2 - 6, n / 2 - 4, 12, 12);
    QPolygon hex;
    // Places the vertices every 60 degrees from 0 with radius 15, so the flat sides are top and
    // bottom. The top side lies at 18 - 12 = 6, which is the value of top below.
    for (int k = 0; k < 6; ++k) {
        const double a = (60.0 * k) * 3.14159265358979 / 180.0;
        hex << QPoint(n / 2 + static_cast<int>(15 * std::cos(a)), n / 2 + static_cast<int>(15 * std::sin(a)));
    }
    const int top = n / 2 - static_cast<int>(15 * 0.866);
    for (int style = 0; style < 5; ++style) {
        QPixmap pic = pixmap_for_screen(n, n, qRgb(192, 192, 192));
        QPainter p(&pic);
        p.setPen(Qt::darkGray);
        p.setBrush(Qt::NoBrush);
        if (style == 4) p.drawPolygon(hex);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(piece.adjusted(0, 0, -1, -1));
        const int cx = piece.x() + piece.width() / 2;
        std::vector<canvas_point> marker_points;
        switch (style) {
        case 1: marker_points = build_facing_polygon(cx, piece.y(), marker, 1, 1); break;
        case 2: marker_points = build_facing_polygon(cx, piece.y(), 2 * marker, 1, 3); break;
        case 3: marker_points = build_facing_polygon(cx, piece.y() + piece.height() / 2, 2 * marker, 1, 3); break;
        case 4: marker_points = build_facing_polygon(cx, top, 2 * marker, 1, 2); break;
        default: break;
        }
        QPolygon poly;
        for (const canvas_point& pt : marker_points)
            poly << QPoint(pt.x, pt.y);
        p.setPen(outline);
        p.setBrush(fill);
        // Style 0 leaves the list empty, and no marker is drawn.
        if (!poly.isEmpty()) p.drawPolygon(poly);
        // Painting ends before the pixmap is handed to the label.
        p.end();
        style_previews_[static_cast<std::size_t>(style)]->setPixmap(pic);
    }
}

// Compares the lower-cased name box text with each set's lower-cased name, so "Default" finds
// "DEFAULT". The first match wins.
int facing_options_form::named_set() const {
    const std::string wanted = lower_case(from_qstring(name_->currentText()));
    const int n = facing_set_count();
    for (int k = 0; k < n; ++k)
        if (lower_case(name_of(game->facing_set_array[static_cast<std::size_t>(k)].name)) == wanted) return k;
    return -1;
}

// An unknown name gets a new set from add_facing_set; if that fails, this box follows the one
// add_facing_set showed. A known name is overwritten, but only after OK when ask_before_changing
// is set. The name is cut to one less than the size of the record's name field.
int facing_options_form::store(bool ask_before_changing) {
    int set = named_set();
    if (set < 0) {
        set = add_facing_set();
        if (set < 0) {
            message_box("Operation Error", "Can't add a new facing definition.\n\rOperation aborted.",
                        box_buttons::ok, box_icon::stop);
            return -1;
        }
    } else if (ask_before_changing &&
               message_box("Confirm Change", "Confirm changing this existing facing style's values?",
                           box_buttons::ok_cancel, box_icon::question) != box_answer::ok) {
        return -1;
    }
    facing_set_struct& s = game->facing_set_array[static_cast<std::size_t>(set)];
    ::set_name(s.name, from_qstring(name_->currentText()).substr(0, sizeof(s.name) - 1));
    // Kind 3 wins over 2, and 2 over 1. With none checked, the kind is 1.
    s.direction = static_cast<std::uint8_t>(directions_[2]->isChecked()   ? 3
                                            : directions_[1]->isChecked() ? 2
                                                                          : 1);
    std::uint8_t style = 0;
    // The last checked button wins, and with none checked the style is 0.
    for (int k = 0; k < 5; ++k)
        if (styles_[static_cast<std::size_t>(k)]->isChecked()) style = static_cast<std::uint8_t>(k);
    s.style = style;
    s.fill_colour = static_cast<std::uint8_t>(colour_choice_to_index(fill_->currentIndex()));
    s.outline_colour = static_cast<std::uint8_t>(colour_choice_to_index(outline_->currentIndex()));
    for (int z = 0; z < 3; ++z)
        s.size[z] = static_cast<std::uint8_t>(sizes_[static_cast<std::size_t>(z)]->value());
    game_modified = 1;
    return set;
}

// Builds the form under the dialog parent, then runs it modally. The form is destroyed when the
// call returns.
void run_facing_options_form() {
    facing_options_form f(dialog_parent());
    f.create_form();
    f.exec();
}
