// Every command a user can reach (main menu items with and without a game, popup items, tool
// buttons, keys) does something that can be seen, or is disabled where it cannot act. Each row
// starts from its own copy of the demo game (or from no game), presses its command once and
// compares what followed with what the command is for: the forms and boxes it opened (each
// closed again as soon as it shows), the popup it showed, the state it changed.
#include "form_text_fit.h"
#include "test_support.h"
#include "window_fixture.h"

#include "cards/card_set_files.h"
#include "cards/cards.h"
#include "cards/forms/card_forms.h"
#include "data/card_sets.h"
#include "data/current_player.h"
#include "data/encodings.h"
#include "data/game_settings.h"
#include "data/hex_geometry.h"
#include "data/history_records.h"
#include "data/history_stream.h"
#include "data/options.h"
#include "data/records.h"
#include "data/view_state.h"
#include "history/comments.h"
#include "history/replay.h"
#include "mainwin/autosave.h"
#include "mainwin/forms/generic_list_display_form.h"
#include "mainwin/forms/main_menu.h"
#include "mainwin/forms/preference_forms.h"
#include "mainwin/general_dialogs.h"
#include "mainwin/info_panel.h"
#include "mainwin/map_draw.h"
#include "platform/files.h"
#include "play/movement.h"
#include "play/pools.h"
#include "players/consent.h"
#include "players/forms/password_form.h"
#include "players/modal_driver.h"
#include "players/visibility.h"
#include "players/scripted_passwords.h"
#include "anns_cards.h"
#include "appearance/stacks.h"
#include "platform/bitmap_qt.h"
#include "printing/forms/print_forms.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <random>
#include <sstream>

namespace {

// Closes every form and popup as it shows and notes it.
class effect_watcher : public QObject {
public:
    effect_watcher() { QApplication::instance()->installEventFilter(this); }
    ~effect_watcher() override { QApplication::instance()->removeEventFilter(this); }
    std::vector<std::string> seen;
    std::vector<std::string> without_form_colour; // every dialog takes the preferences' form colour
    std::vector<std::string> narrower_than_title; // every dialog shows its title whole
    std::vector<std::string> texts_cut;           // and every text in it
    std::vector<std::string> fields_unlimited;    // every text field takes what its record holds
    // Forms taken as the user who goes on takes them (a line chosen where none is, then OK) in
    // place of closed.
    bool accept_forms = false;
    // The first form the command opens (a password asked is no form of the command's): the names
    // of its buttons (their text where they have none) are noted, and the one named here, when
    // one is, is pressed, a line chosen where none is, before the form is closed.
    std::vector<std::string>* first_form_buttons = nullptr;
    std::string press_in_first_form;
    bool first_form_met = false;
    static std::string name_of_button(const QPushButton& b) {
        return b.objectName().isEmpty() ? b.text().remove('&').toStdString() : b.objectName().toStdString();
    }
    // A button the form shows (none of it or its holders hidden; the form may still be laying
    // itself out).
    static bool shown_in(const QWidget& b, const QWidget& f) {
        for (const QWidget* w = &b; w && w != &f; w = w->parentWidget())
            if (w->isHidden()) return false;
        return true;
    }
    static void choose_lines_in(form_base& f) {
        for (QListWidget* l : f.findChildren<QListWidget*>())
            if (l->count() > 0 && l->currentRow() < 0) l->setCurrentRow(0);
    }
    // Whether a button of it was to be pressed.
    bool in_first_form(form_base& f) {
        if (first_form_met || qobject_cast<password_form*>(&f)) return false;
        first_form_met = true;
        const QList<QPushButton*> buttons = f.findChildren<QPushButton*>();
        // (A button that waits for a line chosen is pressed with one.)
        if (first_form_buttons)
            for (QPushButton* b : buttons)
                if (shown_in(*b, f)) first_form_buttons->push_back(name_of_button(*b));
        if (press_in_first_form.empty()) return false;
        choose_lines_in(f);
        for (QPushButton* b : buttons)
            if (shown_in(*b, f) && b->isEnabled() && name_of_button(*b) == press_in_first_form) {
                b->click();
                break;
            }
        return true;
    }
    static void go_on_in(form_base& f) {
        choose_lines_in(f);
        for (QPushButton* b : f.findChildren<QPushButton*>()) {
            const QString name = b->objectName(), text = b->text().remove('&');
            if (b->isVisible() && b->isEnabled() &&
                (b->isDefault() || text == "OK" || text == "Deal Now" || name == "ok_button" || name == "mainok" ||
                 name == "deal_now" || name == "save_button")) {
                b->click();
                return;
            }
        }
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        if (auto* f = qobject_cast<form_base*>(o); f && !qobject_cast<main_form*>(o)) {
            seen.push_back(std::string("form:") + f->metaObject()->className());
            const QColor colour(preferences.form_colour[0], preferences.form_colour[1],
                                preferences.form_colour[2]);
            if (!f->autoFillBackground() || f->palette().color(QPalette::Window) != colour)
                without_form_colour.push_back(f->metaObject()->className());
            QTimer::singleShot(0, f, [this, p = QPointer<form_base>(f)] {
                if (!p) return;
                if (title_cut(*p))
                    narrower_than_title.push_back(p->metaObject()->className() + std::string(": ") +
                                                  p->windowTitle().toStdString());
                for (const std::string& c : cut_texts(*p))
                    texts_cut.push_back(p->metaObject()->className() + std::string(": ") + c);
                // (A spin box's or a list box's own line is limited by its range or its list.)
                for (QLineEdit* field : p->findChildren<QLineEdit*>())
                    if (!field->isReadOnly() && field->maxLength() == QLineEdit().maxLength() &&
                        !qobject_cast<QAbstractSpinBox*>(field->parent()) && !qobject_cast<QComboBox*>(field->parent()))
                        fields_unlimited.push_back(p->metaObject()->className() + std::string(": ") +
                                                   field->objectName().toStdString());
                const bool pressed = in_first_form(*p);
                if (!p) return;
                if (accept_forms && !pressed) go_on_in(*p);
                if (p && p->isVisible()) p->done(QDialog::Rejected);
            });
        } else if (auto* m = qobject_cast<QMenu*>(o); m && !m->objectName().isEmpty()) {
            seen.push_back("menu:" + m->objectName().toStdString());
            QTimer::singleShot(0, m, [p = QPointer<QMenu>(m)] {
                if (p) p->hide();
            });
        }
        return false;
    }
};

// The program-wide option bytes the commands set, by name.
std::vector<std::pair<const char*, std::uint8_t*>> program_options() {
    return {{"rmb_mode", &rmb_mode},
            {"sound_on", &sound_on},
            {"autosave_on", &autosave_on},
            {"redraw_entire_screen", &redraw_entire_screen},
            {"scale_bitmaps_to_fit", &scale_bitmaps_to_fit},
            {"ask_place_from_pools", &ask_place_from_pools},
            {"ask_remove_to_pool", &ask_remove_to_pool},
            {"auto_place_from_pool", &auto_place_from_pool},
            {"auto_remove_to_pool", &auto_remove_to_pool},
            {"sort_classes_alphabetically", &sort_classes_alphabetically},
            {"combat_options", &combat_options},
            {"default_comment_to_text", &default_comment_to_text},
            {"resizable_forms", &resizable_forms}};
}

// The options as the program starts, taken before any test runs: each row starts from them,
// whatever an earlier test of the run left behind.
const std::vector<std::uint8_t> options_at_start = [] {
    std::vector<std::uint8_t> v;
    for (const auto& option : program_options())
        v.push_back(*option.second);
    return v;
}();

// What a command may change, by name.
std::map<std::string, long long> state_snapshot() {
    std::map<std::string, long long> s;
    s["operation_mode"] = operation_mode;
    s["zoom_level"] = zoom_level;
    s["view_origin_hex"] = view_origin_hex;
    s["game_modified"] = game_modified;
    s["history"] = static_cast<long long>(game->history_stream.size());
    s["current_player"] = current_player;
    s["map_loaded"] = map_loaded();
    for (const auto& [name, value] : program_options())
        s[name] = *value;
    const game_settings_struct& g = game_settings;
    s["use_elevations"] = g.use_elevations;
    s["auto_reveal_moving_range"] = g.auto_reveal_moving_range;
    s["auto_reveal_moving_los"] = g.auto_reveal_moving_los;
    s["reveal_during_combat"] = g.reveal_during_combat;
    s["fast_draw_on"] = g.fast_draw_on;
    for (int i = 0; i < 7; ++i)
        s["draw_options" + std::to_string(i)] = g.draw_options[i];
    for (int i = 0; i < 3; ++i)
        s["symbols_per_hex" + std::to_string(i)] = g.symbols_per_hex[i];
    long long pieces_on_board = 0, hidden_sum = 0, flags_sum = 0;
    for (int i = 0; i < game->piece_end_index && static_cast<std::size_t>(i) < game->piece_array.size();
         ++i) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        pieces_on_board += p.location >= 0 && p.location < board->hex_count && !p.in_pool();
        hidden_sum += p.hidden * (i + 1);
        flags_sum += p.flags * (i + 1);
    }
    s["pieces_on_board"] = pieces_on_board;
    s["piece_hidden"] = hidden_sum;
    s["piece_flags"] = flags_sum;
    s["classes"] = static_cast<long long>(game->class_array.size());
    s["players"] = game->player_count;
    s["turn"] = game->game_turn;
    s["map_just_redrawn"] = map_just_redrawn;
    s["cycle_start"] = cycle_start;
    s["cycle_position"] = cycle_position;
    s["move_path_steps"] = path_step_count();
    s["selected_piece"] = selected_pieces[0];
    long long pool_pieces = 0;
    for (const pool_struct& p : game->pool_array)
        pool_pieces += p.piece_count;
    s["pool_pieces"] = pool_pieces;
    const file_stamp stamp = stamp_of_file(current_game_path);
    s["game_file_written"] = stamp.modified_ns ^ stamp.size ^ static_cast<long long>(stamp.inode);
    return s;
}

} // namespace

