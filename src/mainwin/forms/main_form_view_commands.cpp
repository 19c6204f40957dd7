// The view commands of the main window: redraw, zoom out, and zoom in at the next map click.
#include "main_form.h"

#include "ui_main_form.h"

#include "data/board.h"
#include "data/options.h"
#include "data/view_state.h"
#include "mainwin/map_draw.h"
#include "mainwin/view_geometry.h"
#include "platform/app_services.h"

#include <QMouseEvent>
#include <QToolButton>

namespace {
// The mode a zoom click goes back to.
std::int32_t saved_operation_mode = 0;
} // namespace

void main_form::hook_view_commands() {
    set_event_handlers(controls().redraw_button, {{ClickEvent, [this](QObject*, event_data&) {
                                                       view_refresh();
                                                       return false;
                                                   }}});
    set_event_handlers(controls().zoom_out_button, {{ClickEvent, [this](QObject*, event_data&) {
                                                         zoom_out_command();
                                                         return false;
                                                     }}});
    set_event_handlers(controls().zoom_in_button, {{ClickEvent, [this](QObject*, event_data&) {
                                                        zoom_in_command();
                                                        return false;
                                                    }}});
    set_event_handlers(controls().mapscreen_frame, {{WheelEvent, [this](QObject*, event_data& e) {
                                                         return wheel_over_map(e);
                                                     }}});
}

// The wheel over the map scrolls it (down and up; across with Shift or a sideways wheel); with
// Ctrl it zooms in about the pointer's hex, or out. A notch is 120 eighths of a degree; a touchpad
// sends less at a time, which is added up.
bool main_form::wheel_over_map(const event_data& e) {
    if (!map_loaded() || !view_ready) return false;
    QPoint angle = e.wheel_angle;
    if (e.modifiers & Qt::ShiftModifier) angle = QPoint(angle.y() != 0 ? angle.y() : angle.x(), 0);
    wheel_rest_ += angle;
    const int across = wheel_rest_.x() / 120, down = wheel_rest_.y() / 120;
    wheel_rest_ -= QPoint(across * 120, down * 120);
    if (across == 0 && down == 0) return true;
    if (e.modifiers & Qt::ControlModifier) {
        wheel_rest_ = {};
        if (down > 0 && zoom_level < 2) {
            // As the zoom button's click does, with the mode the click goes back to being this one.
            saved_operation_mode = operation_mode;
            zoom_click(e.pos.x(), e.pos.y());
        } else if (down < 0 && zoom_level > 0) {
            zoom_out_command();
        }
        return true;
    }
    // Two rows or columns a notch, as the keypad's arrows move it; the wheel turned away from the
    // user (a positive angle) shows what lies above or to the left.
    if (down > 0) scroll_view_up(2 * down);
    if (down < 0) scroll_view_down(-2 * down);
    if (across > 0) scroll_view_left(2 * across);
    if (across < 0) scroll_view_right(-2 * across);
    set_scroll_bars();
    return true;
}

void main_form::view_refresh() {
    if (!map_loaded()) return;
    view_ready = 0;
    show_busy_cursor(true);
    redraw_map();
    set_scroll_bars();
    show_busy_cursor(false);
    controls().mapscreen_frame->setCursor(current_map_cursor);
    view_ready = 1;
}

void main_form::set_zoom_buttons() {
    controls().zoom_in_button->setEnabled(zoom_level < 2);
    controls().zoom_out_button->setEnabled(zoom_level > 0);
}

void main_form::zoom_out_command() {
    if (!map_loaded()) return;
    show_busy_cursor(true);
    zoom_out();
    set_zoom_buttons();
    set_scroll_bars();
    show_busy_cursor(false);
    controls().mapscreen_frame->setCursor(current_map_cursor);
}

void main_form::zoom_in_command() {
    if (!map_loaded() || zoom_level >= 2) return;
    // Not twice: a second press must not save the zoom mode as the one to return to.
    if (operation_mode != op_mode::zoom_click) saved_operation_mode = operation_mode;
    operation_mode = op_mode::zoom_click;
    current_map_cursor = zoom_cursor;
    controls().mapscreen_frame->setCursor(current_map_cursor);
    set_status_text(status_text::zoom_in);
}

bool main_form::zoom_click(int x, int y) {
    show_busy_cursor(true);
    view_ready = 0;
    operation_mode = saved_operation_mode;
    map_mouse_x = x;
    map_mouse_y = y;
    zoom_in_at_hex();
    set_scroll_bars();
    set_zoom_buttons();
    view_ready = 1;
    current_map_cursor = map_cursor;
    controls().mapscreen_frame->setCursor(current_map_cursor);
    show_busy_cursor(false);
    set_status_text(operation_mode == op_mode::normal ? status_text::normal : status_mode);
    return true;
}
