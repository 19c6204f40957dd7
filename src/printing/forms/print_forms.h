// Printing the visible map or the whole board over as many printer pages as it takes, or saving
// the picture as a bitmap file; the printout's appearance form.
#pragma once

#include "platform/form.h"
#include "printing/print_layout.h"

#include <QImage>

#include <functional>

class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

// The page-setup and print dialogs of the platform; tests put their own in (true: go on).
extern std::function<bool(QPrinter&)> page_setup_dialog;
extern std::function<bool(QPrinter&)> print_job_dialog;
// Sees each page as it goes to the printer (tests).
extern std::function<void(const QImage& page)> printed_page_observer;

class print_screen_attributes : public form_base {
    Q_OBJECT
public:
    print_screen_attributes(QWidget* parent, long area_width, long area_height);
    QRadioButton* resolution_button(int dpi) const; // 75 .. 2000, or 0 for "Other:"
    QSpinBox* other_resolution() const { return other_; }
    QSlider* scale_slider() const { return slider_; }
    QSpinBox* aspect_width() const { return aspect_w_; }
    QSpinBox* aspect_height() const { return aspect_h_; }
    QLabel* page_count() const { return count_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel() const { return cancel_; }
    QPushButton* reset() const { return reset_; }

private:
    void recompute();
    void restore();
    long area_w_, area_h_;
    print_settings opened_;
    std::vector<std::pair<int, QRadioButton*>> resolutions_;
    QSpinBox *other_ = nullptr, *aspect_w_ = nullptr, *aspect_h_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel *count_ = nullptr, *preview_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr, *reset_ = nullptr;
};

// The picture of page `index` at the page's own pixels: the part of the visible map (what 1) or
// of the whole board (what 2, its surroundings white) that the page holds.
QImage print_page_picture(int what, const page_grid& grid, long area_width, long area_height, int index);
// The menu commands: what 1 the visible map, 2 the whole board.
void print_map_area(int what);
// The screen-shot button: the map picture saved as a bitmap file the user names.
void save_screen_as_bitmap();
