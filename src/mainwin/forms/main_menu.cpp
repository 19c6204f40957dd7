/*
 * Turns a static table of menu entries into a Qt menu bar and returns maps from ids to the menus
 * and actions it made. build_main_menu walks main_command table in order: an entry with a negative
 * id becomes a sub-menu, any other entry becomes an action under its parent, or on the bar itself
 * when the parent is 0. Parents are looked up in the menus already built, so every sub-menu row
 * must come before the rows that name it as parent. Separators come only from gaps between
 * consecutive command ids within one sub-menu, so the order of rows and the spacing of ids in cmd
 * together set the menu layout.
 */
#include "main_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

// Returns the one shared table; callers get a reference and never a copy.
const std::vector<menu_command>& main_menu_commands() {
    // Built once, on the first call, and kept for the rest of the program. Row order is load
    // order: each sub-menu row precedes its children, and within a sub-menu the command ids rise,
    // which the separator rule relies on.
    static const std::vector<menu_command> table = {
        {menu_file, "&File", "", 0},
        {cmd::new_game, "&New Game...", "Ctrl+N", menu_file},
        {cmd::open_game, "&Open...", "Ctrl+O", menu_file},
        {cmd::save, "&Save", "Ctrl+S", menu_file},
        {cmd::save_as, "Save &As...", "Ctrl+A", menu_file},
        {cmd::exit, "E&xit", "Ctrl+Q", menu_file},
        {cmd::recent_game_1, "file1", "", menu_file},
        {cmd::recent_game_2, "file2", "", menu_file},
        {cmd::recent_game_3, "file3", "", menu_file},
        {cmd::recent_game_4, "file4", "", menu_file},
        {cmd::recent_game_5, "file5", "", menu_file},
        {menu_edit, "&Edit", "", 0},
        {cmd::edit_players, "P&layers", "", menu_edit},
        {cmd::edit_classes, "&Classes", "", menu_edit},
        {cmd::edit_pools, "&Pools", "", menu_edit},
        {cmd::edit_flip_definitions, "&Flip Definitions", "", menu_edit},
        {cmd::edit_stack_symbols, "&Stack Symbols", "", menu_edit},
        {menu_new, "&New", "", 0},
        {cmd::new_player, "P&layer", "", menu_new},
        {cmd::new_class, "&Class", "", menu_new},
        {cmd::new_pieces, "&Pieces", "", menu_new},
        {cmd::new_force_pool, "&Force Pool", "", menu_new},
        {command_facing, "Fa&cing", "", 0},
        {menu_replay, "&Replay", "", 0},
        {cmd::replay_show_all, "Show &All", "", menu_replay},
        {cmd::clear_replay, "&Clear Replay", "", menu_replay},
        {menu_game, "&Game", "", 0},
        {cmd::next_turn, "&Next Turn / Set Turn", "", menu_game},
        {cmd::edit_turn_names, "&Edit Turn Names", "", menu_game},
        {menu_display_options, "Map/Board Display Options", "", menu_game},
        {menu_symbols_per_hex, "Symbols Per Hex", "", menu_display_options},
        {menu_zoom_1, "Zoom 1", "", menu_symbols_per_hex},
        {cmd::zoom_1_inside_hex, "1 (Inside Hex)", "", menu_zoom_1},
        {cmd::zoom_1_centred, "1 (Centered)", "", menu_zoom_1},
        {cmd::zoom_1_four_per_hex, "4 per Hex", "", menu_zoom_1},
        {cmd::zoom_1_overlay_stack, "Overlay Stack on Pieces", "", menu_zoom_1},
        {menu_zoom_2, "Zoom 2", "", menu_symbols_per_hex},
        {cmd::zoom_2_inside_hex, "1 (Inside Hex)", "", menu_zoom_2},
        {cmd::zoom_2_centred, "1 (Centered)", "", menu_zoom_2},
        {cmd::zoom_2_four_per_hex, "4 per Hex", "", menu_zoom_2},
        {cmd::zoom_2_overlay_stack, "Overlay Stack on Pieces", "", menu_zoom_2},
        {menu_zoom_3, "Zoom 3", "", menu_symbols_per_hex},
        {cmd::zoom_3_inside_hex, "1 (Inside Hex)", "", menu_zoom_3},
        {cmd::zoom_3_centred, "1 (Centered)", "", menu_zoom_3},
        {cmd::zoom_3_four_per_hex, "4 per Hex", "", menu_zoom_3},
        {cmd::zoom_3_overlay_stack, "Overlay Stack on Pieces", "", menu_zoom_3},
        {cmd::grid_display, "&Grid Display", "", menu_display_options},
        {cmd::show_hexlines, "Show Hexlines", "", menu_display_options},
        {cmd::show_hexsides, "Show Hexsides", "", menu_display_options},
        {cmd::show_placenames, "Show Placenames", "", menu_display_options},
        {cmd::show_pieces, "Show Pieces", "", menu_display_options},
        {cmd::show_markers, "Show Markers", "", menu_display_options},
        {cmd::draw_entire_screen, "Draw Entire Screen on Any Redraw", "", menu_display_options},
        {cmd::class_on_top, "Put Class on Top in Hexes", "", menu_display_options},
        {cmd::piece_status_dots, "Piece Status Dots", "", menu_display_options},
        {cmd::sound_on, "&Sound On", "", menu_game},
        {cmd::sound_off, "S&ound Off", "", menu_game},
        {cmd::fast_draw_on, "&Fast Draw On", "", menu_game},
        {cmd::fast_draw_off, "Fast &Draw Off", "", menu_game},
        {cmd::auto_save, "&Auto-Save", "", menu_game},
        {cmd::combat_summary_values, "Combat: Set Summary &Values ", "", menu_game},
        {cmd::scroll_jump_size, "Set Scroll &Jump Size", "", menu_game},
        {cmd::log_in_as_another_player, "&Log-In as Another Player", "", menu_game},
        {menu_rmb_options, "Right Mouse Button Options", "", menu_game},
        {cmd::right_button_normal, "Normal", "", menu_rmb_options},
        {cmd::right_button_move, "Move Pieces", "", menu_rmb_options},
        {cmd::right_button_place, "Place Pieces", "", menu_rmb_options},
        {cmd::right_button_zoom, "Zoom In/Out", "", menu_rmb_options},
        {cmd::right_button_redraw, "Redraw Map", "", menu_rmb_options},
        {cmd::right_button_single_los, "Single LOS Check", "", menu_rmb_options},
        {cmd::right_button_area_los, "Area LOS Check", "", menu_rmb_options},
        {menu_info_pages, "&Info-Pages", "", 0},
        {cmd::info_page_0, "&0: Empty", "", menu_info_pages},
        {cmd::info_page_1, "&1: Empty", "", menu_info_pages},
        {cmd::info_page_2, "&2: Empty", "", menu_info_pages},
        {cmd::info_page_3, "&3: Empty", "", menu_info_pages},
        {cmd::info_page_4, "&4: Empty", "", menu_info_pages},
        {cmd::info_page_5, "&5: Empty", "", menu_info_pages},
        {cmd::info_page_6, "&6: Empty", "", menu_info_pages},
        {cmd::info_page_7, "&7: Empty", "", menu_info_pages},
        {cmd::info_page_8, "&8: Empty", "", menu_info_pages},
        {cmd::info_page_9, "&9: Empty", "", menu_info_pages},
        {cmd::scale_bitmaps_to_fit, "Scale Bitmaps to Fit", "", menu_info_pages},
        {menu_printouts, "&Printouts", "", 0},
        {cmd::print_screen, "This &Screen", "", menu_printouts},
        {cmd::print_board, "Entire Game &Board ", "", menu_printouts},
        {cmd::print_pieces, "&Pieces", "", menu_printouts},
        {cmd::print_classes, "&Classes", "", menu_printouts},
        {cmd::print_piece_totals, "&Total Pieces On-Board", "", menu_printouts},
        {menu_advanced, "&Advanced", "", 0},
        {cmd::import_classes_from_text, "&Import Class Data (from Database)", "", menu_advanced},
        {cmd::import_from_game, "Import Class/Unit Data (other Game)", "", menu_advanced},
        {cmd::resize_board, "Resi&ze Board/Playing Area", "", menu_advanced},
        {cmd::range_reveal_now, "Run (Range) Auto-&Reveal Now", "", menu_advanced},
        {cmd::los_reveal_now, "Run (LOS) &Auto-Reveal Now", "", menu_advanced},
        {cmd::reveal_moving_range, "Auto-Reveal When &Moving (Range)", "", menu_advanced},
        {cmd::reveal_moving_los, "Auto-Reveal When Moving (L&OS)", "", menu_advanced},
        {cmd::reveal_during_combat, "Reveal Pieces &During Combat", "", menu_advanced},
        {cmd::hide_all_but_top, "Hide All But Top Pieces (one time only)", "", menu_advanced},
        {cmd::use_elevations, "Use &Elevations", "", menu_advanced},
        {cmd::los_terrain_values, "LOS: Set &Terrain Values", "", menu_advanced},
        {cmd::los_characteristics, "LOS: Set &Characteristics", "", menu_advanced},
        {cmd::check_los, "Check &Line Of Sight (LOS)", "", menu_advanced},
        {cmd::player_alliances, "Set Player Alliances", "", menu_advanced},
        {menu_cards, "Car&ds", "", 0},
        {cmd::decks, "&Decks", "", menu_cards},
        {cmd::hands, "&Hand", "", menu_cards},
        {cmd::remove_hands_and_decks, "&Remove Hands and Decks", "", menu_cards},
        {menu_preferences, "Preference&s", "", 0},
        {cmd::ask_place_from_pools, "Ask: Place &From Pools", "", menu_preferences},
        {cmd::ask_remove_to_pool, "Ask: Remove &To Pool", "", menu_preferences},
        {cmd::auto_place_from_pool, "Auto-&Place Pieces From Pool", "", menu_preferences},
        {cmd::auto_remove_to_pool, "Auto-R&emove Pieces To Pool", "", menu_preferences},
        {cmd::sort_classes_alphabetically, "Sort &Classes Alphabetically", "", menu_preferences},
        {cmd::roll_dice_automatically, "Combat: &Roll Dice Automatically", "", menu_preferences},
        {cmd::default_comment_to_text, "Default Comment to Te&xt", "", menu_preferences},
        {cmd::form_background_colour, "&Set Form Background Color", "", menu_preferences},
        {cmd::file_folders, "File &Directories/Folders", "", menu_preferences},
        {cmd::resizable_forms, "Resizable Forms", "", menu_preferences},
        {menu_help, "&Help", "", 0},
        {cmd::help_index, "Help &Index", "", menu_help},
        {cmd::help_manual, "Complete &Manual", "", menu_help},
        {cmd::about, "&About", "", menu_help},
    };
    // Sub-menus and commands share the one vector; only the sign of the id tells them apart.
    return table;
}

