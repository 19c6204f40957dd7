/*
 * Builds the dialog where the user picks piece classes and quantities into the shared
 * placement_list, then closes it with Place Now or Cancel. On creation it lists each usable class,
 * in class_array order or sorted by text, and class_by_line_ maps each visible line back to its
 * class index. The selected list is redrawn from placement_list by show_selected after every
 * change, and that redraw also resets the buttons. on_add inserts, replaces or removes entries
 * while keeping the total within placement_pieces_max. Cancel, Remove Last, Clear All and the
 * auto-edit box are wired by hook_placement_list_buttons, which the pool form also uses, and
 * install_placement_hooks connects the dialogs to the placement hooks.
 */
#include "get_units_to_place_form.h"

#include "classes/forms/edit_unit_data_form.h"
#include "data/options.h"
#include "data/records.h"
#include "data/symbols.h"
#include "data/value_text.h"
#include "platform/boxes.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "platform/screen_area.h"
#include "play/piece_actions.h"
#include "play/placement.h"
#include "players/visibility.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cctype>

namespace {
// Lives for the whole program, so each new dialog is handed the same record through remember_place
// in on_created.
window_place remembered_place; // where the form stood when it was last closed

// Returns an empty string when the owner is not below players_in_game(), so a class with an
// out-of-range owner shows no name instead of a lookup with that owner.
std::string owner_name(const class_struct& c) {
    return c.owner < players_in_game() ? player_display_name(c.owner) : std::string();
}
} // namespace

get_units_to_place_form::get_units_to_place_form(QWidget* parent) : form_base(parent) {
    setObjectName("get_units_to_place_form");
    setWindowTitle("Add New Pieces to the Game");
    auto* layout = new QGridLayout(this);
    text_ = new QLineEdit(this);
    text_->setObjectName("textb_1");
    // One less than the byte size of the name field, so a field of 20 bytes accepts 19 typed
    // characters.
    text_->setMaxLength(static_cast<int>(sizeof(class_struct::name)) - 1); // a class's name
    classes_ = new QListWidget(this);
    classes_->setObjectName("lb_1");
    qty_ = new QSpinBox(this);
    qty_->setObjectName("qty_to_place_box");
    // Zero is allowed: with a listed row selected, a quantity of 0 makes Add remove that row (see
    // on_add and the valueChanged handler).
    qty_->setRange(0, placement_pieces_max);
    qty_->setValue(1);
    add_ = new QPushButton("ADD To List", this);
    add_->setObjectName("add_to_list_button");
    add_->setToolTip("Add current selection to the list.");
    selected_ = new QListWidget(this);
    selected_->setObjectName("units_selected_box");
    ok_ = new QPushButton("Place Now", this);
    ok_->setObjectName("ok_button");
    ok_->setToolTip("Place listed pieces on the board.");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cancel_button");
    cancel_->setToolTip("Do not place any pieces and return.");
    remove_last_ = new QPushButton("Remove Last", this);
    remove_last_->setObjectName("remove_last_button");
    remove_last_->setToolTip("Removes last piece selected from list.");
    clear_all_ = new QPushButton("Clear All", this);
    clear_all_->setObjectName("clear_all_button");
    clear_all_->setToolTip("Clears all pieces from list.");
    auto_edit_ = new QCheckBox("Edit each new piece's values", this);
    auto_edit_->setObjectName("auto_edit_checkbox");
    place_again_ = new QCheckBox(
        "Return to this screen immediately after placing pieces on board (without clicking the OK button).",
        this);
    place_again_->setObjectName("place_one_only");
    layout->addWidget(new QLabel(" 1.  Select Piece Class ", this), 0, 0);
    layout->addWidget(text_, 1, 0);
    layout->addWidget(classes_, 2, 0, 4, 1);
    layout->addWidget(new QLabel(" 2.  Select Quantity and ADD ", this), 0, 1);
    layout->addWidget(qty_, 1, 1);
    layout->addWidget(add_, 2, 1);
    layout->addWidget(
        new QLabel(" List To Be Placed (click to edit)   (Maximum of 100 pieces at a time)", this), 0, 2);
    layout->addWidget(selected_, 1, 2, 5, 1);
    layout->addWidget(new QLabel(" 3.  Select Action ", this), 6, 0);
    layout->addWidget(ok_, 7, 0);
    layout->addWidget(cancel_, 7, 1);
    layout->addWidget(remove_last_, 8, 0);
    layout->addWidget(clear_all_, 8, 1);
    layout->addWidget(auto_edit_, 9, 0, 1, 3);
    layout->addWidget(place_again_, 10, 0, 1, 3);

    // The class list is filled at creation, not here, because on_created may close the dialog at
    // once when there is nothing to place.
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    set_event_handlers(add_, {{ClickEvent, [this](QObject*, event_data&) {
                                   on_add();
                                   return true;
                               }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  // Saved to the global option before accept so it outlasts this
                                  // dialog object; placement_list is left as built.
                                  place_again_after_placing = place_again_->isChecked() ? 1 : 0;
                                  game_modified = 1;
                                  accept();
                                  return true;
                              }}});
    // The refresh callback redraws from placement_list after Remove Last or Clear All, which also
    // updates the button states.
    hook_placement_list_buttons(*this, cancel_, remove_last_, clear_all_, auto_edit_,
                                [this] { show_selected(); });
    // Type-ahead. textEdited fires only on user edits, not on programmatic setText. The first line
    // whose text starts with the typed text, ignoring case, becomes current; typing "inf" selects
    // the first line beginning "Infantry". An empty box or no match leaves the selection as it is.
    connect(text_, &QLineEdit::textEdited, this, [this](const QString& t) {
        for (int r = 0; r < classes_->count(); ++r)
            if (!t.isEmpty() && classes_->item(r)->text().startsWith(t, Qt::CaseInsensitive)) {
                classes_->setCurrentRow(r);
                classes_->scrollToItem(classes_->item(r));
                return;
            }
    });
    // Selecting a listed entry loads it back into the controls: its count goes to the spin box and
    // its class, found through class_by_line_, to the class list. A following Add then replaces
    // that entry instead of appending. Rows outside placement_list, including -1 after a clear,
    // are ignored.
    connect(selected_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || static_cast<std::size_t>(row) >= placement_list.size()) return;
        qty_->setValue(placement_list[static_cast<std::size_t>(row)].count);
        const auto at = std::find(class_by_line_.begin(), class_by_line_.end(),
                                  placement_list[static_cast<std::size_t>(row)].index);
        if (at != class_by_line_.end())
            classes_->setCurrentRow(static_cast<int>(at - class_by_line_.begin()));
    });
    // With a listed entry selected, a quantity below 1 turns Add into a removal, so the caption
    // says so; for example, row 2 selected with value 0 shows REMOVE From List.
    connect(qty_, &QSpinBox::valueChanged, this, [this](int v) {
        add_->setText(selected_->currentRow() >= 0 && v < 1 ? "REMOVE From List" : "ADD To List");
    });
    connect(classes_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int c = class_of_line(classes_->row(item));
        if (c < 0) return;
        // With a target hex set and no pool in play, one piece goes straight onto the board. The
        // user's list is moved aside, a one-entry list of this class is put in placement_list for
        // the call, and the saved list is moved back so earlier selections survive.
        if (placement_target >= 0 && placement_target < 60000 && placement_pool < 0) {
            // One piece of the class straight onto the hex; the list waits meanwhile.
            std::vector<placement_entry> kept = std::move(placement_list);
            placement_list = {placement_entry{1, c, 0}};
            create_placement_pieces(placement_target, false);
            placement_list = std::move(kept);
        } else {
            // Otherwise the double-click adds one piece of the class as a new entry; clearing the
            // selected row makes on_add append rather than replace.
            qty_->setValue(1);
            selected_->setCurrentRow(-1);
            on_add();
        }
    });
}

