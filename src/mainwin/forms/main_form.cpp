/*
 * Builds and runs the main window: the menus, picture buttons, map view with scroll bars, info
 * panels and a status line, and wires each command to the forms and game routines that do its
 * work. generated_setup creates the widgets and attaches the handlers, then create_form runs
 * on_created, which loads preferences, installs the hooks that game code calls back through, and
 * opens a game named at start-up. Opening, new game and saving all end in show_game_menus,
 * show_game_buttons_and_view or set_status_text. Each menu re-reads its ticks, texts and enabled
 * states from the globals as it opens.
 */
#include "main_form.h"

#include "players/consent.h"

#include "classes/flips.h"
#include "classes/forms/edit_flip_def.h"
#include "classes/forms/get_unit_class_form.h"
#include "classes/forms/new_class_form.h"
#include "data/hooks.h"
#include "mainwin/info_panel.h"
#include "mainwin/sounds.h"
#include "play/forms/combat_summary_form.h"
#include "play/forms/cycle_units_form.h"
#include "play/forms/get_units_to_place_form.h"
#include "play/forms/pool_placement_forms.h"
#include "play/forms/remove_unit_to_form.h"
#include "play/forms/replay_forms.h"
#include "play/forms/set_piece_order_form.h"
#include "play/piece_actions.h"
#include "play/removal.h"
#include "ui_main_form.h"

#include "appearance/forms/facing_options_form.h"
#include "appearance/forms/set_unit_facing_form.h"
#include "appearance/forms/stack_forms.h"
#include "appearance/forms/status_dots_form.h"
#include "data/board.h"
#include "data/current_player.h"
#include "data/dialog_globals.h"
#include "data/encodings.h"
#include "data/history_stream.h"
#include "data/los_settings.h"
#include "data/game_settings.h"
#include "data/message_boxes.h"
#include "data/options.h"
#include "data/map_file.h"
#include "data/folders.h"
#include "mainwin/forms/edit_text_form.h"
#include "data/passwords.h"
#include "data/records.h"
#include "data/saved_game.h"
#include "data/symbols.h"
#include "data/view_state.h"
#include "history/forms/comment_forms.h"
#include "history/undo.h"
#include "los/forms/get_los_check_values_form.h"
#include "cards/forms/card_forms.h"
#include "import/forms/import_form.h"
#include "import/forms/import_from_another_game_form.h"
#include "import/forms/version1_convert_forms.h"
#include "infopages/forms/info_page_form.h"
#include "printing/forms/list_forms.h"
#include "printing/forms/print_forms.h"
#include "los/forms/los_settings_forms.h"
#include "los/los_engine.h"
#include "mainwin/autosave.h"
#include "mainwin/forms/about_box.h"
#include "mainwin/forms/adjust_map_size_form.h"
#include "mainwin/forms/find_map_loc_form.h"
#include "mainwin/forms/load_base_map_status_form.h"
#include "mainwin/colour_table.h"
#include "mainwin/forms/info_boxes.h"
#include "mainwin/forms/map_hooks.h"
#include "mainwin/forms/new_game_help_form.h"
#include "mainwin/forms/map_view_paint.h"
#include "mainwin/forms/preference_forms.h"
#include "mainwin/game_open.h"
#include "mainwin/los_checks.h"
#include "mainwin/map_draw.h"
#include "mainwin/preference_values.h"
#include "mainwin/settings_files.h"
#include "mainwin/status_line.h"
#include "mainwin/view_geometry.h"
#include "platform/app_services.h"
#include "platform/boxes.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/picture_icons.h"
#include "platform/qt_text.h"
#include "platform/screen_area.h"
#include "play/dice.h"
#include "play/forms/RollDiceForm.h"
#include "play/forms/advance_turn_form.h"
#include "play/forms/edit_turn_names_form.h"
#include "players/forms/allies_form.h"
#include "players/forms/log_on_form.h"
#include "players/forms/player_info_form.h"
#include "players/forms/select_player_form.h"
#include "players/log_on.h"
#include "players/visibility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <random>

main_form* main_form_instance = nullptr;
// main_window and main_window_handle are set in on_created; the destructor clears main_window
// again when this window held it.
main_form* main_window = nullptr;
quintptr main_window_handle = 0;
// map_cursor and zoom_cursor are built in on_created; current_map_cursor is the one the map frame
// shows, and open_saved_game puts it back after its wait cursor.
QCursor map_cursor, zoom_cursor, current_map_cursor, current_frame_cursor;
// Windows opened for decks, hands and info pages; a QPointer turns null when its window is
// destroyed, and close_windows closes, deletes and nulls each entry.
QPointer<QWidget> deck_windows[20];
QPointer<QWidget> hand_windows[20];
QPointer<QWidget> info_page_windows[10];
// When set, open_saved_game calls this instead of the global open routine.
std::function<bool()> open_game_hook;

namespace {

// Symbols per hex of one zoom level: 1 one inside the hex, 200 one centred, 4 four per hex; 100
// more when the stack is drawn over the pieces.
int symbols_per_hex_choice(std::uint8_t n) {
    // Maps a stored per-zoom value to the menu's choice index: 200 or 201 gives 1, 4 or 104 gives
    // 2, and every other value (1, 101 or anything unknown) gives 0.
    return n == 200 || n == 201 ? 1 : n == 4 || n == 104 ? 2 : 0;
}
bool symbols_per_hex_overlaid(std::uint8_t n) {
    return n == 101 || n == 104 || n == 201;
}
std::uint8_t symbols_per_hex_value(int choice, bool overlaid) {
    static constexpr std::uint8_t plain[3] = {1, 200, 4};
    // Inverse of the two functions above: choice 0 gives 1, or 101 overlaid; choice 1 gives 200 or
    // 201; choice 2 gives 4 or 104. The choice must be 0..2, as plain has three entries.
    return static_cast<std::uint8_t>(plain[choice] + (overlaid ? 1 + (choice == 1 ? 0 : 99) : 0));
}

} // namespace

namespace {
// The two help items and their files in the program folder.
constexpr std::pair<int, const char*> help_files[] = {{cmd::help_index, "ZEL2.HLP"}, {cmd::help_manual, "ZEL2MAN.HLP"}};
// The user's guide among the program's files: what both help items open when their file is not
// there.
std::optional<std::string> help_file_found(const char* file) {
    // The named file is tried first; only when it is missing is the user's guide looked up, and an
    // empty result means neither was found.
    if (auto found = find_file_case_blind(program_folder + file)) return found;
    return find_file_case_blind(program_folder + user_guide_file_name);
}

// Object names of tool buttons in the generated form; generated_setup looks each up, gives it the
// icon of the same name and routes its keys to on_key_down.
const char* const picture_button_names[] = {
    "open_button",    "save_button",  "zoom_in_button", "zoom_out_button", "redraw_button", "roll_die_button",
    "comment_button", "cycle_button", "new_button",     "goto_button",     "ScreenShot",    "gen_1",
    "gen_2",          "gen_3",        "undo_button",    "ok_button"};

// Each of the first n entries that still holds a window is closed and deleted; every entry is then
// nulled, so a second call over the same array finds nothing to close.
void close_windows(QPointer<QWidget>* windows, int n) {
    for (int i = 0; i < n; ++i) {
        if (windows[i]) {
            windows[i]->close();
            delete windows[i].data();
        }
        windows[i] = nullptr;
    }
}

// A logged-on player's view is kept in the player's record with each save.
void store_player_view() {
    // A visitor (no player chosen, or nobody logged in) has no record to keep a view in.
    if (current_player < 0 || player_logged_in == 0) return;
    auto& players = game->player_array;
    if (static_cast<std::size_t>(current_player) + 1 >= players.size()) return;
    player_struct& p = players[static_cast<std::size_t>(current_player)];
    // The view origin, zoom and replay pace go into the player's record, so the save that follows
    // writes them with the game.
    p.view_origin = view_origin_hex;
    p.zoom_level = static_cast<std::uint8_t>(zoom_level);
    p.replay_delay = replay_delay;
}

unsigned fresh_seed() {
    auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::random_device entropy;
    // Clock ticks of this moment are mixed by XOR with one value from std::random_device to give
    // the dice seed.
    return static_cast<unsigned>(ticks) ^ entropy();
}
} // namespace

