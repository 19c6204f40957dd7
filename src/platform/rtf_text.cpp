#include "rtf_text.h"

#include "text_codepage.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

struct group_state {
    bool bold = false, italic = false, underline = false;
    int unicode_skip = 1; // characters that stand in for a \uN that follows
    bool hidden = false;  // inside a destination that is not text (font table, picture, ...)
};

bool same_look(const group_state& a, const group_state& b) {
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
}

const std::set<std::string>& skipped_destinations() {
    static const std::set<std::string> names = {
        "fonttbl", "colortbl",  "stylesheet", "info",       "pict",       "object",    "header",
        "footer",  "headerl",   "headerr",    "headerf",    "footerl",    "footerr",   "footerf",
        "footnote", "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl",
        "listtable", "listoverridetable", "rsidtbl", "generator", "fldinst", "filetbl", "revtbl",
        "pgdsctbl", "mmathPr", "nonshppict", "shppict", "bkmkstart", "bkmkend"};
    return names;
}

std::string utf8_of(std::uint32_t code) {
    std::string out;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code >= 0xD800 && code <= 0xDFFF) {
        out += "\xEF\xBF\xBD"; // a lone surrogate: the replacement character
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
    return out;
}

class rtf_reader {
public:
    explicit rtf_reader(const std::string& text) : in_(text) {}

    std::string run() {
        states_.push_back(group_state{});
        // Each '{' copies the current state, so formatting set inside a group ends at its '}'. A
        // '}' with no group left pops the base state and reading stops there.
        while (pos_ < in_.size() && !states_.empty()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                states_.push_back(states_.back());
                // Only the first control word after '{' can name a skipped destination.
                group_start_ = true;
                continue;
            }
            if (c == '}') {
                ++pos_;
                states_.pop_back();
                group_start_ = false;
                continue;
            }
            if (c == '\\') {
                control();
                group_start_ = false;
                continue;
            }
            ++pos_;
            group_start_ = false;
            // Raw line ends are not text; only \par and the like, or a backslash before a line
            // end, make a break.
            if (c == '\r' || c == '\n') continue;
            text(cp1252_to_utf8(std::string(1, c)));
        }
        close_span();
        return "<div style=\"white-space:pre-wrap\">" + out_ + "</div>";
    }

