/*
 * Paints a form's background in preferences.form_colour, by setting its palette's Window colour
 * and turning on background auto-fill. It registers this as the creation step form_base runs on
 * each form it builds.
 */
#include "form_colour.h"

#include "platform/form.h"

#include "mainwin/settings_files.h"

#include <QPalette>
#include <QWidget>

void apply_form_colour(QWidget* form) {
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window,
                 QColor(preferences.form_colour[0], preferences.form_colour[1], preferences.form_colour[2]));
    form->setPalette(pal);
    form->setAutoFillBackground(true);
}

void install_form_colour() {
    form_base::set_creation_step([](form_base& form) { apply_form_colour(&form); });
}
