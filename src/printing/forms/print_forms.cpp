/*
 * Prints either the visible map or the whole board across a grid of printer pages, or saves it as
 * a BMP picture. print_map_area runs page setup first and stores the printable size in the shared
 * print_setup. print_screen_attributes then edits print_setup's resolution, scale and aspect, and
 * previews the page grid that plan_print_pages makes from them. After the print dialog,
 * print_page_picture builds each chosen page's picture, either cut from screen_save_bitmap or
 * drawn from the board. To draw a board page it briefly moves view_origin_hex and changes the
 * board's background colour, and it puts both back before returning.
 */
#include "print_forms.h"

#include "data/board.h"
#include "data/game_file.h"
#include "data/message_boxes.h"
#include "data/symbols.h"
#include "data/view_state.h"
#include "mainwin/colour_table.h"
#include "mainwin/map_draw.h"
#include "mainwin/settings_files.h"
#include "mainwin/view_geometry.h"
#include "platform/slider_scale.h"
#include "platform/bitmap_qt.h"
#include "platform/boxes.h"
#include "platform/canvas.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/progress.h"
#include "platform/qt_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include "printing/forms/print_output.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// Both dialogs are held as assignable functions. Each returns true only when the user accepts, and
// print_list and print_map_area stop as soon as one returns false.
std::function<bool(QPrinter&)> page_setup_dialog = [](QPrinter& printer) {
    QPageSetupDialog d(&printer, dialog_parent());
    d.setWindowTitle("Page Setup");
    return d.exec() == QDialog::Accepted;
};
std::function<bool(QPrinter&)> print_job_dialog = [](QPrinter& printer) {
    QPrintDialog d(&printer, dialog_parent());
    d.setWindowTitle("Print Job Setup");
    // The print dialog offers a page range, collated copies and printing to a file; the callers
    // test the file name it leaves in the printer for ".TXT" or ".BMP".
    d.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                 QAbstractPrintDialog::PrintToFile);
    return d.exec() == QDialog::Accepted;
};
// When set, print_map_area passes it each page's picture just before that picture is drawn on the
// printer.
std::function<void(const QImage&)> printed_page_observer;

namespace {

// These twelve presets are laid out four to a row in rows 0 to 2, and the "Other" choice takes row
// 3.
constexpr int resolutions[] = {75, 100, 150, 200, 300, 400, 600, 800, 1000, 1200, 1600, 2000};

// The size of what is printed: the visible map, or the whole board with a hex all round.
void print_area(int what, long& w, long& h) {
    if (what == 1) {
        w = view_width;
        h = view_height;
    } else {
        // The +2 adds one hex on each side, and the product is taken in 64 bits. For example, 40
        // columns of 30-pixel cells give 42 × 30 = 1260 pixels.
        w = (std::int64_t{board->map_columns} + 2) * cell_width();
        h = (std::int64_t{board->map_rows} + 2) * cell_height();
    }
}

QImage image_of(const bitmap& b) {
    return b.is_null() ? QImage() : b.native()->image;
}

} // namespace

