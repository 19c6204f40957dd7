// The test programs' main: a QApplication on the offscreen platform, then every test.
#include "form_text_fit.h"
#include "mainwin/forms/form_colour.h"
#include "platform/form.h"
#include "players/modal_driver.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
// Every form a test shows has its texts and its title whole: looked at as it is closed (tests close most forms
// as soon as they have acted on them); one that cuts a text fails the test that showed it.
class cut_text_watcher : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Hide) return false;
        auto* f = qobject_cast<form_base*>(o);
        if (!f || !f->isWindow()) return false;
        for (const std::string& c : cut_texts(*f))
            ADD_FAILURE() << f->metaObject()->className() << " showed its text cut: " << c;
        if (title_cut(*f))
            ADD_FAILURE() << f->metaObject()->className() << " was narrower than its title: "
                          << f->windowTitle().toStdString();
        return false;
    }
};

// Each test ends with no dialog watcher of its own left waiting.
class drop_watchers_listener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { drop_waiting_modal_watchers(); }
};
} // namespace

// Leaks are not looked for at exit: Qt keeps its caches until then, and the leak checker's own
// thread cannot stop every thread a test program leaves behind. Address and undefined-behaviour
// checks stay on. (The environment given to each test by ctest cannot carry this reliably.)
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The user's settings and data folders of this run, never the real user's.
    QTemporaryDir home_folder;
    if (!home_folder.isValid()) return 2;
    const std::string home = home_folder.path().toStdString();
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    QApplication app(argc, argv);
    install_form_colour(); // as the program does at its start
    cut_text_watcher cut_texts_seen;
    app.installEventFilter(&cut_texts_seen);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new drop_watchers_listener);
    return RUN_ALL_TESTS();
}

#include "test_support.h"

#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

std::string make_temp_folder() {
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    folders.push_back(std::make_unique<QTemporaryDir>());
    return folders.back()->path().toStdString();
}

namespace {
int wait_for(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

int run_with_time_limit(unsigned seconds, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The default action of the alarm ends the process.
        std::signal(SIGALRM, SIG_DFL);
        alarm(seconds);
        _exit(body());
    }
    return wait_for(child);
}

int run_unable_to_write(const std::string& folder, const std::function<int()>& body) {
    const bool root = geteuid() == 0;
    struct stat before {};
    if (stat(folder.c_str(), &before) != 0) return -1;
    // Readable by all, writable by none (root writes anyway, so its child becomes "nobody").
    if (chmod(folder.c_str(), 0555) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        if (root && setuid(65534) != 0) _exit(102); // "nobody"
        _exit(body());
    }
    const int code = child < 0 ? -1 : wait_for(child);
    if (chmod(folder.c_str(), before.st_mode & 07777) != 0) return -1;
    return code;
}

int run_with_file_size_limit(long long max_file_bytes, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Past the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
        limit.rlim_cur = static_cast<rlim_t>(max_file_bytes);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(101);
        _exit(body());
    }
    return wait_for(child);
}
