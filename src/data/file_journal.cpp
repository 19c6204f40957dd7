#include "file_journal.h"

std::function<void()> file_journal_step_hook;

namespace {
void step() {
    if (file_journal_step_hook) file_journal_step_hook();
}
} // namespace

file_journal::~file_journal() {
    if (!settled_) roll_back();
}

bool file_journal::has_noted(const std::string& path) const {
    for (const file_journal* j = this; j; j = j->outer_)
        for (const noted_file& f : j->noted_)
            if (f.path == path) return true;
    return false;
}

bool file_journal::note(const std::string& path, const std::string& coming) {
    // Noted once: the first state is the one to come back to.
    if (has_noted(path)) return true;
    step();
    if (!stamp_of_file(path).exists) {
        noted_.push_back({path, nullptr});
        return true;
    }
    // One record on disk for the whole command, in the folder of the first file it keeps.
    file_journal* root = this;
    while (root->outer_)
        root = root->outer_;
    if (!root->record_)
        root->record_ = command_record::make(root->record_folder_.empty() ? folder_of(path) : root->record_folder_,
                                             root->command_);
    if (!root->record_) return false;
    auto kept = kept_file::keep(path, root->record_, coming);
    if (!kept) return false;
    noted_.push_back({path, std::move(kept)});
    step();
    return true;
}

void file_journal::commit() {
    settled_ = true;
    if (outer_) {
        for (noted_file& f : noted_)
            outer_->noted_.push_back(std::move(f));
        noted_.clear();
        return;
    }
    // The old files are not wanted back.
    if (record_) record_->mark_done();
    for (noted_file& f : noted_)
        if (f.kept) {
            // A name that cannot be removed stays, known as settled: never offered as left by a
            // command that stopped (this one went through).
            if (!f.kept->drop()) f.kept->settle_keeping_name();
            step();
        }
    noted_.clear();
    record_.reset();
}

bool file_journal::roll_back() {
    settled_ = true;
    std::string not_back;
    for (auto it = noted_.rbegin(); it != noted_.rend(); ++it) {
        if (!it->kept) {
            if (!remove_name_if_there(it->path))
                not_back += "\n\r   " + it->path + "  (made by the command; " + last_file_error() + ")";
        } else if (!it->kept->put_back()) {
            not_back += "\n\r   " + it->path + "  (" + last_file_error() + "; its old bytes are in " +
                        it->kept->name() + ")";
        }
        step();
    }
    noted_.clear();
    record_.reset();
    not_back_ = not_back;
    return not_back.empty();
}
