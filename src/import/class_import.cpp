/*
 * Turns text lines exported by a database or spreadsheet into class records and puts them into the
 * game. parse_class_import cuts the text into lines and splits each one with split_delimited or
 * split_fixed into line_fields. make_class then checks every field against its range, so each line
 * yields either one class_struct or one refusal message carrying its line number.
 * apply_class_import writes the classes into game->class_array through a record_batch, either
 * appending or replacing the whole list; on a replace, pieces left pointing past the new list go
 * to class 0. import_form calls the consent and visibility checks before apply_class_import,
 * because both read the list as it stands.
 */
#include "class_import.h"

#include "data/records.h"
#include "data/symbols.h"
#include "players/consent.h"
#include "players/visibility.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <set>

namespace {

// Fixed-width layout: name 25, symbol 5, eight pairs of a 1-character type and a 5-character value
// (48), owner 5, hidden 5 and facing 3, giving 25 + 5 + 48 + 5 + 5 + 3 = 91.
constexpr int fixed_line_length = 25 + 5 + 8 * 6 + 5 + 5 + 3; // 91

// The decimal value of a text as atoi reads it (blanks, a sign, digits; 64 bits, no overflow).
long long decimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    // A sign is consumed even when no digit follows it, so "-", "+" and "" all read as 0; tabs are
    // skipped here, unlike in all_digits_or_sign.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        v = std::min<long long>(v * 10 + (text[i] - '0'), std::numeric_limits<int>::max() + 1LL);
    return negative ? -v : v;
}

