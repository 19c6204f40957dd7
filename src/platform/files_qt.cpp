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

// Writes all `n` bytes, as many calls as it takes; false with errno (ENOSPC for a write of nothing).
bool write_whole(int fd, const void* data, std::size_t n) {
    const auto* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; done < n;) {
        const ssize_t w = ::write(fd, bytes + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return true;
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
    if (!write_whole(fd_, bytes.data(), allowed)) return fail();
    if (allowed != size) {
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

bool same_place(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (stat_path(a, sa) && stat_path(b, sb)) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return absolute_path_of(a) == absolute_path_of(b);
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
// Kept names are the file's name, ".zel-kept-" and six letters or digits.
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

bool is_kept_name_of(const std::string& kept, const std::string& target) {
    const std::string head = target + kept_infix;
    if (kept.size() != head.size() + kept_tail_length || kept.compare(0, head.size(), head) != 0) return false;
    return std::all_of(kept.begin() + static_cast<std::ptrdiff_t>(head.size()), kept.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A command's record: its first line, then a line as each file is kept ("+", the kept name, the
// file it stands for and its fingerprint, each after a tab) and as each is settled ("-" and the
// kept name), and a line naming each pointer to it before that pointer is made ("pointer" and the
// pointer's full path). Only what such a record names is ever put back or removed.
constexpr char record_prefix[] = ".zel2-command-";
constexpr char record_head[] = "ZEL2 command record 1";
// A pointer to a record in another folder: its first line, then the record's full path.
constexpr char pointer_prefix[] = ".zel2-pointer-";
constexpr char pointer_head[] = "ZEL2 command pointer 1";
constexpr off_t pointer_max_bytes = 1 << 14;
// A record is a few lines a file; anything longer is not one.
constexpr off_t record_max_bytes = 1 << 20;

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

bool write_whole(int fd, const std::string& text) {
    return write_whole(fd, text.data(), text.size());
}

// The files a record's text holds as kept and not settled; nullopt when the text is no record.
std::optional<std::vector<left_kept_file>> live_files_in(const std::string& text, std::string* command = nullptr,
                                                        bool* done = nullptr,
                                                        std::vector<std::string>* pointers = nullptr) {
    if (text.rfind(std::string(record_head) + "\n", 0) != 0) return std::nullopt;
    std::vector<left_kept_file> live;
    std::size_t at = std::strlen(record_head) + 1;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break; // a line cut short is no line
        std::vector<std::string> fields;
        for (std::size_t from = at;;) {
            const std::size_t tab = text.find('\t', from);
            if (tab == std::string::npos || tab > end) {
                fields.push_back(text.substr(from, end - from));
                break;
            }
            fields.push_back(text.substr(from, tab - from));
            from = tab + 1;
        }
        at = end + 1;
        if ((fields.size() == 4 || fields.size() == 5) && fields[0] == "+" && !fields[2].empty() &&
            fields[2][0] == '/' && is_kept_name_of(fields[1], fields[2]) && usable(fields[1]))
            live.push_back({fields[1], fields[2], fields[3], fields.size() == 5 ? fields[4] : std::string()});
        else if (fields.size() == 2 && fields[0] == "command" && command)
            *command = fields[1];
        else if (fields.size() == 1 && fields[0] == "done" && done)
            *done = true;
        else if (fields.size() == 2 && fields[0] == "pointer" && pointers)
            pointers->push_back(fields[1]);
        else if (fields.size() == 2 && fields[0] == "-")
            live.erase(std::remove_if(live.begin(), live.end(), [&](const left_kept_file& f) { return f.name == fields[1]; }),
                       live.end());
    }
    return live;
}

// The fingerprint of what an open file holds from its start.
std::string fingerprint_of_fd(int fd) {
    fingerprinter f;
    std::vector<std::uint8_t> piece(1 << 16);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, piece.data(), piece.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "unreadable";
        if (n == 0) break;
        f.add(piece.data(), static_cast<std::size_t>(n));
        at += n;
    }
    return f.text();
}

// A regular file of ours under `path` (no link, pipe or device), opened to read; -1 else.
int open_regular(const std::string& path, int flags = O_RDONLY) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

void record_step() {
    if (command_record_step_hook) command_record_step_hook();
}

std::string pointer_text(const std::string& record) {
    return std::string(pointer_head) + "\n" + record + "\n";
}

// The record a pointer of the user's own names, when the pointer is one (its record may be gone).
std::optional<std::string> record_pointed_at(const std::string& pointer) {
    const int fd = open_regular(pointer);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && st.st_size <= pointer_max_bytes)
        text = whole_text_of(fd);
    ::close(fd);
    const std::string head = std::string(pointer_head) + "\n";
    if (text.size() <= head.size() + 1 || text.compare(0, head.size(), head) != 0 || text.back() != '\n')
        return std::nullopt;
    const std::string record = text.substr(head.size(), text.size() - head.size() - 1);
    if (!usable(record) || record[0] != '/' || file_name_of(record).rfind(record_prefix, 0) != 0) return std::nullopt;
    return record;
}

// Removes a pointer that names `record`, however its folder is spelt (a name that is anything else
// stays).
void remove_pointer(const std::string& pointer, const std::string& record) {
    const auto named = record_pointed_at(pointer);
    if (named && file_name_of(*named) == file_name_of(record) && same_place(folder_of(*named), folder_of(record)))
        ::unlink(pointer.c_str());
    record_step();
}
} // namespace

std::function<void()> command_record_step_hook;

void fingerprinter::add(const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        hash_ ^= bytes[i];
        hash_ *= 1099511628211ULL;
    }
    size_ += n;
}

std::string fingerprinter::text() const {
    char out[48];
    std::snprintf(out, sizeof out, "%016llx-%llu", static_cast<unsigned long long>(hash_),
                  static_cast<unsigned long long>(size_));
    return out;
}

std::string fingerprint_of_file(const std::string& path) {
    const int fd = open_regular(path);
    if (fd < 0) return errno == ENOENT ? "none" : "unreadable";
    const std::string text = fingerprint_of_fd(fd);
    ::close(fd);
    return text;
}

std::shared_ptr<command_record> command_record::make(const std::string& folder, const std::string& command) {
    const std::string base = (folder.empty() ? std::string(".") : folder) + "/" + record_prefix;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = absolute_path_of(base + random_tail());
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            failed_with(errno);
            return nullptr;
        }
        // Held while the command runs: a record nobody holds is one of a command that stopped.
        const bool named = !command.empty() && usable(command) && command.find('\t') == std::string::npos;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
            !write_whole(fd, std::string(record_head) + "\n" + (named ? "command\t" + command + "\n" : ""))) {
            const int error = errno;
            ::close(fd);
            ::unlink(path.c_str());
            failed_with(error);
            return nullptr;
        }
        record_step();
        return std::shared_ptr<command_record>(new command_record(path, fd));
    }
    failed_with(EEXIST);
    return nullptr;
}