// The effects of one command as a sorted, readable list.
class command_walk_test : public demo_window_test {
protected:
    void SetUp() override {
        // The forms the application object installs before it makes the main window.
        install_generic_list_display_form();
        install_preference_forms();
        saved_page_setup = page_setup_dialog;
        saved_print_job = print_job_dialog;
        page_setup_dialog = [](QPrinter&) {
            printer_dialogs.push_back("printer:Page Setup");
            return false;
        };
        print_job_dialog = [](QPrinter&) {
            printer_dialogs.push_back("printer:Print Job Setup");
            return false;
        };
        saved_options.clear();
        const auto options = program_options();
        for (std::size_t i = 0; i < options.size(); ++i) {
            saved_options.push_back(*options[i].second);
            *options[i].second = options_at_start[i];
        }
        demo_window_test::SetUp();
        // A log-on is noted, and the visitor logs on.
        log_on_form_hook = [] {
            printer_dialogs.push_back("form:log_on_form");
            log_in_as_visitor();
        };
    }
    void TearDown() override {
        demo_window_test::TearDown();
        // The program-wide options the commands flip, as they were: each row starts alike.
        const auto options = program_options();
        for (std::size_t i = 0; i < saved_options.size() && i < options.size(); ++i)
            *options[i].second = saved_options[i];
        page_setup_dialog = saved_page_setup;
        print_job_dialog = saved_print_job;
        generic_list_display_hook = nullptr;
        set_autosave_timer_form_hook = nullptr;
    }
    static inline std::vector<std::string> printer_dialogs;
    // The buttons of the first form a command opened, and the one to press in it next time.
    std::vector<std::string> first_form_buttons;
    std::string press_in_first_form;
    // Every form a command opens taken with OK, as the user who goes on takes it.
    bool accept_every_form = false;
    std::vector<std::uint8_t> saved_options;
    std::function<bool(QPrinter&)> saved_page_setup, saved_print_job;

    // What followed the press: "form:<class>", "menu:<popup>", "<kind>:<caption>" of each box or
    // chooser, "printer:<caption>", "<state>=<new value>" of each change, "closed".
    std::vector<std::string> effects_of(const std::function<void()>& press) {
        responder.clear();
        map_just_redrawn = 0;
        const auto before = state_snapshot();
        effect_watcher watcher;
        watcher.first_form_buttons = &first_form_buttons;
        watcher.press_in_first_form = press_in_first_form;
        // After a button pressed, the forms it opens are taken, as the user who goes on takes them.
        watcher.accept_forms = accept_every_form || !press_in_first_form.empty();
        printer_dialogs.clear();
        press();
        QCoreApplication::processEvents();
        const auto after = state_snapshot();
        std::vector<std::string> out = watcher.seen;
        for (const std::string& f : watcher.without_form_colour)
            ADD_FAILURE() << f << " shown without the form colour";
        for (const std::string& f : watcher.narrower_than_title)
            ADD_FAILURE() << f << " is narrower than its title";
        for (const std::string& t : watcher.texts_cut)
            ADD_FAILURE() << t << " is cut";
        for (const std::string& f : watcher.fields_unlimited)
            ADD_FAILURE() << f << " takes text without the limit of its record";
        out.insert(out.end(), printer_dialogs.begin(), printer_dialogs.end());
        for (const shown_dialog& d : responder.shown())
            out.push_back(d.kind + ":" + d.caption);
        for (const auto& [name, value] : after)
            if (before.at(name) != value) out.push_back(name + "=" + std::to_string(value));
        if (!form->isVisible()) out.push_back("closed");
        return out;
    }

    // The piece the visitor knows best on the demo board, and its hex.
    static std::int32_t rifles() { return piece_named("1st Rifles"); }
    static std::int32_t rifles_hex() {
        return game->piece_array[static_cast<std::size_t>(rifles())].location;
    }

    void enter_state(const std::string& state) {
        auto& ui = form->controls();
        if (state == "none") {
            form.reset();
            free_symbol_set();
            free_map();
            new_game();
            form = make_form();
        } else if (state == "elevations") {
            game_settings.use_elevations = 1;
        } else if (state == "hidden") {
            game->player_array[0].flags |= player_flag_uses_hidden;
        } else if (state == "zoomed") {
            ui.zoom_in_button->click();
            QTest::mouseClick(ui.mapscreen_frame, Qt::LeftButton, {}, QPoint(10, 10));
        } else if (state == "scrolled") {
            // Zoomed in twice in a small window, the view in the middle of the board: room to
            // scroll each way.
            form->resize(420, 420);
            QCoreApplication::processEvents();
            for (int i = 0; i < 2; ++i) {
                ui.zoom_in_button->click();
                QTest::mouseClick(ui.mapscreen_frame, Qt::LeftButton, {}, QPoint(10, 10));
            }
            const std::int32_t middle = hex(board->map_columns / 2, board->map_rows / 2);
            view_origin_hex = middle;
            bring_hex_into_view(middle);
            redraw_map();
        } else if (state == "path") {
            const std::int32_t pieces[] = {rifles(), -1};
            ASSERT_EQ(take_up_for_move(pieces), 1);
            click(neighbour_hex(rifles_hex(), 2));
            ASSERT_EQ(path_step_count(), 1);
        } else if (state == "cycle") {
            std::vector<int> known;
            for (int i = 0; i < game->piece_end_index && known.size() < 2; ++i) {
                const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
                if (!p.in_pool() && p.location >= 0 && p.location < board->hex_count) known.push_back(i);
            }
            ASSERT_EQ(known.size(), 2u);
            cycle_units_form_hook = [known] {
                cycle_list[0] = known[0], cycle_list[1] = known[1], cycle_list[2] = -1;
                cycle_start = 0;
            };
            ui.cycle_button->click();
            cycle_units_form_hook = nullptr;
        } else if (state == "card") {
            using namespace card_files;
            write_card_set(without_extension(current_game_path) + "-C1", card_set({"Back", "Ace", "King"}));
            ASSERT_TRUE(load_card_symbol_set(1));
            const int deck = add_card_pool(pool_type_deck, "Deck", owner_all_players);
            add_card_pool(pool_type_hand, "Hand", owner_all_players);
            ASSERT_TRUE(fill_deck(0, deck, 1, card_start::known_to_all));
            ASSERT_TRUE(play_card_to_hex(pool_cards(deck).front(), card_hex()));
            redraw_map();
        } else if (state == "rmb") {
            rmb_mode = 1;
            sound_on = 1;
            game_settings.fast_draw_on = 1;
        } else if (state == "autosave") {
            autosave_on = 5;
        }
        QCoreApplication::processEvents();
    }
    static std::int32_t card_hex() { return hex(5, 5); }

