// File helpers shared by every reader and writer. Paths are the file system's own text (UTF-8).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using byte_buffer = std::vector<std::uint8_t>;

// The longest path the file system takes (its PATH_MAX less the closing 0): stored paths are
// read back up to this length, and a longer one is never written.
constexpr std::size_t max_path_bytes = 4095;

// The largest file any reader takes in.
constexpr unsigned long long max_file_bytes = 1ULL << 30;

// The whole file, or nullopt when it cannot be opened or read, is no regular file (a pipe, a
// device, a folder) or is larger than max_file_bytes.
std::optional<byte_buffer> read_whole_file(const std::string& path);

// Writes the whole file beside the old one and replaces it only when every byte was written,
// so a failed save never destroys the previous file. False on any failure.
bool write_file_atomic(const std::string& path, const byte_buffer& bytes);

// One replacement of a file, for writers that cannot hand over all the bytes at once (a printer
// writing a file by name): the new file is made beside the target (the target's permissions,
// locked while this process holds it) and takes the target's place only on commit(); dropped
// without commit, it is removed. Temporaries of the same target that no process holds any more
// (left by a program that was killed) are removed when a new one is made.
class file_replacement {
public:
    explicit file_replacement(const std::string& target);
    ~file_replacement();
    file_replacement(const file_replacement&) = delete;
    file_replacement& operator=(const file_replacement&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Where the new bytes go until the commit.
    const std::string& temp_path() const { return temp_; }
    bool write(const byte_buffer& bytes);
    // Whether the new file, as written so far by anyone, ends with `text` (before any trailing
    // white space): how a file written by another's hand is known to be whole.
    bool ends_with(const std::string& text) const;
    // Puts the whole new file on the disk and in the target's place; false (the old file whole,
    // the temporary removed, last_file_error() saying why) on any failure.
    bool commit();

private:
    bool fail();
    void remove_stale_temporaries() const;
    std::string target_, temp_;
    int fd_ = -1;
    bool committed_ = false;
};

// Why the last read, write or copy of a file failed, in the system's words ("No space left on
// device"); empty before any failure.
std::string last_file_error();

// What tells one version of a file from another: a file replaced or written since gives another
// stamp. A missing file has the empty stamp.
struct file_stamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0, modified_ns = 0;
    bool operator==(const file_stamp&) const = default;
};
file_stamp stamp_of_file(const std::string& path);

// Tests: told of every read_whole_file, by path (nullptr: nobody).
void set_file_read_observer(std::function<void(const std::string& path)> observer);

// Tests: make the next write_file_atomic calls fail after `bytes_ok` bytes (-1 = never fail).
void set_write_failure_after(long long bytes_ok);

// Turns a stored Windows path ("C:\GAMES\X.MAP") into a local one: separators translated,
// drive dropped. A relative path stays relative.
std::string translate_stored_path(const std::string& stored);

// Finds an existing file whatever the letter case of each part of the path; the path is first
// translated as above. Returns the real path, or nullopt when nothing matches.
std::optional<std::string> find_file_case_blind(const std::string& path);

// A file named by a link stored in another file: translated as above; a relative link is taken
// from `holder_folder`, the folder of the file that holds it (never from the current folder).
std::optional<std::string> find_linked_file(const std::string& stored, const std::string& holder_folder);

bool path_is_readable_file(const std::string& path);
bool path_is_folder(const std::string& path);
bool make_folder(const std::string& path);
bool copy_file_replacing(const std::string& from, const std::string& to);
bool remove_file(const std::string& path);
// Removes a name this program made; true also when nothing stands there (any more), else false
// with the reason.
bool remove_name_if_there(const std::string& path);
// A fingerprint of bytes (FNV-1a and the length), to tell versions of a file apart.
class fingerprinter {
public:
    void add(const std::uint8_t* bytes, std::size_t n);
    std::string text() const;

private:
    std::uint64_t hash_ = 1469598103934665603ULL, size_ = 0;
};
// A file's fingerprint, read in pieces; "none" when there is no file of that name, "unreadable"
// when it is no regular file or cannot be read to its end.
std::string fingerprint_of_file(const std::string& path);