print_screen_attributes::print_screen_attributes(QWidget* parent, long area_width, long area_height)
    : form_base(parent), area_w_(area_width), area_h_(area_height), opened_(print_setup) {
    setObjectName("print_screen_attributes");
    setWindowTitle("Print Appearance Options (not used when saving to a file)");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int i = 0;
    for (int dpi : resolutions) {
        auto* b = new QRadioButton(QString::number(dpi), this);
        b->setObjectName(QString("dpi_%1").arg(dpi));
        // resolutions_ pairs each preset value with its button; "Other" is stored under 0, the key
        // resolution_button uses to find it.
        resolutions_.emplace_back(dpi, b);
        grid->addWidget(b, i / 4, i % 4);
        // clicked fires only on a click, never on setChecked, so restore can check a button
        // without this handler running.
        connect(b, &QRadioButton::clicked, this, [this, dpi] {
            print_setup.resolution = dpi;
            recompute();
        });
        ++i;
    }
    auto* other = new QRadioButton("Other:", this);
    other->setObjectName("dpi_other");
    resolutions_.emplace_back(0, other);
    other_ = new QSpinBox(this);
    other_->setObjectName("other_resolution");
    other_->setRange(10, 4800);
    grid->addWidget(other, 3, 0);
    grid->addWidget(other_, 3, 1);
    layout->addLayout(grid);
    layout->addWidget(new QLabel("Scale Factor", this));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName("scale_factor");
    slider_->setRange(1, 29);
    layout->addWidget(slider_);
    layout->addWidget(new slider_scale({"-15", "-10", "-5", "1", "x5", "x10", "x15"}, slider_, this));
    layout->addWidget(new QLabel(" Aspect Ratio Adjustment  ", this));
    auto* aspect = new QHBoxLayout;
    aspect_w_ = new QSpinBox(this);
    aspect_w_->setObjectName("aspect_width");
    aspect_h_ = new QSpinBox(this);
    aspect_h_->setObjectName("aspect_height");
    for (QSpinBox* b : {aspect_w_, aspect_h_})
        b->setRange(1, 100);
    aspect->addWidget(new QLabel("Width  (X-Axis):", this));
    aspect->addWidget(aspect_w_);
    aspect->addWidget(new QLabel("Height  (Y-Axis):", this));
    aspect->addWidget(aspect_h_);
    layout->addLayout(aspect);
    layout->addWidget(new QLabel("This adjustment is used to correct for hardware related distortions which compress or  "
                                 "elongate features (for example,  when a square prints out as a rectangle)",
                                 this));
    preview_ = new QLabel(this);
    preview_->setObjectName("preview");
    preview_->setFixedSize(200, 150);
    layout->addWidget(preview_);
    layout->addWidget(new QLabel("Blue: screen/board area    White: print pages", this));
    count_ = new QLabel(this);
    count_->setObjectName("page_count");
    layout->addWidget(count_);
    auto* buttons = new QHBoxLayout;
    reset_ = new QPushButton("Reset", this);
    cancel_ = new QPushButton("Cancel", this);
    ok_ = new QPushButton("OK", this);
    for (QPushButton* b : {reset_, cancel_, ok_})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // restore runs before the spin boxes and the slider are connected, so their setValue calls
    // leave print_setup alone while the form is being built. On a later Reset those connections
    // exist and do fire.
    restore();
    connect(other_, &QSpinBox::valueChanged, this, [this, other](int v) {
        // The spin box changes the resolution only while "Other" is checked; a value typed there
        // otherwise waits until "Other" is clicked.
        if (!other->isChecked()) return;
        print_setup.resolution = v;
        recompute();
    });
    connect(other, &QRadioButton::clicked, this, [this] {
        print_setup.resolution = other_->value();
        recompute();
    });
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        print_setup.scale_position = v;
        recompute();
    });
    connect(aspect_w_, &QSpinBox::valueChanged, this, [this](int v) {
        print_setup.aspect_width = v;
        recompute();
    });
    connect(aspect_h_, &QSpinBox::valueChanged, this, [this](int v) {
        print_setup.aspect_height = v;
        recompute();
    });
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  // OK is enabled only while recompute finds a page grid, and only
                                  // the resolution goes into the saved preferences.
                                  preferences.print_resolution = print_setup.resolution;
                                  save_preferences();
                                  accept();
                                  return true;
                              }}});
    set_event_handlers(reset_, {{ClickEvent, [this](QObject*, event_data&) {
                                     restore();
                                     return true;
                                 }}});
    set_event_handlers(cancel_, {{ClickEvent, [this](QObject*, event_data&) {
                                      // This undoes every change the controls made to print_setup
                                      // before the form closes.
                                      print_setup = opened_;
                                      reject();
                                      return true;
                                  }}});
}

QRadioButton* print_screen_attributes::resolution_button(int dpi) const {
    // A resolution that is not a preset, such as 250, finds no button and gives null, while 0
    // finds "Other".
    for (const auto& [value, b] : resolutions_)
        if (value == dpi) return b;
    return nullptr;
}

void print_screen_attributes::restore() {
    print_setup = opened_;
    QRadioButton* chosen = resolution_button(print_setup.resolution);
    // An unlisted resolution checks "Other" and shows its value in the spin box, so 250 reappears
    // as "Other: 250". The controls clamp to their ranges, but print_setup keeps opened_'s own
    // values.
    if (!chosen) {
        chosen = resolution_button(0);
        other_->setValue(print_setup.resolution);
    }
    chosen->setChecked(true);
    aspect_w_->setValue(print_setup.aspect_width);
    aspect_h_->setValue(print_setup.aspect_height);
    slider_->setValue(print_setup.scale_position);
    print_setup = opened_; // the controls' signals above took the same values
    recompute();
}

