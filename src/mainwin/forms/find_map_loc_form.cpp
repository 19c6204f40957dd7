/*
 * Finds a hex to go to in one of three ways. The user picks a place name from the board's list or
 * a piece on the board that the current player fully sees, or types a location in a chosen map
 * sheet's format (a plain hex number on a board without sheets). The two lists are rebuilt by
 * find_placename_entries and find_piece_entries whenever a sort box changes, and the form keeps
 * those entries beside the combo boxes so a combo index picks its hex. GO checks the hex against
 * hex_count, stores it in found_hex and keeps the choices in file-scope variables for the next
 * opening. 63000 means no hex throughout.
 */
#include "find_map_loc_form.h"

#include "data/board.h"
#include "data/hex_geometry.h"
#include "data/records.h"
#include "platform/boxes.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "players/visibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

// 63000 is the "none" value here, the same value that ends placename_array below.
std::int32_t found_hex = 63000;

namespace {

// What the form remembers for its next opening.
int last_option = 0;
// A remembered sheet index is used only if the sheet list still has that many entries.
int last_sheet = 0;
std::string last_location;
bool last_sort_names = false;
bool last_sort_by_class = false;

// Compares in the user's locale order; equal names give false, so stable_sort keeps them in their
// original order.
bool name_less(const std::string& a, const std::string& b) {
    return QString::localeAwareCompare(mixed_to_qstring(a), mixed_to_qstring(b)) < 0;
}

} // namespace

std::vector<find_location_entry> find_placename_entries(bool sorted) {
    std::vector<find_location_entry> out;
    for (const placename_struct& p : board->placename_array) {
        // The first entry with hex 63000 ends the scan; entries whose hex lies off the board are
        // skipped without ending it.
        if (p.hex == 63000) break;
        if (p.hex >= 0 && p.hex < board->hex_count) out.push_back({name_of(p.name), p.hex});
    }
    if (sorted)
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return name_less(a.text, b.text); });
    return out;
}

std::vector<find_location_entry> find_piece_entries(bool sorted, bool class_first) {
    struct item {
        find_location_entry e;
        std::string class_name;
    };
    std::vector<item> items;
    for (std::size_t i = 0; i < game->piece_array.size(); ++i) {
        const piece_struct& p = game->piece_array[i];
        // location_end ends the piece list; pieces off the board or in a pool are passed over.
        if (p.location == location_end) break;
        if (p.location < 0 || p.location >= board->hex_count || p.in_pool()) continue;
        // Only pieces the player knows fully are named: a piece seen without its identity must
        // not give its name away.
        if (get_piece_visibility(static_cast<int>(i)) != 3) continue;
        std::string name = name_of(p.name);
        if (name.empty()) name = "No ID";
        std::string class_name;
        // A class index outside class_array leaves the class name empty, and such pieces sort
        // together as one group.
        if (p.class_index >= 0 && static_cast<std::size_t>(p.class_index) < game->class_array.size())
            class_name = name_of(game->class_array[static_cast<std::size_t>(p.class_index)].name);
        items.push_back({{name, p.location}, class_name});
    }
    if (sorted || class_first)
        std::stable_sort(items.begin(), items.end(), [&](const item& a, const item& b) {
            if (class_first && a.class_name != b.class_name) return name_less(a.class_name, b.class_name);
            return sorted && name_less(a.e.text, b.e.text);
        });
    std::vector<find_location_entry> out;
    for (item& i : items)
        out.push_back(std::move(i.e));
    return out;
}

std::int32_t find_typed_location(int sheet, const std::string& text) {
    // With sheets, the index must name a sheet in use (non-zero flags), and the parsed location
    // must lie on the board.
    if (board_has_sheets()) {
        if (sheet < 0 || static_cast<std::size_t>(sheet) >= board->board_array.size() ||
            board->board_array[static_cast<std::size_t>(sheet)].flags == 0)
            return 63000;
        const std::int32_t hex = parse_location_text(board->board_array[static_cast<std::size_t>(sheet)], text);
        return hex >= 0 && hex < board->hex_count ? hex : 63000;
    }
    bool ok = false;
    // Without sheets, the text must be a whole hex number, with surrounding spaces allowed; with
    // hex_count 400, " 37 " gives 37, while "12a", -1 or 400 give 63000.
    const long long n = mixed_to_qstring(text).trimmed().toLongLong(&ok);
    return ok && n >= 0 && n < board->hex_count ? static_cast<std::int32_t>(n) : 63000;
}

