/*
 * Draws a piece, terrain or class symbol scaled into a fixed-size image for a form's picture box.
 * The entry functions gather a picture: the zoom strips, the symbol's rectangle in them and, when
 * the symbol has one, the mask strip and the mask's rectangle. draw_in_box then picks the largest
 * zoom that fits, cuts the symbol out of that zoom's strip, and paints it centred and scaled on
 * the background. Card classes take their picture from their deck's card tables instead of the
 * symbol strips, and are drawn without a mask.
 */
#include "symbol_box.h"

#include "data/card_sets.h"
#include "data/records.h"
#include "data/symbols.h"
#include "mainwin/settings_files.h"
#include "platform/bitmap_qt.h"
#include "platform/screen_area.h"

#include <QPainter>

#include <algorithm>

namespace {

// The strips are indexed by zoom 0 to 2; a null symbol or strip leaves only the background.
struct picture {
    const bitmap* strip = nullptr;
    const bitmap* mask = nullptr;
    const symbol_struct* symbol = nullptr;
    const symbol_struct* mask_symbol = nullptr;
};

int extent_w(const symbol_struct& s, int z) {
    return symbol_extent(s.left[z], s.right[z]);
}
int extent_h(const symbol_struct& s, int z) {
    return symbol_extent(s.top[z], s.bottom[z]);
}

// The largest zoom whose picture fits the box, else zoom 0.
int fitting_zoom(const symbol_struct& s, int width, int height) {
    // Tried from zoom 2 downwards, so the largest fitting picture is used and scaled least: with
    // zoom 2 at 64 by 64 and zoom 1 at 32 by 32 in a 40 by 40 box, zoom 1 is chosen. When nothing
    // fits, zoom 0 is used and scaled down.
    for (int z = 2; z >= 0; --z)
        if (extent_w(s, z) <= width && extent_h(s, z) <= height) return z;
    return 0;
}

QImage draw_in_box(const picture& pic, int width, int height, QColor background) {
    QImage out = picture_for_screen(width, height, background.rgb());
    if (!pic.symbol || !pic.strip) return out;
    const int z = fitting_zoom(*pic.symbol, width, height);
    const int w = extent_w(*pic.symbol, z), h = extent_h(*pic.symbol, z);
    const bitmap& strip = pic.strip[z];
    if (w <= 0 || h <= 0 || strip.is_null()) return out;
    // One scale for both sides keeps the shape: a 32 by 16 picture in a 40 by 40 box gets s = 1.25
    // and is drawn 40 by 20, with 10 pixels above and below.
    const double s = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
    const int dw = static_cast<int>(w * s), dh = static_cast<int>(h * s);
    // In a tiny box, rounding down can leave no pixels to draw.
    if (dw <= 0 || dh <= 0) return out;
    const QRect target(static_cast<int>((width - dw) * 0.5), static_cast<int>((height - dh) * 0.5), dw, dh);
    QPainter p(&out);
    // The mask is cut at the mask symbol's own position but with the face's size.
    const QImage face = strip.native()->image.copy(pic.symbol->left[z], pic.symbol->top[z], w, h);
    if (pic.mask && pic.mask_symbol && !pic.mask[z].is_null()) {
        // The mask with AND, then the symbol with OR: the background shows through.
        const symbol_struct& m = *pic.mask_symbol;
        const QImage mask = pic.mask[z].native()->image.copy(m.left[z], m.top[z], w, h);
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(target, mask);
        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        p.drawImage(target, face);
    } else {
        p.drawImage(target, face);
    }
    return out;
}

QColor form_background() {
    const auto& c = preferences.form_colour;
    return QColor(c[0], c[1], c[2]);
}

} // namespace

namespace {
picture symbol_picture(const symbol_struct* symbol, symbol_kind kind) {
    picture pic;
    pic.symbol = symbol;
    if (pic.symbol) {
        pic.strip = symbols->strips[kind];
        // A mask value of 0 means the symbol has none; when mask_of finds no mask symbol, the
        // symbol is drawn plain.
        if (pic.symbol->mask != 0) {
            pic.mask_symbol = symbols->mask_of(*pic.symbol);
            if (pic.mask_symbol) pic.mask = symbols->strips[symbol_kind_mask];
        }
    }
    return pic;
}
} // namespace

QImage draw_piece_symbol_in_box(int symbol, int width, int height, QColor background) {
    return draw_in_box(symbol_picture(symbols->piece_symbol(symbol), symbol_kind_piece), width, height,
                       background);
}

QImage draw_terrain_symbol_in_box(int symbol, int width, int height, QColor background) {
    return draw_in_box(symbol_picture(symbols->terrain_symbol(symbol), symbol_kind_terrain), width, height,
                       background);
}

QImage draw_class_symbol_in_box_on_colour(int class_index, int width, int height, QColor background) {
    const auto& classes = game->class_array;
    // An index outside the class array gives an empty picture, which draw_in_box turns into the
    // bare background.
    if (class_index < 0 || static_cast<std::size_t>(class_index) >= classes.size())
        return draw_in_box({}, width, height, background);
    const class_struct& c = classes[static_cast<std::size_t>(class_index)];
    if (!c.is_card()) return draw_piece_symbol_in_box(c.symbol, width, height, background);
    picture pic;
    // When the card symbols cannot be loaded, the picture stays empty and only the background is
    // drawn.
    if (check_card_symbol_loaded(class_index)) {
        // value_types[1] of a card class holds its deck, which picks both the symbol table and the
        // bitmap.
        const int deck = c.value_types[1];
        pic.symbol = &card_symbol_tables[deck][static_cast<std::size_t>(c.symbol)];
        pic.strip = card_bitmaps[deck];
    }
    return draw_in_box(pic, width, height, background);
}

QImage draw_class_symbol_in_box(int class_index, int width, int height) {
    return draw_class_symbol_in_box_on_colour(class_index, width, height, form_background());
}
