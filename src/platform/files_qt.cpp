#include "files.h"

#include "app_services.h"
#include "qt_text.h"
#include <algorithm>
#include <cctype>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <cstdint>
#include <random>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
long long write_failure_after = -1;
std::string file_error_text;

bool failed_with(int error) {
    file_error_text = std::strerror(error);
    return false;
}

QString q(const std::string& path) {
    return path_to_qstring(path);
}

// The system's facts of a path (our paths are the file system's own bytes); false when it is not there.
bool stat_path(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0;
}

// The reason given for a path that is there but is no regular file.
int not_regular_error(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// A path read from a file may hold anything: one with control bytes names no file of ours and
// is refused before it reaches the system.
bool usable(const std::string& path) {
    return !path.empty() && std::none_of(path.begin(), path.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}
} // namespace

std::function<void(const std::string&)>& read_observer() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

void set_file_read_observer(std::function<void(const std::string& path)> observer) {
    read_observer() = std::move(observer);
}

std::optional<byte_buffer> read_whole_file(const std::string& path) {
    if (read_observer()) read_observer()(path);
    if (!usable(path)) {
        failed_with(ENOENT);
        return std::nullopt;
    }
    // Only a regular file, and one no format of ours could exceed: a pipe or a device named by
    // a link would block or never end.
    struct stat st {};
    if (!stat_path(path, st)) {
        failed_with(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        failed_with(not_regular_error(st));
        if (!S_ISDIR(st.st_mode)) file_error_text = "Not a regular file (a pipe, a socket or a device)";
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(st.st_size) > max_file_bytes) {
        failed_with(EFBIG);
        return std::nullopt;
    }
    QFile f(q(path));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        file_error_text = f.errorString().toStdString();
        return std::nullopt;
    }
    // Read straight into the buffer, at the size the file had and a byte more, so that the end is
    // seen in the same reads; a file that grew meanwhile is read on to its end (within the limit),
    // one that shrank is taken as it is now.
    byte_buffer out(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (have > max_file_bytes) {
                failed_with(EFBIG);
                return std::nullopt;
            }
            out.resize(std::min<std::size_t>(max_file_bytes + 1, out.size() + 65536));
        }
        const qint64 got = f.read(reinterpret_cast<char*>(out.data() + have), static_cast<qint64>(out.size() - have));
        if (got < 0) {
            file_error_text = f.errorString().toStdString();
            return std::nullopt;
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    out.resize(have);
    return out;
}

void set_write_failure_after(long long bytes_ok) {
    write_failure_after = bytes_ok;
}

std::string last_file_error() {
    return file_error_text;
}

file_stamp stamp_of_file(const std::string& path) {
    struct stat st {};
    if (!stat_path(path, st)) return {};
    file_stamp s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

namespace {
// The temporaries of a target are its name, ".zel-tmp-" and six letters or digits (mkstemp's);
// one being made bears a "~" behind them until its maker holds it. Nothing else is taken for
// one: a user's own file beside the game ("War.OPS.backup1", "War.OPS.BAK") is never touched.
constexpr char temporary_infix[] = ".zel-tmp-";

bool is_temporary_of(const QString& entry, const QString& target_name) {
    const QString head = target_name + QString::fromLatin1(temporary_infix);
    if (!entry.startsWith(head)) return false;
    QString tail = entry.mid(head.size());
    if (tail.endsWith('~')) tail.chop(1);
    if (tail.size() != 6) return false;
    for (QChar c : tail)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}
} // namespace

// Written by hand rather than through QSaveFile: its commit renames the new file over the old
// one even when the last buffered write failed (a full disk), so every call here is checked and
// the old file is replaced only by a new one that is whole and on the disk.
file_replacement::file_replacement(const std::string& path) {
    if (!usable(path)) {
        failed_with(ENOENT);
        return;
    }
    QString target = q(path);
    // A link keeps being a link: the file it names is the one replaced.
    QFileInfo info(target);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty()) target = info.canonicalFilePath();
    target_ = QFile::encodeName(target).toStdString();

    mode_t mode = 0;
    struct stat old_file {};
    if (::stat(target_.c_str(), &old_file) == 0) {
        if (!S_ISREG(old_file.st_mode)) {
            failed_with(not_regular_error(old_file));
            return;
        }
        mode = old_file.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    remove_stale_temporaries();

    // Held from the first moment it bears a temporary's name until it is in the target's place
    // or gone: a temporary nobody holds was left by a program that died, and another copy of
    // this program cleaning up removes only such. So it is made under a name of its own ("~"
    // behind), taken hold of, and only then linked under the temporary's name.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        std::string making = target_ + temporary_infix + "XXXXXX~";
        const int fd = ::mkstemps(making.data(), 1);
        if (fd < 0) {
            failed_with(errno);
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Another's clean-up holds it for a moment before it removes it: a new one is made.
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK || error == EINTR) continue;
            ::unlink(making.c_str());
            failed_with(error);
            return;
        }
        if (::fchmod(fd, mode) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(making.c_str());
            failed_with(error);
            return;
        }
        std::string named = making.substr(0, making.size() - 1);
        // Another's clean-up may have removed the file before it was held (ENOENT), or the name
        // may be taken (EEXIST): a new one is made.
        bool linked = ::link(making.c_str(), named.c_str()) == 0;
        int error = errno;
        if (!linked && (error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == EMLINK)) {
            // A file system without hard links: the name is taken by renaming (a name of six
            // random characters that another writer made at the same moment is not guarded).
            linked = ::rename(making.c_str(), named.c_str()) == 0;
            error = errno;
        } else {
            ::unlink(making.c_str());
        }
        if (!linked) {
            ::close(fd);
            if (error != ENOENT && error != EEXIST) {
                failed_with(error);
                return;
            }
            continue;
        }
        fd_ = fd;
        temp_ = named;
    }
    if (fd_ < 0) failed_with(EEXIST);
}

file_replacement::~file_replacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void file_replacement::remove_stale_temporaries() const {
    const QFileInfo target(QFile::decodeName(QByteArray::fromStdString(target_)));
    const QDir folder = target.absoluteDir();
    const QString name = target.fileName();
    // By name, not by a wildcard filter: a target's own name may hold wildcard characters.
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (!is_temporary_of(entry, name)) continue;
        const QByteArray other = QFile::encodeName(folder.filePath(entry));
        const int fd = ::open(other.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Only an unheld regular file of ours: a writer at work holds its lock.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(other.constData());
        ::close(fd);
    }
}

bool file_replacement::fail() {
    const int error = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    return failed_with(error);
}

bool file_replacement::write(const byte_buffer& bytes) {
    if (fd_ < 0) return false;
    const std::size_t size = bytes.size();
    std::size_t allowed = size;
    if (write_failure_after >= 0 && static_cast<unsigned long long>(write_failure_after) < size)
        allowed = static_cast<std::size_t>(write_failure_after);
    std::size_t done = 0;
    while (done < allowed) {
        const ssize_t n = ::write(fd_, bytes.data() + done, allowed - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return fail();
        done += static_cast<std::size_t>(n);
    }
    if (done != size) {
        errno = ENOSPC; // the failure the tests stand in for
        return fail();
    }
    return true;
}

bool file_replacement::ends_with(const std::string& text) const {
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return false;
    const off_t tail = std::min<off_t>(st.st_size, static_cast<off_t>(text.size()) + 64);
    std::string last(static_cast<std::size_t>(tail), '\0');
    if (::pread(fd_, last.data(), last.size(), st.st_size - tail) != static_cast<ssize_t>(last.size()))
        return false;
    while (!last.empty() && std::isspace(static_cast<unsigned char>(last.back())))
        last.pop_back();
    return last.size() >= text.size() && last.compare(last.size() - text.size(), text.size(), text) == 0;
}

bool file_replacement::commit() {
    if (fd_ < 0) return false;
    // The bytes may have come through another handle of the file (a printer writing it by name):
    // the sync covers the file, whoever wrote it.
    if (::fsync(fd_) != 0) return fail();
    // Still held while it takes the target's place, so that nobody's clean-up removes it first.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail();
    committed_ = true;
    const int closed = ::close(fd_);
    fd_ = -1;
    // The bytes are on the disk (the sync above); a failing close is reported all the same.
    if (closed != 0) return failed_with(errno);
    return true;
}

bool write_file_atomic(const std::string& path, const byte_buffer& bytes) {
    file_replacement r(path);
    return r.ok() && r.write(bytes) && r.commit();
}

std::string translate_stored_path(const std::string& stored) {
    std::string p = stored;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) p.erase(0, 2);
    return p;
}

std::optional<std::string> find_file_case_blind(const std::string& path) {
    std::string p = translate_stored_path(path);
    if (!usable(p)) return std::nullopt;
    QString qp = q(p);
    if (QFileInfo::exists(qp)) return p;

    // Walk the parts of the path, matching each ignoring case.
    bool absolute = qp.startsWith('/');
    QStringList parts = qp.split('/', Qt::SkipEmptyParts);
    QDir dir(absolute ? QStringLiteral("/") : QDir::currentPath());
    QString built = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString found;
        if (part == "." || part == "..") {
            found = part;
        } else if (QFileInfo::exists(dir.filePath(part))) {
            found = part;
        } else {
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
        }
        if (found.isEmpty()) return std::nullopt;
        built = built.isEmpty() || built.endsWith('/') ? built + found : built + '/' + found;
        if (i + 1 < parts.size()) {
            if (!dir.cd(found)) return std::nullopt;
        }
    }
    return path_from_qstring(built);
}

