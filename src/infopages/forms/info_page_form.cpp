/*
 * A non-modal window that shows one information page of the current game, held in a numbered slot,
 * and lets the user edit it as text or as a picture. It has a reading view with three small
 * buttons and an editor section shown above the page. Opening an existing page reads its file and
 * its ip_array entry; saving writes the slot's text or picture file, removes the other kind and
 * rewrites the index record. The free functions keep at most one such window alive through
 * the_window, which Qt clears when the window is deleted on close.
 */
#include "info_page_form.h"

#include "data/file_journal.h"
#include "data/game_file.h"
#include "data/hooks.h"
#include "data/message_boxes.h"
#include "data/options.h"
#include "infopages/info_pages.h"
#include "mainwin/sounds.h"
#include "platform/bitmap_qt.h"
#include "platform/boxes.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "platform/screen_area.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// A QPointer, so it reads as null once the window has been destroyed, e.g. by WA_DeleteOnClose.
QPointer<info_page> the_window;

// The page's text as stored: every line break a CR LF.
byte_vector stored_text(const QString& text) {
    // Only LF is turned into CR LF; a CR already in the text is copied unchanged.
    std::string out;
    for (const char c : from_qstring(text)) {
        if (c == '\n')
            out += "\r\n";
        else
            out.push_back(c);
    }
    return byte_vector(out.begin(), out.end());
}

// The stored text with every line break (CR, LF or CR LF) as one line end.
QString shown_text(const byte_vector& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\r') {
            out.push_back('\n');
            // A CR followed by LF counts as one break; a lone LF is copied as it is and also ends
            // a line. "a\r\nb\rc" shows as "a\nb\nc".
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            out.push_back(c);
        }
    }
    return mixed_to_qstring(out);
}

