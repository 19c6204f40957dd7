/*
 * Edits the game's six status dots through a grid of per-dot widgets. The constructor copies each
 * dot into dots_. Their kind byte keeps the condition in its low four bits and, for conditions 5
 * and 6, a value-name index in its high four bits. The type, value and colour handlers change only
 * that working copy, and fill_values rebuilds a row's value list and limit range whenever its
 * condition changes. Only OK writes back to game->status_dots, combining the working kind and
 * colour with the limit, position and size widgets.
 */
#include "status_dots_form.h"

#include "appearance/status_dots.h"
#include "mainwin/colour_table.h"
#include "platform/choosers.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Upper bound of each size spinner. A larger stored size shows as 60 and is written back as 60 on
// OK.
constexpr int largest_dot = 60;

// Conditions 1 to 4 take a 0 or 1 limit, shown on a spinner limited to that range.
bool flag_condition(int condition) {
    return condition >= 1 && condition <= 4;
}
} // namespace

StatusDotsForm::StatusDotsForm(QWidget* parent) : form_base(parent) {
    setObjectName("StatusDotsForm");
    setWindowTitle("Edit Status Dots");
    for (int k = 0; k < 6; ++k) {
        dots_[static_cast<std::size_t>(k)] = game->status_dots[k];
        // A condition no list offers is shown, and kept, as "Not Used".
        if ((dots_[static_cast<std::size_t>(k)].kind & 0x0F) > 6) dots_[static_cast<std::size_t>(k)].kind = 0;
    }
    auto* layout = new QGridLayout(this);
    const char* heads[] = {"", "Type", "Value", "Show (>=)", "Color", "Position", "Size:   Zoom  1 / 2 / 3"};
    for (int c = 0; c < 7; ++c)
        layout->addWidget(new QLabel(heads[c], this), 0, c == 6 ? 6 : c, 1, c == 6 ? 3 : 1);
    for (int k = 0; k < 6; ++k) {
        row& r = rows_[static_cast<std::size_t>(k)];
        const status_dot_struct& d = dots_[static_cast<std::size_t>(k)];
        const int line = k + 1;
        layout->addWidget(new QLabel(QString("Dot #%1:").arg(k + 1), this), line, 0);
        r.type = new QComboBox(this);
        r.type->setObjectName(QString("type_%1").arg(k + 1));
        for (const char* t : status_dot_condition_texts)
            r.type->addItem(t);
        const int stored = d.kind & 0x0F;
        // kind was reset above for any condition past 6, so this always matches the low four bits.
        r.type->setCurrentIndex(stored <= 6 ? stored : 0);
        r.value = new QComboBox(this);
        r.value->setObjectName(QString("value_%1").arg(k + 1));
        r.limit = new QSpinBox(this);
        r.limit->setObjectName(QString("limit_%1").arg(k + 1));
        r.colour = new QPushButton(this);
        r.colour->setObjectName(QString("colour_%1").arg(k + 1));
        r.colour->setFixedWidth(40);
        r.position = new QComboBox(this);
        r.position->setObjectName(QString("position_%1").arg(k + 1));
        for (const char* t : status_dot_position_texts)
            r.position->addItem(t);
        // A position beyond 9 shows as the first entry, and OK then writes that index back.
        r.position->setCurrentIndex(d.position <= 9 ? d.position : 0);
        layout->addWidget(r.type, line, 1);
        layout->addWidget(r.value, line, 2);
        layout->addWidget(r.limit, line, 3);
        layout->addWidget(r.colour, line, 4);
        layout->addWidget(r.position, line, 5);
        for (int z = 0; z < 3; ++z) {
            QSpinBox*& s = r.size[static_cast<std::size_t>(z)];
            s = new QSpinBox(this);
            s->setObjectName(QString("size_%1_%2").arg(k + 1).arg(z + 1));
            s->setRange(0, largest_dot);
            s->setValue(std::min<int>(d.size[z], largest_dot));
            layout->addWidget(s, line, 6 + z);
        }
        fill_values(k);
        show_colour(k);
        connect(r.type, &QComboBox::currentIndexChanged, this, [this, k](int condition) {
            // A new type starts at value 0.
            dots_[static_cast<std::size_t>(k)].kind = static_cast<std::uint8_t>(std::max(0, condition));
            fill_values(k);
        });
        connect(r.value, &QComboBox::currentIndexChanged, this, [this, k](int n) {
            status_dot_struct& dot = dots_[static_cast<std::size_t>(k)];
            const int condition = dot.kind & 0x0F;
            // Only conditions 5 and 6 carry a value index, stored in the high bits. Condition 5
            // with value 3 gives 5 | 48 = 53.
            if ((condition == 5 || condition == 6) && n >= 0 && n < 8)
                dot.kind = static_cast<std::uint8_t>(condition | (n << 4));
        });
        connect(r.colour, &QPushButton::clicked, this, [this, k] {
            status_dot_struct& dot = dots_[static_cast<std::size_t>(k)];
            const std::uint8_t* now = colour_table[dot.colour];
            if (auto c = choose_colour("Pick Dot Color (Approximate)", {now[0], now[1], now[2]})) {
                // The dot stores an index into colour_table, so the picked colour is replaced by
                // the nearest table entry.
                dot.colour = static_cast<std::uint8_t>(nearest_table_colour((*c)[0], (*c)[1], (*c)[2]));
                show_colour(k);
            }
        });
    }
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("cb_1");
    // OK sits under the last size column, below the six dot rows.
    layout->addWidget(ok_, 7, 8);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  for (int k = 0; k < 6; ++k) {
                                      status_dot_struct d = dots_[static_cast<std::size_t>(k)];
                                      const row& r = rows_[static_cast<std::size_t>(k)];
                                      // Limit, position and sizes come straight from the widgets,
                                      // while kind and colour come from the working copy.
                                      d.limit = r.limit->value();
                                      d.position =
                                          static_cast<std::uint8_t>(std::max(0, r.position->currentIndex()));
                                      for (int z = 0; z < 3; ++z)
                                          d.size[z] = static_cast<std::uint8_t>(
                                              r.size[static_cast<std::size_t>(z)]->value());
                                      game->status_dots[k] = d;
                                  }
                                  // The game is marked modified on every OK, whether or not
                                  // anything changed.
                                  game_modified = 1;
                                  accept();
                                  return true;
                              }}});
}