// Drops trailing blanks only, not tabs or leading blanks, so "ab  " becomes "ab" and " ab" stays
// as it is.
std::string trimmed_right(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Raw text of one line's 21 fields, untrimmed except for the fixed-width name; make_class does all
// of the checking.
struct line_fields {
    std::string name, symbol, types[8], values[8], owner, hidden, facing;
};

// The fields of a delimited line: name, symbol, 8 x (type, value), owner, hidden, facing.
std::optional<line_fields> split_delimited(const std::string& line, char delimiter, std::string& why) {
    // parts starts with one empty field, so n delimiters give n + 1 fields and an empty line gives
    // one field; no quoting is honoured, so a delimiter inside a name splits it.
    std::vector<std::string> parts(1);
    for (char c : line) {
        if (c == delimiter)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    // A delimiter at the end of the line (as spreadsheets write them) ends the last field.
    if (parts.size() == 22 && parts.back().empty()) parts.pop_back();
    // 21 fields = name + symbol + 8 × 2 value fields + owner, hidden, facing. A line with 20
    // delimiters passes, and one with 21 passes only when its last field is empty.
    if (parts.size() != 21) {
        why = parts.size() < 21 ? "too few fields" : "too many fields";
        return std::nullopt;
    }
    line_fields f;
    f.name = parts[0];
    f.symbol = parts[1];
    for (int k = 0; k < 8; ++k) {
        // Field 2 + 2k is the type of value k and field 3 + 2k its text: k = 7 takes fields 16 and
        // 17, leaving 18 to 20 for owner, hidden and facing.
        f.types[k] = parts[static_cast<std::size_t>(2 + 2 * k)];
        f.values[k] = parts[static_cast<std::size_t>(3 + 2 * k)];
    }
    f.owner = parts[18];
    f.hidden = parts[19];
    f.facing = parts[20];
    return f;
}

std::optional<line_fields> split_fixed(const std::string& line, std::string& why) {
    // The length is counted in bytes of the line as read, so a line cut short at the end of the
    // file, or one holding multibyte characters, is refused whole.
    if (static_cast<int>(line.size()) != fixed_line_length) {
        why = "a fixed-width line must be " + std::to_string(fixed_line_length) + " characters long, not " +
              std::to_string(line.size());
        return std::nullopt;
    }
    line_fields f;
    std::size_t at = 0;
    // take returns the next n characters and advances at, so the fields must be taken in layout
    // order.
    auto take = [&](std::size_t n) {
        std::string s = line.substr(at, n);
        at += n;
        return s;
    };
    // Only the name loses its padding; the other fields keep their blanks, which decimal and
    // all_digits_or_sign step over and which type 2 and 3 values keep as bytes.
    f.name = trimmed_right(take(25));
    f.symbol = take(5);
    for (int k = 0; k < 8; ++k) {
        f.types[k] = take(1);
        f.values[k] = take(5);
    }
    f.owner = take(5);
    f.hidden = take(5);
    f.facing = take(3);
    return f;
}

// Accepts blanks, an optional sign and at least one digit, and nothing else: " 12 " and "+7" pass,
// while "", "-", "1 2" and "\t5" fail. It is needed beside decimal because decimal quietly stops
// at the first non-digit.
bool all_digits_or_sign(const std::string& s) {
    const std::string t = trimmed_right(s);
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ')
        ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    // A field of blanks or a bare sign has no digit, so it is refused here rather than read as 0.
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
}

// The class of a line's fields, or the reason it is refused.
std::optional<class_struct> make_class(const line_fields& f, std::string& why) {
    class_struct c;
    // A name longer than 25 characters is cut to 25, the width it has in the fixed layout.
    set_name(c.name, f.name.substr(0, 25));
    // The all-digits test comes first so that text like "12abc" cannot pass as 12; decimal is
    // recomputed for each bound.
    if (!all_digits_or_sign(f.symbol) || decimal(f.symbol) < 0 || decimal(f.symbol) > 99999 ||
        decimal(f.symbol) == class_end || decimal(f.symbol) == class_free) {
        why = "the symbol number \"" + f.symbol + "\" is not a piece symbol (0 to 99999, not 30000 or 30001)";
        return std::nullopt;
    }
    c.symbol = static_cast<std::int32_t>(decimal(f.symbol));
    // The game's own ranges, as the import from another game keeps to them.
    const std::int32_t set_size = symbols->piece_symbol_count;
    // A set size of 0 or less leaves only the 0 to 99999 limit; with 120 piece symbols, 119 is the
    // last one accepted.
    if (set_size > 0 && c.symbol >= set_size) {
        why = "the symbol number " + std::to_string(c.symbol) + " is past the symbol set's " +
              std::to_string(set_size) + " piece symbols";
        return std::nullopt;
    }
    for (int k = 0; k < 8; ++k) {
        const std::string type = trimmed_right(f.types[k]);
        // The type must be a single '0' to '3' once trailing blanks are dropped, so a type written
        // as " 1", with a leading blank, is refused.
        if (type.size() != 1 || type[0] < '0' || type[0] > '3') {
            why = "value " + std::to_string(k + 1) + " has the type \"" + f.types[k] + "\" (0 to 3)";
            return std::nullopt;
        }
        const int t = type[0] - '0';
        c.value_types[k] = static_cast<std::uint8_t>(t);
        // Only the first 5 characters of a value count, the width of the fixed layout, so a longer
        // delimited value is cut.
        const std::string text = f.values[k].substr(0, 5);
        auto& bytes = c.values[static_cast<std::size_t>(k)];
        // Type 1 stores the number big-endian: "-2" gives FF FF FF FE and "258" gives 00 00 01 02.
        if (t == 1) {
            const long long v = decimal(text);
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                why = "value " + std::to_string(k + 1) + " is too large";
                return std::nullopt;
            }
            const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
            bytes = {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                     static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
        } else if (t == 2) {
            // Type 2 keeps the first four characters as bytes and fills the rest with zeros: "AB"
            // gives 'A','B',0,0, but a fixed-width "AB   " keeps its blanks as 0x20.
            for (std::size_t i = 0; i < 4; ++i)
                bytes[i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
        } else if (t == 3) {
            // Type 3 puts a flag in byte 0, taken from the number of the whole text, and
            // characters 1 to 3 in the other bytes: "1abc" gives 1,'a','b','c' and "0xyz" gives
            // 0,'x','y','z'. Type 0 leaves the bytes for apply_class_import to fill.
            bytes[0] = decimal(text) != 0 ? 1 : 0;
            for (std::size_t i = 1; i < 4; ++i)
                bytes[i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
        }
    }
    const long long owner = decimal(f.owner);
    const int players = players_in_game();
    // With 4 players, owners 0 to 3 pass and 4 is refused, while owner_all_players and
    // owner_nobody pass whatever the player count.
    if (!all_digits_or_sign(f.owner) || owner < 0 ||
        (owner >= players && owner != owner_all_players && owner != owner_nobody)) {
        why = "the owner \"" + f.owner + "\" is no player of this game (" +
              (players > 0 ? "0 to " + std::to_string(players - 1) + ", " : std::string()) + "200 or 201)";
        return std::nullopt;
    }
    c.owner = static_cast<std::uint8_t>(owner);
    const long long hidden = decimal(f.hidden);
    // A hidden symbol must be below 30000 and below the set size when that is positive, or be
    // exactly 30000 or 30001; with a 50-symbol set, 49 and 30000 pass and 50 does not.
    const bool own_symbol = hidden >= 0 && hidden < 30000 && (set_size <= 0 || hidden < set_size);
    if (!all_digits_or_sign(f.hidden) || !(own_symbol || hidden == 30000 || hidden == 30001)) {
        why = "the hidden symbol \"" + f.hidden + "\" is no symbol of the set (" +
              (set_size > 0 ? "0 to " + std::to_string(set_size - 1) + ", " : std::string()) +
              "30000 or 30001)";
        return std::nullopt;
    }
    c.hidden_symbol = static_cast<std::int32_t>(hidden);
    const long long facing = decimal(f.facing);
    // Only facing sets with a nonzero direction are counted, and the accepted range includes the
    // count itself: with two such sets, 0, 1 and 2 all pass.
    const long long sets = std::count_if(game->facing_set_array.begin(), game->facing_set_array.end(),
                                         [](const facing_set_struct& s) { return s.direction != 0; });
    if (!all_digits_or_sign(f.facing) || facing < 0 || facing > sets) {
        why = "the facing set \"" + f.facing + "\" does not exist (0 to " + std::to_string(sets) + ")";
        return std::nullopt;
    }
    c.facing_set = static_cast<std::uint8_t>(facing);
    return c;
}

} // namespace

// True for anything at or below 0x20 (control characters and the blank) and for every letter or
// digit: ',' and ';' give false, while ' ', 'a' and '7' give true.
bool delimiter_not_recommended(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x21 || std::isalnum(u);
}

class_import_result parse_class_import(const std::string& text, std::optional<char> delimiter) {
    class_import_result out;
    // number counts every line, empty ones included, so a message names the line as a text editor
    // numbers it.
    int number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // A line runs to its CR, LF or CR LF alike; empty lines are skipped.
        std::size_t end = text.find_first_of("\r\n", at);
        // A last line with no line break after it is still read.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // CR LF is taken as one break; LF CR counts as two, giving an empty line that is numbered
        // and then skipped.
        if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
        ++number;
        if (line.empty()) continue;
        std::string why;
        // why is filled by whichever step refuses the line; a line that fails to split never
        // reaches make_class.
        std::optional<line_fields> fields =
            delimiter ? split_delimited(line, *delimiter, why) : split_fixed(line, why);
        if (fields) {
            if (auto c = make_class(*fields, why)) {
                out.classes.push_back(*c);
                continue;
            }
        }
        out.refused.push_back("Line " + std::to_string(number) + ": " + why + ".");
    }
    return out;
}

bool every_class_piece_known() {
    // Free slots are skipped, and the first live class holding a piece not known in full ends the
    // scan; an empty list gives true.
    const std::size_t live = class_end_index();
    for (std::size_t i = 0; i < live; ++i)
        if (game->class_array[i].symbol != class_free && !class_pieces_all_known(static_cast<int>(i)))
            return false;
    return true;
}

bool class_owners_agree_to_replace() {
    // A set, so the owner of several classes is passed to owners_agree only once.
    std::set<int> owners;
    const std::size_t live = class_end_index();
    for (std::size_t i = 0; i < live; ++i)
        if (game->class_array[i].symbol != class_free) owners.insert(game->class_array[i].owner);
    // owners_agree receives every distinct owner together with a function that builds the message
    // naming that owner.
    return owners_agree(owners, [](int owner) {
        return "Replacing the class list takes the classes of " + player_display_name(owner) +
               ": his pieces then belong to the imported classes.";
    });
}

int apply_class_import(const std::vector<class_struct>& classes, bool replace) {
    auto& a = game->class_array;
    // What the player logged on may be told of: the pieces he knew in full before the change.
    std::vector<bool> known;
    // This must run before the list is reset below; known is indexed like piece_array, which this
    // function never resizes.
    if (replace)
        for (std::size_t i = 0; i < game->piece_array.size(); ++i)
            known.push_back(piece_known_in_full(static_cast<int>(i)));
    if (replace) {
        class_struct end;
        end.symbol = class_end;
        // Replacing leaves only the end record, so every slot that batch.add_class hands out
        // afterwards is a new one.
        a = {end};
    }
    record_batch batch; // one pass over the classes, however many are added
    for (const class_struct& c : classes) {
        const int slot = batch.add_class(); // a free slot in the middle, or a new one before the end record
        // A negative slot stops the loop, and the classes after it are not added.
        if (slot < 0) break;
        class_struct& made = a[static_cast<std::size_t>(slot)];
        // A value not used keeps the bytes the new record was given.
        class_struct imported = c;
        for (int k = 0; k < 8; ++k)
            if (c.value_types[k] == 0)
                imported.values[static_cast<std::size_t>(k)] = made.values[static_cast<std::size_t>(k)];
        made = imported;
    }
    int moved = 0;
    if (replace) {
        // live is read after the new classes are in: with 5 classes imported, a piece whose
        // class_index is 5 or more, or negative, goes to class 0.
        const std::size_t live = class_end_index();
        for (std::size_t i = 0; i < game->piece_array.size(); ++i) {
            piece_struct& p = game->piece_array[i];
            // Records at location_end or location_free are left alone, and only the others are
            // checked.
            if (p.location != location_end && p.location != location_free &&
                (p.class_index < 0 || static_cast<std::size_t>(p.class_index) >= live)) {
                p.class_index = 0;
                if (known[i]) ++moved;
            }
        }
    }
    // The game is marked as modified even when no class was added.
    game_modified = 1;
    return moved;
}