    // Presses the command; its effects, or {"disabled"} when the user cannot reach it.
    std::vector<std::string> run_command(const std::string& command) {
        const std::string kind = command.substr(0, command.find(':'));
        const std::string what = command.substr(command.find(':') + 1);
        auto& ui = form->controls();
        if (kind == "menu") {
            const int id = std::stoi(what);
            if (!reachable(id)) return {"disabled"};
            return effects_of([&] { form->menu_item(id)->trigger(); });
        }
        if (kind == "button") {
            auto* b = form->findChild<QToolButton*>(QString::fromStdString(what));
            if (!b) return {"missing"};
            if (!b->isEnabled() || !b->isVisible()) return {"disabled"};
            return effects_of([b] { b->click(); });
        }
        if (kind == "key") {
            const std::map<std::string, std::pair<int, Qt::KeyboardModifiers>> keys = {
                {"C", {Qt::Key_C, {}}},
                {"D", {Qt::Key_D, {}}},
                {"F", {Qt::Key_F, {}}},
                {"N", {Qt::Key_N, {}}},
                {"O", {Qt::Key_O, {}}},
                {"R", {Qt::Key_R, {}}},
                {"U", {Qt::Key_U, {}}},
                {"Y", {Qt::Key_Y, {}}},
                {"keypad2", {Qt::Key_2, Qt::KeypadModifier}},
                {"keypad8", {Qt::Key_8, Qt::KeypadModifier}},
                {"keypad4", {Qt::Key_4, Qt::KeypadModifier}},
                {"keypad6", {Qt::Key_6, Qt::KeypadModifier}},
                {"ctrl-keypad2", {Qt::Key_2, Qt::KeypadModifier | Qt::ControlModifier}},
                {"ctrl-N", {Qt::Key_N, Qt::ControlModifier}},
                {"ctrl-O", {Qt::Key_O, Qt::ControlModifier}},
                {"ctrl-S", {Qt::Key_S, Qt::ControlModifier}},
                {"ctrl-A", {Qt::Key_A, Qt::ControlModifier}},
                {"ctrl-Q", {Qt::Key_Q, Qt::ControlModifier}}};
            const auto k = keys.at(what);
            return effects_of([&] { QTest::keyClick(ui.mapscreen_frame, Qt::Key(k.first), k.second); });
        }
        // A popup item: the popup opened as the user opens it, then the item chosen.
        const int id = std::stoi(what);
        QMenu* menu = nullptr;
        std::function<void()> open;
        if (kind == "map") {
            menu = form->map_popup_menu();
            open = [&] { click(rifles_hex(), Qt::RightButton); };
        } else if (kind == "hammer") {
            menu = form->hammer_popup_menu();
            open = [&] { ui.new_button->click(); };
        } else if (kind == "card") {
            menu = card_popup_menu();
            open = [&] { click(card_hex()); };
        }
        if (!menu) return {"missing"};
        menu->hide();
        open();
        // (Where the click does something else, as in the middle of a move, there is no popup.)
        if (!menu->isVisible()) return {"not opened"};
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->data().toInt() == id) item = a;
        if (!item) return {"missing"};
        if (!item->isEnabled()) return {"disabled"};
        return effects_of([item] { item->trigger(); });
    }

    // The walk of every command by another player than Ann (below).
    void walk_as_one_who_is_not_ann(int viewer, bool form_buttons = false, bool anns_word = false);
    void run_as_one_asked_nothing(const std::string& state, const std::string& command, int who, bool game_master);
    void start_where_ann_owns_every_pool(const std::string& state);
    void walk_in_a_game(bool form_buttons, const std::function<void(const std::string&, const std::string&)>& run);
    void run_as_one_who_is_not_ann(const std::string& state, const std::string& command, int viewer,
                                   bool anns_word = false);

    // A menu item as the user finds it: its menus prepared as when they open.
    bool reachable(int id) {
        QAction* a = form->menu_item(id);
        if (!a) return false;
        for (QMenu* m = qobject_cast<QMenu*>(a->parent()); m; m = qobject_cast<QMenu*>(m->parent())) {
            QMetaObject::invokeMethod(m, "aboutToShow");
            if (!m->menuAction()->isVisible() || !m->menuAction()->isEnabled()) return false;
        }
        QMetaObject::invokeMethod(qobject_cast<QMenu*>(a->parent()), "aboutToShow");
        return a->isVisible() && a->isEnabled();
    }
};

