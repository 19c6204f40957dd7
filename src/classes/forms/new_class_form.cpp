/*
 * A dialog that creates or edits one class record: name, display symbol, facing set, owner, hidden
 * symbol, and value rows whose names are shared by every class through game->class_value_names.
 * on_created starts a class_edit_session, either for a new class or for an existing one, and load
 * fills every control from session_.record. save reads the controls into a copy of the record,
 * gets check_and_store_values and class_edit_agreed to accept it, then writes the names and the
 * record and calls commit_class_edit. In new mode the form stays open and each later save adds
 * another record. Edit Another and Delete go through pick_another, which reopens the class picker
 * and either reloads the form or closes it.
 */
#include "new_class_form.h"

#include "classes/forms/symbol_preview.h"
#include "classes/forms/value_rows.h"
#include "classes/value_editing.h"
#include "data/dialog_globals.h"
#include "data/hooks.h"
#include "data/symbols.h"
#include "mainwin/info_panel.h"
#include "mainwin/sounds.h"
#include "platform/boxes.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "players/consent.h"
#include "players/visibility.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Returns an empty string when piece_symbol gives null.
std::string symbol_name(int n) {
    const symbol_struct* s = symbols->piece_symbol(n);
    return s ? name_of(s->name) : std::string();
}

} // namespace

new_class_form::new_class_form(QWidget* parent, int index) : form_base(parent), start_index_(index) {
    setObjectName("new_class_form");
    setWindowTitle("Edit Class Properties");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    // The labels are kept in step_labels_ so load can swap the numbered step texts for plain
    // captions in edit mode.
    const char* const step_names[5] = {"label_7", "label_8", "label_13", "label_9", "label_10"};
    const char* const step_texts[5] = {"1.  Enter Name:", "2.  Pick Symbol:", "3.  Facing Style:",
                                       "4.  Owning Player:", "5. Hidden Symbol:"};
    for (int i = 0; i < 5; ++i) {
        step_labels_[static_cast<std::size_t>(i)] = new QLabel(step_texts[i], this);
        step_labels_[static_cast<std::size_t>(i)]->setObjectName(step_names[i]);
        top->addWidget(step_labels_[static_cast<std::size_t>(i)], i, 0);
    }
    namebox_ = new QLineEdit(this);
    namebox_->setObjectName("namebox");
    // Matches the 25-character cut that save applies.
    namebox_->setMaxLength(25);
    symbox_ = new QComboBox(this);
    symbox_->setObjectName("symbox");
    facing_ = new QComboBox(this);
    facing_->setObjectName("facing_style");
    player_list_ = new QComboBox(this);
    player_list_->setObjectName("player_list");
    hidden_list_ = new QComboBox(this);
    hidden_list_->setObjectName("hidden_sym_list");
    top->addWidget(namebox_, 0, 1);
    top->addWidget(symbox_, 1, 1);
    top->addWidget(facing_, 2, 1);
    top->addWidget(player_list_, 3, 1);
    top->addWidget(hidden_list_, 4, 1);
    preview_ = new QLabel(this);
    preview_->setObjectName("frame_3");
    preview_->setFixedSize(64, 64);
    preview_->setFrameShape(QFrame::Box);
    top->addWidget(preview_, 0, 2, 5, 1);
    layout->addLayout(top);
    hidden_label_ =
        new QLabel("The Hidden Symbol will NOT be used - Player Info Hidden option is \"OFF\".", this);
    hidden_label_->setObjectName("hidden_label");
    layout->addWidget(hidden_label_);

    auto* values = new QGridLayout;
    // The rows keep the address of session_.record.values; load copy-assigns into session_ and
    // never replaces the member, so that address stays valid for each class loaded.
    rows_ = new value_rows(this, values, "Class", &session_.record.values);
    layout->addLayout(values);
    auto* note = new QLabel(
        "Note:  Value names (as shown on this screen) are shared / used equally by ALL classes.", this);
    note->setObjectName("label_11");
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("ok_button");
    ok_->setToolTip("Save these values.");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cancel_button");
    cancel_->setToolTip("Exit without saving changes.");
    another_ = new QPushButton("   Edit    Another", this);
    another_->setObjectName("done_edit_another");
    another_->setToolTip("Save this and edit another class. ");
    delete_ = new QPushButton("Delete", this);
    delete_->setObjectName("delete_button");
    delete_->setToolTip("Delete this class.");
    for (QPushButton* b : {ok_, cancel_, another_, delete_})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    // A failed save keeps the form open; in new mode a successful save also keeps it open so more
    // classes can be added, and only edit mode closes on OK.
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  if (!save(true)) return true;
                                  if (!new_mode_) accept();
                                  return true;
                              }}});
    hook_cancel(cancel_);
    // Saves first and opens the picker only on success; after a new-mode save session_.edited is
    // -1, so the picker gets no preselection.
    set_event_handlers(another_, {{ClickEvent, [this](QObject*, event_data&) {
                                       if (save(false)) pick_another(session_.edited);
                                       return true;
                                   }}});
    set_event_handlers(delete_,
                       {{ClickEvent, [this](QObject*, event_data&) {
                             // A class counts as deleted only when delete_class_as_viewer returns
                             // nonzero and the record now reads class_free. If either test fails,
                             // the picker opens again at the same class.
                             const int deleting = session_.edited;
                             if (deleting < 0) return true;
                             const bool deleted =
                                 delete_class_as_viewer(deleting) != 0 &&
                                 game->class_array[static_cast<std::size_t>(deleting)].symbol == class_free;
                             if (deleted) play_delete_sound();
                             if (!deleted) {
                                 pick_another(deleting);
                                 return true;
                             }
                             // After a delete the next class is the nearest live one before it,
                             // else the first with a piece symbol. Deleting 4 when 3 is free and 2
                             // is live moves to 2.
                             game_modified = 1;
                             // The nearest live class before it, else one after it.
                             int preselect = -1;
                             for (int i = deleting - 1; i >= 0 && preselect < 0; --i)
                                 if (game->class_array[static_cast<std::size_t>(i)].symbol != class_free)
                                     preselect = i;
                             if (preselect < 0) preselect = first_class_with_piece_symbol();
                             // Nothing left to edit: the form has nothing to stand on.
                             if (preselect < 0) {
                                 accept();
                                 return true;
                             }
                             pick_another(preselect);
                             return true;
                         }}});
    // textEdited fires only for the user's own edits, not for setText. Until the user types,
    // picking a symbol in new mode copies the symbol's name into the name box.
    connect(namebox_, &QLineEdit::textEdited, this, [this] { name_typed_ = true; });
    connect(symbox_, &QComboBox::activated, this, [this](int i) {
        if (new_mode_ && !name_typed_) namebox_->setText(mixed_to_qstring(symbol_name(i)));
    });
    // currentIndexChanged also fires for the index load sets, so the preview follows every change,
    // not only clicks.
    connect(symbox_, &QComboBox::currentIndexChanged, this,
            [this](int i) { show_piece_symbol_preview(preview_, i); });
    connect(hidden_list_, &QComboBox::activated, this,
            [this] { show_piece_symbol_preview(preview_, symbox_->currentIndex()); });
    // Changing the owner relabels the Player Default row with that owner's default hidden symbol.
    connect(player_list_, &QComboBox::activated, this, [this] { rebuild_player_default(); });
}

