#include "version1_game.h"

#include <algorithm>

namespace {

constexpr std::uint8_t section_end = 0xFE;

class v1_reader {
public:
    explicit v1_reader(const byte_vector& b) : b_(b) {}
    bool at_end() const { return at_ >= b_.size(); }
    std::size_t left() const { return at_ < b_.size() ? b_.size() - at_ : 0; }
    bool next_is_end() const { return !at_end() && b_[at_] == section_end; }
    // The section's closing 0xFE.
    bool end_section() {
        if (!next_is_end()) return false;
        ++at_;
        return true;
    }
    // Bytes up to and including the next 0xFE (or the file's end).
    byte_vector until_end() {
        byte_vector out;
        while (!at_end()) {
            const std::uint8_t c = b_[at_++];
            out.push_back(c);
            if (c == section_end) break;
        }
        return out;
    }
    std::uint8_t byte() { return at_end() ? 0 : b_[at_++]; }
    // A version-1 number: first x 200 + second.
    int number() {
        const int hi = byte();
        return hi * 200 + byte();
    }
    std::string text(std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = static_cast<char>(byte());
            if (c == 0) {
                at_ += n - i - 1;
                break;
            }
            s.push_back(c);
        }
        return s;
    }

private:
    const byte_vector& b_;
    std::size_t at_ = 0;
};

void numeric(std::array<std::uint8_t, 4>& bytes, int v) {
    const auto u = static_cast<std::uint32_t>(v);
    bytes = {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 8),
             static_cast<std::uint8_t>(u)};
}

void value_names(v1_reader& in, value_name (&names)[8]) {
    for (int k = 0; k < 6; ++k)
        set_name(names[k], in.text(8));
    set_name(names[6], "VALUE #7");
    set_name(names[7], "VALUE #8");
}

// The facing code of a keypad direction on a grid of shifted odd columns.
std::uint8_t facing_of(int v) {
    switch (v) {
    case 1: return 14;
    case 2: return 13;
    case 3: return 12;
    case 7: return 15;
    case 8: return 10;
    case 9: return 11;
    default: return 0;
    }
}

// A slot for a new piece in a game being built, by the rules of add_piece: the first free slot,
// else a new record before the end record; it starts with the values and value types of the last
// piece in use that is no card, its other fields cleared.
std::size_t new_piece_slot(game_state& g) {
    auto& a = g.piece_array;
    std::size_t at = 0;
    while (at < a.size() && a[at].location != location_free && a[at].location != location_end)
        ++at;
    if (at == a.size() || a[at].location == location_end) {
        at = a.size() - 1;
        a.insert(a.end() - 1, piece_struct{});
    }
    piece_struct fresh;
    for (std::size_t i = a.size() - 1; i-- > 0;) {
        const piece_struct& p = a[i];
        if (i == at || p.location == location_free || p.location == location_end || p.is_card()) continue;
        fresh.values = p.values;
        std::copy(std::begin(p.value_types), std::end(p.value_types), std::begin(fresh.value_types));
        break;
    }
    fresh.location = location_free;
    a[at] = fresh;
    return at;
}

} // namespace

std::string version1_pool_piece_name(long index) {
    const long last = index % 10;
    const char* tail = last == 1 ? " st" : last == 2 ? " nd" : last == 3 ? " rd" : " th";
    return std::to_string(index) + tail;
}

std::string version1_piece_name(long number) {
    if (number == 0) return {};
    const long last = number % 10, last_two = number % 100;
    const char* tail = last_two >= 11 && last_two <= 13 ? " th" : last == 1 ? " st" : last == 2 ? " nd" : last == 3 ? " rd" : " th";
    return std::to_string(number) + tail;
}

