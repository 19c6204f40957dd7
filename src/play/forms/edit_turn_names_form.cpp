/*
 * Shows the turn names in an editable two-column table of turn numbers and names, filled on
 * creation from get_turn_name. Save collects every row's name and hands them all to
 * save_turn_names, even when it fails, and then closes the form.
 */
#include "edit_turn_names_form.h"

#include "ui_edit_turn_names_form.h"

#include "platform/boxes.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "play/turns.h"

#include <QHeaderView>
#include <QTableWidgetItem>

#include <algorithm>
#include <vector>

namespace {
// Minimum number of table rows, each standing for one turn number starting at 0.
constexpr int grid_rows = 5000;
}

edit_turn_names_form::edit_turn_names_form(QWidget* parent)
    : form_base(parent), ui_(std::make_unique<Ui::edit_turn_names_form>()) {
    ui_->setupUi(this);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    set_event_handlers(ui_->save_changes,
                       {{ClickEvent, [this](QObject*, event_data&) { return on_save(); }}});
    hook_cancel(ui_->cancel);
}

edit_turn_names_form::~edit_turn_names_form() = default;

bool edit_turn_names_form::on_created() {
    // Names past the usual rows are shown too, so that saving never drops them.
    const int rows = std::max(grid_rows, turn_name_count());
    auto* grid = ui_->grid_1;
    grid->setRowCount(rows);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < rows; ++i) {
        auto* number = new QTableWidgetItem(QString::number(i));
        // The turn-number column is read-only, and only the name column can be edited.
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        grid->setItem(i, 0, number);
        grid->setItem(i, 1, new QTableWidgetItem(to_qstring(get_turn_name(i))));
    }
    return false;
}

bool edit_turn_names_form::on_save() {
    auto* grid = ui_->grid_1;
    // The vector has one name per row, so its length matches the row count. A row with no item
    // keeps an empty name.
    std::vector<std::string> names(static_cast<std::size_t>(grid->rowCount()));
    for (int i = 0; i < grid->rowCount(); ++i)
        if (auto* item = grid->item(i, 1)) names[static_cast<std::size_t>(i)] = from_qstring(item->text());
    // A failed save shows the error but still closes the form.
    if (!save_turn_names(names))
        message_box(
            "Turn Name Allocation Error",
            "Can not allocate Turn Name array.  You should save your game now, and re-boot your computer.",
            box_buttons::ok, box_icon::stop);
    accept();
    return true;
}

void run_edit_turn_names_form() {
    edit_turn_names_form f(dialog_parent());
    f.create_form();
    f.exec();
}
