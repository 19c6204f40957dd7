// The map's left and right clicks by operation mode, the Done and Undo commands, the map popup
// and the tool buttons' states after an operation.
#include "main_form.h"
#include "map_hooks.h"

#include "ui_main_form.h"

#include "data/board.h"
#include "data/command_state.h"
#include "data/dialog_globals.h"
#include "data/game_settings.h"
#include "data/hooks.h"
#include "data/los_settings.h"
#include "data/options.h"
#include "data/records.h"
#include "data/symbols.h"
#include "data/view_state.h"
#include "history/undo.h"
#include "los/forms/show_los_xsection_form.h"
#include "los/los_engine.h"
#include "mainwin/info_panel.h"
#include "mainwin/los_checks.h"
#include "mainwin/map_draw.h"
#include "mainwin/settings_files.h"
#include "mainwin/sounds.h"
#include "mainwin/view_geometry.h"
#include "platform/app_services.h"
#include "platform/boxes.h"
#include "play/forms/advance_turn_form.h"
#include "play/forms/edit_pool_form.h"
#include "play/forms/replay_forms.h"
#include "play/forms/unitactions.h"
#include "play/los_reveal.h"
#include "play/movement.h"
#include "players/consent.h"
#include "play/piece_actions.h"
#include "play/placement.h"
#include "play/pools.h"
#include "play/removal.h"
#include "play/reveal.h"
#include "players/visibility.h"

#include <QCursor>
#include <QMenu>
#include <QToolButton>

// Reads the history bytes. Fewer than two bytes, or 0xFE as the first byte, means nothing to undo.
// Otherwise the first two bytes give a count h[0]*250+h[1] of five-byte entries, with two bytes
// before them and two after. A record exists only if a byte lies past that span and is not 0xFE.
bool history_has_records() {
    const auto& h = game->history_stream;
    if (h.size() < 2 || h[0] == 0xFE) return false;
    // Example: h[0]=1 and h[1]=3 give 253 entries, so header = 2 + 5*253 + 2 = 1269, and the byte
    // at index 1269 is the one tested.
    const std::size_t header = 2 + 5 * (std::size_t{h[0]} * 250 + h[1]) + 2;
    return header < h.size() && h[header] != 0xFE;
}

namespace {

// The group last chosen for placing: the right button's Place Pieces places it again.
std::vector<placement_entry> last_placement;

// True only with a map loaded and the hex inside [0, hex_count). Negative or too large hex numbers
// are rejected, and the handlers below check this before touching pieces or redrawing.
bool on_board(std::int32_t hex) {
    return map_loaded() && hex >= 0 && hex < board->hex_count;
}

bool game_has_pieces() {
    return !game->piece_array.empty();
}

// The pieces of a hex the current player may see at all, in array order.
std::vector<std::int32_t> visible_pieces_in(std::int32_t hex) {
    std::vector<std::int32_t> pieces;
    // The loop stops at whichever is smaller, piece_end_index or the vector size, so it never
    // reads past the vector.
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(game->piece_array.size()));
    for (int i = 0; i < end; ++i) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        // Pieces in a pool are skipped even when their location matches, and so are pieces this
        // player may not see. The popup's Move All and Remove All therefore act only on visible
        // pieces.
        if (p.location == hex && !p.in_pool() && get_piece_visibility(i) != visibility_none)
            pieces.push_back(i);
    }
    return pieces;
}

// Each id is stored in its popup action's data and matched later by the triggered handler and by
// prepare_map_popup. Counting from 10000, the unnamed ids follow by one: remove_all 10001, add
// 10002, flip_all 10003, zoom_out 10006, redraw 10007, area_los 10010.
enum popup_item {
    popup_move_all = 10000,
    popup_remove_all,
    popup_add,
    popup_flip_all,
    popup_zoom_in = 10005,
    popup_zoom_out,
    popup_redraw,
    popup_single_los = 10009,
    popup_area_los
};

} // namespace

