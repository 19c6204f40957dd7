// The marks under a slider, spread along its length.
#pragma once

#include <QStringList>
#include <QWidget>

class QSlider;

// The marks stand at equal steps from the slider's start to its end, each centred on its place
// (the first and last kept inside), so they line up with the slider however wide it is.
class slider_scale : public QWidget {
public:
    slider_scale(const QStringList& marks, QSlider* slider, QWidget* parent);
    const QStringList& marks() const { return marks_; }
    // Where the centre of mark i stands, in this widget's pixels.
    int mark_centre(int i) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QStringList marks_;
    QSlider* slider_;
};
