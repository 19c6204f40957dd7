/*
 * Draws one piece symbol into a label. It fills a picture of the label's size with the form colour
 * from the preferences, then copies the symbol's rectangle out of a piece strip, shrinks it to fit
 * when it is larger, and centres it.
 */
#include "symbol_preview.h"

#include "data/symbols.h"
#include "mainwin/settings_files.h"
#include "platform/bitmap_qt.h"
#include "platform/screen_area.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

void show_piece_symbol_preview(QLabel* box, int symbol) {
    // A label that is not yet laid out (an invalid size, or a width of 8 pixels or less) gets a 64
    // by 64 picture.
    const QSize size = box->size().isValid() && box->width() > 8 ? box->size() : QSize(64, 64);
    const auto& c = preferences.form_colour;
    QImage shown = picture_for_screen(size.width(), size.height(), QColor(c[0], c[1], c[2]).rgb());
    const symbol_struct* s = symbols->piece_symbol(symbol);
    // Strips are tried from z = 2 down to 0. The first loaded strip with a non-empty rectangle is
    // drawn, and the break ends the loop. With no symbol record, the label shows only the plain
    // colour.
    for (int z = 2; s && z >= 0; --z) {
        const bitmap& strip = symbols->strips[symbol_kind_piece][z];
        const int w = symbol_extent(s->left[z], s->right[z]), h = symbol_extent(s->top[z], s->bottom[z]);
        if (strip.is_null() || w <= 0 || h <= 0) continue;
        const QImage part = strip.native()->image.copy(s->left[z], s->top[z], w, h);
        QPainter p(&shown);
        const QImage fitted = part.width() > size.width() || part.height() > size.height()
                                  ? part.scaled(size, Qt::KeepAspectRatio)
                                  : part;
        p.drawImage((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, fitted);
        break;
    }
    box->setPixmap(QPixmap::fromImage(shown));
}
