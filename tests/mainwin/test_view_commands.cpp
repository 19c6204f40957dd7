// The view commands of the tool buttons, on the demo game in the real window.
#include "test_support.h"
#include "window_fixture.h"

#include "data/board.h"
#include "data/game_file.h"
#include "data/options.h"
#include "data/view_state.h"
#include "app/demo_game.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/map_hooks.h"
#include "mainwin/settings_files.h"
#include "mainwin/view_geometry.h"
#include "ui_main_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {
class view_commands_test : public demo_window_test {
protected:
    void SetUp() override {
        demo_window_test::SetUp();
        // Map clicks only note the hex the piece actions would be for.
        piece_actions_form_hook = [this](std::int32_t hex) { piece_actions_opened_for.push_back(hex); };
    }
};

TEST_F(view_commands_test, zoom_in_at_a_click_and_out_again) {
    auto& ui = form->controls();
    ASSERT_EQ(zoom_level, 0);
    EXPECT_TRUE(ui.zoom_in_button->isEnabled());
    EXPECT_FALSE(ui.zoom_out_button->isEnabled());

    ui.zoom_in_button->click();
    EXPECT_EQ(operation_mode, 1) << "the next map click zooms in";
    EXPECT_EQ(form->status_mode, 4);
    EXPECT_EQ(zoom_level, 0);

    QTest::mouseClick(ui.mapscreen_frame, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(zoom_level, 1);
    EXPECT_EQ(operation_mode, 0) << "back to the mode before the zoom";
    EXPECT_EQ(form->status_mode, 1);
    EXPECT_TRUE(ui.zoom_out_button->isEnabled());
    EXPECT_GT(ui.hscroll_map->maximum(), 0);
    QTest::mouseClick(ui.mapscreen_frame, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(zoom_level, 1) << "a plain click does not zoom";

    ui.zoom_in_button->click();
    QTest::mouseClick(ui.mapscreen_frame, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(zoom_level, 2);
    EXPECT_FALSE(ui.zoom_in_button->isEnabled()) << "the largest zoom";
    form->grab().save(QString::fromStdString(screenshot_path("demo-zoom-2.png")));

    ui.zoom_out_button->click();
    ui.zoom_out_button->click();
    EXPECT_EQ(zoom_level, 0);
    EXPECT_FALSE(ui.zoom_out_button->isEnabled());
    EXPECT_EQ(view_origin_hex, 0);

    ui.redraw_button->click();
    EXPECT_EQ(view_ready, 1);
}
} // namespace

namespace {
// Turns the mouse wheel over the map: `angle` in eighths of a degree, as a wheel or touchpad sends.
void turn_wheel(QWidget* map, QPoint at, QPoint angle, Qt::KeyboardModifiers keys = {}) {
    QWheelEvent wheel(at, map->mapToGlobal(at), QPoint(), angle, Qt::NoButton, keys, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(map, &wheel);
}

// Each thumb takes the share of its track that the view takes of the board: the whole track when
// the whole board is in view. The columns (rows) in view are counted on the map frame itself: those
// from the view's origin whose cells lie wholly inside it.
void expect_thumbs_show_the_view(Ui::main_form& ui) {
    const auto share = [](const QScrollBar* bar) {
        return double(bar->pageStep()) / double(bar->maximum() - bar->minimum() + bar->pageStep());
    };
    const QWidget* map = ui.mapscreen_frame;
    int columns_in_view = 0, rows_in_view = 0;
    for (int c = view_origin_column(); c < board->map_columns; ++c) {
        int x = 0, y = 0;
        hex_to_screen_xy(c, x, y); // (the first row: no column or row of it is shifted sideways)
        columns_in_view += x >= 0 && x + cell_width() <= map->width();
    }
    for (int r = view_origin_row(); r < board->map_rows; ++r) {
        int x = 0, y = 0;
        hex_to_screen_xy(r * board->map_columns, x, y); // (the first column is never shifted down)
        rows_in_view += y >= 0 && y + cell_height() <= map->height();
    }
    EXPECT_NEAR(share(ui.hscroll_map), double(columns_in_view) / board->map_columns, 0.02)
        << columns_in_view << " of " << board->map_columns;
    EXPECT_NEAR(share(ui.vscroll_map), double(rows_in_view) / board->map_rows, 0.02)
        << rows_in_view << " of " << board->map_rows;
}

TEST_F(view_commands_test, the_wheel_scrolls_and_ctrl_wheel_zooms_about_the_pointer) {
    auto& ui = form->controls();
    QWidget* map = ui.mapscreen_frame;
    const QPoint at(200, 150);
    const std::int32_t hex_at_pointer = point_to_hex(at.x(), at.y());
    ASSERT_GE(hex_at_pointer, 0);
    expect_thumbs_show_the_view(ui);
    const auto in_view = [](std::int32_t hex) {
        int x = 0, y = 0;
        hex_to_screen_xy(hex, x, y);
        return x >= 0 && y >= 0 && x + cell_width() <= view_width && y + cell_height() <= view_height;
    };

    turn_wheel(map, at, {0, 120}, Qt::ControlModifier);
    EXPECT_EQ(zoom_level, 1);
    EXPECT_EQ(operation_mode, 0) << "zooming by the wheel leaves the mode as it was";
    EXPECT_TRUE(in_view(hex_at_pointer)) << "zoomed in about the pointer's hex";
    // From a move or a placing under way too: the mode an earlier zoom left behind does not come
    // back in its place.
    for (const std::int32_t under_way : {op_mode::moving, op_mode::placing, op_mode::placing_from_pool}) {
        SCOPED_TRACE(under_way);
        operation_mode = under_way;
        turn_wheel(map, at, {0, -120}, Qt::ControlModifier);
        EXPECT_EQ(operation_mode, under_way);
        turn_wheel(map, at, {0, 120}, Qt::ControlModifier);
        EXPECT_EQ(zoom_level, 1);
        EXPECT_EQ(operation_mode, under_way) << "zooming by the wheel leaves the mode as it was";
    }
    operation_mode = op_mode::normal;
    turn_wheel(map, at, {0, 120}, Qt::ControlModifier);
    ASSERT_EQ(zoom_level, 2);
    expect_thumbs_show_the_view(ui);
    // A window made larger shows more of the board, and the thumbs say so at once.
    {
        const int columns_before = visible_columns();
        form->resize(form->width() + 300, form->height() + 200);
        QCoreApplication::processEvents();
        ASSERT_NE(visible_columns(), columns_before);
        expect_thumbs_show_the_view(ui);
        form->resize(form->width() - 300, form->height() - 200);
        QCoreApplication::processEvents();
    }

    struct turn {
        const char* what;
        QPoint angle;
        Qt::KeyboardModifiers keys;
        int columns, rows; // how far the view's origin moves
    };
    const turn turns[] = {
        {"toward the user: down", {0, -120}, {}, 0, 2},
        {"away from the user: up again", {0, 120}, {}, 0, -2},
        {"Shift: across", {0, -120}, Qt::ShiftModifier, 2, 0},
        {"a sideways wheel", {120, 0}, {}, -2, 0},
        {"half a notch from a touchpad", {0, -60}, {}, 0, 0},
        {"the other half", {0, -60}, {}, 0, 2},
    };
    for (const turn& t : turns) {
        SCOPED_TRACE(t.what);
        const std::int32_t column = view_origin_column(), row = view_origin_row();
        turn_wheel(map, at, t.angle, t.keys);
        EXPECT_EQ(view_origin_column() - column, t.columns);
        EXPECT_EQ(view_origin_row() - row, t.rows);
        EXPECT_EQ(ui.vscroll_map->value(), scroll_pos_y);
        EXPECT_EQ(ui.hscroll_map->value(), scroll_pos_x);
    }

    // At the board's edges the view stops.
    turn_wheel(map, at, {0, 120 * 200});
    turn_wheel(map, at, {120 * 200, 0});
    EXPECT_EQ(view_origin_row(), 0);
    EXPECT_EQ(view_origin_column(), 0);
    turn_wheel(map, at, {0, -120 * 200});
    const std::int32_t last_row = view_origin_row();
    EXPECT_GT(last_row, 0);
    EXPECT_LT(last_row, board->map_rows);
    turn_wheel(map, at, {0, -120});
    EXPECT_EQ(view_origin_row(), last_row);

    turn_wheel(map, at, {0, -120}, Qt::ControlModifier);
    EXPECT_EQ(zoom_level, 1);
}
} // namespace