private:
    group_state& state() { return states_.back(); }

    // Plain text of the document, or a character a \uN stands in for when one is still owed.
    void text(const std::string& utf8) {
        if (skip_after_unicode_ > 0) {
            --skip_after_unicode_;
            return;
        }
        if (state().hidden) return;
        if (!span_open_ || !same_look(open_look_, state())) {
            close_span();
            open_span();
        }
        // Only these four ASCII bytes need escaping; every byte of a multibyte UTF-8 sequence is
        // 0x80 or more and passes unchanged.
        for (const char ch : utf8) {
            switch (ch) {
            case '&': out_ += "&amp;"; break;
            case '<': out_ += "&lt;"; break;
            case '>': out_ += "&gt;"; break;
            case '"': out_ += "&quot;"; break;
            default: out_ += ch;
            }
        }
    }

    void line_break() {
        // A break ends any owed fallback characters and is written outside the span, so the next
        // text opens a fresh one.
        skip_after_unicode_ = 0;
        if (state().hidden) return;
        close_span();
        out_ += "<br>";
    }

    void open_span() {
        const group_state& s = state();
        std::string style;
        if (s.bold) style += "font-weight:bold;";
        if (s.italic) style += "font-style:italic;";
        if (s.underline) style += "text-decoration:underline;";
        out_ += style.empty() ? "<span>" : "<span style=\"" + style + "\">";
        open_look_ = s;
        span_open_ = true;
    }

    void close_span() {
        if (span_open_) out_ += "</span>";
        span_open_ = false;
    }

    void control() {
        ++pos_; // the backslash
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            symbol(c);
            return;
        }
        std::string word;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) && word.size() < 32)
            word += in_[pos_++];
        bool has_number = false, negative = false;
        long number = 0;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            has_number = true;
            // Digits past the limit are read but dropped, so a number stays at or under 99,999,999
            // (9,999,999 × 10 + 9) and cannot overflow a long.
            if (number < 10'000'000) number = number * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (negative) number = -number;
        // Only one space ends the word; a second one is text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_; // the word's delimiter
        control_word(word, has_number, number);
    }

    void symbol(char c) {
        switch (c) {
        case '\\':
        case '{':
        case '}': text(std::string(1, c)); break;
        case '~': text("\xC2\xA0"); break;
        case '_': text("\xE2\x80\x91"); break;
        case '-': break; // optional hyphen
        case '*': state().hidden = true; break; // a destination a reader may ignore
        case '\'': {
            // \' needs two more characters; with fewer the rest of the input is dropped. A pair
            // that is not hex is passed over with no output.
            if (pos_ + 2 > in_.size()) {
                pos_ = in_.size();
                return;
            }
            const std::string hex = in_.substr(pos_, 2);
            pos_ += 2;
            const int value = int(std::strtol(hex.c_str(), nullptr, 16));
            if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
                !std::isxdigit(static_cast<unsigned char>(hex[1])))
                return;
            text(cp1252_to_utf8(std::string(1, char(value))));
            break;
        }
        case '\r':
        case '\n': line_break(); break;
        default: break;
        }
    }

    void control_word(const std::string& w, bool has_number, long n) {
        group_state& s = state();
        // A word with no number or a nonzero one switches on: \b and \b1 set bold, \b0 clears it.
        const bool on = !has_number || n != 0;
        if (group_start_ && skipped_destinations().count(w)) {
            // The copied state carries hidden into nested groups until this group's '}' restores
            // the outer one.
            s.hidden = true;
            return;
        }
        if (w == "bin") {
            // Binary data of n bytes follows: never text.
            const std::size_t count = n > 0 ? std::size_t(n) : 0;
            // A zero or negative count skips nothing; a count past the end stops at the end.
            pos_ = count > in_.size() - pos_ ? in_.size() : pos_ + count;
        } else if (w == "par" || w == "line" || w == "sect" || w == "page" || w == "row") {
            line_break();
        } else if (w == "tab" || w == "cell") {
            text("\t");
        } else if (w == "b") {
            s.bold = on;
        } else if (w == "i") {
            s.italic = on;
        } else if (w == "ul") {
            s.underline = on;
        } else if (w == "ulnone") {
            s.underline = false;
        } else if (w == "plain") {
            s.bold = s.italic = s.underline = false;
        } else if (w == "uc") {
            // Accepted from 0 to 9; any other value, or no number, gives 1.
            s.unicode_skip = has_number && n >= 0 && n < 10 ? int(n) : 1;
        } else if (w == "u" && has_number) {
            const std::uint32_t code = std::uint32_t(n < 0 ? n + 65536 : n) & 0xFFFF;
            // Cleared first so an earlier owed count cannot swallow this character itself; the new
            // count starts after it.
            skip_after_unicode_ = 0;
            text(utf8_of(code));
            skip_after_unicode_ = s.unicode_skip;
        } else {
            // Words that stand for one character.
            static const std::pair<const char*, const char*> characters[] = {
                {"emdash", "\xE2\x80\x94"}, {"endash", "\xE2\x80\x93"},    {"bullet", "\xE2\x80\xA2"},
                {"lquote", "\xE2\x80\x98"}, {"rquote", "\xE2\x80\x99"},    {"ldblquote", "\xE2\x80\x9C"},
                {"rdblquote", "\xE2\x80\x9D"}};
            // A word that matches none of these is ignored.
            for (const auto& [name, utf8] : characters)
                if (w == name) text(utf8);
        }
    }

    // A reference: the string given must outlive the reader, as it does inside rtf_to_html.
    const std::string& in_;
    std::size_t pos_ = 0;
    std::vector<group_state> states_;
    bool group_start_ = false;
    int skip_after_unicode_ = 0;
    std::string out_;
    bool span_open_ = false;
    group_state open_look_;
};

} // namespace

std::string rtf_to_html(const std::string& rtf) { return rtf_reader(rtf).run(); }
