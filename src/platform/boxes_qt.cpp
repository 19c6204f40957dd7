/*
 * Shows message boxes through QMessageBox, or hands each box to the scripted responder when one is
 * active. It also reflows the program's texts for the screen. display_text works in two passes.
 * The first turns "\n\r", "\r\n" and a lone "\r" into single "\n". The second joins lines broken
 * in the middle of a sentence.
 */
#include "boxes.h"
#include "main_window_ref.h"
#include "qt_text.h"
#include "responder.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

#include <cctype>

std::string display_text(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // "\n\r" and "\r\n" are one line break; a lone "\r" is one too.
            bool after_newline = i > 0 && text[i - 1] == '\n';
            bool before_newline = i + 1 < text.size() && text[i + 1] == '\n';
            // "a\n\rb" and "a\r\nb" keep only their "\n"; "a\rb" becomes "a\nb".
            if (!after_newline && !before_newline) lines += '\n';
            continue;
        }
        lines += text[i];
    }
    // A break in the middle of a sentence (after a word or a comma, before a word in lower case,
    // neither line indented) was laid out for a box of one width: the box wraps its paragraphs
    // itself, so the sentence goes on with a space. Breaks that end sentences, blank lines and
    // indented lines (file names, lists) stand.
    std::string out;
    out.reserve(lines.size());
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != '\n') {
            out += lines[i];
            continue;
        }
        // Trailing spaces are not counted when the line's last character is judged. They are cut
        // only when the line is joined to the next.
        std::size_t end = out.size();
        while (end > 0 && out[end - 1] == ' ')
            --end;
        // line_start points at the first character after the last kept break, so for a joined
        // paragraph the indent test looks at its first line.
        const bool line_indented = line_start < out.size() && out[line_start] == ' ';
        // An empty line gives 0, so a blank line never joins with the next one.
        const unsigned char last = end > line_start ? static_cast<unsigned char>(out[end - 1]) : 0;
        const unsigned char next = i + 1 < lines.size() ? static_cast<unsigned char>(lines[i + 1]) : 0;
        // "cannot open the\nfile, try again" becomes "cannot open the file, try again", but
        // "Done.\nnext" and "list:\n  a.txt" keep their breaks.
        const bool soft = !line_indented && (std::isalnum(last) || last == ',') && std::islower(next);
        if (soft) {
            out.resize(end);
            out += ' ';
        } else {
            out += '\n';
            line_start = out.size();
        }
    }
    return out;
}

box_answer message_box(const std::string& caption, const std::string& text, box_buttons buttons,
                       box_icon icon, box_owner owner) {
    if (auto* r = active_responder()) return r->take_box({"box", caption, text, buttons, icon, owner});

    // An owner of none gives the box no parent, so it shows without a main window.
    QMessageBox box(owner == box_owner::none ? nullptr : dialog_parent());
    box.setWindowTitle(mixed_to_qstring(caption));
    box.setText(mixed_to_qstring(display_text(text)));
    switch (icon) {
    case box_icon::none:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case box_icon::information:
        box.setIcon(QMessageBox::Information);
        break;
    case box_icon::exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case box_icon::question:
        box.setIcon(QMessageBox::Question);
        break;
    case box_icon::stop:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    using SB = QMessageBox::StandardButton;
    switch (buttons) {
    case box_buttons::ok:
        box.setStandardButtons(SB::Ok);
        break;
    case box_buttons::ok_cancel:
        box.setStandardButtons(SB::Ok | SB::Cancel);
        break;
    case box_buttons::yes_no:
        box.setStandardButtons(SB::Yes | SB::No);
        break;
    case box_buttons::yes_no_cancel:
        box.setStandardButtons(SB::Yes | SB::No | SB::Cancel);
        break;
    case box_buttons::retry_cancel:
        box.setStandardButtons(SB::Retry | SB::Cancel);
        break;
    case box_buttons::abort_retry_ignore:
        box.setStandardButtons(SB::Abort | SB::Retry | SB::Ignore);
        break;
    }
    // Any result other than the buttons mapped here counts as cancel.
    switch (box.exec()) {
    case SB::Ok:
        return box_answer::ok;
    case SB::Yes:
        return box_answer::yes;
    case SB::No:
        return box_answer::no;
    case SB::Retry:
        return box_answer::retry;
    case SB::Abort:
        return box_answer::abort;
    case SB::Ignore:
        return box_answer::ignore;
    default:
        return box_answer::cancel;
    }
}

void error_code_box(const std::string& caption, const std::string& code) {
    // The stop icon and no owner make the box show even when the main window is gone.
    message_box(caption, "Error Code: " + code, box_buttons::ok, box_icon::stop, box_owner::none);
}

void diagnostic_output(const std::string& text) {
    // noquote writes the text as it is, without the quotes the debug stream would add.
    qWarning().noquote() << mixed_to_qstring(text);
}
