// The main menu as data: command id, text, shortcut and the sub-menu it belongs to.
#pragma once

#include <map>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

struct menu_command {
    int id; // command id; sub-menus have ids below 0
    const char* text;
    const char* shortcut; // "" = none
    int parent;           // id of the sub-menu holding it; 0 = the menu bar
};

const std::vector<menu_command>& main_menu_commands();

struct built_menu {
    std::map<int, QAction*> items;     // by command id
    std::map<int, QMenu*> menus;       // by sub-menu id
    std::vector<QAction*> bar_entries; // the menu bar's own entries in order
};

// Builds the menu bar from the table. Where command ids skip within a menu, a separator goes.
built_menu build_main_menu(QMenuBar* bar);

// Sub-menu ids of the menu bar.
enum main_menu_id {
    menu_file = -1,
    menu_edit = -2,
    menu_new = -3,
    menu_replay = -4,
    menu_game = -5,
    menu_info_pages = -6,
    menu_printouts = -7,
    menu_advanced = -8,
    menu_cards = -9,
    menu_preferences = -10,
    menu_help = -11,
    menu_display_options = -20,
    menu_symbols_per_hex = -21,
    menu_zoom_1 = -22,
    menu_zoom_2 = -23,
    menu_zoom_3 = -24,
    menu_rmb_options = -25,
};
// The commands by name; the ids are the resource's own.
namespace cmd {
enum : int {
    new_game = 1001,
    open_game = 1003,
    save = 1005,
    save_as = 1006,
    exit = 1008,
    recent_game_1 = 1010,
    recent_game_2 = 1011,
    recent_game_3 = 1012,
    recent_game_4 = 1013,
    recent_game_5 = 1014,
    edit_players = 1016,
    edit_classes = 1017,
    edit_pools = 1018,
    edit_flip_definitions = 1019,
    edit_stack_symbols = 1020,
    new_player = 1022,
    new_class = 1023,
    new_pieces = 1024,
    new_force_pool = 1025,
    replay_show_all = 1028,
    clear_replay = 1030,
    next_turn = 1032,
    edit_turn_names = 1033,
    zoom_1_inside_hex = 1038,
    zoom_1_centred = 1039,
    zoom_1_four_per_hex = 1040,
    zoom_1_overlay_stack = 1042,
    zoom_2_inside_hex = 1044,
    zoom_2_centred = 1045,
    zoom_2_four_per_hex = 1046,
    zoom_2_overlay_stack = 1048,
    zoom_3_inside_hex = 1050,
    zoom_3_centred = 1051,
    zoom_3_four_per_hex = 1052,
    zoom_3_overlay_stack = 1054,
    grid_display = 1056,
    show_hexlines = 1057,
    show_hexsides = 1058,
    show_placenames = 1059,
    show_pieces = 1060,
    show_markers = 1061,
    draw_entire_screen = 1063,
    class_on_top = 1065,
    piece_status_dots = 1067,
    sound_on = 1069,
    sound_off = 1070,
    fast_draw_on = 1072,
    fast_draw_off = 1073,
    auto_save = 1075,
    combat_summary_values = 1077,
    scroll_jump_size = 1079,
    log_in_as_another_player = 1081,
    right_button_normal = 1084,
    right_button_move = 1086,
    right_button_place = 1087,
    right_button_zoom = 1089,
    right_button_redraw = 1090,
    right_button_single_los = 1092,
    right_button_area_los = 1093,
    info_page_0 = 1095,
    info_page_1 = 1096,
    info_page_2 = 1097,
    info_page_3 = 1098,
    info_page_4 = 1099,
    info_page_5 = 1100,
    info_page_6 = 1101,
    info_page_7 = 1102,
    info_page_8 = 1103,
    info_page_9 = 1104,
    scale_bitmaps_to_fit = 1105,
    print_screen = 1107,
    print_board = 1108,
    print_pieces = 1110,
    print_classes = 1111,
    print_piece_totals = 1113,
    import_classes_from_text = 1115,
    import_from_game = 1116,
    resize_board = 1117,
    range_reveal_now = 1119,
    los_reveal_now = 1120,
    reveal_moving_range = 1121,
    reveal_moving_los = 1122,
    reveal_during_combat = 1123,
    hide_all_but_top = 1124,
    use_elevations = 1126,
    los_terrain_values = 1127,
    los_characteristics = 1128,
    check_los = 1129,
    player_alliances = 1131,
    decks = 1133,
    hands = 1134,
    remove_hands_and_decks = 1136,
    ask_place_from_pools = 1138,
    ask_remove_to_pool = 1139,
    auto_place_from_pool = 1140,
    auto_remove_to_pool = 1141,
    sort_classes_alphabetically = 1143,
    roll_dice_automatically = 1145,
    default_comment_to_text = 1147,
    form_background_colour = 1149,
    file_folders = 1151,
    resizable_forms = 1153,
    help_index = 1155,
    help_manual = 1156,
    about = 1158,
    facing = 1026,
};
} // namespace cmd
constexpr int command_facing = cmd::facing; // a command on the menu bar itself