void StatusDotsForm::fill_values(int k) {
    row& r = rows_[static_cast<std::size_t>(k)];
    status_dot_struct& d = dots_[static_cast<std::size_t>(k)];
    const int condition = d.kind & 0x0F;
    // Blocked so clearing and refilling the list do not reach the value handler and rewrite kind.
    const QSignalBlocker quiet(r.value);
    r.value->clear();
    if (condition == 5 || condition == 6) {
        const auto& names = condition == 5 ? game->class_value_names : game->piece_value_names;
        for (const auto& n : names) {
            const std::string name = name_of(n);
            // An unnamed value still takes a row, so row numbers stay equal to value indices.
            r.value->addItem(name.empty() ? QString("Value Not Named") : to_qstring(name));
        }
        const int n = d.kind >> 4;
        // An index of 8 or more shows as the first name.
        r.value->setCurrentIndex(n < 8 ? n : 0);
    } else {
        r.value->addItem("N/A");
    }
    if (flag_condition(condition)) {
        // Any nonzero stored limit reads as 1 for a flag condition.
        r.limit->setRange(0, 1);
        r.limit->setValue(d.limit != 0 ? 1 : 0);
    } else {
        r.limit->setRange(0, 32000);
        // The spinner starts from the limit stored when the form opened, not the one last typed,
        // because dots_ never takes the spinner's value. Changing the type therefore resets the
        // limit.
        r.limit->setValue(std::clamp<std::int32_t>(d.limit, 0, 32000));
    }
}

void StatusDotsForm::show_colour(int k) {
    // Paints the dot's table colour as the button's background.
    const std::uint8_t* c = colour_table[dots_[static_cast<std::size_t>(k)].colour];
    rows_[static_cast<std::size_t>(k)].colour->setStyleSheet(
        QString("background-color: rgb(%1, %2, %3);").arg(c[0]).arg(c[1]).arg(c[2]));
}

void run_status_dots_form() {
    StatusDotsForm f(dialog_parent());
    f.create_form();
    f.exec();
}