void print_screen_attributes::recompute() {
    // No grid means the printable size and settings leave no page, so OK stays disabled and the
    // count says so.
    const auto grid = plan_print_pages(area_w_, area_h_, print_setup);
    ok_->setEnabled(grid.has_value());
    count_->setText(grid ? QString("%1 Total Pages").arg(grid->total()) : QString("No page: check the page setup"));
    QImage shown(preview_->size(), QImage::Format_RGB32);
    shown.fill(Qt::gray);
    if (grid) {
        // The print area in blue, the pages over it in white outlines, scaled to fit.
        const double s = std::min((shown.width() - 10.0) / (grid->across * double(grid->page_width)),
                                  (shown.height() - 10.0) / (grid->down * double(grid->page_height)));
        QPainter p(&shown);
        p.fillRect(QRectF(5, 5, area_w_ * s, area_h_ * s), Qt::blue);
        p.setPen(Qt::white);
        // Page i sits in column i % across and row i / across, so with 3 pages across, page 4 is
        // in column 1, row 1.
        for (int i = 0; i < grid->total(); ++i)
            p.drawRect(QRectF(5 + (i % grid->across) * grid->page_width * s, 5 + (i / grid->across) * grid->page_height * s,
                              grid->page_width * s, grid->page_height * s));
    }
    preview_->setPixmap(QPixmap::fromImage(shown));
}

QImage print_page_picture(int what, const page_grid& grid, long area_width, long area_height, int index) {
    const page_rect r = print_page_rect(grid, area_width, area_height, index);
    // The picture is never smaller than 1 by 1, so a page with no width or height comes back as
    // one white pixel.
    QImage page(std::max(r.width, 1), std::max(r.height, 1), QImage::Format_RGB32);
    page.fill(Qt::white);
    if (r.width <= 0 || r.height <= 0) return page;
    if (what == 1) {
        // The screen's part at one device pixel a pixel, whatever the screen's ratio.
        bitmap part(r.width, r.height);
        // This copies the page's rectangle of screen_save_bitmap, starting at r.x, r.y, into a
        // bitmap of the page's size.
        canvas(part).copy_bits(0, 0, r.width, r.height, screen_save_bitmap, r.x, r.y, raster_op::srccopy);
        if (!part.is_null()) QPainter(&page).drawImage(QPoint(0, 0), image_of(part));
        return page;
    }
    // The board's part of the page, drawn from the hex at its corner on a canvas that holds
    // the page and the cells reaching into it; the surroundings white.
    const std::int64_t w = cell_width(), h = cell_height();
    // The zoom level is clamped to 0..2 before it indexes the hex sizes. The size, never below 0,
    // widens the drawing bitmap past its cells.
    const std::int64_t s = std::max(0, symbols->hex_size_by_zoom[std::clamp(zoom_level, 0, 2)]);
    // Zero-sized cells would divide by zero below, so the page is returned white.
    if (w <= 0 || h <= 0) return page;
    // view_origin_hex and the background colour are changed only for this drawing and restored
    // before returning, so the main view is left as it was.
    const std::int32_t saved_origin = view_origin_hex;
    const std::uint8_t saved_background = board->background_colour;
    board->background_colour = 14;
    // The board picture has one hex all round: page pixel (x, y) is board pixel (x - w, y - h).
    // The drawing reaches past the page on every side by as far as the painter's cuts at its
    // edges may show, so that the pages join as one drawing of the board.
    const std::int64_t bx = r.x - w, by = r.y - h;
    const std::int64_t margin = drawing_edge_margin();
    // more_x is the margin in whole cells, rounded up, plus one; a 10-pixel margin on 30-pixel
    // cells gives 1 + 1 = 2.
    const std::int64_t more_x = (margin + w - 1) / w + 1, more_y = (margin + h - 1) / h + 1;
    // The first cell drawn lies more_x columns left of the cell holding the page's corner, and
    // never below 0. For r.x 600 and w 30, bx is 570 and 570 / 30 = 19, so col is 17. On the first
    // page r.x 0 gives bx −30, which divides toward zero to −1, and col is clamped to 0.
    const std::int64_t col = std::max<std::int64_t>(0, bx / w - more_x), row = std::max<std::int64_t>(0, by / h - more_y);
    // The columns cover the page's width from col, plus 3 and more_x spare. With r.width 300, (570
    // − 510 + 300) / 30 = 12, and adding 3 and 2 gives 17 columns.
    const int columns = static_cast<int>((bx - col * w + r.width) / w + 3 + more_x);
    const int rows = static_cast<int>((by - row * h + r.height) / h + 3 + more_y);
    bitmap drawn(static_cast<int>(columns * w + s + 2), static_cast<int>(rows * h + s + 2));
    // A page whose first cell lies past the board's last column or row stays white.
    if (!drawn.is_null() && col < board->map_columns && row < board->map_rows) {
        canvas c(drawn);
        // The origin is the first cell's index counted row by row, which is where draw_map_area
        // starts its drawing.
        view_origin_hex = static_cast<std::int32_t>(row * board->map_columns + col);
        draw_map_area(c, columns, rows);
        // The drawing's (0, 0) is board pixel (col * w, row * h).
        const int dx = static_cast<int>(col * w - bx), dy = static_cast<int>(row * h - by);
        QPainter(&page).drawImage(QPoint(dx, dy), image_of(drawn));
    }
    board->background_colour = saved_background;
    view_origin_hex = saved_origin;
    return page;
}

