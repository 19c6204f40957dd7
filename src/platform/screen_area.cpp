#include "screen_area.h"

#include "bitmap.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

namespace {

// The frame's edges about a window's client area: nothing until the window manager has framed
// it. Taken from the native window, whose margins are known as soon as the frame is, where the
// widget's frame position can lag behind the window's for a while.
QMargins frame_edges(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle()) return handle->frameMargins();
    const QRect frame = window.frameGeometry(), client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// Waits until the window manager has framed a window, then brings the window with its frame on
// the screen once more: before the frame exists, a window placed at the top edge would have its
// title bar above the screen. Only the place the window was given counts: while the window
// manager takes the window into its frame, the window passes through other places for a moment.
class frame_watch : public QObject {
public:
    explicit frame_watch(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(QStringLiteral("frame_watch"));
        window.installEventFilter(this);
    }
    void expect_at(QPoint client_top_left) { wanted_ = client_top_left; }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != &window_ && watched != handle_) return false;
        switch (e->type()) {
        case QEvent::Hide:
            if (watched == &window_) done();
            break;
        case QEvent::Show:
            // The native window's own events tell when the window manager has mapped its frame.
            if (!handle_ && window_.windowHandle()) {
                handle_ = window_.windowHandle();
                handle_->installEventFilter(this);
            }
            break;
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate: {
            const QRect client = window_.geometry();
            // Framed: a title bar or a border above it (while the frame is being made, its
            // edges can be known in part for a moment).
            if (window_.isVisible() && frame_edges(window_).top() > 0 &&
                (client.topLeft() - wanted_).manhattanLength() <= 4) {
                done();
                keep_window_on_screen(window_);
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void done() {
        window_.removeEventFilter(this);
        if (handle_) handle_->removeEventFilter(this);
        setObjectName(QString());
        deleteLater();
    }
    QWidget& window_;
    QPointer<QWindow> handle_;
    QPoint wanted_;
};

} // namespace

void keep_window_on_screen(QWidget& window) {
    const QRect client = window.geometry();
    const QMargins edges = window.isWindow() ? frame_edges(window) : QMargins();
    const QRect frame = client.marginsAdded(edges);
    const bool framed = !edges.isNull();
    const QRect fitted = fitted_to_screen(frame);
    // Placed by its client area: a window's position before it has its frame would be taken
    // for the client's by some window managers and for the frame's by others.
    const QRect wanted(fitted.topLeft() + QPoint(edges.left(), edges.top()),
                       QSize(fitted.width() - edges.left() - edges.right(),
                             fitted.height() - edges.top() - edges.bottom()));
    if (window.isWindow() && !framed) {
        auto* watch = static_cast<frame_watch*>(
            window.findChild<QObject*>(QStringLiteral("frame_watch"), Qt::FindDirectChildrenOnly));
        if (!watch) watch = new frame_watch(window);
        watch->expect_at(wanted.topLeft());
    }
    if (fitted != frame) window.setGeometry(wanted);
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
