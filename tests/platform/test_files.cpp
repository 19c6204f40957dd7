// Replacing a file: the old one stays whole unless every byte of the new one reached the disk.
#include "test_support.h"

#include "platform/choosers.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

byte_buffer filled(std::size_t size, std::uint8_t value) {
    return byte_buffer(size, value);
}

// Nothing but the file itself in its folder: no temporary file left behind.
void expect_only_file(const std::string& folder, const std::string& name) {
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromStdString(name)});
}

TEST(write_file_atomic_test, a_short_write_keeps_the_old_file_whole) {
    struct limit_case {
        const char* what;
        std::size_t size;
        long long limit;
    };
    // Small files are written in one piece, large ones in many; a limit of 0 lets nothing in.
    const limit_case cases[] = {
        {"small file", 300, 100}, {"large file", 100000, 70000}, {"no room at all", 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = make_temp_folder();
        const std::string path = folder + "/GAME.OPS";
        const byte_buffer old_bytes = filled(50, 'o');
        ASSERT_TRUE(write_file_atomic(path, old_bytes));
        const byte_buffer new_bytes = filled(c.size, 'n');
        EXPECT_EQ(
            run_with_file_size_limit(c.limit, [&] { return write_file_atomic(path, new_bytes) ? 1 : 0; }), 0);
        EXPECT_EQ(read_whole_file(path), old_bytes);
        expect_only_file(folder, "GAME.OPS");
        // With room enough the same write goes through.
        EXPECT_EQ(run_with_file_size_limit(static_cast<long long>(c.size),
                                           [&] { return write_file_atomic(path, new_bytes) ? 1 : 0; }),
                  1);
        EXPECT_EQ(read_whole_file(path), new_bytes);
        expect_only_file(folder, "GAME.OPS");
    }
}

TEST(write_file_atomic_test, failures_leave_the_old_file_and_nothing_else) {
    const std::string folder = make_temp_folder();
    const std::string path = folder + "/MAP.MAP";
    const byte_buffer old_bytes = filled(20, 'o');
    ASSERT_TRUE(write_file_atomic(path, old_bytes));

    set_write_failure_after(7);
    EXPECT_FALSE(write_file_atomic(path, filled(20, 'n')));
    set_write_failure_after(-1);
    EXPECT_EQ(read_whole_file(path), old_bytes);
    expect_only_file(folder, "MAP.MAP");

    EXPECT_FALSE(write_file_atomic(folder + "/no such folder/MAP.MAP", old_bytes));
    // A folder in the file's place is not replaced.
    ASSERT_TRUE(make_folder(folder + "/A.OPS"));
    EXPECT_FALSE(write_file_atomic(folder + "/A.OPS", old_bytes));
    EXPECT_TRUE(path_is_folder(folder + "/A.OPS"));
}

TEST(write_file_atomic_test, temporaries_left_by_a_killed_writer_go_with_the_next_write) {
    const std::string folder = make_temp_folder();
    const std::string game = folder + "/War [1].OPS";
    const byte_buffer bytes = {1, 2, 3};
    // Left by writers that were killed (one before it held its file), one still held by a writer
    // at work, and the user's own files beside the game, which no save may touch.
    const std::vector<std::string> stale = {game + ".zel-tmp-a1B2c3", game + ".zel-tmp-Zz09yy~"};
    const std::string held = game + ".zel-tmp-Zz9Yy8";
    const std::vector<std::string> users = {game + ".a1B2c3",
                                            game + ".backup",
                                            game + ".backup1",
                                            game + ".before-turn3",
                                            game + ".BAK",
                                            game + ".a1B2c",
                                            game + ".zel-tmp-a1B2c",
                                            game + ".zel-tmp-a1B2c34",
                                            game + ".zel-tmp-a1-2c3",
                                            game + ".ZEL-TMP-a1B2c3",
                                            game + ".zel-tmp-a1B2c3.old",
                                            folder + "/War [1].OPSX.zel-tmp-a1B2c3",
                                            folder + "/War [1](BACKUP).OPS",
                                            game + ".kept-12-1",
                                            folder + "/war [1].ops.zel-tmp-a1B2c3"};
    for (const std::string& p : stale)
        ASSERT_TRUE(write_file_atomic(p, bytes));
    ASSERT_TRUE(write_file_atomic(held, bytes));
    for (const std::string& p : users)
        ASSERT_TRUE(write_file_atomic(p, bytes));
    const int lock = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    for (int save = 0; save < 3; ++save)
        ASSERT_TRUE(write_file_atomic(game, bytes));
    for (const std::string& p : stale)
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(p))) << p;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(held))) << "a writer at work keeps its file";
    for (const std::string& p : users)
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(p))) << p;
    ::close(lock);
}

