/*
 * Paints the small button pictures in code, each chosen by its name. picture_button_icon takes a
 * 24 by 24 pixmap from pixmap_for_screen, lays an antialiased QPainter over it and hands the
 * painter to draw_glyph, which sets a dark round-capped pen and then draws the shapes of the one
 * branch whose name matches. Every glyph sits on the same 24-unit grid around (12, 12), and a name
 * no branch knows gets a plain outlined square, so a misspelt name still gives a visible button.
 */
#include "picture_icons.h"

#include "screen_area.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>

namespace {
// Pixmap edge in pixels; the coordinates in draw_glyph are fixed to it, so changing it alone moves
// the glyphs rather than scaling them.
constexpr int size = 24;

void draw_glyph(QPainter& p, const QString& name) {
    // The default pen for every glyph; a branch that swaps in its own pen either sets this one
    // back (attack, sort) or draws nothing further.
    QPen ink(QColor(30, 30, 60), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(ink);
    if (name == "open_button") {
        p.setBrush(QColor(230, 190, 80));
        p.drawRect(3, 8, 18, 12);
        p.drawLine(3, 8, 8, 5);
        p.drawLine(8, 5, 12, 8);
    } else if (name == "save_button") {
        p.setBrush(QColor(70, 110, 190));
        p.drawRect(4, 4, 16, 16);
        p.setBrush(Qt::white);
        p.drawRect(8, 4, 8, 6);
    } else if (name == "zoom_in_button" || name == "zoom_out_button") {
        p.setBrush(Qt::white);
        // Lens of radius 6 around (10, 10), a handle to the lower right and a minus across the
        // lens; only zoom in adds the upright stroke that makes a plus.
        p.drawEllipse(QPoint(10, 10), 6, 6);
        p.drawLine(14, 14, 21, 21);
        p.drawLine(7, 10, 13, 10);
        if (name == "zoom_in_button") p.drawLine(10, 7, 10, 13);
    } else if (name == "redraw_button") {
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at 30 degrees and runs 300 more to
        // 330, leaving a gap on the right whose upper end takes the arrow head.
        p.drawArc(QRect(4, 4, 16, 16), 30 * 16, 300 * 16);
        p.drawLine(18, 5, 19, 10);
        p.drawLine(19, 10, 14, 10);
    } else if (name == "roll_die_button") {
        p.setBrush(Qt::white);
        p.drawRoundedRect(4, 4, 16, 16, 3, 3);
        p.setBrush(QColor(30, 30, 60));
        for (QPoint c : {QPoint(8, 8), QPoint(12, 12), QPoint(16, 16)}) p.drawEllipse(c, 1, 1);
    } else if (name == "comment_button") {
        p.setBrush(QColor(255, 255, 200));
        p.drawRoundedRect(3, 4, 18, 12, 3, 3);
        p.drawLine(8, 16, 6, 21);
        p.drawLine(6, 21, 12, 16);
    } else if (name == "cycle_button" || name == "gen_1" || name == "gen_2") {
        // gen_1 points the triangle left; gen_2 and cycle_button point it right, and cycle_button
        // also gets a line beneath it.
        bool back = name == "gen_1";
        p.setBrush(QColor(90, 160, 90));
        QPolygonF arrow;
        if (back)
            arrow << QPointF(19, 5) << QPointF(5, 12) << QPointF(19, 19);
        else
            arrow << QPointF(5, 5) << QPointF(19, 12) << QPointF(5, 19);
        p.drawPolygon(arrow);
        if (name == "cycle_button") p.drawLine(3, 21, 21, 21);
    } else if (name == "new_button") {
        p.setBrush(QColor(200, 150, 90));
        p.drawRect(4, 12, 16, 8);
        p.drawLine(12, 3, 12, 10);
        p.drawLine(8, 6, 16, 6);
    } else if (name == "goto_button") {
        p.setBrush(QColor(220, 70, 70));
        QPainterPath pin;
        pin.moveTo(12, 21);
        pin.cubicTo(2, 10, 6, 3, 12, 3);
        pin.cubicTo(18, 3, 22, 10, 12, 21);
        p.drawPath(pin);
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(12, 9), 2, 2);
    } else if (name == "ScreenShot") {
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(3, 7, 18, 12);
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(12, 13), 4, 4);
        p.drawRect(8, 4, 6, 3);
    } else if (name == "gen_3") {
        p.setBrush(QColor(210, 50, 50));
        QPolygonF oct;
        for (int i = 0; i < 8; ++i) {
            // Corners at 22.5 + 45 i degrees on radius 9 give flat top, bottom and sides; for i =
            // 0 the corner is near (20.3, 15.4).
            double a = (22.5 + 45.0 * i) * 3.14159265 / 180.0;
            oct << QPointF(12 + 9 * std::cos(a), 12 + 9 * std::sin(a));
        }
        p.drawPolygon(oct);
    } else if (name == "undo_button") {
        p.setBrush(Qt::NoBrush);
        // Starting straight down at 270 degrees and running 270 more ends the arc at 180 degrees,
        // the ellipse's left end at (6, 12), where both head strokes meet.
        p.drawArc(QRect(6, 6, 14, 12), 270 * 16, 270 * 16);
        p.drawLine(6, 12, 3, 8);
        p.drawLine(6, 12, 10, 9);
    } else if (name == "ok_button") {
        p.setPen(QPen(QColor(30, 130, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(4, 13, 10, 19);
        p.drawLine(10, 19, 20, 5);
    } else if (name == "flip_button") {
        // A counter half turned over: its two faces and the turn between them.
        p.setBrush(QColor(90, 130, 200));
        p.drawRect(3, 6, 8, 12);
        p.setBrush(QColor(230, 230, 230));
        p.drawPolygon(QPolygonF() << QPointF(13, 6) << QPointF(21, 4) << QPointF(21, 20) << QPointF(13, 18));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRect(5, 1, 14, 8), 20 * 16, 140 * 16);
    } else if (name == "move_button") {
        p.setBrush(QColor(90, 160, 90));
        p.drawPolygon(QPolygonF() << QPointF(3, 9) << QPointF(13, 9) << QPointF(13, 4) << QPointF(21, 12)
                                  << QPointF(13, 20) << QPointF(13, 15) << QPointF(3, 15));
    } else if (name == "attack_button") {
        // Two crossed blades.
        p.setPen(QPen(QColor(150, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(4, 4, 20, 20);
        p.drawLine(20, 4, 4, 20);
        p.setPen(ink);
        p.drawLine(3, 15, 9, 21);
        p.drawLine(21, 15, 15, 21);
    } else if (name == "defend_button") {
        p.setBrush(QColor(70, 110, 190));
        QPainterPath shield;
        shield.moveTo(4, 4);
        shield.lineTo(20, 4);
        shield.lineTo(20, 11);
        shield.cubicTo(20, 17, 15, 20, 12, 22);
        shield.cubicTo(9, 20, 4, 17, 4, 11);
        shield.closeSubpath();
        p.drawPath(shield);
    } else if (name == "add_unit_button" || name == "remove_unit_button") {
        const bool add = name == "add_unit_button";
        p.setBrush(add ? QColor(90, 160, 90) : QColor(210, 50, 50));
        // Green for add or red for remove; add alone gets the upright white bar that turns the
        // minus into a plus.
        p.drawEllipse(QPoint(12, 12), 9, 9);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(7, 12, 17, 12);
        if (add) p.drawLine(12, 7, 12, 17);
    } else if (name == "sort_button") {
        // Bars from long to short, and an arrow down beside them.
        p.setPen(QPen(QColor(30, 30, 60), 3, Qt::SolidLine, Qt::RoundCap));
        // Bars at y = 5, 10, 15 and 20 end at x = 14, 11, 8 and 5, each 3 shorter than the one
        // above.
        for (int i = 0; i < 4; ++i) p.drawLine(3, 5 + 5 * i, 14 - 3 * i, 5 + 5 * i);
        p.setPen(ink);
        p.drawLine(19, 4, 19, 20);
        p.drawLine(19, 20, 16, 16);
        p.drawLine(19, 20, 22, 16);
    } else {
        p.drawRect(4, 4, 16, 16);
    }
}
} // namespace

QIcon picture_button_icon(const QString& name) {
    QPixmap pm = pixmap_for_screen(size, size);
    {
        // The painter lives in its own block so it finishes with the pixmap before the pixmap is
        // turned into the icon.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        draw_glyph(p, name);
    }
    return QIcon(pm);
}
