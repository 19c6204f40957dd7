// Scripted answers for every box, question and dialog, so that tests can run the real code
// with nobody at the keyboard. While a responder exists nothing modal is shown on screen.
#pragma once

#include "boxes.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct shown_dialog {
    std::string kind;    // "box", "chooser", "text", "colour", ...
    std::string caption; // the title bar text
    std::string text;    // the message, or for a chooser its filter
    box_buttons buttons = box_buttons::ok;
    box_icon icon = box_icon::none;
    box_owner owner = box_owner::main_frame;
    std::string folder{}; // a chooser: the folder it starts in
};

class scripted_responder {
public:
    scripted_responder();
    ~scripted_responder();
    scripted_responder(const scripted_responder&) = delete;
    scripted_responder& operator=(const scripted_responder&) = delete;

    // Queue the answer to the next box.
    scripted_responder& answer(box_answer a);
    // Every box with this caption takes this answer, ahead of the queue (a later call for the
    // same caption replaces it).
    scripted_responder& answer_caption(const std::string& caption, box_answer a);
    // Queue the answer to the next chooser or text prompt; nullopt cancels it.
    scripted_responder& answer_text(std::optional<std::string> text);

    // Lets file choosers show the real dialog while boxes stay scripted (tests that drive the
    // chooser itself).
    scripted_responder& let_choosers_through(bool on = true);
    bool choosers_let_through() const { return choosers_through_; }
    // As on a machine where nothing opens documents (no browser): opening one fails.
    scripted_responder& refuse_documents(bool on = true) {
        documents_refused_ = on;
        return *this;
    }
    bool documents_refused() const { return documents_refused_; }

    const std::vector<shown_dialog>& shown() const { return shown_; }
    // Number of boxes with this caption (and, when given, a text containing `part`).
    int count(const std::string& caption, const std::string& part = {}) const;
    bool saw(const std::string& caption, const std::string& part = {}) const {
        return count(caption, part) > 0;
    }
    // Runs as each box, chooser or prompt shows, before it is answered (what else holds while the user is asked).
    void when_shown(std::function<void(const shown_dialog&)> f) { on_show_ = std::move(f); }
    // Number of dialogs that found no queued answer and took the default.
    int unanswered() const { return unanswered_; }
    void clear() { shown_.clear(); }

    // Used by the platform: record what was shown without asking anything (a document opened).
    void note(const shown_dialog& d) { shown_.push_back(d); }
    // Used by the platform: record a dialog and take its answer.
    box_answer take_box(const shown_dialog& d);
    std::optional<std::string> take_text(const shown_dialog& d, std::optional<std::string> fallback);

private:
    std::deque<box_answer> boxes_;
    std::vector<std::pair<std::string, box_answer>> by_caption_;
    std::function<void(const shown_dialog&)> on_show_;
    std::deque<std::optional<std::string>> texts_;
    std::vector<shown_dialog> shown_;
    int unanswered_ = 0;
    bool choosers_through_ = false;
    bool documents_refused_ = false;
    scripted_responder* previous_ = nullptr;
};

// The responder in charge, or null when real dialogs are shown.
scripted_responder* active_responder();
