/*
 * A modal picker that returns one class of game->class_array, chosen from a list or by typing the
 * start of its name, and can add a new class when the typed name matches no row. The constructor
 * builds the widgets and wires the signals, and on_created does the setup that reads game data.
 * on_created clamps the preselection, enables the piece and card switches by which kinds of live
 * class exist, then build_list fills the list. rows_ maps each list row to a class index, and
 * selecting_ stops text the code puts in the name box from starting a new prefix search. on_select
 * sets chosen_ and last_selected_class before accepting, and run_class_picker hands the result
 * back through edit_index.
 */
#include "get_unit_class_form.h"

#include "classes/class_editing.h"
#include "classes/forms/edit_unit_data_form.h"
#include "classes/forms/new_class_form.h"
#include "classes/forms/symbol_preview.h"
#include "data/dialog_globals.h"
#include "data/hooks.h"
#include "data/options.h"
#include "data/records.h"
#include "data/symbols.h"
#include "platform/boxes.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "platform/screen_area.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Kept at namespace scope so it outlasts each short-lived picker and is handed to remember_place
// every time one is created.
window_place remembered_place; // where the form stood when it was last closed

// Walks class_array up to the first class_end record, skips class_free records, and reports
// whether any live class has is_card() equal to cards; an empty array gives false.
bool any_live(bool cards) {
    for (const class_struct& c : game->class_array) {
        if (c.symbol == class_end) break;
        if (c.symbol != class_free && c.is_card() == cards) return true;
    }
    return false;
}

} // namespace

get_unit_class_form::get_unit_class_form(QWidget* parent, int preselect, int mode)
    : form_base(parent), preselect_(preselect), mode_(mode) {
    setObjectName("get_unit_class_form");
    setWindowTitle("Select an Existing Class");
    auto* layout = new QVBoxLayout(this);
    auto* label_1 = new QLabel("Type in the Class name:", this);
    label_1->setObjectName("label_1");
    text_ = new QLineEdit(this);
    // One byte of the name array is left for the terminator, so the box never holds more
    // characters than the record can end with a zero.
    text_->setMaxLength(static_cast<int>(sizeof(class_struct::name)) - 1); // a class's name
    text_->setObjectName("textb_1");
    auto* label_2 = new QLabel("Click new Class name and click Select:", this);
    label_2->setObjectName("label_2");
    list_ = new QListWidget(this);
    list_->setObjectName("lb_1");
    auto* switches = new QHBoxLayout;
    // Two switches, each in a group of its own.
    pieces_ = new QRadioButton("Piece Classes", this);
    pieces_->setObjectName("show_pieces");
    // Both buttons share a parent, so Qt would otherwise make them exclusive; with auto-exclusion
    // off, pieces and cards can be listed together or not at all.
    pieces_->setAutoExclusive(false);
    cards_ = new QRadioButton("Cards", this);
    cards_->setObjectName("show_cards");
    cards_->setAutoExclusive(false);
    sort_ = new QCheckBox("Sort Classes Alphabetically", this);
    sort_->setObjectName("sort_box");
    switches->addWidget(pieces_);
    switches->addWidget(cards_);
    switches->addWidget(sort_);
    auto* buttons = new QHBoxLayout;
    select_ = new QPushButton("Select", this);
    select_->setObjectName("select_button");
    done_ = new QPushButton("Done", this);
    done_->setObjectName("cancel_button");
    buttons->addWidget(select_);
    buttons->addWidget(done_);
    preview_ = new QLabel(this);
    preview_->setObjectName("pic_frame");
    preview_->setFixedSize(64, 64);
    for (QWidget* w : std::initializer_list<QWidget*>{label_1, text_, label_2, list_, preview_})
        layout->addWidget(w);
    layout->addLayout(switches);
    layout->addLayout(buttons);
    // Pieces start switched on; on_created switches this off again when no live piece class
    // exists.
    pieces_->setChecked(true);

    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    set_event_handlers(select_, {{ClickEvent, [this](QObject*, event_data&) {
                                      on_select();
                                      return true;
                                  }}});
    set_event_handlers(done_, {{ClickEvent, [this](QObject*, event_data&) {
                                    chosen_ = -1;
                                    reject();
                                    return true;
                                }}});
    // Row -1 arrives when the list is cleared or the selection is dropped, hence the bounds check
    // against rows_. build_list and on_typed block the list's signals, so this runs for rows the
    // user moves to, not for rows the code sets.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
        show_piece_symbol_preview(
            preview_,
            game->class_array[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)].class_index)]
                .symbol);
        // Raised around setText so the textChanged handler skips on_typed, which would otherwise
        // search again and could jump to a different row whose name shares the prefix.
        selecting_ = true;
        text_->setText(mixed_to_qstring(name_of(
            game->class_array[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)].class_index)]
                .name)));
        selecting_ = false;
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { on_select(); });
    connect(text_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!selecting_) on_typed(t);
    });
    connect(pieces_, &QRadioButton::clicked, this, [this] { build_list(); });
    connect(cards_, &QRadioButton::clicked, this, [this] { build_list(); });
    // The choice is written to the global flag, so later pickers start with the same order and
    // on_created reads it back into the box.
    connect(sort_, &QCheckBox::clicked, this, [this](bool on) {
        sort_classes_alphabetically = on ? 1 : 0;
        build_list();
    });
}

