/*
 * Creates or edits one player's record: his name, password, reveal range, hidden-piece options
 * with a default hidden symbol, and his picture. on_created takes the record from edit_index,
 * growing the player array for a new player, and loads the controls. The controls keep working
 * state in symbol_, new_password_, picture_path_ and picture_present_, which save passes in a
 * player_edit to save_player_info. Two hidden lists hold the piece-symbol names, unsorted and
 * sorted, each item carrying its symbol's index; the visible combo box is refilled from one of
 * them. run_player_info_form discards a new player's record that was never stored.
 */
#include "player_info_form.h"

#include "ui_player_info_form.h"

#include "data/file_journal.h"
#include "data/dialog_globals.h"
#include "data/game_file.h"
#include "data/message_boxes.h"
#include "data/records.h"
#include "data/symbols.h"
#include "mainwin/settings_files.h"
#include "platform/bitmap.h"
#include "platform/bitmap_qt.h"
#include "platform/boxes.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "platform/screen_area.h"
#include "players/forms/password_form.h"
#include "players/log_on.h"
#include "players/player_pictures.h"
#include "players/player_records.h"
#include "players/visibility.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {
// no_symbol is what a player record holds for no default hidden symbol; none_selected is the
// form's own mark for an empty combo box. symbol_role is the item-data role that carries a
// symbol's index into piece_symbols.
constexpr std::int32_t no_symbol = 30001;
constexpr std::int32_t none_selected = 63001;
constexpr int symbol_role = Qt::UserRole;

// index must lie within player_array.
player_struct& record(int index) {
    return game->player_array[static_cast<std::size_t>(index)];
}

// Folders compared as paths: "x/Pics" and "x/Pics/" are one folder.
bool same_folder(const std::string& a, const std::string& b) {
    // An empty path matches nothing, so an unset default pictures folder never counts as the same
    // folder.
    return !a.empty() && !b.empty() &&
           QString::compare(QDir::cleanPath(path_to_qstring(a)), QDir::cleanPath(path_to_qstring(b)),
                            Qt::CaseInsensitive) == 0;
}