TEST(write_file_atomic_test, a_link_stays_a_link_to_the_new_contents) {
    const std::string folder = make_temp_folder();
    const std::string real = folder + "/real.OPS", link = folder + "/link.OPS";
    ASSERT_TRUE(write_file_atomic(real, filled(5, 'o')));
    ASSERT_TRUE(QFile::link(QString::fromStdString(real), QString::fromStdString(link)));
    ASSERT_TRUE(write_file_atomic(link, filled(8, 'n')));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
    EXPECT_EQ(read_whole_file(real), filled(8, 'n'));
}

TEST(write_file_atomic_test, two_processes_saving_one_file_in_turns_never_fail_and_leave_it_whole) {
    const std::string folder = make_temp_folder();
    const std::string game = folder + "/Shared.OPS";
    const byte_buffer first = filled(3000, 0xA1), second = filled(5000, 0xB2);
    ASSERT_TRUE(write_file_atomic(game, first));
    // Each writer saves in a loop; the other's clean-up of stale temporaries runs at each of its
    // saves, at every moment of this one's.
    auto writer = [&game](const byte_buffer& bytes) {
        return [&game, &bytes] {
            int failed = 0;
            for (int i = 0; i < 600; ++i)
                failed += write_file_atomic(game, bytes) ? 0 : 1;
            return failed == 0 ? 0 : 1;
        };
    };
    const pid_t a = fork_for_test();
    if (a == 0) _exit(writer(first)());
    const int b_code = run_with_time_limit(120, writer(second));
    int a_status = 0;
    ASSERT_EQ(::waitpid(a, &a_status, 0), a);
    EXPECT_TRUE(WIFEXITED(a_status) && WEXITSTATUS(a_status) == 0) << "a save of the first writer failed";
    EXPECT_EQ(b_code, 0) << "a save of the second writer failed";
    const auto now = read_whole_file(game);
    ASSERT_TRUE(now);
    EXPECT_TRUE(*now == first || *now == second);
    expect_only_file(folder, "Shared.OPS");
}

