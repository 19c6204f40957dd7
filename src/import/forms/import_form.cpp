/*
 * Builds the dialog that imports classes from a text file and runs the import. The constructor
 * lays out a file chooser, a choice between delimited and fixed-width input, and a choice between
 * appending and replacing; choosing a file stores path_ and enables the import button. run_import
 * checks the file and the delimiter, may strip quote marks, and parses the text with
 * parse_class_import. It then lets the player accept or abort over refused lines, asks for consent
 * before a replace, and calls apply_class_import. A false return keeps the dialog open, while
 * aborting or a refused consent returns true and closes it with nothing imported.
 */
#include "import_form.h"

#include "data/game_file.h"
#include "data/message_boxes.h"
#include "data/records.h"
#include "import/class_import.h"
#include "platform/boxes.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

import_form::import_form(QWidget* parent) : form_base(parent) {
    setObjectName("import_form");
    setWindowTitle("Import Class Definitions From File");
    auto* layout = new QVBoxLayout(this);
    choose_ = new QPushButton("Select/Change File", this);
    // Every object name matches the accessor of the same name in import_form.h.
    choose_->setObjectName("new_file");
    choose_->setToolTip("Select or change the file to import.");
    file_ = new QLabel("No File Selected", this);
    file_->setObjectName("textb_1");
    layout->addWidget(choose_);
    layout->addWidget(file_);
    auto* format = new QGroupBox(" File Format Type ", this);
    auto* fl = new QGridLayout(format);
    delimited_ = new QRadioButton("Delimited:  separating character = ", format);
    delimited_->setObjectName("delimited");
    delimiter_ = new QLineEdit(",", format);
    delimiter_->setObjectName("textb_2");
    // One character only: run_import uses d[0] and refuses an empty field.
    delimiter_->setMaxLength(1);
    fixed_ = new QRadioButton("Fixed Field Lengths", format);
    fixed_->setObjectName("fixed");
    delimited_->setChecked(true);
    fl->addWidget(delimited_, 0, 0);
    fl->addWidget(delimiter_, 0, 1);
    fl->addWidget(fixed_, 1, 0);
    layout->addWidget(format);
    auto* operation = new QGroupBox(" Operation ", this);
    auto* ol = new QVBoxLayout(operation);
    append_ = new QRadioButton("Append to end of existing list.", operation);
    append_->setObjectName("append");
    replace_ = new QRadioButton("Replace existing class list definitions", operation);
    replace_->setObjectName("replace");
    append_->setChecked(true);
    ol->addWidget(append_);
    ol->addWidget(replace_);
    // With no live class there is nothing to append to or replace, and run_import likewise treats
    // replace as append in that case.
    operation->setEnabled(class_end_index() > 0);
    layout->addWidget(operation);
    ok_ = new QPushButton("Begin Import/Conversion", this);
    ok_->setObjectName("ok_button");
    // The button stays disabled until a file is chosen, so run_import is first reached with a
    // path.
    ok_->setEnabled(false);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cancel");
    layout->addWidget(ok_);
    layout->addWidget(cancel_);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return false; }}});
    set_event_handlers(choose_,
                       {{ClickEvent, [this](QObject*, event_data&) {
                             file_chooser_request request;
                             request.title = "Select ASCII (Text) File To Import";
                             request.filters = {{"Text Files (*.TXT)", "*.TXT"}, {"All Files (*.*)", "*.*"}};
                             request.start_folder = folder_of(current_game_path);
                             // A cancelled chooser keeps the earlier path and leaves the button's
                             // state as it was.
                             if (const auto chosen = choose_file(request)) {
                                 path_ = *chosen;
                                 file_->setText(path_to_qstring(path_));
                                 ok_->setEnabled(true);
                             }
                             return true;
                         }}});
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  // accept closes the dialog only when run_import returns true.
                                  if (run_import()) accept();
                                  return true;
                              }}});
    hook_cancel(cancel_);
}