QPushButton* make(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

info_page::info_page(QWidget* parent, const std::string& page_file, int slot)
    : form_base(parent), slot_(slot) {
    setObjectName("info_page");
    setModal(false);
    hold_while_long_operation();
    auto* layout = new QVBoxLayout(this);
    // The page keeps the size it is given (as small as 50 x 50), the editor or not.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // The reading view's three small buttons along the top.
    auto* top = new QHBoxLayout;
    edit_more_ = make(this, "edit_more", "Edit More");
    small_ok_ = make(this, "small_ok", "OK");
    small_cancel_ = make(this, "small_cancel", "Cancel");
    top->addWidget(edit_more_);
    top->addWidget(small_ok_);
    top->addWidget(small_cancel_);
    layout->addLayout(top);
    // The full editor.
    editor_ = new QWidget(this);
    auto* grid = new QGridLayout(editor_);
    name_ = new QLineEdit(editor_);
    name_->setObjectName("pagename");
    name_->setMaxLength(255); // the index keeps a name's length in one byte
    text_mode_ = new QRadioButton("Text", editor_);
    text_mode_->setObjectName("text");
    picture_mode_ = new QRadioButton("Picture", editor_);
    picture_mode_->setObjectName("pic");
    ok_ = make(editor_, "ok_button", "OK");
    cancel_ = make(editor_, "cancel", "Cancel");
    load_ = make(editor_, "loadpic", "Load A Picture");
    delete_ = make(editor_, "del_page", "Delete Page");
    grid->addWidget(new QLabel("Page Name:", editor_), 0, 0);
    grid->addWidget(name_, 0, 1, 1, 3);
    grid->addWidget(text_mode_, 1, 0);
    grid->addWidget(picture_mode_, 1, 1);
    grid->addWidget(load_, 1, 2);
    grid->addWidget(delete_, 1, 3);
    grid->addWidget(ok_, 2, 2);
    grid->addWidget(cancel_, 2, 3);
    layout->addWidget(editor_);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("textbox");
    picture_ = new QLabel(this);
    picture_->setObjectName("picbox");
    picture_->setScaledContents(false);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setMinimumSize(50, 50);
    real_area_ = new QScrollArea(this);
    real_picture_ = new QLabel;
    real_picture_->setObjectName("real_size_picbox");
    real_area_->setWidget(real_picture_);
    layout->addWidget(text_, 1);
    layout->addWidget(picture_, 1);
    layout->addWidget(real_area_, 1);
    status_ = new QStatusBar(this);
    status_1_ = new QLabel(status_);
    status_2_ = new QLabel(status_);
    status_3_ = new QLabel(status_);
    status_->addWidget(status_1_, 1);
    status_->addWidget(status_2_, 3);
    status_->addWidget(status_3_, 1);
    layout->addWidget(status_);
    picture_->hide();
    real_area_->hide();

    // The file name is looked up case-blind; an empty name or a file that is not found starts a
    // new page.
    const bool existing = !page_file.empty() && find_file_case_blind(page_file).has_value();
    if (existing) {
        open_existing(page_file);
    } else {
        new_page_ = true;
        // A requested slot outside the range is replaced by the first free slot.
        if (slot_ < 0 || slot_ >= info_page_slots) slot_ = find_free_info_page_slot();
        // Returning here skips every handler connection; the caller checks usable() and deletes
        // the window.
        if (slot_ < 0) {
            show_error_box("Information Page Error", "Each game may have only 10 information pages  "
                                                     "\n\rassigned.  All 10 are in use for this game.");
            usable_ = false;
            return;
        }
        status_1_->setText(QString("Info-Page  %1  (New)").arg(slot_));
        setWindowTitle("(Not Named)");
        resize(300, 300);
        show_text_mode(true);
        show_editor(true);
    }

    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        // Text set while in picture mode, or clearing while switching to pictures, does not mark
        // the page modified.
        if (text_mode_on_) set_modified(true);
    });
    connect(text_, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { status_3_->setText(QString("Line %1").arg(text_->textCursor().blockNumber() + 1)); });
    connect(name_, &QLineEdit::textEdited, this, [this] { set_modified(true); });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return false; }}});
    set_event_handlers(edit_more_, {{ClickEvent, [this](QObject*, event_data&) {
                                         // The editing controls take 75 pixels more, above the page.
                                         const QSize page = size();
                                         show_editor(true);
                                         // The height grows by 75 because save() takes 75 off the
                                         // height while the editor is open.
                                         resize(width(), page.height() + 75);
                                         return true;
                                     }}});
    set_event_handlers(
        text_mode_, {{ClickEvent, [this](QObject*, event_data&) {
                          if (text_mode_on_) return true;
                          if (!picture_file_.empty() &&
                              message_box("Picture Will Be Lost!",
                                          "If you change to text now, the existing picture will be lost.  "
                                          "Continue?",
                                          box_buttons::ok_cancel, box_icon::exclamation) != box_answer::ok) {
                              // Cancelling puts the picture radio button back, so the buttons
                              // still match the mode.
                              picture_mode_->setChecked(true);
                              return true;
                          }
                          // The picture file goes only when the page is saved as text.
                          picture_file_.clear();
                          picture_->clear();
                          real_picture_->clear();
                          show_text_mode(true);
                          set_modified(true);
                          return true;
                      }}});
    set_event_handlers(picture_mode_,
                       {{ClickEvent, [this](QObject*, event_data&) {
                             if (!text_mode_on_) return true;
                             if (!text_->toPlainText().isEmpty() &&
                                 message_box("Text Will Be Lost!",
                                             "If you change to a picture now, the existing text will be "
                                             "lost.  Continue?",
                                             box_buttons::ok_cancel,
                                             box_icon::exclamation) != box_answer::ok) {
                                 text_mode_->setChecked(true);
                                 return true;
                             }
                             // The text file goes only when the page is saved as a picture.
                             text_mode_on_ = false;
                             text_->clear();
                             show_text_mode(false);
                             // Switching to a picture opens the file chooser at once; if that
                             // yields no picture and none was loaded, the load handler goes back
                             // to text.
                             load_->click();
                             return true;
                         }}});
    set_event_handlers(
        load_, {{ClickEvent, [this](QObject*, event_data&) {
                     // In text mode this button is captioned "Clear All Text"; clearing fires
                     // textChanged, which marks the page modified.
                     if (text_mode_on_) {
                         text_->clear();
                         return true;
                     }
                     file_chooser_request request;
                     request.title = "Select a Picture File (.BMP) for this Info-Page";
                     request.filters = {{"Bitmap files (*.BMP)", "*.bmp"}, {"All Files (*.*)", "*.*"}};
                     request.start_folder = folder_of(current_game_path);
                     const std::optional<std::string> chosen = choose_file(request);
                     if (chosen && show_picture(*chosen, true)) {
                         set_modified(true);
                     } else if (picture_file_.empty()) {
                         show_text_mode(true); // no picture yet: back to text
                     }
                     return true;
                 }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  // A failed save keeps the window open with its edits.
                                  if (!save()) return true;
                                  // A new page stays open, now as the page it has become.
                                  if (new_page_) {
                                      new_page_ = false;
                                      // save() has just set the slot's page_file, and
                                      // open_existing() hides the editor and clears the modified
                                      // mark.
                                      open_existing(ip_array[slot_].page_file);
                                      return true;
                                  }
                                  close();
                                  return true;
                              }}});
    set_event_handlers(small_ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                        if (modified_) {
                                            // The window stays open only when the save fails.
                                            if (!save()) return true;
                                        } else if (ip_array_struct& s = ip_array[slot_];
                                                   s.x != client_corner().x() || s.y != client_corner().y() ||
                                                   s.width != width() || s.height != height()) {
                                            // Moved or resized: kept in the index, and for this run.
                                            const ipx_record now{slot_, from_qstring(name_->text()), client_corner().x(),
                                                                 client_corner().y(), width(), height()};
                                            // The slot's in-memory place changes only if the index
                                            // record was written; the window closes either way.
                                            if (write_info_page_index_record(now)) {
                                                s.x = now.x;
                                                s.y = now.y;
                                                s.width = now.width;
                                                s.height = now.height;
                                            }
                                        }
                                        close();
                                        return true;
                                    }}});
    for (QPushButton* c : {cancel_, small_cancel_})
        set_event_handlers(c, {{ClickEvent, [this](QObject*, event_data&) {
                                    ask_close();
                                    return true;
                                }}});
    set_event_handlers(delete_, {{ClickEvent, [this](QObject*, event_data&) {
                                      delete_page();
                                      return true;
                                  }}});
}

