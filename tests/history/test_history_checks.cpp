// The checks of the history refuse only what is damaged: a game always saves, and undo and the
// replay agree with what a save wrote, also after the game was saved and opened again.
#include "history_fixture.h"

#include "class_list_import.h"

#include "classes/flips.h"
#include "classes/forms/edit_unit_data_form.h"
#include "classes/forms/get_unit_class_form.h"
#include "data/encodings.h"
#include "data/game_file.h"
#include "data/history_records.h"
#include "data/saved_game.h"
#include "history/replay.h"
#include "history/undo.h"
#include "platform/files.h"
#include "play/forms/replay_forms.h"
#include "play/replay_text.h"
#include "players/modal_driver.h"
#include "valid_histories.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

class history_checks_test : public demo_history_test {
protected:
    void SetUp() override {
        demo_history_test::SetUp();
        folder = make_temp_folder();
        current_game_path = folder + "/Game.OPS";
    }
    void TearDown() override {
        drop_waiting_modal_watchers();
        current_game_path.clear();
        demo_history_test::TearDown();
    }
    // The Undo command, answering "undo now".
    static void undo_command(scripted_responder& answers) {
        answers.answer_caption("Last Action Information", box_answer::no);
        undo_last_action(every_owner_agrees);
    }
    static piece_struct& at(std::int32_t p) { return game->piece_array[static_cast<std::size_t>(p)]; }
    std::string folder;
};

std::size_t record_count() {
    const auto records = walk_history(game->history_stream);
    return records ? records->size() : 0;
}

