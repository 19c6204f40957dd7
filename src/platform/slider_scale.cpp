/*
 * Draws a row of text marks under a slider, each standing where the slider's handle centre sits at
 * that step. mark_centre works out the handle's travel from the style's handle length and from the
 * slider's position relative to this widget, and paintEvent centres each mark's text on that
 * point, clamped so the text stays inside the widget.
 */
#include "slider_scale.h"

#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

slider_scale::slider_scale(const QStringList& marks, QSlider* slider, QWidget* parent)
    : QWidget(parent), marks_(marks), slider_(slider) {
    setObjectName("slider_scale");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The slider's offset is its x minus this widget's x, so both are expected to share a parent.
// Example: 5 marks, slider at the same x and 200 wide, handle 16 long: inset 8, length 184, and
// mark 2 lands at 8 + 184 * 2 / 4 = 100. With fewer than two marks the single point is the middle.
int slider_scale::mark_centre(int i) const {
    // The handle's centre travels from half a handle inside one end to half a handle inside
    // the other.
    int inset = 8;
    if (slider_) {
        QStyleOptionSlider o;
        o.initFrom(slider_);
        o.orientation = Qt::Horizontal;
        // The option is forced horizontal so that the style reports the handle's length along the
        // track.
        inset = slider_->style()->pixelMetric(QStyle::PM_SliderLength, &o, slider_) / 2;
    }
    const int left = (slider_ ? slider_->x() - x() : 0) + inset;
    const int length = std::max(1, (slider_ ? slider_->width() : width()) - 2 * inset);
    return marks_.size() < 2 ? left + length / 2 : left + length * i / (static_cast<int>(marks_.size()) - 1);
}

QSize slider_scale::sizeHint() const { return minimumSizeHint(); }

QSize slider_scale::minimumSizeHint() const {
    int w = 0;
    // Each mark takes its text width plus two average characters, so the marks cannot touch at the
    // smallest width.
    for (const QString& m : marks_) w += fontMetrics().horizontalAdvance(m) + fontMetrics().averageCharWidth() * 2;
    return {w, fontMetrics().height() + 2};
}

void slider_scale::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < static_cast<int>(marks_.size()); ++i) {
        const int w = fontMetrics().horizontalAdvance(marks_[i]);
        // Keeps the first and last marks inside the widget; the max with 0 keeps the clamp range
        // valid when a mark is wider than the widget.
        const int x = std::clamp(mark_centre(i) - w / 2, 0, std::max(0, width() - w));
        p.drawText(QRect(x, 0, w + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, marks_[i]);
    }
}