// The record on disk of one command that keeps files while it may replace them: a file of its own
// in the folder of the first file it keeps, naming each kept copy, the file it stands for (full
// paths, so that a link's file in another folder is found) and its fingerprint, each noted before
// the copy is made. Every other folder it keeps a file in gets a pointer to it, made (and named in
// the record) before the first copy there, so that the folder of any file it changed finds it.
// The command holds it while it runs; it goes with its last holder when every kept file is
// settled, and its pointers after it. A record nobody holds is a command that stopped (see
// commands_left_in).
class command_record {
public:
    // A new record in `folder` of the `command` (its name as the user knows it, when given);
    // nullptr, with the reason in last_file_error(), when none can be made.
    static std::shared_ptr<command_record> make(const std::string& folder, const std::string& command = {});
    ~command_record();
    command_record(const command_record&) = delete;
    command_record& operator=(const command_record&) = delete;
    const std::string& path() const { return path_; }
    // Notes a kept copy about to be made, on disk before it returns, with the fingerprint of what
    // the command means to put in its file's place when it knows it; false with the reason.
    bool add(const std::string& kept, const std::string& target, const std::string& fingerprint,
             const std::string& coming = {});
    // The command went through: its kept copies are not wanted back (said before they go, so that
    // a stop while they go leaves nothing to offer); false with the reason.
    bool mark_done();
    // A kept copy that is no longer to come back (put back, dropped, or never made).
    void settle(const std::string& kept);

private:
    command_record(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    // A pointer to this record in `folder` unless it is the record's own or has one already.
    bool point_from(const std::string& folder);
    std::string path_;
    int fd_ = -1;
    int live_ = 0;
    std::vector<std::string> pointers_;
};
// Tests: called after each step a command's record takes on disk (made, a line written, a pointer
// made or removed, the record removed).
extern std::function<void()> command_record_step_hook;

// A file kept as it stands under a second name while a command that may replace it is under way,
// so that it can be put back: beside it, "<name>.zel-kept-" and six letters or digits (a second
// link to the same file where the file system allows, else a copy), a name no file had before,
// noted in the command's record first. Another copy of the program holding the same file keeps it
// from being kept here until it lets go.
class kept_file {
public:
    // Keeps the file at `path` (through a link, the file the link names) in the command's
    // `record` (a record of its own when none is given), with the fingerprint of what is `coming`
    // in its place when known; nullptr, with the reason in last_file_error(), when it cannot be
    // kept.
    static std::unique_ptr<kept_file> keep(const std::string& path, std::shared_ptr<command_record> record = nullptr,
                                           const std::string& coming = {});
    // Lets go of the kept file; its name stays unless it was put back or dropped.
    ~kept_file();
    kept_file(const kept_file&) = delete;
    kept_file& operator=(const kept_file&) = delete;