TEST_F(history_checks_test, a_damaged_history_never_stops_the_save_and_the_file_keeps_what_walks) {
    struct row {
        const char* what;
        std::function<void()> damage; // on a history of one removal and one move
        std::size_t kept;             // the records the file keeps
    };
    const row rows[] = {
        {"a value change naming piece digit 251",
         [] {
             const std::uint8_t was[4] = {0, 0, 0, 1}, now[4] = {0, 0, 0, 2};
             const long payload = append_value_change_record('U', 0, was, 1, now, 1, 3);
             ASSERT_GE(payload, 0);
             const auto records = walk_history(game->history_stream);
             ASSERT_TRUE(records);
             const auto index = record_field(game->history_stream, records->back(), "index");
             ASSERT_TRUE(index);
             game->history_stream[index->offset] = 251;
         },
         2},
        // The record before it cannot be told whole either: nothing marks where it ends.
        {"a record that lost its marker",
         [] {
             const auto records = walk_history(game->history_stream);
             ASSERT_TRUE(records);
             game->history_stream[records->back().start] = 0x40;
         },
         0},
        {"a header whose count is no number", [] { game->history_stream[0] = 250; }, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        ASSERT_TRUE(remove_piece_from_board(piece("Blue HQ"))); // the save closes up its slot
        move({piece("Red HQ")}, {hex(26, 11)});
        r.damage();
        const auto pieces_before = game->piece_array;
        scripted_responder answers;
        EXPECT_TRUE(write_saved_game());
        EXPECT_TRUE(answers.saw("History Damaged", "first " + std::to_string(r.kept) + " actions"));
        EXPECT_FALSE(answers.saw("Game File Error"));
        // Opened again: every piece of the game, and the history as far as it walked.
        const auto bytes = read_whole_file(current_game_path);
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(read_saved_game_bytes(*bytes));
        std::vector<std::string> names_before, names_after;
        for (const piece_struct& p : pieces_before)
            if (p.location != location_free && p.location != location_end)
                names_before.push_back(name_of(p.name));
        for (int i = 0; i < game->piece_end_index; ++i)
            names_after.push_back(name_of(at(i).name));
        EXPECT_EQ(names_after, names_before);
        EXPECT_EQ(record_count(), r.kept);
        EXPECT_EQ(at(piece("Red HQ")).location, hex(26, 11));
    }
}

TEST_F(history_checks_test, an_action_whose_class_is_gone_since_a_replace_import_says_so_and_stays) {
    // Classes imported with Replace: three, or all eight again.
    auto replace_classes = [this](int classes) {
        std::vector<class_line> list;
        for (int c = 0; c < classes; ++c)
            list.push_back({"Imported " + std::to_string(c), 0, {{1, 1}, {1, 1}, {1, 1}}, 200, 30000, 0});
        scripted_responder answers;
        import_classes_replacing(list, folder, answers);
        ASSERT_EQ(class_end_index(), static_cast<std::size_t>(classes));
    };
    struct row {
        const char* what;
        std::function<void()> act;
        int classes_left;
        bool undone;
    };
    const row rows[] = {
        {"a removal, its class gone", [] { ASSERT_TRUE(remove_piece_from_board(piece("Red HQ"))); }, 3,
         false},
        {"a flip, the old class gone", [] { ASSERT_TRUE(change_piece_class_once(piece("Red HQ"), 1)); }, 3,
         false},
        {"a removal, its class index still there",
         [] { ASSERT_TRUE(remove_piece_from_board(piece("Red HQ"))); }, 8, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        const std::int32_t red_hq = piece("Red HQ");
        ASSERT_EQ(at(red_hq).class_index, 7);
        r.act();
        replace_classes(r.classes_left);
        const auto history = game->history_stream;
        scripted_responder answers;
        undo_command(answers);
        EXPECT_FALSE(answers.saw("Last Action Damaged"));
        EXPECT_EQ(answers.saw("Class No Longer Exists", "no longer in the game"), !r.undone);
        if (r.undone) {
            EXPECT_EQ(at(red_hq).location, hex(27, 11));
            EXPECT_EQ(at(red_hq).class_index, 7);
        } else {
            EXPECT_EQ(game->history_stream, history) << "the record stays";
        }
    }
}

// A removed piece comes back as its record holds it (name, class, hidden state, hex) whatever has
// become of its slot, and stays so after the game is saved and opened again.
// A history damaged in the file is said once, when the game is opened; every action recorded
// after that is kept by every later save, whether it closes up slots or not, and replays.
TEST_F(history_checks_test, a_history_damaged_in_the_file_is_said_at_the_open_and_nothing_recorded_after_is_lost) {
    struct step {
        const char* what;
        std::function<void()> act;
        int code;
    };
    const std::vector<step> steps = {
        {"a die roll (no slot to close up)", [] {
             const int three[] = {3};
             ASSERT_GE(append_die_roll_record(6, three), 0);
         },
         history_code_die_roll},
        {"a removal (the save closes up its slot)",
         [this] { ASSERT_TRUE(remove_piece_from_board(piece("Blue HQ"))); }, history_code_remove_piece},
        {"a move", [this] { move({piece("Red HQ")}, {hex(26, 11)}); }, history_code_move},
    };
    // The first action after the open, then the others, each saved and opened again.
    for (std::size_t first = 0; first < steps.size(); ++first) {
        SCOPED_TRACE(std::string("first ") + steps[first].what);
        TearDown();
        SetUp();
        move({piece("Red Guns")}, {hex(21, 5)});
        const int five[] = {5};
        ASSERT_GE(append_die_roll_record(6, five), 0);
        move({piece("Red Guns")}, {hex(20, 5)});
        const std::string path = folder + "/Damaged.OPS";
        ASSERT_TRUE(write_saved_game_file(path, false));
        auto file = read_whole_file(path);
        ASSERT_TRUE(file);
        const byte_vector& history = game->history_stream;
        const auto at = std::search(file->begin(), file->end(), history.begin(), history.end());
        ASSERT_NE(at, file->end());
        const auto records = walk_history(history);
        ASSERT_TRUE(records && records->size() == 3);
        (*file)[static_cast<std::size_t>(at - file->begin()) + (*records)[1].start + 1] = 0x7F; // the die roll's code
        {
            scripted_responder answers;
            ASSERT_TRUE(read_saved_game_bytes(*file));
            rebuild_hex_piece_counts();
            EXPECT_EQ(answers.count("History Damaged"), 1);
            EXPECT_TRUE(answers.saw("History Damaged", "after its first 1 actions"));
            EXPECT_EQ(history_codes(), std::vector<int>{history_code_move}) << "replay and undo reach the sound part";
        }
        std::vector<int> expected = {history_code_move};
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const step& s = steps[(first + k) % steps.size()];
            SCOPED_TRACE(s.what);
            s.act();
            expected.push_back(s.code);
            scripted_responder answers;
            save_and_reopen_game();
            EXPECT_FALSE(answers.saw("History Damaged")) << "said once";
            EXPECT_EQ(history_codes(), expected);
            EXPECT_NE(replay_stream_contents(game->history_stream), replay_contents::corrupt);
        }
    }
}

TEST_F(history_checks_test, an_undone_removal_brings_the_piece_back_as_it_was_in_every_slot_shape) {
    // A class-0 piece placed and taken back: it takes the first free slot and leaves it free again,
    // with its own name in it.
    const auto place_and_undo_a_newcomer = [this] {
        placement_list = {{1, 0, 0}};
        const int before = game->piece_end_index;
        ASSERT_EQ(create_placement_pieces(hex(10, 10), false), 1);
        for (int i = 0; i <= before && i < game->piece_end_index; ++i)
            if (at(i).location == hex(10, 10)) set_name(at(i).name, "Newcomer");
        ASSERT_GE(piece("Newcomer"), 0);
        scripted_responder answers;
        undo_command(answers);
    };
    struct shape {
        const char* what;
        std::function<void()> between; // after both removals, before they are undone
    };
    const shape shapes[] = {
        {"its slot free", [] {}},
        {"after a save that closes up the slots", [] { save_and_reopen_game(); }},
        {"its slot used and freed again", place_and_undo_a_newcomer},
        {"closed up, then a slot used and freed again",
         [&] {
             save_and_reopen_game();
             place_and_undo_a_newcomer();
         }},
    };
    struct removed {
        const char* first;
        const char* second;
    };
    const removed pairs[] = {{"1st Rifles", "2nd Rifles"}, {"1st Rifles", "Red Cuirassiers"},
                             {"Red Cuirassiers", "1st Rifles"}};
    for (const shape& sh : shapes)
        for (const removed& pair : pairs)
            for (const std::uint8_t hidden : {std::uint8_t{0}, std::uint8_t{2}}) {
                SCOPED_TRACE(std::string(sh.what) + ", " + pair.first + " then " + pair.second + ", hidden " +
                             std::to_string(hidden));
                TearDown();
                SetUp();
                struct as_it_was {
                    std::string name;
                    std::int32_t class_index, location;
                };
                std::vector<as_it_was> before;
                for (const char* name : {pair.first, pair.second}) {
                    const std::int32_t p = piece(name);
                    ASSERT_GE(p, 0);
                    at(p).hidden = hidden;
                    before.push_back({name, at(p).class_index, at(p).location});
                }
                int live_before = 0;
                for (int i = 0; i < game->piece_end_index; ++i)
                    live_before += at(i).location != location_free;
                for (const as_it_was& b : before)
                    ASSERT_TRUE(remove_piece_from_board(piece(b.name)));
                sh.between();
                // The slots the two removal records name the pieces by, as the history now stands.
                std::vector<std::int64_t> recorded_slot;
                const auto records = walk_history(game->history_stream);
                ASSERT_TRUE(records && records->size() >= 2);
                for (std::size_t k = records->size() - 2; k < records->size(); ++k) {
                    record_fields f;
                    ASSERT_TRUE(read_record_fields(game->history_stream, (*records)[k], f));
                    recorded_slot.push_back(f.number("piece"));
                }
                scripted_responder answers;
                undo_command(answers);
                undo_command(answers);
                for (std::size_t k = 0; k < before.size(); ++k)
                    EXPECT_EQ(piece(before[k].name), recorded_slot[k])
                        << before[k].name << " is back in the slot its record names";
                for (int reopened = 0; reopened < 2; ++reopened) {
                    SCOPED_TRACE(reopened ? "saved and opened again" : "undone");
                    int live = 0;
                    for (int i = 0; i < game->piece_end_index; ++i) {
                        live += at(i).location != location_free;
                        if (at(i).location != location_free) {
                            EXPECT_NE(name_of(at(i).name), "Newcomer") << "no other piece stands for it";
                        }
                    }
                    EXPECT_EQ(live, live_before);
                    for (const as_it_was& b : before) {
                        const std::int32_t p = piece(b.name);
                        ASSERT_GE(p, 0) << b.name << " is back";
                        EXPECT_EQ(at(p).class_index, b.class_index) << b.name;
                        EXPECT_EQ(at(p).location, b.location) << b.name;
                        EXPECT_EQ(at(p).hidden, hidden) << b.name;
                        const class_struct& c = game->class_array[static_cast<std::size_t>(b.class_index)];
                        EXPECT_TRUE(std::memcmp(at(p).value_types, c.value_types, sizeof c.value_types) == 0)
                            << b.name << " has its class's value kinds";
                    }
                    save_and_reopen_game();
                }
            }
}

// A piece has values, kinds and a facing of its own, which need not be its class's: taken back
// from its free slot it is the piece it was, whether or not a save came between (a save keeps the
// slots in memory; only the file closes them up).
TEST_F(history_checks_test, an_undone_removal_brings_the_piece_back_with_its_own_values_kinds_and_facing) {
    const auto numeric = [](std::int32_t v) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                           static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    };
    struct row {
        const char* what;
        std::function<void(piece_struct&, class_struct&)> make;
    };
    const row rows[] = {
        {"a fourth value of its own",
         [&](piece_struct& p, class_struct&) {
             p.values[3] = numeric(7);
             p.value_types[3] = 1;
         }},
        {"its class given a fourth value it never had",
         [&](piece_struct&, class_struct& c) {
             c.values[3] = numeric(5);
             c.value_types[3] = 1;
         }},
        {"an alpha value of its own",
         [](piece_struct& p, class_struct&) {
             p.values[4] = {'G', 'R', 'D', 'S'};
             p.value_types[4] = 2;
         }},
        {"a yes/no value of its own",
         [](piece_struct& p, class_struct&) {
             p.values[5] = {1, 0, 0, 0};
             p.value_types[5] = 3;
         }},
        {"a value changed, hidden, facing 3",
         [&](piece_struct& p, class_struct&) {
             p.values[0] = numeric(-9);
             p.hidden = 2;
             p.facing = 3;
         }},
    };
    for (const row& r : rows)
        for (const bool saved_between : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (saved_between ? ", saved between" : ""));
            TearDown();
            SetUp();
            const std::int32_t p = piece("2nd Rifles");
            ASSERT_GE(p, 0);
            r.make(at(p), game->class_array[static_cast<std::size_t>(at(p).class_index)]);
            const piece_struct was = at(p);
            ASSERT_TRUE(remove_piece_from_board(p));
            if (saved_between) {
                ASSERT_TRUE(write_saved_game_file(folder + "/Saved.OPS", false));
            }
            scripted_responder answers;
            undo_command(answers);
            ASSERT_EQ(piece("2nd Rifles"), p) << "back in its own slot";
            const piece_struct& back = at(p);
            EXPECT_EQ(back.class_index, was.class_index);
            EXPECT_EQ(back.location, was.location);
            EXPECT_EQ(back.values, was.values);
            EXPECT_TRUE(std::memcmp(back.value_types, was.value_types, sizeof was.value_types) == 0);
            EXPECT_EQ(back.hidden, was.hidden);
            EXPECT_EQ(back.facing, was.facing);
            EXPECT_EQ(back.flags, was.flags);
        }
}