namespace {
// A field of the status line: as wide as it is given (or its text needs) while there is room,
// narrower in a narrow window, where its text ends in "..." rather than running into the next.
class status_pane : public QLabel {
public:
    using QLabel::QLabel;
    // What the text takes, with the pane's margins.
    int text_width() const { return fontMetrics().horizontalAdvance(text()) + 2 * margin() + 8; }
    QSize minimumSizeHint() const override {
        // The narrowest a pane may become is room for "..." and its margins, so fit_status_panes
        // can shrink it to the ellipsis but no further.
        return {fontMetrics().horizontalAdvance(QStringLiteral("...")) + 2 * margin(),
                QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The text area excludes the margins on both sides, and elidedText cuts the text to that
        // width with a trailing ellipsis; this replaces QLabel's own painting.
        const QRect room = contentsRect().adjusted(margin(), 0, -margin(), 0);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

// What play on the board asks of the window: sounds, hex redraws, the panels, the combat summary
// and the dice.
void install_play_hooks() {
    game_sound_hook = [](game_sound sound) {
        // Each game sound maps to one player function; a value outside these cases plays nothing.
        switch (sound) {
        case game_sound::move:
            play_move_sound();
            break;
        case game_sound::move_done:
            play_move_done_sound();
            break;
        case game_sound::remove:
            play_delete_sound();
            break;
        case game_sound::flip:
            play_flip_sound();
            break;
        case game_sound::card:
            play_card_sound();
            break;
        case game_sound::shuffle:
            play_shuffle_sound();
            break;
        case game_sound::dice:
            play_dice_sound();
            break;
        }
    };
    map_hex_redraw_hook = [](std::int32_t hex) { redraw_hex(hex); };
    // A hex shown in the panels fills both the pieces panel and the hex panel.
    show_hex_in_panels_hook = [](std::int32_t hex) {
        show_hex_pieces_info(hex);
        show_hex_info(hex);
    };
    combat_summary_hook = [] { run_combat_summary_form(); };
    roll_dice_form_hook = [] { open_dice_roller(); };
    remove_pieces_hook = [](std::span<const std::int32_t> pieces) {
        // The span is copied into a vector, the form the removal routine takes.
        remove_pieces_from_board(std::vector<std::int32_t>(pieces.begin(), pieces.end()));
    };
    // The remaining hooks are installed by the modules that own them, the base map status form
    // among them.
    install_removal_hooks();
    install_piece_order_hooks();
    install_cycle_form_hooks();
    install_flip_hooks();
    install_placement_hooks();
    install_pool_placement_hooks();
    install_facing_dial_hook();
    install_card_hooks();
    install_version1_converters();
    install_base_map_status_form();
    // Closing a game's windows closes its card windows and the info page window.
    close_game_windows_hook = [] {
        close_card_windows();
        close_info_page_window();
    };
    // A check that shows its result first draws its sight line on the map for half a second
    // (between the ends as the check ordered them).
    los_show_result_hook = [](los_point, los_point) {
        // The line is drawn between los_check's stored spotter and target hexes.
        draw_los_sight_line(los_check.spotter_hex, los_check.target_hex);
        // The line stays for 500 ms before the check goes on.
        wait_ms(500);
    };
    // Undo's "view first": the one action in the replay player, with its own pause.
    undo_view_hook = [](std::size_t record_start) {
        // The mode and replay pace are saved here and put back after the replay, so the undo
        // leaves play in the mode it found; the replay starts at record_start.
        const std::int32_t mode = operation_mode;
        const std::uint8_t delay = replay_delay;
        operation_mode = op_mode::replay_view;
        replay_delay = 18;
        replay_playback_start = record_start;
        view_replay();
        replay_delay = delay;
        operation_mode = mode;
    };
}
} // namespace

main_form::main_form(QWidget* parent) : form_base(parent), ui_(std::make_unique<Ui::main_form>()) {
    hold_while_long_operation();
    // Creation, close, key and user events go to the member handlers; the other listed events
    // return false at once.
    set_event_handlers(this, {
                                 {CreateEvent, [this](QObject*, event_data&) { return on_created(); }},
                                 {CloseEvent, [this](QObject*, event_data&) { return on_close(); }},
                                 {KeyDownEvent, [this](QObject*, event_data& e) { return on_key_down(e); }},
                                 {UserEvent, [this](QObject*, event_data& e) { return on_user_event(e); }},
                                 {ActivateEvent, [](QObject*, event_data&) { return false; }},
                                 {CharacterPressEvent, [](QObject*, event_data&) { return false; }},
                                 {GotFocusEvent, [](QObject*, event_data&) { return false; }},
                                 {PaintEvent, [](QObject*, event_data&) { return false; }},
                                 {SystemCommandEvent, [](QObject*, event_data&) { return false; }},
                                 {NullEvent, nullptr},
                             });
}

main_form::~main_form() {
    // Only the window that made itself main_window in on_created clears the info panel hook and
    // the dialog parent, so destroying another main_form leaves them alone.
    if (main_window == this) {
        read_info_panel_size_hook = nullptr;
        main_window = nullptr;
        set_dialog_parent(nullptr);
    }
}

QToolButton* main_form::picture_button(const char* name) const {
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

QAction* main_form::menu_item(int id) const {
    // Returns nullptr for an id the built menu does not hold.
    auto it = menu_.items.find(id);
    return it == menu_.items.end() ? nullptr : it->second;
}

bool main_form::create_window() {
    generated_setup();
    return true;
}

void main_form::generated_setup() {
    // The generated form is set up first; everything below reaches its widgets through ui_ or by
    // object name.
    ui_->setupUi(this);
    setObjectName("main_form");
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("Play Game - ZEL2"));
    keep_own_colours();
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(193, 193, 200));
    setPalette(pal);
    setAutoFillBackground(true);
    setWindowIcon(picture_button_icon("goto_button"));

    menu_bar_ = new QMenuBar(this);
    menu_bar_->setObjectName("main_menu");
    // A non-native menu bar stays inside the window, where the layout below places it.
    menu_bar_->setNativeMenuBar(false);
    menu_ = build_main_menu(menu_bar_);
    for (auto& [id, m] : menu_.menus) {
        (void)id;
        // Every menu's opening runs on_menu_open, which refreshes the items from the globals
        // before the menu shows.
        m->setToolTipsVisible(true); // a greyed command says what enables it
        set_event_handlers(m, {{InitMenuEvent, [this](QObject*, event_data&) { return on_menu_open(); }}});
    }
    // Option flags: an item sets its flag to its value, or flips it (-1). Flags kept with the game
    // mark it changed; preference flags are written to the preferences file at once.
    struct flag_item {
        // The menu command whose click sets the flag.
        int id;
        std::uint8_t* flag;
        // The value to store, or -1 to flip between 0 and 1; right-button items store their mode
        // constants.
        int value;
        // plain items only set the flag, in_game items also mark the game changed, and preference
        // items write the preferences file at once.
        enum { plain, in_game, preference } kept;
        bool redraws = false; // the map shows it
    };
    // Sound on and off, fast draw on and off and the right-button modes share one flag each, so
    // choosing one item of a group replaces the others' value.
    const flag_item flag_items[] = {
        {cmd::draw_entire_screen, &redraw_entire_screen, -1, flag_item::plain},
        {cmd::sound_on, &sound_on, 1, flag_item::in_game},
        {cmd::sound_off, &sound_on, 0, flag_item::in_game},
        {cmd::fast_draw_on, &game_settings.fast_draw_on, 1, flag_item::in_game, true},
        {cmd::fast_draw_off, &game_settings.fast_draw_on, 0, flag_item::in_game, true},
        {cmd::right_button_normal, &rmb_mode, right_button::popup, flag_item::in_game},
        {cmd::right_button_move, &rmb_mode, right_button::move, flag_item::in_game},
        {cmd::right_button_place, &rmb_mode, right_button::place, flag_item::in_game},
        {cmd::right_button_zoom, &rmb_mode, right_button::zoom, flag_item::in_game},
        {cmd::right_button_redraw, &rmb_mode, right_button::redraw, flag_item::in_game},
        {cmd::right_button_single_los, &rmb_mode, right_button::single_los, flag_item::in_game},
        {cmd::right_button_area_los, &rmb_mode, right_button::area_los, flag_item::in_game},
        {cmd::use_elevations, &game_settings.use_elevations, -1, flag_item::in_game},
        {cmd::ask_place_from_pools, &ask_place_from_pools, -1, flag_item::preference},
        {cmd::ask_remove_to_pool, &ask_remove_to_pool, -1, flag_item::preference},
        {cmd::auto_place_from_pool, &auto_place_from_pool, -1, flag_item::preference},
        {cmd::auto_remove_to_pool, &auto_remove_to_pool, -1, flag_item::preference},
        {cmd::sort_classes_alphabetically, &sort_classes_alphabetically, -1, flag_item::preference},
        {cmd::default_comment_to_text, &default_comment_to_text, -1, flag_item::plain},
        {cmd::resizable_forms, &resizable_forms, -1, flag_item::plain},
    };
    for (const flag_item& item : flag_items)
        set_event_handlers(menu_item(item.id), {{ClickEvent, [item](QObject*, event_data&) {
                                                    // Example: resizable_forms at 1 with value -1
                                                    // becomes 0; sound_off stores 0 whatever the flag
                                                    // held before.
                                                    const std::uint8_t was = *item.flag;
                                                    *item.flag = static_cast<std::uint8_t>(
                                                        item.value < 0 ? (*item.flag ? 0 : 1) : item.value);
                                                    // Only the fast-draw items redraw, and only when the
                                                    // flag actually changed and a map is loaded.
                                                    if (item.redraws && *item.flag != was && map_loaded()) redraw_map();
                                                    if (item.kept == flag_item::in_game) game_modified = 1;
                                                    if (item.kept == flag_item::preference) save_preferences();
                                                    return false;
                                                }}});
    // Display options kept with the game; each redraws the view.
    const auto display_item = [this](int id, std::function<void()> change) {
        // Every display change marks the game changed and redraws a loaded map after running its
        // own change.
        set_event_handlers(menu_item(id), {{ClickEvent, [change](QObject*, event_data&) {
                                               change();
                                               game_modified = 1;
                                               if (map_loaded()) redraw_map();
                                               return false;
                                           }}});
    };
    for (int zoom = 0; zoom < 3; ++zoom) {
        // Each zoom owns six command ids from zoom_1_inside_hex: its three choices at offsets 0..2
        // and the overlay toggle at offset 4, so zoom 2 starts 12 ids on.
        const int first = cmd::zoom_1_inside_hex + zoom * 6;
        for (int choice = 0; choice < 3; ++choice)
            display_item(first + choice, [zoom, choice] {
                // A new choice keeps the zoom's overlay: at 201 (centred, overlaid), choosing four
                // stores 104.
                std::uint8_t& n = game_settings.symbols_per_hex[zoom];
                n = symbols_per_hex_value(choice, symbols_per_hex_overlaid(n));
            });
        display_item(first + 4, [zoom] {
            // The toggle keeps the choice and flips the overlay: 4 becomes 104, and 104 goes back
            // to 4.
            std::uint8_t& n = game_settings.symbols_per_hex[zoom];
            n = symbols_per_hex_value(symbols_per_hex_choice(n), !symbols_per_hex_overlaid(n));
        });
    }
    // The help files lie in the program's folder, or else the user's guide does (an item with
    // neither is disabled as the menu opens); one that nothing on this machine can show is told,
    // not passed over.
    for (const auto& [id, file] : help_files)
        set_event_handlers(menu_item(id), {{ClickEvent, [file = file](QObject*, event_data&) {
                                               // The file is looked for again at each click, since
                                               // it may have appeared or gone since the menu
                                               // opened.
                                               const auto found = help_file_found(file);
                                               // Name the file that was tried, so the user can open it himself.
                                               if (!found)
                                                   show_info_box("Help", std::string("The help file ") + file +
                                                                             " could not be found.");
                                               else if (!open_document(*found))
                                                   show_info_box("Help", "The help file\n\r   " + *found +
                                                                             "\n\rcould not be shown: no program "
                                                                             "on this computer opens it.  You "
                                                                             "can open it yourself from there.");
                                               return false;
                                           }}});
    // The hammer menu of new_button (and the N key): the edit and add commands of the menus.
    hammer_popup_ = new QMenu(this);
    // Items carry their own ids as action data; they are not entries of the main menu's item map.
    hammer_popup_->setObjectName("ID_main_form_hammer_menu");
    // Each item runs the main menu's command of the same work.
    const struct {
        const char* text;
        // id is stored as the action's data; menu_id is the main-menu command the item triggers.
        int id, menu_id;
    } hammer_items[] = {{"Edit &Class", 10000, cmd::edit_classes},  {"Edit &Force Pool", 10001, cmd::edit_pools},
                        {"Edit &Player Info", 10002, cmd::edit_players}, {nullptr, 0, 0},
                        {"Add C&lass", 10004, cmd::new_class},   {"Add F&orce Pool", 10005, cmd::new_force_pool},
                        {"Add Pl&ayer", 10006, cmd::new_player},  {"Add P&ieces", 10007, cmd::new_pieces}};
    for (const auto& item : hammer_items) {
        // A null text marks the separator between the edit and add items.
        if (!item.text) {
            hammer_popup_->addSeparator();
            continue;
        }
        QAction* a = hammer_popup_->addAction(item.text);
        a->setData(item.id);
        // Triggering the main-menu action runs that command's handler, so the popup and the menu
        // do the same work.
        QObject::connect(a, &QAction::triggered, this, [this, id = item.menu_id] { menu_item(id)->trigger(); });
    }
    set_event_handlers(ui_->new_button, {{ClickEvent, [this](QObject*, event_data&) {
                                              // The popup opens at the mouse pointer, also when
                                              // the N key clicks the button.
                                              hammer_popup_->popup(QCursor::pos());
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::new_game), {{ClickEvent, [this](QObject*, event_data&) {
                                              new_game_command();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::about), {{ClickEvent, [](QObject*, event_data&) {
                                              run_about_box();
                                              return false;
                                          }}});
    display_item(cmd::class_on_top, [] {
        // Only pieces whose visibility is at least visibility_info_hidden take part in the
        // reordering.
        if (map_loaded())
            put_class_on_top([](std::int32_t piece) { return get_piece_visibility(piece) >= visibility_info_hidden; });
    });
    // The grid flips between 1 and 2 here; refresh_option_ticks sets it to 0 where the symbol set
    // has no grid.
    display_item(cmd::grid_display, [] { game_settings.draw_options[0] = game_settings.draw_options[0] == 1 ? 2 : 1; });
    display_item(cmd::show_hexlines, [] { game_settings.draw_options[1] = game_settings.draw_options[1] ? 0 : 1; });
    display_item(cmd::show_hexsides, [] { game_settings.draw_options[2] = game_settings.draw_options[2] ? 0 : 1; });
    display_item(cmd::show_placenames, [] { game_settings.draw_options[3] = game_settings.draw_options[3] ? 0 : 1; });
    // draw_options[4] holds two bits, 1 for pieces and 2 for markers; refresh_option_ticks ticks
    // the markers item while its bit is clear.
    display_item(cmd::show_pieces, [] { game_settings.draw_options[4] ^= 1; });
    display_item(cmd::show_markers, [] { game_settings.draw_options[4] ^= 2; });
    set_event_handlers(menu_item(cmd::exit), {{ClickEvent, [this](QObject*, event_data&) {
                                              // close() goes through on_close, which asks before
                                              // the program exits.
                                              close();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::open_game), {{ClickEvent, [this](QObject*, event_data&) {
                                              // The open leaves a game whose links it repaired marked
                                              // as changed, so the flag is not cleared here.
                                              open_saved_game();
                                              // Returns false, as every click handler here does.
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::save), {{ClickEvent, [this](QObject*, event_data&) {
                                              save_current_game();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::save_as), {{ClickEvent, [this](QObject*, event_data&) {
                                              save_game_as_command();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::auto_save), {{ClickEvent, [this](QObject*, event_data&) {
                                              auto_save_command();
                                              return false;
                                          }}});
    // The tick is kept by on_menu_open and auto_save_command from autosave_on.
    menu_item(cmd::auto_save)->setCheckable(true);
    set_event_handlers(menu_item(cmd::combat_summary_values), {{ClickEvent, [](QObject*, event_data&) {
                                              if (game_has_classes()) run_set_combat_sum_vals_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::scroll_jump_size), {{ClickEvent, [](QObject*, event_data&) {
                                              run_set_scroll_jump_size_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::form_background_colour), {{ClickEvent, [](QObject*, event_data&) {
                                              if (run_set_form_back_color_form()) save_preferences();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::file_folders), {{ClickEvent, [](QObject*, event_data&) {
                                              run_set_default_dirs_form();
                                              return false;
                                          }}});
    for (int i = 0; i < 5; ++i)
        set_event_handlers(menu_item(cmd::recent_game_1 + i), {{ClickEvent, [this, i](QObject*, event_data&) {
                                                      // recent_game_to_open tells open_saved_game which
                                                      // list entry to open and is reset to -1 afterwards,
                                                      // so File Open asks for a file again.
                                                      recent_game_to_open = i;
                                                      open_saved_game();
                                                      recent_game_to_open = -1;
                                                      return false;
                                                  }}});
    set_event_handlers(menu_item(cmd::edit_players), {{ClickEvent, [](QObject*, event_data&) {
                                              // edit_index gets the player count: with no players
                                              // the info form starts a first one, otherwise a
                                              // player is chosen first.
                                              edit_index = players_in_game();
                                              if (edit_index == 0)
                                                  run_player_info_form();
                                              else
                                                  run_select_player_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::new_player), {{ClickEvent, [](QObject*, event_data&) {
                                              // A new player is edited at the index after the last
                                              // one.
                                              edit_index = players_in_game();
                                              run_player_info_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::log_in_as_another_player), {{ClickEvent, [this](QObject*, event_data&) {
                                              log_on_as_another_player();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::player_alliances), {{ClickEvent, [](QObject*, event_data&) {
                                              run_allies_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::new_class), {{ClickEvent, [](QObject*, event_data&) {
                                              run_new_class_form(-1);
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::new_pieces), {{ClickEvent, [this](QObject*, event_data&) {
                                              add_pieces_command();
                                              // The add-pieces command is followed by ending the
                                              // current map operation.
                                              end_map_operation();
                                              return false;
                                          }}});
    for (int n = 0; n < 10; ++n)
        set_event_handlers(menu_item(cmd::info_page_0 + n), {{ClickEvent, [n](QObject*, event_data&) {
                                                     open_info_page(n);
                                                     return false;
                                                 }}});
    set_event_handlers(menu_item(cmd::print_screen), {{ClickEvent, [](QObject*, event_data&) {
                                              print_map_area(1);
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::print_board), {{ClickEvent, [](QObject*, event_data&) {
                                              print_map_area(2);
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::print_pieces), {{ClickEvent, [](QObject*, event_data&) {
                                              print_piece_list();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::print_classes), {{ClickEvent, [](QObject*, event_data&) {
                                              print_class_list();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::print_piece_totals), {{ClickEvent, [](QObject*, event_data&) {
                                              show_piece_totals();
                                              return false;
                                          }}});
    menu_item(cmd::scale_bitmaps_to_fit)->setCheckable(true);
    set_event_handlers(menu_item(cmd::scale_bitmaps_to_fit), {{ClickEvent, [this](QObject*, event_data&) {
                                              scale_bitmaps_to_fit = scale_bitmaps_to_fit == 0 ? 1 : 0;
                                              menu_item(cmd::scale_bitmaps_to_fit)->setChecked(scale_bitmaps_to_fit == 0);
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::import_classes_from_text), {{ClickEvent, [](QObject*, event_data&) {
                                              run_import_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::import_from_game), {{ClickEvent, [](QObject*, event_data&) {
                                              run_import_from_another_game_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::resize_board), {{ClickEvent, [](QObject*, event_data&) {
                                              run_adjust_map_size_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::decks), {{ClickEvent, [](QObject*, event_data&) {
                                              run_card_deck_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::hands), {{ClickEvent, [](QObject*, event_data&) {
                                              run_hands_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::remove_hands_and_decks), {{ClickEvent, [](QObject*, event_data&) {
                                              remove_hands_and_decks();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::edit_pools), {{ClickEvent, [this](QObject*, event_data&) {
                                              edit_pools();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::new_force_pool), {{ClickEvent, [this](QObject*, event_data&) {
                                              edit_pools(true);
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::edit_flip_definitions), {{ClickEvent, [](QObject*, event_data&) {
                                              // With no hook installed the item does nothing.
                                              if (edit_flip_def_hook) edit_flip_def_hook(-1);
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::edit_classes), {{ClickEvent, [](QObject*, event_data&) {
                                              edit_classes_command();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(command_facing), {{ClickEvent, [this](QObject*, event_data&) {
                                                        run_facing_options_form();
                                                        redraw_map(); // the markers may have changed
                                                        return false;
                                                    }}});
    set_event_handlers(menu_item(cmd::edit_stack_symbols), {{ClickEvent, [this](QObject*, event_data&) {
                                              run_edit_stack_symbols_form();
                                              redraw_map(); // the stacks may have changed
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::check_los), {{ClickEvent, [this](QObject*, event_data&) {
                                              run_get_los_check_values_form();
                                              // Only when the form leaves a check type above 0
                                              // does the status line switch to the spotter prompt.
                                              if (los_check.check_type > 0) set_status_text(status_text::los_spotter);
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::los_terrain_values), {{ClickEvent, [](QObject*, event_data&) {
                                              run_los_terrain_vals_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::los_characteristics), {{ClickEvent, [](QObject*, event_data&) {
                                              run_los_settings_form();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::piece_status_dots), {{ClickEvent, [this](QObject*, event_data&) {
                                              run_status_dots_form();
                                              redraw_map(); // the dots may have changed
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::replay_show_all), {{ClickEvent, [this](QObject*, event_data&) {
                                              show_all_replay();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::clear_replay), {{ClickEvent, [this](QObject*, event_data&) {
                                              // Clear Replay and Next Turn share the advance-turn
                                              // form, told apart by edit_index: 1 here, 0 for Next
                                              // Turn.
                                              edit_index = 1;
                                              run_advance_turn_form(edit_index);
                                              set_status_text(status_text::normal);
                                              redraw_map();
                                              // Clearing the replay also ends the current map
                                              // operation.
                                              end_map_operation_hook();
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::next_turn), {{ClickEvent, [this](QObject*, event_data&) {
                                              edit_index = 0;
                                              run_advance_turn_form(edit_index);
                                              set_status_text(status_text::normal);
                                              redraw_map(); // the cleared flags change the status dots
                                              return false;
                                          }}});
    set_event_handlers(menu_item(cmd::edit_turn_names), {{ClickEvent, [this](QObject*, event_data&) {
                                              run_edit_turn_names_form();
                                              set_status_text(status_text::normal);
                                              return false;
                                          }}});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu_bar_);
    // The menu bar takes the layout's menu-bar slot and the generated client widget fills the
    // rest; the client's children are placed by on_resize, not by a layout.
    layout->addWidget(ui_->client);

    // The status bar is a child of the client, and relayout places it along the client's bottom
    // edge.
    status_bar_ = new QStatusBar(ui_->client);
    status_bar_->setObjectName("status_bar");
    status_bar_->setSizeGripEnabled(true);
    status_single_ = new status_pane(status_bar_);
    status_single_->setObjectName(QStringLiteral("status_single"));
    // status_single_ shows a one-text line and stretches across the bar; set_status_text shows
    // either it or the three panes.
    status_bar_->addWidget(status_single_, 1);
    for (int i = 0; i < 3; ++i) {
        status_panes_[i] = new status_pane(status_bar_);
        status_panes_[i]->setObjectName(QStringLiteral("status_pane_%1").arg(i));
        // Only the third pane gets stretch; the first two get fixed widths from fit_status_panes.
        status_bar_->addWidget(status_panes_[i], i == 2 ? 1 : 0);
    }

    // The timer is made single-shot in on_created, and on_autosave_timer restarts it after each
    // save.
    autosave_timer_ = new QTimer(this);
    autosave_timer_->setObjectName("autosave_timer");
    set_event_handlers(autosave_timer_,
                       {{TimerEvent, [this](QObject*, event_data&) { return on_autosave_timer(); }}});

    for (const char* name : picture_button_names) {
        QToolButton* b = picture_button(name);
        // Every listed name must exist in the generated form, as the lookup's result is used at
        // once.
        b->setIcon(picture_button_icon(QString::fromLatin1(name)));
        // No focus, so keys stay with the window; a button that does receive a key passes it to
        // on_key_down.
        b->setFocusPolicy(Qt::NoFocus);
        buttons_.push_back(b);
        set_event_handlers(b, {{KeyDownEvent, [this](QObject*, event_data& e) { return on_key_down(e); }}});
    }
    set_event_handlers(ui_->open_button, {{ClickEvent, [this](QObject*, event_data&) {
                                               open_saved_game();
                                               return false;
                                           }}});
    set_event_handlers(ui_->save_button, {{ClickEvent, [this](QObject*, event_data&) {
                                               save_current_game();
                                               return false;
                                           }}});
    set_event_handlers(ui_->goto_button, {{ClickEvent, [this](QObject*, event_data&) {
                                               const std::int32_t hex = run_find_map_loc_form();
                                               // A negative or out-of-range hex from the search
                                               // form does nothing.
                                               if (hex >= 0 && hex < board->hex_count) {
                                                   // Clicks wait until the flashing is over.
                                                   long_operation busy;
                                                   // The hex is brought into view and the map redrawn
                                                   // before the flash, so the flash is seen on the new
                                                   // view.
                                                   bring_hex_into_view(hex);
                                                   redraw_map();
                                                   flash_hex(hex);
                                                   move_pointer_to_hex(hex);
                                               }
                                               return false;
                                           }}});
    set_event_handlers(ui_->comment_button, {{ClickEvent, [](QObject*, event_data&) {
                                                  run_add_comment_form();
                                                  // The comment button marks the game changed whatever
                                                  // the form did.
                                                  game_modified = 1;
                                                  return false;
                                              }}});
    // Other code reaches the comment form through this hook.
    add_comment_form_hook = [] { run_add_comment_form(); };
    set_event_handlers(ui_->ScreenShot, {{ClickEvent, [](QObject*, event_data&) {
                                              save_screen_as_bitmap();
                                              return false;
                                          }}});
    set_event_handlers(ui_->roll_die_button, {{ClickEvent, [](QObject*, event_data&) {
                                                   open_dice_roller(); // a roll marks the game itself
                                                   return false;
                                               }}});
    ui_->vscroll_map->setRange(0, 0);
    // Ranges stay 0..0 until set_scroll_bars sizes them to a loaded board.
    ui_->hscroll_map->setRange(0, 0);
    for (QScrollBar* bar : {ui_->hscroll_map, ui_->vscroll_map}) {
        const bool horizontal = bar == ui_->hscroll_map;
        // The view follows the thumb when it is let go, not while it is dragged.
        bar->setTracking(false);
        // Scroll actions of either bar go to on_map_scroll with the bar's direction.
        set_event_handlers(bar, {{ScrollEvent, [this, horizontal](QObject*, event_data& e) {
                                      return on_map_scroll(horizontal, e);
                                  }}});
    }
    // The map frame's mouse events are connected elsewhere; its painting is handled by
    // paint_map_frame below.
    connect_map_view(ui_->mapscreen_frame);
    set_event_handlers(ui_->mapscreen_frame, {{PaintEvent, [this](QObject*, event_data&) {
                                                   return paint_map_frame(ui_->mapscreen_frame);
                                               }}});
    connect_info_boxes(*this);
    ui_->hsplit_1->setCursor(Qt::SplitVCursor);
    ui_->vsplit_1->setCursor(Qt::SplitHCursor);
    // The border and button frames are lowered so the map and panels laid over them are drawn on
    // top.
    ui_->map_border_frame->lower();
    ui_->button_frame->lower();

    set_event_handlers(ui_->client, {{ResizeEvent, [this](QObject*, event_data& e) {
                                          // relayout receives client sizes and adds the frame
                                          // extras before calling on_resize.
                                          relayout(e.old_size, e.new_size);
                                          return false;
                                      }}});

    // Centre over the screen's work area.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        // move() sets the frame's top-left, so this puts the window's centre on the work area's
        // centre.
        move(area.center() - rect().center());
    }

    hook_view_commands();
    hook_map_clicks();
    // create_form runs on_created, which may move the window to its stored place and open a game.
    create_form(); // runs on_created
    show();
    // The stored place is checked only after show, once the window has its real frame.
    keep_window_on_screen(*this); // the frame as the desktop gave it, whole on the screen
    // Maximized once shown, so that its normal place is known when it is restored.
    if (window_maximized) showMaximized();
}

QSize main_form::frame_size() const {
    // frame_extra_width and frame_extra_height turn a client size into the frame size that
    // on_resize works in.
    return {ui_->client->width() + frame_extra_width, ui_->client->height() + frame_extra_height};
}

void main_form::relayout(QSize old_client, QSize new_client) {
    event_data d;
    d.id = ResizeEvent;
    // An invalid old size, as on the first resize, goes on as 0 by 0.
    d.old_size = old_client.isValid()
                     ? QSize(old_client.width() + frame_extra_width, old_client.height() + frame_extra_height)
                     : QSize(0, 0);
    d.new_size = QSize(new_client.width() + frame_extra_width, new_client.height() + frame_extra_height);
    on_resize(d);
    // The bar is status_bar_height pixels high, at the client's bottom and across its full width.
    status_bar_->setGeometry(0, new_client.height() - status_bar_height, new_client.width(),
                             status_bar_height);
    fit_status_panes();
}

// The first two panes keep their given widths unless a text needs more, so a player's name or
// the game's is whole while the window has room; the turn takes the rest. In a narrower window
// the widths the texts do not need go first, then every pane gives up room in step with its
// text (which then ends in "..."): the panes never run into each other or past the bar.
void main_form::fit_status_panes() {
    // Hidden panes (a one-text status line) are not fitted; set_status_text fits them when it
    // shows them.
    if (status_panes_[0]->isHidden()) return;
    int spacing = status_bar_->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    // A style that reports no spacing gets 6 pixels.
    if (spacing < 0) spacing = 6;
    // Room is the bar's width less the size grip's 20 pixels, four gaps and 8 more; it is 0, never
    // negative, in a very narrow bar.
    const int room = std::max(0, status_bar_->width() - (status_bar_->isSizeGripEnabled() ? 20 : 0) - 4 * spacing - 8);
    int text[3], wanted[3];
    for (int i = 0; i < 3; ++i) {
        text[i] = static_cast<status_pane*>(status_panes_[i])->text_width();
        wanted[i] = text[i];
    }
    // The first pane's given width reaches status_pane_1_end, the second runs from there to
    // status_pane_2_end; a longer text widens its pane.
    wanted[0] = std::max(text[0], status_pane_1_end);
    wanted[1] = std::max(text[1], status_pane_2_end - status_pane_1_end);
    int width[2];
    const int texts = text[0] + text[1] + text[2];
    // Example with text widths 50, 60, 70 and wanted widths 100, 80: a room of 250 or more gives
    // the first two panes 100 and 80.
    if (wanted[0] + wanted[1] + text[2] <= room) {
        width[0] = wanted[0];
        width[1] = wanted[1];
    } else if (texts <= room) {
        // With a room of 200 the texts take 180, and the spare 20 goes by each pane's share of the
        // 70 padding (50 and 20): widths 64 and 65.
        const int spare = room - texts;
        const int padding = wanted[0] - text[0] + wanted[1] - text[1];
        for (int i = 0; i < 2; ++i)
            width[i] = text[i] + (padding > 0 ? spare * (wanted[i] - text[i]) / padding : 0);
    } else {
        // With a room of 90 each text gets room in step with its width: 50*90/180 = 25 and
        // 60*90/180 = 30, then raised to the ellipsis minimum below.
        for (int i = 0; i < 2; ++i)
            width[i] = texts > 0 ? text[i] * room / texts : 0;
    }
    // Only the first two panes are fixed; the third stretches into what the bar leaves.
    for (int i = 0; i < 2; ++i)
        status_panes_[i]->setFixedWidth(std::max(width[i], status_panes_[i]->minimumSizeHint().width()));
}

bool main_form::on_created() {
    // The window registers itself first, so dialogs opened during start-up have it as their
    // parent.
    main_window_handle = static_cast<quintptr>(winId());
    main_window = this;
    set_dialog_parent(this);

    set_default_dirs();
    // The preferences keep the window in the screen's own pixels, whatever the scale of a run.
    const qreal ratio = screen_pixel_ratio();
    // Example: a 1280 by 720 work area at a ratio of 1.5 is passed as 1920 by 1080; without a
    // primary screen 800 by 600 at the origin is used.
    screen_rect work_area{0, 0, 800, 600};
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect a = screen->availableGeometry();
        work_area = {qRound(a.x() * ratio), qRound(a.y() * ratio), qRound(a.width() * ratio),
                     qRound(a.height() * ratio)};
    }
    // Preferences load only after the default folders are set, since they are read against the
    // work area found above.
    load_preferences(work_area);
    recent_game_to_open = -1;
    install_game_open_hooks();
    install_play_hooks();
    install_class_form_hooks();
    // The hook copies the hex panel's size into the globals that on_resize hands to the layout.
    read_info_panel_size_hook = [this] {
        info_panel_height = ui_->hex_info_box->height();
        info_panel_width = ui_->hex_info_box->width();
    };

    // The stored place is the client area's (its size with the menu bar in the file's way).
    const screen_rect place = window_place_from_preferences(ratio, menu_bar_->sizeHint().height());
    // The place comes from the preferences at this run's ratio, with the menu bar's height counted
    // in.
    put_window_at(*this, {QPoint(place.x, place.y), QSize(place.width, place.height)});

    needs_full_redraw = false;
    set_default_colour_table();

    map_cursor = make_map_cursor();
    zoom_cursor = make_zoom_cursor();
    current_map_cursor = map_cursor;
    current_frame_cursor = QCursor(Qt::ArrowCursor);
    setCursor(Qt::ArrowCursor);
    // The map frame shows the map cursor, while the rest of the window shows the arrow.
    ui_->mapscreen_frame->setCursor(current_map_cursor);

    // Until a game opens, the play buttons are disabled or hidden; show_game_buttons_and_view
    // shows and enables them.
    for (auto* b : {ui_->ok_button, ui_->save_button, ui_->undo_button, ui_->zoom_in_button,
                    ui_->zoom_out_button, ui_->redraw_button})
        b->setEnabled(false);
    for (auto* b : {ui_->roll_die_button, ui_->comment_button, ui_->cycle_button, ui_->new_button,
                    ui_->goto_button, ui_->ScreenShot, ui_->gen_1, ui_->gen_2, ui_->gen_3})
        b->setVisible(false);
    for (auto* b : {ui_->gen_1, ui_->gen_2, ui_->gen_3})
        b->setEnabled(false);

    // Deck window slots and recent game entries start empty; load_recent_games fills the list
    // below.
    for (auto& w : deck_windows)
        w = nullptr;
    for (auto& r : recent_games)
        r.clear();

    // The dice are seeded once per run, from fresh_seed.
    seed_random(fresh_seed());

    // With no game yet, the game menus are hidden and saving is greyed.
    hide_game_menus();
    set_status_text(status_text::no_game);
    clear_info_panels_hook();

    // A period kept from the last run starts saving at once, as its ticked menu item says.
    autosave_timer_->setSingleShot(true);
    // A period kept from the last run starts the timer at once.
    if (autosave_on > 0) autosave_timer_->start(autosave_period_ms());

    const std::string& line = startup_command_line;
    // The start-up line names a recent entry by a first character 0..4, or else a file path;
    // example "2" opens recent_games[2] if that file exists.
    load_recent_games();
    // A digit: that entry of the recent games.
    const bool recent_entry = !line.empty() && line[0] >= '0' && line[0] <= '4';
    // A user with no recent game (a first start) starts on the demo game.
    if ((line.empty() || recent_entry) && recent_games[0].empty() && first_start_game_hook) {
        // Example: a first start with no argument and an empty recent list opens the hook's game
        // if it names one, and nothing else on the line is tried.
        const std::string first = first_start_game_hook();
        if (!first.empty()) {
            update();
            // update() asks for a repaint before the open takes over.
            open_named_file(first);
            return false;
        }
    }
    if (recent_entry) {
        const int index = line[0] - '0';
        const std::string& path = recent_games[index];
        // A missing entry, or one whose file is gone, opens nothing and says nothing.
        if (!path.empty() && file_exists(path)) {
            update();
            recent_game_to_open = index;
            open_saved_game();
            recent_game_to_open = -1;
        }
    } else if (!line.empty()) {
        update();
        // Any other start-up line is taken as a file path.
        open_named_file(line);
    }
    return false;
}

// A game (or a version-1 file) is opened as File Open opens it; a board starts a new game on it.
void main_form::open_named_file(const std::string& path) {
    // A missing path is reported and nothing else is opened.
    if (!file_exists(path)) {
        message_box("Could Not Open File", "The file named to open:\n\r   " + path + "\n\ris not there, or is not a file.",
                    box_buttons::ok, box_icon::exclamation);
        return;
    }
    // What the file is, by its own bytes: a file of another program (a linker's .map, a note
    // named .ops, a picture) is said so in one box, and nothing else is opened or asked.
    const std::optional<byte_vector> bytes = read_whole_file(path);
    // An unreadable file is reported with the last file error.
    if (!bytes) {
        message_box("Could Not Open File", "The file named to open:\n\r   " + path + "\n\rcould not be read (" +
                                               last_file_error() + ").",
                    box_buttons::ok, box_icon::exclamation);
        return;
    }
    // Example: a board file starts New Game with its path, so the user is asked only for the
    // game's name; a file that is neither gets one box.
    if (!is_game_file(*bytes)) {
        if (is_board_file(*bytes))
            new_game_command(path);
        else
            say_not_a_game_or_board(path);
        return;
    }
    // game_path_to_open hands the path to open_saved_game and is cleared afterwards, so File Open
    // asks for a file again.
    game_path_to_open = path;
    open_saved_game();
    game_path_to_open.clear();
}

bool main_form::on_close() {
    // One exit at a time: a close asked for while this one asks its questions or saves (or once
    // the game is freed) is not a second exit.
    if (closing_) return true;
    // closing_ is set before any question, so a second close during the boxes returns at once;
    // each path that keeps the window clears it again.
    closing_ = true;
    if (game_modified) {
        // A zero from the save question stops the exit.
        if (confirm_save_current_game() == 0) {
            closing_ = false;
            return true;
        }
    }
    box_answer a =
        message_box("Confirmation", "Really want to exit?", box_buttons::ok_cancel, box_icon::question);
    // Declining the exit keeps the window, though the info page, deck and hand windows are closed.
    if (a != box_answer::ok) {
        closing_ = false;
        close_windows(info_page_windows, 10);
        close_windows(deck_windows, 20);
        close_windows(hand_windows, 20);
        return true;
    }
    // The game's data is freed before the window's place is read and the preferences written.
    free_symbol_set();
    free_map();
    free_game();
    // The normal rectangle, also of a maximized window, in the screen's own pixels.
    const window_place place = place_of(*this);
    // The client rectangle goes into the preferences at this run's ratio, with the menu bar's
    // height, as on_created reads it back.
    keep_window_place_in_preferences({place.client_top_left.x(), place.client_top_left.y(), place.client_size.width(),
                                      place.client_size.height()},
                                     screen_pixel_ratio(), menu_bar_->sizeHint().height());
    // The maximized state is kept apart from the place, so the next start can maximize after
    // showing the normal rectangle.
    window_maximized = isMaximized();
    save_preferences();
    start_front_program();
    // The quit is posted with a zero timer so it runs after this close event has returned.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    // Returns false only here, where the exit goes ahead; every path that keeps the window returns
    // true.
    return false;
}

bool main_form::on_key_down(event_data& e) {
    // Any key press clears map_just_redrawn first.
    map_just_redrawn = 0;
    // Without a loaded map and a ready view, no key is taken.
    if (!map_loaded() || !view_ready) return false;
    // The keypad's 2, 8, 4 and 6 scroll by two columns or rows, with Ctrl by the jump size.
    if (e.modifiers & Qt::KeypadModifier) {
        // The clamp keeps the zoom within the three jump sizes; example: Ctrl with keypad 6 at
        // zoom 1 scrolls right by scroll_jump_sizes[1].
        const int by = (e.modifiers & Qt::ControlModifier) ? scroll_jump_sizes[std::clamp(zoom_level, 0, 2)] : 2;
        switch (e.key) {
        case Qt::Key_2:
            scroll_view_down(by);
            return true;
        case Qt::Key_8:
            scroll_view_up(by);
            return true;
        case Qt::Key_4:
            scroll_view_left(by);
            return true;
        case Qt::Key_6:
            scroll_view_right(by);
            return true;
        default:
            break;
        }
    }
    // Keys with a picture button click it, so a disabled button ignores its key too; O and U call
    // their commands directly.
    switch (e.key) {
    case Qt::Key_O:
        ok_command();
        return true;
    case Qt::Key_U:
        undo_command();
        return true;
    case Qt::Key_D:
        ui_->roll_die_button->click(); // a roll marks the game itself
        return true;
    case Qt::Key_R:
        ui_->redraw_button->click();
        return true;
    case Qt::Key_Y:
        ui_->cycle_button->click();
        return true;
    case Qt::Key_N:
        ui_->new_button->click();
        return true;
    case Qt::Key_F:
        ui_->goto_button->click();
        return true;
    case Qt::Key_C:
        // C runs the comment form and marks the game changed, as the comment button does.
        run_add_comment_form();
        game_modified = 1;
        return true;
    default:
        return false; // the other keys come with the menus
    }
}

bool main_form::on_resize(event_data& e) {
    const int W = e.new_size.width();
    // A width below main_form_min_width grows the window back by the shortfall, and the layout
    // below still runs at the narrow width.
    if (W < main_form_min_width) {
        // Hold the window at its narrowest; the resize that follows lays it out.
        resize(width() + (main_form_min_width - W), height());
    }
    auto* ui = ui_.get();
    // The four panel widgets hide while they move, and apply_layout shows them again.
    for (QWidget* w : {static_cast<QWidget*>(ui->unit_info_box), static_cast<QWidget*>(ui->hex_info_box),
                       static_cast<QWidget*>(ui->vsplit_1), static_cast<QWidget*>(ui->hsplit_1)})
        w->hide();

    main_layout_input in;
    in.old_width = e.old_size.width();
    in.old_height = e.old_size.height();
    in.new_width = W;
    in.new_height = e.new_size.height();
    in.info_panel_height = info_panel_height;
    in.info_panel_width = info_panel_width;
    in.client_width = W - frame_extra_width;
    auto rect_of = [](QWidget* w) { return layout_rect{w->x(), w->y(), w->width(), w->height()}; };
    in.unit_info_box = rect_of(ui->unit_info_box);
    in.hex_info_box = rect_of(ui->hex_info_box);
    in.mapscreen_frame = rect_of(ui->mapscreen_frame);
    in.button_frame = rect_of(ui->button_frame);
    in.vscroll_width = ui->vscroll_map->width();
    in.hscroll_height = ui->hscroll_map->height();
    // compute_main_layout gets the old and new frame sizes, the panel sizes and the widgets'
    // current rectangles, and returns the new rectangles and panel sizes.
    main_layout_result r = compute_main_layout(in);
    info_panel_height = r.info_panel_height;
    info_panel_width = r.info_panel_width;
    apply_layout(r);
    // The frame's pixel ratio is read after placing, as the window may now be on another screen.
    view_pixel_ratio = ui->mapscreen_frame->devicePixelRatioF();
    size_info_panels(*this);

    // The view size is read after the frame is placed, so view_resized_hook sees the new size.
    view_width = ui->mapscreen_frame->width();
    view_height = ui->mapscreen_frame->height();
    view_resized_hook();
    // The thumbs show the share of the board in view, which the new size changed.
    if (map_loaded()) set_scroll_bars();

    // Only an open game's view (its redraw button enabled) asks for a full redraw.
    if (ui->redraw_button->isEnabled() && map_loaded()) needs_full_redraw = true;
    return false;
}

void main_form::apply_layout(const main_layout_result& r) {
    auto place = [](QWidget* w, const layout_rect& g) { w->setGeometry(g.x, g.y, g.width, g.height); };
    auto* ui = ui_.get();
    place(ui->unit_info_box, r.unit_info_box);
    place(ui->hex_info_box, r.hex_info_box);
    place(ui->vsplit_1, r.vsplit_1);
    place(ui->hsplit_1, r.hsplit_1);
    place(ui->hscroll_map, r.hscroll_map);
    place(ui->vscroll_map, r.vscroll_map);
    place(ui->mapscreen_frame, r.mapscreen_frame);
    place(ui->button_frame, r.button_frame);
    place(ui->map_border_frame, r.map_border_frame);
    // The panels hidden in on_resize are shown only after every widget has its new geometry.
    for (QWidget* w : {static_cast<QWidget*>(ui->unit_info_box), static_cast<QWidget*>(ui->hex_info_box),
                       static_cast<QWidget*>(ui->vsplit_1), static_cast<QWidget*>(ui->hsplit_1)})
        w->show();
}

bool main_form::on_user_event(event_data& e) {
    int v = e.user_value;
    // Values from 100 up name a hex: 137 updates the map frame and redraws hex 37.
    if (v >= 100) {
        ui_->mapscreen_frame->update();
        redraw_hex_hook(v - 100);
        return false;
    }
    switch (v) {
    case 1:
        // Value 1 takes the pending card as the card to place and ends the current map operation.
        card_to_place = pending_card;
        end_map_operation_hook();
        update();
        break;
    case 3:
        update();
        break;
    case 4:
        ui_->unit_info_box->update();
        ui_->hex_info_box->update();
        break;
    case 5:
        close_windows(deck_windows, 20);
        close_windows(hand_windows, 20);
        break;
    case 10:
    case 11: {
        // Values 10 and 11 pick pending_card_windows[0] or [1]; once the board's cards are
        // gathered into the pending pool, a window still open is raised and, if a form, sent user
        // event 1.
        update();
        collect_board_cards_hook(pending_card_pool);
        QPointer<QWidget>& w = pending_card_windows[v - 10];
        if (w) {
            w->raise();
            if (auto* f = qobject_cast<form_base*>(w.data())) f->post_user_event(1);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

bool main_form::on_menu_open() {
    // Each open re-reads the recent list, so entries changed by another save show at once.
    refresh_recent_game_items();
    menu_item(cmd::auto_save)->setChecked(autosave_on > 0);
    for (int n = 0; n < 10; ++n)
        menu_item(cmd::info_page_0 + n)->setText(mixed_to_qstring("&" + info_page_menu_text(n)));
    menu_item(cmd::scale_bitmaps_to_fit)->setChecked(scale_bitmaps_to_fit == 0);
    for (const auto& [id, file] : help_files)
        menu_item(id)->setEnabled(help_file_found(file).has_value());
    refresh_play_menu_items();
    refresh_option_ticks();
    return false;
}

void main_form::refresh_option_ticks() {
    // tick makes every item it touches checkable as well.
    auto tick = [this](int id, bool on) {
        QAction* a = menu_item(id);
        a->setCheckable(true);
        a->setChecked(on);
    };
    tick(cmd::ask_place_from_pools, ask_place_from_pools != 0);
    tick(cmd::ask_remove_to_pool, ask_remove_to_pool != 0);
    tick(cmd::auto_place_from_pool, auto_place_from_pool != 0);
    tick(cmd::auto_remove_to_pool, auto_remove_to_pool != 0);
    tick(cmd::sort_classes_alphabetically, sort_classes_alphabetically != 0);
    // Without pieces, classes or a ready view, the display items below keep their last ticks.
    if (game->piece_array.empty() || game->class_array.empty() || !view_ready) return;

    // Symbols per hex: the three zooms' choices in the title, each zoom's choice and overlay ticked.
    static constexpr const char* choice_text[3] = {"1", "1C", "4"};
    // Example: stored values 1, 201 and 104 give the title "Symbols per Hex: 1/1C/4", tick choices
    // 0, 1 and 2 of the three zooms, and tick the overlay of the second and third.
    std::string title = "Symbols per Hex: ";
    for (int zoom = 0; zoom < 3; ++zoom) {
        const std::uint8_t n = game_settings.symbols_per_hex[zoom];
        const int choice = symbols_per_hex_choice(n);
        title += std::string(zoom ? "/" : "") + choice_text[choice];
        const int first = cmd::zoom_1_inside_hex + 6 * zoom;
        for (int c = 0; c < 3; ++c) tick(first + c, c == choice);
        tick(first + 4, symbols_per_hex_overlaid(n));
    }
    menu_.menus.at(menu_symbols_per_hex)->setTitle(QString::fromStdString(title));

    // The grid only where the symbol set has one.
    QAction* grid = menu_item(cmd::grid_display);
    grid->setCheckable(true);
    // Where the symbol set has no grid, the item is greyed and unticked and the setting is forced
    // to 0.
    if (game_settings_grid_display_available()) {
        grid->setEnabled(true);
        grid->setChecked(game_settings.draw_options[0] == 1);
    } else {
        grid->setEnabled(false);
        grid->setChecked(false);
        game_settings.draw_options[0] = 0;
    }
    tick(cmd::draw_entire_screen, redraw_entire_screen != 0);
    tick(cmd::sound_on, sound_on != 0);
    tick(cmd::sound_off, sound_on == 0);
    tick(cmd::fast_draw_on, game_settings.fast_draw_on != 0);
    tick(cmd::fast_draw_off, game_settings.fast_draw_on == 0);
    tick(cmd::combat_summary_values, game_settings.combat_summary_class_mask != 0 || game_settings.combat_summary_piece_mask != 0);
    tick(cmd::default_comment_to_text, default_comment_to_text != 0);
    tick(cmd::use_elevations, game_settings.use_elevations != 0);
    for (int id : {cmd::los_characteristics, cmd::check_los})
        enable_command(menu_item(id), game_settings.use_elevations != 0, why_no_line_of_sight);
    tick(cmd::show_hexlines, game_settings.draw_options[1] != 0);
    tick(cmd::show_hexsides, game_settings.draw_options[2] != 0);
    tick(cmd::show_placenames, game_settings.draw_options[3] != 0);
    tick(cmd::show_pieces, (game_settings.draw_options[4] & 1) != 0);
    // The markers item is ticked while bit 2 is clear.
    tick(cmd::show_markers, (game_settings.draw_options[4] & 2) == 0);
    tick(cmd::resizable_forms, resizable_forms != 0);

    // The right button's sub-menu names its mode, whose item alone is ticked.
    static constexpr std::pair<int, const char*> rmb_items[] = {
        {cmd::right_button_normal, "Right Mouse Button (Normal)"},         {cmd::right_button_move, "Right Mouse Button: (Move)"},
        {cmd::right_button_zoom, "Right Mouse Button: (Zoom)"},          {cmd::right_button_single_los, "Right Mouse Button: (Single LOS)"},
        {cmd::right_button_area_los, "Right Mouse Button: (Area LOS)"},      {cmd::right_button_redraw, "Right Mouse Button: (Redraw)"},
        {cmd::right_button_place, "Right Mouse Button: (Place Pieces)"}}; // by rmb_mode 0..6
    // All mode items are unticked first; rmb_mode picks the table entry to tick and the sub-menu
    // title, and a value past the table's end leaves every item unticked and the title as it was.
    for (const auto& item : rmb_items) tick(item.first, false);
    if (rmb_mode < std::size(rmb_items)) {
        tick(rmb_items[rmb_mode].first, true);
        menu_.menus.at(menu_rmb_options)->setTitle(rmb_items[rmb_mode].second);
    }
}

void main_form::refresh_recent_game_items() {
    load_recent_games();
    // Example: entries A, empty and C show only the first item; C stays hidden since the list ends
    // at the first empty entry.
    bool listed = true;
    for (int i = 0; i < 5; ++i) {
        QAction* item = menu_item(cmd::recent_game_1 + i);
        // The first empty entry ends the list.
        listed = listed && !recent_games[i].empty();
        item->setText(listed ? path_to_qstring(recent_games[i]) : QString());
        item->setVisible(listed);
    }
}

bool main_form::on_map_scroll(bool horizontal, event_data& e) {
    // The event does not tell which bar sent it, so the direction comes from the handler's
    // capture.
    QScrollBar* bar = horizontal ? ui_->hscroll_map : ui_->vscroll_map;
    scroll_code code;
    switch (e.scroll_action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = scroll_code::line_back;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = scroll_code::line_forward;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = scroll_code::page_back;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = scroll_code::page_forward;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = scroll_code::to_start;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = scroll_code::to_end;
        break;
    case QAbstractSlider::SliderMove:
        // A move while the thumb is held is tracking; otherwise the thumb was let go (or the
        // wheel moved it) at its new position.
        code = bar->isSliderDown() ? scroll_code::thumb_track : scroll_code::thumb_position;
        break;
    default:
        // Any other slider action is not taken.
        return false;
    }
    // When the map refuses the scroll, false is returned and the bars are left as they are.
    if (!map_scroll_bar_event(horizontal, code, e.scroll_value)) return false;
    // Tracking leaves the thumb where the user holds it; every other code sets both bars to the
    // view's position.
    if (code != scroll_code::thumb_track) set_scroll_bar_positions();
    return true;
}

void main_form::set_scroll_bars() {
    update_scroll_positions();
    // Example: a board 40 columns wide gives the horizontal bar a range of 0..39, and an empty
    // board gives 0..0.
    ui_->hscroll_map->setRange(0, std::max(0, board->map_columns - 1));
    ui_->vscroll_map->setRange(0, std::max(0, board->map_rows - 1));
    set_scroll_bar_positions();
}

void main_form::set_scroll_bar_positions() {
    // The thumbs show how much of the board the window shows.
    if (map_loaded()) {
        // The page step, and so the thumb's size, comes from the columns or rows in view against
        // the board's total.
        ui_->hscroll_map->setPageStep(scroll_page_step(columns_in_view(), board->map_columns));
        ui_->vscroll_map->setPageStep(scroll_page_step(rows_in_view(), board->map_rows));
    }
    // The values come from scroll_pos_x and scroll_pos_y, which update_scroll_positions refreshes
    // in set_scroll_bars.
    ui_->hscroll_map->setValue(scroll_pos_x);
    ui_->vscroll_map->setValue(scroll_pos_y);
}

bool main_form::on_autosave_timer() {
    // The timer is single-shot, so each tick starts the next one; with autosave turned off the
    // chain ends here.
    write_autosave_copy(); // a failed write was reported; the next tick tries again
    if (autosave_on > 0) autosave_timer_->start(autosave_period_ms());
    return false;
}

void main_form::auto_save_command() {
    if (autosave_on == 0) {
        // With autosave off the timer form, through its hook, may turn it on, and the timer then
        // starts at the period it set.
        if (set_autosave_timer_form_hook) set_autosave_timer_form_hook();
        if (autosave_on > 0) autosave_timer_->start(autosave_period_ms());
    } else if (message_box("Auto-Save Change", "Do you really want to turn off the Auto-Save feature?",
                           box_buttons::ok_cancel, box_icon::question) == box_answer::ok) {
        // Turning autosave off stops the pending tick at once.
        autosave_on = 0;
        autosave_timer_->stop();
    }
    // The tick follows autosave_on whatever the user answered.
    menu_item(cmd::auto_save)->setChecked(autosave_on > 0);
}

void main_form::hide_game_menus() {
    for (int id : {menu_edit, menu_new, menu_replay, menu_game, menu_info_pages, menu_printouts,
                   menu_advanced, menu_cards})
        menu_.menus.at(id)->menuAction()->setVisible(false);
    // The facing command is hidden with the game menus, as it is not inside any of them.
    menu_item(command_facing)->setVisible(false);
    // Save, Save As and combat summary values are greyed, with a tip saying to open or start a
    // game first.
    enable_save_commands(false);
}

void main_form::enable_save_commands(bool on) {
    for (int id : {cmd::save, cmd::save_as, cmd::combat_summary_values})
        enable_command(menu_item(id), on, "Open a game or start a new one (File menu) first.");
}

void enable_command(QAction* command, bool on, const char* why_not) {
    command->setEnabled(on);
    // An enabled command gets empty tips, so an old reason does not stay behind.
    const QString reason = on ? QString() : QString::fromUtf8(why_not);
    command->setToolTip(reason);
    command->setStatusTip(reason);
}

void main_form::show_game_menus() {
    // game_loaded marks that the menus were shown once; later calls only re-enable saving and the
    // grid.
    if (!game_loaded) {
        for (int id : {menu_edit, menu_new, menu_replay, menu_game, menu_info_pages, menu_printouts,
                       menu_advanced, menu_cards})
            menu_.menus.at(id)->menuAction()->setVisible(true);
        menu_item(command_facing)->setVisible(true);
    }
    enable_save_commands(true);
    if (game_settings_grid_display_available()) menu_item(cmd::grid_display)->setEnabled(true);
    menu_bar_->update();
    game_loaded = true;
}

bool main_form::open_saved_game() {
    // long_operation lasts to the end of the function, over the log-on form as well; the wait
    // cursor covers only the open itself.
    long_operation busy;
    const bool earlier_game = map_loaded();
    show_busy_cursor(true);
    ui_->mapscreen_frame->setCursor(Qt::WaitCursor);
    // open_game_hook, when set, replaces the global open routine.
    const bool ok = open_game_hook ? open_game_hook() : ::open_saved_game();
    ui_->mapscreen_frame->setCursor(current_map_cursor);
    show_busy_cursor(false);
    if (!ok) return false;

    // view_ready 0 makes on_key_down ignore keys until show_game_buttons_and_view sets it again.
    view_ready = 0;
    // The map and panels showed the game before (and its player's view): nothing of it stays
    // behind the log-on form.
    clear_map_view();
    clear_info_panels_hook();
    current_player = -1;
    // Until players log on, the game is viewed as a visitor.
    show_game_menus();
    // The callback shows the log-on prompt and runs the log-on form, or its hook; a false result
    // means nobody logged on.
    if (!log_on_after_open(earlier_game, [this] {
            set_status_text(status_text::log_on);
            log_on_form_hook ? log_on_form_hook() : run_log_on_form();
        })) {
        // Nobody logged on to the game that replaced the one in memory: it goes too (the game
        // menus stay, as they do once shown).
        new_game();
        // The map and symbol set go with the game, and the path is cleared so a later Save asks
        // for a name.
        free_map();
        free_symbol_set();
        current_game_path.clear();
        current_player = -1;
        enable_save_commands(false); // nothing to save
        view_ready = 1;
        redraw_map();
        set_status_text(status_text::no_game);
        return false;
    }
    // After a log-on the player's stored view is restored before the buttons and scroll bars are
    // set from it.
    restore_player_view();
    show_game_buttons_and_view();
    redraw_map();
    // The working folder becomes the game's folder once a game with a file is open.
    if (!current_game_path.empty()) QDir::setCurrent(path_to_qstring(folder_of(current_game_path)));
    return true;
}

void main_form::log_on_as_another_player() {
    const int before = current_player;
    const std::uint8_t logged_before = player_logged_in;
    // Whoever sits down next must not see the map and panels of the one who leaves.
    const bitmap shown = screen_save_bitmap;
    // The copy of the map buffer taken above lets a failed log-on put the same picture back.
    clear_map_view();
    log_on_form_hook ? log_on_form_hook() : run_log_on_form();
    // A cancelled (or failed) log-on changes nothing: the seat stays taken as it was.
    if (current_player == -2 && player_logged_in == 0) {
        // current_player -2 with nobody logged in is taken as a cancelled log-on, and both values
        // go back to what they were.
        current_player = before;
        player_logged_in = logged_before;
    }
    // A new player gets a fresh map and status line; the same player gets the saved picture copied
    // back and shown.
    if (current_player != before) {
        redraw_map();
        set_status_text(status_text::normal);
    } else if (screen_save_canvas && !shown.is_null()) {
        screen_save_canvas->copy_bits(0, 0, shown.width(), shown.height(), shown, 0, 0, raster_op::srccopy);
        show_map_buffer();
    }
}

void main_form::show_game_buttons_and_view() {
    for (auto* b :
         {ui_->open_button, ui_->save_button, ui_->redraw_button, ui_->roll_die_button, ui_->comment_button,
          ui_->cycle_button, ui_->new_button, ui_->goto_button, ui_->ScreenShot}) {
        // Every play button is shown and enabled, then the zoom, OK and undo buttons are set from
        // the state.
        b->setVisible(true);
        b->setEnabled(true);
    }
    // Zoom levels run 0..2: zoom in is off at 2 and zoom out off at 0.
    ui_->zoom_in_button->setEnabled(zoom_level < 2);
    ui_->zoom_out_button->setEnabled(zoom_level > 0);
    ui_->ok_button->setEnabled(false);
    // Undo is enabled only while the history has records.
    ui_->undo_button->setEnabled(history_has_records());
    if (map_loaded()) set_scroll_bars();
    // view_ready is set only after the scroll bars match the board.
    view_ready = 1;
    ui_->mapscreen_frame->update();
    set_status_text(status_text::normal);
}

namespace {
// Save and Save As alike: the game-saved record goes into the file it tells of; a write that
// failed takes it back and leaves the unsaved mark as it was.
bool written_with_saved_record(const std::function<bool()>& write) {
    // The history end and changed flag are taken before the record is appended, so a failed write
    // cuts the history back to that offset and restores the flag.
    const std::size_t history_before = history_end_offset();
    const std::uint8_t modified_before = game_modified;
    append_game_saved_record();
    if (!write()) {
        cut_history_back(history_before);
        game_modified = modified_before;
        return false;
    }
    // Only a successful write updates the recent games and clears the changed flag.
    save_recent_games();
    game_modified = 0;
    return true;
}
} // namespace

void main_form::save_current_game() {
    long_operation busy;
    // A game that has no file yet is saved under a name the user chooses.
    if (current_game_path.empty()) {
        // A game with no file goes to Save As instead.
        save_game_as_command();
        return;
    }
    // The player's view goes into the record before the write.
    store_player_view();
    if (!written_with_saved_record([] { return write_saved_game(); })) {
        // The box said which file and why; elsewhere the game may still be saved.
        if (message_box("Save Game As?",
                        "The game could not be saved to its file.\n\rDo you want to save it under another "
                        "name or in another folder?",
                        box_buttons::yes_no, box_icon::question) == box_answer::yes) {
            save_game_as_command();
            return;
        }
    }
    // The current mode is re-applied so the caption and panes match the saved game.
    set_status_text(status_mode);
}

void main_form::new_game_command(const std::string& board_path) {
    // A zero from the save question cancels New Game before anything changes.
    if (game_modified && confirm_save_current_game() == 0) return;
    set_status_text(status_text::new_game);
    // The name is asked while the game has no file (the form's caption says so); cancelled, the
    // game in memory keeps its file.
    const std::string previous_path = current_game_path;
    // The path is empty while the name is asked and is put back if the name comes back empty.
    current_game_path.clear();
    const std::string name = run_edit_text_form("", {}, game_name_max_length);
    if (name.empty()) {
        current_game_path = previous_path;
        set_status_text(game_has_classes() ? status_text::normal : status_text::no_game);
        return;
    }
    // A path in the games folder until the map is read, then replaced by one beside the map.
    current_game_path = default_paths.games + name + ".OPS";
    ::new_game();
    // The user chooses the map, unless it was named; the chooser starts at the last board, or in
    // the user's own folder rather than among the program's files.
    load_for_game = !board_path.empty();
    // load_for_game is true only when a board was named, as by open_named_file.
    const std::string last_board = linked_map_path;
    if (!board_path.empty())
        linked_map_path = board_path;
    else if (linked_map_path.empty() || linked_map_path.starts_with(program_folder))
        linked_map_path = home_folder() + "/";
    // Example: with no board named and a last board under program_folder, the chooser starts in
    // the home folder; a failed or cancelled read puts the last board back.
    if (!read_map_file()) {
        linked_map_path = last_board;
        set_status_text(game_has_classes() ? status_text::normal : status_text::no_game);
        return;
    }
    ::new_game();
    // Piece counts per hex and the line-of-sight settings are rebuilt for the new board.
    rebuild_hex_piece_counts();
    reset_los_settings();
    zoom_level = 0;
    current_player = -1;
    // Nothing of the game before stays in the panels.
    clear_info_panels_hook();
    // The buttons are shown before the menus, and the panels were cleared first, so nothing of the
    // game before shows.
    show_game_buttons_and_view();
    set_status_text(status_text::normal);
    show_game_menus();
    // The game's file goes beside its map.
    current_game_path = join_path(folder_of(linked_map_path), name + ".OPS");
    // Example: the name Alpha and a map in folder maps give Alpha.OPS in that folder.
    redraw_map();
    // The help form follows only when the preference asks for it.
    if (preferences.show_new_game_help) show_new_game_help_form();
}

void main_form::save_game_as_command() {
    long_operation busy;
    store_player_view();
    // A failed Save As leaves the status line as it was.
    if (!written_with_saved_record([] { return ::save_game_as(); })) return;
    set_status_text(status_mode);
}

void main_form::set_status_text(int mode) {
    status_mode = mode;
    // status_line_texts gives three texts for the panes, or fewer for the single field; an empty
    // list shows an empty line.
    const std::vector<std::string> texts = status_line_texts(mode, current_status_line_state(card_to_place));
    const bool panes = texts.size() == 3;
    status_single_->setVisible(!panes);
    for (int i = 0; i < 3; ++i)
        status_panes_[i]->setVisible(panes);
    if (panes) {
        for (int i = 0; i < 3; ++i)
            status_panes_[i]->setText(mixed_to_qstring(texts[static_cast<std::size_t>(i)]));
        fit_status_panes();
    } else {
        status_single_->setText(mixed_to_qstring(texts.empty() ? std::string() : texts[0]));
    }
    // The caption names the open game.
    const QString title = QStringLiteral("Play Game - ZEL2");
    // Mode 0 or a game without a file shows the plain title; otherwise a dash and the game's file
    // name follow it.
    setWindowTitle(mode == 0 || current_game_path.empty()
                       ? title
                       : title + QStringLiteral(" - ") + path_to_qstring(file_name_of(current_game_path)));
}

QStringList main_form::status_texts() const {
    QStringList out;
    // The visible fields' texts in order: the single field, or the three panes.
    if (!status_single_->isHidden()) out << status_single_->text();
    for (QLabel* pane : status_panes_)
        if (!pane->isHidden()) out << pane->text();
    return out;
}
