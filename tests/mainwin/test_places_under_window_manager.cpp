// The main window and the forms that remember their place, under a real window manager that
// draws frames about them (run by the window_manager_main_window test, which starts an X server
// and a window manager): each comes back where it was left, its title bar on the screen.
#include "test_support.h"
#include "window_fixture.h"

#include "cards/forms/card_forms.h"
#include "cards/cards.h"
#include "mainwin/settings_files.h"
#include "platform/screen_area.h"
#include "play/forms/RollDiceForm.h"
#include "play/forms/combat_summary_form.h"
#include "play/forms/edit_pool_form.h"
#include "play/forms/replay_forms.h"
#include "infopages/forms/info_page_form.h"
#include "classes/forms/get_unit_class_form.h"
#include "history/forms/comment_forms.h"
#include "play/forms/get_units_to_place_form.h"
#include "play/forms/remove_unit_to_form.h"
#include "play/forms/unitactions.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <functional>

namespace {

bool under_window_manager() { return QGuiApplication::platformName() == "xcb"; }

QRect work_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Every client area within 2 pixels of the first.
void expect_same_place(const std::vector<QRect>& clients) {
    for (const QRect& c : clients) {
        EXPECT_LE(std::abs(c.left() - clients.front().left()), 2) << c.left() << "," << c.top();
        EXPECT_LE(std::abs(c.top() - clients.front().top()), 2) << c.left() << "," << c.top();
    }
}

// Where the X server has a window's client area and what frame the window manager drew about
// it: the place the user sees (the toolkit learns it a moment later, and under load sometimes
// keeps a stale value for a while).
struct x_place {
    QRect client;
    QMargins frame; // empty until the window manager has framed the window
};
x_place x_place_of(const QWidget& w) {
    const auto run = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    };
    const QString id = QString::number(w.winId());
    const QString info = run("xwininfo", {"-id", id});
    const auto number = [&info](const char* label) {
        const QRegularExpressionMatch m = QRegularExpression(QString(label) + R"(:\s*(-?\d+))").match(info);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    x_place out;
    out.client = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                       number("Height"));
    const QRegularExpressionMatch extents =
        QRegularExpression(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))")
            .match(run("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}));
    if (extents.hasMatch())
        out.frame = QMargins(extents.captured(1).toInt(), extents.captured(3).toInt(), extents.captured(2).toInt(),
                             extents.captured(4).toInt());
    return out;
}

// The window as the user sees it once the window manager has framed it and the window has
// settled (a window placed before it had a frame may be moved once more when the frame comes):
// its frame's top (the title bar) and left on the screen.
QRect client_seen(const QWidget& w) {
    const auto settled = [](const x_place& p) {
        return !p.frame.isNull() && p.client.top() - p.frame.top() >= work_area().top() &&
               p.client.left() - p.frame.left() >= work_area().left();
    };
    x_place p = x_place_of(w);
    if (!settled(p)) (void)QTest::qWaitFor([&] { return settled(p = x_place_of(w)); });
    EXPECT_FALSE(p.frame.isNull()) << "framed";
    EXPECT_GE(p.client.top() - p.frame.top(), work_area().top()) << "the title bar is on the screen";
    EXPECT_GE(p.client.left() - p.frame.left(), work_area().left());
    return p.client;
}

class places_test : public main_window_test {};

TEST_F(places_test, the_main_window_starts_where_it_was_left_with_its_title_bar_on_the_screen) {
    if (!under_window_manager()) GTEST_SKIP() << "needs a window manager: run by window_manager_main_window";
    const QRect area = work_area();
    struct row {
        const char* what;
        screen_rect stored; // the place in the preferences before the first start
    };
    const row rows[] = {
        {"a fresh place", {area.left() + 120, area.top() + 90, 700, 480}},
        // Left on a larger screen, beyond this one's bottom right.
        {"from a larger screen", {area.right() - 200, area.bottom() - 100, 1000, 600}},
        // Stored by a program that took the frame's corner for the window's.
        {"at the top edge", {area.left(), area.top(), 800, 500}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        set_default_dirs(); // the preferences in the test's program folder
        keep_window_place_in_preferences(r.stored, screen_pixel_ratio(), 0);
        save_preferences();
        std::vector<QRect> clients;
        for (int start = 0; start < 5; ++start) {
            auto f = make_form();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
            clients.push_back(client_seen(*f));
            EXPECT_TRUE(area.contains(clients.back())) << "the window is whole on the screen";
            responder.answer(box_answer::ok); // "Really want to exit?"
            f->close();
            ASSERT_FALSE(f->isVisible());
        }
        expect_same_place(clients);
    }
}

class remembered_forms_test : public demo_window_test {};

// Opens a form five times, moving and resizing it once at the first opening as a user drags it,
// and notes where it stood each time after the first: the place it was moved to and the size it
// was left at, every time.
struct five_openings {
    std::vector<QRect> later; // the client areas of the later openings
    QSize left_at;            // the size it had when the first opening closed
};
template <class Form> five_openings five_openings_of(const std::function<void()>& open) {
    five_openings out;
    for (int opening = 0; opening < 5; ++opening) {
        when_modal<Form>([&out, opening](Form& f) {
            if (!QTest::qWaitForWindowExposed(&f)) ADD_FAILURE() << "not shown";
            const QRect seen = client_seen(f);
            if (opening == 0) {
                f.move(f.pos() + QPoint(37, 23));
                f.resize(f.size() + QSize(31, 17)); // a form of a fixed size stays as it is
                QCoreApplication::processEvents();
                out.left_at = f.size();
            } else {
                out.later.push_back(seen);
            }
            f.done(QDialog::Rejected);
        });
        open();
    }
    return out;
}

// Opens a form made of these arguments as a modal dialog.
template <class Form, class... Args> std::function<void()> modal(Args... args) {
    return [args...] {
        Form f(args...);
        f.create_form();
        f.exec();
    };
}

void expect_kept(const five_openings& o) {
    expect_same_place(o.later);
    for (const QRect& c : o.later) {
        EXPECT_LE(std::abs(c.width() - o.left_at.width()), 2) << c.width() << "x" << c.height();
        EXPECT_LE(std::abs(c.height() - o.left_at.height()), 2) << c.width() << "x" << c.height();
    }
}

TEST_F(remembered_forms_test, every_remembered_form_opens_where_it_was_left) {
    if (!under_window_manager()) GTEST_SKIP() << "needs a window manager: run by window_manager_main_window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const std::int32_t hex = game->piece_array[0].location;
    QWidget* const owner = form.get();
    {
        SCOPED_TRACE("Roll Dice");
        expect_kept(five_openings_of<RollDiceForm>([] { open_dice_roller(); }));
    }
    {
        SCOPED_TRACE("Combat Summary");
        expect_kept(five_openings_of<combat_summary_form>([] { run_combat_summary_form(); }));
    }
    {
        SCOPED_TRACE("the pieces of the combat");
        expect_kept(five_openings_of<show_combat_units_form>(modal<show_combat_units_form>(owner)));
    }
    {
        SCOPED_TRACE("the pool editor");
        expect_kept(five_openings_of<edit_pool_form>([] { run_edit_pool_form(); }));
    }
    {
        SCOPED_TRACE("the class picker");
        expect_kept(five_openings_of<get_unit_class_form>([] { run_class_picker(0); }));
    }
    {
        SCOPED_TRACE("the placement form");
        expect_kept(five_openings_of<get_units_to_place_form>(modal<get_units_to_place_form>(owner)));
    }
    {
        SCOPED_TRACE("the piece actions form");
        expect_kept(five_openings_of<unitactions>(modal<unitactions>(owner, hex)));
    }
    {
        SCOPED_TRACE("the removal form");
        expect_kept(five_openings_of<remove_unit_to_form>(modal<remove_unit_to_form>(owner, 0, true)));
    }
    {
        SCOPED_TRACE("the comment's text");
        expect_kept(five_openings_of<comment_text_form>(modal<comment_text_form>(owner, false)));
    }
}

// An info page keeps its place in the game's page index: opened again, it stands where it was
// left, not a title bar lower each time.
TEST_F(remembered_forms_test, an_info_page_opens_where_it_was_left) {
    if (!under_window_manager()) GTEST_SKIP() << "needs a window manager: run by window_manager_main_window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->menu_item(1095)->trigger(); // a new page in slot 0
    info_page* page = open_info_page_window();
    ASSERT_TRUE(page);
    page->pagename()->setText("Rules");
    page->textbox()->setPlainText("Turn 1");
    page->ok_button()->click();
    page->small_ok()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<QRect> clients;
    for (int opening = 0; opening < 5; ++opening) {
        form->menu_item(1095)->trigger();
        page = open_info_page_window();
        ASSERT_TRUE(page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        const QRect seen = client_seen(*page);
        if (opening == 0)
            page->move(page->pos() + QPoint(37, 23)); // as a user drags it
        else
            clients.push_back(seen);
        QCoreApplication::processEvents();
        page->small_ok()->click(); // its place goes into the index
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the window is gone
        ASSERT_FALSE(open_info_page_window());
    }
    expect_same_place(clients);
}

// The deck and hand windows are kept and shown again: each time where it was left.
TEST_F(remembered_forms_test, a_card_window_shown_again_stands_where_it_was_left) {
    if (!under_window_manager()) GTEST_SKIP() << "needs a window manager: run by window_manager_main_window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    add_card_pool(3, "Draw Pile", 0); // a deck
    ASSERT_GE(deck_pool(0), 0);
    std::vector<QRect> clients;
    for (int opening = 0; opening < 5; ++opening) {
        open_deck_window(0);
        QWidget* w = deck_windows[0];
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        clients.push_back(client_seen(*w));
        w->close();
        QCoreApplication::processEvents();
    }
    expect_same_place(clients);
}

// The windows in the window manager's stacking order, bottom first.
std::vector<WId> stacking_order() {
    QProcess p;
    p.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    p.waitForFinished(10000);
    std::vector<WId> out;
    const QString text = QString::fromLocal8Bit(p.readAllStandardOutput());
    auto it = QRegularExpression(R"(0x[0-9a-fA-F]+)").globalMatch(text);
    while (it.hasNext())
        out.push_back(static_cast<WId>(it.next().captured(0).toULongLong(nullptr, 16)));
    return out;
}

// The window the window manager made the active one.
WId active_window() {
    QProcess p;
    p.start("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
    p.waitForFinished(10000);
    const QRegularExpressionMatch m =
        QRegularExpression(R"(0x[0-9a-fA-F]+)").match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? static_cast<WId>(m.captured(0).toULongLong(nullptr, 16)) : 0;
}

TEST_F(remembered_forms_test, the_replay_player_stands_above_the_main_window) {
    if (!under_window_manager()) GTEST_SKIP() << "needs a window manager: run by window_manager_main_window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    when_modal<set_replay_delay_form>([](set_replay_delay_form& f) {
        f.set_button()->click();
        f.ok_button()->click();
    });
    long main_at = -1, player_at = -1;
    when_modal<control_replay_form>([&](control_replay_form& f) {
        // The replay holds still while the windows are looked at.
        for (QTimer* t : f.findChildren<QTimer*>())
            t->stop();
        if (QTest::qWaitForWindowExposed(&f)) client_seen(f); // framed and settled
        // The user clicks on the main window (or the replay redraws it): it comes to the front,
        // and the player stays above it.
        form->raise();
        form->activateWindow();
        (void)QTest::qWaitFor([&] { return active_window() == form->winId(); });
        const std::vector<WId> order = stacking_order();
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i] == form->winId()) main_at = static_cast<long>(i);
            if (order[i] == f.winId()) player_at = static_cast<long>(i);
        }
        QTest::keyClick(&f, Qt::Key_O); // stop
    });
    responder.answer(box_answer::no); // "Further Actions"
    form->menu_item(1028)->trigger();
    ASSERT_GE(main_at, 0);
    ASSERT_GE(player_at, 0);
    EXPECT_GT(player_at, main_at) << "the player above the main window";
}

} // namespace
