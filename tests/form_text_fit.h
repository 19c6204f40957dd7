// Texts of a shown window cut by their controls, found by font metrics. Every test program
// looks at every form it shows (test_main.cpp): a text a layout cannot fit, the user cannot read.
#pragma once

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

// The texts of a shown window that do not fit their controls: labels, buttons, check boxes, list
// entries and column titles.
inline std::vector<std::string> cut_texts(QWidget& window) {
    std::vector<std::string> cut;
    const auto note = [&](QWidget* w, const QString& text) {
        cut.push_back(std::string(w->metaObject()->className()) + " '" + text.toStdString() + "'");
    };
    // A status line's fields end their texts in "..." when the window is narrow: left out.
    const auto shown = [&](QWidget* w) {
        return w->isVisibleTo(&window) && w->width() > 0 && !qobject_cast<QStatusBar*>(w->parentWidget());
    };
    for (QLabel* l : window.findChildren<QLabel*>()) {
        if (!shown(l) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text())) continue;
        const QFontMetrics fm(l->font());
        const int room = l->contentsRect().width() - 2 * std::max(l->margin(), 0) - std::max(l->indent(), 0);
        for (const QString& line : l->text().split('\n'))
            if (fm.horizontalAdvance(line) > room) note(l, line);
    }
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!shown(b) || b->text().isEmpty() || qobject_cast<QToolButton*>(b)) continue;
        // Check boxes and radio buttons: indicator, spacing and text as the style measures them.
        const bool plain = qobject_cast<QPushButton*>(b) != nullptr;
        const int needed = plain ? QFontMetrics(b->font()).horizontalAdvance(QString(b->text()).remove('&')) +
                                       (b->icon().isNull() ? 0 : b->iconSize().width()) + 4
                                 : b->sizeHint().width();
        if (b->width() < needed) note(b, b->text());
    }
    for (QListView* v : window.findChildren<QListView*>()) {
        if (!shown(v) || v->viewMode() != QListView::ListMode || !v->model()) continue;
        const int room = v->viewport()->width();
        for (int row = 0; row < v->model()->rowCount(v->rootIndex()); ++row) {
            const QModelIndex i = v->model()->index(row, v->modelColumn(), v->rootIndex());
            if (v->sizeHintForIndex(i).width() > room) {
                note(v, i.data().toString());
                break;
            }
        }
    }
    for (QHeaderView* h : window.findChildren<QHeaderView*>()) {
        if (!shown(h) || h->orientation() != Qt::Horizontal || !h->model()) continue;
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c) && h->sectionSize(c) < h->sectionSizeHint(c))
                note(h, h->model()->headerData(c, Qt::Horizontal).toString());
    }
    return cut;
}

// Whether a window is narrower than its title as a window manager draws it (bold, with its
// buttons), while its screen has the room.
inline bool title_cut(const QWidget& window) {
    QFont title = window.font();
    title.setBold(true);
    const int needed = QFontMetrics(title).horizontalAdvance(window.windowTitle()) + 100;
    const int room = window.screen() ? window.screen()->availableGeometry().width() : needed;
    return window.width() < std::min(needed, room);
}