// With nothing to place the dialog is rejected. The reject is queued on a zero-delay timer, so it
// runs from the event loop after creation ends rather than inside the creation handler.
bool get_units_to_place_form::on_created() {
    if (!classes_to_place()) {
        QTimer::singleShot(0, this, [this] { reject(); });
        return false;
    }
    std::vector<std::pair<std::string, int>> lines;
    for (std::size_t i = 0; i < game->class_array.size(); ++i) {
        const class_struct& c = game->class_array[i];
        // class_end marks the end of the used entries. Free slots and classes without a piece
        // symbol are skipped, so list rows and class indices differ, and class_by_line_ is needed
        // to map between them.
        if (c.symbol == class_end) break;
        if (c.symbol == class_free || !symbols->piece_symbol(c.symbol)) continue;
        lines.emplace_back(name_of(c.name) + "   (" + format_class_values(static_cast<int>(i)) + ")  " +
                               owner_name(c),
                           static_cast<int>(i));
    }
    // stable_sort keeps class_array order among lines that compare equal ignoring case.
    if (sort_classes_alphabetically)
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            return QString::fromStdString(a.first).compare(QString::fromStdString(b.first),
                                                           Qt::CaseInsensitive) < 0;
        });
    // Items and class_by_line_ are appended together, so row r of classes_ always maps to
    // class_by_line_[r].
    for (const auto& [text, c] : lines) {
        classes_->addItem(mixed_to_qstring(text));
        class_by_line_.push_back(c);
    }
    if (classes_->count() > 0) classes_->setCurrentRow(0);
    auto_edit_->setChecked(auto_edit_new_pieces != 0);
    place_again_->setChecked(place_again_after_placing != 0);
    // The list is emptied each time the dialog opens, so an earlier unplaced list never carries
    // over.
    placement_list.clear();
    remember_place(&remembered_place);
    show_selected();
    classes_->setFocus();
    return false;
}

// Returns -1 for no selection (row -1) or a row past the mapping, and callers treat -1 as nothing
// to do.
int get_units_to_place_form::class_of_line(int line) const {
    return line >= 0 && static_cast<std::size_t>(line) < class_by_line_.size()
               ? class_by_line_[static_cast<std::size_t>(line)]
               : -1;
}