std::string sheet_format_text(const board_struct& sheet) {
    // The three flag bits choose which part is written first and whether each part uses digits or
    // letters.
    const bool column_first = sheet.flags & sheet_column_text_first;
    const bool numbered_columns = sheet.flags & sheet_numbered_columns;
    const bool numbered_rows = sheet.flags & sheet_numbered_rows;
    const std::string column_kind = numbered_columns ? "Number" : "Letters";
    const std::string row_kind = numbered_rows ? "Number" : "Letters";
    // One character per place of the label: 'A' for a letter, '0' for a digit.
    const std::string column_places(sheet.column_label_width, numbered_columns ? '0' : 'A');
    const std::string row_places(sheet.row_label_width, numbered_rows ? '0' : 'A');
    const std::string style = column_first ? "Column " + column_kind + ", Row " + row_kind
                                           : "Row " + row_kind + ", Column " + column_kind;
    // Places are written in the same order as the style; column first, with two letter places and
    // two digit places, gives "AA00".
    const std::string format = column_first ? column_places + row_places : row_places + column_places;
    // The range as the sheet labels its first and last hexes, when both lie on the board.
    auto label = [&sheet](std::int32_t column, std::int32_t row) -> std::string {
        // A corner off the map gives an empty label, which triggers the numeric fallback below.
        if (column < 0 || row < 0 || column >= board->map_columns || row >= board->map_rows) return {};
        // Hexes are numbered row by row: with 30 columns, column 4 of row 2 is hex 64.
        return sheet_location_text(sheet, row * board->map_columns + column);
    };
    std::string first = label(sheet.first_column, sheet.first_row);
    std::string last = label(sheet.last_column, sheet.last_row);
    // If either corner is off the map, both ends fall back to raw "column,row" numbers, so the
    // range stays in one form.
    if (first.empty() || last.empty()) {
        first = std::to_string(sheet.first_column) + "," + std::to_string(sheet.first_row);
        last = std::to_string(sheet.last_column) + "," + std::to_string(sheet.last_row);
    }
    return "Style: [" + style + "]   Format: [" + format + "]   Range: (" + first + " - " + last + ")";
}

find_map_loc_form::find_map_loc_form(QWidget* parent) : form_base(parent) {
    setObjectName("find_map_loc_form");
    setWindowTitle("Find/Goto Board Location");
    auto* grid = new QGridLayout(this);
    const char* captions[3] = {"Find a Placename:", "Find a Piece:", "Find a Location:"};
    for (int i = 0; i < 3; ++i) {
        options_[i] = new QRadioButton(captions[i], this);
        grid->addWidget(options_[i], i, 0);
    }
    placenames_ = new QComboBox(this);
    pieces_ = new QComboBox(this);
    sheets_ = new QComboBox(this);
    location_ = new QLineEdit(this);
    location_->setMaxLength(20); // a hex's number (ten digits at most) or a sheet's label
    grid->addWidget(placenames_, 0, 1);
    grid->addWidget(pieces_, 1, 1);
    grid->addWidget(sheets_, 2, 1);
    grid->addWidget(location_, 2, 2);
    auto* format = format_ = new QLabel(this);
    grid->addWidget(format, 3, 1, 1, 2);
    sort_names_ = new QCheckBox("Sort Placenames/Piece Classes alphabetically.", this);
    sort_by_class_ = new QCheckBox("Sort Pieces by Class first, then individual ID.", this);
    grid->addWidget(sort_names_, 4, 0, 1, 3);
    grid->addWidget(sort_by_class_, 5, 0, 1, 3);
    cancel_ = new QPushButton("Cancel", this);
    go_ = new QPushButton("GO!", this);
    grid->addWidget(cancel_, 6, 1);
    grid->addWidget(go_, 6, 2);

    // The saved option is clamped into 0..2, so one button is always checked.
    options_[std::clamp(last_option, 0, 2)]->setChecked(true);
    sort_names_->setChecked(last_sort_names);
    sort_by_class_->setChecked(last_sort_by_class);
    location_->setText(mixed_to_qstring(last_location));
    // Sheets are listed up to the first one with zero flags, so each combo index equals its
    // board_array index, as find_typed_location expects.
    for (const board_struct& s : board->board_array) {
        if (s.flags == 0) break;
        sheets_->addItem(mixed_to_qstring(name_of(s.name)));
    }
    // A remembered index past the list is ignored, leaving Qt's first entry selected.
    if (last_sheet < sheets_->count()) sheets_->setCurrentIndex(last_sheet);
    // With no sheet selected (index -1), the format label is cleared.
    const auto show_format = [this, format] {
        const int i = sheets_->currentIndex();
        if (i < 0 || static_cast<std::size_t>(i) >= board->board_array.size()) {
            format->clear();
            return;
        }
        const board_struct& s = board->board_array[static_cast<std::size_t>(i)];
        format->setText(mixed_to_qstring(sheet_format_text(s)));
    };
    show_format();
    // The label is filled once for the opening sheet and then follows every change of selection.
    connect(sheets_, &QComboBox::currentIndexChanged, this, show_format);
    fill_lists();
    // Both boxes rebuild both lists, because sort_names orders place names and piece names alike.
    connect(sort_names_, &QCheckBox::toggled, this, [this] { fill_lists(); });
    connect(sort_by_class_, &QCheckBox::toggled, this, [this] { fill_lists(); });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(go_, {{ClickEvent, [this](QObject*, event_data&) {
                                  go();
                                  return true;
                              }}});
    hook_cancel(cancel_);
}

