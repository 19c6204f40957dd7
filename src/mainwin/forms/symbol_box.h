// A class's or a card's picture drawn scaled into a picture box of a form.
#pragma once

#include <QColor>
#include <QImage>

// The class's picture (its card for a card class, else its piece symbol with its mask) on the
// background colour, at the largest zoom whose picture fits the box (zoom 0 when none fits),
// scaled up or down to the box with its shape kept and centred. An unknown class, a card whose
// deck has no set, or a picture of no size leaves just the background.
QImage draw_class_symbol_in_box_on_colour(int class_index, int width, int height, QColor background);
// The same on the form background colour.
QImage draw_class_symbol_in_box(int class_index, int width, int height);
// A piece symbol by its number (no card case), on the colour.
QImage draw_piece_symbol_in_box(int symbol, int width, int height, QColor background);
// A terrain symbol by its number (with its mask when it has one), on the colour.
QImage draw_terrain_symbol_in_box(int symbol, int width, int height, QColor background);