// A removal into a pool, the piece gone from the pool since: it is made anew at its hex, as hidden
// as the record says it was.
TEST_F(history_checks_test, an_undone_removal_into_a_pool_the_piece_has_left_comes_back_as_hidden_as_it_was) {
    for (const std::uint8_t hidden : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
        SCOPED_TRACE("hidden " + std::to_string(hidden));
        TearDown();
        SetUp();
        ask_remove_to_pool = 1;
        remove_question_hook = [](std::int32_t, bool) {
            remove_choice = remove_into_pool;
            remove_pool = 1;
        };
        const std::int32_t guns = piece("Red Guns");
        const std::int32_t hex_was = at(guns).location;
        at(guns).hidden = hidden;
        ASSERT_TRUE(remove_piece_from_board(guns));
        ASSERT_TRUE(at(guns).in_pool());
        at(guns).flags &= static_cast<std::uint8_t>(~piece_flag_in_pool); // it left the pool unrecorded
        at(guns).location = hex(1, 1);
        at(guns).hidden = 0;
        scripted_responder answers;
        undo_command(answers);
        std::int32_t made = -1;
        for (int i = 0; i < game->piece_end_index; ++i)
            if (i != guns && name_of(at(i).name) == "Red Guns") made = i;
        ASSERT_GE(made, 0) << "a new piece stands for it";
        EXPECT_EQ(at(made).location, hex_was);
        EXPECT_FALSE(at(made).in_pool());
        EXPECT_EQ(at(made).hidden, hidden);
    }
}