new_class_form::~new_class_form() = default;

QLineEdit* new_class_form::name_box(int k) const {
    return rows_->name_box(k);
}
QLineEdit* new_class_form::value_box(int k) const {
    return rows_->value_box(k);
}
QRadioButton* new_class_form::type_option(int k, int option) const {
    return rows_->type_option(k, option);
}

bool new_class_form::on_created() {
    // The form is then left unfilled.
    if (symbols->piece_symbol_count <= 0) return false; // run_new_class_form refused already
    // A negative start index begins a new record; any other index begins an edit of that class.
    load(start_index_ < 0 ? begin_new_class() : begin_class_edit(start_index_));
    return false;
}

void new_class_form::load(const class_edit_session& s) {
    session_ = s;
    new_mode_ = s.edited < 0;
    const class_struct& c = session_.record;
    if (new_mode_) {
        ok_->setText("Save");
        another_->setEnabled(false);
        delete_->setEnabled(false);
        setWindowTitle("Enter Information and Values For the New Class");
        // first_save_ makes the name follow the chosen symbol, and lets the saved message show
        // once, until the first save.
        first_save_ = true;
    } else {
        ok_->setText("OK");
        another_->setEnabled(true);
        delete_->setEnabled(true);
        setWindowTitle("Edit Existing Class Values and Information");
        const char* const texts[5] = {
            "Class Name:", "Display Symbol:", "Facing Style:", "Owning Player:", "Hidden Symbol:"};
        for (int i = 0; i < 5; ++i) {
            step_labels_[static_cast<std::size_t>(i)]->setText(texts[i]);
            step_labels_[static_cast<std::size_t>(i)]->setStyleSheet("color: #0000c0;");
        }
    }
    namebox_->setText(mixed_to_qstring(name_of(c.name)));
    namebox_->setFocus();
    symbox_->clear();
    hidden_list_->clear();
    for (int i = 0; i < symbols->piece_symbol_count; ++i) {
        symbox_->addItem(mixed_to_qstring(symbol_name(i)));
        hidden_list_->addItem(mixed_to_qstring(symbol_name(i)));
    }
    // A symbol number equal to the count names no symbol.
    symbox_->setCurrentIndex(c.symbol >= 0 && c.symbol < symbols->piece_symbol_count ? c.symbol : 0);
    // Before the first save of a new class, the record's name is replaced by the current symbol's
    // name.
    if (new_mode_ && first_save_) namebox_->setText(mixed_to_qstring(symbol_name(symbox_->currentIndex())));
    // Player Default is added only to the hidden list, as its last row, so its index equals
    // piece_symbol_count; rebuild_player_default and save both rely on it being last.
    hidden_list_->addItem("Player Default");
    // Only an edited class with an in-range hidden symbol other than 30000 shows its own row;
    // everything else shows Player Default. hidden_row_at_load_ keeps the row shown so save can
    // tell whether the user changed it, and -1 in new mode makes any choice count.
    const bool own_hidden = !new_mode_ && c.hidden_symbol != 30000 && c.hidden_symbol >= 0 &&
                            c.hidden_symbol < symbols->piece_symbol_count;
    hidden_list_->setCurrentIndex(own_hidden ? c.hidden_symbol : hidden_list_->count() - 1);
    hidden_row_at_load_ = new_mode_ ? -1 : hidden_list_->currentIndex();
    player_list_->clear();
    // Players fill rows 0 to players-1 and All Players sits at index players, so any owner of
    // players or more shows as All Players.
    const int players = players_in_game();
    for (int p = 0; p < players; ++p)
        player_list_->addItem(mixed_to_qstring(player_display_name(p)));
    player_list_->addItem("All Players");
    player_list_->setCurrentIndex(c.owner < players ? c.owner : players);
    rebuild_player_default();
    rows_->show(game->class_value_names, session_.record.value_types);
    facing_->clear();
    facing_->addItem("No Facing/Not Used");
    // Facing sets are listed until the first with direction 0. Row 0 is No Facing, so facing_set
    // is used as the row itself: facing_set 2 shows the second set in the array.
    for (const facing_set_struct& f : game->facing_set_array) {
        if (f.direction == 0) break;
        const char* kind = f.direction == 1 ? "(Side)" : f.direction == 2 ? "(Vertex)" : "(Both)";
        facing_->addItem(mixed_to_qstring(name_of(f.name) + kind));
    }
    facing_->setCurrentIndex(c.facing_set < facing_->count() ? c.facing_set : 0);
}

