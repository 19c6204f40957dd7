// Every form is shown whole on its screen, wide enough for its caption; one that cannot shrink to
// the screen scrolls its contents.
#include "platform/form.h"
#include "platform/list_columns.h"
#include "platform/slider_scale.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The primary screen's available geometry, which leaves out the desktop's panels, is the area
// every form's frame must end up inside.
QRect work_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(form_fit, a_form_is_shown_whole_on_the_screen_and_wide_enough_for_its_caption) {
    struct row {
        const char* what;
        QPoint at;
        QSize size;
        QString caption;
    };
    const QRect area = work_area();
    // One row starts far above and left of the screen, one 50 pixels past the area's bottom-right
    // corner, and one has a caption much wider than its 120-pixel form, so each forces a different
    // correction when shown.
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
        // Size and place are set before show; the checks that follow expect show itself to have
        // moved and widened the form.
        f.move(r.at);
        f.show();
        // The frame geometry includes the title bar and border, so the whole window, not just its
        // client area, must lie within the screen.
        EXPECT_TRUE(area.contains(f.frameGeometry())) << f.frameGeometry().x() << "," << f.frameGeometry().y();
        EXPECT_GE(f.width(), f.fontMetrics().horizontalAdvance(r.caption));
        // A form that fits gets no scroll area, so wrapping happens only when it is needed.
        EXPECT_EQ(f.findChild<QScrollArea*>(), nullptr) << "it fits: no scroll bars";
    }
}

TEST(form_fit, contents_larger_than_the_screen_scroll_and_keep_working) {
    const QRect area = work_area();
    // Whether the layout holds the window to its size or leaves it free.
    for (const QLayout::SizeConstraint constraint : {QLayout::SetDefaultConstraint, QLayout::SetNoConstraint}) {
        SCOPED_TRACE(constraint);
        form_base f;
        f.setWindowTitle("Large");
        auto* layout = new QVBoxLayout(&f);
        layout->setSizeConstraint(constraint);
        auto* wide = new QPushButton("Far right", &f);
        wide->setObjectName("wide");
        // The minimum size exceeds the work area by 300 by 200 pixels, so no size of the form can
        // fit and show must fall back to scrolling.
        wide->setMinimumSize(area.width() + 300, area.height() + 200);
        layout->addWidget(wide);
        int clicks = 0;
        // The handler is bound before show, so a click after wrapping proves the move into the
        // scroll area kept it bound.
        f.set_event_handlers(wide, {{ClickEvent, [&clicks](QObject*, event_data&) {
                                         ++clicks;
                                         return true;
                                     }}});
        f.show();
        EXPECT_TRUE(area.contains(f.frameGeometry()));
        auto* scroll = f.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(scroll->isAncestorOf(wide));
        EXPECT_TRUE(wide->isVisible()) << "what it holds is shown, in the scrolled area";
        // The button now sits inside the scroll area, yet findChild searches recursively and still
        // finds it by its object name.
        EXPECT_EQ(f.findChild<QPushButton*>("wide"), wide) << "still found by its name";
        wide->click();
        EXPECT_EQ(clicks, 1) << "its handlers still run";
        f.hide();
        // A second show must reuse the existing scroll area rather than wrap the contents again.
        f.show();
        EXPECT_EQ(f.findChildren<QScrollArea*>().size(), 1) << "wrapped once";
    }
}

} // namespace

namespace {

// Every column at least as wide as its title and its texts, the list as wide as its columns.
template <class View>
void expect_nothing_cut(View& list, QHeaderView& header) {
    int total = 0;
    for (int c = 0; c < header.count(); ++c) {
        EXPECT_GE(header.sectionSize(c), header.sectionSizeHint(c)) << "title of column " << c;
        // The cast reaches sizeHintForColumn through QAbstractItemView, where it is public, since
        // the tree and table views declare their overrides protected.
        EXPECT_GE(header.sectionSize(c), static_cast<QAbstractItemView&>(list).sizeHintForColumn(c)) << "texts of column " << c;
        total += header.sectionSize(c);
    }
    EXPECT_GE(list.minimumWidth(), total);
}

TEST(form_fit, list_columns_show_their_titles_and_texts_whole) {
    QTreeWidget tree;
    tree.setHeaderLabels({"Value", "Attacker", "Defender"});
    // Every column starts at 20 pixels so that titles and texts are cut before fitting.
    for (int c = 0; c < 3; ++c) tree.setColumnWidth(c, 20);
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"Attack value", "12", "a long defending value"}));
    fit_columns_to_text(tree);
    expect_nothing_cut(tree, *tree.header());

    QTableWidget table(1, 2);
    table.setHorizontalHeaderLabels({"M/C/H", "Player"});
    // Column 0 has a title but no item, so its width rests on the header's hint alone.
    table.setColumnWidth(0, 10);
    table.setColumnWidth(1, 10);
    table.setItem(0, 1, new QTableWidgetItem("Blue Commander"));
    fit_columns_to_text(table);
    expect_nothing_cut(table, *table.horizontalHeader());
}

} // namespace

namespace {

TEST(form_fit, slider_marks_stand_evenly_from_the_sliders_start_to_its_end) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* slider = new QSlider(Qt::Horizontal, &w);
    auto* scale = new slider_scale({"Full", "Half", "None"}, slider, &w);
    layout->addWidget(slider);
    layout->addWidget(scale);
    w.resize(600, 80);
    w.show();
    // The mark centres are in the scale's coordinates, which is why the last check adds the
    // scale's x to compare with the slider's middle.
    const int first = scale->mark_centre(0), middle = scale->mark_centre(1), last = scale->mark_centre(2);
    EXPECT_LT(first, slider->width() / 10);
    EXPECT_GT(last, slider->width() * 9 / 10);
    EXPECT_NEAR(middle - first, last - middle, 1);
    EXPECT_NEAR(middle + scale->x(), slider->x() + slider->width() / 2, 2) << "under the slider's middle";
}

} // namespace

namespace {

TEST(form_fit, a_cancel_button_closes_the_form_as_cancelled) {
    form_base f;
    auto* cancel = new QPushButton("Cancel", &f);
    f.hook_cancel(cancel);
    f.show();
    // Result is set to Accepted first; since a fresh dialog's result already equals Rejected, the
    // check would otherwise pass even if the click did nothing.
    f.setResult(QDialog::Accepted);
    cancel->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(f.isVisible());
}

} // namespace