void get_units_to_place_form::on_add() {
    int quantity = qty_->value();
    const int row = selected_->currentRow();
    // A quantity of 0 removes the selected row, if any, instead of adding.
    if (quantity <= 0) {
        if (row >= 0 && static_cast<std::size_t>(row) < placement_list.size())
            placement_list.erase(placement_list.begin() + row);
        // Resetting to 1 makes the next Add add rather than remove.
        qty_->setValue(1);
        show_selected();
        return;
    }
    const int c = class_of_line(classes_->currentRow());
    if (c < 0) return;
    // The row being replaced does not count toward the total, since its count is about to be
    // overwritten. If placement_pieces_max is 100, the list totals 90 and the selected row holds
    // 30, total becomes 60 and a quantity of 50 is cut to 40; with no row selected, 45 would be
    // cut to 10.
    std::int32_t total = placement_total(placement_list);
    if (row >= 0 && static_cast<std::size_t>(row) < placement_list.size())
        total -= placement_list[static_cast<std::size_t>(row)].count;
    if (total + quantity > placement_pieces_max) {
        // A full list refuses outright. Otherwise the quantity is cut to the room left, which is
        // at least 1 here.
        if (total >= placement_pieces_max) {
            message_box(
                "Placement Piece Limit Exceeded",
                "The list already holds 100 pieces, the most one placement takes.  \n\rPlace them, or take "
                "some out of the list first.  ",
                box_buttons::ok, box_icon::exclamation);
            return;
        }
        message_box("Placement Piece Limit Exceeded",
                    "You have selected to place more than 100 pieces in this single action.  \n\rThe piece "
                    "quantities "
                    "have been adjusted to meet this limit.  \n\rIf you need to place more than 100 pieces, "
                    "please use "
                    "multiple placement actions.  ",
                    box_buttons::ok, box_icon::exclamation);
        quantity = placement_pieces_max - total;
    }
    // A selected row is overwritten in place, which keeps its position in the list; the third
    // field stays 0 here, while the pool form sets it for random picks.
    if (row >= 0 && static_cast<std::size_t>(row) < placement_list.size())
        placement_list[static_cast<std::size_t>(row)] = placement_entry{quantity, c, 0};
    else
        placement_list.push_back(placement_entry{quantity, c, 0});
    show_selected();
}

void get_units_to_place_form::show_selected() {
    // Signals are blocked so clear and addItem do not fire currentRowChanged, which would push an
    // entry's values back into the spin box and class list. Each entry's index is used directly
    // into class_array, so entries here must hold class indices.
    const QSignalBlocker quiet(selected_);
    selected_->clear();
    for (const auto& e : placement_list) {
        const class_struct& c = game->class_array[static_cast<std::size_t>(e.index)];
        selected_->addItem(mixed_to_qstring("[ " + std::to_string(e.count) + " ]    " + name_of(c.name) +
                                            "  (" + format_class_values(e.index) + ")  " + owner_name(c)));
    }
    set_buttons();
}

// Clear All needs at least two entries. The caption is reset because the redraw leaves no row
// current, so Add adds again.
void get_units_to_place_form::set_buttons() {
    ok_->setEnabled(!placement_list.empty());
    remove_last_->setEnabled(!placement_list.empty());
    clear_all_->setEnabled(placement_list.size() >= 2);
    add_->setText("ADD To List");
}


void hook_placement_list_buttons(form_base& form, QPushButton* cancel, QPushButton* remove_last,
                                 QPushButton* clear_all, QCheckBox* auto_edit,
                                 std::function<void()> refresh) {
    // Cancel also empties the list before rejecting, so nothing built in the form is left for
    // placement.
    form.set_event_handlers(cancel, {{ClickEvent, [&form](QObject*, event_data&) {
                                          placement_list.clear();
                                          form.reject();
                                          return true;
                                      }}});
    form.set_event_handlers(remove_last, {{ClickEvent, [refresh](QObject*, event_data&) {
                                               if (!placement_list.empty()) placement_list.pop_back();
                                               refresh();
                                               return true;
                                           }}});
    form.set_event_handlers(clear_all, {{ClickEvent, [refresh](QObject*, event_data&) {
                                             placement_list.clear();
                                             refresh();
                                             return true;
                                         }}});
    // The toggle writes the global option at once, so the choice is kept even if the dialog is
    // then cancelled.
    QObject::connect(auto_edit, &QCheckBox::toggled, &form,
                     [](bool on) { auto_edit_new_pieces = on ? 1 : 0; });
}

void install_placement_hooks() {
    // Each hook builds a fresh dialog on the stack and runs it modally; create_form is called
    // before exec so the creation handlers run before the dialog is shown.
    placement_form_hook = [] {
        get_units_to_place_form f(dialog_parent());
        f.create_form();
        f.exec();
    };
    new_piece_editor_hook = [](int class_index) { return run_piece_editor(-1, class_index); };
    place_pieces_at_hex_hook = [](std::int32_t hex) { place_new_pieces(hex, false); };
}
