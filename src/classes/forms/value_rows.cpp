/*
 * Builds eight value groups on a form, each with a name box, a value box and four type buttons.
 * The button ids are the option numbers 0 to 3, which type_of_option and option_of_type map to and
 * from the value type constants. show fills the boxes from names, types and the value bytes. read
 * collects names, texts and chosen types. The type buttons and a left click on a read-only box
 * write the value bytes in place, through the pointer given at construction.
 */
#include "value_rows.h"

#include "data/value_text.h"
#include "platform/form.h"
#include "platform/qt_text.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const char* const group_names[8] = {"groupb_1", "groupb_2", "groupb_3",  "groupb_18",
                                    "groupb_4", "groupb_5", "groupb_14", "groupb_19"};
const char* const value_label_names[8] = {"label_3",  "label_6",  "label_1", "label_4",
                                          "label_12", "label_15", "label_2", "label_5"};
const char* const option_texts[4] = {"Numeric", "Text", "Yes/No", "Not Used"};

// Any option outside 0 to 2 becomes value_not_used. This includes the -1 that checkedId gives for
// a group with nothing checked.
int type_of_option(int option) {
    return option == 0   ? value_numeric
           : option == 1 ? value_text
           : option == 2 ? value_yes_no
                         : value_not_used;
}
// Any type other than the three known ones shows as option 3, Not Used.
int option_of_type(int type) {
    return type == value_numeric ? 0 : type == value_text ? 1 : type == value_yes_no ? 2 : 3;
}

// A value's text takes what its four bytes hold: four characters as text, a signed 32-bit number
// ("-2147483648") otherwise.
void limit_value_text(QLineEdit* box, int option) {
    // Only Text allows 4 characters. Every other option allows 11.
    box->setMaxLength(option == 1 ? 4 : 11);
}

} // namespace

// values is kept as a pointer and written later by on_type and on_value_click, so it has to stay
// valid as long as these rows exist.
value_rows::value_rows(form_base* form, QGridLayout* into, const char* kind, value_bytes* values)
    : QObject(form), values_(values) {
    for (int k = 0; k < 8; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // With kind "Class" and k = 2, the title reads " Class Value 3 ".
        auto* g = new QGroupBox(QString(" %1 Value %2 ").arg(kind).arg(k + 1), form);
        g->setObjectName(group_names[k]);
        auto* gl = new QGridLayout(g);
        names_[i] = new QLineEdit(g);
        names_[i]->setObjectName(QString("name%1").arg(k + 1));
        names_[i]->setMaxLength(15);
        auto* label = new QLabel("Value:", g);
        label->setObjectName(value_label_names[k]);
        texts_[i] = new QLineEdit(g);
        texts_[i]->setObjectName(QString("text%1").arg(k + 1));
        // Each box starts with the numeric limit until show_value gives it its type.
        limit_value_text(texts_[i], 0);
        // Only a left press is passed on, and on_value_click ignores boxes that are not read-only,
        // so clicks on editable boxes change no bytes.
        form->set_event_handlers(texts_[i], {{MouseDownEvent, [this, k](QObject*, event_data& e) {
                                                  if (e.button == Qt::LeftButton) on_value_click(k);
                                                  return false;
                                              }}});
        gl->addWidget(names_[i], 0, 0, 1, 4);
        gl->addWidget(label, 1, 0);
        gl->addWidget(texts_[i], 1, 1, 1, 3);
        groups_[i] = new QButtonGroup(g);
        for (int o = 0; o < 4; ++o) {
            auto* b = new QRadioButton(option_texts[o], g);
            // Names run b1 to b32. Value k's option o is b(4k+o+1), so k = 2, o = 1 gives b10.
            b->setObjectName(QString("b%1").arg(4 * k + o + 1));
            // The button id equals the option, so checkedId in read and button(option) in
            // type_option need no mapping.
            groups_[i]->addButton(b, o);
            gl->addWidget(b, 2, o);
            connect(b, &QRadioButton::clicked, this, [this, k, o] { on_type(k, o); });
        }
        // The groups fill two rows of four: k = 5 goes to row 1, column 1.
        into->addWidget(g, k / 4, k % 4);
    }
}

QRadioButton* value_rows::type_option(int k, int option) const {
    return qobject_cast<QRadioButton*>(groups_[static_cast<std::size_t>(k)]->button(option));
}

void value_rows::show(const value_name (&names)[8], const std::uint8_t (&types)[8]) {
    for (int k = 0; k < 8; ++k) {
        names_[static_cast<std::size_t>(k)]->setText(mixed_to_qstring(name_of(names[k])));
        show_value(k, types[k]);
    }
}

void value_rows::show_value(int k, int type) {
    QLineEdit* box = texts_[static_cast<std::size_t>(k)];
    limit_value_text(box, option_of_type(type));
    box->setText(mixed_to_qstring(
        format_class_value(static_cast<std::uint8_t>(type), (*values_)[static_cast<std::size_t>(k)])));
    // The read-only flag marks the Yes/No boxes, and it is the flag that on_value_click tests
    // before toggling.
    box->setReadOnly(type == value_yes_no);
    // setChecked does not emit clicked, so showing a type does not run on_type and does not touch
    // the bytes.
    type_option(k, option_of_type(type))->setChecked(true);
}

// Only names, texts and the checked type are read here; the value bytes are left as they are.
value_edit value_rows::read() const {
    value_edit edit;
    for (std::size_t k = 0; k < 8; ++k) {
        edit.names[k] = from_qstring(names_[k]->text());
        edit.texts[k] = from_qstring(texts_[k]->text());
        edit.types[k] = type_of_option(groups_[k]->checkedId());
    }
    return edit;
}

void value_rows::show_texts(const value_edit& edit) {
    for (std::size_t k = 0; k < 8; ++k)
        texts_[k]->setText(mixed_to_qstring(edit.texts[k]));
}

// Only the Numeric case can rewrite the bytes here. Text keeps both box and bytes, and Not Used
// clears the box but leaves the bytes.
void value_rows::on_type(int k, int option) {
    QLineEdit* box = texts_[static_cast<std::size_t>(k)];
    limit_value_text(box, option);
    auto& bytes = (*values_)[static_cast<std::size_t>(k)];
    switch (option) {
    case 0: // Numeric: what is not a number starts again at 0
        box->setReadOnly(false);
        if (!looks_numeric(from_qstring(box->text()))) {
            box->setText("0");
            bytes = {0, 0, 0, 0};
        }
        break;
    case 1:
        box->setReadOnly(false);
        break;
    case 2:
        box->setReadOnly(true);
        // Only the first byte counts: bytes {0, 5, 0, 0} show "No".
        box->setText(bytes[0] != 0 ? "Yes" : "No");
        break;
    default:
        box->clear();
        box->setReadOnly(false);
        break;
    }
}

// In this file only Yes/No boxes are read-only, so only they toggle. The first byte flips to 1
// when it is 0 and to 0 otherwise (7 becomes 0), and the other three bytes stay.
void value_rows::on_value_click(int k) {
    QLineEdit* box = texts_[static_cast<std::size_t>(k)];
    if (!box->isReadOnly()) return;
    auto& bytes = (*values_)[static_cast<std::size_t>(k)];
    bytes[0] = bytes[0] == 0 ? 1 : 0;
    box->setText(bytes[0] ? "Yes" : "No");
}
