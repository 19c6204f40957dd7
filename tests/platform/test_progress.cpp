/*
 * Tests the progress window. Opening it shows a visible top-level form named prog_bar with a
 * caption, a bold label and a 0 to 100 bar. set_range, step, set_position and set_label then drive
 * the bar and text, and each label goes into a progress log that the tests read back. The tests
 * check that queued events are handled while a loop steps the bar, that a close request only hides
 * the form while progress.close destroys it, that a scripted_responder shows nothing but still
 * logs, and that a long show delay keeps a quick operation's window from appearing.
 */
#include "platform/progress.h"
#include "platform/responder.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Only a visible form counts, so a hidden or not-yet-shown window reads as nullptr.
QWidget* find_prog_bar() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "prog_bar" && w->isVisible()) return w;
    return nullptr;
}

TEST(prog_bar, shows_its_label_and_moves_its_bar_while_a_long_load_runs) {
    clear_progress_log();
    progress_window progress;
    progress.open("Loading File From Disk", "Loading map/board file.  Please wait...");
    QPointer<QWidget> form = find_prog_bar();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Loading File From Disk");
    auto* label = form->findChild<QLabel*>("label_1");
    auto* bar = form->findChild<QProgressBar*>("bar");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(label->text(), "Loading map/board file.  Please wait...");
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pointSize(), 8);
    EXPECT_EQ(form->font().family(), "Times New Roman");
    EXPECT_EQ(form->font().pointSize(), 12);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);

    // Events queued before the load are handled while it runs: the window stays responsive.
    int handled_during_load = 0;
    // A zero-delay timer fires only when events are processed, so the count of 1 at the end shows
    // the progress calls let queued events through.
    QTimer::singleShot(0, [&] { ++handled_during_load; });
    progress.set_range(0, 400);
    int last = -1;
    for (int record = 0; record < 400; ++record) {
        progress.step();
        // On a range of 0 to 400, each step() must raise the bar, ending at 400 after 400 steps.
        EXPECT_GT(bar->value(), last);
        last = bar->value();
        if (record == 200) progress.set_label("Reading pieces...");
    }
    EXPECT_EQ(handled_during_load, 1);
    EXPECT_EQ(bar->value(), 400);
    EXPECT_EQ(label->text(), "Reading pieces...");
    form->grab().save(QString::fromStdString(screenshot_path("prog-bar.png"))); // what a user sees
    // From 400, step(50) would reach 450, but the position stops at the range maximum, just as -3
    // below stops at the minimum 0.
    progress.step(50); // held at the end of the range
    EXPECT_EQ(progress.position(), 400);
    progress.set_position(-3);
    EXPECT_EQ(bar->value(), 0);

    // A close request only hides the window; removing it takes its controls.
    form->close();
    EXPECT_FALSE(form->isVisible());
    ASSERT_FALSE(form.isNull());
    // A separate guard on the bar shows the child controls are destroyed with the form, not only
    // the form itself.
    QPointer<QProgressBar> bar_ptr = bar;
    progress.close();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(bar_ptr.isNull());
    EXPECT_FALSE(progress.is_open());

    // Hundreds of steps add no entries: only the opening label and the one set_label are logged.
    ASSERT_EQ(progress_log().size(), 2u);
    EXPECT_EQ(progress_log()[0].label, "Loading map/board file.  Please wait...");
    EXPECT_EQ(progress_log()[1].label, "Reading pieces...");
}

TEST(prog_bar, nothing_is_shown_under_a_scripted_test_but_the_log_keeps_it) {
    clear_progress_log();
    scripted_responder responder;
    progress_window progress;
    progress.open("Saving File to Disk", "Saving map/board file.  Please wait...");
    EXPECT_EQ(find_prog_bar(), nullptr);
    progress.set_position(60);
    ASSERT_EQ(progress_log().size(), 1u);
    EXPECT_EQ(progress_log()[0].caption, "Saving File to Disk");
    // The entry made by open carries the position set after it.
    EXPECT_EQ(progress_log()[0].position, 60);
}
} // namespace

namespace {
TEST(prog_bar, a_window_shown_after_a_delay_shows_nothing_for_a_quick_operation) {
    struct row {
        int show_after_ms;
        bool shown;
    };
    // A delay of 0 shows the form at once, while a delay of one hour never elapses during the
    // test.
    for (const row r : {row{0, true}, row{3600 * 1000, false}}) {
        SCOPED_TRACE(r.show_after_ms);
        clear_progress_log();
        progress_window progress;
        int handled_inside = 0;
        QTimer::singleShot(0, [&] { ++handled_inside; });
        progress.open("", "Drawing map/board, please wait...", r.show_after_ms);
        progress.set_position(50);
        EXPECT_EQ(find_prog_bar() != nullptr, r.shown);
        EXPECT_EQ(handled_inside, 1) << "the events are let through all the same";
        ASSERT_EQ(progress_log().size(), 1u) << "and the log keeps it";
        progress.close();
        // Closing removes the form whether or not it was ever shown.
        EXPECT_EQ(find_prog_bar(), nullptr);
    }
}
} // namespace
