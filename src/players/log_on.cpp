/*
 * Checks and stores player passwords and sets who is logged on through current_player and
 * player_logged_in. The dialogs run through the hook functions, which exchange data with this code
 * only via edit_index, form_result_text and password_asked_of. An unset hook is skipped, so a
 * password prompt then reads as a cancel. current_player is -1 for a visitor, and -2 with
 * player_logged_in 0 after a refused or cancelled log-on.
 */
#include "log_on.h"

#include "data/board.h"
#include "data/current_player.h"
#include "data/dialog_globals.h"
#include "data/passwords.h"
#include "data/records.h"
#include "data/view_state.h"
#include "platform/boxes.h"
#include "players/visibility.h"

std::function<void()> password_form_hook;
std::function<void()> player_info_form_hook;
std::function<void()> log_on_form_hook;

namespace {
// Any record before the end record, also a new one whose name is not yet given.
player_struct* record_of(int p) {
    // Unlike player_record this ignores names, so the editor's new record is reachable; with four
    // entries, indices 0 to 2 are returned.
    auto& a = game->player_array;
    return p >= 0 && static_cast<std::size_t>(p) + 1 < a.size() ? &a[static_cast<std::size_t>(p)] : nullptr;
}

std::string stored_password(const player_struct& p) {
    std::string s;
    // Stops at the first zero byte or after password_length bytes, so a password that fills every
    // byte needs no terminator.
    for (int i = 0; i < password_length && p.password[i]; ++i)
        s.push_back(static_cast<char>(p.password[i]));
    return s;
}

void run_password_form(int mode) {
    edit_index = mode;
    // Cleared first, so a dialog that does not run leaves an empty text, which callers take as a
    // cancel.
    form_result_text.clear();
    if (password_form_hook) password_form_hook();
}
} // namespace

