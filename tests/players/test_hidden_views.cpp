// Every view that shows pieces, looked at by a player who may not know one of them and by a
// visitor: once with the other player's hidden piece, once with a decoy that the visibility rules
// make look the same. Whatever a view shows must not tell the two apart.
#include "test_support.h"

#include "players/demo_opened.h"

#include "data/alliances.h"
#include "data/board.h"
#include "data/command_state.h"
#include "data/current_player.h"
#include "data/game_settings.h"
#include "data/history_stream.h"
#include "data/game_file.h"
#include "data/map_file.h"
#include "data/saved_game.h"
#include "data/symbols.h"
#include "data/view_state.h"
#include "history/undo.h"
#include "mainwin/forms/find_map_loc_form.h"
#include "mainwin/info_panel.h"
#include "mainwin/map_draw.h"
#include "mainwin/status_line.h"
#include "platform/canvas.h"
#include "play/combat_summary.h"
#include "play/cycle_filters.h"
#include "play/forms/edit_pool_form.h"
#include "play/forms/remove_unit_to_form.h"
#include "play/forms/unitactions.h"
#include "play/piece_order.h"
#include "play/pools.h"
#include "play/replay_text.h"
#include "printing/lists.h"
#include "players/visibility.h"
#include "cards/card_set_files.h"
#include "cards/cards.h"
#include "data/card_sets.h"

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

#include <cstring>
#include <map>
#include <sstream>

namespace {

constexpr int ann = 0, bob = 1;
constexpr int hidden_piece = 4; // the demo's "Blue HQ", alone at its hex
constexpr int battery_piece = 3, reserve_tanks = 6, red_grenadiers = 7;
constexpr int blue_lancers = 1, blue_battery = 2, blue_hq = 3; // classes

void set_values(piece_struct& p, int v) {
    for (int slot = 0; slot < 3; ++slot) {
        p.values[static_cast<std::size_t>(slot)] = {0, 0, 0, static_cast<std::uint8_t>(v + slot)};
        p.value_types[slot] = 1;
    }
}

class hidden_views_test : public fresh_game_test {
protected:
    void SetUp() override {
        fresh_game_test::SetUp();
        const std::string folder = make_temp_folder();
        ASSERT_TRUE(make_demo_game(folder));
        ASSERT_TRUE(open_demo_game(folder));
        alliance_table.clear(); // nobody allied, whatever an earlier test left
        // A deck of two cards, hidden to all.
        card_files::write_card_set(folder + "/Demo-C1", card_files::card_set({"Back", "Ace", "King"}));
        ASSERT_TRUE(load_card_symbol_set(1));
        pool_struct deck;
        set_name(deck.name, "Cards");
        deck.type = pool_type_deck;
        deck.location = location_end;
        deck.piece_count = 0;
        deck.owner = owner_nobody;
        auto& pools = game->pool_array;
        pools.insert(pools.end() - 1, deck);
        ASSERT_TRUE(fill_deck(0, static_cast<int>(pools.size()) - 2, 1, card_start::hidden_to_all));
        cards = pool_cards(static_cast<int>(pools.size()) - 2);
        ASSERT_EQ(cards.size(), 2u);
        reset_command_state();
        zoom_level = 0;
        view_origin_hex = 0;
        view_width = 640;
        view_height = 480;
    }
    void TearDown() override {
        alliance_table.clear();
        free_card_symbol_sets();
        reset_game_settings();
        linked_map_path.clear();
        current_player = -1;
        current_game_path.clear();
        reset_command_state();
        zoom_level = 0;
        view_origin_hex = 0;
    }

