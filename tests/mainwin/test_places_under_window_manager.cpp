// The main window and the forms that remember their place, under a real window manager that
// draws frames about them (run by the window_manager_main_window test, which starts an X server
// and a window manager): each comes back where it was left, its title bar on the screen.
#include "test_support.h"
#include "window_fixture.h"

#include "mainwin/settings_files.h"
#include "platform/screen_area.h"
#include "play/forms/RollDiceForm.h"
#include "play/forms/combat_summary_form.h"
#include "play/forms/edit_pool_form.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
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

// Opens a form five times, moving it once after the first opening, and notes where it stood
// each time after the first: the place it was moved to, every time.
template <class Form> std::vector<QRect> places_of_five_openings(const std::function<void()>& open) {
    std::vector<QRect> clients;
    for (int opening = 0; opening < 5; ++opening) {
        when_modal<Form>([&clients, opening](Form& f) {
            if (!QTest::qWaitForWindowExposed(&f)) ADD_FAILURE() << "not shown";
            const QRect seen = client_seen(f);
            if (opening == 0)
                f.move(f.pos() + QPoint(37, 23)); // as a user drags it
            else
                clients.push_back(seen);
            f.done(QDialog::Rejected);
        });
        open();
    }
    return clients;
}

TEST_F(remembered_forms_test, every_remembered_form_opens_where_it_was_left) {
    if (!under_window_manager()) GTEST_SKIP() << "needs a window manager: run by window_manager_main_window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    {
        SCOPED_TRACE("Roll Dice");
        expect_same_place(places_of_five_openings<RollDiceForm>([] { open_dice_roller(); }));
    }
    {
        SCOPED_TRACE("Combat Summary");
        expect_same_place(places_of_five_openings<combat_summary_form>([] { run_combat_summary_form(); }));
    }
    {
        SCOPED_TRACE("the pieces of the combat");
        expect_same_place(places_of_five_openings<show_combat_units_form>([this] {
            show_combat_units_form f(form.get());
            f.create_form();
            f.exec();
        }));
    }
    {
        SCOPED_TRACE("the pool editor");
        expect_same_place(places_of_five_openings<edit_pool_form>([] { run_edit_pool_form(); }));
    }
}

} // namespace
