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

void let_pool_threads_go(); // (test_support.h)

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
    const int result = RUN_ALL_TESTS();
    // No thread of the picture pool may be on its way out while the leak check stops the threads
    // at the exit (it can crash on one).
    let_pool_threads_go();
    return result;
}

#include "test_support.h"

#include <QTemporaryDir>
#include <QThreadPool>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest-spi.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
// Whether a thread of the pool is still on its way out: joined, it may yet be giving back its
// stack and its memory, holding locks a child would wait on for ever.
bool pool_thread_left() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        char name[32] = {};
        const int fd = ::open((task.path().string() + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const ssize_t n = ::read(fd, name, sizeof name - 1);
        ::close(fd);
        if (n > 0 && std::string(name, static_cast<std::size_t>(n)).rfind("Thread (pooled)", 0) == 0) return true;
    }
    return false;
}
} // namespace

void let_pool_threads_go() {
    // (Emptying the pool joins its idle threads; it starts new ones when next given work.)
    QThreadPool::globalInstance()->waitForDone();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (pool_thread_left() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

pid_t fork_for_test(unsigned seconds) {
    let_pool_threads_go();
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGALRM, SIG_DFL);
        alarm(seconds);
    }
    return child;
}

namespace {
constexpr unsigned child_limit = 300;

// The child's exit code, or -1 when it did not end normally; a child the default limit ended
// fails the test (it hung).
int wait_for(pid_t child, bool limit_is_the_callers) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (!limit_is_the_callers && WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        ADD_FAILURE() << "a forked child did not end within " << child_limit << " s";
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// In a forked child, every failed check is sent to the parent as it happens (the child may be
// ended by a signal at any moment after it): file, line and message, each ended by a zero byte.
class report_to_parent : public ::testing::ScopedFakeTestPartResultReporter {
public:
    explicit report_to_parent(int fd)
        : ScopedFakeTestPartResultReporter(INTERCEPT_ONLY_CURRENT_THREAD, &unused_), fd_(fd) {}
    void ReportTestPartResult(const ::testing::TestPartResult& r) override {
        if (!r.failed()) return;
        const std::string file = r.file_name() ? r.file_name() : "(unknown file)";
        std::string record = file + '\0' + std::to_string(r.line_number()) + '\0' + r.message() + '\0';
        write_all(STDERR_FILENO, "Failure in a forked child: " + file + ":" + std::to_string(r.line_number()) +
                                     "\n" + r.message() + "\n");
        if (!write_all(fd_, record)) _exit(103);
    }

private:
    ::testing::TestPartResultArray unused_;
    int fd_;
};

// Runs `body` in a forked child after `prepare` (which may end the child with a code of its own);
// each check that fails in the child fails the calling test, whatever the caller then makes of
// the exit code. The child's exit code, or -1 when it did not end normally.
int run_in_child(const std::function<void()>& prepare, const std::function<int()>& body,
                 bool limit_is_the_callers = false) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe to a child: " << std::strerror(errno);
        return -1;
    }
    const pid_t child = fork_for_test(child_limit);
    if (child < 0) {
        ADD_FAILURE() << "no child: " << std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (child == 0) {
        close(fds[0]);
        report_to_parent reporter(fds[1]);
        prepare();
        _exit(body());
    }
    close(fds[1]);
    std::string reported;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reported.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    const int code = wait_for(child, limit_is_the_callers);
    std::vector<std::string> fields;
    for (std::size_t at = 0, end; (end = reported.find('\0', at)) != std::string::npos; at = end + 1)
        fields.push_back(reported.substr(at, end - at));
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3)
        ADD_FAILURE_AT(fields[i].c_str(), std::atoi(fields[i + 1].c_str())) << "(in a forked child) " << fields[i + 2];
    if (fields.size() % 3 != 0) ADD_FAILURE() << "a forked child's report was cut short";
    return code;
}
} // namespace

int run_with_time_limit(unsigned seconds, const std::function<int()>& body) {
    return run_in_child(
        [seconds] {
            // The default action of the alarm ends the process.
            alarm(seconds);
        },
        body, true);
}

int run_unable_to_write(const std::string& folder, const std::function<int()>& body) {
    const bool root = geteuid() == 0;
    struct stat before {};
    if (stat(folder.c_str(), &before) != 0) return -1;
    // Readable by all, writable by none (root writes anyway, so its child becomes "nobody").
    if (chmod(folder.c_str(), 0555) != 0) return -1;
    const int code = run_in_child(
        [root] {
            if (root && setuid(65534) != 0) _exit(102); // "nobody"
        },
        body);
    if (chmod(folder.c_str(), before.st_mode & 07777) != 0) return -1;
    return code;
}

int run_with_file_size_limit(long long size_limit, const std::function<int()>& body) {
    return run_in_child(
        [size_limit] {
            // Past the limit a write fails with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            if (getrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
            limit.rlim_cur = static_cast<rlim_t>(size_limit);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(101);
        },
        body);
}
