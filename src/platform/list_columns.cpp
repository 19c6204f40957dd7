#include "list_columns.h"

#include <QGuiApplication>
#include <QHeaderView>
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

void fit_list_to_text(QListView& list) {
    if (list.viewMode() != QListView::ListMode || !list.model()) return;
    int wanted = list.sizeHintForColumn(list.modelColumn());
    if (wanted <= 0) return;
    wanted += 2 * list.frameWidth() + list.verticalScrollBar()->sizeHint().width() + 4;
    if (const QScreen* screen = list.screen() ? list.screen() : QGuiApplication::primaryScreen())
        wanted = std::min(wanted, screen->availableGeometry().width() / 2);
    if (list.minimumWidth() < wanted) list.setMinimumWidth(std::min(wanted, list.maximumWidth()));
}
