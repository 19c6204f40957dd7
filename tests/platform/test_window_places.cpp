// Windows put back where they were left, under a real window manager that draws a frame about
// them (run by the window_manager_places test, which starts an X server and a window manager).
#include "test_support.h"

#include "platform/screen_area.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

TEST(window_places, a_window_opened_again_and_again_stays_where_it_was_left) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a window manager: run by the window_manager_places test";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct row {
        const char* what;
        bool native_first; // the window made before it is placed, as the main window is
    };
    for (const row& r : {row{"a form", false}, row{"a window made before it is placed", true}}) {
        SCOPED_TRACE(r.what);
        window_place place{QPoint(area.left() + 200, area.top() + 150), QSize(320, 200)};
        std::vector<QRect> clients;
        for (int opening = 0; opening < 5; ++opening) {
            QDialog window;
            if (r.native_first) window.winId();
            put_window_at(window, place);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            clients.push_back(window.geometry());
            EXPECT_GE(window.frameGeometry().top(), area.top()) << "the title bar is on the screen";
            place = place_of(window);
            window.close();
        }
        // The window (and with it its frame) at the same place every time.
        for (const QRect& client : clients) {
            EXPECT_LE(std::abs(client.left() - clients.front().left()), 2) << client.left();
            EXPECT_LE(std::abs(client.top() - clients.front().top()), 2) << client.top();
        }
    }
}

} // namespace