// The All Players row, or any row past the players, gives no player record, so the label reads (No
// Symbol). hidden_label_ changes here only to the uses-hidden text and is never set back.
void new_class_form::rebuild_player_default() {
    const int last = hidden_list_->count() - 1;
    if (last < 0) return;
    const int owner = player_list_->currentIndex();
    const player_struct* p = owner < players_in_game() ? player_record(owner) : nullptr;
    QString text = "Player Default  (No Symbol)";
    if (p && p->default_hidden_symbol >= 0 && p->default_hidden_symbol < symbols->piece_symbol_count)
        text = "Player Default  (" + mixed_to_qstring(symbol_name(p->default_hidden_symbol)) + ")";
    hidden_list_->setItemText(last, text);
    if (p && (p->flags & player_flag_uses_hidden))
        hidden_label_->setText("Player Info set so on-board hidden pieces of this class use hidden symbol.");
}

bool new_class_form::save(bool flash_and_message) {
    // The value rows are shown again from edit whether or not storing succeeded, and names
    // receives the eight value names for the copy further down.
    value_edit edit = rows_->read();
    class_struct& c = session_.record;
    value_name names[8];
    const bool stored =
        check_and_store_values(edit, c.values, c.value_types, names, "Existing Value will be Lost!");
    rows_->show_texts(edit);
    if (!stored) return false;
    const std::string name = from_qstring(namebox_->text()).substr(0, 25);
    // Only a new class is checked for a duplicate name; the user may still go ahead, and Cancel
    // aborts the save.
    if (new_mode_ && class_name_in_use(name, session_.edited) &&
        message_box("Class Name Already In Use",
                    "A class with this name already exists.  While you are not prevented \n\rfrom using the "
                    "same name "
                    "for different classes, this will likely cause \n\ra great deal of confusion and is not "
                    "recommended.\n\r\n\rClick OK to save the class definition 'as-is', or Cancel to abort.",
                    box_buttons::ok_cancel, box_icon::exclamation) != box_answer::ok)
        return false;
    const int owner = player_list_->currentIndex();
    // An owner the list does not show (nobody, 201) stays unless another one was chosen.
    const int new_owner = c.owner == owner_nobody && owner == player_list_->count() - 1 ? owner_nobody
                          : owner == player_list_->count() - 1                          ? owner_all_players
                                                                                        : owner;
    const int hidden = hidden_list_->currentIndex();
    // A hidden symbol the list cannot show (none, 30001) stays as it is unless another was chosen.
    const std::int32_t new_hidden = hidden == hidden_row_at_load_         ? c.hidden_symbol
                                    : hidden == hidden_list_->count() - 1 ? 30000
                                                                          : hidden;
    // Changes go into a copy, so the session record stays as it was if consent is refused.
    class_struct after = c;
    set_name(after.name, name);
    after.name[25] = 0;
    after.symbol = symbox_->currentIndex();
    after.hidden_symbol = new_hidden;
    after.owner = static_cast<std::uint8_t>(new_owner);
    // An index of -1 from an empty box is stored as 0.
    after.facing_set = static_cast<std::uint8_t>(std::max(0, facing_->currentIndex()));
    // Another player's class changes only with his word (one question for the whole save: the
    // store asks again within this scope and takes this answer).
    const consent_scope one_question;
    if (!class_edit_agreed(session_.edited, after)) {
        // Back to what the class holds, so that what is shown is what would be kept.
        player_list_->setCurrentIndex(c.owner < players_in_game() ? c.owner : player_list_->count() - 1);
        hidden_list_->setCurrentIndex(hidden_row_at_load_ >= 0 ? hidden_row_at_load_
                                                               : hidden_list_->count() - 1);
        rebuild_player_default();
        return false;
    }
    // The value names are shared by all classes, so this write changes what every class shows; it
    // happens only after consent.
    std::memcpy(game->class_value_names, names, sizeof names);
    c = after;
    // When the commit fails, the whole dialog is rejected instead of staying open with a record
    // that was not kept.
    if (commit_class_edit(session_) < 0) {
        reject();
        return false;
    }
    if (new_mode_) {
        // The next class starts as a copy of this one, as a new record.
        session_.edited = -1;
        cancel_->setText("Quit");
        // The saved message appears only once, for the first save through Save; Edit Another
        // passes false and skips it.
        if (flash_and_message && first_save_) {
            another_->setEnabled(true);
            message_box(
                "Class Saved OK",
                "The new class information was saved successfully. \n\rYou can continue to add classes by "
                "clicking the Save \n\rbutton, or click Quit when finished. \n\r\n\rYou can also click 'Edit "
                "Another' to edit an existing \n\rclass definition.  However, afterwards you will not \n\rbe "
                "able to continue adding new classes automatically, \n\rand Quit will return you to the map "
                "screen.",
                box_buttons::ok, box_icon::information);
        }
        first_save_ = false;
    }
    return true;
}

