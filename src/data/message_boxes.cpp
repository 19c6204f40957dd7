/*
 * Builds the program's shared message boxes on the platform's message_box: errors go through
 * error_box (stop icon, no owner) and notices through notice_box (information icon, owned by the
 * main window). The error-code helpers put "Error Code: " before a label under a fixed caption.
 * The file helpers take their reason text from last_file_error, reading it straight after the
 * failed call and before any other box or file step.
 */
#include "message_boxes.h"

#include "file_journal.h"

#include "platform/boxes.h"
#include "platform/files.h"

namespace {
void error_box(const std::string& caption, const std::string& text) {
    message_box(caption, text, box_buttons::ok, box_icon::stop, box_owner::none);
}
void notice_box(const std::string& caption, const std::string& text) {
    message_box(caption, text, box_buttons::ok, box_icon::information, box_owner::main_frame);
}
} // namespace

void show_error_box(const std::string& caption, const std::string& text) {
    error_box(caption, text);
}
void show_unit_creation_error(const std::string& code) {
    error_box("Unit Creation Error", "Error Code: " + code);
}
void show_symbol_file_error(const std::string& code) {
    error_box("Symbol File Error", "Error Code: " + code);
}
void show_map_file_error(const std::string& code) {
    error_box("Map File Error", "Error Code: " + code);
}
void show_game_file_error(const std::string& code) {
    error_box("Game File Error", "Error Code: " + code);
}
void show_memory_allocation_error(const std::string& code) {
    error_box("Memory Allocation Error", "Error Code: " + code);
}

void show_execution_message(const std::string& text) {
    notice_box("Execution message:", text);
}
void show_info_box(const std::string& caption, const std::string& text) {
    notice_box(caption, text);
}
void show_info_box_text(const std::string& caption, const std::string& text) {
    notice_box(caption, text);
}
void show_number_box(const std::string& caption, int number) {
    notice_box(caption, std::to_string(number));
}
void show_version1_conversion_notice(const std::string& text) {
    notice_box("ZEL Version 1 File Converion", text);
}

void show_diagnostic_text(const std::string& text) {
    diagnostic_output(text);
}

// Only No gives 2. Any other answer that is not Yes, such as Cancel or a closed box, gives 0.
int ask_to_save_first(const std::string& caption, const std::function<bool()>& save) {
    box_answer a = message_box(
        caption, "If you proceed, your current game will not be saved.\n\rDo you want to save it now?",
        box_buttons::yes_no_cancel, box_icon::exclamation);
    if (a == box_answer::no) return 2;
    // An empty `save` counts as not saved, so Yes then gives 0 and the caller keeps the work.
    if (a == box_answer::yes) return save && save() ? 1 : 0;
    return 0;
}

namespace {
// The system's reason for the last failed file operation, as a line of its own.
std::string reason_line() {
    const std::string why = last_file_error();
    // When the system gives no reason, nothing is added and the text ends at the path.
    return why.empty() ? std::string() : "\n\r(" + why + ")";
}
} // namespace

std::string write_failure_text(const std::string& path) {
    return "Could not write the file:\n\r   " + path + reason_line();
}

bool roll_back_and_say(file_journal& journal) {
    if (journal.roll_back()) return true;
    show_error_box("Files Not Put Back",
                   "The command did not go through, and these files could not be put back as they stood:" +
                       journal.not_put_back());
    return false;
}

bool copy_file_reported(const std::string& from, const std::string& to, file_journal* journal) {
    // Checked before anything else, so a file copied onto itself is neither noted in the journal
    // nor copied.
    if (same_place(from, to)) return true; // one file, whatever the names
    // With a journal, the target is noted before it is touched. If noting fails, no copy is tried
    // and the failure is reported like a failed copy.
    bool copied = (!journal || journal->note(to));
    if (copied) {
        copied = copy_file_replacing(from, to);
        // The step hook runs after each copy attempt, whether it worked or not, but not when
        // noting failed.
        if (file_journal_step_hook) file_journal_step_hook();
    }
    if (copied) return true;
    // Read before the box text is built, so the reason shown is that of the failed note or copy.
    const std::string why = last_file_error();
    show_error_box("File Copy Error", "Could not copy the file\n\r   " + from + "\n\rto\n\r   " + to +
                                          (why.empty() ? std::string() : "\n\r(" + why + ")") +
                                          "\n\rThe game keeps its link to the original file.");
    return false;
}
