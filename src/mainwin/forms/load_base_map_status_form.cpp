/*
 * Shows a non-modal window with one boxed row per zoom level, each holding a tick label and a line
 * that starts as "loading" or "no bitmap" from the found flags. install_base_map_status_form fills
 * the open, zoom_done and close hooks of whole_map_status: open builds and shows a fresh form,
 * zoom_done marks one row, and close destroys the form.
 */
#include "load_base_map_status_form.h"

#include "data/base_maps.h"
#include "platform/app_services.h"
#include "platform/main_window_ref.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include <memory>

load_base_map_status_form::load_base_map_status_form(QWidget* parent, const bool (&found)[3]) : form_base(parent) {
    setObjectName("ID_load_base_map_status_form");
    setWindowTitle("Loading Base Map");
    setModal(false);
    auto* layout = new QGridLayout(this);
    auto* head = new QLabel("Loading the whole-map bitmaps, please wait...", this);
    head->setObjectName("label_1");
    layout->addWidget(head, 0, 0, 1, 2);
    for (int z = 0; z < 3; ++z) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QString("frame_%1").arg(z + 1));
        frame->setFrameShape(QFrame::Box);
        auto* row = new QGridLayout(frame);
        lines_[z] = new QLabel(QString("Zoom level %1: %2").arg(z + 1).arg(found[z] ? "loading" : "no bitmap"), frame);
        lines_[z]->setObjectName(QString("label_%1").arg(z + 2));
        marks_[z] = new QLabel(frame);
        marks_[z]->setObjectName(QString("pictb_%1").arg(z + 1));
        marks_[z]->setMinimumWidth(20);
        row->addWidget(marks_[z], 0, 0);
        row->addWidget(lines_[z], 0, 1);
        layout->addWidget(frame, z + 1, 0, 1, 2);
    }
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) {
                                   return false;
                               }}});
}

void load_base_map_status_form::mark(int zoom, bool loaded) {
    // A zoom outside 0..2 is ignored, so the index never reaches the three-entry arrays; a row not
    // loaded loses its tick but keeps its first text.
    if (zoom < 0 || zoom > 2) return;
    marks_[zoom]->setText(loaded ? QString::fromUtf8("\u2714") : QString());
    if (loaded) lines_[zoom]->setText(QString("Zoom level %1: loaded").arg(zoom + 1));
    process_pending_events();
}

void install_base_map_status_form() {
    // One form at a time: each open replaces the one before, and zoom_done after close does
    // nothing because shown is then empty.
    static std::unique_ptr<load_base_map_status_form> shown;
    whole_map_status.open = [](const bool (&found)[3]) {
        shown = std::make_unique<load_base_map_status_form>(dialog_parent(), found);
        shown->create_form();
        shown->show();
        process_pending_events();
    };
    whole_map_status.zoom_done = [](int zoom, bool loaded) {
        if (shown) shown->mark(zoom, loaded);
    };
    whole_map_status.close = [] { shown.reset(); };
}
