/*
 * Wires the main window's unit and hex information boxes, the map frame, the two split bars and
 * the piece-cycle buttons. Moving the mouse over the map updates the panel bitmaps for the hex
 * under it, and the boxes repaint from those bitmaps. Releasing a split bar sets info_panel_width
 * and info_panel_height and reruns the window's resize layout. connect_info_boxes needs the
 * window's controls to exist, and it installs global hooks that hold the window and boxes through
 * QPointer, so the hooks do nothing once those are destroyed.
 */
#include "info_boxes.h"

#include "main_form.h"
#include "play/forms/additional_instruction_form.h"
#include "ui_main_form.h"

#include "data/board.h"
#include "data/options.h"
#include "data/view_state.h"
#include "mainwin/forms/map_hooks.h"
#include "mainwin/info_panel.h"
#include "mainwin/map_draw.h"
#include "mainwin/view_geometry.h"
#include "platform/bitmap_qt.h"

#include <QPainter>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

namespace {

// Where a split bar was pressed, in the bar's own coordinates; none while it is not held.
struct split_drag {
    // Only a left-button press sets held, and a release is acted on only while held is set.
    bool held = false;
    QPoint from;
};
// One drag state per bar at file scope, because the handlers keep references to them.
split_drag vsplit_drag, hsplit_drag;

constexpr int min_box_width = 40;
constexpr int min_map_height = 40;

void paint_box(QWidget* box, const bitmap& panel) {
    QPainter p(box);
    // A null bitmap leaves the box unpainted.
    if (!panel.is_null()) p.drawImage(0, 0, panel.native()->image);
}

void show_cycle_buttons(Ui::main_form& ui, bool on) {
    for (QToolButton* b : {ui.gen_1, ui.gen_2, ui.gen_3}) {
        // The cycle buttons are shown and enabled together, and hidden and disabled together.
        b->setVisible(on);
        b->setEnabled(on);
    }
}

void relayout_now(main_form& f) {
    // A resize event with equal old and new sizes makes on_resize lay out the window again at its
    // present size.
    event_data e;
    e.id = ResizeEvent;
    e.old_size = e.new_size = f.frame_size();
    f.on_resize(e);
    // The buffers are made again for the new view size at the next paint.
    map_buffers_ready = 0;
    f.controls().mapscreen_frame->update();
}

void connect_split(main_form& f, QWidget* bar, split_drag& drag, bool vertical) {
    f.set_event_handlers(bar, {
                                  {MouseDownEvent,
                                   [&drag](QObject*, event_data& e) {
                                       if (e.button != Qt::LeftButton) return false;
                                       drag.held = true;
                                       drag.from = e.pos;
                                       return false;
                                   }},
                                  {MouseUpEvent,
                                   [&f, &drag, vertical](QObject*, event_data& e) {
                                       if (!drag.held || e.button != Qt::LeftButton) return false;
                                       drag.held = false;
                                       // The bar is not moved during the drag, so release minus
                                       // press, in the bar's coordinates, is the drag distance;
                                       // the vertical bar uses its x part and the horizontal bar
                                       // its y part.
                                       const QPoint d = e.pos - drag.from;
                                       if (vertical)
                                           drag_vsplit(f, d.x());
                                       else
                                           drag_hsplit(f, d.y());
                                       return false;
                                   }},
                                  {NullEvent, nullptr},
                              });
}

} // namespace