// Wires the map frame's mouse downs, the OK and Undo buttons and the reveal and combat menu items,
// then builds the map popup. It must run before any right click reaches prepare_map_popup or the
// popup lambda, because both dereference map_popup_.
void main_form::hook_map_clicks() {
    // Only the left and right buttons are dispatched. A press of any other button returns false
    // without acting.
    set_event_handlers(controls().mapscreen_frame, {{MouseDownEvent, [this](QObject*, event_data& e) {
                                                         if (e.button == Qt::LeftButton)
                                                             return map_click(e.pos.x(), e.pos.y());
                                                         if (e.button == Qt::RightButton)
                                                             return map_right_click(e.pos.x(), e.pos.y());
                                                         return false;
                                                     }}});
    set_event_handlers(controls().ok_button, {{ClickEvent, [this](QObject*, event_data&) {
                                                   ok_command();
                                                   return false;
                                               }}});
    set_event_handlers(controls().undo_button, {{ClickEvent, [this](QObject*, event_data&) {
                                                     undo_command();
                                                     return false;
                                                 }}});

    // The reveal and combat options of the Advanced and Preferences menus.
    set_event_handlers(menu_item(cmd::los_reveal_now), {{ClickEvent, [](QObject*, event_data&) {
                                              // The busy cursor stays on for as long as
                                              // run_los_auto_reveal runs.
                                              show_busy_cursor(true);
                                              run_los_auto_reveal();
                                              show_busy_cursor(false);
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::hide_all_but_top), {{ClickEvent, [](QObject*, event_data&) {
                                              // The game is marked modified only when
                                              // hide_all_but_top_pieces returns true.
                                              if (hide_all_but_top_pieces()) game_modified = 1;
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::range_reveal_now), {{ClickEvent, [](QObject*, event_data&) {
                                              run_range_auto_reveal();
                                              return false;
                                          }}});
    // The three auto-reveal items share one handler shape. Each lambda captures a pointer to its
    // own game_settings field, turns any nonzero value into 0 and 0 into 1, and marks the game
    // modified.
    for (const auto& item : {std::pair{cmd::reveal_moving_range, &game_settings.auto_reveal_moving_range},
                             std::pair{cmd::reveal_moving_los, &game_settings.auto_reveal_moving_los},
                             std::pair{cmd::reveal_during_combat, &game_settings.reveal_during_combat}})
        set_event_handlers(menu_item(item.first), {{ClickEvent, [flag = item.second](QObject*, event_data&) {
                                                        *flag = *flag ? 0 : 1;
                                                        game_modified = 1;
                                                        return false;
                                                    }}});
    set_event_handlers(menu_item(cmd::roll_dice_automatically), {{ClickEvent, [](QObject*, event_data&) {
                                              // Flips the bit of value 2, the same bit
                                              // refresh_play_menu_items reads for the tick. It is
                                              // stored through save_preferences at once, not
                                              // through game_modified.
                                              combat_options ^= 2;
                                              save_preferences();
                                              return false;
                                          }}});

    // The popup is parented to the window, so Qt deletes it together with the window.
    map_popup_ = new QMenu(this);
    map_popup_->setObjectName("ID_main_form_rmb_options");
    map_popup_->setToolTipsVisible(true);
    // A null text marks a separator; the id 0 paired with it is never stored.
    const std::pair<int, const char*> items[] = {{popup_move_all, "Move All Pieces"},
                                                 {popup_remove_all, "Remove All Pieces"},
                                                 {popup_add, "Add Pieces"},
                                                 {popup_flip_all, "Flip All Pieces"},
                                                 {0, nullptr},
                                                 {popup_zoom_in, "Zoom In"},
                                                 {popup_zoom_out, "Zoom Out"},
                                                 {popup_redraw, "Redraw Map/Board"},
                                                 {0, nullptr},
                                                 {popup_single_los, "Single LOS "},
                                                 {popup_area_los, "Area LOS Check"}};
    for (auto [id, text] : items) {
        if (!text) {
            map_popup_->addSeparator();
            continue;
        }
        map_popup_->addAction(text)->setData(id);
    }
    // The hex comes from popup_hex_, which prepare_map_popup set when this popup was opened, so
    // every item acts on the hex that was right-clicked.
    connect(map_popup_, &QMenu::triggered, this, [this](QAction* a) {
        const int id = a->data().toInt();
        const std::int32_t hex = popup_hex_;
        switch (id) {
        case popup_move_all: {
            if (!on_board(hex)) break;
            const auto pieces = visible_pieces_in(hex);
            // The path is reset and the hex redrawn only when at least one piece was taken up.
            // Putting location_end at move_path[0] is the same reset that ok_command does.
            if (take_up_for_move(pieces) > 0) {
                move_path[0] = location_end;
                redraw_hex(hex);
            }
            break;
        }
        case popup_add:
            if (on_board(hex)) {
                place_new_pieces(hex, false);
                redraw_hex(hex);
            }
            break;
        case popup_remove_all:
            if (on_board(hex)) {
                remove_pieces_from_board(visible_pieces_in(hex));
                redraw_hex(hex);
            }
            break;
        case popup_flip_all:
            if (on_board(hex)) {
                // Every piece standing there, whatever the player may see of it.
                std::vector<std::int32_t> all;
                const int end =
                    std::min<int>(game->piece_end_index, static_cast<int>(game->piece_array.size()));
                for (int i = 0; i < end; ++i)
                    if (game->piece_array[static_cast<std::size_t>(i)].location == hex &&
                        !game->piece_array[static_cast<std::size_t>(i)].in_pool())
                        all.push_back(i);
                // Without flip_pieces_hook nothing is flipped, but the hex is still redrawn.
                if (flip_pieces_hook) flip_pieces_hook(all, true);
                redraw_hex(hex);
            }
            break;
        case popup_zoom_in:
            zoom_in_command();
            // Passes the point inside the map frame where the popup was opened, recorded by the
            // popup lambda in map_right_click.
            zoom_click(popup_point_.x(), popup_point_.y());
            break;
        case popup_zoom_out:
            zoom_out_command();
            break;
        case popup_redraw:
            view_refresh();
            break;
        case popup_single_los:
        case popup_area_los:
            start_los_check_at(hex, id == popup_single_los);
            break;
        default:
            break;
        }
        // Every item, including Redraw and items that did nothing, ends here, so the buttons and
        // status line follow whatever mode the item left.
        end_map_operation();
    });
}

// The dice item's tick is refreshed on every call. The reveal and line-of-sight items are
// refreshed only when the game has pieces and classes and the view is ready; otherwise they keep
// their previous state.
void main_form::refresh_play_menu_items() {
    menu_item(cmd::roll_dice_automatically)->setCheckable(true);
    menu_item(cmd::roll_dice_automatically)->setChecked((combat_options & 2) != 0);
    if (!game_has_pieces() || game->class_array.empty() || !view_ready) return;
    const bool hidden = game_uses_hidden_pieces();
    // Greys or enables the item with its tip, ticks it from the flag and appends the state to its
    // title. For example, reveal_during_combat = 1 gives "Auto-Reveal &During Combat: ON".
    auto toggle = [&](int id, bool enabled, std::uint8_t flag, const char* text, const char* why_not) {
        QAction* a = menu_item(id);
        enable_command(a, enabled, why_not);
        a->setCheckable(true);
        a->setChecked(flag != 0);
        a->setText(QString(text) + (flag ? ": ON" : ": OFF"));
    };
    enable_command(menu_item(cmd::range_reveal_now), hidden, why_no_reveal);
    // Without hidden pieces, both range items are only greyed; their ticks and titles keep
    // whatever they last showed.
    if (hidden) {
        toggle(cmd::reveal_moving_range, true, game_settings.auto_reveal_moving_range, "Auto-Reveal When &Moving (Range)", why_no_reveal);
        toggle(cmd::reveal_during_combat, true, game_settings.reveal_during_combat, "Auto-Reveal &During Combat", why_no_reveal);
    } else {
        enable_command(menu_item(cmd::reveal_moving_range), false, why_no_reveal);
        enable_command(menu_item(cmd::reveal_during_combat), false, why_no_reveal);
    }
    // This item's tick and title are updated even while it is greyed for lack of elevations.
    toggle(cmd::reveal_moving_los, game_settings.use_elevations != 0, game_settings.auto_reveal_moving_los,
           "Auto-Reveal When Moving (L&OS)", why_no_line_of_sight);
    enable_command(menu_item(cmd::los_reveal_now), game_settings.use_elevations != 0, why_no_line_of_sight);
}

// Remembers the hex for the triggered handler. The three piece commands are enabled only when the
// hex is on the board and holds a visible piece, and the LOS items only with elevations in use.
// Add Pieces and Redraw are never changed here.
void main_form::prepare_map_popup(std::int32_t hex) {
    popup_hex_ = hex;
    const bool pieces = on_board(hex) && !visible_pieces_in(hex).empty();
    for (QAction* a : map_popup_->actions()) {
        switch (a->data().toInt()) {
        case popup_move_all:
        case popup_remove_all:
        case popup_flip_all:
            a->setEnabled(pieces);
            break;
        case popup_single_los:
        case popup_area_los:
            enable_command(a, game_settings.use_elevations != 0, why_no_line_of_sight);
            break;
        case popup_zoom_out:
            // Zoom Out is enabled above level 0 and Zoom In below level 2, which keeps zoom_level
            // within 0..2 through the popup.
            a->setEnabled(zoom_level > 0);
            break;
        case popup_zoom_in:
            a->setEnabled(zoom_level < 2);
            break;
        default:
            break;
        }
    }
}

// The mouse position is stored before anything else. The zoom-click mode is handled before any hex
// lookup, and clicked_hex is set even when the click falls off the board. Modes without a case
// fall through to the card or piece actions below.
bool main_form::map_click(int x, int y) {
    map_just_redrawn = 0;
    map_mouse_x = x;
    map_mouse_y = y;
    if (operation_mode == op_mode::zoom_click) return zoom_click(x, y);
    const std::int32_t hex = point_to_hex(x, y);
    clicked_hex = hex;
    if (!on_board(hex)) return false;
    switch (operation_mode) {
    case op_mode::moving:
        // OK and Undo are enabled only when add_path_step accepts the hex.
        if (add_path_step(hex)) {
            controls().ok_button->setEnabled(true);
            controls().undo_button->setEnabled(true);
        }
        return false;
    case op_mode::placing:
        // The group chosen goes onto each hex clicked.
        if (create_placement_pieces(hex, false) > 0) {
            redraw_hex(hex);
            controls().ok_button->setEnabled(true);
            // In placing mode, ok_command opens add_pieces_command again, so with this preference
            // set each placement is followed by the choice of a new group.
            if (place_again_after_placing) ok_command();
        }
        return false;
    case op_mode::placing_from_pool:
        pool_mode_click(hex);
        return false;
    case op_mode::los_spotter:
    case op_mode::los_area:
    case op_mode::los_target:
        los_mode_click(hex);
        return false;
    case op_mode::card_from_deck:
    case op_mode::card_from_hand:
        if (map_mode_click_hook) map_mode_click_hook(operation_mode, hex);
        return false;
    default:
        break;
    }
    if (!game_has_pieces()) return false;
    // A hex holding any card opens the card popup through its hook. Only a hex without cards opens
    // the piece actions.
    if (count_cards_in_hex(hex) > 0) {
        set_status_text(status_text::card_action);
        if (card_popup_hook) card_popup_hook(hex);
    } else {
        open_piece_actions(hex);
    }
    // The actions just opened may have changed operation_mode, so it is read again here. In
    // combat, Undo is enabled only when either combat list has a first entry.
    if (operation_mode == op_mode::moving) {
        controls().ok_button->setEnabled(true);
        controls().undo_button->setEnabled(false);
        set_status_text(status_text::moving);
    } else if (operation_mode == op_mode::combat) {
        controls().ok_button->setEnabled(true);
        controls().undo_button->setEnabled(attacker_list[0] != -1 || defender_list[0] != -1);
        set_status_text(status_text::combat);
    }
    redraw_hex(hex);
    return false;
}

bool main_form::map_right_click(int x, int y) {
    map_just_redrawn = 0;
    map_mouse_x = x;
    map_mouse_y = y;
    const std::int32_t hex = point_to_hex(x, y);
    // In moving or combat mode, a right click finishes the operation through ok_command. A move
    // with no steps yet first tries the clicked on-board hex as its one step.
    if (operation_mode == op_mode::moving || operation_mode == op_mode::combat) {
        if (operation_mode == op_mode::moving && path_step_count() == 0 && on_board(hex)) add_path_step(hex);
        ok_command();
        return false;
    }
    // Records the point in map frame coordinates for the popup's Zoom In and shows the menu at the
    // matching screen position.
    auto popup = [&] {
        prepare_map_popup(hex);
        popup_point_ = QPoint(x, y);
        map_popup_->popup(controls().mapscreen_frame->mapToGlobal(QPoint(x, y)));
    };
    // Any right-button mode without a case falls back to the popup.
    switch (rmb_mode) {
    case right_button::move: {
        if (!on_board(hex)) {
            popup();
            break;
        }
        // The first piece of the hex the player may see.
        std::vector<std::int32_t> first;
        const int end = std::min<int>(game->piece_end_index, static_cast<int>(game->piece_array.size()));
        // The loop stops at the first visible piece, the one with the lowest index, so only that
        // piece is taken up and the rest of the stack stays.
        for (int i = 0; i < end && first.empty(); ++i) {
            const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
            if (p.location == hex && !p.in_pool() && get_piece_visibility(i) != visibility_none)
                first.push_back(i);
        }
        if (first.empty()) {
            popup();
            break;
        }
        take_up_for_move(first);
        move_path[0] = location_end;
        redraw_hex(hex);
        end_map_operation();
        break;
    }
    case right_button::zoom:
        // Repeated right clicks zoom in from 0 to 1 to 2, each time at the click; at level 2 a
        // click zooms out instead.
        if (zoom_level >= 2) {
            zoom_out_command();
        } else {
            zoom_in_command();
            zoom_click(x, y);
        }
        break;
    case right_button::single_los:
    case right_button::area_los:
        // Without elevations no LOS check can run, so the popup appears instead, with its LOS
        // items greyed.
        if (!game_settings.use_elevations) {
            popup();
            break;
        }
        // The running operation ends before a line of sight check takes the clicks.
        if (operation_mode == op_mode::placing || operation_mode == op_mode::placing_from_pool || operation_mode == op_mode::card_from_deck || operation_mode == op_mode::card_from_hand) {
            operation_mode = op_mode::normal;
            end_map_operation();
        }
        start_los_check_at(hex, rmb_mode == right_button::single_los);
        break;
    case right_button::redraw:
        view_refresh();
        break;
    case right_button::place:
        // The last group chosen, once more, at this hex.
        if (on_board(hex) && !last_placement.empty()) {
            // The saved group is copied into placement_list only for this one call and then
            // cleared again, so no later mode finds it filled.
            placement_list = last_placement;
            create_placement_pieces(hex, false);
            placement_list.clear();
            redraw_hex(hex);
        }
        // The hook runs for any on-board hex, whether or not a group was placed.
        if (on_board(hex) && right_button_mode_hook) right_button_mode_hook(rmb_mode, hex);
        break;
    default:
        popup();
        break;
    }
    return false;
}

// A move is finished and the unit info box repainted; a combat marks the game modified only when
// resolve_combat returns true. Placing returns early, after greying OK, to pick another group, so
// the placing mode survives. Every other path resets the path, the selection and both combat lists
// and returns to normal mode.
void main_form::ok_command() {
    map_just_redrawn = 0;
    if (operation_mode == op_mode::moving) {
        finish_move();
        ui_->unit_info_box->update();
    } else if (operation_mode == op_mode::combat) {
        if (resolve_combat()) game_modified = 1;
    } else if (operation_mode == op_mode::placing) {
        ui_->ok_button->setEnabled(false);
        add_pieces_command();
        return;
    }
    operation_mode = op_mode::normal;
    move_path[0] = location_end;
    selected_pieces[0] = -1;
    attacker_list[0] = -1;
    defender_list[0] = -1;
    combat_click_side = 0;
    combat_last_added = 0;
    ui_->ok_button->setEnabled(false);
    end_map_operation();
    set_status_text(status_text::normal);
}

// In moving mode only the last path step is undone, and Undo greys once no step is left. In combat
// the selection is undone, and the mode ends when both lists are empty. Any other mode undoes the
// last recorded action and then refreshes the buttons.
void main_form::undo_command() {
    map_just_redrawn = 0;
    if (operation_mode == op_mode::moving) {
        play_delete_sound();
        undo_path_step();
        if (path_step_count() == 0) ui_->undo_button->setEnabled(false);
    } else if (operation_mode == op_mode::combat) {
        play_delete_sound();
        undo_combat_selection();
        if (attacker_list[0] == -1 && defender_list[0] == -1) {
            operation_mode = op_mode::normal;
            end_map_operation();
        }
    } else {
        play_delete_sound();
        undo_last_action(undo_agreed);
        end_map_operation();
    }
}

void main_form::end_map_operation() {
    // With no map loaded or no pieces in the game, the buttons are left as they are.
    if (!map_loaded() || !game_has_pieces()) return;
    auto& ui = *ui_;
    ui.open_button->setEnabled(true);
    ui.save_button->setEnabled(true);
    set_zoom_buttons();
    // Every common button is enabled first; the cases below then narrow this by mode. Modes
    // without a case, such as placing or the LOS modes, keep everything enabled.
    for (QToolButton* b : {ui.roll_die_button, ui.comment_button, ui.cycle_button, ui.new_button,
                           ui.goto_button, ui.ScreenShot, ui.undo_button, ui.ok_button})
        b->setEnabled(true);
    switch (operation_mode) {
    case op_mode::normal:
        // In normal mode Undo is enabled only when the history holds a record after its header
        // snapshot.
        ui.undo_button->setEnabled(history_has_records());
        ui.ok_button->setEnabled(false);
        set_status_text(status_text::normal);
        break;
    case op_mode::zoom_click:
        ui.ok_button->setEnabled(false);
        set_status_text(status_text::zoom_in);
        break;
    case op_mode::moving:
        ui.undo_button->setEnabled(path_step_count() > 0);
        set_status_text(status_text::moving);
        break;
    case op_mode::combat:
        // In combat, Undo follows whether a first piece is selected.
        ui.undo_button->setEnabled(selected_pieces[0] != -1);
        set_status_text(status_text::combat);
        break;
    case op_mode::placing_from_pool:
        // Pool placement shows gen_3 alone among the three gen buttons and disables the buttons
        // that would start or confirm another operation.
        ui.gen_1->setVisible(false);
        ui.gen_2->setVisible(false);
        ui.gen_3->setVisible(true);
        ui.gen_3->setEnabled(true);
        for (QToolButton* b : {ui.cycle_button, ui.new_button, ui.ok_button, ui.undo_button})
            b->setEnabled(false);
        set_status_text(status_text::placing_from_pool);
        break;
    case op_mode::card_from_deck:
    case op_mode::card_from_hand:
        for (QToolButton* b :
             {ui.undo_button, ui.ok_button, ui.zoom_in_button, ui.cycle_button, ui.new_button})
            b->setEnabled(false);
        set_status_text(operation_mode == op_mode::card_from_deck ? status_text::card_from_deck : status_text::card_from_hand);
        break;
    default:
        break;
    }
}

// set_hex_screen_pos fills hex_screen_x and hex_screen_y with the hex's position in the map frame.
// The pointer goes there plus half the hex size for the current zoom, clamped to 0..2. For
// example, size 40 at (100,60) gives frame point (120,80), which is then mapped to screen
// coordinates.
void main_form::move_pointer_to_hex(std::int32_t hex) {
    if (!on_board(hex)) return;
    set_hex_screen_pos(hex);
    const int s = symbols->hex_size_by_zoom[std::clamp(zoom_level, 0, 2)];
    QCursor::setPos(
        controls().mapscreen_frame->mapToGlobal(QPoint(hex_screen_x + s / 2, hex_screen_y + s / 2)));
}

void main_form::edit_pools(bool new_pool) {
    const std::int32_t before = operation_mode;
    // The editor's list is the pieces picked to place: unless a pool placement goes on, it starts
    // empty, whatever an earlier placement left in it.
    if (operation_mode != op_mode::placing_from_pool) placement_list.clear();
    // The form may change operation_mode and placement_list; both are read again afterwards.
    run_edit_pool_form(new_pool);
    // Closed without pieces to place: no pool placement goes on.
    if (operation_mode == op_mode::placing_from_pool && placement_list.empty()) operation_mode = op_mode::normal;
    // The buttons are refreshed whenever pool placement is running or the form changed the mode.
    if (operation_mode == op_mode::placing_from_pool || operation_mode != before) end_map_operation();
}

void main_form::pool_mode_click(std::int32_t hex) {
    // The pool number is read before any placement, and that saved number is what decides
    // afterwards whether the pool still holds pieces.
    const int pool = pool_preselection;
    if (place_listed_pool_pieces(hex) > 0) redraw_hex(hex);
    placement_list.clear();
    if (!pool_holds_pieces(pool)) {
        operation_mode = op_mode::normal;
        end_map_operation();
    }
    // The editor reopens after every click, so each click places the listed pieces and returns to
    // the editor.
    edit_pools();
}

void main_form::stop_pool_placement() {
    // Setting normal mode first makes edit_pools open with an empty list, since it clears the list
    // unless pool placement is running.
    placement_list.clear();
    operation_mode = op_mode::normal;
    end_map_operation();
    edit_pools();
}

// The hex is passed to los_mode_click as the first click of the new check. A single check starts
// by taking it as the spotter; an area check runs straight away.
void main_form::start_los_check_at(std::int32_t hex, bool single) {
    if (!on_board(hex)) return;
    if (single) {
        // A spotter left from the last check gives way to this hex.
        if (operation_mode == op_mode::los_target && los_check.spotter_hex >= 0) {
            const std::int32_t old = los_check.spotter_hex;
            los_check.spotter_hex = -1;
            redraw_hex(old);
        }
        operation_mode = op_mode::los_spotter;
        los_check.check_type = 1;
    } else {
        operation_mode = op_mode::los_area;
        los_check.check_type = 2;
    }
    los_mode_click(hex);
}

void main_form::los_mode_click(std::int32_t hex) {
    if (!on_board(hex)) return;
    if (operation_mode == op_mode::los_area) {
        // In an area check one hex is both spotter and target. After the check and a 500 ms pause,
        // No turns a positive check_type negative, and a negative type ends the mode. Yes keeps
        // los_area, so the next click starts another area check.
        los_check.spotter_hex = los_check.target_hex = hex;
        redraw_hex(hex);
        run_area_los_check();
        wait_ms(500);
        if (message_box("Check Another LOS?", "Would you like to check another area LOS?",
                        box_buttons::yes_no, box_icon::question) == box_answer::no &&
            los_check.check_type > 0)
            los_check.check_type = -los_check.check_type;
        if (los_check.check_type < 0) {
            operation_mode = op_mode::normal;
            redraw_hex(hex);
            set_status_text(status_text::normal);
        } else {
            set_status_text(status_text::los_spotter);
        }
        return;
    }
    // Until both hexes are known, the mode waits for the missing one. For example, spotter 12 and
    // target -1 give los_target, so the next click sets the target.
    if (operation_mode == op_mode::los_spotter)
        los_check.spotter_hex = hex;
    else
        los_check.target_hex = hex;
    redraw_hex(hex);
    if (los_check.spotter_hex < 0 || los_check.target_hex < 0) {
        operation_mode = los_check.spotter_hex < 0 ? op_mode::los_spotter : op_mode::los_target;
        set_status_text(status_text::los_spotter);
        return;
    }
    run_single_check();
}

void main_form::run_single_check() {
    const std::int32_t spotter = los_check.spotter_hex, target = los_check.target_hex;
    check_line_of_sight(spotter, target, los_check.spotter_height, los_check.target_height, true, true);
    const int choice = run_show_los_xsection_form();
    // What goes on, settled before the map is drawn again: the redraw takes away the sight line
    // and every mark no longer wanted.
    los_check.spotter_hex = choice == 4 || choice == 6 ? -1 : spotter;
    los_check.target_hex = choice == 2 || choice == 6 ? -1 : target;
    if (choice == 2) {
        operation_mode = op_mode::los_target;
    } else if (choice == 4 || choice == 6) {
        operation_mode = op_mode::los_spotter;
    } else {
        los_check.spotter_hex = los_check.target_hex = -1;
        if (los_check.check_type > 0) los_check.check_type = -los_check.check_type;
        operation_mode = op_mode::normal;
    }
    // The whole map is redrawn, not single hexes, because the sight line spans many hexes.
    redraw_map();
    if (operation_mode != op_mode::normal) {
        set_status_text(status_text::los_spotter);
        return;
    }
    end_map_operation();
}

void main_form::show_all_replay() {
    auto& ui = *ui_;
    // These buttons stay disabled while the replay and the question run. Afterwards all of them
    // are enabled again, and end_map_operation narrows them by mode.
    const std::vector<QToolButton*> buttons = {
        ui.open_button,     ui.save_button,    ui.zoom_in_button, ui.zoom_out_button, ui.redraw_button,
        ui.roll_die_button, ui.comment_button, ui.cycle_button,   ui.undo_button,     ui.new_button,
        ui.goto_button,     ui.ScreenShot,     ui.ok_button};
    for (QToolButton* b : buttons)
        b->setEnabled(false);
    view_replay();
    if (message_box(
            "Further Actions",
            "Do you want to clear the replay and/or reset \n\rpiece flags, or adjust the current turn?",
            box_buttons::yes_no, box_icon::question) == box_answer::yes) {
        edit_index = 1;
        run_advance_turn_form(edit_index);
    }
    set_status_text(status_text::normal);
    for (QToolButton* b : buttons)
        b->setEnabled(true);
    end_map_operation();
}

void main_form::add_pieces_command() {
    // Nothing changes when classes_to_place returns false. Otherwise placing mode starts with an
    // empty list, which placement_form_hook fills. Without that hook, or when it leaves the list
    // empty, the mode returns to normal.
    if (!classes_to_place()) return;
    operation_mode = op_mode::placing;
    placement_target = 63000;
    placement_pool = -1;
    placement_list.clear();
    if (placement_form_hook) placement_form_hook();
    if (!placement_list.empty()) {
        // The chosen group is kept in last_placement for the right button's Place mode.
        last_placement = placement_list;
        ui_->ok_button->setEnabled(true);
        set_status_text(status_text::placing_stack);
    } else {
        operation_mode = op_mode::normal;
        set_status_text(status_text::normal);
    }
}
