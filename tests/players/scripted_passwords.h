// The password dialog answered from a list, entry by entry (none left: Cancel), while one exists.
// The real form is made and answered as a user would: its label read, the entry typed, OK or
// Cancel clicked.
#pragma once

#include "data/dialog_globals.h"
#include "data/records.h"
#include "players/forms/password_form.h"
#include "players/log_on.h"

#include "ui_password_form.h"

#include <QTest>

#include <cstring>

#include <deque>
#include <string>
#include <vector>

class scripted_passwords {
public:
    explicit scripted_passwords(const std::vector<std::string>& entries) : left_(entries.begin(), entries.end()) {
        password_form_hook = [this] {
            password_form f(nullptr);
            f.create_form();
            asked_of_.push_back(whose(f.controls().label_1->text().toStdString()));
            if (left_.empty()) {
                QTest::mouseClick(f.controls().cancel_button, Qt::LeftButton);
                return;
            }
            QTest::keyClicks(f.controls().textbox, QString::fromStdString(left_.front()));
            left_.pop_front();
            QTest::mouseClick(f.controls().ok_button, Qt::LeftButton);
        };
    }
    ~scripted_passwords() { password_form_hook = nullptr; }
    scripted_passwords(const scripted_passwords&) = delete;
    scripted_passwords& operator=(const scripted_passwords&) = delete;
    // Whether every entry was asked for.
    bool all_taken() const { return left_.empty(); }
    // Whose password each showing of the dialog asked for, as its label names him (empty: the one
    // at the keyboard's, "your password").
    const std::vector<std::string>& asked_of() const { return asked_of_; }

private:
    static std::string whose(const std::string& label) {
        const std::string head = "Enter ", tail = "'s password for verification:";
        if (label.rfind(head, 0) == 0 && label.size() > head.size() + tail.size() &&
            label.compare(label.size() - tail.size(), tail.size(), tail) == 0)
            return label.substr(head.size(), label.size() - head.size() - tail.size());
        return {};
    }
    std::deque<std::string> left_;
    std::vector<std::string> asked_of_;
};

// Sets a player's stored password ("" for none).
inline void set_password(int player, const char* text) {
    auto& pw = game->player_array[static_cast<std::size_t>(player)].password;
    std::memset(pw, 0, sizeof pw);
    std::memcpy(pw, text, std::strlen(text));
}