std::optional<std::string> find_linked_file(const std::string& stored, const std::string& holder_folder) {
    const std::string p = translate_stored_path(stored);
    if (p.empty()) return std::nullopt;
    auto found = p[0] == '/' || holder_folder.empty()
                     ? find_file_case_blind(p)
                     : find_file_case_blind(
                           path_from_qstring(QDir::cleanPath(path_to_qstring(join_path(holder_folder, p)))));
    // A link names a file: a pipe, a device or a folder of that name is not it.
    if (found && !path_is_readable_file(*found)) return std::nullopt;
    return found;
}

bool path_is_readable_file(const std::string& path) {
    if (!usable(path)) return false;
    // A regular file only: Qt counts pipes and devices as files too.
    struct stat st {};
    return stat_path(path, st) && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool path_is_folder(const std::string& path) {
    return usable(path) && QFileInfo(q(path)).isDir();
}

std::string absolute_path_of(const std::string& path) {
    return path.empty() ? path : path_from_qstring(QDir::current().absoluteFilePath(q(path)));
}

bool set_current_folder(const std::string& path) {
    return !path.empty() && QDir::setCurrent(q(path));
}

bool make_folder(const std::string& path) {
    return QDir().mkpath(q(path));
}

bool copy_file_replacing(const std::string& from, const std::string& to) {
    auto data = read_whole_file(from);
    if (!data) return false;
    return write_file_atomic(to, *data);
}

bool remove_file(const std::string& path) {
    return usable(path) && QFile::remove(q(path));
}

bool remove_name_if_there(const std::string& path) {
    if (!usable(path)) return failed_with(ENOENT);
    return ::unlink(path.c_str()) == 0 || errno == ENOENT || failed_with(errno);
}

namespace {
// Kept names are the file's name, ".zel-kept-" and six letters or digits; nothing else is taken
// for one.
constexpr char kept_infix[] = ".zel-kept-";
constexpr int kept_tail_length = 6;

std::string random_tail() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 generator{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    std::string tail;
    for (int i = 0; i < kept_tail_length; ++i)
        tail.push_back(letters[generator() % (sizeof letters - 1)]);
    return tail;
}

// Each folder's record of the kept files made in it: a line "+" and the kept name's tail before
// the name is made, "-" and the tail once it is settled (put back, dropped, or left by a command
// that went through). A kept name is offered as left by a stopped command only when this record
// says it is live: a file of the user's that only looks like one is never taken for one.
constexpr char kept_record_name[] = ".zel2-kept-files";

std::string kept_record_of(const std::string& kept_path) {
    const std::size_t slash = kept_path.find_last_of('/');
    return (slash == std::string::npos ? std::string() : kept_path.substr(0, slash + 1)) + kept_record_name;
}

std::string kept_tail_of(const std::string& kept_path) {
    return kept_path.size() >= kept_tail_length ? kept_path.substr(kept_path.size() - kept_tail_length) : std::string();
}

// The tails a record's text holds as live: "+" lines not followed by their "-".
std::set<std::string> live_tails_in(const std::string& text) {
    std::set<std::string> live;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break; // a line cut short is no line
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() != 1 + kept_tail_length) continue;
        if (line[0] == '+')
            live.insert(line.substr(1));
        else if (line[0] == '-')
            live.erase(line.substr(1));
    }
    return live;
}

