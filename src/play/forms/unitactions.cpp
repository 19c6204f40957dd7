/*
 * Modal dialog listing the pieces on one hex in a table. The user marks rows and runs move,
 * combat, add, remove, flip or sort on the marked pieces, or uses the context menu to change a
 * piece's hidden state or move it to the top of the stack. fill_rows rebuilds rows_ and marked_
 * from build_action_rows, and set_buttons uses compute_action_buttons to decide which toolbar
 * buttons appear. The auto-close choice, column widths, the for-all toggle and the window place
 * are kept in file-level variables across openings. open_piece_actions opens the dialog unless
 * piece_actions_form_hook handles it.
 */
#include "unitactions.h"

#include "data/command_state.h"
#include "data/hooks.h"
#include "data/options.h"
#include "data/records.h"
#include "mainwin/info_panel.h"
#include "mainwin/map_draw.h"
#include "mainwin/sounds.h"
#include "platform/main_window_ref.h"
#include "platform/list_columns.h"
#include "platform/picture_icons.h"
#include "platform/qt_fonts.h"
#include "platform/qt_text.h"
#include "platform/screen_area.h"
#include "play/forms/additional_instruction_form.h"
#include "play/movement.h"
#include "players/consent.h"
#include "players/visibility.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// When set, open_piece_actions calls this instead of showing the dialog.
std::function<void(std::int32_t)> piece_actions_form_hook;

namespace {

// Kept while the program runs.
window_place remembered_place; // where the form stood when it was last closed
// Saved in done and reused by action_column_widths. lay_out_columns discards them when the facing
// column appears or disappears, because the column count changes.
std::vector<int> remembered_widths;
bool remembered_facing_shown = false;
bool auto_close_after_action = false;
// State of "Change For All Pieces", toggled from the menu and kept across openings.
bool hidden_change_for_all = false;

// The three hidden-state ids are consecutive, so id - item_not_hidden gives states 0, 1 and 2.
// These are compared with a piece's hidden field and passed to change_hidden_state.
enum menu_item {
    item_not_hidden = 10000,
    item_info_hidden,
    item_fully_hidden,
    item_for_all,
    item_top = 10005
};

// Object names are used both to find buttons and to load their icons; the array order is the
// toolbar order.
struct button_spec {
    const char* name;
    const char* text;
    const char* hint;
};
const button_spec button_specs[] = {
    {"flip_button", "Flip", "Flip piece(s).  [Only if flip sides are defined]"},
    {"move_button", "Move", "Move piece(s)."},
    {"attack_button", "Attack", "Attack with piece(s)."},
    {"defend_button", "Defend", "Defend with piece(s)."},
    {"add_unit_button", "Add", "Add new piece(s)."},
    {"ok_button", "OK", "Return to main screen."},
    {"remove_unit_button", "Remove", "Remove piece(s)."},
    {"sort_button", "Sort", "Sort the pieces at this location."},
};

// Scans classes up to the class_end sentinel; the table gets a facing column if any class has a
// facing set.
bool any_class_has_facing() {
    for (const class_struct& c : game->class_array) {
        if (c.symbol == class_end) break;
        if (c.facing_set != 0) return true;
    }
    return false;
}

std::string owner_text(int class_index) {
    // An out-of-range class, or an owner at or beyond the number of players, shows as "All".
    if (class_index < 0 || static_cast<std::size_t>(class_index) >= game->class_array.size()) return "All";
    const int owner = game->class_array[static_cast<std::size_t>(class_index)].owner;
    return owner < players_in_game() ? player_display_name(owner) : "All";
}

std::vector<std::string> row_cells(const action_row& r, bool facing_shown) {
    const piece_struct& p = game->piece_array[static_cast<std::size_t>(r.piece)];
    // Full visibility shows everything, info-hidden shows the class but not the piece's name,
    // facing or values, and lower levels show only flags and owner. The cell order follows the
    // column titles, leaving out the mark column.
    const bool class_known = r.visibility >= visibility_info_hidden,
               all_known = r.visibility == visibility_full;
    const bool class_ok =
        p.class_index >= 0 && static_cast<std::size_t>(p.class_index) < game->class_array.size();
    std::vector<std::string> cells;
    if (facing_shown) cells.push_back(all_known ? facing_text(p.facing) : "");
    cells.push_back(all_known ? name_of(p.name) : "Unknown");
    cells.push_back(class_known && class_ok
                        ? name_of(game->class_array[static_cast<std::size_t>(p.class_index)].name)
                        : "Unknown/Hidden");
    cells.push_back(flags_text(p.flags, p.hidden));
    cells.push_back(all_known ? format_piece_values(r.piece) : "");
    cells.push_back(class_known ? format_class_values(p.class_index) : "");
    cells.push_back(owner_text(p.class_index));
    return cells;
}

} // namespace

