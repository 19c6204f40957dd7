/*
 * Sends a print job either to the printer or, when the printer writes into a file, to a temporary
 * file beside the chosen one. That temporary takes the chosen file's place only after the painter
 * has ended and the file is found whole. The constructor swaps the printer's output name, begin
 * and finish wrap the painter and show a stop box on any failure, and the destructor puts the
 * chosen name back.
 */
#include "print_output.h"

#include "platform/boxes.h"
#include "platform/files.h"
#include "platform/qt_text.h"

#include <QPainter>
#include <QPrinter>

print_output::print_output(QPrinter& printer) : printer_(printer) {
    target_ = from_qstring(printer.outputFileName());
    if (target_.empty()) return;
    file_ = std::make_unique<file_replacement>(target_);
    // When the replacement can't be set up, the output name is left as it was and begin then
    // refuses the job with the file's error.
    if (file_->ok()) printer_.setOutputFileName(path_to_qstring(file_->temp_path()));
}

print_output::~print_output() {
    // The printer names the file the user chose again, whatever became of this job.
    if (!target_.empty()) printer_.setOutputFileName(path_to_qstring(target_));
}

bool print_output::begin(QPainter& painter) {
    if (file_ && !file_->ok()) {
        message_box("Print Error", "The printout can not be written to " + target_ + ":  " + last_file_error() + ".",
                    box_buttons::ok, box_icon::stop);
        return false;
    }
    if (!painter.begin(&printer_)) {
        message_box("Print Error", "The printer could not be started.", box_buttons::ok, box_icon::stop);
        return false;
    }
    return true;
}

bool print_output::finish(QPainter& painter) {
    // The painter is ended before anything is committed, so the last page is in the file when the
    // end mark is looked for.
    const bool ended = painter.end();
    if (!file_) return ended;
    // A document cut short by a full disk lacks its end mark.
    if (ended && file_->ends_with("%%EOF") && file_->commit()) return true;
    const std::string why = last_file_error().empty() ? std::string("the file was not written whole")
                                                       : last_file_error();
    message_box("Print Error",
                "The printout could not be written to " + target_ + ":  " + why +
                    ".  \n\rThe file there before is unchanged.",
                box_buttons::ok, box_icon::stop);
    return false;
}
