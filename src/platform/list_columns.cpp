#include "list_columns.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace {

template <class View>
void fit(View& list, QHeaderView& header) {
    int total = 0;
    for (int c = 0; c < header.count(); ++c) {
        if (header.isSectionHidden(c)) continue;
        const int wanted = std::max({header.sectionSize(c), header.sectionSizeHint(c), static_cast<QAbstractItemView&>(list).sizeHintForColumn(c)});
        if (wanted > header.sectionSize(c)) header.resizeSection(c, wanted);
        total += header.sectionSize(c);
    }
    total += 2 * list.frameWidth() + list.verticalScrollBar()->sizeHint().width();
    if (const QScreen* screen = list.screen() ? list.screen() : QGuiApplication::primaryScreen())
        total = std::min(total, screen->availableGeometry().width() - 40);
    if (list.minimumWidth() < total) list.setMinimumWidth(total);
}

} // namespace

void fit_columns_to_text(QTreeView& list) { fit(list, *list.header()); }

void fit_columns_to_text(QTableView& list) {
    int row_header = list.verticalHeader()->isVisible() ? list.verticalHeader()->sizeHint().width() : 0;
    fit(list, *list.horizontalHeader());
    if (row_header > 0) list.setMinimumWidth(list.minimumWidth() + row_header);
}

namespace {
// The list at least `entry_width` wide with its frame and scroll bar (never wider than half the
// screen).
void widen_list_for(QListView& list, int entry_width) {
    if (entry_width <= 0) return;
    int wanted = entry_width + 2 * list.frameWidth() + list.verticalScrollBar()->sizeHint().width() + 4;
    if (const QScreen* screen = list.screen() ? list.screen() : QGuiApplication::primaryScreen())
        wanted = std::min(wanted, screen->availableGeometry().width() / 2);
    if (list.minimumWidth() >= wanted) return;
    list.setMinimumWidth(std::min(wanted, list.maximumWidth()));
    // A window already shown makes room at once (its layout would otherwise wait for the event loop).
    QWidget* window = list.window();
    if (window && window->isVisible() && window->layout()) {
        window->layout()->invalidate();
        window->layout()->activate();
    }
}

// The widest of the rows `first` to `last` of the list's column.
int widest_entry(QListView& list, int first, int last) {
    int widest = 0;
    const QAbstractItemModel* model = list.model();
    for (int row = first; row <= last; ++row)
        widest = std::max(widest, list.sizeHintForIndex(model->index(row, list.modelColumn())).width());
    return widest;
}
} // namespace

void fit_list_to_text(QListView& list) {
    if (list.viewMode() != QListView::ListMode || !list.model()) return;
    widen_list_for(list, list.sizeHintForColumn(list.modelColumn()));
}

void keep_list_fitted_to_text(QListView& list) {
    fit_list_to_text(list);
    QAbstractItemModel* model = list.model();
    if (!model || list.property("fitted_to_text").toBool()) return;
    list.setProperty("fitted_to_text", true);
    QObject* view = &list;
    // Only the entries added or changed are measured: filling a long list costs no more than
    // measuring it once. (A list being destroyed clears its model, when it is a list no more.)
    const auto fit_rows = [view](int first, int last) {
        auto* v = qobject_cast<QListView*>(view);
        if (v && v->viewMode() == QListView::ListMode && v->model())
            widen_list_for(*v, widest_entry(*v, first, last));
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view,
                     [fit_rows](const QModelIndex&, int first, int last) { fit_rows(first, last); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, view,
                     [fit_rows](const QModelIndex& top, const QModelIndex& bottom) { fit_rows(top.row(), bottom.row()); });
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view] {
        if (auto* v = qobject_cast<QListView*>(view)) fit_list_to_text(*v);
    });
}
