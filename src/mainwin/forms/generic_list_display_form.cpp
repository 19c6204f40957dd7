/*
 * Shows the title in list_display_title and the lines of list_display_items, both taken from
 * globals when the form is created, with one button, cb_1, that closes it.
 * install_generic_list_display_form sets generic_list_display_hook to build and run this form
 * modally, so a caller fills the two globals and calls the hook.
 */
#include "generic_list_display_form.h"

#include "ui_generic_list_display_form.h"

#include "mainwin/general_dialogs.h"
#include "mainwin/settings_files.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"

generic_list_display_form::generic_list_display_form(QWidget* parent)
    : form_base(parent), ui_(std::make_unique<Ui::generic_list_display_form>()) {
    ui_->setupUi(this);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    set_event_handlers(ui_->cb_1, {{ClickEvent, [this](QObject*, event_data&) {
                                        accept();
                                        return true;
                                    }}});
}

// Defined here, where the Ui class is complete, as the unique_ptr member requires.
generic_list_display_form::~generic_list_display_form() = default;

bool generic_list_display_form::on_created() {
    ui_->label_1->setText(mixed_to_qstring(list_display_title));
    // Items are appended after whatever the designer file already put in lb_1.
    for (const auto& item : list_display_items)
        ui_->lb_1->addItem(mixed_to_qstring(item));
    return false;
}

void install_generic_list_display_form() {
    generic_list_display_hook = [] {
        generic_list_display_form f(dialog_parent());
        f.create_form();
        f.exec();
    };
}