std::optional<version1_game> parse_version1_game(const byte_vector& bytes, std::string& failed) {
    version1_game out;
    game_state& g = out.game;
    v1_reader in(bytes);
    // 1, 2: the title (its printable characters) and the map's link.
    for (std::uint8_t c : in.until_end())
        if (c >= 0x20 && c <= 0x7E) out.title.push_back(static_cast<char>(c));
    in.until_end();
    // 3, 4: the turn, then the classes of 26 bytes each, read record by record up to the 0xFE.
    g.game_turn = in.number();
    while (!in.at_end() && !in.next_is_end() && in.left() >= 26) {
        class_struct c;
        const int symbol = in.byte();
        set_name(c.name, in.text(12));
        for (int k = 0; k < 6; ++k) {
            c.value_types[k] = 1;
            numeric(c.values[static_cast<std::size_t>(k)], in.number());
        }
        c.owner = in.byte();
        // 251 was "no symbol": a class without a symbol of the set takes the first one (a symbol
        // number of 30001 would mark a free slot).
        c.symbol = symbol >= 251 ? 0 : symbol;
        c.hidden_symbol = 30000;
        c.facing_set = 0;
        g.class_array.push_back(c);
    }
    if (!in.end_section()) {
        failed = "CLASS DEFS";
        return std::nullopt;
    }
    class_struct class_end_record;
    class_end_record.symbol = class_end;
    if (!g.class_array.empty()) g.class_array.pop_back(); // the last record read is the end record
    g.class_array.push_back(class_end_record);
    const int classes = static_cast<int>(g.class_array.size()) - 1;
    // 5: the class value names.
    value_names(in, g.class_value_names);
    if (!in.end_section()) {
        failed = "CLASS VALS";
        return std::nullopt;
    }
    // 6: the pieces of 22 bytes each.
    while (!in.at_end() && !in.next_is_end() && in.left() >= 22) {
        piece_struct p;
        const int number = in.number();
        p.class_index = in.number();
        for (int k = 0; k < 6; ++k) {
            p.value_types[k] = 1;
            numeric(p.values[static_cast<std::size_t>(k)], in.number());
        }
        p.hidden = in.byte();
        p.second_location = in.number();
        p.location = in.number();
        p.flags = in.byte();
        p.facing = 0;
        set_name(p.name, version1_piece_name(number));
        if (number == 10000 || number == 30001) p.location = location_free;
        // A piece of a class that is not there takes the first class.
        if (p.class_index < 0 || p.class_index >= std::max(classes, 1)) {
            if (p.location != location_free) out.notes.push_back(name_of(p.name) + ": its class was not there.");
            p.class_index = 0;
        }
        g.piece_array.push_back(p);
    }
    if (!in.end_section()) out.notes.push_back("File Error: end of unit info");
    piece_struct piece_end_record;
    piece_end_record.location = location_end;
    if (!g.piece_array.empty()) g.piece_array.pop_back();
    g.piece_array.push_back(piece_end_record);
    g.piece_end_index = static_cast<std::int32_t>(g.piece_array.size()) - 1;
    // 7: the piece value names.
    value_names(in, g.piece_value_names);
    if (!in.end_section()) {
        failed = "UNIT VALS";
        return std::nullopt;
    }
    // 8: the players, 12 bytes each, at most 20.
    while (!in.at_end() && !in.next_is_end() && in.left() >= 12 && g.player_array.size() < 20) {
        player_struct pl;
        set_name(pl.name, in.text(12));
        pl.replay_delay = 10;
        g.player_array.push_back(pl);
    }
    in.until_end();
    if (!g.player_array.empty()) g.player_array.pop_back();
    g.player_array.push_back(player_struct{});
    const int players = static_cast<int>(g.player_array.size()) - 1;
    // Owners no player of the file holds belong to all players.
    for (class_struct& c : g.class_array)
        if (c.symbol != class_end && c.owner >= players && c.owner < owner_all_players) c.owner = owner_all_players;
    // 9: the history, kept whole for its own conversion.
    out.history = in.until_end();
    // 10: the pools of 14 bytes each.
    std::vector<pool_struct> pools;
    while (!in.at_end() && !in.next_is_end() && in.left() >= 14) {
        pool_struct p;
        set_name(p.name, in.text(12));
        p.piece_count = in.number();
        p.type = 1;
        p.location = location_end;
        pools.push_back(p);
    }
    in.end_section();
    if (!pools.empty()) pools.pop_back();
    const int pool_count = static_cast<int>(pools.size());
    // 11: how many pieces of each class each pool holds: one number per pool and class (the
    // classes before the end record), read as far as the section goes.
    std::vector<int> contents;
    while (!in.at_end() && !in.next_is_end() && in.left() >= 2) {
        const int n = in.number();
        contents.push_back(n < 0 || n > 250 ? 0 : n);
    }
    in.end_section();
    for (int pool = 0; pool < pool_count; ++pool) {
        for (int k = 0; k < classes; ++k) {
            const std::size_t at = static_cast<std::size_t>(pool) * static_cast<std::size_t>(classes) + static_cast<std::size_t>(k);
            const int n = at < contents.size() ? contents[at] : 0;
            for (int i = 0; i < n; ++i) {
                // As a new piece is made: a free slot first, else a new record before the end,
                // with the values and types of the last piece in use.
                const std::size_t index = new_piece_slot(g);
                piece_struct& p = g.piece_array[index];
                p.class_index = k;
                p.location = pool;
                p.flags = piece_flag_in_pool;
                set_name(p.name, version1_pool_piece_name(static_cast<long>(index)));
            }
        }
    }
    g.piece_end_index = static_cast<std::int32_t>(g.piece_array.size()) - 1;
    for (int pool = 0; pool < pool_count; ++pool)
        pools[static_cast<std::size_t>(pool)].piece_count = static_cast<std::int32_t>(
            std::count_if(g.piece_array.begin(), g.piece_array.end(), [pool](const piece_struct& p) {
                return p.location == pool && p.in_pool();
            }));
    pool_struct pool_end;
    pool_end.piece_count = class_end;
    pools.push_back(pool_end);
    g.pool_array = std::move(pools);
    // 12: the stack definitions of 8 bytes each.
    std::vector<stack_def_struct> stacks;
    while (!in.at_end() && !in.next_is_end() && in.left() >= 8) {
        stack_def_struct s;
        s.stack_symbol = in.byte();
        s.required_class = in.number();
        if (s.required_class == 200) s.required_class = class_end;
        in.byte();
        in.byte();
        in.byte();
        s.minimum_pieces[0] = s.minimum_pieces[1] = s.minimum_pieces[2] = 1;
        s.owner = in.number();
        stacks.push_back(s);
    }
    stack_def_struct stack_end;
    if (!in.at_end() && !in.next_is_end()) {
        // A length that is not whole records: no stack definition is kept.
        out.notes.push_back("Corruption in stack array.  Removing all stack definitions. Hit any.");
        stacks.clear();
        in.until_end();
        stack_end.owner = 21; // as version 1 left its end record
    } else if (!in.end_section()) {
        failed = "STACK DEFS";
        return std::nullopt;
    }
    if (!stacks.empty()) stacks.pop_back();
    stacks.push_back(stack_end);
    g.stack_def_array = std::move(stacks);
    // 13: the symbols per hex, when the file still holds it.
    if (!in.at_end()) {
        const int n = in.byte();
        out.symbols_per_hex = n == 1 || n == 4 ? n : 4;
    }
    // The facing of version 1 lived in the first piece value.
    if (name_of(g.piece_value_names[0]).rfind("FACING", 0) == 0) {
        set_name(g.piece_value_names[0], "FACING");
        for (piece_struct& p : g.piece_array) {
            if (p.location == location_end) break;
            if (p.location == location_free) continue;
            const auto& v = p.values[0];
            p.facing = facing_of(static_cast<int>((v[0] << 24) | (v[1] << 16) | (v[2] << 8) | v[3]));
            for (int k = 0; k < 7; ++k) {
                p.values[static_cast<std::size_t>(k)] = p.values[static_cast<std::size_t>(k + 1)];
                p.value_types[k] = p.value_types[k + 1];
            }
        }
        // The converted facings show with the set the conversion makes, "Main", the first.
        for (class_struct& c : g.class_array)
            if (c.symbol != class_end) c.facing_set = 1;
        for (int k = 0; k < 7; ++k)
            std::copy(std::begin(g.piece_value_names[k + 1]), std::end(g.piece_value_names[k + 1]), std::begin(g.piece_value_names[k]));
    }
    return out;
}