TEST_F(history_checks_test, undo_finds_a_removed_piece_where_the_earlier_records_look_after_a_reopen) {
    struct row {
        const char* what;
        std::function<void(std::int32_t)> earlier; // on Blue Lancers, before its removal
        std::function<void(std::int32_t)> check;   // once both actions are undone
    };
    const std::int32_t start = hex(4, 7);
    const row rows[] = {
        {"a move", [this](std::int32_t p) { move({p}, {hex(5, 7)}); },
         [start](std::int32_t p) { EXPECT_EQ(at(p).location, start); }},
        {"a flip", [](std::int32_t p) { ASSERT_TRUE(change_piece_class_once(p, 2)); },
         [start](std::int32_t p) {
             EXPECT_EQ(at(p).class_index, 1);
             EXPECT_EQ(at(p).location, start);
         }},
        {"a value edited in the piece editor",
         [](std::int32_t p) {
             when_modal<edit_unit_data_form>([](edit_unit_data_form& f) {
                 f.value_box(0)->setText("9");
                 f.ok_button()->click();
             });
             run_piece_editor(p);
             ASSERT_EQ(at(p).values[0][3], 9);
         },
         [start](std::int32_t p) {
             EXPECT_EQ(at(p).values[0][3], 6);
             EXPECT_EQ(at(p).location, start);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        std::int32_t lancers = piece("Blue Lancers");
        ASSERT_EQ(at(lancers).location, start);
        r.earlier(lancers);
        ASSERT_TRUE(remove_piece_from_board(lancers));
        save_and_reopen_game();
        scripted_responder answers;
        undo_command(answers);
        lancers = piece("Blue Lancers");
        ASSERT_GE(lancers, 0) << "the removal was undone";
        undo_command(answers);
        EXPECT_FALSE(answers.saw("Last Action Damaged"));
        EXPECT_EQ(record_count(), 0u);
        r.check(piece("Blue Lancers"));
        // And the game saves and opens again with the piece where it is.
        save_and_reopen_game();
        r.check(piece("Blue Lancers"));
    }
}

TEST_F(history_checks_test, a_full_length_name_comes_back_whole_from_undo_and_the_replay_text) {
    const std::string full = "Twenty-five letters long!";
    ASSERT_EQ(full.size(), 25u);
    const std::int32_t guns = piece("Red Guns");
    std::memcpy(at(guns).name, full.data(), 25);
    ASSERT_TRUE(remove_piece_from_board(guns));
    save_and_reopen_game();
    const auto records = walk_history(game->history_stream);
    ASSERT_TRUE(records);
    // The replay shows the record with the board as it stood before it.
    replay_saved_state kept;
    ASSERT_TRUE(save_replay_state(kept));
    ASSERT_TRUE(set_replay_start_pieces(game->history_stream));
    for (std::size_t i = 0; i + 1 < records->size(); ++i)
        apply_history_record(game->history_stream, (*records)[i]);
    const replay_display shown = describe_replay_record(game->history_stream, records->back());
    restore_replay_state(kept);
    bool named = false;
    for (const std::string& l : shown.lines)
        named = named || l.find(full) != std::string::npos;
    EXPECT_TRUE(named || shown.title.find(full) != std::string::npos);
    scripted_responder answers;
    undo_command(answers);
    EXPECT_GE(piece(full), 0) << "found by its whole name";
}

TEST_F(history_checks_test, the_replay_says_damage_where_there_is_damage_and_empty_only_when_empty) {
    struct row {
        const char* what;
        std::function<void()> history;
        const char* caption;
        const char* text;
    };
    auto one_move = [this] { move({piece("Red HQ")}, {hex(26, 11)}); };
    const row rows[] = {
        {"no action", [] {}, "Replay Empty", "There are no actions stored in the replay file."},
        {"a first record with a digit of 250",
         [one_move] {
             one_move();
             const auto records = walk_history(game->history_stream);
             ASSERT_TRUE(records);
             game->history_stream[records->front().payload + 3] = 250;
         },
         "Replay Error!", "Corruption in replay file.  Playback aborted."},
        {"a first record without its marker",
         [one_move] {
             one_move();
             const auto records = walk_history(game->history_stream);
             ASSERT_TRUE(records);
             game->history_stream[records->front().start] = 0x41;
         },
         "Replay Error!", "Corruption in replay file.  Playback aborted."},
        {"a header count that is no number",
         [one_move] {
             one_move();
             game->history_stream[1] = 251;
         },
         "Replay Error!", "Corruption in replay file.  Playback aborted."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        r.history();
        const auto pieces = game->piece_array;
        scripted_responder answers;
        view_replay();
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].caption, r.caption);
        EXPECT_EQ(answers.shown()[0].text, r.text);
        EXPECT_EQ(answers.shown()[0].icon, box_icon::information);
        EXPECT_EQ(game->piece_array.size(), pieces.size()) << "the game is as it was";
    }
}

// A card's second type byte is no value kind: a card class keeps its deck's number there, a card
// who knows it (200 all, 201 nobody, or a player). A change of that slot records it as the old
// type, and undo gives it back.
TEST_F(history_checks_test, a_changed_card_slot_holding_a_deck_number_or_who_knows_the_card_is_undone) {
    struct row {
        const char* what;
        char kind;
        std::uint8_t second_byte;
    };
    const row rows[] = {{"a card's deck number", 'U', 4},
                        {"who knows a card: nobody", 'U', 201},
                        {"a card class's deck number", 'C', 4}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        const std::int32_t card = piece("Red Militia");
        std::uint8_t* types = r.kind == 'U'
                                  ? at(card).value_types
                                  : game->class_array[static_cast<std::size_t>(at(card).class_index)].value_types;
        types[0] = value_type_card;
        types[1] = r.second_byte;
        const std::uint8_t was[4] = {0, 0, 0, 0}, now[4] = {0, 0, 0, 7};
        ASSERT_GE(append_value_change_record(r.kind, 1, was, r.second_byte, now, 1,
                                             r.kind == 'U' ? card : at(card).class_index),
                  0);
        types[1] = 1;
        scripted_responder answers;
        undo_command(answers);
        EXPECT_FALSE(answers.saw("Last Action Damaged"));
        EXPECT_EQ(types[1], r.second_byte);
        EXPECT_EQ(record_count(), 0u);
    }
}

} // namespace