namespace {

// A command in a state, and what must follow: tokens of the effects seen (each must be there),
// or "disabled".
struct walk_row {
    const char* state;
    const char* command;
    const char* expect;
};

// The state names: "game" the demo game as a visitor; "none" no game loaded; "elevations" and
// "hidden" the game using elevations, or hidden pieces; "zoomed" one zoom level in; "path" a
// piece taken up with one path step; "scrolled" zoomed in with the view mid-board; "cycle" a cycle of two
// pieces running; "card" a card on the board beside a deck and a hand; "rmb" the right button in its move
// mode; "autosave" on.
const walk_row walk_rows[] = {
    // The main menu with a game.
    {"game", "menu:1001", "form:edit_text_form"},
    {"game", "menu:1003", "chooser:Select an ZEL Saved Game to Load"},
    {"game", "menu:1005", "game_file_written|history"},
    {"game", "menu:1006", "chooser:Save Game File As"},
    {"game", "menu:1008", "box:Confirmation|map_loaded=0|closed"},
    {"game", "menu:1010", "form:log_on_form"},
    {"game", "menu:1011", "disabled"},
    {"game", "menu:1012", "disabled"},
    {"game", "menu:1013", "disabled"},
    {"game", "menu:1014", "disabled"},
    {"game", "menu:1016", "form:select_player_form"},
    {"game", "menu:1017", "form:get_unit_class_form"},
    {"game", "menu:1018", "form:edit_pool_form"},
    {"game", "menu:1019", "form:edit_flip_def"},
    {"game", "menu:1020", "form:edit_stack_symbols_form"},
    {"game", "menu:1022", "form:player_info_form"},
    {"game", "menu:1023", "form:new_class_form"},
    {"game", "menu:1024", "form:get_units_to_place_form"},
    {"game", "menu:1025", "form:edit_pool_form|form:edit_text_form"},
    {"game", "menu:1026", "form:facing_options_form"},
    {"game", "menu:1028", "form:set_replay_delay_form|box:Further Actions"},
    {"game", "menu:1030", "form:advance_turn_form"},
    {"game", "menu:1032", "form:advance_turn_form"},
    {"game", "menu:1033", "form:edit_turn_names_form"},
    {"game", "menu:1038", "game_modified=1|map_just_redrawn=1"},
    {"game", "menu:1039", "symbols_per_hex0=200"},
    {"game", "menu:1040", "symbols_per_hex0=4"},
    {"game", "menu:1042", "symbols_per_hex0=101"},
    {"game", "menu:1044", "game_modified=1|map_just_redrawn=1"},
    {"game", "menu:1045", "symbols_per_hex1=200"},
    {"game", "menu:1046", "symbols_per_hex1=4"},
    {"game", "menu:1048", "symbols_per_hex1=101"},
    {"game", "menu:1050", "game_modified=1|map_just_redrawn=1"},
    {"game", "menu:1051", "symbols_per_hex2=200"},
    {"game", "menu:1052", "symbols_per_hex2=4"},
    {"game", "menu:1054", "symbols_per_hex2=101"},
    {"game", "menu:1056", "draw_options0=2|map_just_redrawn=1"},
    {"game", "menu:1057", "draw_options1=0|map_just_redrawn=1"},
    {"game", "menu:1058", "draw_options2=0|map_just_redrawn=1"},
    {"game", "menu:1059", "draw_options3=0|map_just_redrawn=1"},
    {"game", "menu:1060", "draw_options4=0|map_just_redrawn=1"},
    {"game", "menu:1061", "draw_options4=3|map_just_redrawn=1"},
    {"game", "menu:1063", "redraw_entire_screen=1"},
    {"game", "menu:1065", "form:get_unit_class_form"},
    {"game", "menu:1067", "form:StatusDotsForm"},
    {"game", "menu:1069", "sound_on=1"},
    {"rmb", "menu:1070", "sound_on=0"},
    {"game", "menu:1072", "fast_draw_on=1"},
    {"rmb", "menu:1073", "fast_draw_on=0"},
    {"game", "menu:1075", "form:set_autosave_timer_form"},
    {"autosave", "menu:1075", "box:Auto-Save Change"},
    {"game", "menu:1077", "form:set_combat_sum_vals_form"},
    {"game", "menu:1079", "form:set_scroll_jump_size_form"},
    {"game", "menu:1081", "form:log_on_form"},
    {"rmb", "menu:1084", "rmb_mode=0"},
    {"game", "menu:1086", "rmb_mode=1"},
    {"game", "menu:1087", "rmb_mode=6"},
    {"game", "menu:1089", "rmb_mode=2"},
    {"game", "menu:1090", "rmb_mode=5"},
    {"game", "menu:1092", "rmb_mode=3"},
    {"game", "menu:1093", "rmb_mode=4"},
    {"game", "menu:1095", "form:info_page"},
    {"game", "menu:1096", "form:info_page"},
    {"game", "menu:1097", "form:info_page"},
    {"game", "menu:1098", "form:info_page"},
    {"game", "menu:1099", "form:info_page"},
    {"game", "menu:1100", "form:info_page"},
    {"game", "menu:1101", "form:info_page"},
    {"game", "menu:1102", "form:info_page"},
    {"game", "menu:1103", "form:info_page"},
    {"game", "menu:1104", "form:info_page"},
    {"game", "menu:1105", "scale_bitmaps_to_fit=1"},
    {"game", "menu:1107", "printer:Page Setup"},
    {"game", "menu:1108", "printer:Page Setup"},
    {"game", "menu:1110", "form:print_pieces_options_form"},
    {"game", "menu:1111", "printer:Page Setup"},
    {"game", "menu:1113", "form:TotalOfUnitsOnMap"},
    {"game", "menu:1115", "form:import_form"},
    {"game", "menu:1116", "form:import_from_another_game_form"},
    {"game", "menu:1117", "box:Utility Warning|form:adjust_map_size_form"},
    {"game", "menu:1119", "disabled"},
    {"hidden", "menu:1119", "map_just_redrawn=1"},
    {"game", "menu:1120", "disabled"},
    {"elevations", "menu:1120", "map_just_redrawn=1"},
    {"game", "menu:1121", "disabled"},
    {"hidden", "menu:1121", "auto_reveal_moving_range=1"},
    {"game", "menu:1122", "disabled"},
    {"elevations", "menu:1122", "auto_reveal_moving_los=1"},
    {"game", "menu:1123", "disabled"},
    {"hidden", "menu:1123", "reveal_during_combat=1"},
    {"game", "menu:1124", "game_modified=1|map_just_redrawn=1"},
    {"game", "menu:1126", "use_elevations=1"},
    {"game", "menu:1127", "form:los_terrain_vals_form"},
    {"game", "menu:1128", "disabled"},
    {"elevations", "menu:1128", "form:los_settings_form"},
    {"game", "menu:1129", "disabled"},
    {"elevations", "menu:1129", "form:get_los_check_values_form"},
    {"game", "menu:1131", "form:allies_form"},
    {"game", "menu:1133", "form:card_deck_form"},
    {"game", "menu:1134", "form:hands_form"},
    {"game", "menu:1136", "box:Confirm Deletion"},
    {"game", "menu:1138", "ask_place_from_pools=0"},
    {"game", "menu:1139", "ask_remove_to_pool=0"},
    {"game", "menu:1140", "auto_place_from_pool=1"},
    {"game", "menu:1141", "auto_remove_to_pool=1"},
    {"game", "menu:1143", "sort_classes_alphabetically=0"},
    {"game", "menu:1145", "combat_options=0"},
    {"game", "menu:1147", "default_comment_to_text=1"},
    {"game", "menu:1149", "form:set_form_back_color_form"},
    {"game", "menu:1151", "form:set_default_dirs_form"},
    {"game", "menu:1153", "resizable_forms=1"},
    {"game", "menu:1155", "disabled"},
    {"game", "menu:1156", "disabled"},
    {"game", "menu:1158", "form:AboutBox"},

    // The main menu without a game: what stays reachable.
    {"none", "menu:1001", "form:edit_text_form"},
    {"none", "menu:1003", "chooser:Select an ZEL Saved Game to Load"},
    {"none", "menu:1008", "box:Confirmation|closed"},
    {"none", "menu:1010", "form:log_on_form|map_loaded=1"},
    {"none", "menu:1063", "disabled"},
    {"none", "menu:1069", "disabled"},
    {"none", "menu:1138", "ask_place_from_pools=0"},
    {"none", "menu:1139", "ask_remove_to_pool=0"},
    {"none", "menu:1140", "auto_place_from_pool=1"},
    {"none", "menu:1141", "auto_remove_to_pool=1"},
    {"none", "menu:1143", "sort_classes_alphabetically=0"},
    {"none", "menu:1145", "combat_options=0"},
    {"none", "menu:1147", "default_comment_to_text=1"},
    {"none", "menu:1153", "resizable_forms=1"},
    {"none", "menu:1156", "disabled"},
    {"none", "menu:1149", "form:set_form_back_color_form"},
    {"none", "menu:1151", "form:set_default_dirs_form"},
    {"none", "menu:1155", "disabled"},
    {"none", "menu:1158", "form:AboutBox"},

    // The tool buttons.
    {"game", "button:open_button", "chooser:Select an ZEL Saved Game to Load"},
    {"game", "button:save_button", "game_file_written|history"},
    {"game", "button:zoom_in_button", "operation_mode=1"},
    {"game", "button:zoom_out_button", "disabled"},
    {"zoomed", "button:zoom_out_button", "zoom_level=0"},
    {"game", "button:redraw_button", "map_just_redrawn=1"},
    {"game", "button:roll_die_button", "form:RollDiceForm"},
    {"game", "button:comment_button", "form:add_comment_form|game_modified=1"},
    {"game", "button:cycle_button", "form:cycle_units_form"},
    {"game", "button:new_button", "menu:ID_main_form_hammer_menu"},
    {"game", "button:goto_button", "form:find_map_loc_form"},
    {"game", "button:ScreenShot", "chooser:Save Current Screen As"},
    {"game", "button:gen_1", "disabled"},
    {"cycle", "button:gen_1", "cycle_position"},
    {"game", "button:gen_2", "disabled"},
    {"cycle", "button:gen_2", "cycle_position"},
    {"game", "button:gen_3", "disabled"},
    {"cycle", "button:gen_3", "cycle_start=-1"},
    {"game", "button:undo_button", "box:Undo Last Action|history"},
    {"path", "button:undo_button", "move_path_steps=0"},
    {"game", "button:ok_button", "disabled"},
    {"path", "button:ok_button", "operation_mode=0|history"},
    {"none", "button:open_button", "chooser:Select an ZEL Saved Game to Load"},
    {"none", "button:save_button", "disabled"},

    // The keys.
    {"game", "key:C", "form:add_comment_form|game_modified=1"},
    {"game", "key:D", "form:RollDiceForm"},
    {"game", "key:F", "form:find_map_loc_form"},
    {"game", "key:N", "menu:ID_main_form_hammer_menu"},
    {"path", "key:O", "operation_mode=0|history"},
    {"game", "key:R", "map_just_redrawn=1"},
    {"path", "key:U", "move_path_steps=0"},
    {"game", "key:Y", "form:cycle_units_form"},
    {"scrolled", "key:keypad2", "view_origin_hex"},
    {"scrolled", "key:keypad6", "view_origin_hex"},
    {"scrolled", "key:keypad8", "view_origin_hex"},
    {"scrolled", "key:keypad4", "view_origin_hex"},
    {"scrolled", "key:ctrl-keypad2", "view_origin_hex"},
    {"game", "key:ctrl-N", "form:edit_text_form"},
    {"game", "key:ctrl-O", "chooser:Select an ZEL Saved Game to Load"},
    {"game", "key:ctrl-S", "game_file_written|history"},
    {"game", "key:ctrl-A", "chooser:Save Game File As"},
    {"game", "key:ctrl-Q", "box:Confirmation|closed"},
    {"none", "key:ctrl-S", ""},
    {"none", "key:F", ""},
    {"none", "key:N", ""},

    // The map popup on the rifles' hex.
    {"game", "map:10000", "operation_mode=2"},
    {"game", "map:10001", "form:remove_unit_to_form"},
    {"game", "map:10002", "form:new_units_from_pool_form"},
    {"game", "map:10003", "box:No Flip Defined"},
    {"game", "map:10005", "zoom_level=1"},
    {"game", "map:10006", "disabled"},
    {"zoomed", "map:10006", "zoom_level=0"},
    {"game", "map:10007", "map_just_redrawn=1"},
    {"game", "map:10009", "disabled"},
    {"elevations", "map:10009", "operation_mode=9"},
    {"game", "map:10010", "disabled"},
    {"elevations", "map:10010", "box:Check Another LOS?"},

    // The hammer popup.
    {"game", "hammer:10000", "form:get_unit_class_form"},
    {"game", "hammer:10001", "form:edit_pool_form"},
    {"game", "hammer:10002", "form:select_player_form"},
    {"game", "hammer:10004", "form:new_class_form"},
    {"game", "hammer:10005", "form:edit_pool_form"},
    {"game", "hammer:10006", "form:player_info_form"},
    {"game", "hammer:10007", "form:get_units_to_place_form"},

    // The card popup on a card lying on the board.
    {"card", "card:10000", "piece_hidden|history"},
    {"card", "card:10002", "pool_pieces|pieces_on_board|history"},
    {"card", "card:10003", "pool_pieces|pieces_on_board|history"},
    {"card", "card:10005", "operation_mode=2"},
    {"card", "card:10007", "box:Confirm Deletion|pieces_on_board|history"},
    {"card", "card:10009", "form:unitactions"},
};

} // namespace

