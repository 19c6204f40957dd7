// Valid history records made from the layout table, at the edges the format allows rather than
// at what the program writes: counts 0, 1, 249, 250, 255 and the largest a field holds, names of
// 0 and 25 bytes with marker bytes inside, raw bytes and texts holding every marker. Every test of
// what the history readers accept takes its cases from here.
#pragma once

#include "data/board.h"
#include "data/history_records.h"
#include "data/records.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the records may name: live pieces, classes (with their symbols), hexes and pools.
struct history_world {
    std::vector<std::int32_t> pieces;
    std::vector<std::int32_t> classes;
    std::vector<std::int32_t> symbols; // of each class, in the same order
    std::vector<std::int32_t> hexes;
    std::int32_t force_pool = 0, deck = 0, hand = 0;
    std::int32_t players = 1;
};

// The world of the game in memory: its live pieces and classes, a few hexes of its board, its
// first force pool, deck and hand.
inline history_world world_of_game() {
    history_world w;
    for (int i = 0; i < game->piece_end_index && static_cast<std::size_t>(i) < game->piece_array.size(); ++i)
        if (game->piece_array[static_cast<std::size_t>(i)].location != location_free) w.pieces.push_back(i);
    for (std::size_t c = 0; c < game->class_array.size() && game->class_array[c].symbol != class_end; ++c)
        if (game->class_array[c].symbol != class_free) {
            w.classes.push_back(static_cast<std::int32_t>(c));
            w.symbols.push_back(game->class_array[c].symbol);
        }
    for (int k = 0; k < 7 && board->hex_count > 0; ++k)
        w.hexes.push_back(static_cast<std::int32_t>((k * 7919) % board->hex_count));
    bool force = false, deck = false, hand = false;
    for (std::size_t p = 0; p < game->pool_array.size() && game->pool_array[p].piece_count != class_end; ++p) {
        const pool_struct& pool = game->pool_array[p];
        if (pool.piece_count == class_free) continue;
        const auto i = static_cast<std::int32_t>(p);
        if (pool.type == pool_type_deck && !deck) w.deck = i, deck = true;
        else if (pool.type == pool_type_hand && !hand) w.hand = i, hand = true;
        else if (pool.type != pool_type_deck && pool.type != pool_type_hand && !force) w.force_pool = i, force = true;
    }
    w.players = 0;
    while (static_cast<std::size_t>(w.players) < game->player_array.size() &&
           game->player_array[static_cast<std::size_t>(w.players)].name[0] != 0)
        ++w.players;
    return w;
}

// One generated record: 0xFD, its code and its payload.
struct edge_record {
    std::string what;
    int code = 0, sub = 0;
    std::int64_t count = 0; // the edge its counts were tried at (0 for a layout without counts)
    byte_vector bytes;
};

// The counts every count field is tried at (cut to what its field holds; repeats dropped).
inline constexpr std::int64_t history_count_edges[] = {0, 1, 249, 250, 255, history_num2_max};

namespace valid_histories_detail {

inline std::string marker_name(int variant) {
    switch (variant % 3) {
    case 0:
        return {};
    case 1: { // 25 bytes, no terminating 0, every marker inside
        std::string n = "\xFD\xFE\xFC\xFF" "Edge";
        while (n.size() < 25)
            n.push_back(static_cast<char>(0xFA + n.size() % 6));
        return n;
    }
    default:
        return "A\xFD" "b\xFE";
    }
}

struct maker {
    const record_layout& layout;
    const history_world& w;
    std::int64_t edge;
    int variant; // which edge, for the fields that alternate
    std::vector<field_value> values;
    std::vector<std::int64_t> step_value; // last value of each step
    std::size_t last_class = 0;
    char kind = 'U';

    template <class T> static T pick(const std::vector<T>& list, std::int64_t i) {
        return list.empty() ? T{} : list[static_cast<std::size_t>(i) % list.size()];
    }
    std::int64_t pool_for(std::string_view name) const {
        const int code = layout.code, sub = layout.sub;
        if (code == history_code_deck || code == history_code_board_card) return w.deck;
        if (code == history_code_hand) {
            if (name == "hand") return w.hand;
            return sub == 1 || sub == 2 ? w.deck : w.hand;
        }
        return w.force_pool;
    }
    std::int64_t byte_for(std::string_view name, int r) const {
        const int v = variant;
        if (name == "pool flag" || name == "comment flag" || name == "all dealt" || name == "known" ||
            name == "face" || name == "before")
            return v % 2;
        if (name == "after") return (v + 1) % 2;
        if (name == "kind") return layout.code == history_code_change_value ? kind : 1 + v % 4;
        if (name == "slot") return v % 8;
        if (name == "old type") return v % 4;
        if (name == "new type") return (v + 1) % 4;
        if (name == "visibility") return v % 2 ? 3 : v % 4 / 2;
        if (name == "placement") return v % 3;
        if (name == "position") return v % 4;
        if (name == "owner") return std::min<std::int64_t>(r, w.players > 0 ? w.players - 1 : 0);
        return std::min<std::int64_t>(edge, history_byte_max);
    }
    std::int64_t player() const {
        if (variant % 3 == 1) return history_visitor;
        if (variant % 3 == 2 && layout.code == history_code_comment) return history_no_player;
        return w.players > 0 ? variant % w.players : history_visitor;
    }
    std::string raw(std::size_t size) const {
        std::string b;
        const unsigned char markers[] = {0xFD, 0xFE, 0x00, 0xFF, 0xFC};
        for (std::size_t i = 0; i < size; ++i)
            b.push_back(static_cast<char>(markers[(i + static_cast<std::size_t>(variant)) % 5]));
        return b;
    }
    std::string counted(const layout_step& s, std::int64_t n) const {
        std::string b(static_cast<std::size_t>(n), '\0');
        for (std::int64_t i = 0; i < n; ++i)
            b[static_cast<std::size_t>(i)] =
                static_cast<char>(s.role == field_role::hidden_by_slot ? (i + variant) % 3 : (i * 37 + 253) % 256);
        return b;
    }