void find_map_loc_form::fill_lists() {
    placename_entries_ = find_placename_entries(sort_names_->isChecked());
    piece_entries_ = find_piece_entries(sort_names_->isChecked(), sort_by_class_->isChecked());
    // The entries are reached through pointers, so the member vectors themselves fill the combos.
    for (auto [box, entries] : {std::pair{placenames_, &placename_entries_}, std::pair{pieces_, &piece_entries_}}) {
        box->clear();
        for (const find_location_entry& e : *entries)
            box->addItem(mixed_to_qstring(e.text));
        // The "None defined" placeholder has no entry behind it, so choosing it finds no hex and
        // GO reports "not found".
        if (entries->empty()) box->addItem("None defined");
    }
}

void find_map_loc_form::go() {
    int option = 0;
    // The last checked button wins; if none is checked, the place name option is used.
    for (int i = 0; i < 3; ++i)
        if (options_[i]->isChecked()) option = i;
    std::int32_t hex = 63000;
    if (option == 0) {
        const int i = placenames_->currentIndex();
        if (i >= 0 && static_cast<std::size_t>(i) < placename_entries_.size()) hex = placename_entries_[static_cast<std::size_t>(i)].hex;
    } else if (option == 1) {
        const int i = pieces_->currentIndex();
        if (i >= 0 && static_cast<std::size_t>(i) < piece_entries_.size()) hex = piece_entries_[static_cast<std::size_t>(i)].hex;
    } else {
        // The sheet index is -1 when the list is empty; this matters only on a board with sheets,
        // where it gives 63000.
        hex = find_typed_location(sheets_->currentIndex(), from_qstring(location_->text()));
    }
    // 63000 and any other off-board value end here; the form stays open for another try.
    if (hex < 0 || hex >= board->hex_count) {
        message_box("Location Not Found!", "The location you entered could not be found!\n\rPlease try again.",
                    box_buttons::ok, box_icon::exclamation);
        return;
    }
    // Only a found hex updates the remembered choices; a failed try leaves them as they were.
    found_hex = hex;
    last_option = option;
    // An empty sheet list (index -1) is remembered as sheet 0.
    last_sheet = std::max(sheets_->currentIndex(), 0);
    last_location = from_qstring(location_->text());
    last_sort_names = sort_names_->isChecked();
    last_sort_by_class = sort_by_class_->isChecked();
    accept();
}

std::int32_t run_find_map_loc_form() {
    // Reset before opening, so Cancel or closing the window returns 63000.
    found_hex = 63000;
    find_map_loc_form f(dialog_parent());
    f.create_form();
    f.exec();
    return found_hex;
}