std::string whole_text_of(int fd) {
    std::string text;
    char buffer[1 << 14];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// Appends one line to the record beside the kept name; `durable` waits until it is on disk. A
// record left with nothing live goes, so that a folder keeps no trace of commands that ended.
bool note_kept(const std::string& kept_path, char sign, bool durable) {
    const std::string record = kept_record_of(kept_path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(record.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) return failed_with(errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int error = S_ISREG(st.st_mode) ? errno : not_regular_error(st);
            ::close(fd);
            return failed_with(error);
        }
        // One writer at a time, so that lines of two copies never interleave.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Removed by another copy while this one waited: a new record.
        if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        const std::string line = std::string(1, sign) + kept_tail_of(kept_path) + "\n";
        ssize_t written = -1;
        do {
            written = ::write(fd, line.data(), line.size());
        } while (written < 0 && errno == EINTR);
        const bool ok = written == static_cast<ssize_t>(line.size()) && (!durable || ::fsync(fd) == 0);
        const int error = written < 0 ? errno : EIO;
        if (ok && sign == '-' && live_tails_in(whole_text_of(fd)).empty()) ::unlink(record.c_str());
        ::close(fd);
        return ok || failed_with(error);
    }
    return failed_with(EAGAIN);
}

// The tails the record of `folder` holds as live.
std::set<std::string> live_kept_tails(const std::string& folder) {
    const std::string record = (folder.empty() ? std::string(".") : folder) + "/" + kept_record_name;
    const int fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    const std::string text = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? whole_text_of(fd) : std::string();
    ::close(fd);
    return live_tails_in(text);
}

bool is_kept_name(const QString& entry, QString* target_name) {
    const int at = entry.lastIndexOf(QString::fromLatin1(kept_infix));
    if (at <= 0) return false;
    const QString tail = entry.mid(at + static_cast<int>(std::strlen(kept_infix)));
    if (tail.size() != kept_tail_length) return false;
    for (QChar c : tail)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    if (target_name) *target_name = entry.left(at);
    return true;
}
} // namespace

