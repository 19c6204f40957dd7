// The window of one info page: its text or picture, its name, and the editor that saves it.
#pragma once

#include "platform/form.h"

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStatusBar;

class info_page : public form_base {
    Q_OBJECT
public:
    // `page_file` empty or missing opens a new page in `slot` (negative: the first free one).
    info_page(QWidget* parent, const std::string& page_file, int slot);
    bool usable() const { return usable_; }
    int slot() const { return slot_; }
    bool modified() const { return modified_; }
    QLineEdit* pagename() const { return name_; }
    QPlainTextEdit* textbox() const { return text_; }
    QLabel* picbox() const { return picture_; }
    QLabel* real_size_picbox() const { return real_picture_; }
    QRadioButton* text_button() const { return text_mode_; }
    QRadioButton* pic_button() const { return picture_mode_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel() const { return cancel_; }
    QPushButton* loadpic() const { return load_; }
    QPushButton* del_page() const { return delete_; }
    QPushButton* edit_more() const { return edit_more_; }
    QPushButton* small_ok() const { return small_ok_; }
    QPushButton* small_cancel() const { return small_cancel_; }
    QStatusBar* status() const { return status_; }

private:
    void open_existing(const std::string& page_file);
    // Where the page stands as its index keeps it and puts it back: its client area's corner
    // (not its frame's, which would let it creep by the title bar at every opening).
    QPoint client_corner() const;
    void show_editor(bool on);
    void show_text_mode(bool text);
    void widen_for_editor();
    // Shows the picture of that file; false when it cannot be read (said in a box when `report`).
    bool show_picture(const std::string& path, bool report);
    void set_modified(bool on);
    bool save();
    void ask_close();
    void delete_page();
    int slot_ = -1;
    window_place place_; // where the page's index puts it
    bool usable_ = true, new_page_ = false, modified_ = false, editing_ = false, text_mode_on_ = true;
    int own_width_ = 0, widened_to_ = -1; // the page's width before the editor widened it, and to what
    std::string picture_file_;            // the picture chosen or shown
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel *picture_ = nullptr, *real_picture_ = nullptr;
    QScrollArea* real_area_ = nullptr;
    QRadioButton *text_mode_ = nullptr, *picture_mode_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr, *load_ = nullptr, *delete_ = nullptr,
                *edit_more_ = nullptr, *small_ok_ = nullptr, *small_cancel_ = nullptr;
    QWidget* editor_ = nullptr;
    QStatusBar* status_ = nullptr;
    QLabel *status_1_ = nullptr, *status_2_ = nullptr, *status_3_ = nullptr;
};

// Opens info page n (0..9) from the menu: the page, or a new one in that slot. One page window
// at a time: an open one is brought to the front.
void open_info_page(int n);
// The window, when one is open.
info_page* open_info_page_window();
void close_info_page_window();
// The menu text of slot n: "n: name" or "n:  (Empty)".
std::string info_page_menu_text(int n);