namespace {

// The game saved as a copy is (no game-saved record) and the bytes written; the filler of the
// scrambled passwords drawn the same each time.
byte_vector saved_game_bytes(const std::string& path) {
    seed_random(11);
    EXPECT_TRUE(write_saved_game_file(path, false));
    const auto bytes = read_whole_file(path);
    return bytes ? *bytes : byte_vector{};
}

// Opens saved bytes as the open does; the boxes it showed.
std::vector<shown_dialog> open_saved_game_bytes(const byte_vector& bytes) {
    scripted_responder answers;
    EXPECT_TRUE(read_saved_game_bytes(bytes));
    rebuild_hex_piece_counts();
    return answers.shown();
}

// Where two saves part, for the message of a failed comparison.
std::string first_difference(const byte_vector& a, const byte_vector& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size()) return "the same bytes";
    std::ostringstream s;
    s << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << i;
    for (const byte_vector* v : {&a, &b}) {
        s << "\n ";
        for (std::size_t k = i < 8 ? 0 : i - 8; k < i + 8 && k < v->size(); ++k)
            s << ' ' << int((*v)[k]);
    }
    return s.str();
}

std::string captions(const std::vector<shown_dialog>& shown) {
    std::string out;
    for (const auto& d : shown)
        out += "\"" + d.caption + "\" ";
    return out;
}