bool keep_by_copy = false;
std::function<void()> kept_copy_step_hook;

namespace {
// Gives `from` the name `to` unless something stands there (EEXIST then).
bool rename_without_replacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot say: looked at first (the name is this program's own, of a
    // random tail, so that nobody else is making it meanwhile).
    if (::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}
} // namespace

std::unique_ptr<kept_file> kept_file::keep(const std::string& path) {
    if (!usable(path)) {
        failed_with(ENOENT);
        return nullptr;
    }
    // A link keeps being a link: the file it names is the one a writer replaces, so that is kept.
    std::string target = path;
    const QFileInfo info(q(path));
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target = QFile::encodeName(info.canonicalFilePath()).toStdString();
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failed_with(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        ::close(fd);
        failed_with(S_ISREG(st.st_mode) ? error : not_regular_error(st));
        return nullptr;
    }
    // Held before it has a second name, so that the name is never seen unheld while this runs.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            file_error_text = "another copy of the program is writing it";
            return nullptr;
        }
        failed_with(error);
        return nullptr;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = target + kept_infix + random_tail();
        if (::access(name.c_str(), F_OK) == 0 || errno != ENOENT) continue; // taken: another tail
        // Recorded before it exists, so that a stop right after leaves it known as kept.
        if (!note_kept(name, '+', true)) {
            const std::string why = last_file_error();
            ::close(fd);
            file_error_text = why;
            return nullptr;
        }
        // A second link to the file; a name that is taken (by anything) is never replaced.
        if (!keep_by_copy && ::link(target.c_str(), name.c_str()) == 0)
            return std::unique_ptr<kept_file>(new kept_file(target, name, fd));
        const int error = keep_by_copy ? EPERM : errno;
        if (error != EPERM && error != EOPNOTSUPP && error != ENOTSUP && error != EMLINK) {
            // Not made: the name recorded is not this program's (a file that stands there is
            // never taken for a kept one).
            note_kept(name, '-', false);
            if (error == EEXIST) continue;
            ::close(fd);
            failed_with(error);
            return nullptr;
        }
        // A file system without hard links: a copy, made whole and held under a name no kept file
        // has (its tail is longer), then given the kept name, so that a stop in the middle never
        // leaves part of the file where a whole one is looked for.
        const std::string part = name + ".part";
        const int copy = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
        if (copy < 0) {
            const int e = errno;
            note_kept(name, '-', false);
            if (e == EEXIST) continue;
            ::close(fd);
            failed_with(e);
            return nullptr;
        }
        ::flock(copy, LOCK_EX | LOCK_NB);
        char buffer[1 << 16];
        bool whole = true;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                whole = false;
                break;
            }
            if (n == 0) break;
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(copy, buffer + done, static_cast<std::size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    whole = false;
                    break;
                }
                done += w;
            }
            if (!whole) break;
            if (kept_copy_step_hook) kept_copy_step_hook();
        }
        errno = 0;
        if (!whole || ::fsync(copy) != 0 || !rename_without_replacing(part, name)) {
            const int e = errno ? errno : EIO;
            ::close(copy);
            ::unlink(part.c_str());
            note_kept(name, '-', false);
            ::close(fd);
            if (e == EEXIST) continue;
            failed_with(e);
            return nullptr;
        }
        ::close(fd);
        return std::unique_ptr<kept_file>(new kept_file(target, name, copy));
    }
    ::close(fd);
    failed_with(EEXIST);
    return nullptr;
}