// The expectation's tokens ('|' between them): each is an effect seen, or a state name alone
// for "changed to any value"; an empty expectation means nothing may follow.
bool effects_match(const std::string& expect, const std::vector<std::string>& seen, std::string& missing) {
    if (expect.empty()) {
        missing = seen.empty() ? "" : "(nothing expected)";
        return seen.empty();
    }
    std::stringstream tokens(expect);
    std::string token;
    while (std::getline(tokens, token, '|')) {
        const bool any_value = token.find(':') == std::string::npos && token.find('=') == std::string::npos &&
                               token != "disabled" && token != "closed";
        const bool found = std::any_of(seen.begin(), seen.end(), [&](const std::string& e) {
            return any_value ? e.rfind(token + "=", 0) == 0 : e == token;
        });
        if (!found) {
            missing = token;
            return false;
        }
    }
    return true;
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& e : v)
        out += (out.empty() ? "" : "|") + e;
    return out;
}

TEST_F(command_walk_test, every_command_does_its_work_or_is_disabled) {
    for (const walk_row& r : walk_rows) {
        SCOPED_TRACE(std::string(r.state) + " " + r.command);
        TearDown();
        SetUp();
        enter_state(r.state);
        const std::vector<std::string> seen = run_command(r.command);
        if (std::getenv("WALK_DUMP"))
            printf("ROW {\"%s\", \"%s\", \"%s\"},\n", r.state, r.command, joined(seen).c_str());
        std::string missing;
        EXPECT_TRUE(effects_match(r.expect, seen, missing))
            << "missing " << missing << "; seen " << joined(seen);
    }
}

// After a command, the view shows what a fresh drawing of the game shows: compared device pixel
// for device pixel with the whole view drawn again. The rows are commands whose hexes were once
// left as they were drawn before.
TEST_F(command_walk_test, after_a_command_the_view_is_a_fresh_drawing_of_the_game) {
    const struct {
        const char* state;
        std::vector<const char*> commands;
    } rows[] = {
        {"game", {"menu:1072"}},                              // Fast Draw On
        {"game", {"menu:1072", "menu:1073"}},                 // and Off again
        {"path", {"button:undo_button", "button:ok_button"}}, // taken up, put down where it was
        {"card", {"card:10005"}},                             // Move This Card on Board
        // A command after a full redraw, neither started on the map nor by a key.
        {"path", {"button:ok_button", "button:redraw_button", "button:undo_button"}},
        {"path", {"button:ok_button", "button:undo_button"}},
    };
    for (const auto& r : rows) {
        std::string named = r.state;
        for (const char* c : r.commands)
            named += std::string(" ") + c;
        SCOPED_TRACE(named);
        TearDown();
        SetUp();
        enter_state(r.state);
        zoom_level = 0; // where fast drawing leaves layers out
        redraw_map();
        QCoreApplication::processEvents();
        for (const char* c : r.commands)
            run_command(c);
        QCoreApplication::processEvents();
        const QImage shown = screen_save_bitmap.native()->image.copy();
        redraw_map();
        const QImage& fresh = screen_save_bitmap.native()->image;
        ASSERT_EQ(shown.size(), fresh.size());
        int differing = 0;
        for (int y = 0; y < fresh.height() - 2; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(shown.constScanLine(y));
            const auto* b = reinterpret_cast<const std::uint32_t*>(fresh.constScanLine(y));
            for (int x = 0; x < fresh.width() - 2; ++x)
                differing += (a[x] & 0xffffffu) != (b[x] & 0xffffffu);
        }
        EXPECT_EQ(differing, 0) << "device pixels that differ from a fresh drawing";
    }
}