unitactions::unitactions(QWidget* parent, std::int32_t hex) : form_base(parent), hex_(hex) {
    setObjectName("unitactions");
    setWindowTitle("Select Pieces For Action");
    auto* layout = new QVBoxLayout(this);
    label_1_ = new QLabel("To select pieces: Click on piece row or All ", this);
    label_1_->setObjectName("label_1");
    label_1_->setFont(font_by_name("14.MS Sans Serif.Bold"));
    label_2_ = new QLabel("Double click to edit a piece's information field.", this);
    label_2_->setObjectName("label_2");
    label_2_->setFont(font_by_name("12.MS Sans Serif.Bold"));
    layout->addWidget(label_1_);
    layout->addWidget(label_2_);
    auto* row = new QHBoxLayout;
    for (const auto& b : button_specs) {
        auto* t = new QToolButton(this);
        t->setObjectName(b.name);
        t->setText(b.text);
        t->setToolTip(b.hint);
        t->setIcon(picture_button_icon(b.name));
        t->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        t->setIconSize(QSize(24, 24));
        row->addWidget(t);
        buttons_.push_back(t);
    }
    layout->addLayout(row);
    grid_ = new QTableWidget(this);
    grid_->setObjectName("grid");
    grid_->setFont(font_by_name("8.MS Sans Serif.Bold"));
    // Marks are kept in marked_ and the first column by the click handlers, not by Qt's own
    // selection.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->verticalHeader()->hide();
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The width matches the fallback width fill_rows uses before the grid is laid out.
    grid_->setMinimumSize(621, 160);
    layout->addWidget(grid_);
    auto* bottom = new QHBoxLayout;
    sel_all_ = new QPushButton("All", this);
    sel_all_->setObjectName("sel_all_button");
    auto_close_ = new QCheckBox(
        "Automatically Close Window After Add, Remove, or Flip Action (without clicking the OK button)",
        this);
    auto_close_->setObjectName("auto_close");
    bottom->addWidget(sel_all_);
    bottom->addWidget(auto_close_);
    layout->addLayout(bottom);

    menu_ = new QMenu(this);
    menu_->setObjectName("ID_unitactions_RMB");
    for (auto [id, text] :
         {std::pair{item_not_hidden, "Not Hidden"}, std::pair{item_info_hidden, "Unit Info Hidden"},
          std::pair{item_fully_hidden, "Piece Fully Hidden"},
          std::pair{item_for_all, "Change For All Pieces"}}) {
        QAction* a = menu_->addAction(text);
        a->setData(id);
        a->setCheckable(true);
    }
    menu_->addSeparator();
    menu_->addAction("Move to Top of Stack")->setData(static_cast<int>(item_top));

    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }},
                              {ResizeEvent, [this](QObject*, event_data& e) {
                                   // When resizing is allowed, columns are refitted to the new
                                   // width less 20 pixels.
                                   if (resizable_forms && grid_->columnCount() > 0)
                                       lay_out_columns(e.new_size.width() - 20);
                                   return false;
                               }}});
    // Binds a click handler to the toolbar button with the given object name.
    auto on_click = [this](const char* name, std::function<void()> act) {
        set_event_handlers(button(name), {{ClickEvent, [act](QObject*, event_data&) {
                                               act();
                                               return true;
                                           }}});
    };
    on_click("move_button", [this] { on_move(); });
    on_click("attack_button", [this] { on_combat('A'); });
    on_click("defend_button", [this] { on_combat('D'); });
    on_click("add_unit_button", [this] { on_add(); });
    on_click("remove_unit_button", [this] { on_remove(); });
    on_click("flip_button", [this] { on_flip(true); });
    on_click("sort_button", [this] { on_sort(); });
    on_click("ok_button", [this] { accept(); });
    // A right click on Flip flips back.
    button("flip_button")->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button("flip_button"), &QWidget::customContextMenuRequested, this, [this] {
        if (button("flip_button")->isEnabled()) on_flip(false);
    });
    // Marks every row, then refreshes the buttons for the new marks.
    connect(sel_all_, &QPushButton::clicked, this, [this] {
        for (std::size_t r = 0; r < rows_.size(); ++r)
            set_mark(static_cast<int>(r), true);
        set_buttons();
    });
    // Flips the stored flag rather than reading the checkbox; on_created loads the checkbox from
    // the flag.
    connect(auto_close_, &QCheckBox::clicked, this,
            [] { auto_close_after_action = !auto_close_after_action; });
    connect(grid_, &QTableWidget::cellClicked, this, [this](int r, int) { row_clicked(r); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { on_double_click(r, c); });
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int r = grid_->rowAt(at.y());
        // row_menu returns null for a click below the last row, so no menu appears there.
        if (QMenu* m = row_menu(r)) m->popup(grid_->viewport()->mapToGlobal(at));
    });
    connect(menu_, &QMenu::triggered, this, [this](QAction* a) {
        const int id = a->data().toInt();
        if (id == item_for_all) {
            hidden_change_for_all = !hidden_change_for_all;
            // The menu reopens at the same place so the user can go on to pick a hidden state.
            if (row_menu(menu_row_)) menu_->popup(menu_->pos());
        } else if (id == item_top) {
            if (menu_row_ >= 0 && static_cast<std::size_t>(menu_row_) < rows_.size()) {
                move_piece_to_top_of_stack(rows_[static_cast<std::size_t>(menu_row_)].piece);
                fill_rows();
                redraw_map_hex(hex_);
            }
        } else {
            // Turns the menu id into the hidden state 0, 1 or 2.
            on_hidden_item(id - item_not_hidden);
        }
    });
}