// The piece symbol's cell of the largest loaded strip, scaled by one factor into the box.
QImage symbol_image(std::int32_t n, int box_width, int box_height) {
    const symbol_struct* s = symbols->piece_symbol(n);
    if (!s || box_width < 1 || box_height < 1) return {};
    // From zoom 2 down to 0: the first loaded strip whose cell is not empty supplies the image.
    for (int zoom = 2; zoom >= 0; --zoom) {
        const bitmap& strip = symbols->strips[symbol_kind_piece][zoom];
        if (strip.is_null()) continue;
        const QImage& image = strip.native()->image;
        // The cell is cut to the strip's bounds, so bounds past the image copy only the part
        // inside it.
        const QRect cell = QRect(QPoint(s->left[zoom], s->top[zoom]), QPoint(s->right[zoom], s->bottom[zoom]))
                               .intersected(image.rect());
        if (cell.width() < 1 || cell.height() < 1) continue;
        // One factor for both sides keeps the shape: a 20x40 cell in a 100x100 box gives f =
        // min(5, 2.5) = 2.5, so the result is 50x100.
        const double f = std::min(static_cast<double>(box_width) / cell.width(),
                                  static_cast<double>(box_height) / cell.height());
        // max(1, ...) keeps at least one pixel on each side.
        return image.copy(cell).scaled(std::max(1, static_cast<int>(cell.width() * f)),
                                       std::max(1, static_cast<int>(cell.height() * f)),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return {};
}
} // namespace

player_info_form::player_info_form(QWidget* parent)
    : form_base(parent), ui_(std::make_unique<Ui::player_info_form>()) {
    ui_->setupUi(this);
    install_player_form_hooks();
    // Never shown: these lists only hold the symbol names from which fill_symbol_box fills the
    // combo box.
    ui_->syms_unsorted->hide();
    ui_->syms_sorted->hide();
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    set_event_handlers(ui_->combo_1, {{ClickEvent, [this](QObject*, event_data&) {
                                           if (filling_) return false;
                                           const int row = ui_->combo_1->currentIndex();
                                           if (row < 0) return false;
                                           // The item data is the index into piece_symbols, so the
                                           // choice holds whichever order the box is in.
                                           symbol_ = ui_->combo_1->itemData(row, symbol_role).toInt();
                                           show_symbol_preview();
                                           // Choosing a symbol also ticks default_sym and
                                           // use_hidden.
                                           ui_->default_sym->setChecked(true);
                                           ui_->use_hidden->setChecked(true);
                                           return true;
                                       }}});
    // Only a user's pick (activated) reaches the click handler; setCurrentIndex in code emits no
    // activated signal.
    connect(ui_->combo_1, &QComboBox::activated, this, [this] {
        event_data d;
        d.id = ClickEvent;
        dispatch(ui_->combo_1, d);
    });
    set_event_handlers(ui_->change_pass, {{ClickEvent, [this](QObject*, event_data&) {
                                               // Whatever form_result_text holds, empty included,
                                               // becomes the new password.
                                               ask_new_player_password(-1);
                                               new_password_ = form_result_text;
                                               return true;
                                           }}});
    set_event_handlers(ui_->use_pass, {{ClickEvent, [this](QObject*, event_data&) {
                                            // Ticking the box for a player who had no password
                                            // asks for one; an empty answer keeps any earlier
                                            // new_password_. Unticking asks nothing, and save
                                            // receives use_password false.
                                            if (ui_->use_pass->isChecked() && !had_password_) {
                                                ask_new_player_password(-1);
                                                if (!form_result_text.empty())
                                                    new_password_ = form_result_text;
                                            }
                                            return true;
                                        }}});
    set_event_handlers(ui_->sort_syms, {{ClickEvent, [this](QObject*, event_data&) {
                                             // The name is taken before the refill, because
                                             // fill_symbol_box clears the selection;
                                             // select_symbol_by_name then restores it in the new
                                             // order.
                                             const QString name = symbol_ == none_selected
                                                                      ? QString()
                                                                      : ui_->combo_1->currentText();
                                             fill_symbol_box();
                                             select_symbol_by_name(name);
                                             return true;
                                         }}});
    set_event_handlers(ui_->browse, {{ClickEvent, [this](QObject*, event_data&) {
                                          browse_for_picture();
                                          return true;
                                      }}});
    set_event_handlers(ui_->cb_1, {{ClickEvent, [this](QObject*, event_data&) {
                                        clear_picture();
                                        return true;
                                    }}});
    set_event_handlers(ui_->cb_2, {{ClickEvent, [this](QObject*, event_data&) {
                                        save();
                                        return true;
                                    }}});
    hook_cancel(ui_->cb_3);
}

player_info_form::~player_info_form() = default;

bool player_info_form::on_created() {
    had_password_ = false;
    picture_present_ = false;
    int e = edit_index;
    const int players = players_in_game();
    // Any index outside the live players means a new player.
    if (e < 0 || e >= players) {
        // The end record (or an index past it): a new player.
        e = grow_player_array();
        // When the array cannot grow, the controls are left unfilled.
        if (e < 0) return false;
        new_player_ = true;
        // Offered only when the new player is the first one.
        if (e == 0 &&
            message_box(
                "First Player GAMEMASTER Option",
                "The first player may be defined as a GAMEMASTER. \n\r\n\rThe GAMEMASTER is able to see and "
                "move every piece  \n\ron the board, irrespective of which player the \n\rpiece actually "
                "belongs to.  Only one GAMEMASTER\n\rcan be defined for a game\n\r\n\rDo you want to have "
                "the first player be set up\n\r\tas a GAMEMASTER?",
                box_buttons::yes_no, box_icon::question) == box_answer::yes) {
            set_name(record(0).name, "GAMEMASTER");
            ask_new_player_password(0);
            record(0).flags |= 0x0F;
            ui_->cb_3->setEnabled(false);
        }
    }
    index_ = e;
    player_struct& p = record(e);

    ui_->syms_unsorted->clear();
    ui_->syms_sorted->clear();
    // Bounded by both the count and the vector's size, so no item indexes past piece_symbols.
    const int count =
        std::min<int>(symbols->piece_symbol_count, static_cast<int>(symbols->piece_symbols.size()));
    for (int i = 0; i < count; ++i) {
        auto* item = new QListWidgetItem(
            to_qstring(name_of(symbols->piece_symbols[static_cast<std::size_t>(i)].name)));
        item->setData(symbol_role, i);
        ui_->syms_unsorted->addItem(item);
        ui_->syms_sorted->addItem(item->clone());
    }
    ui_->syms_sorted->sortItems();
    fill_symbol_box();

    ui_->name->setText(to_qstring(name_of(p.name)));
    if (p.flags & player_flag_game_master) ui_->name->setEnabled(false);
    // A nonzero first byte means a password is stored. Change is enabled only then; without one,
    // ticking use_pass asks for a password.
    if (p.password[0] != 0) {
        had_password_ = true;
        ui_->use_pass->setChecked(true);
    } else {
        ui_->change_pass->setEnabled(false);
    }
    ui_->updown_1->setValue(std::min<int>(p.reveal_range, 50));

    ui_->pictb_1->setGeometry(ui_->frame_2->contentsRect());
    ui_->no_pic_label->setGeometry(ui_->frame_2->contentsRect());
    clear_picture();
    // picture_file holds the name without its extension; player_picture_path is tried first.
    if (p.picture_file[0] != 0) {
        std::string path = player_picture_path(e);
        if (path.empty()) {
            // Not found: the file is named as the game's folder would hold it.
            const std::string file = name_of(p.picture_file) + ".BMP";
            path = current_game_path.empty() ? file : join_path(folder_of(current_game_path), file);
        }
        show_picture(path);
    }

    symbol_ = none_selected;
    // Flags of zero take the record as having no hidden-piece options: use_hidden is cleared and
    // no symbol is shown.
    if (p.flags == 0) {
        ui_->use_hidden->setChecked(false);
        ui_->combo_1->setCurrentIndex(-1);
        ui_->combo_1->setPlaceholderText(QStringLiteral("No Symbol"));
    } else {
        ui_->use_hidden->setChecked(p.flags & player_flag_uses_hidden);
        ui_->place_hidden->setChecked(p.flags & player_flag_hidden_when_placed);
        ui_->pools_hidden->setChecked(p.flags & player_flag_pool_hidden);
        // An index outside the loaded symbols is reset to no_symbol in the record itself. Example:
        // with 12 symbols, a stored 15 becomes no_symbol.
        if (p.default_hidden_symbol != no_symbol &&
            (p.default_hidden_symbol < 0 || p.default_hidden_symbol >= count))
            p.default_hidden_symbol = no_symbol;
        if (p.default_hidden_symbol == no_symbol) {
            ui_->default_sym->setChecked(false);
            ui_->combo_1->setCurrentIndex(-1);
            ui_->combo_1->setPlaceholderText(QStringLiteral("No Symbol"));
        } else {
            ui_->default_sym->setChecked(true);
            symbol_ = p.default_hidden_symbol;
            // findData searches by symbol index, so the row is found in either sort order.
            const int row = ui_->combo_1->findData(symbol_, symbol_role);
            filling_ = true;
            ui_->combo_1->setCurrentIndex(row);
            filling_ = false;
        }
    }
    show_symbol_preview();
    return false;
}

// Always leaves the box with no selection; the callers restore one where they need it.
void player_info_form::fill_symbol_box() {
    QListWidget* from = ui_->sort_syms->isChecked() ? ui_->syms_sorted : ui_->syms_unsorted;
    filling_ = true;
    ui_->combo_1->clear();
    for (int i = 0; i < from->count(); ++i)
        ui_->combo_1->addItem(from->item(i)->text(), from->item(i)->data(symbol_role));
    ui_->combo_1->setCurrentIndex(-1);
    ui_->combo_1->setPlaceholderText(QStringLiteral("No Symbol"));
    filling_ = false;
}

void player_info_form::select_symbol_by_name(const QString& name) {
    filling_ = true;
    // MatchFixedString compares the whole text, ignoring case. An empty name gives row -1 and so
    // none_selected.
    const int row = name.isEmpty() ? -1 : ui_->combo_1->findText(name, Qt::MatchFixedString);
    ui_->combo_1->setCurrentIndex(row);
    filling_ = false;
    // The same name may stand for another symbol of the set; the working symbol follows the box.
    symbol_ = row >= 0 ? ui_->combo_1->itemData(row, symbol_role).toInt() : none_selected;
    show_symbol_preview();
}

void player_info_form::show_symbol_preview() {
    QLabel* box = ui_->frame_1;
    const QSize size = box->contentsRect().size();
    // At the screen's device pixels: the symbol is scaled to the box's device pixels.
    QImage canvas = picture_for_screen(size.width(), size.height(),
                                       QColor(preferences.form_colour[0], preferences.form_colour[1],
                                              preferences.form_colour[2])
                                           .rgb());
    if (symbol_ != none_selected) {
        QImage picture = symbol_image(symbol_, canvas.width(), canvas.height());
        if (!picture.isNull()) {
            // The offset is worked in device pixels, then divided by the ratio to give the
            // painter's logical coordinates. Example: a 200x100 canvas at ratio 2 with a 100x100
            // picture: (200-100)/2 = 50 device pixels, which is 25 logical, so the picture is
            // centred.
            const double ratio = canvas.devicePixelRatio();
            picture.setDevicePixelRatio(ratio);
            QPainter painter(&canvas);
            painter.drawImage(QPointF((canvas.width() - picture.width()) / 2 / ratio,
                                      (canvas.height() - picture.height()) / 2 / ratio),
                              picture);
        }
    }
    box->setPixmap(QPixmap::fromImage(canvas));
}

void player_info_form::clear_picture() {
    ui_->pictb_1->clear();
    ui_->pictb_1->hide();
    ui_->no_pic_label->show();
    // With this false, save records that the player has no picture.
    picture_present_ = false;
}

bool player_info_form::browse_for_picture() {
    file_chooser_request request;
    request.title = "Select Player Picture File";
    request.filters = {{"Bitmap Picture Files (*.BMP)", "*.BMP"}, {"All Files (*.*)", "*.*"}};
    request.start_folder =
        !default_paths.player_pictures.empty() ? default_paths.player_pictures : folder_of(current_game_path);
    request.name = "player_info_form";
    const auto chosen = choose_file(request);
    // A cancelled chooser returns false and leaves the current picture alone.
    if (!chosen || chosen->empty()) return false;
    // The game keeps the name without its extension and looks for a .BMP of that name.
    const std::string name = file_name_of(*chosen);
    // The check ignores case, so "a.bmp" passes; a name shorter than four characters is refused.
    if (name.size() < 4 || !equal_ignoring_case(name.substr(name.size() - 4), ".BMP")) {
        message_box("Picture File Error", "Player pictures must be bitmap (.BMP) files:\n\r   " + *chosen,
                    box_buttons::ok, box_icon::exclamation);
        return false;
    }
    show_picture(*chosen);
    return true;
}

void player_info_form::show_picture(std::string path) {
    bitmap picture;
    if (!picture.load(path) || picture.is_null()) {
        clear_picture();
        // Choosing to browse may call show_picture again for the file picked, so the question can
        // repeat until a file loads or the user cancels.
        if (message_box(
                "Picture File Not Found",
                "The picture file for this player was not found in the game folder/directory. \n\rDo you "
                "want to browse all folders to try and find this file?",
                box_buttons::ok_cancel, box_icon::question) == box_answer::ok)
            browse_for_picture();
        return;
    }
    const std::string folder = folder_of(path);
    const std::string game_folder = current_game_path.empty() ? std::string() : folder_of(current_game_path);
    // No copy is made when the game's folder is unknown or the file already lies in the default
    // pictures folder or in the game's folder.
    if (!same_folder(folder, default_paths.player_pictures) && !same_folder(folder, game_folder) &&
        !game_folder.empty()) {
        // The game keeps only the file's name, so the file must lie where the game looks.
        const std::string copy = join_path(game_folder, file_name_of(path));
        if (copy_file_reported(path, copy)) path = copy; // a failed copy is reported
    }
    picture_path_ = path;
    picture_present_ = true;
    const QImage& image = picture.native()->image;
    QLabel* box = ui_->pictb_1;
    // One factor for both sides, as in symbol_image, fits the picture inside the label with its
    // shape kept.
    const double f = std::min(static_cast<double>(box->height()) / image.height(),
                              static_cast<double>(box->width()) / image.width());
    box->setPixmap(QPixmap::fromImage(image.scaled(std::max(1, static_cast<int>(image.width() * f)),
                                                   std::max(1, static_cast<int>(image.height() * f)),
                                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    box->show();
    ui_->no_pic_label->hide();
}

void player_info_form::save() {
    player_edit edit;
    edit.name = from_qstring(ui_->name->text());
    edit.new_password = new_password_;
    edit.use_password = ui_->use_pass->isChecked();
    edit.reveal_range = ui_->updown_1->value();
    edit.use_hidden = ui_->use_hidden->isChecked();
    edit.place_hidden = ui_->place_hidden->isChecked();
    edit.pools_hidden = ui_->pools_hidden->isChecked();
    // A default symbol is saved only when the box is ticked and a symbol is actually selected.
    edit.default_symbol = ui_->default_sym->isChecked() && symbol_ != none_selected;
    edit.symbol = symbol_;
    edit.picture_present = picture_present_;
    edit.picture_path = picture_path_;
    // stored marks the form so that run_player_info_form keeps a new record; refused closes the
    // form with reject; stay_open leaves it open for another try.
    switch (save_player_info(index_, edit, had_password_)) {
    case save_result::stored:
        stored_ = true;
        accept();
        break;
    case save_result::refused:
        reject();
        break;
    case save_result::stay_open:
        break;
    }
}

void run_player_info_form() {
    player_info_form f(dialog_parent());
    f.create_form();
    // A form that could not set up its record is never shown.
    if (!f.usable()) return;
    f.exec();
    // A new player's record that was not stored, whether cancelled or refused, is discarded again.
    if (f.is_new_player() && !f.stored()) discard_new_player(f.player_index());
}