void connect_info_boxes(main_form& f) {
    Ui::main_form& ui = f.controls();
    QPointer<QWidget> unit_box(ui.unit_info_box), hex_box(ui.hex_info_box);
    // The boxes are only scheduled for repaint, and a box already destroyed is skipped.
    info_panels_changed_hook = [unit_box, hex_box] {
        if (unit_box) unit_box->update();
        if (hex_box) hex_box->update();
    };
    // The hooks outlive the window: they hold it by a guarded pointer.
    QPointer<main_form> window(&f);
    // When a piece cycle ends, the three cycle buttons are hidden, if the window still exists.
    piece_cycle_ended_hook = [window] {
        if (window) show_cycle_buttons(window->controls(), false);
    };
    f.set_event_handlers(ui.unit_info_box, {{PaintEvent, [&f](QObject*, event_data&) {
                                                 paint_box(f.controls().unit_info_box, unit_panel_bitmap);
                                                 return true;
                                             }}});
    f.set_event_handlers(ui.hex_info_box, {{PaintEvent, [&f](QObject*, event_data&) {
                                                paint_box(f.controls().hex_info_box, hex_panel_bitmap);
                                                return true;
                                            }}});
    // Tracking is needed so that move events arrive with no button held.
    ui.mapscreen_frame->setMouseTracking(true);
    f.set_event_handlers(ui.mapscreen_frame, {{MouseMoveEvent, [&f](QObject*, event_data& e) {
                                                   refresh_info_boxes_at(f, e.pos.x(), e.pos.y());
                                                   return false;
                                               }}});
    connect_split(f, ui.vsplit_1, vsplit_drag, true);
    connect_split(f, ui.hsplit_1, hsplit_drag, false);

    // gen_1 steps the cycle back one piece, and gen_2 forward one.
    f.set_event_handlers(ui.gen_1, {{ClickEvent, [](QObject*, event_data&) {
                                         cycle_to_next_piece(-1);
                                         return false;
                                     }}});
    f.set_event_handlers(ui.gen_2, {{ClickEvent, [](QObject*, event_data&) {
                                         cycle_to_next_piece(1);
                                         return false;
                                     }}});
    // gen_3 ends pool placement if it is running, then the current map operation, then the piece
    // cycle if one is active (cycle_start >= 0).
    f.set_event_handlers(ui.gen_3, {{ClickEvent, [&f](QObject*, event_data&) {
                                         if (operation_mode == op_mode::placing_from_pool) f.stop_pool_placement();
                                         end_map_operation_hook();
                                         if (cycle_start >= 0) end_piece_cycle();
                                         return false;
                                     }}});
    f.set_event_handlers(ui.cycle_button, {{ClickEvent, [&f](QObject*, event_data&) {
                                                // The hook may be unset. The buttons appear only if
                                                // a cycle has been started afterwards, with
                                                // cycle_position reset to -1 first.
                                                if (cycle_units_form_hook) cycle_units_form_hook();
                                                if (cycle_start >= 0) {
                                                    show_instruction(instruction_cycle);
                                                    cycle_position = -1;
                                                    show_cycle_buttons(f.controls(), true);
                                                }
                                                return false;
                                            }}});
    last_info_hex = -1;
    // The panels take the sizes the boxes have now.
    size_info_panels(f);
}

void size_info_panels(main_form& f) {
    Ui::main_form& ui = f.controls();
    set_info_panel_sizes(ui.unit_info_box->width(), ui.unit_info_box->height(), ui.hex_info_box->width(),
                         ui.hex_info_box->height());
}

void refresh_info_boxes_at(main_form& f, int x, int y) {
    // The mouse position is stored even when no map is loaded or the view is not ready.
    map_mouse_x = x;
    map_mouse_y = y;
    if (!map_loaded() || view_ready == 0) return;
    // The boxes are repainted at once, but only when show_hex_panels_at returns true.
    if (!show_hex_panels_at(x, y)) return;
    f.controls().unit_info_box->repaint();
    f.controls().hex_info_box->repaint();
}

void drag_vsplit(main_form& f, int d) {
    Ui::main_form& ui = f.controls();
    if (d == 0) return;
    // Both boxes keep a usable width.
    const int unit_width = ui.unit_info_box->width(), hex_width = ui.hex_info_box->width();
    // With the unit box 200 and the hex box 150 wide, d is held to the range -160..110, so a drag
    // of 130 becomes 110 and the hex box is left 40 wide.
    d = std::clamp(d, min_box_width - unit_width, hex_width - min_box_width);
    // After clamping, a drag is still rejected if it would leave either box narrower than 40
    // pixels.
    if (unit_width + d < min_box_width || hex_width - d < min_box_width) return;
    // A drag to the right (d > 0) narrows the hex box; its new width is stored along with its
    // current height.
    info_panel_width = hex_width - d;
    info_panel_height = ui.hex_info_box->height();
    relayout_now(f);
}

void drag_hsplit(main_form& f, int d) {
    Ui::main_form& ui = f.controls();
    if (d == 0) return;
    const int height = ui.hex_info_box->height();
    // The boxes keep their least height, the map a usable one.
    const int most = height + ui.mapscreen_frame->height() - min_map_height;
    // A drag down (d > 0) lowers the boxes' height. With height 150 and a map frame 300 tall, most
    // is 410, so a drag of -300 stops at 410 and leaves the map 40 pixels tall. The max keeps the
    // upper bound no lower than info_box_min_height when the map is short.
    const int new_height = std::clamp(height - d, info_box_min_height, std::max(info_box_min_height, most));
    // An unchanged height skips the relayout.
    if (new_height == height) return;
    info_panel_height = new_height;
    info_panel_width = ui.hex_info_box->width();
    relayout_now(f);
}