unitactions::~unitactions() = default;

QToolButton* unitactions::button(const char* name) const {
    // Linear search by object name; returns null when no button has that name.
    for (QToolButton* b : buttons_)
        if (b->objectName() == name) return b;
    return nullptr;
}

bool unitactions::on_created() {
    // Fixed size unless forms are resizable.
    if (!resizable_forms) setFixedSize(sizeHint());
    remember_place(&remembered_place, resizable_forms != 0);
    auto_close_->setChecked(auto_close_after_action);
    first_click_ = true;
    clicks_accepted_ = false;
    // row_clicked ignores row clicks during the first 500 ms.
    QTimer::singleShot(500, this, [this] { clicks_accepted_ = true; });
    fill_rows();
    // Every row starts marked, and first_click_ makes the first accepted click replace this with a
    // single row.
    for (std::size_t r = 0; r < rows_.size(); ++r)
        set_mark(static_cast<int>(r), true);
    set_buttons();
    return false;
}

void unitactions::lay_out_columns(int width) {
    if (facing_shown_ != remembered_facing_shown) {
        remembered_widths.clear();
        remembered_facing_shown = facing_shown_;
    }
    const std::vector<int> widths = action_column_widths(width, facing_shown_, remembered_widths);
    // The empty first title is for the mark column.
    QStringList titles{""};
    if (facing_shown_) titles << "Facing";
    titles << "Piece ID"
           << "Class Type"
           << "M/C/H"
           << "Piece Values"
           << "Class Values"
           << "Player";
    grid_->setColumnCount(static_cast<int>(widths.size()));
    grid_->setHorizontalHeaderLabels(titles);
    for (std::size_t c = 0; c < widths.size(); ++c)
        grid_->setColumnWidth(static_cast<int>(c), widths[c]);
}

void unitactions::fill_rows() {
    // Every rebuild clears all marks, so callers restore any marks they need afterwards.
    rows_ = build_action_rows(hex_);
    facing_shown_ = any_class_has_facing();
    // Uses the grid's width once it is over 100 pixels, otherwise the 621-pixel minimum.
    lay_out_columns(grid_->width() > 100 ? grid_->width() : 621);
    marked_.assign(rows_.size(), false);
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        // Column 0 is the mark column, and cell text starts at column 1.
        grid_->setItem(static_cast<int>(r), 0, new QTableWidgetItem(QString()));
        const auto cells = row_cells(rows_[r], facing_shown_);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // A text the column cuts shows whole under the pointer.
            auto* item = new QTableWidgetItem(mixed_to_qstring(cells[c]));
            item->setToolTip(item->text());
            grid_->setItem(static_cast<int>(r), static_cast<int>(c) + 1, item);
        }
    }
    fit_columns_to_text(*grid_);
}

