// The status of the whole-map bitmaps' load: one line per zoom, marked as it loads.
#pragma once

#include "platform/form.h"

class QLabel;

class load_base_map_status_form : public form_base {
    Q_OBJECT
public:
    load_base_map_status_form(QWidget* parent, const bool (&found)[3]);
    // Marks the zoom's line: loaded, or not to be had.
    void mark(int zoom, bool loaded);
    QLabel* line(int zoom) const { return lines_[zoom]; }
    QLabel* mark_of(int zoom) const { return marks_[zoom]; }

private:
    QLabel* lines_[3] = {};
    QLabel* marks_[3] = {};
};

// Lets the whole-map load show this form while it runs.
void install_base_map_status_form();