QPoint info_page::client_corner() const {
    // The top-left of the client area, the point the index keeps.
    return place_of(*this).client_top_left;
}

void info_page::open_existing(const std::string& page_file) {
    // The extension is what follows the name without its extension; its second character gives the
    // type and its third the slot.
    const std::string ext = page_file.substr(without_extension(page_file).size());
    // A third character that is not a digit, or an extension too short, selects slot 0.
    slot_ = ext.size() >= 3 && ext[2] >= '0' && ext[2] <= '9' ? ext[2] - '0' : 0;
    const ip_array_struct& s = ip_array[slot_];
    // The index may hold any place and size: the page comes up whole on the screen, its client
    // area where the index puts it.
    place_ = {QPoint(s.x, s.y), QSize(std::max(s.width, 50), std::max(s.height, 50))};
    remember_place(&place_);
    // A window not yet shown is not moved here.
    if (isVisible()) put_window_at(*this, place_);
    status_1_->setText(mixed_to_qstring(file_name_of(page_file)));
    const std::string name = s.name.empty() ? "(Not Named)" : s.name;
    setWindowTitle(mixed_to_qstring(name));
    name_->setText(mixed_to_qstring(s.name));
    const bool picture = ext.size() >= 2 && (ext[1] == 'B' || ext[1] == 'b');
    if (!picture) {
        const std::optional<byte_vector> bytes = read_whole_file(page_file);
        // A file that cannot be read is reported, and the page then opens as empty text.
        if (!bytes) show_info_box("Information", "File Error: Could not open page file.");
        // The whole page: what a user wrote is never cut short.
        text_->setPlainText(bytes ? shown_text(*bytes) : QString());
        show_text_mode(true);
    } else {
        show_text_mode(false);
        if (!show_picture(page_file, false)) {
            show_info_box("Information", "Could not open Info-Page picture file\n\r   " + page_file +
                                             "\n\r(" + bitmap::last_load_error() + ")");
            // The editor is left as it was; the caller of a new window checks usable() and
            // discards it.
            usable_ = false;
            return;
        }
    }
    show_editor(false);
    set_modified(false);
}