// Plays the whole history as the replay does (the text of each record, then its effect) and
// puts the game back as it was.
void replay_whole_history() {
    replay_saved_state saved;
    ASSERT_TRUE(save_replay_state(saved));
    const byte_vector stream = game->history_stream;
    ASSERT_NE(replay_stream_contents(stream), replay_contents::corrupt);
    ASSERT_TRUE(set_replay_start_pieces(stream));
    history_walker w(stream);
    history_record r;
    while (w.next(r)) {
        describe_replay_record(stream, r);
        EXPECT_TRUE(apply_history_record(stream, r)) << "record at " << r.start;
    }
    EXPECT_EQ(w.status(), history_walk_status::end);
    restore_replay_state(saved);
}

// Whether undo takes the record back, as undo itself says for its code (a group's own record
// alone is named by no code it undoes).
bool undone_by_undo(int code) {
    undo_target t;
    t.record.code = code;
    return !undo_refused(code) && !undo_action_name(t).empty();
}

} // namespace

// Every record the format allows, at its edges, each alone in the history of a game: the game
// opens with no box, the history replays, undo takes the record back where undo takes such
// records back (and says no more than it says for them), and each save opens again to the same
// bytes.
TEST_F(history_checks_test, every_record_the_format_allows_opens_replays_undoes_and_saves_byte_for_byte) {
    const byte_vector header(game->history_stream.begin(), game->history_stream.end() - 1);
    const byte_vector base = saved_game_bytes(folder + "/Base.OPS");
    std::vector<std::string> refused;
    const auto records = history_records_at_edges(world_of_game(), &refused);
    ASSERT_TRUE(refused.empty()) << refused.front();
    for (const edge_record& r : records) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(open_saved_game_bytes(base).empty());
        game->history_stream = history_of(header, {&r});
        const byte_vector first = saved_game_bytes(folder + "/First.OPS");
        const auto shown = open_saved_game_bytes(first);
        EXPECT_TRUE(shown.empty()) << "the open said " << captions(shown);
        ASSERT_EQ(history_codes(), std::vector<int>{r.code});
        replay_whole_history();
        EXPECT_EQ(first_difference(saved_game_bytes(folder + "/Second.OPS"), first), "the same bytes")
            << "opened and saved again";

        scripted_responder answers;
        undo_command(answers);
        EXPECT_FALSE(answers.saw("Last Action Damaged"));
        EXPECT_FALSE(answers.saw("Class No Longer Exists"));
        EXPECT_EQ(history_codes().size(), undone_by_undo(r.code) ? 0u : 1u);
        const byte_vector undone = saved_game_bytes(folder + "/Undone.OPS");
        EXPECT_TRUE(open_saved_game_bytes(undone).empty());
        EXPECT_EQ(first_difference(saved_game_bytes(folder + "/Undone again.OPS"), undone), "the same bytes");
    }
}