// edit_index carries the preselection into get_unit_class(1); a result of -1 closes this form, and
// any other result reloads it for that class.
void new_class_form::pick_another(int preselect) {
    edit_index = preselect;
    const int chosen = get_unit_class(1);
    if (chosen < 0) {
        accept();
        return;
    }
    load(begin_class_edit(chosen));
}

// An index of -1 opens the form for a new class, but only when at least one piece symbol exists.
void run_new_class_form(int index) {
    if (symbols->piece_symbol_count <= 0) {
        message_box(
            "Symbol Error",
            "No piece symbols have been drawn for this game. \n\rYou you will need to return to the symbol "
            "editor and  \n\rdraw at least one piece symbol before you can define a class",
            box_buttons::ok, box_icon::stop);
        return;
    }
    new_class_form f(dialog_parent(), index);
    f.create_form();
    f.exec();
}

// Starts from last_selected_class when it names a live class with a valid symbol, else from the
// first class with a piece symbol. When there is none, the new-class form opens directly;
// otherwise the picker runs in edit mode and the editor opens on the class chosen.
void edit_classes_command() {
    int start = last_selected_class;
    const bool usable =
        start >= 0 && static_cast<std::size_t>(start) < game->class_array.size() &&
        game->class_array[static_cast<std::size_t>(start)].symbol != class_free &&
        game->class_array[static_cast<std::size_t>(start)].symbol < symbols->piece_symbol_count;
    if (!usable) start = first_class_with_piece_symbol();
    if (start < 0) {
        run_new_class_form(-1);
        return;
    }
    edit_index = start;
    const int chosen = get_unit_class(1);
    if (chosen >= 0) open_class_editor(chosen);
}