kept_file::~kept_file() {
    if (fd_ >= 0) ::close(fd_);
}

bool kept_file::put_back() {
    if (settled_) return true;
    // (Still the same file: the kept name only goes.)
    if (!replace_file_by(name_, target_)) return false;
    settled_ = true;
    note_kept(name_, '-', false);
    return true;
}

void kept_file::settle_keeping_name() {
    if (settled_) return;
    settled_ = true;
    note_kept(name_, '-', false);
}

bool kept_file::drop() {
    if (settled_) return true;
    // Only the name that is still this kept file.
    struct stat held {}, named{};
    if (::fstat(fd_, &held) != 0 || ::lstat(name_.c_str(), &named) != 0) return failed_with(errno);
    if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return failed_with(ESTALE);
    if (::unlink(name_.c_str()) != 0) return failed_with(errno);
    settled_ = true;
    note_kept(name_, '-', false);
    return true;
}

std::vector<left_kept_file> kept_files_left_in(const std::string& folder) {
    std::vector<left_kept_file> left;
    const std::set<std::string> live = live_kept_tails(folder);
    if (live.empty()) return left;
    const QDir dir(q(folder.empty() ? std::string(".") : folder));
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        QString target;
        if (!is_kept_name(entry, &target)) continue;
        const QByteArray path = QFile::encodeName(dir.filePath(entry));
        if (!live.count(kept_tail_of(path.toStdString()))) continue; // never kept by this program
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A regular file nobody holds: a run at work holds each of its kept files.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) == 0)
            left.push_back({path.toStdString(), QFile::encodeName(dir.filePath(target)).toStdString()});
        ::close(fd);
    }
    return left;
}

