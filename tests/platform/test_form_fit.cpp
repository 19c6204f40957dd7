// Every form is shown whole on its screen, wide enough for its caption; one that cannot shrink to
// the screen scrolls its contents.
#include "platform/form.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QRect work_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(form_fit, a_form_is_shown_whole_on_the_screen_and_wide_enough_for_its_caption) {
    struct row {
        const char* what;
        QPoint at;
        QSize size;
        QString caption;
    };
    const QRect area = work_area();
    const row rows[] = {
        {"left above the screen", {-400, -300}, {200, 100}, "Off"},
        {"beyond the bottom right", area.bottomRight() + QPoint(50, 50), {200, 100}, "Off"},
        {"a long caption on a narrow form", {20, 20}, {120, 60}, "Enter New Game Name, a caption of many words"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        form_base f;
        f.setWindowTitle(r.caption);
        auto* layout = new QVBoxLayout(&f);
        layout->addWidget(new QPushButton("OK", &f));
        f.resize(r.size);
        f.move(r.at);
        f.show();
        EXPECT_TRUE(area.contains(f.frameGeometry())) << f.frameGeometry().x() << "," << f.frameGeometry().y();
        EXPECT_GE(f.width(), f.fontMetrics().horizontalAdvance(r.caption));
        EXPECT_EQ(f.findChild<QScrollArea*>(), nullptr) << "it fits: no scroll bars";
    }
}

TEST(form_fit, contents_larger_than_the_screen_scroll_and_keep_working) {
    const QRect area = work_area();
    form_base f;
    f.setWindowTitle("Large");
    auto* layout = new QVBoxLayout(&f);
    auto* wide = new QPushButton("Far right", &f);
    wide->setObjectName("wide");
    wide->setMinimumSize(area.width() + 300, area.height() + 200);
    layout->addWidget(wide);
    int clicks = 0;
    f.set_event_handlers(wide, {{ClickEvent, [&clicks](QObject*, event_data&) {
                                     ++clicks;
                                     return true;
                                 }}});
    f.show();
    EXPECT_TRUE(area.contains(f.frameGeometry()));
    auto* scroll = f.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->isAncestorOf(wide));
    EXPECT_EQ(f.findChild<QPushButton*>("wide"), wide) << "still found by its name";
    wide->click();
    EXPECT_EQ(clicks, 1) << "its handlers still run";
    f.hide();
    f.show();
    EXPECT_EQ(f.findChildren<QScrollArea*>().size(), 1) << "wrapped once";
}

} // namespace
