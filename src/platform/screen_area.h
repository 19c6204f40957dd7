// Windows kept on a screen: a place and size read from a file or remembered from another screen
// are brought whole onto the screen's work area.
#pragma once

#include <QRect>

// The rectangle moved (and, when larger, shrunk) to lie whole within the work area of the screen
// that holds its top-left corner, or of the primary screen. Unchanged without a screen.
QRect fitted_to_screen(const QRect& wanted);

class QWidget;
// A window that is shown: brought whole, its frame included, onto its screen's work area.
void keep_window_on_screen(QWidget& window);