void info_page::show_editor(bool on) {
    editing_ = on;
    editor_->setVisible(on);
    // The small buttons show only when the editor is hidden, and vice versa.
    for (QPushButton* b : {edit_more_, small_ok_, small_cancel_})
        b->setVisible(!on);
    // Small Cancel is usable only while there are unsaved changes.
    small_cancel_->setEnabled(modified_);
    // The page keeps its size, but the editor's captions are never cut: the window grows to hold
    // them while it is open, and the page's own width is what the index keeps.
    if (on) {
        // Both widths start as the page's width before any widening, so save() can tell whether
        // the user has resized since.
        own_width_ = widened_to_ = width();
        widen_for_editor();
    }
}

// Wide enough for the editor's captions; a width the user gave the window since is kept unless
// it is too narrow.
void info_page::widen_for_editor() {
    const QMargins m = layout()->contentsMargins();
    const int needed = editor_->minimumSizeHint().width() + m.left() + m.right();
    if (width() >= needed) return;
    // When the width is still the one set here last time, the new width is recorded, so save()
    // keeps storing own_width_. For example, own 200 and needed 320 resize to 320, and a save
    // stores 200.
    const bool ours = width() == widened_to_;
    resize(needed, height());
    if (ours) widened_to_ = width();
}

void info_page::show_text_mode(bool text) {
    text_mode_on_ = text;
    text_mode_->setChecked(text);
    picture_mode_->setChecked(!text);
    text_->setVisible(text);
    load_->setText(text ? "Clear All Text" : "Load A Picture");
    // Picture mode does not show the picture widgets here; show_picture() does.
    if (editing_) widen_for_editor(); // the new caption whole too
    if (text) {
        picture_->hide();
        real_area_->hide();
    }
}

bool info_page::show_picture(const std::string& path, bool report) {
    const QPixmap pixmap = QPixmap::fromImage(read_picture_file(path));
    // On a failed load picture_file_ keeps its old value, so a previously loaded picture stays in
    // effect.
    if (pixmap.isNull()) {
        if (report)
            show_info_box("File Error",
                          "Could not load the picture " + path + ":  " + bitmap::last_load_error() + ".");
        return false;
    }
    picture_file_ = path;
    text_->hide();
    // Fitted to the box, or at its real size, as the setting is now.
    if (scale_bitmaps_to_fit == 0) {
        picture_->setPixmap(pixmap.scaled(picture_->size().expandedTo(QSize(50, 50)), Qt::KeepAspectRatio));
        picture_->show();
        real_area_->hide();
    } else {
        real_picture_->setPixmap(pixmap);
        real_picture_->adjustSize();
        real_area_->show();
        picture_->hide();
    }
    return true;
}

void info_page::set_modified(bool on) {
    modified_ = on;
    status_2_->setText(on ? "Modified" : "");
    // Cancel in the editor always stays usable; Small Cancel follows the modified state.
    cancel_->setEnabled(true);
    small_cancel_->setEnabled(on);
}