    // Ann hides her pieces; Blue HQ stands with a visible Blue Battery beside it, in a hex whose
    // crowd takes a stack symbol at the largest zoom. A stack definition requires Blue HQ, its class
    // has a facing set, a status dot follows a piece value.
    void scene(int hidden_state, bool decoy) {
        game->player_array[ann].flags = player_flag_uses_hidden | player_flag_pool_hidden;
        hex = game->piece_array[hidden_piece].location;
        game->piece_array[battery_piece].location = hex;
        rebuild_hex_piece_counts();

        facing_set_struct set;
        set_name(set.name, "Front");
        set.direction = 1;
        set.style = 1;
        set.fill_colour = 15;
        set.outline_colour = 12;
        set.size[0] = set.size[1] = set.size[2] = 3;
        game->facing_set_array = {set, facing_set_struct{}};
        game->class_array[blue_hq].facing_set = 1;

        stack_def_struct needs_hq, any;
        needs_hq.stack_symbol = 6;
        needs_hq.required_class = blue_hq;
        needs_hq.owner = ann;
        any.stack_symbol = 5;
        any.required_class = class_end;
        for (int z = 0; z < 3; ++z)
            needs_hq.minimum_pieces[z] = any.minimum_pieces[z] = 2;
        any.owner = owner_all_players;
        game->stack_def_array = {needs_hq, any, stack_def_struct{}};
        game_settings.symbols_per_hex[0] = game_settings.symbols_per_hex[1] = 4;
        game_settings.symbols_per_hex[2] = 1;

        status_dot_struct dot;
        dot.kind = 6; // piece value 1 against the limit
        dot.limit = 7;
        dot.colour = 14;
        dot.position = 1; // top left
        dot.size[0] = dot.size[1] = dot.size[2] = 4;
        game->status_dots[0] = dot;
        game_settings.combat_summary_class_mask = game_settings.combat_summary_piece_mask = 0x07;

        piece_struct& p = game->piece_array[hidden_piece];
        p.hidden = static_cast<std::uint8_t>(hidden_state);
        p.facing = 2;
        p.flags |= piece_flag_on_top; // drawn over the battery
        set_values(p, 1);
        if (decoy) {
            // What the rules hide at this level is changed: the name and values, and at the hidden
            // symbol's level the class (with the same hidden symbol, no facing set) and the facing.
            set_name(p.name, "Decoy Column");
            set_values(p, 7);
            if (hidden_state == 2) {
                p.class_index = blue_lancers;
                p.facing = 5;
            }
        }
        ASSERT_EQ(game->class_array[blue_lancers].hidden_symbol, game->class_array[blue_hq].hidden_symbol);
        if (decoy) {
            // Ann's force pool, whose pieces she hides, holds one piece fewer.
            piece_struct& reserve = game->piece_array[reserve_tanks];
            ASSERT_TRUE(reserve.in_pool());
            --game->pool_array[static_cast<std::size_t>(reserve.location)].piece_count;
            reserve.location = location_free;
            reserve.flags = 0;
        }

        // The first card of the deck lies face down in a hex nearby: the Ace, or for the decoy the King.
        piece_struct& card = game->piece_array[static_cast<std::size_t>(cards[0])];
        if (decoy) {
            const piece_struct& king = game->piece_array[static_cast<std::size_t>(cards[1])];
            card.class_index = king.class_index;
            std::memcpy(card.name, king.name, sizeof card.name);
        }
        clear_history();
        card_hex = hex + 2;
        ASSERT_TRUE(play_card_to_hex(cards[0], card_hex));
        ASSERT_NE(card.hidden, 0);

        // A history naming the piece in each kind of record that names pieces (the card's played
        // record comes first).
        current_player = ann;
        const std::int32_t movers[] = {hidden_piece, -1};
        const std::int32_t path[] = {hex, 63000};
        append_move_record(movers, path, history_end_offset());
        const std::uint8_t old_value[4] = {0, 0, 0, 1}, new_value[4] = {0, 0, 0, 2};
        append_value_change_record('U', 0, old_value, 1, new_value, 1, hidden_piece);
        append_class_change_record(hidden_piece, blue_lancers, p.class_index);
        append_hidden_change_record(ann, hidden_piece, 2, p.hidden);
        append_remove_piece_record(hidden_piece, hex, 0, 0);
        const std::pair<std::int32_t, std::int32_t> groups[] = {{p.class_index, 1}, {blue_battery, 1}};
        append_group_placement_record(hex, hidden_piece, groups);
        append_add_piece_record(hidden_piece, p.class_index, 0, 0, hex);
        append_add_piece_record(hidden_piece + 1, blue_battery, 0, 0, hex);
    }