bool get_unit_class_form::on_created() {
    // Clamps the preselection: with no classes it becomes -1, and a value below -1 or past the end
    // becomes 0, so 7 with five classes turns into 0 while -1 stays -1.
    if (game->class_array.empty())
        preselect_ = -1;
    else if (preselect_ < -1 || static_cast<std::size_t>(preselect_) >= game->class_array.size())
        preselect_ = 0;
    sort_->setChecked(sort_classes_alphabetically != 0);
    // A switch with no live class of its kind is disabled and cleared; when only cards exist, the
    // cards switch is turned on so the list is not left empty.
    const bool piece_classes = any_live(false), card_classes = any_live(true);
    pieces_->setEnabled(piece_classes);
    if (!piece_classes) pieces_->setChecked(false);
    cards_->setEnabled(card_classes);
    if (!card_classes) cards_->setChecked(false);
    if (!piece_classes && card_classes) cards_->setChecked(true);
    if (mode_ == 1) setWindowTitle("Select Class to Edit");
    if (mode_ == 2) setWindowTitle("Select New Class For Piece");
    remember_place(&remembered_place);
    build_list();
    // The name box shows the preselected class, or last_selected_class when there is none, filled
    // under selecting_ so on_typed cannot move the row that build_list picked.
    const int shown = preselect_ >= 0 ? preselect_ : last_selected_class;
    if (shown >= 0 && static_cast<std::size_t>(shown) < game->class_array.size()) {
        selecting_ = true;
        text_->setText(mixed_to_qstring(name_of(game->class_array[static_cast<std::size_t>(shown)].name)));
        selecting_ = false;
    }
    text_->setFocus();
    return false;
}

void get_unit_class_form::build_list() {
    // Each row carries its display text and class index; the switches choose which kinds appear
    // and the global flag chooses the order.
    rows_ = class_picker_rows(pieces_->isChecked(), cards_->isChecked(), sort_classes_alphabetically != 0);
    // Blocked while clearing and refilling so the row handler never runs against a half-built
    // list; the preview is drawn directly at the end instead.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const auto& r : rows_)
        list_->addItem(mixed_to_qstring(r.text));
    if (rows_.empty()) return;
    // A negative position for the preselected class falls back to the last row.
    int row = sort_position_of_class(preselect_);
    if (row < 0) row = static_cast<int>(rows_.size()) - 1;
    list_->setCurrentRow(row);
    // Leaves the chosen row about three rows below the top, clamped at row 0: row 10 puts row 7 at
    // the top, and row 1 puts row 0 there.
    list_->scrollToItem(list_->item(std::max(0, row - 3)), QAbstractItemView::PositionAtTop);
    show_piece_symbol_preview(
        preview_,
        game->class_array[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)].class_index)].symbol);
}

// Picks the first row, in list order, whose text starts with the typed text ignoring case. Typing
// ar therefore finds Archer before arrow when Archer comes first. Signals are blocked so the box
// keeps what was typed and is not replaced by the row's full name.
void get_unit_class_form::on_typed(const QString& text) {
    const QSignalBlocker quiet(list_);
    for (int r = 0; r < list_->count(); ++r)
        if (!text.isEmpty() && list_->item(r)->text().startsWith(text, Qt::CaseInsensitive)) {
            list_->setCurrentRow(r);
            list_->scrollToItem(list_->item(r));
            return;
        }
    // Nothing begins so: no row stays chosen, and Select asks about a new class.
    list_->setCurrentRow(-1);
}

// Three outcomes: a highlighted row returns its class, an empty box with no row returns -1, and
// any other typed text offers to create a class with that name.
void get_unit_class_form::on_select() {
    const int row = list_->currentRow();
    if (row >= 0 && static_cast<std::size_t>(row) < rows_.size()) {
        chosen_ = rows_[static_cast<std::size_t>(row)].class_index;
        last_selected_class = chosen_;
        accept();
        return;
    }
    const std::string typed = from_qstring(text_->text());
    if (typed.empty()) {
        chosen_ = -1;
        accept();
        return;
    }
    // Answering No leaves the dialog open, so the user can correct the name.
    if (message_box("Class:  " + typed + "  Not Found.", "Do you want to make this\n\r a new class?",
                    box_buttons::yes_no, box_icon::question) != box_answer::yes)
        return;
    const int made = add_class();
    // add_class returns the new record's index, or a negative value when it fails.
    if (made < 0) return; // add_class said why; nothing is chosen
    class_struct& c = game->class_array[static_cast<std::size_t>(made)];
    // The name is cut to 25 characters and byte 25 is zeroed, so it ends even when all 25
    // characters are filled.
    set_name(c.name, typed.substr(0, 25));
    c.name[25] = 0;
    // A reused free record is made live with the first piece symbol.
    if (c.symbol == class_free || c.symbol < 0 || c.symbol >= symbols->piece_symbol_count) c.symbol = 0;
    chosen_ = made;
    last_selected_class = made;
    accept();
}


// edit_index is read and reset to -1 before the dialog runs, so an old preselection never carries
// over. When no class has a piece symbol and no card class is live, the new-class editor opens
// instead and -1 is returned.
int run_class_picker(int mode) {
    const int preselect = edit_index;
    edit_index = -1;
    if (first_class_with_piece_symbol() < 0 && !any_live(true)) {
        run_new_class_form(-1);
        return -1;
    }
    get_unit_class_form f(dialog_parent(), preselect, mode);
    f.create_form();
    f.exec();
    edit_index = f.chosen();
    return edit_index;
}

// Stores forwarding lambdas in the three hook variables, so code that reaches these forms only
// through the hooks runs the picker, the class editor and the piece editor.
void install_class_form_hooks() {
    get_unit_class_hook = [](int mode) { return run_class_picker(mode); };
    class_editor_hook = [](int index) { run_new_class_form(index); };
    piece_editor_hook = [](int piece) { run_piece_editor(piece); };
}