bool import_form::run_import() {
    // The path is checked again at import time, because the file may have been removed since it
    // was chosen.
    if (path_.empty() || !path_is_readable_file(path_)) {
        message_box("File Not Found!",
                    "The file selected for import was not found.  \n\rPlease make sure the file exists as "
                    "specified.  "
                    "\n\rOperation aborted.",
                    box_buttons::ok, box_icon::stop);
        return false;
    }
    std::optional<char> delimiter;
    if (delimited_->isChecked()) {
        const std::string d = from_qstring(delimiter_->text());
        if (d.empty()) {
            message_box("Delimiter Error!",
                        "A valid delimiting character is required for this conversion.   "
                        "\n\rOperation aborted.",
                        box_buttons::ok, box_icon::stop);
            return false;
        }
        // A warned delimiter is still used when the player answers OK; cancel returns false and
        // leaves the dialog open so the delimiter can be edited.
        if (delimiter_not_recommended(d[0]) &&
            message_box(
                "Delimiter Warning!",
                "The character you selected as a delimiter is not recommended,  \n\rand may cause errors "
                "during "
                "conversion.  The most common delimiting characters  \n\rare the comma, colon, semi-colon "
                "and "
                "other punctuation marks.  \n\r  Other characters are acceptable, although the use of a "
                "space, "
                "number (0-9) or letter (A-Z, a-z) should be avoided.  \n\rSelect OK to proceeed with the "
                "conversion, or cancel to edit the delimiting character.",
                box_buttons::ok_cancel, box_icon::exclamation) != box_answer::ok)
            return false;
        delimiter = d[0];
    }
    std::optional<byte_vector> bytes = read_whole_file(path_);
    if (!bytes) {
        show_info_box("Information", "Could not open selected file for import!");
        return false;
    }
    std::string text(bytes->begin(), bytes->end());
    // Only delimited imports are offered this, because in fixed width removing characters would
    // shift every field after them.
    if (delimiter && text.find('"') != std::string::npos &&
        message_box(
            "Remove Quote Marks",
            "The file you are importing contains quote marks.  Many database and \n\rspreadsheet programs "
            "put these "
            "in 'exported' files to indicate text \n\rvalues.  However, if imported 'as-is' into ZEL2, your "
            "class names and \n\rother values will contain these unintended quote marks.  \n\r\n\rUnless you "
            "specifically placed quote marks into your class names, and  \n\ryou are sure the program you "
            "used "
            "to create the file did not put any \n\rquote marks into the file, you should slect Yes to "
            "remove "
            "them. \n\r\n\rWould you like to remove the quote marks from the file now?",
            box_buttons::yes_no, box_icon::question) == box_answer::yes) {
        // The stripped text is also written back over the chosen file; if that write fails, the
        // import still goes on with the stripped text.
        text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
        if (!write_file_atomic(path_, byte_vector(text.begin(), text.end())))
            show_info_box("Information", "Could not open selected file for quote mark overwrite!");
    }
    const class_import_result result = parse_class_import(text, delimiter);
    if (!result.refused.empty()) {
        std::string list;
        // At most 15 refusals are listed: with 20 refusals, 15 lines are shown followed by "...
        // and 5 more.".
        for (std::size_t i = 0; i < result.refused.size() && i < 15; ++i)
            list += result.refused[i] + "\n\r";
        if (result.refused.size() > 15)
            list += "... and " + std::to_string(result.refused.size() - 15) + " more.\n\r";
        if (message_box("Conversion Error Warning!",
                        "These lines were refused and add no class:\n\r" + list +
                            "\n\rSelect OK to keep the " + std::to_string(result.classes.size()) +
                            " classes read without errors, or cancel to abort.",
                        box_buttons::ok_cancel, box_icon::exclamation) != box_answer::ok)
            return true; // nothing imported
    }
    // Replace is honoured only when live classes exist, which matches the disabled Operation
    // group.
    const bool replace = replace_->isChecked() && class_end_index() > 0;
    if (replace && !class_owners_agree_to_replace()) return true; // nothing imported
    // Asked before apply_class_import changes the classes, so the answer describes the list the
    // moved pieces came from.
    const bool all_known = every_class_piece_known();
    const int moved = apply_class_import(result.classes, replace);
    // When lines were refused, the count of imported classes is shown instead, and the moved count
    // is added only when it is positive.
    std::string done = result.refused.empty()
                           ? "No apparent errors were encountered."
                           : std::to_string(result.classes.size()) + " classes were imported.";
    if (moved > 0)
        done += "\n\r" + std::to_string(moved) +
                " pieces of classes no longer defined now belong to the first class" +
                (all_known ? "." : " (pieces hidden from you are not counted).");
    message_box("Import Completed.", done, box_buttons::ok, box_icon::information);
    return true;
}

void run_import_form() {
    // A modal dialog: exec returns once it is accepted or cancelled.
    import_form f(dialog_parent());
    f.create_form();
    f.exec();
}