std::string upper_case_password(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool player_has_password(int player_index) {
    const player_struct* p = player_record(player_index);
    return p && p->password[0] != 0;
}

bool password_matches(int player_index, const std::string& text) {
    const player_struct* p = player_record(player_index);
    if (!p) return false;
    // Only the first 20 characters were ever stored.
    std::string entered = upper_case_password(text.substr(0, max_password_length));
    // Both sides are upper-cased, so entering "abc" matches a stored "ABC".
    return entered == upper_case_password(stored_password(*p));
}

std::string password_asked_of;

int verify_player_password(int player_index, bool for_another) {
    if (!player_has_password(player_index)) {
        // A player without a password passes; an index that names no player never does.
        return player_record(player_index) ? 1 : 0;
    }
    // Mode 2 is kept for the old-password check before a change; any other edit_index, 0 included,
    // asks in mode 1.
    const int mode = edit_index == 2 ? 2 : 1;
    static const char* const ordinal[] = {"first", "second", "third"};
    const std::string whose = for_another ? player_display_name(player_index) : std::string();
    // "That was your first incorrect response!", or for another player's password "That was the
    // first incorrect response for Ann's password!".
    const auto wrong_text = [&whose](int wrong) {
        return whose.empty() ? std::string("That was your ") + ordinal[wrong] + " incorrect response!"
                             : std::string("That was the ") + ordinal[wrong] + " incorrect response for " +
                                   whose + "'s password!";
    };
    struct asked_of {
        explicit asked_of(const std::string& name) { password_asked_of = name; }
        ~asked_of() { password_asked_of.clear(); }
    };
    for (int wrong = 0; wrong < 3; ++wrong) {
        {
            // The guard sets password_asked_of for the dialog and clears it when the inner block
            // ends, before the answer is checked.
            const asked_of naming(whose);
            run_password_form(mode);
        }
        // An empty answer ends the check as a cancel at any attempt. Wrong answers 0 and 1 may be
        // retried, and the third denies access, so at most three prompts are shown.
        if (form_result_text.empty()) return -1;
        if (password_matches(player_index, form_result_text)) return 1;
        if (wrong < 2) {
            if (message_box("Verification Failure", wrong_text(wrong) + "  \n\rDo you want to try again?  ",
                            box_buttons::ok_cancel, box_icon::stop) != box_answer::ok)
                return -1;
        } else {
            message_box("Verification Failure", wrong_text(wrong) + "  \n\rAccess denied, operation aborted.",
                        box_buttons::ok, box_icon::stop);
        }
    }
    return 0;
}

int store_player_password(int player_index, const std::string& text) {
    player_struct* p = record_of(player_index);
    if (!p) return 0;
    const std::string upper = upper_case_password(text);
    int n = 0;
    // Every byte is zeroed before copying, so a shorter new password leaves no tail of the old
    // one; e.g. "pass" stores P,A,S,S then zeros and returns 4.
    for (int i = 0; i < password_length; ++i) {
        p->password[i] = 0;
        if (static_cast<std::size_t>(i) < upper.size()) {
            p->password[i] = static_cast<std::uint8_t>(upper[static_cast<std::size_t>(i)]);
            ++n;
        }
    }
    return n;
}

int ask_new_player_password(int player_index) {
    run_password_form(0);
    if (player_index >= 0) {
        // A non-negative index with no record stores nothing and returns 0; a negative one only
        // reports the entered length.
        if (!record_of(player_index)) return 0;
        return store_player_password(player_index, form_result_text);
    }
    return static_cast<int>(form_result_text.size());
}

bool log_in_as_player(int player_index) {
    // Nothing selected (a game without players): there is nobody to log on as.
    if (!player_record(player_index)) return false;
    if (player_has_password(player_index)) {
        edit_index = 1;
        const int r = verify_player_password(player_index);
        // A cancelled prompt returns false, which leaves the log-on dialog open; three wrong
        // answers close it with nobody logged on.
        if (r < 0) return false;
        if (r == 0) {
            current_player = -2;
            player_logged_in = 0;
            return true;
        }
    }
    player_logged_in = 1;
    current_player = player_index;
    return true;
}

bool log_in_as_visitor() {
    current_player = -1;
    player_logged_in = 1;
    return true;
}

bool cancel_log_on() {
    current_player = -2;
    player_logged_in = 0;
    return true;
}

bool log_in_as_new_player() {
    const int before = players_in_game();
    // The end record's index makes the editor create a new player at that index; e.g. with 2
    // players the new one is player 2.
    edit_index = before;
    if (player_info_form_hook) player_info_form_hook();
    // Only a player that was really made (saved with a name) can be logged on as.
    if (players_in_game() <= before) return false;
    current_player = before;
    player_logged_in = 1;
    return true;
}

bool log_on_after_open(bool earlier_game, const std::function<void()>& run_form) {
    current_player = -1;
    if (players_in_game() == 0) return true;
    player_logged_in = 0;
    for (;;) {
        if (run_form) run_form();
        if (player_logged_in) return true;
        // Without an earlier game the open succeeds even when nobody logged on.
        if (!earlier_game) return true;
        if (message_box(
                "Log-In Cancellation Warning",
                "Your original game has been replaced by the new game just loaded. \n\rIf you do not "
                "Log-In to the new game it will be cleared from memory. \n\rWould you like to try and "
                "log-in again?",
                box_buttons::yes_no, box_icon::exclamation) != box_answer::yes)
            return false;
    }
}

void restore_player_view() {
    // Zoom and origin are reset first, so a visitor or a failed log-on views from the defaults;
    // replay_delay keeps its value unless the player has a valid one.
    zoom_level = 0;
    view_origin_hex = 0;
    const player_struct* p = player_record(current_player);
    if (!p || player_logged_in == 0) return;
    // Saved values out of range are ignored: an origin off the board, a zoom of 3 or more, or a
    // delay of 20 or more.
    if (p->view_origin >= 0 && p->view_origin < board->hex_count) view_origin_hex = p->view_origin;
    if (p->zoom_level < 3) zoom_level = p->zoom_level;
    if (p->replay_delay < 20) replay_delay = p->replay_delay;
}