command_record::~command_record() {
    // Nothing left to come back to: the record goes, and with it every trace of the command (the
    // pointers after it: one left by a stop in between names a record that is gone, and goes when
    // it is found).
    if (live_ <= 0 && ::unlink(path_.c_str()) == 0) {
        record_step();
        for (const std::string& pointer : pointers_)
            remove_pointer(pointer, path_);
    }
    if (fd_ >= 0) ::close(fd_);
}

bool command_record::point_from(const std::string& folder) {
    if (same_place(folder, folder_of(path_))) return true;
    for (const std::string& pointer : pointers_)
        if (same_place(folder_of(pointer), folder)) return true;
    if (!usable(path_)) return failed_with(EINVAL); // a pointer could not name it
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string pointer = absolute_path_of(join_path(folder, pointer_prefix + random_tail()));
        // Named in the record before it is made, so that the record's end takes it along.
        if (!write_whole(fd_, "pointer\t" + pointer + "\n") || ::fsync(fd_) != 0) return failed_with(errno);
        record_step();
        const int fd = ::open(pointer.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return failed_with(errno);
        }
        if (!write_whole(fd, pointer_text(path_)) || ::fsync(fd) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(pointer.c_str());
            return failed_with(error);
        }
        if (::close(fd) != 0) {
            const int error = errno;
            ::unlink(pointer.c_str());
            return failed_with(error);
        }
        pointers_.push_back(pointer);
        record_step();
        return true;
    }
    return failed_with(EEXIST);
}