    void put(int index, int r) {
        const layout_step& s = layout.steps[static_cast<std::size_t>(index)];
        const std::string_view name = s.name;
        std::int64_t n = 0;
        switch (s.type) {
        case field_type::name:
            values.emplace_back(marker_name(variant + index));
            return;
        case field_type::raw:
            values.emplace_back(raw(s.size));
            return;
        case field_type::counted_bytes:
            values.emplace_back(counted(s, step_value[static_cast<std::size_t>(s.count_a)]));
            return;
        case field_type::group:
            return;
        case field_type::player:
            n = player();
            break;
        case field_type::byte:
        case field_type::num2: {
            const bool one_byte = s.type == field_type::byte;
            switch (s.role) {
            case field_role::count:
                n = std::min<std::int64_t>(edge, one_byte ? history_byte_count_max : history_num2_max);
                break;
            case field_role::sub_code:
                n = layout.sub;
                break;
            case field_role::hidden:
                n = (variant + r) % 3;
                break;
            case field_role::piece:
            case field_role::piece_order:
                n = pick(w.pieces, r + variant);
                break;
            case field_role::piece_or_class:
                n = kind == 'U' ? pick(w.pieces, variant) : pick(w.classes, variant);
                break;
            case field_role::class_index:
                last_class = static_cast<std::size_t>(r + variant + index) % std::max<std::size_t>(1, w.classes.size());
                n = pick(w.classes, static_cast<std::int64_t>(last_class));
                break;
            case field_role::symbol:
                n = pick(w.symbols, static_cast<std::int64_t>(last_class));
                break;
            case field_role::location:
                n = pick(w.hexes, r + variant);
                break;
            case field_role::pool:
                n = pool_for(name);
                break;
            default:
                if (one_byte) {
                    n = byte_for(name, r);
                } else if (name == "sides") {
                    n = 6;
                } else if (name == "count") {
                    n = 1;
                } else {
                    n = std::min<std::int64_t>(edge, history_num2_max);
                }
            }
            break;
        }
        }
        if (s.type == field_type::byte && s.role != field_role::count) n = std::min<std::int64_t>(n, 249);
        step_value[static_cast<std::size_t>(index)] = n;
        values.emplace_back(n);
    }

    bool make(byte_vector& out) {
        step_value.assign(layout.steps.size(), 0);
        kind = variant % 2 ? 'C' : 'U';
        const int steps = static_cast<int>(layout.steps.size());
        for (int i = 0; i < steps; ++i) {
            const layout_step& s = layout.steps[static_cast<std::size_t>(i)];
            if (s.type != field_type::group) {
                put(i, 0);
                continue;
            }
            std::int64_t count = step_value[static_cast<std::size_t>(s.count_a)];
            if (s.count_b >= 0) count += step_value[static_cast<std::size_t>(s.count_b)];
            for (std::int64_t r = 0; r < count; ++r)
                for (int k = 1; k <= s.size; ++k)
                    put(i + k, static_cast<int>(r));
            i += s.size;
        }
        byte_vector payload;
        if (!encode_record(layout, values, payload)) return false;
        out = {0xFD, static_cast<std::uint8_t>(layout.code)};
        out.insert(out.end(), payload.begin(), payload.end());
        return true;
    }
};

} // namespace valid_histories_detail

// Every layout of the table at every count edge (a layout without counts once per name variant).
// A record the encoder refuses is left out and named in `refused`, so a test can fail on it.
inline std::vector<edge_record> history_records_at_edges(const history_world& w,
                                                         std::vector<std::string>* refused = nullptr) {
    std::vector<edge_record> out;
    for (const record_layout& layout : all_history_layouts()) {
        bool has_count = false, has_byte_count = false;
        for (const layout_step& s : layout.steps)
            if (s.role == field_role::count) {
                has_count = true;
                has_byte_count = has_byte_count || s.type == field_type::byte;
            }
        int variant = 0;
        std::vector<std::int64_t> edges;
        if (has_count) {
            for (std::int64_t e : history_count_edges)
                if (!has_byte_count || e <= history_byte_count_max) edges.push_back(e);
        } else {
            edges = {0, 1, 2, 3, 4, 5};
        }
        for (std::int64_t e : edges) {
            valid_histories_detail::maker m{layout, w, e, variant++, {}, {}, 0, 'U'};
            edge_record r;
            r.what = std::string(layout.name) + (has_count ? ", counts " : ", variant ") + std::to_string(e);
            r.code = layout.code;
            r.sub = layout.sub;
            r.count = has_count ? e : 0;
            if (m.make(r.bytes))
                out.push_back(std::move(r));
            else if (refused)
                refused->push_back(r.what);
        }
    }
    return out;
}

// A stream of the given header (ending at its turn, without the 0xFE) and records.
inline byte_vector history_of(byte_vector header, const std::vector<const edge_record*>& records) {
    for (const edge_record* r : records)
        header.insert(header.end(), r->bytes.begin(), r->bytes.end());
    header.push_back(0xFE);
    return header;
}