void unitactions::set_mark(int row, bool on) {
    if (row < 0 || static_cast<std::size_t>(row) >= marked_.size()) return;
    marked_[static_cast<std::size_t>(row)] = on;
    // The mark column shows a one-character mark when the row is on and is blank when it is off.
    if (QTableWidgetItem* item = grid_->item(row, 0)) item->setText(on ? QString(QChar(0xBB)) : QString());
}

void unitactions::row_clicked(int row) {
    if (!clicks_accepted_ || row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    // The first click drops the initial all-rows marking and marks only the clicked row; later
    // clicks toggle a row.
    if (first_click_) {
        for (std::size_t r = 0; r < rows_.size(); ++r)
            set_mark(static_cast<int>(r), false);
        set_mark(row, true);
        first_click_ = false;
    } else {
        set_mark(row, !marked(row));
    }
    set_buttons();
}

void unitactions::set_buttons() {
    // has_pieces tells compute_action_buttons whether action_selection already holds pieces.
    const bool has_pieces = action_selection[0] != -1;
    const action_buttons b = compute_action_buttons(rows_, marked_, has_pieces, operation_mode);
    const std::pair<const char*, bool> states[] = {
        {"flip_button", b.flip},     {"move_button", b.move},    {"attack_button", b.attack},
        {"defend_button", b.defend}, {"add_unit_button", b.add}, {"remove_unit_button", b.remove},
        {"sort_button", b.sort}};
    for (auto [name, on] : states) {
        // Buttons that are off are both disabled and hidden. OK is not in this list, so it always
        // stays visible.
        button(name)->setEnabled(on);
        button(name)->setVisible(on);
    }
}

std::vector<std::int32_t> unitactions::marked_pieces(int min_visibility, std::size_t at_most) const {
    std::vector<std::int32_t> pieces;
    // Takes marked rows at or above min_visibility, in row order, stopping after at_most pieces.
    for (std::size_t r = 0; r < rows_.size() && pieces.size() < at_most; ++r)
        if (marked_[r] && rows_[r].visibility >= min_visibility) pieces.push_back(rows_[r].piece);
    return pieces;
}

void unitactions::on_move() {
    const auto pieces = marked_pieces(visibility_hidden, 499);
    // The move instruction is shown only when there are pieces; the dialog closes whether or not
    // any were taken up.
    if (!pieces.empty()) show_instruction(instruction_move);
    if (take_up_for_move(pieces) > 0) {
        move_path[0] = location_end;
        redraw_hex(hex_);
    }
    accept();
}

void unitactions::on_combat(char side) {
    const auto pieces = marked_pieces(visibility_hidden, combat_list_capacity);
    // side is 'A' for attack or 'D' for defend. The instruction appears only when the game is not
    // already in combat mode.
    if (operation_mode != op_mode::combat && !pieces.empty()) show_instruction(instruction_combat);
    if (add_combatants(side, pieces) > 0) redraw_hex(hex_);
    accept();
}

void unitactions::after_action() {
    // Rows are rebuilt unmarked. With auto-close off, the dialog stays open for further actions.
    fill_rows();
    set_buttons();
    redraw_map_hex(hex_);
    if (auto_close_after_action) accept();
}

void unitactions::on_add() {
    if (place_pieces_at_hex_hook) place_pieces_at_hex_hook(hex_);
    after_action();
}

void unitactions::on_remove() {
    const auto pieces = marked_pieces(visibility_hidden, 499);
    if (remove_pieces_hook) remove_pieces_hook(pieces);
    after_action();
}

void unitactions::on_flip(bool forward) {
    // Only pieces at least info-hidden are flipped, at most 100 of them.
    const auto pieces = marked_pieces(visibility_info_hidden, 100);
    if (flip_pieces_hook) flip_pieces_hook(pieces, forward);
    fill_rows();
    // Rows are rebuilt, so flipped pieces are marked again by piece number, not by row.
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (std::find(pieces.begin(), pieces.end(), rows_[r].piece) != pieces.end())
            set_mark(static_cast<int>(r), true);
    set_buttons();
    redraw_map_hex(hex_);
    if (auto_close_after_action) accept();
}

void unitactions::on_sort() {
    // Rows are rebuilt afterwards because the sort can change their order.
    if (piece_order_form_hook) piece_order_form_hook(hex_);
    fill_rows();
    set_buttons();
    redraw_map_hex(hex_);
}

void unitactions::on_double_click(int row, int column) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    set_mark(row, !marked(row));
    // Copied because fill_rows below replaces rows_.
    const action_row r = rows_[static_cast<std::size_t>(row)];
    // Removes the mark column and, if present, the facing column; for example, with no facing
    // column, column 5 gives 4, Class Values.
    const int data_column = column - (facing_shown_ ? 2 : 1); // 0 Piece ID .. 5 Player
    const int class_index = game->piece_array[static_cast<std::size_t>(r.piece)].class_index;
    // With a facing column, column 1 opens the facing dial, and only for fully visible pieces.
    if (facing_shown_ && column == 1) {
        if (r.visibility == visibility_full && facing_dial_hook) facing_dial_hook(r.piece);
    } else if (data_column == 4 || data_column == 5) {
        if (r.visibility >= visibility_info_hidden) open_class_editor(class_index);
    } else if (r.visibility == visibility_full) {
        open_piece_editor(r.piece);
    }
    fill_rows();
    set_buttons();
}