// Each call adds a full new set of menus and actions to bar; the returned maps cover only what
// this call added.
built_menu build_main_menu(QMenuBar* bar) {
    built_menu built;
    // Holds command ids only, never sub-menu ids, so a nested sub-menu between two commands does
    // not count as the last entry. In the Game menu, next_turn 1032 and edit_turn_names 1033 are
    // followed by the display-options sub-menu and then sound_on 1069; 1069 is compared with 1033
    // and gets a separator.
    std::map<int, int> last_id_in_menu; // the last command id placed in each sub-menu
    for (const menu_command& c : main_menu_commands()) {
        // Every sub-menu id in main_menu_id is below 0 and every command id in cmd is above 1000.
        if (c.id < 0) {
            QMenu* menu = nullptr;
            if (c.parent == 0) {
                menu = bar->addMenu(QString::fromLatin1(c.text));
                built.bar_entries.push_back(menu->menuAction());
            } else {
                // at() throws std::out_of_range when the parent sub-menu has not been built yet,
                // which is why a parent's row must come earlier in the table.
                menu = built.menus.at(c.parent)->addMenu(QString::fromLatin1(c.text));
            }
            // The object name drops the mnemonic ampersand, so "&File" is named "File" while
            // "Map/Board Display Options" keeps its text as it is.
            menu->setObjectName(QString::fromLatin1(c.text).remove('&'));
            // A repeated sub-menu id would replace the earlier entry here, and later children
            // would go to the newer menu.
            built.menus[c.id] = menu;
            continue;
        }
        QAction* action = nullptr;
        // command_facing is the one command row with parent 0, so it sits on the bar as a plain
        // action beside the top-level menus.
        if (c.parent == 0) {
            action = bar->addAction(QString::fromLatin1(c.text));
            built.bar_entries.push_back(action);
        } else {
            QMenu* menu = built.menus.at(c.parent);
            // Empty for the first command of a sub-menu, so no menu ever opens with a separator.
            auto last = last_id_in_menu.find(c.parent);
            // A separator goes in only where the id jumps by more than one. In File, new_game 1001
            // then open_game 1003 gives a separator, save 1005 gives another, save_as 1006 none,
            // exit 1008 one, and recent_game_1 1010 one; 1011 to 1014 add none. An id equal to or
            // below the last one never adds a separator.
            if (last != last_id_in_menu.end() && c.id > last->second + 1) menu->addSeparator();
            // Updated after the check, so each command is compared with the one just before it in
            // the same sub-menu.
            last_id_in_menu[c.parent] = c.id;
            action = menu->addAction(QString::fromLatin1(c.text));
        }
        // The command id rides on the action, so whatever handles a triggered QAction can read the
        // id back from its data.
        action->setData(c.id);
        // An empty shortcut string starts with its terminating zero, so the test skips it; text
        // such as "Ctrl+N" is parsed by QKeySequence.
        if (*c.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
        // Keyed by command id; a repeated id would leave the earlier action in its menu but
        // reachable only through the menu, not through this map.
        built.items[c.id] = action;
    }
    return built;
}
