// Every item of the main menu starts its work: an item without a handler would do nothing when
// clicked. The items not wired yet are listed here and the list may only shrink.
#include "test_support.h"

#include "mainwin/forms/main_form.h"
#include "mainwin/forms/main_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <set>

namespace {

class menu_wiring_test : public fresh_game_test {};

TEST_F(menu_wiring_test, every_main_menu_item_has_its_command) {
    auto f = std::make_unique<main_form>();
    f->create_window();
    QCoreApplication::processEvents();
    std::set<int> unwired;
    for (const menu_command& c : main_menu_commands()) {
        if (c.id <= 0) continue;
        QAction* a = f->menu_item(c.id);
        ASSERT_NE(a, nullptr) << c.id;
        if (a->menu()) continue; // a sub-menu
        if (!f->has_event_handler(a, ClickEvent)) unwired.insert(c.id);
    }
    // New Game, the symbols-per-hex and display toggles, sound and fast draw, the right-button
    // modes, Use Elevations, the pool and sort preferences, resizable forms, help and About.
    const std::set<int> still_to_wire = {1001, 1038, 1039, 1040, 1042, 1044, 1045, 1046, 1048, 1050, 1051,
                                         1052, 1054, 1056, 1057, 1058, 1059, 1060, 1061, 1063, 1065, 1069,
                                         1070, 1072, 1073, 1084, 1086, 1087, 1089, 1090, 1092, 1093, 1126,
                                         1138, 1139, 1140, 1141, 1143, 1147, 1153, 1155, 1156, 1158};
    EXPECT_EQ(unwired, still_to_wire);
}

} // namespace
