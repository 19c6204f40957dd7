// The password dialog answered from a list, entry by entry (none left: Cancel), while one exists.
#pragma once

#include "data/dialog_globals.h"
#include "data/records.h"
#include "players/log_on.h"

#include <cstring>

#include <deque>
#include <string>
#include <vector>

class scripted_passwords {
public:
    explicit scripted_passwords(const std::vector<std::string>& entries) : left_(entries.begin(), entries.end()) {
        password_form_hook = [this] {
            asked_of_.push_back(password_asked_of);
            form_result_text.clear();
            if (left_.empty()) return;
            form_result_text = upper_case_password(left_.front());
            left_.pop_front();
        };
    }
    ~scripted_passwords() { password_form_hook = nullptr; }
    scripted_passwords(const scripted_passwords&) = delete;
    scripted_passwords& operator=(const scripted_passwords&) = delete;
    // Whether every entry was asked for.
    bool all_taken() const { return left_.empty(); }
    // Whose password each showing of the dialog asked for (empty: the one at the keyboard's).
    const std::vector<std::string>& asked_of() const { return asked_of_; }

private:
    std::deque<std::string> left_;
    std::vector<std::string> asked_of_;
};

// Sets a player's stored password ("" for none).
inline void set_password(int player, const char* text) {
    auto& pw = game->player_array[static_cast<std::size_t>(player)].password;
    std::memset(pw, 0, sizeof pw);
    std::memcpy(pw, text, std::strlen(text));
}