bool put_left_kept_file_back(const left_kept_file& left) {
    const int fd = ::open(left.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed_with(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed_with(EINVAL);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        file_error_text = "another copy of the program holds it";
        return false;
    }
    const bool moved = replace_file_by(left.name, left.target);
    ::close(fd);
    if (moved) note_kept(left.name, '-', false);
    return moved;
}

bool drop_left_kept_file(const left_kept_file& left) {
    const int fd = ::open(left.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed_with(errno);
    struct stat held {}, named{};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        file_error_text = "another copy of the program holds it";
        return false;
    }
    // Only the name that is still this file.
    const bool same = ::lstat(left.name.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    const bool removed = same && ::unlink(left.name.c_str()) == 0;
    const int error = same ? errno : ESTALE;
    ::close(fd);
    if (!removed) return failed_with(error);
    note_kept(left.name, '-', false);
    return true;
}

bool replace_file_by(const std::string& from, const std::string& to) {
    if (!usable(from) || !usable(to)) return failed_with(ENOENT);
    // Two names of one file: a rename would leave both (it does nothing then).
    struct stat a {
    }, b{};
    if (::stat(from.c_str(), &a) == 0 && ::stat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        return ::unlink(from.c_str()) == 0 || failed_with(errno);
    return ::rename(from.c_str(), to.c_str()) == 0 || failed_with(errno);
}

std::function<void()> folder_lock_wait_hook;

namespace {
struct held_folder {
    int fd = -1;
    int holders = 0;
};
// Held folders by their identity (device and inode), not by the spelling of their path: one folder
// reached through a link or a path with ".." is the same folder.
using folder_id = std::pair<unsigned long long, unsigned long long>;
std::map<folder_id, held_folder>& held_folders() {
    static std::map<folder_id, held_folder> folders;
    return folders;
}
} // namespace

folder_write_lock::folder_write_lock(const std::string& folder) {
    const std::string path = absolute_path_of(folder.empty() ? std::string(".") : folder);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        failed_with(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        failed_with(errno);
        ::close(fd);
        return;
    }
    const folder_id key{st.st_dev, st.st_ino};
    auto& folders = held_folders();
    if (auto it = folders.find(key); it != folders.end()) {
        ::close(fd);
        ++it->second.holders;
        key_ = key;
        held_ = true;
        return;
    }
    // Another copy holds the folder only while it checks and writes its files, never while its
    // user decides: a short wait, under the busy cursor. Nothing else of this program runs
    // meanwhile.
    std::optional<busy_cursor_scope> busy;
    bool told = false;
    for (int waited_ms = 0;; waited_ms += 20) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK || waited_ms >= folder_lock_wait_limit_ms) {
            ::close(fd);
            if (error == EWOULDBLOCK) {
                file_error_text = "another copy of the program is writing in " + path;
                busy_ = true;
            } else {
                failed_with(error);
            }
            return;
        }
        if (!busy) busy.emplace();
        if (!told && folder_lock_wait_hook) folder_lock_wait_hook();
        told = true;
        const timespec pause{0, 20 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    folders[key] = {fd, 1};
    key_ = key;
    held_ = true;
}

folder_write_lock::~folder_write_lock() {
    if (!held_) return;
    auto& folders = held_folders();
    auto it = folders.find(key_);
    if (it == folders.end() || --it->second.holders > 0) return;
    ::close(it->second.fd);
    folders.erase(it);
}

std::vector<std::string> list_files(const std::string& folder, const std::string& pattern) {
    QDir dir(q(folder.empty() ? "." : folder));
    QRegularExpression re(QRegularExpression::wildcardToRegularExpression(q(pattern)),
                          QRegularExpression::CaseInsensitiveOption);
    std::vector<std::string> out;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& e : entries)
        if (re.match(e).hasMatch()) out.push_back(path_from_qstring(e));
    return out;
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string folder_of(const std::string& path) {
    auto pos = path.find_last_of('/');
    if (pos == std::string::npos) return {};
    if (pos == 0) return "/";
    return path.substr(0, pos);
}

std::string file_name_of(const std::string& path) {
    auto pos = path.find_last_of('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string without_extension(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path.substr(0, dot);
    return path;
}

std::string base_name_of(const std::string& path) {
    return without_extension(file_name_of(path));
}

std::string join_path(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string home_folder() {
    return path_from_qstring(QDir::homePath());
}

namespace {
// Whether the user has a home of his own for his files: HOME, or the XDG variable for the kind of
// folder, names one. Without it the desktop's rules fall back to the root or a shared folder.
bool user_has_home(const char* xdg_variable) {
    const QByteArray home = qgetenv("HOME"), xdg = qgetenv(xdg_variable);
    return home.startsWith('/') || xdg.startsWith('/');
}

std::string standard_folder(QStandardPaths::StandardLocation kind, const char* xdg_variable,
                            const char* under_home) {
    if (!user_has_home(xdg_variable)) return {};
    const QString folder = QStandardPaths::writableLocation(kind);
    if (folder.startsWith('/')) return path_from_qstring(folder);
    // A relative XDG variable is not to be taken (Qt passes it on): the home's folder instead.
    const QByteArray home = qgetenv("HOME");
    return home.startsWith('/') ? path_from_qstring(QString::fromLocal8Bit(home) + under_home) : std::string();
}
} // namespace

std::string user_config_folder() {
    return standard_folder(QStandardPaths::GenericConfigLocation, "XDG_CONFIG_HOME", "/.config");
}

std::string user_data_folder() {
    return standard_folder(QStandardPaths::GenericDataLocation, "XDG_DATA_HOME", "/.local/share");
}

std::string executable_folder() {
    if (QCoreApplication::instance()) return path_from_qstring(QCoreApplication::applicationDirPath());
    return path_from_qstring(QDir::currentPath());
}