    // Every view, as text (the map as its pixels), by name.
    std::map<std::string, std::string> views() {
        std::map<std::string, std::string> out;
        for (int z = 0; z < 3; ++z) {
            zoom_level = static_cast<std::uint8_t>(z);
            redraw_map();
            std::string pixels;
            for (int y = 0; y < screen_save_bitmap.height(); ++y)
                for (int x = 0; x < screen_save_bitmap.width(); ++x) {
                    const colour_rgb c = pixel_of(screen_save_bitmap, x, y);
                    pixels.append(reinterpret_cast<const char*>(&c), sizeof c);
                }
            out["map at zoom " + std::to_string(z)] = pixels;
        }
        zoom_level = 0;

        std::ostringstream panel;
        std::string lines;
        for (std::int32_t at : {hex, card_hex}) {
            const unit_panel_content content = unit_panel_for_hex(at);
            panel << content.head << "\n";
            for (const unit_panel_line& l : content.lines)
                panel << l.piece << "|" << l.visibility << "|" << l.moved << "|" << l.combat_mark << "|"
                      << l.hidden_mark << "|" << l.card << "|" << l.name << "|" << l.class_name << "|"
                      << l.piece_values << "|" << l.class_values << "\n";
            for (const panel_text& t : hex_info_lines(at, 300))
                lines += t.text + "\n";
        }
        out["unit panel"] = panel.str();
        for (const panel_text& t : cycled_piece_lines(hidden_piece))
            lines += t.text + "\n";
        out["hex panel and cycling"] = lines;

        lines.clear();
        for (std::int32_t piece : build_cycle_list(cycle_filter{}))
            lines += cycle_line(piece) + "\n";
        out["cycle list"] = lines;

        lines.clear();
        for (int piece : pieces_to_order(hex))
            lines += piece_order_line(piece) + "\n";
        out["sort form"] = lines;

        {
            remove_unit_to_form f(nullptr, hidden_piece, false);
            f.create_form();
            out["removal form"] = f.findChild<QLabel*>("unit_text")->text().toStdString();
        }
        lines.clear();
        for (std::int32_t at : {hex, card_hex}) {
            unitactions f(nullptr, at);
            f.create_form();
            auto* grid = f.findChild<QTableWidget*>("grid");
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    lines += (grid->item(r, c) ? grid->item(r, c)->text().toStdString() : "") + "|";
            lines += "\n";
        }
        out["piece actions form"] = lines;

        lines.clear();
        const std::vector<std::string> pool_rows = pool_row_texts({});
        for (std::size_t pool = 0; pool < pool_rows.size(); ++pool) {
            lines += pool_rows[pool] + "\n";
            for (std::int32_t piece : known_pool_pieces(static_cast<int>(pool), {}))
                lines += "  " + format_piece_description(piece) + "\n";
        }
        {
            reorder_pools_form f(nullptr);
            f.create_form();
            auto* list = f.findChild<QListWidget*>("symlist");
            for (int r = 0; r < list->count(); ++r)
                lines += list->item(r)->text().toStdString() + "\n";
        }
        out["pool editor and order"] = lines;

        lines.clear();
        for (const std::string& l : piece_list_lines(piece_list_filters{}))
            lines += l + "\n";
        for (const std::string& l : piece_totals_lines(owner_all_players, false, false))
            lines += l + "\n";
        out["piece list and totals"] = lines;

        lines.clear();
        for (const find_location_entry& e : find_piece_entries(true, true))
            lines += e.text + "@" + std::to_string(e.hex) + "\n";
        out["find"] = lines;

        lines.clear();
        for (const std::string& l : status_line_texts(1, current_status_line_state(cards[0])))
            lines += l + "|";
        out["status line"] = lines;

        attacker_list[0] = red_grenadiers;
        attacker_list[1] = -1;
        defender_list[0] = hidden_piece;
        defender_list[1] = battery_piece;
        defender_list[2] = -1;
        const combat_summary summary = make_combat_summary();
        lines = summary.attack_text + "|" + summary.defend_text + "|" +
                std::to_string(summary.defenders_left_out) + "\n";
        for (const auto& r : summary.rows)
            lines += r.name + "|" + r.attacker + "|" + r.defender + "\n";
        out["combat summary"] = lines;

        lines.clear();
        if (auto records = walk_history(game->history_stream))
            for (const history_record& r : *records) {
                const replay_display d = describe_replay_record(game->history_stream, r);
                lines += std::to_string(r.code) + ":" + d.title + "|" + std::to_string(d.marks) + "|";
                for (const std::string& l : d.lines)
                    lines += l + "|";
                lines += "\n";
            }
        out["replay texts"] = lines;
        const auto last = last_undoable_action(game->history_stream);
        out["undo question"] = last ? undo_action_name(*last) : std::string();
        return out;
    }

    std::int32_t hex = 0, card_hex = 0;
    std::vector<int> cards;
};

TEST_F(hidden_views_test, no_view_tells_a_hidden_piece_from_its_decoy) {
    struct row {
        const char* what;
        int hidden_state; // 1: the class is known, 2: only the hidden symbol
        int viewer;
    };
    const row table[] = {
        {"information hidden, as Bob", 1, bob},
        {"information hidden, as a visitor", 1, -1},
        {"fully hidden, as Bob", 2, bob},
        {"fully hidden, as a visitor", 2, -1},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        std::map<std::string, std::string> seen[2];
        for (bool decoy : {false, true}) {
            SetUp();
            scene(r.hidden_state, decoy);
            current_player = r.viewer;
            ASSERT_EQ(get_piece_visibility(hidden_piece), 3 - r.hidden_state);
            seen[decoy] = views();
        }
        for (const auto& [view, text] : seen[0])
            EXPECT_TRUE(text == seen[1][view]) << view << " tells them apart:\n"
                                                << (view.rfind("map", 0) == 0 ? std::string("(pixels)") : text)
                                                << "\n---\n"
                                                << (view.rfind("map", 0) == 0 ? std::string() : seen[1][view]);
    }
    // The owner tells them apart in these views (the capture is not blind): with only the name and
    // values changed the map differs by the status dot, with the class changed by the facing mark.
    for (int hidden_state : {1, 2}) {
        std::map<std::string, std::string> owner[2];
        for (bool decoy : {false, true}) {
            SetUp();
            scene(hidden_state, decoy);
            current_player = ann;
            owner[decoy] = views();
        }
        for (const char* view : {"map at zoom 0", "map at zoom 1", "unit panel", "sort form", "removal form",
                                 "piece actions form", "piece list and totals", "find", "combat summary",
                                 "pool editor and order",
                                 "replay texts"})
            EXPECT_NE(owner[0][view], owner[1][view]) << view << " at hidden state " << hidden_state;
        // At the largest zoom the stack symbol stands for both, and only one of them is of the
        // class a stack definition requires.
        if (hidden_state == 2) {
            EXPECT_NE(owner[0]["map at zoom 2"], owner[1]["map at zoom 2"]);
        }
    }
}

} // namespace