// The same records one after another in one history, a piece removed before each code's records
// and the game saved and opened again after them, so that every save closes up a slot and the
// history follows the pieces' new places: nothing is called damaged, nothing is lost.
TEST_F(history_checks_test, a_history_of_every_record_the_format_allows_lives_through_compacting_saves) {
    std::vector<int> expected;
    std::size_t done = 0;
    for (int code = 0; code < history_code_count; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        // A newcomer placed at the end of the pieces, one in the middle removed: a slot to close up.
        placement_list = {{1, 0, 0}};
        ASSERT_EQ(create_placement_pieces(hex(10, 10), false), 1);
        expected.push_back(history_code_add_piece);
        std::vector<std::int32_t> on_map;
        for (std::int32_t p : world_of_game().pieces)
            if (!at(p).in_pool() && !at(p).is_card()) on_map.push_back(p);
        ASSERT_GT(on_map.size(), 2u);
        ASSERT_TRUE(remove_piece_from_board(on_map[on_map.size() / 2]));
        expected.push_back(history_code_remove_piece);
        const auto records = history_records_at_edges(world_of_game());
        std::vector<const edge_record*> these;
        // The largest payloads are tried alone (above); here what a byte can count.
        for (const edge_record& r : records)
            if (r.code == code && r.count <= history_byte_count_max) these.push_back(&r);
        byte_vector& stream = game->history_stream;
        stream.pop_back();
        for (const edge_record* r : these) {
            stream.insert(stream.end(), r->bytes.begin(), r->bytes.end());
            expected.push_back(code);
        }
        stream.push_back(0xFE);
        done += these.size();
        scripted_responder answers;
        save_and_reopen_game();
        EXPECT_TRUE(answers.shown().empty()) << "the open said " << captions(answers.shown());
        ASSERT_EQ(history_codes(), expected);
    }
    ASSERT_GT(done, 100u);
    replay_whole_history();
    const byte_vector first = saved_game_bytes(folder + "/First.OPS");
    EXPECT_TRUE(open_saved_game_bytes(first).empty());
    EXPECT_EQ(first_difference(saved_game_bytes(folder + "/Second.OPS"), first), "the same bytes");
    EXPECT_EQ(history_codes(), expected);
}