    // The file kept (a link's own file) and the kept name, both full paths.
    const std::string& target() const { return target_; }
    const std::string& name() const { return name_; }
    // Puts the kept file back in the target's place in one step; false with the reason.
    bool put_back();
    // Removes the kept name (the file is not wanted back); false with the reason.
    bool drop();
    // The command went through though the kept name could not be removed: it stays on disk, no
    // longer offered as left by a stopped command.
    void settle_keeping_name();

private:
    kept_file(std::string target, std::string name, int fd, std::shared_ptr<command_record> record)
        : target_(std::move(target)), name_(std::move(name)), fd_(fd), record_(std::move(record)) {}
    std::string target_, name_;
    int fd_ = -1;
    std::shared_ptr<command_record> record_;
    bool settled_ = false;
};

// Tests: keep by a copy, as on a file system without hard links; called after each block of
// such a copy.
extern bool keep_by_copy;
extern std::function<void()> kept_copy_step_hook;

// A kept file a command's record names and that still stands as it was kept.
struct left_kept_file {
    std::string name;        // the kept name
    std::string target;      // the file it was kept for
    std::string fingerprint; // of the kept bytes
    std::string coming;      // of what the command meant to put in the file's place; empty: not known
};
// A command that stopped before it ended, as its record says (in the folder, or where a pointer in
// the folder names it; a pointer whose record is gone goes): nobody holds the
// record, and it names kept files that still stand as they were kept, some of whose files it
// changed. A record that names none, whose files all stand as they were kept or all as the
// command meant them, or whose command went through, is removed on the way (with the kept copies
// and any part of one it names).
struct left_command {
    std::string record;
    std::vector<left_kept_file> files;
    bool part_done; // some of its files stand as they were kept, some not: they may not fit
    std::string command; // its name, when its record gives one
};
std::vector<left_command> commands_left_in(const std::string& folder);
// Removes a left command's kept copies that still stand as kept, then its record, once no other
// copy of the program holds it; false with the reason.
bool settle_left_command(const left_command& command);
// Puts `from` in the place of `to` in one step (whatever stood there is replaced).
bool replace_file_by(const std::string& from, const std::string& to);
// Holds the writing of game files in one folder against other copies of the program while it
// lives: a save's check of its game file and the file's replacement are one step, and a board
// resize holds it from its check until both of its files are in place. Waits, under the busy
// cursor, up to folder_lock_wait_limit_ms for another copy to let go: busy() when it still holds
// it then (the reason in last_file_error()). A
// folder that cannot be opened is not held, and its files are written as they can be. Within this
// program it may be taken again while held.
constexpr int folder_lock_wait_limit_ms = 3000;
class folder_write_lock {
public:
    explicit folder_write_lock(const std::string& folder);
    ~folder_write_lock();
    folder_write_lock(const folder_write_lock&) = delete;
    folder_write_lock& operator=(const folder_write_lock&) = delete;
    bool held() const { return held_; }
    bool busy() const { return busy_; }

private:
    std::pair<unsigned long long, unsigned long long> key_{}; // the folder's device and inode
    bool held_ = false;
    bool busy_ = false;
};
// Tests: called when a folder's lock is found held by another copy, before waiting for it.
extern std::function<void()> folder_lock_wait_hook;

// Files of a folder matching a wildcard such as "*.IPX", ignoring letter case; names only.
std::vector<std::string> list_files(const std::string& folder, const std::string& pattern);

// Two names alike but for the letter case of their ASCII letters (file names and extensions
// from a system that ignores case).
bool equal_ignoring_case(const std::string& a, const std::string& b);

// Parts of a path, with '/' as separator.
std::string folder_of(const std::string& path);         // without the trailing separator
std::string file_name_of(const std::string& path);      // name with extension
std::string without_extension(const std::string& path); // the path with its extension cut off
std::string base_name_of(const std::string& path);      // name without folder and extension
std::string join_path(const std::string& folder, const std::string& name);

// The path made absolute against the process's current folder (unchanged when already absolute).
std::string absolute_path_of(const std::string& path);
// Whether two paths name one file or folder (through links, "..", another spelling): by device
// and inode where both stand, else by their absolute paths.
bool same_place(const std::string& a, const std::string& b);

// Makes the folder the process's current folder; false when it is empty or cannot be entered.
bool set_current_folder(const std::string& path);

// The user's home folder.
std::string home_folder();

// The user's folders for settings (${XDG_CONFIG_HOME:-~/.config}) and for data
// (${XDG_DATA_HOME:-~/.local/share}), as the desktop's rules give them; empty when the user has
// no home (HOME unset), never a shared or the current folder.
std::string user_config_folder();
std::string user_data_folder();

// The folder of the running executable.
std::string executable_folder();