bool info_page::save() {
    ip_array_struct& s = ip_array[slot_];
    // Both possible file names of the slot are built, one for each type, so the kind not saved can
    // be removed.
    const std::string text_file = info_page_file(slot_, 'T'), picture_file = info_page_file(slot_, 'B');
    if (text_mode_on_) {
        if (!write_file_atomic(text_file, stored_text(text_->toPlainText()))) {
            show_info_box("Information", "Open File operation failed.");
            return false;
        }
        s.type = 'T';
        s.page_file = text_file;
        // The picture file is removed only after the text file was written.
        if (find_file_case_blind(picture_file)) remove_file(picture_file);
    } else {
        if (picture_file_.empty()) {
            show_info_box("Information", "Please load a picture for this page first.");
            return false;
        }
        // A picture that already is the slot's picture file, compared without case, is not copied
        // onto itself.
        if (!equal_ignoring_case(picture_file_, picture_file) &&
            !copy_file_reported(picture_file_, picture_file))
            return false; // reported; the page stays as it was
        s.type = 'B';
        s.page_file = picture_file;
        picture_file_ = picture_file;
        if (find_file_case_blind(text_file)) remove_file(text_file);
    }
    // Cut to 255 bytes because the index keeps a name's length in one byte.
    s.name = from_qstring(name_->text()).substr(0, 255);
    s.x = client_corner().x();
    s.y = client_corner().y();
    // Widened for the editor and not resized since: the page's own width.
    s.width = editing_ && width() == widened_to_ ? own_width_ : width();
    s.height = editing_ ? height() - 75 : height();
    // A failed index write returns false after the page file and the slot's entry have already
    // changed.
    if (!write_info_page_index_record({slot_, s.name, s.x, s.y, s.width, s.height})) return false;
    setWindowTitle(mixed_to_qstring(s.name.empty() ? "(Not Named)" : s.name));
    status_1_->setText(mixed_to_qstring(file_name_of(s.page_file)));
    set_modified(false);
    return true;
}

void info_page::ask_close() {
    if (modified_ && message_box("Changes Will Be Lost!",
                                 "This page has been modified.  Do you really want to discard the changes?",
                                 box_buttons::ok_cancel, box_icon::exclamation) != box_answer::ok)
        return;
    close();
}

void info_page::delete_page() {
    if (message_box("Confirm Deletion!", "Do you really want to delete this Info-Page?",
                    box_buttons::ok_cancel, box_icon::question) != box_answer::ok)
        return;
    // Both the text and the picture file of the slot are removed, whichever exists.
    for (char type : {'T', 'B'})
        if (const auto f = find_file_case_blind(info_page_file(slot_, type))) remove_file(*f);
    ip_array[slot_] = ip_array_struct{};
    delete_info_page_index_record(slot_);
    play_delete_sound();
    // The page is marked unmodified before closing, so no unsaved changes are left on the closing
    // window.
    set_modified(false);
    close();
}

void open_info_page(int n) {
    // With a page window already open, that window is brought to the front, whatever slot was
    // asked for.
    if (the_window) {
        the_window->showNormal();
        the_window->raise();
        the_window->activateWindow();
        return;
    }
    if (n < 0 || n >= info_page_slots) return;
    auto* page = new info_page(dialog_parent(), ip_array[n].page_file, n);
    page->setAttribute(Qt::WA_DeleteOnClose);
    // A page that could not be set up is deleted here, before it is ever shown.
    if (!page->usable()) {
        delete page;
        return;
    }
    page->create_form();
    the_window = page;
    page->show();
    keep_window_on_screen(*page);
}

info_page* open_info_page_window() {
    return the_window;
}

void close_info_page_window() {
    if (the_window) {
        // The pointer is cleared before the window is deleted.
        info_page* w = the_window;
        the_window = nullptr;
        delete w;
    }
}

std::string info_page_menu_text(int n) {
    if (n < 0 || n >= info_page_slots) return {};
    const ip_array_struct& s = ip_array[n];
    // A slot of type 0 reads as empty; e.g. slot 3 named "Map" gives "3: Map". A number out of
    // range gives an empty string.
    return std::to_string(n) + (s.type == 0 ? ":  (Empty)" : ": " + s.name);
}