QMenu* unitactions::row_menu(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
    // menu_row_ tells the menu handler which row the menu was opened for.
    menu_row_ = row;
    // An unmarked row is marked so that Move to Top and the buttons apply to it.
    if (!marked(row)) {
        set_mark(row, true);
        set_buttons();
    }
    const std::int32_t piece = rows_[static_cast<std::size_t>(row)].piece;
    const bool allowed = may_change_hidden_state(piece);
    const int hidden = game->piece_array[static_cast<std::size_t>(piece)].hidden;
    for (QAction* a : menu_->actions()) {
        const int id = a->data().toInt();
        if (id >= item_not_hidden && id <= item_fully_hidden) {
            a->setEnabled(allowed);
            // Ticks the item matching the piece's hidden state; for example, hidden 1 ticks "Unit
            // Info Hidden". Without permission, every item is unticked and disabled.
            a->setChecked(allowed && hidden == id - item_not_hidden);
        } else if (id == item_for_all) {
            a->setEnabled(allowed);
            a->setChecked(allowed && hidden_change_for_all);
        }
    }
    return menu_;
}

void unitactions::on_hidden_item(int state) {
    if (menu_row_ < 0 || static_cast<std::size_t>(menu_row_) >= rows_.size()) return;
    std::vector<std::int32_t> pieces;
    if (hidden_change_for_all)
        for (const action_row& r : rows_)
            pieces.push_back(r.piece);
    else
        pieces.push_back(rows_[static_cast<std::size_t>(menu_row_)].piece);
    // Each piece by its own permission: the menu was enabled for one of them.
    bool changed = false;
    for (std::int32_t p : pieces)
        changed = change_hidden_state(p, state) || changed;
    if (!changed) return;
    // Marks are restored by row position after the rebuild, up to the shorter of the old and new
    // row counts.
    const std::vector<bool> kept = marked_;
    fill_rows();
    for (std::size_t r = 0; r < rows_.size() && r < kept.size(); ++r)
        set_mark(static_cast<int>(r), kept[r]);
    set_buttons();
    redraw_map_hex(hex_);
}

void unitactions::done(int result) {
    // Column widths are saved before closing so the next opening's lay_out_columns can reuse them.
    remembered_widths.assign(static_cast<std::size_t>(grid_->columnCount()), 0);
    for (int c = 0; c < grid_->columnCount(); ++c)
        remembered_widths[static_cast<std::size_t>(c)] = grid_->columnWidth(c);
    form_base::done(result);
}

void open_piece_actions(std::int32_t hex) {
    if (piece_actions_form_hook) {
        piece_actions_form_hook(hex);
        return;
    }
    // Without the hook, the dialog runs modally, parented to the main window.
    unitactions f(dialog_parent(), hex);
    f.create_form();
    f.exec();
}