// One folder has many names: a link to it, a path through "..", a trailing slash. Held under one,
// it is held under every other at once within this program, and another copy of the program
// finds it held whatever name it uses.
TEST(folder_write_lock_test, a_folder_is_one_folder_under_every_name) {
    const std::string base = make_temp_folder();
    const std::string folder = base + "/Games";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/sub")));
    ASSERT_EQ(::symlink(folder.c_str(), (base + "/Linked").c_str()), 0);
    const std::string names[] = {folder, base + "/Linked", folder + "/sub/..", folder + "/", base + "/./Games"};
    int waits = 0;
    folder_lock_wait_hook = [&waits] { ++waits; };
    for (const std::string& first : names) {
        SCOPED_TRACE(first);
        folder_write_lock held(first);
        ASSERT_TRUE(held.held());
        for (const std::string& other : names) {
            SCOPED_TRACE(other);
            folder_write_lock again(other);
            EXPECT_TRUE(again.held());
            EXPECT_FALSE(again.busy());
        }
        EXPECT_EQ(waits, 0) << "this program never waits on itself";
        // Another copy of the program, under another name, finds it held. (A forked child shares
        // this program's open folder, so it asks the file system itself.)
        const std::string theirs = first == names[1] ? names[2] : names[1];
        const int code = run_with_time_limit(30, [&theirs] {
            const int fd = ::open(theirs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << "another copy found the folder free";
    }
    folder_lock_wait_hook = nullptr;
    // Let go under every name, it is free again.
    const int code = run_with_time_limit(30, [&names] {
        const int fd = ::open(names[1].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

// A name found in a folder, not chosen by the user, may be a pipe: looking at it never waits for a
// writer that never comes. Each look runs in a child under a time limit, and a pipe is never taken
// for a file of ours.
TEST(found_names_test, a_pipe_under_a_name_the_program_looks_for_never_hangs_it) {
    const std::string folder = make_temp_folder();
    const std::string game = folder + "/Game.OPS";
    ASSERT_TRUE(write_file_atomic(game, filled(100, 0x11)));
    struct row {
        const char* what;
        std::function<std::string()> pipe; // where the pipe goes, once what it needs is there
        std::function<bool()> look;        // true when all went as it should
    };
    const row rows[] = {
        {"a command record's name", [&folder] { return folder + "/.zel2-command-abc123"; },
         [&folder] { return commands_left_in(folder).empty(); }},
        {"a kept copy's name that a stopped command's record names",
         [&game] {
             std::string name;
             if (auto kept = kept_file::keep(game)) name = kept->name(); // left as by a stop
             ::unlink(name.c_str());
             return name;
         },
         [&folder] { return commands_left_in(folder).empty(); }},
        {"a pointer's name", [&folder] { return folder + "/.zel2-pointer-abc123"; },
         [&folder] { return commands_left_in(folder).empty(); }},
        {"a left temporary's name", [&game] { return game + ".zel-tmp-abc123"; },
         [&game] { return write_file_atomic(game, filled(50, 0x22)); }},
        {"a file the user chose", [&folder] { return folder + "/Chosen.OPS"; },
         [&folder] { return !chosen_file_is_held_open(folder + "/Chosen.OPS", false); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string pipe = r.pipe();
        ASSERT_FALSE(pipe.empty());
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const int code = run_with_time_limit(20, [&r] { return r.look() ? 0 : 1; });
        EXPECT_EQ(code, 0) << (code < 0 ? "it hung" : "a pipe was taken for a file");
        ::unlink(pipe.c_str());
    }
}

// A name in a folder that looks like a pointer to a command's record in another folder is
// followed, and removed once its record is gone, only when it is one: a file of the user's with
// other bytes, one naming a file that is no record, a link to a pointer, stay as they are.
TEST(command_record_test, only_a_pointer_of_ours_is_followed_or_removed) {
    const std::string folder = make_temp_folder(), other = make_temp_folder();
    const std::string gone = other + "/.zel2-command-gone12";
    const auto pointer = [](const std::string& record) { return "ZEL2 command pointer 1\n" + record + "\n"; };
    const struct {
        const char* what;
        std::string bytes; // empty: a link to a pointer of ours
        bool removed;
    } rows[] = {
        {"a pointer whose record is gone", pointer(gone), true},
        {"a pointer whose record is gone, spelt through ..", pointer(other + "/../" + file_name_of(other) + "/.zel2-command-gone12"), true},
        {"the user's own text", "my notes\n", false},
        {"a pointer cut short", "ZEL2 command pointer 1\n" + gone, false},
        {"a pointer naming a file that is no record", pointer(other + "/Game.OPS"), false},
        {"a pointer naming a relative path", pointer(".zel2-command-gone12"), false},
        {"a link to a pointer of ours", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = folder + "/.zel2-pointer-abc123";
        if (row.bytes.empty()) {
            const std::string real = other + "/real-pointer";
            const std::string text = pointer(gone);
            ASSERT_TRUE(write_file_atomic(real, byte_buffer(text.begin(), text.end())));
            ASSERT_EQ(::symlink(real.c_str(), name.c_str()), 0);
        } else {
            ASSERT_TRUE(write_file_atomic(name, byte_buffer(row.bytes.begin(), row.bytes.end())));
        }
        EXPECT_TRUE(commands_left_in(folder).empty());
        struct stat st {};
        EXPECT_EQ(::lstat(name.c_str(), &st) != 0, row.removed);
        ::unlink(name.c_str());
    }
    // A stopped command's record with nothing to offer, settled from its own folder, takes along
    // the pointer that names it, however the pointer spells its folder.
    const std::string record = other + "/.zel2-command-settle", name = folder + "/.zel2-pointer-xyz789";
    const std::string record_text = "ZEL2 command record 1\npointer\t" + name + "\n";
    const std::string pointer_text = pointer(other + "/../" + file_name_of(other) + "/.zel2-command-settle");
    ASSERT_TRUE(write_file_atomic(record, byte_buffer(record_text.begin(), record_text.end())));
    ASSERT_TRUE(write_file_atomic(name, byte_buffer(pointer_text.begin(), pointer_text.end())));
    EXPECT_TRUE(commands_left_in(other).empty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(record)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(name)));
}
// A link may lead to a folder whose name holds a line break, which a record's lines cannot hold:
// the file behind it is not kept (so the command does not write it), and nothing of the
// program's is left in either folder.
TEST(command_record_test, a_file_whose_name_a_record_cannot_hold_is_not_kept) {
    const std::string base = make_temp_folder(), odd = base + "/line\nbreak", plain = base + "/plain";
    ASSERT_TRUE(make_folder(odd));
    ASSERT_TRUE(make_folder(plain));
    {
        QFile file(QString::fromStdString(odd + "/Game.OPS"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("old", 3), 3);
    }
    ASSERT_EQ(::symlink((odd + "/Game.OPS").c_str(), (plain + "/Game.OPS").c_str()), 0);
    EXPECT_FALSE(kept_file::keep(plain + "/Game.OPS"));
    QFile file(QString::fromStdString(odd + "/Game.OPS"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(QString::fromStdString(odd)).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
    EXPECT_EQ(list_files(plain, "*").size(), 1u);
    EXPECT_TRUE(commands_left_in(plain).empty());
    // The same for a command whose record stands in such a folder: no pointer could name it.
    ASSERT_TRUE(write_file_atomic(plain + "/Map.MAP", byte_buffer{'m'}));
    auto record = command_record::make(odd);
    ASSERT_TRUE(record);
    EXPECT_FALSE(kept_file::keep(plain + "/Map.MAP", record));
    record.reset();
    EXPECT_EQ(list_files(plain, "*").size(), 2u);
    EXPECT_EQ(QDir(QString::fromStdString(odd)).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}
} // namespace

// Where the file system has no hard links the kept file is a copy. A run stopped after keeping it
// leaves it to be offered, whole; a run stopped in the middle of the copy leaves nothing that is
// offered, and the file itself as it was.
TEST(kept_file_test, a_kept_copy_is_offered_only_when_it_is_whole) {
    const struct {
        const char* name;
        int stop_after_blocks; // -1: not in the copy
        bool offered;
    } cases[] = {{"stopped after the file was kept", -1, true},
                 {"stopped after the first block of the copy", 1, false},
                 {"stopped after the last block of the copy", 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = make_temp_folder();
        const std::string kept_for = folder + "/Game.OPS";
        byte_buffer bytes(4 * 65536 - 100);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        ASSERT_TRUE(write_file_atomic(kept_for, bytes));
        const pid_t child = fork_for_test();
        if (child == 0) {
            keep_by_copy = true;
            int blocks = 0;
            kept_copy_step_hook = [&blocks, &c] {
                if (++blocks == c.stop_after_blocks) _exit(0);
            };
            auto kept = kept_file::keep(kept_for);
            // The command writes the file, then stops: the kept name stays, nobody settles it.
            _exit(kept && write_file_atomic(kept_for, byte_buffer{'n', 'e', 'w'}) ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const auto left = commands_left_in(folder);
        ASSERT_EQ(left.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            ASSERT_EQ(left[0].files.size(), 1u);
            EXPECT_EQ(left[0].files[0].target, kept_for);
            EXPECT_TRUE(read_whole_file(left[0].files[0].name) == bytes) << "the kept copy is not the whole file";
        } else {
            EXPECT_EQ(list_files(folder, "*").size(), 1u)
                << "a part of the copy or the record is left";
            EXPECT_TRUE(read_whole_file(kept_for) == bytes);
        }
    }
}