// Random sequences of the walk's commands in one game, every form taken with OK, the window
// resized now and then: after each step the view is device pixel for device pixel a fresh drawing
// of the game. (Run again at screen scale 2, where the test screen is too small for the forms:
// there the commands that open none.)
TEST_F(command_walk_test, after_random_sequences_of_commands_the_view_is_a_fresh_drawing_of_the_game) {
    const bool forms_fit = form->devicePixelRatioF() < 1.5;
    std::vector<const walk_row*> rows;
    for (const walk_row& r : walk_rows) {
        const std::string state = r.state, expect = r.expect;
        // (Not the commands that leave the game or write files; a chooser is cancelled anyway.)
        if ((state == "game" || state == "card") && expect != "disabled" && expect.find("closed") == std::string::npos &&
            expect.find("map_loaded=0") == std::string::npos && expect.find("game_file_written") == std::string::npos &&
            (forms_fit || expect.find("form:") == std::string::npos))
            rows.push_back(&r);
    }
    ASSERT_GT(rows.size(), forms_fit ? 100u : 30u);
    accept_every_form = true;
    // The view as shown, and as a full redraw shows it (which copies the terrain it kept where
    // nothing it is drawn from changed), against a drawing from nothing.
    const auto compare_with_fresh_drawing = [](const std::string& steps) {
        QCoreApplication::processEvents();
        const QImage shown = screen_save_bitmap.native()->image.copy();
        redraw_map();
        const QImage redrawn = screen_save_bitmap.native()->image.copy();
        forget_kept_terrain();
        redraw_map();
        const QImage& fresh = screen_save_bitmap.native()->image;
        for (const auto& [seen, what] : {std::pair{&shown, "the view"}, std::pair{&redrawn, "a full redraw"}}) {
            if (seen->size() != fresh.size()) return ::testing::AssertionFailure() << "sizes differ after " << steps;
            int differing = 0;
            for (int y = 0; y < fresh.height(); ++y) {
                const auto* a = reinterpret_cast<const std::uint32_t*>(seen->constScanLine(y));
                const auto* b = reinterpret_cast<const std::uint32_t*>(fresh.constScanLine(y));
                for (int x = 0; x < fresh.width(); ++x)
                    differing += (a[x] & 0xffffffu) != (b[x] & 0xffffffu);
            }
            if (differing != 0)
                return ::testing::AssertionFailure()
                       << differing << " device pixels of " << what << " differ from a fresh drawing after " << steps;
        }
        return ::testing::AssertionSuccess();
    };
    for (unsigned seed = 1; seed <= 8; ++seed) {
        TearDown();
        SetUp();
        enter_state("card");
        std::mt19937 random(seed);
        std::string steps = "seed " + std::to_string(seed) + ":";
        const std::uint64_t this_game = game_serial;
        for (int n = 0; n < 30; ++n) {
            if (random() % 6 == 0) {
                const int w = 360 + static_cast<int>(random() % 700), h = 300 + static_cast<int>(random() % 500);
                form->resize(w, h);
                QCoreApplication::processEvents();
                steps += " resize " + std::to_string(w) + "x" + std::to_string(h);
            } else {
                const walk_row& r = *rows[random() % rows.size()];
                const std::string command = r.command;
                // A popup of the map opens on the rifles, of a card on the card: brought into view.
                if (command.rfind("map:", 0) == 0 || command.rfind("card:", 0) == 0) {
                    const std::int32_t at = command[0] == 'm' ? rifles_hex() : card_hex();
                    bool there = false;
                    for (int i = 0; i < game->piece_end_index; ++i) {
                        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
                        there = there || (p.location == at && !p.in_pool() && (command[0] == 'm') == (i == rifles()));
                    }
                    if (!there || at < 0 || at >= board->hex_count) continue;
                    bring_hex_into_view(at);
                    QCoreApplication::processEvents();
                    if (point_to_hex(point_of(at).x(), point_of(at).y()) != at) continue;
                }
                steps += " " + command;
                run_command(command);
            }
            if (game_serial != this_game || !map_loaded() || !form->isVisible()) break;
            const auto same = compare_with_fresh_drawing(steps);
            EXPECT_TRUE(same);
            if (!same) break;
        }
    }
}

TEST_F(command_walk_test, the_walk_holds_every_command_and_nothing_more_is_reachable_without_a_game) {
    std::set<std::string> walked;
    std::set<std::string> walked_without_game;
    for (const walk_row& r : walk_rows) {
        walked.insert(r.command);
        if (std::string(r.state) == "none") walked_without_game.insert(r.command);
    }
    std::vector<std::string> left_out;
    for (const menu_command& c : main_menu_commands())
        if (c.id > 0 && !form->menu_item(c.id)->menu() && !walked.count("menu:" + std::to_string(c.id)))
            left_out.push_back("menu:" + std::to_string(c.id));
    for (QToolButton* b : form->findChildren<QToolButton*>())
        if (!b->objectName().startsWith("qt_") && !walked.count("button:" + b->objectName().toStdString()))
            left_out.push_back("button:" + b->objectName().toStdString());
    const std::pair<const char*, QMenu*> popups[] = {
        {"map", form->map_popup_menu()}, {"hammer", form->hammer_popup_menu()}, {"card", card_popup_menu()}};
    for (const auto& [kind, menu] : popups) {
        ASSERT_NE(menu, nullptr) << kind;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() &&
                !walked.count(std::string(kind) + ":" + std::to_string(a->data().toInt())))
                left_out.push_back(std::string(kind) + ":" + a->text().toStdString());
    }
    for (const char* key : {"C", "D", "F", "N", "O", "R", "U", "Y", "keypad2", "keypad8", "keypad4",
                            "keypad6", "ctrl-N", "ctrl-O", "ctrl-S", "ctrl-A", "ctrl-Q"})
        if (!walked.count(std::string("key:") + key)) left_out.push_back(std::string("key:") + key);
    EXPECT_TRUE(left_out.empty()) << joined(left_out);

    // Without a game, only the walked commands can be reached.
    enter_state("none");
    std::vector<std::string> reachable_unwalked;
    for (const menu_command& c : main_menu_commands()) {
        const std::string name = "menu:" + std::to_string(c.id);
        if (c.id > 0 && !form->menu_item(c.id)->menu() && !walked_without_game.count(name) && reachable(c.id))
            reachable_unwalked.push_back(name);
    }
    for (QToolButton* b : form->findChildren<QToolButton*>()) {
        const std::string name = "button:" + b->objectName().toStdString();
        if (!b->objectName().startsWith("qt_") && !walked_without_game.count(name) && b->isVisible() &&
            b->isEnabled())
            reachable_unwalked.push_back(name);
    }
    EXPECT_TRUE(reachable_unwalked.empty()) << joined(reachable_unwalked);
}

namespace {

// What Ann (player 0) owns and another player may not change without her word: her classes,
// her hands and decks with the cards they hold (the pieces named by `cards`, so that cards
// arriving later count as nothing of hers changing), her pieces the other does not know in full
// (`unseen`), her comments in the history, and her player record. Pool counts are left out:
// receiving cards asks nobody.
// Where two descriptions part, readable: the text around it, bytes that are no text as \xNN.
std::string first_difference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const auto shown = [at](const std::string& s) {
        std::string out;
        const std::size_t from = at > 40 ? at - 40 : 0;
        for (std::size_t i = from; i < std::min(s.size(), at + 40); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c >= 0x20 && c < 0x7f) {
                out += static_cast<char>(c);
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            }
        }
        return out;
    };
    return "before \"" + shown(a) + "\"; after \"" + shown(b) + "\"";
}

// The texts of a player's comments in the history.
std::vector<std::string> comments_of(int player) {
    std::vector<std::string> out;
    if (const auto records = walk_history(game->history_stream)) {
        for (const history_record& r : *records) {
            record_fields f;
            if (r.code == history_code_comment && read_record_fields(game->history_stream, r, f) &&
                f.number("player") == player)
                out.push_back(f.bytes("text"));
        }
    }
    return out;
}

constexpr std::uint8_t turn_marks = piece_flag_attacked | piece_flag_defended | piece_flag_moved;

// The turn's marks no piece of the game holds: a new turn (a command open to everyone) takes
// them from every piece, hers with everybody's.
std::uint8_t turn_marks_on_no_piece() {
    std::uint8_t held = 0;
    for (int i = 0; i < game->piece_end_index; ++i)
        held |= game->piece_array[static_cast<std::size_t>(i)].flags;
    return static_cast<std::uint8_t>(turn_marks & ~held);
}

