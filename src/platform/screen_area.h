// Windows kept on a screen: a place and size read from a file or remembered from another screen
// are brought whole onto the screen's work area.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The rectangle moved (and, when larger, shrunk) to lie whole within the work area of the screen
// that holds its top-left corner, or of the primary screen. Unchanged without a screen.
QRect fitted_to_screen(const QRect& wanted);

class QWidget;
// A window that is shown: brought whole, its frame included, onto its screen's work area.
void keep_window_on_screen(QWidget& window);

// Where a window stands, as it is remembered between openings: its client area's top-left corner
// and size, which are put back as they were whatever frame the window manager draws (a frame's
// corner put back before the window has its frame would land the client there, and the window
// would creep up by its title bar at every opening). A maximized window is remembered at its
// normal place.
struct window_place {
    QPoint client_top_left;
    QSize client_size;
    bool valid() const { return client_size.isValid() && !client_size.isEmpty(); }
};
window_place place_of(const QWidget& window);
// Puts the window back where it stood (the size too unless `with_size` is false), whole on the
// screen's work area.
void put_window_at(QWidget& window, const window_place& place, bool with_size = true);

// Device pixels per logical pixel of the primary screen (1 without a screen).
double screen_pixel_ratio();

class QImage;
class QPixmap;
// A picture for a box of this many pixels on the screen, at the screen's device pixels (its
// ratio set, so that painting on it and showing it go by pixels), filled with the colour.
QImage picture_for_screen(int width, int height, unsigned int rgb);
// The same as a pixmap, for icons and labels, filled with the colour (transparent by default).
QPixmap pixmap_for_screen(int width, int height, unsigned int argb = 0);
