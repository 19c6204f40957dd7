/*
 * Keeps a stack of scripted responders through one global pointer and answers the platform's
 * dialogs from the one in charge. Each new responder remembers the one before it and takes over;
 * its destructor hands control back, so nested responders answer innermost first. take_box and
 * take_text both record the dialog and run the when_shown callback before choosing an answer, so
 * the callback sees every dialog, even those that fall back to a default.
 */
#include "responder.h"

namespace {
scripted_responder* current = nullptr;

// The answer when nothing is queued: the first button of each set, e.g. yes for yes_no_cancel and
// abort for abort_retry_ignore; a value outside the listed sets gets ok.
box_answer default_answer(box_buttons b) {
    switch (b) {
    case box_buttons::ok:
    case box_buttons::ok_cancel:
        return box_answer::ok;
    case box_buttons::yes_no:
    case box_buttons::yes_no_cancel:
        return box_answer::yes;
    case box_buttons::retry_cancel:
        return box_answer::retry;
    case box_buttons::abort_retry_ignore:
        return box_answer::abort;
    }
    return box_answer::ok;
}
} // namespace

scripted_responder* active_responder() {
    return current;
}

scripted_responder::scripted_responder() : previous_(current) {
    current = this;
}
scripted_responder::~scripted_responder() {
    current = previous_;
}

scripted_responder& scripted_responder::answer(box_answer a) {
    boxes_.push_back(a);
    return *this;
}

scripted_responder& scripted_responder::answer_text(std::optional<std::string> text) {
    texts_.push_back(std::move(text));
    return *this;
}

scripted_responder& scripted_responder::let_choosers_through(bool on) {
    choosers_through_ = on;
    return *this;
}

int scripted_responder::count(const std::string& caption, const std::string& part) const {
    int n = 0;
    for (const auto& d : shown_)
        if (d.caption == caption && (part.empty() || d.text.find(part) != std::string::npos)) ++n;
    return n;
}

scripted_responder& scripted_responder::answer_caption(const std::string& caption, box_answer a) {
    // A later answer for the same caption replaces the earlier one.
    for (auto& [known, answer] : by_caption_)
        if (known == caption) {
            answer = a;
            return *this;
        }
    by_caption_.emplace_back(caption, a);
    return *this;
}

box_answer scripted_responder::take_box(const shown_dialog& d) {
    shown_.push_back(d);
    if (on_show_) on_show_(d);
    // A caption answer wins without taking anything from the queue and is not counted as
    // unanswered.
    for (const auto& [caption, a] : by_caption_)
        if (caption == d.caption) return a;
    if (boxes_.empty()) {
        ++unanswered_;
        return default_answer(d.buttons);
    }
    box_answer a = boxes_.front();
    boxes_.pop_front();
    return a;
}

std::optional<std::string> scripted_responder::take_text(const shown_dialog& d,
                                                         std::optional<std::string> fallback) {
    shown_.push_back(d);
    if (on_show_) on_show_(d);
    if (texts_.empty()) {
        ++unanswered_;
        return fallback;
    }
    auto t = std::move(texts_.front());
    texts_.pop_front();
    return t;
}