// With `history_cleared` (the whole history cleared, a command open to everyone, as at a new turn)
// her comments, gone with everybody's, are left out; so are the `marks_left_out` on her pieces.
std::string anns_things(const std::vector<int>& cards, const std::vector<int>& unseen, bool history_cleared = false,
                        std::uint8_t marks_left_out = 0) {
    constexpr int ann = 0;
    std::ostringstream s;
    const auto bytes = [&s](const void* p, std::size_t n) { s.write(static_cast<const char*>(p), static_cast<std::streamsize>(n)); };
    for (const class_struct& c : game->class_array) {
        if (c.symbol == class_end) break;
        if (c.symbol == class_free || c.owner != ann) continue;
        s << "class " << name_of(c.name) << '|' << c.symbol << '|' << c.hidden_symbol << '|' << int(c.facing_set) << '|';
        for (const auto& v : c.values)
            bytes(v.data(), v.size());
        bytes(c.value_types, sizeof c.value_types);
    }
    for (const stack_def_struct& d : game->stack_def_array)
        if (d.stack_symbol != class_end && d.owner == ann)
            s << "stack " << d.stack_symbol << '|' << d.required_class << '|' << int(d.minimum_pieces[0]) << '|'
              << int(d.minimum_pieces[1]) << '|' << int(d.minimum_pieces[2]) << '\n';
    for (const pool_struct& p : game->pool_array) {
        if (p.piece_count == class_end) break;
        if (p.piece_count == class_free || p.owner != ann) continue;
        s << "pool " << name_of(p.name) << '|' << int(p.type) << '|' << p.location << '\n';
    }
    for (int i : cards) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        s << "card " << i << '|' << name_of(p.name) << '|' << p.class_index << '|' << p.location << '|'
          << int(p.flags) << '|' << int(p.hidden) << '|';
        bytes(p.value_types, sizeof p.value_types);
    }
    for (int i : unseen) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        s << "piece " << i << '|' << name_of(p.name) << '|' << p.class_index << '|' << p.location << '|'
          << (p.flags & ~marks_left_out) << '|' << int(p.facing) << '|';
        bytes(p.value_types, sizeof p.value_types);
        for (const auto& v : p.values)
            bytes(v.data(), v.size());
    }
    if (!history_cleared)
        for (const std::string& text : comments_of(ann))
            s << "comment " << text << '\n';
    const player_struct& who = game->player_array[ann];
    s << "player " << name_of(who.name) << '|' << int(who.flags) << '|' << int(who.reveal_range) << '|';
    bytes(who.password, sizeof who.password);
    return s.str();
}

// Whether her unseen pieces are hidden: the game's reveal rules (by range or sight, run by anyone)
// may change that, and say so in the history.
std::string anns_hidden_states(const std::vector<int>& unseen) {
    std::string out;
    for (int i : unseen)
        out += std::to_string(game->piece_array[static_cast<std::size_t>(i)].hidden);
    return out;
}

// Whether the history holds a reveal by the game's rules after its first `records` records.
bool reveal_recorded_after(std::size_t records) {
    const auto all = walk_history(game->history_stream);
    if (!all) return false;
    for (std::size_t i = records; i < all->size(); ++i)
        if (const int code = (*all)[i].code; code == history_code_move_reveal || code == history_code_range_reveal ||
                                             code == history_code_range_reveal_list || code == history_code_los_reveal)
            return true;
    return false;
}

// The cards lying in Ann's pools.
std::vector<int> anns_cards() {
    std::vector<int> out;
    for (int i = 0; i < game->piece_end_index; ++i) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        if (p.location == location_free || !p.in_pool() || p.location < 0 ||
            static_cast<std::size_t>(p.location) + 1 >= game->pool_array.size())
            continue;
        if (game->pool_array[static_cast<std::size_t>(p.location)].owner == 0) out.push_back(i);
    }
    return out;
}

} // namespace

// Every command of the walk pressed by Bob (or by a visitor) in a game where Ann owns classes, a
// force pool, a deck and a hand with their cards, one card of her deck lying on the board; every
// box answered as a user would go on, every form closed as it opens, Ann's word refused: nothing
// of hers changes. With `form_buttons`, each command is run again once for every button of the
// first form it opens, that button pressed and the forms that follow taken with OK. With
// `anns_word`, her password is given whenever she is asked: she is asked at most once a command,
// and whatever of hers changed, changed after she was asked. A command or a button added is
// covered without a line more.
void command_walk_test::walk_as_one_who_is_not_ann(int viewer, bool form_buttons, bool anns_word) {
    walk_in_a_game(form_buttons, [&](const std::string& state, const std::string& command) {
        run_as_one_who_is_not_ann(state, command, viewer, anns_word);
    });
}

// Every command of the walk that needs a game, run by `run`; with `form_buttons`, run again once
// for every button of the first form it opens.
void command_walk_test::walk_in_a_game(bool form_buttons,
                                       const std::function<void(const std::string&, const std::string&)>& run) {
    int pressed = 0;
    for (const walk_row& r : walk_rows) {
        if (std::string(r.state) == "none") continue;
        SCOPED_TRACE(std::string(r.state) + " " + r.command);
        press_in_first_form.clear();
        first_form_buttons.clear();
        run(r.state, r.command);
        if (!form_buttons) continue;
        const std::vector<std::string> buttons = first_form_buttons;
        for (const std::string& b : buttons) {
            SCOPED_TRACE("its form's button " + b);
            press_in_first_form = b;
            run(r.state, r.command);
            ++pressed;
        }
        press_in_first_form.clear();
    }
    if (form_buttons) {
        EXPECT_GT(pressed, 50);
    }
}

// A fresh game in the walk's `state` (with a card on the board) where Ann owns every pool and has
// a password, Bob none.
void command_walk_test::start_where_ann_owns_every_pool(const std::string& state) {
    TearDown();
    SetUp();
    enter_state(state);
    if (state != "card") enter_state("card");
    for (pool_struct& p : game->pool_array) {
        if (p.piece_count == class_end) break;
        p.owner = 0;
    }
    set_password(0, "ANN");
    set_password(1, "");
}

void command_walk_test::run_as_one_who_is_not_ann(const std::string& state, const std::string& command, int viewer,
                                                  bool anns_word) {
    start_where_ann_owns_every_pool(state);
    // Her stack definition: two of her pieces shown as her first class's symbol.
    {
        const int d = add_stack_def();
        ASSERT_GE(d, 0);
        stack_def_struct& def = game->stack_def_array[static_cast<std::size_t>(d)];
        def.stack_symbol = game->class_array[0].symbol;
        def.required_class = 30000;
        std::fill(std::begin(def.minimum_pieces), std::end(def.minimum_pieces), std::uint8_t{2});
        def.owner = 0;
    }
    current_player = viewer;
    // Ann hides two of her pieces (one wholly; not the one the walk moves), and her comment is
    // the last action.
    game->player_array[0].flags |= player_flag_uses_hidden;
    std::vector<int> unseen;
    for (int i = 0; i < game->piece_end_index && unseen.size() < 2; ++i) {
        piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        if (i != rifles() && p.location >= 0 && p.location < board->hex_count && !p.in_pool() &&
            owner_of_piece(i) == 0) {
            p.hidden = static_cast<std::uint8_t>(unseen.empty() ? 2 : 1);
            unseen.push_back(i);
        }
    }
    // Bob's comment before hers tells a cleared history (everybody's actions gone, a command for
    // everyone) from an undo of hers.
    current_player = 1;
    ASSERT_TRUE(record_text_comment("Watch the bridge."));
    current_player = 0;
    ASSERT_TRUE(record_text_comment("Hold the ford."));
    current_player = viewer;
    for (int i : unseen)
        ASSERT_FALSE(piece_known_in_full(i));
    ASSERT_EQ(unseen.size(), 2u);
    const std::vector<int> cards = anns_cards();
    const std::string before = anns_things(cards, unseen);
    // (Described again without what a command for everyone takes from everybody, as it turns out.)
    std::map<std::pair<bool, std::uint8_t>, std::string> before_without;
    for (const bool cleared : {false, true})
        for (std::uint8_t marks = 0; marks <= turn_marks; ++marks)
            if ((marks & ~turn_marks) == 0) before_without[{cleared, marks}] = anns_things(cards, unseen, cleared, marks);
    const std::string hidden_before = anns_hidden_states(unseen);
    const std::size_t records_before = walk_history(game->history_stream)->size();
    responder.answer_caption("Player's Consent Needed", anns_word ? box_answer::ok : box_answer::cancel);
    // (More than one is taken only by a command that asks her twice.)
    scripted_passwords passwords(anns_word ? std::vector<std::string>(4, "ANN") : std::vector<std::string>{});
    int anns_questions = 0;
    bool asked_before_change = true;
    responder.when_shown([&](const shown_dialog& d) {
        if (d.caption != "Player's Consent Needed" || d.text.find("Blue Commander must agree") == std::string::npos)
            return;
        ++anns_questions;
        if (anns_questions == 1 && anns_things(cards, unseen) != before) asked_before_change = false;
    });
    const std::uint64_t this_game = game_serial;
    run_command(command);
    responder.when_shown(nullptr);
    // A game closed or another opened is no change to what Ann owns: her records are in the
    // game's file.
    if (game_serial != this_game) return;
    const bool cleared = comments_of(1).empty();
    const std::uint8_t marks_gone = turn_marks_on_no_piece();
    const std::string after = anns_things(cards, unseen, cleared, marks_gone);
    const std::string& expected = before_without.at({cleared, marks_gone});
    if (anns_word) {
        EXPECT_LE(anns_questions, 1) << "Ann was asked more than once in one command";
        EXPECT_TRUE(asked_before_change) << "what Ann owns changed before she was asked";
        if (anns_questions == 0) {
            EXPECT_TRUE(after == expected) << "what Ann owns changed without a question to her"
                                           << "\nfirst difference: " << first_difference(expected, after);
        } else {
            EXPECT_FALSE(after == expected && anns_hidden_states(unseen) == hidden_before)
                << "Ann agreed and nothing of hers changed";
        }
        return;
    }
    EXPECT_TRUE(after == expected) << (responder.saw("Player's Consent Needed", "Blue Commander must agree")
                                           ? "what Ann owns changed though she did not agree"
                                           : "what Ann owns changed without a question to her")
                                    << "\nfirst difference: " << first_difference(expected, after);
    if (anns_hidden_states(unseen) != hidden_before) {
        EXPECT_TRUE(reveal_recorded_after(records_before))
            << "what Ann hides changed, not by the game's reveal rules, though she did not agree";
    }
}