bool command_record::add(const std::string& kept, const std::string& target, const std::string& fingerprint,
                         const std::string& coming) {
    // A name the record's lines cannot hold (a link may lead to a folder named with a line break)
    // would be kept where no later run finds it: such a file is not kept.
    if (!usable(kept) || !usable(target)) return failed_with(EINVAL);
    if (!point_from(folder_of(kept))) return false;
    // Down on disk before the kept name is made, so that a stop right after finds it named.
    const std::string line = "+\t" + kept + "\t" + target + "\t" + fingerprint + (coming.empty() ? "" : "\t" + coming);
    if (!write_whole(fd_, line + "\n") || ::fsync(fd_) != 0)
        return failed_with(errno);
    ++live_;
    record_step();
    return true;
}

bool command_record::mark_done() {
    // On disk before the first kept copy goes: a stop from here on is a command that went through.
    return (write_whole(fd_, "done\n") && ::fsync(fd_) == 0) || failed_with(errno);
}

void command_record::settle(const std::string& kept) {
    write_whole(fd_, "-\t" + kept + "\n");
    --live_;
}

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

std::unique_ptr<kept_file> kept_file::keep(const std::string& path, std::shared_ptr<command_record> record,
                                           const std::string& coming) {
    if (!usable(path)) {
        failed_with(ENOENT);
        return nullptr;
    }
    // A link keeps being a link: the file it names is the one a writer replaces, so that is kept.
    std::string target = absolute_path_of(path);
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
    // A file kept on its own is a command of its own, recorded beside the name it was kept by.
    if (!record) record = command_record::make(folder_of(path));
    if (!record) {
        const std::string why = last_file_error();
        ::close(fd);
        file_error_text = why;
        return nullptr;
    }
    const std::string fingerprint = fingerprint_of_fd(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = target + kept_infix + random_tail();
        if (::access(name.c_str(), F_OK) == 0 || errno != ENOENT) continue; // taken: another tail
        // Recorded before it exists, so that a stop right after leaves it known as kept.
        if (!record->add(name, target, fingerprint, coming)) {
            const std::string why = last_file_error();
            ::close(fd);
            file_error_text = why;
            return nullptr;
        }
        // A second link to the file; a name that is taken (by anything) is never replaced.
        if (!keep_by_copy && ::link(target.c_str(), name.c_str()) == 0)
            return std::unique_ptr<kept_file>(new kept_file(target, name, fd, record));
        const int error = keep_by_copy ? EPERM : errno;
        if (error != EPERM && error != EOPNOTSUPP && error != ENOTSUP && error != EMLINK) {
            // Not made: the name recorded is not this program's (a file that stands there is
            // never taken for a kept one).
            record->settle(name);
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
            record->settle(name);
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
            if (!write_whole(copy, buffer, static_cast<std::size_t>(n))) {
                whole = false;
                break;
            }
            if (kept_copy_step_hook) kept_copy_step_hook();
        }
        errno = 0;
        if (!whole || ::fsync(copy) != 0 || !rename_without_replacing(part, name)) {
            const int e = errno ? errno : EIO;
            ::close(copy);
            ::unlink(part.c_str());
            record->settle(name);
            ::close(fd);
            if (e == EEXIST) continue;
            failed_with(e);
            return nullptr;
        }
        ::close(fd);
        return std::unique_ptr<kept_file>(new kept_file(target, name, copy, record));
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
    settle_keeping_name();
    return true;
}

void kept_file::settle_keeping_name() {
    if (settled_) return;
    settled_ = true;
    record_->settle(name_);
}

bool kept_file::drop() {
    if (settled_) return true;
    // Only the name that is still this kept file.
    struct stat held {}, named{};
    if (::fstat(fd_, &held) != 0 || ::lstat(name_.c_str(), &named) != 0) return failed_with(errno);
    if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return failed_with(ESTALE);
    if (::unlink(name_.c_str()) != 0) return failed_with(errno);
    settle_keeping_name();
    return true;
}

namespace {
// A record of a command that stopped, opened and held (nobody else holds it); -1 else.
int hold_left_record(const std::string& path) {
    const int fd = open_regular(path, O_RDWR);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || st.st_size > record_max_bytes ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the kept copy still stands as it was kept.
bool still_as_kept(const left_kept_file& f) {
    return fingerprint_of_file(f.name) == f.fingerprint;
}
} // namespace

std::vector<left_command> commands_left_in(const std::string& folder) {
    std::vector<left_command> left;
    const QDir dir(q(folder.empty() ? std::string(".") : folder));
    const auto entries = [&dir](const char* prefix) {
        std::vector<std::string> paths;
        for (const QString& entry : dir.entryList({QString::fromLatin1(prefix) + "*"},
                                                  QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            paths.push_back(path_from_qstring(dir.absoluteFilePath(entry)));
        return paths;
    };
    // The records in the folder, then those in other folders that pointers here name, each once.
    std::vector<std::string> records = entries(record_prefix);
    for (const std::string& pointer : entries(pointer_prefix)) {
        const auto record = record_pointed_at(pointer);
        if (!record) continue; // not a pointer of ours
        struct stat st {};
        if (::lstat(record->c_str(), &st) != 0) {
            if (errno == ENOENT) remove_pointer(pointer, *record); // its command ended
            continue;
        }
        if (std::none_of(records.begin(), records.end(), [&](const std::string& r) { return same_place(r, *record); }))
            records.push_back(*record);
    }
    for (const std::string& path : records) {
        const int fd = hold_left_record(path);
        if (fd < 0) continue; // not a record, or its command still runs
        left_command command{path, {}, false, {}};
        bool done = false;
        const auto live = live_files_in(whole_text_of(fd), &command.command, &done);
        bool all_old = true, all_as_meant = true, some_old = false;
        if (live)
            for (const left_kept_file& f : *live) {
                if (!still_as_kept(f)) continue;
                command.files.push_back(f);
                const std::string now = fingerprint_of_file(f.target);
                const bool old = now == f.fingerprint;
                all_old = all_old && old;
                some_old = some_old || old;
                all_as_meant = all_as_meant && !f.coming.empty() && now == f.coming;
            }
        ::close(fd);
        if (!live) continue;
        // Nothing to put back (the command stopped before it kept a file whole, or before it
        // changed one), or every file as the command meant it: the record and what it names go
        // without a word.
        if (command.files.empty() || all_old || all_as_meant || done) {
            settle_left_command(command);
            continue;
        }
        command.part_done = some_old;
        left.push_back(std::move(command));
    }
    return left;
}

bool settle_left_command(const left_command& command) {
    const int fd = hold_left_record(command.record);
    if (fd < 0) {
        file_error_text = "another copy of the program holds it";
        return false;
    }
    std::vector<std::string> pointers;
    const auto live = live_files_in(whole_text_of(fd), nullptr, nullptr, &pointers);
    bool ok = true;
    std::string why;
    if (live)
        for (const left_kept_file& f : *live) {
            // A copy cut short, then the kept copy itself when it is still the one kept.
            const std::string part = f.name + ".part";
            const int part_fd = open_regular(part);
            if (part_fd >= 0) {
                ::close(part_fd);
                ::unlink(part.c_str());
            }
            if (still_as_kept(f) && ::unlink(f.name.c_str()) != 0) {
                ok = false;
                why = std::strerror(errno);
            }
        }
    if (ok && ::unlink(command.record.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok) {
        record_step();
        for (const std::string& pointer : pointers)
            remove_pointer(pointer, command.record);
    }
    ::close(fd);
    if (!ok) file_error_text = why;
    return ok;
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
