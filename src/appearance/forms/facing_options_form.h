// The facing sets of the game ("Facing Styles").
#pragma once

#include "platform/form.h"

#include <QColor>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class facing_options_form : public form_base {
    Q_OBJECT
public:
    explicit facing_options_form(QWidget* parent);
    // Accessors for the child controls, named as their object names are. The indices are not
    // checked.
    QComboBox* set_name() const { return name_; }
    // kind counts from 1, as in the set's direction, so 1 is Flat Sides.
    QRadioButton* direction_button(int kind) const { return directions_[static_cast<std::size_t>(kind - 1)]; }
    // style runs from 0 (None) to 4 (Hex Edge).
    QRadioButton* style_button(int style) const { return styles_[static_cast<std::size_t>(style)]; }
    QComboBox* combo_1() const { return fill_; }
    QComboBox* combo_2() const { return outline_; }
    // zoom counts from 0 here, though the labels and object names count from 1.
    QSpinBox* updown(int zoom) const { return sizes_[static_cast<std::size_t>(zoom)]; }
    QLabel* zoom_sizes(int zoom) const { return size_texts_[static_cast<std::size_t>(zoom)]; }
    QLabel* preview(int zoom) const { return previews_[static_cast<std::size_t>(zoom)]; }
    QLabel* style_preview(int style) const { return style_previews_[static_cast<std::size_t>(style)]; }
    QCheckBox* checkbox_1() const { return all_classes_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cb_2() const { return add_new_; }
    QPushButton* cb_3() const { return defaults_; }
    QPushButton* cb_4() const { return exit_; }

private:
    bool on_created();
    void show_set(int index);
    void draw_previews();
    void draw_style_previews(QColor fill, QColor outline);
    // The side of each style picture, in pixels.
    static constexpr int style_preview_size = 36;
    // The set the name box names (ignoring letter case), or -1.
    int named_set() const;
    // Stores the controls into the set of that name, or a new one; -1 when nothing was stored.
    int store(bool ask_before_changing);

    // Every control is made in the constructor as a child of the form, so Qt's parenting owns and
    // frees it.
    QComboBox *name_ = nullptr, *fill_ = nullptr, *outline_ = nullptr;
    std::array<QRadioButton*, 3> directions_{};
    std::array<QRadioButton*, 5> styles_{};
    std::array<QSpinBox*, 3> sizes_{};
    std::array<QLabel*, 3> size_texts_{}, previews_{};
    std::array<QLabel*, 5> style_previews_{};
    QLabel* colour_preview_ = nullptr;
    QCheckBox* all_classes_ = nullptr;
    QPushButton *ok_ = nullptr, *add_new_ = nullptr, *defaults_ = nullptr, *exit_ = nullptr;
};

void run_facing_options_form();