// One who needs nobody's word: every command of the walk and every button of its first form, the
// forms that follow taken with OK, and nobody is asked. Ann has her password.
void command_walk_test::run_as_one_asked_nothing(const std::string& state, const std::string& command, int who,
                                                 bool game_master) {
    start_where_ann_owns_every_pool(state);
    if (game_master) game->player_array[static_cast<std::size_t>(who)].flags |= player_flag_game_master;
    current_player = who;
    responder.answer_caption("Player's Consent Needed", box_answer::cancel);
    scripted_passwords passwords({});
    run_command(command);
    EXPECT_EQ(responder.count("Player's Consent Needed"), 0) << "a player's consent was asked";
}

// The game master acts for every player.
TEST_F(command_walk_test, the_game_master_is_asked_for_nobodys_consent) {
    walk_in_a_game(true, [this](const std::string& state, const std::string& command) {
        run_as_one_asked_nothing(state, command, 1, true);
    });
}

// Ann at the keyboard changes her own things (and Bob's, who has no password) unasked.
TEST_F(command_walk_test, ann_is_asked_nothing_about_her_own_things) {
    walk_in_a_game(true, [this](const std::string& state, const std::string& command) {
        run_as_one_asked_nothing(state, command, 0, false);
    });
}

TEST_F(command_walk_test, no_command_of_bob_changes_what_ann_owns_without_her_word) {
    walk_as_one_who_is_not_ann(1);
}

TEST_F(command_walk_test, no_command_of_a_visitor_changes_what_ann_owns_without_her_word) {
    walk_as_one_who_is_not_ann(-1);
}

TEST_F(command_walk_test, with_anns_password_given_she_is_asked_once_before_anything_of_hers_changes) {
    walk_as_one_who_is_not_ann(1, true, true);
}

TEST_F(command_walk_test, no_button_of_the_forms_bobs_commands_open_changes_what_ann_owns_without_her_word) {
    walk_as_one_who_is_not_ann(1, true);
}

TEST_F(command_walk_test, no_button_of_the_forms_a_visitors_commands_open_changes_what_ann_owns_without_her_word) {
    walk_as_one_who_is_not_ann(-1, true);
}


// Every button of the windows of Ann's hand and deck, and of an open hand's window (which reaches
// into hers), pressed by Bob and by a visitor, the forms it opens closed or taken with OK, every
// box answered to go on and Ann's word refused: nothing of hers changes. With her word given, she
// is asked at most once a press, and only where something of hers then changes (receiving cards
// asks nobody). A button added to a card window is pressed here without a line more.
TEST_F(command_walk_test, no_button_of_the_card_windows_changes_what_ann_owns_without_her_word) {
    const auto set_up = [this](int viewer) {
        TearDown();
        SetUp();
        card_files::write_card_set(without_extension(current_game_path) + "-C1",
                                   card_files::card_set({"Back", "Ace", "King", "Queen"}));
        EXPECT_TRUE(make_anns_cards());
        set_password(0, "ANN");
        set_password(1, "");
        current_player = viewer;
        seed_random(5); // a shuffle of her two cards that turns them over, every run
    };
    int pressed = 0;
    for (const window_of which : {window_of::her_hand, window_of::her_deck, window_of::open_hand}) {
        set_up(1);
        std::vector<std::string> names;
        for (QAbstractButton* b : open_card_window(which)->findChildren<QAbstractButton*>())
            if (!b->objectName().isEmpty() && !b->objectName().startsWith("qt_"))
                names.push_back(b->objectName().toStdString());
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names)
            for (const bool accept : {false, true})
                for (const int viewer : {1, -1})
                for (const bool anns_word : {false, true}) {
                    SCOPED_TRACE(std::string(which == window_of::her_hand   ? "her hand's window: "
                                             : which == window_of::her_deck ? "her deck's window: "
                                                                            : "an open hand's window: ") +
                                 name + (accept ? ", forms taken" : ", forms closed") +
                                 (viewer == 1 ? ", Bob" : ", a visitor") + (anns_word ? ", her word given" : ""));
                    set_up(viewer);
                    card_pool_window* w = open_card_window(which);
                    ASSERT_TRUE(w);
                    auto* b = w->findChild<QAbstractButton*>(QString::fromStdString(name));
                    ASSERT_TRUE(b);
                    if (!b->isVisible() || !b->isEnabled()) continue;
                    const std::vector<int> cards = anns_cards();
                    const std::string before = anns_things(cards, {});
                    responder.clear();
                    responder.answer_caption("Player's Consent Needed", anns_word ? box_answer::ok : box_answer::cancel);
                    scripted_passwords passwords(anns_word ? std::vector<std::string>(4, "ANN") : std::vector<std::string>{});
                    {
                        effect_watcher watcher;
                        watcher.accept_forms = accept;
                        // Each picker's first line, a card played onto a hex.
                        b->click();
                        QCoreApplication::processEvents();
                        if (operation_mode == op_mode::card_from_hand || operation_mode == op_mode::card_from_deck)
                            click(hex(6, 6));
                    }
                    ++pressed;
                    const bool changed = anns_things(cards, {}) != before;
                    const int asked = responder.count("Player's Consent Needed", "Blue Commander must agree");
                    if (anns_word) {
                        EXPECT_LE(asked, 1) << "Ann was asked more than once in one press";
                        if (asked > 0) {
                            EXPECT_TRUE(changed) << "Ann agreed and nothing of hers changed";
                        }
                    }
                    EXPECT_FALSE(changed && (asked == 0 || !anns_word))
                        << (asked > 0 ? "what Ann owns changed though she did not agree"
                                      : "what Ann owns changed without a question to her");
                    operation_mode = op_mode::normal;
                    close_card_windows();
                }
    }
    EXPECT_GT(pressed, 20);
}
