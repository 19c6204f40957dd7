#include "screen_area.h"

#include <QGuiApplication>
#include <QMargins>
#include <QWidget>
#include <QScreen>

#include <algorithm>

QRect fitted_to_screen(const QRect& wanted) {
    QScreen* screen = QGuiApplication::screenAt(wanted.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return wanted;
    const QRect area = screen->availableGeometry();
    QRect r = wanted;
    r.setWidth(std::clamp(r.width(), 1, area.width()));
    r.setHeight(std::clamp(r.height(), 1, area.height()));
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() - r.height() + 1));
    return r;
}

void keep_window_on_screen(QWidget& window) {
    const QRect frame = window.frameGeometry(), client = window.geometry();
    const QRect fitted = fitted_to_screen(frame);
    if (fitted == frame) return;
    const QMargins edges(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
    window.resize(fitted.width() - edges.left() - edges.right(), fitted.height() - edges.top() - edges.bottom());
    window.move(fitted.topLeft()); // a window's position is its frame's
}
