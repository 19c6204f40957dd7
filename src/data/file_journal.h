// The files one command writes, noted before each is written, so that a command that fails leaves
// every file as it stood: a file made where none stood is removed again, a file replaced takes
// back what stood there (kept under a second name meanwhile). A journal rolls back when it ends
// unless its command committed it. A part of a command done whole or not at all has a journal of
// its own inside the command's: committed, it hands what it noted to the outer one.
#pragma once

#include "platform/files.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class file_journal {
public:
    // A journal of its own, or a part inside `outer`'s.
    explicit file_journal(file_journal* outer = nullptr) : outer_(outer) {}
    // A journal of its own for the `command` the user knows by that name, its record on disk kept
    // in `record_folder` (by default the folder of the first file it keeps).
    explicit file_journal(std::string command, std::string record_folder = {})
        : command_(std::move(command)), record_folder_(std::move(record_folder)) {}
    ~file_journal();
    file_journal(const file_journal&) = delete;
    file_journal& operator=(const file_journal&) = delete;

    // Notes a file before it is written, with the fingerprint of what is `coming` in its place
    // when known (so that a later run knows a file the command wrote from one it did not reach);
    // false, with the reason in last_file_error(), when a file standing there cannot be kept (it
    // must not be written then).
    bool note(const std::string& path, const std::string& coming = {});
    // The command went through: what was written stays (a part hands its notes to the outer
    // journal, which decides).
    void commit();
    // Puts every noted file back as it stood, the newest first; false when a file could not be
    // put back (not_put_back() then names each, with where its old bytes are). The command says
    // so (see roll_back_and_say).
    bool roll_back();
    const std::string& not_put_back() const { return not_back_; }

private:
    struct noted_file {
        std::string path;
        std::unique_ptr<kept_file> kept; // none: the file was made where none stood
    };
    bool has_noted(const std::string& path) const;
    std::vector<noted_file> noted_;
    file_journal* outer_ = nullptr;
    std::shared_ptr<command_record> record_; // the command's record on disk, once a file is kept
    std::string command_, record_folder_;
    std::string not_back_;
    bool settled_ = false;
};

// Tests: called before and after each file a journal notes and each file copy_file_reported
// writes, and at each step of a roll-back and a commit.
extern std::function<void()> file_journal_step_hook;
