/*
 * Builds the About box: a 48-pixel picture spanning four rows on the left, four named text labels
 * stacked beside it, and an OK button under them that accepts the dialog. run_about_box shows it
 * modally over the dialog parent.
 */
#include "about_box.h"

#include "platform/main_window_ref.h"
#include "platform/picture_icons.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

AboutBox::AboutBox(QWidget* parent) : form_base(parent) {
    setObjectName("AboutBox");
    setWindowTitle("ZEL2");
    auto* grid = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName("pictb_Product");
    // The picture is the picture-button icon named "goto_button", scaled to 48 by 48.
    picture->setPixmap(picture_button_icon("goto_button").pixmap(48, 48));
    grid->addWidget(picture, 0, 0, 4, 1);
    const std::pair<const char*, const char*> labels[] = {
        {"label_ProductName", "ZEL2 - Play Game"},
        {"label_Version", "Version 2.13"},
        {"label_Copyright", "Board wargames on screen."},
        {"label_Comments", "Maps of hexes, pieces, players, cards and line of sight."},
    };
    int row = 0;
    // Each label takes column 1 of its own row, so row ends at 4 and OK goes in the fifth row.
    for (const auto& [name, text] : labels) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        grid->addWidget(l, row++, 1);
    }
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("cb_OK");
    grid->addWidget(ok_, row, 1);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  accept();
                                  return true;
                              }}});
}

void run_about_box() {
    AboutBox box(dialog_parent());
    // create_form builds the form before exec shows it modally.
    box.create_form();
    box.exec();
}
