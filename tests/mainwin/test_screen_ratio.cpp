// The map and the info panels on a screen of more than one device pixel a pixel. The test
// program runs this suite a second time under QT_SCALE_FACTOR=2 (see tests/CMakeLists.txt).
#include "test_support.h"
#include "window_fixture.h"

#include "data/board.h"
#include "data/view_state.h"
#include "mainwin/forms/info_boxes.h"
#include "mainwin/forms/main_form.h"
#include "history/comments.h"
#include "history/forms/comment_forms.h"
#include "mainwin/forms/symbol_box.h"
#include "mainwin/info_panel.h"
#include "mainwin/map_draw.h"
#include "mainwin/view_geometry.h"
#include "platform/bitmap_qt.h"
#include "platform/canvas.h"
#include "platform/picture_icons.h"
#include "ui_main_form.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

#include <cmath>
#include <vector>

namespace {

// Whether every 2 x 2 block of device pixels is of one colour: a picture blown up from pixels.
bool only_whole_blocks(const QImage& img) {
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb p = img.pixel(x, y);
            if (img.pixel(x + 1, y) != p || img.pixel(x, y + 1) != p || img.pixel(x + 1, y + 1) != p) return false;
        }
    return true;
}

// What a widget shows, at its device pixels, against the bitmap it paints from its top left.
void expect_shows(QWidget* w, const bitmap& b) {
    const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(b.is_null());
    const QImage& drawn = b.native()->image;
    ASSERT_LE(shown.width(), drawn.width());
    ASSERT_LE(shown.height(), drawn.height());
    EXPECT_TRUE(shown == drawn.copy(0, 0, shown.width(), shown.height()).convertToFormat(QImage::Format_RGB32));
}

using screen_ratio_test = demo_window_test;

TEST_F(screen_ratio_test, the_map_and_the_panels_are_drawn_at_the_screens_pixels_and_clicked_in_pixels) {
    Ui::main_form& ui = form->controls();
    QWidget* frame = ui.mapscreen_frame;
    const double ratio = frame->devicePixelRatioF();
    const std::int32_t target = hex(4, 3);
    const QPoint at = point_of(target);
    // The panels show the hex under the pointer; the map is drawn afresh.
    refresh_info_boxes_at(*form, at.x(), at.y());
    redraw_map();
    QCoreApplication::processEvents();

    for (const bitmap* b : {&screen_save_bitmap, &unit_panel_bitmap, &hex_panel_bitmap}) {
        EXPECT_EQ(b->pixel_ratio(), ratio);
        EXPECT_EQ(b->native()->image.width(), static_cast<int>(std::ceil(b->width() * ratio)));
    }
    EXPECT_EQ(screen_save_bitmap.width(), frame->width() + 2);
    expect_shows(frame, screen_save_bitmap);
    expect_shows(ui.unit_info_box, unit_panel_bitmap);
    expect_shows(ui.hex_info_box, hex_panel_bitmap);
    if (ratio >= 2) {
        // Texts and lines have the screen's detail, not blocks of pixels blown up.
        EXPECT_FALSE(only_whole_blocks(screen_save_bitmap.native()->image));
        EXPECT_FALSE(only_whole_blocks(hex_panel_bitmap.native()->image));
    }

    // A symbol box of a form is a picture of the screen's device pixels.
    const QImage box = draw_terrain_symbol_in_box(1, 30, 20, Qt::white);
    EXPECT_EQ(box.devicePixelRatio(), ratio);
    EXPECT_EQ(box.size(), QSize(static_cast<int>(std::ceil(30 * ratio)), static_cast<int>(std::ceil(20 * ratio))));

    // So are the pictures of the buttons, drawn at the screen's detail.
    for (const QIcon& icon : std::vector<QIcon>{picture_button_icon("save_button"), comment_kind_icon(comment_text)}) {
        const QPixmap shown = icon.pixmap(QSize(20, 20), ratio);
        EXPECT_EQ(shown.devicePixelRatio(), ratio);
        if (ratio >= 2) {
            EXPECT_FALSE(only_whole_blocks(shown.toImage()));
        }
    }

    // Clicks are taken in pixels: the hex's middle is the hex.
    EXPECT_EQ(point_to_hex(at.x(), at.y()), target);
    piece_actions_form_hook = [this](std::int32_t h) { piece_actions_opened_for.push_back(h); };
    click(target);
    EXPECT_EQ(clicked_hex, target);
}

} // namespace

namespace {

// The whole board drawn as a picture to print or save, with the view's buffers made for a
// screen of the given ratio.
QImage entire_board_on_a_screen_of(double ratio) {
    view_pixel_ratio = ratio;
    map_buffers_ready = 0;
    bitmap picture(static_cast<int>((board->map_columns + 2) * cell_width()),
                   static_cast<int>((board->map_rows + 2) * cell_height()));
    canvas c(picture);
    EXPECT_TRUE(draw_entire_board(c));
    EXPECT_EQ(back_map_bitmap.pixel_ratio(), ratio);
    return picture.native()->image;
}

TEST_F(screen_ratio_test, the_entire_board_is_drawn_at_its_own_pixels_whatever_the_screen) {
    const double shown = view_pixel_ratio;
    const QImage plain = entire_board_on_a_screen_of(1.0);
    EXPECT_TRUE(entire_board_on_a_screen_of(2.0) == plain);
    view_pixel_ratio = shown;
    map_buffers_ready = 0;
}

} // namespace

namespace {

TEST_F(screen_ratio_test, a_screen_whose_buffers_cannot_be_had_at_its_ratio_is_drawn_for_at_one) {
    const double shown = view_pixel_ratio;
    const int shown_width = view_width, shown_height = view_height;
    responder.clear();
    // At 8 device pixels a pixel the back buffer of a 1900 x 1000 view would pass the bitmap
    // limit.
    view_width = 1900;
    view_height = 1000;
    view_pixel_ratio = 8.0;
    map_buffers_ready = 0;
    ASSERT_TRUE(allocate_map_buffers());
    EXPECT_EQ(screen_save_bitmap.pixel_ratio(), 1.0);
    EXPECT_EQ(back_map_bitmap.pixel_ratio(), 1.0);
    EXPECT_TRUE(responder.shown().empty()) << "no allocation error";
    // Made once: the next drawing keeps them.
    const uchar* bits = screen_save_bitmap.native()->image.constBits();
    ASSERT_TRUE(allocate_map_buffers());
    EXPECT_EQ(screen_save_bitmap.native()->image.constBits(), bits);
    view_width = shown_width;
    view_height = shown_height;
    view_pixel_ratio = shown;
    map_buffers_ready = 0;
}

} // namespace
