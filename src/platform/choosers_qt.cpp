/*
 * Asks the user for a file or a colour, either as text from the active responder or through a Qt
 * dialog that is not the platform's own. It also tests whether a lock held elsewhere covers a
 * file. Each chooser returns nullopt when the answer is cancelled or does not parse.
 */
#include "choosers.h"
#include "main_window_ref.h"
#include "qt_text.h"
#include "responder.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::optional<std::string> choose_file(const file_chooser_request& request) {
    auto* r = active_responder();
    if (r && !r->choosers_let_through()) {
        std::string filters;
        for (const auto& f : request.filters) {
            // Patterns are joined with ';', so "*.ops" and "*.map" become "*.ops;*.map". The
            // responder sees the patterns, while the Qt dialog below gets the descriptions.
            if (!filters.empty()) filters += ';';
            filters += f.pattern;
        }
        shown_dialog d{"chooser", request.title, filters, box_buttons::ok_cancel, box_icon::none};
        d.folder = request.start_folder;
        // The responder's text answer stands for the chosen path, and no Qt dialog is shown.
        return r->take_text(d, std::nullopt);
    }
    QFileDialog dialog(dialog_parent(), mixed_to_qstring(request.title),
                       path_to_qstring(request.start_folder));
    if (!request.name.empty()) dialog.setObjectName(to_qstring(request.name));
    QStringList filters;
    for (const auto& f : request.filters)
        filters << to_qstring(f.description);
    dialog.setNameFilters(filters);
    // Game files were named on a system that ignores letter case: "*.OPS" also finds "x.ops".
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save may name a file that does not exist yet, while opening needs an existing file.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!request.start_name.empty()) dialog.selectFile(path_to_qstring(request.start_name));
    // A cancel or an empty selection gives nullopt, and only the first selected file is used.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return path_from_qstring(dialog.selectedFiles().first());
}

bool chosen_file_is_held_open(const std::string& path, bool for_writing) {
    QByteArray native = QFile::encodeName(path_to_qstring(path));
    // O_NONBLOCK keeps the open from waiting on a pipe, and O_CLOEXEC keeps the descriptor out of
    // child processes.
    int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false; // no such file: nobody holds it
    struct flock probe {};
    // A write-lock probe reports any conflicting lock, read or write. A read-lock probe reports
    // only write locks.
    probe.l_type = for_writing ? F_WRLCK : F_RDLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0; // the whole file
    bool held = false;
    // Open-file-description locks see the locks of other processes and of other opens in ours.
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0) held = probe.l_type != F_UNLCK;
    ::close(fd);
    // When fcntl fails, the file counts as not held.
    return held;
}

std::optional<std::array<std::uint8_t, 3>> choose_colour(const std::string& title,
                                                         const std::array<std::uint8_t, 3>& start) {
    if (auto* r = active_responder()) {
        auto text = r->take_text({"colour", title, "", box_buttons::ok_cancel, box_icon::none}, std::nullopt);
        if (!text) return std::nullopt;
        int v[3] = {-1, -1, -1};
        char tail = 0;
        // Exactly three conversions means nothing follows the third number. "12,34,56" passes,
        // "12,34,56x" gives 4 and "12,34" gives 2, so both are rejected.
        if (std::sscanf(text->c_str(), "%d,%d,%d%c", &v[0], &v[1], &v[2], &tail) != 3) return std::nullopt;
        std::array<std::uint8_t, 3> c{};
        for (int i = 0; i < 3; ++i) {
            // One component outside 0..255, such as 256, rejects the whole answer.
            if (v[i] < 0 || v[i] > 255) return std::nullopt;
            c[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v[i]);
        }
        return c;
    }
    QColor chosen = QColorDialog::getColor(QColor(start[0], start[1], start[2]), dialog_parent(),
                                           to_qstring(title), QColorDialog::DontUseNativeDialog);
    // An invalid colour means the dialog was cancelled.
    if (!chosen.isValid()) return std::nullopt;
    return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(chosen.red()),
                                       static_cast<std::uint8_t>(chosen.green()),
                                       static_cast<std::uint8_t>(chosen.blue())};
}
