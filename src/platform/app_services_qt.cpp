/*
 * Carries out the operating-system services with Qt: starting programs and documents, letting
 * events run during long work, deferring posted work, busy cursors and wave playback. A depth
 * counter and a queue are shared by long_operation and after_long_operation. While the depth is
 * above zero, work is queued; the destructor that brings it to zero posts every queued item to the
 * event loop in order. Sounds go to a replaceable player when one is set, and otherwise to
 * QSoundEffect objects kept one per path.
 */
#include "app_services.h"
#include "files.h"
#include "main_window_ref.h"
#include "qt_text.h"
#include "responder.h"

#include <QDesktopServices>
#include <QUrl>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

bool start_program_file(const std::string& path) {
    QFileInfo fi(path_to_qstring(path));
    // Only a regular file is started; a folder or a missing path gives false without trying.
    if (!fi.isFile()) return false;
    return QProcess::startDetached(fi.absoluteFilePath(), {});
}

bool open_document(const std::string& path) {
    // Under a script nothing is launched: the document is noted.
    if (scripted_responder* r = active_responder()) {
        shown_dialog d{"document", file_name_of(path), path};
        r->note(d);
        return !r->documents_refused();
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path_to_qstring(path)));
}

void process_pending_events() {
    // With no application object nothing is processed; each call spends at most 10 ms on events,
    // user input left queued.
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
}

namespace {
int long_operation_depth = 0;
std::vector<std::function<void()>> put_off;

// A zero-delay single shot runs the work after the events already pending; with no application
// object the work runs at once, before this returns.
void post_to_event_loop(std::function<void()> work) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, std::move(work));
    else
        work();
}
} // namespace

long_operation::long_operation() {
    ++long_operation_depth;
}

long_operation::~long_operation() {
    // Only the outermost scope flushes the queue; inner destructors return while the depth stays
    // positive.
    if (--long_operation_depth > 0) return;
    // In the order they came; each may start an operation of its own and be put off again.
    std::vector<std::function<void()>> work = std::exchange(put_off, {});
    for (auto& w : work)
        post_to_event_loop(std::move(w));
}

bool long_operation_running() {
    return long_operation_depth > 0;
}

void after_long_operation(std::function<void()> work) {
    if (long_operation_running())
        put_off.push_back(std::move(work));
    else
        post_to_event_loop(std::move(work));
}

void wait_ms(int ms) {
    QElapsedTimer t;
    t.start();
    // Sleeps in 5 ms steps, so the wait can run a few ms over; 0 or less returns at once.
    while (t.elapsed() < ms) {
        process_pending_events();
        QThread::msleep(5);
    }
}

void show_busy_cursor(bool busy) {
    // Only a widget application has cursors to set.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

busy_cursor_scope::busy_cursor_scope() {
    // When a cursor is shown already, set_ stays false and the destructor leaves that cursor
    // alone.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || QApplication::overrideCursor()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    set_ = true;
}

busy_cursor_scope::~busy_cursor_scope() {
    // The check covers a show_busy_cursor(false) that cleared every cursor while this scope lived.
    if (set_ && QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void exit_program(int code) {
    std::exit(code);
}

namespace {
std::function<void(const std::string&)>& wave_player() {
    static std::function<void(const std::string&)> player;
    return player;
}
} // namespace

void set_wave_player(std::function<void(const std::string& path)> player) {
    wave_player() = std::move(player);
}

void play_wave_file(const std::string& path) {
    if (wave_player()) {
        wave_player()(path);
        return;
    }
    const QString file = path_to_qstring(path);
    // An unreadable file, or no application object, plays nothing.
    if (!path_is_readable_file(path) || !QCoreApplication::instance()) return;
    // One effect per sound, kept while the program runs; without an audio device it stays
    // silent, and nothing waits for it.
    static std::map<QString, QSoundEffect*> effects;
    // The first use of a path inserts a null entry; the effect is a child of the application
    // object, so it goes when that object goes.
    QSoundEffect*& effect = effects[file];
    if (!effect) {
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl::fromLocalFile(file));
    }
    effect->play();
}
