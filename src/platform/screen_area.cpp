#include "screen_area.h"

#include "bitmap.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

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
    const QMargins edges(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
    window.resize(fitted.width() - edges.left() - edges.right(),
                  fitted.height() - edges.top() - edges.bottom());
    window.move(fitted.topLeft()); // a window's position is its frame's
}

window_place place_of(const QWidget& window) {
    const QRect client = window.geometry();
    if (window.isMaximized() || window.isFullScreen()) {
        const QRect normal = window.normalGeometry();
        if (normal.isValid()) return {normal.topLeft(), normal.size()};
    }
    return {client.topLeft(), client.size()};
}

void put_window_at(QWidget& window, const window_place& place, bool with_size) {
    if (!place.valid()) return;
    window.setGeometry(QRect(place.client_top_left, with_size ? place.client_size : window.size()));
    keep_window_on_screen(window);
}

double screen_pixel_ratio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
}

QImage picture_for_screen(int width, int height, unsigned int rgb) {
    const double ratio = bitmap::ratio_for_screen(screen_pixel_ratio());
    width = std::max(width, 1);
    height = std::max(height, 1);
    QImage out(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
               QImage::Format_RGB32);
    out.setDevicePixelRatio(ratio);
    out.fill(QColor::fromRgb(rgb));
    return out;
}

QPixmap pixmap_for_screen(int width, int height, unsigned int argb) {
    const double ratio = bitmap::ratio_for_screen(screen_pixel_ratio());
    QPixmap out(static_cast<int>(std::ceil(std::max(width, 1) * ratio)),
                static_cast<int>(std::ceil(std::max(height, 1) * ratio)));
    out.setDevicePixelRatio(ratio);
    out.fill(QColor::fromRgba(argb));
    return out;
}
