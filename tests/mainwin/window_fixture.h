// Tests of the real main window: a program folder of their own, the working folder and the
// settings globals put back afterwards, and the demo game at hand.
#pragma once

#include "test_support.h"

#include "mainwin/game_open.h"
#include "app/demo_game.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/map_hooks.h"
#include "data/options.h"
#include "mainwin/settings_files.h"
#include "players/log_on.h"
#include "play/forms/additional_instruction_form.h"
#include "play/forms/edit_pool_form.h"
#include "play/forms/unitactions.h"
#include "play/placement.h"

#include "data/command_state.h"
#include "data/records.h"
#include "play/pools.h"
#include "data/history_stream.h"
#include "data/history_records.h"
#include "mainwin/view_geometry.h"
#include "players/modal_driver.h"
#include "ui_main_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

class main_window_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        folder = make_temp_folder();
        program_folder_override = folder + "/";
        working_folder = QDir::currentPath();
        // No recent game of an earlier test, and no new piece edited first unless a test asks.
        for (auto& r : recent_games)
            r.clear();
        auto_edit_new_pieces = 0;
        pool_preselection = last_selected_pool = -1; // the pool editor opens on its first pool
        // Games with players ask for a log-on in a modal dialog: log on as a visitor unless a
        // test answers it itself.
        log_on_form_hook = [] { log_in_as_visitor(); };
        // A click on the map opens the piece actions form, modally: tests that want the form
        // take this away, the others only see which hex it was for.
        piece_actions_form_hook = [this](std::int32_t hex) { piece_actions_opened_for.push_back(hex); };
        // The instruction pop-ups are modal too; their own test shows them.
        for (int id = 1; id <= 3; ++id)
            set_instruction_shown(id, false);
    }
    void TearDown() override {
        log_on_form_hook = nullptr;
        piece_actions_form_hook = nullptr;
        for (int id = 1; id <= 3; ++id)
            set_instruction_shown(id, true);
        // An opened game makes its folder the current one.
        QDir::setCurrent(working_folder);
        startup_command_line.clear();
        program_folder_override.clear();
        autosave_on = 0;
        operation_mode = 0;
        current_game_path.clear();
        for (auto& r : recent_games) r.clear();
    }

    // Makes the demo game in folder/demo, leaves nothing of it in memory and puts it first in the
    // recent-games list, as ./run does for a new user. Returns the game's path.
    std::string put_demo_first_in_recent_games() {
        const std::string demo = folder + "/demo";
        EXPECT_TRUE(make_demo_game(demo));
        free_symbol_set();
        free_map();
        new_game();
        set_default_dirs();
        recent_games[0] = demo + "/Demo.OPS";
        current_game_path = recent_games[0];
        save_recent_games();
        recent_games[0].clear();
        current_game_path.clear();
        return demo + "/Demo.OPS";
    }

    std::unique_ptr<main_form> make_form(const std::string& command_line = {}) {
        startup_command_line = command_line;
        auto f = std::make_unique<main_form>();
        f->create_window();
        QCoreApplication::processEvents();
        return f;
    }

    std::string folder;
    QString working_folder;
    std::vector<std::int32_t> piece_actions_opened_for;
};

// The piece of that name, or -1.
inline std::int32_t piece_named(const std::string& name) {
    for (std::size_t i = 0; i < game->piece_array.size(); ++i)
        if (name_of(game->piece_array[i].name) == name) return static_cast<std::int32_t>(i);
    return -1;
}

// A new empty deck or hand pool of that name and owner; its index.
inline int add_card_pool(std::uint8_t type, const char* name, int owner) {
    const int p = allocate_pool_slot();
    pool_struct& rec = game->pool_array[static_cast<std::size_t>(p)];
    set_name(rec.name, name);
    rec.type = type;
    rec.location = location_end;
    rec.piece_count = 0;
    rec.owner = static_cast<std::uint8_t>(owner);
    return p;
}

// The next piece actions form presses one of its buttons with every row marked (or closes when
// the button cannot be pressed); the rows' pieces are noted.
inline void press_in_piece_actions(const char* button, std::vector<int>* rows_seen = nullptr) {
    when_modal<unitactions>([button, rows_seen](unitactions& f) {
        f.accept_clicks();
        if (rows_seen)
            for (const action_row& r : f.rows())
                rows_seen->push_back(r.piece);
        QToolButton* b = f.button(button);
        if (b && b->isEnabled())
            b->click();
        else
            f.reject();
    });
}

// The demo game open in the real window (logged on as a visitor), with the real piece actions
// form, and clicks on its hexes.
class demo_window_test : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        put_demo_first_in_recent_games();
        form = make_form("0");
        form->resize(900, 640);
        QCoreApplication::processEvents();
        ASSERT_TRUE(map_loaded());
        piece_actions_form_hook = nullptr; // the real form
        saved_combat_options = combat_options;
    }
    void TearDown() override {
        form.reset();
        combat_options = saved_combat_options;
        reset_command_state();
        main_window_test::TearDown();
    }
    static std::int32_t hex(int column, int row) { return row * board->map_columns + column; }
    // The point at the middle of the hex's cell, the hex brought into view first.
    QPoint point_of(std::int32_t h) {
        bring_hex_into_view(h);
        QCoreApplication::processEvents();
        int x = 0, y = 0;
        hex_to_screen_xy(h, x, y);
        return QPoint(x + cell_width() / 2, y + cell_height() / 2);
    }
    void click(std::int32_t h, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint at = point_of(h);
        ASSERT_EQ(point_to_hex(at.x(), at.y()), h);
        QTest::mouseClick(form->controls().mapscreen_frame, button, {}, at);
    }
    // The codes of the history's records, in order.
    std::unique_ptr<main_form> form;
    std::uint8_t saved_combat_options = 2;
};