void print_map_area(int what) {
    if (!map_loaded()) return;
    long area_w = 0, area_h = 0;
    print_area(what, area_w, area_h);
    QPrinter printer(QPrinter::HighResolution);
    // The name a print to a file is offered under, as the lists' are.
    printer.setDocName(what == 1 ? "Screen" : "Board");
    std::optional<page_grid> grid;
    for (;;) {
        if (!page_setup_dialog(printer)) return;
        const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Inch);
        // The printable size is stored in thousandths of an inch.
        print_setup.printable_width = static_cast<long>(printable.width() * 1000);
        print_setup.printable_height = static_cast<long>(printable.height() * 1000);
        print_screen_attributes attributes(dialog_parent(), area_w, area_h);
        attributes.create_form();
        if (attributes.exec() != QDialog::Accepted) return;
        grid = plan_print_pages(area_w, area_h, print_setup);
        if (!grid) continue; // no page to print on: back to page setup
        // This limits the print dialog's page range to the pages of the grid.
        printer.setFromTo(1, grid->total());
        if (!print_job_dialog(printer)) return;
        break;
    }
    // A file named ".BMP" takes the picture itself, at no scale.
    const std::string file = from_qstring(printer.outputFileName());
    // The name must end in ".BMP" in any letter case and have something before it. An existing
    // file is replaced only after a "Yes".
    if (!file.empty() && file.size() > 4 && equal_ignoring_case(file.substr(file.size() - 4), ".BMP")) {
        if (path_is_readable_file(file) &&
            message_box("File Exists!", "Replace existing file?", box_buttons::yes_no, box_icon::question) != box_answer::yes)
            return;
        bitmap picture;
        bool drawn = true;
        if (what == 1) {
            // The screen is saved as it stands, while the board is drawn whole into a bitmap of
            // the full area size, with its border hex included.
            picture = screen_save_bitmap;
        } else {
            picture = bitmap(static_cast<int>(area_w), static_cast<int>(area_h));
            canvas c(picture);
            drawn = !picture.is_null() && draw_entire_board(c);
        }
        if (drawn && picture.save_bmp(file))
            message_box("File Saved", "The screen was saved successfully.", box_buttons::ok, box_icon::information);
        else
            message_box("File Creation Error!", "An error occured and the file could not be created.", box_buttons::ok,
                        box_icon::stop);
        return;
    }
    // Printing: the chosen pages, each stretched over the printer page (the last ones over the
    // part of it their picture fills).
    const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), grid->total()) : grid->total();
    print_output output(printer);
    QPainter painter;
    if (!output.begin(painter)) return;
    progress_window progress;
    const int total = grid->total();
    const QRect target_page = printer.pageLayout().paintRectPixels(printer.resolution());
    for (int p = first; p <= last; ++p) {
        progress.open("", "Printing Page " + std::to_string(p) + "  of  " + std::to_string(total) +
                              (total == 1 ? " page" : " total pages") + ".  Please wait...");
        if (p != first) printer.newPage();
        const QImage page = print_page_picture(what, *grid, area_w, area_h, p - 1);
        if (printed_page_observer) printed_page_observer(page);
        // fx and fy are the picture's share of a full page: a full page gives 1, and a last page
        // 400 pixels wide on 1000-pixel pages gives 0.4, so it is drawn over 40% of the printable
        // width.
        const double fx = static_cast<double>(page.width()) / grid->page_width;
        const double fy = static_cast<double>(page.height()) / grid->page_height;
        painter.drawImage(QRectF(0, 0, target_page.width() * fx, target_page.height() * fy), page);
        // This is the percentage of the chosen pages done; page 3 of the range 2..5 gives 100 × 2
        // / 4 = 50.
        progress.set_position(100 * (p - first + 1) / std::max(1, last - first + 1));
    }
    output.finish(painter);
}

void save_screen_as_bitmap() {
    if (!map_loaded()) return;
    file_chooser_request request;
    request.title = "Save Current Screen As";
    request.filters = {{"Windows Bitmap Files (*.BMP)", "*.BMP"}, {"All Files (*.*)", "*.*"}};
    // The chooser opens in the folder of the current game file.
    request.start_folder = folder_of(current_game_path);
    request.start_name = "Screenshot.BMP";
    request.save = true;
    const std::optional<std::string> chosen = choose_file(request);
    if (!chosen) return;
    // Whatever extension the chosen name has is replaced with ".BMP".
    const std::string path = without_extension(*chosen) + ".BMP";
    if (screen_save_bitmap.save_bmp(path))
        show_info_box("Information", "Picture file saved OK.");
    else
        show_info_box("Information", "File Error: Windows could not save BMP to file.");
}
