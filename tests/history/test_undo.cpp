// Undo of the last action: the game comes back byte for byte as it was before it, and what
// cannot be undone is refused with its reason.
#include "history_fixture.h"

#include "classes/flips.h"
#include "data/encodings.h"
#include "data/history_records.h"
#include "data/saved_game.h"
#include "history/undo.h"
#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Tests undoing the last recorded action on the shared demo game, and how undo refuses what it
// cannot take back. The fixture adds two helpers. saved_bytes writes the game to one temporary
// file and reads it back, so that two snapshots can be compared byte for byte. last_code gives the
// record code of the last undoable action, or -1 when there is none. The main test performs each
// kind of action, undoes it, and compares the game with its state before: by file bytes in memory,
// or by a sorted picture of the pieces after a save and reopen. The other tests cover group
// placements, damaged records, refused kinds, the confirmation questions and a deleted class.
class undo_test : public demo_history_test {
protected:
    // The game as its file would hold it.
    // Both files of a comparison go to one path: the file names its own folder.
    byte_vector saved_bytes() {
        // The path is chosen once, on the first call. A second call then writes to the same file,
        // so the path's folder cannot make the two snapshots differ.
        if (path.empty()) path = make_temp_folder() + "/Game.OPS";
        // The same seed before every save gives the same filler bytes each time. Without it, two
        // saves of an unchanged game would not match.
        seed_random(7); // the fillers of the passwords
        EXPECT_TRUE(write_saved_game_file(path, false));
        const auto bytes = read_whole_file(path);
        // A failed read gives an empty vector. Comparing that with a good snapshot fails on size
        // instead of dereferencing nothing.
        return bytes ? *bytes : byte_vector{};
    }
    int last_code() {
        const auto t = last_undoable_action(game->history_stream);
        // -1 stands for "nothing left to undo", which later tests check after an undo.
        return t ? t->record.code : -1;
    }
    // This path is shared by every saved_bytes call in one test, including calls made across
    // cases.
    std::string path;
};

// Every piece of the game with all it holds, whatever slot it is in, sorted.
std::vector<std::string> game_picture() {
    std::vector<std::string> out;
    // Only live slots below piece_end_index count. Free slots are skipped, so gaps left by a
    // removal or a reopen do not change the picture.
    for (int i = 0; i < game->piece_end_index; ++i) {
        const piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        if (p.location == location_free) continue;
        // The whole fixed-size name is taken, including any bytes after its end, so stray
        // leftovers would show as a difference.
        std::string s(reinterpret_cast<const char*>(p.name), sizeof p.name);
        s += "|" + std::to_string(p.class_index) + "|" + std::to_string(p.location) + "|" +
             std::to_string(p.hidden) + "|" + std::to_string(p.flags) + "|" + std::to_string(p.facing) + "|";
        // The raw value bytes and then the value types are appended, so a change in either kind
        // shows up.
        for (const auto& v : p.values)
            s.append(reinterpret_cast<const char*>(v.data()), v.size());
        s.append(reinterpret_cast<const char*>(p.value_types), sizeof p.value_types);
        out.push_back(s);
    }
    // Sorting makes the picture independent of which slot holds which piece. The pool counts come
    // after the sort, in pool order, so they are compared position by position.
    std::sort(out.begin(), out.end());
    for (const pool_struct& pool : game->pool_array)
        out.push_back("pool " + std::to_string(pool.piece_count));
    return out;
}

// One row of the main test. The code is the record code that act must leave as the last undoable
// action.
struct undo_case {
    const char* name;
    int code;
    std::function<void()> act;
};

TEST_F(undo_test, undoing_each_kind_of_action_gives_back_the_game_as_it_was) {
    const std::vector<undo_case> cases = {
        {"a move after an earlier one", history_code_move,
         [] {
             // The loop below has already recorded an earlier move of 1st Rifles. Undo must take
             // back only this two-piece move and leave that earlier one in place.
             move({piece("1st Rifles"), piece("2nd Rifles")}, {hex(7, 7), hex(0, 0)});
         }},
        {"a combat", history_code_combat,
         [] {
             // Each combatant list ends with -1 and is passed without a count.
             const std::int32_t a[] = {piece("1st Rifles"), -1}, d[] = {piece("Red Grenadiers"), -1};
             add_combatants('A', a);
             add_combatants('D', d);
             combat_options = 0;
             resolve_combat();
         }},
        {"a removal out of the game", history_code_remove_piece,
         [] { ASSERT_TRUE(remove_piece_from_board(piece("Blue HQ"))); }},
        {"a removal into a pool", history_code_remove_piece,
         [] {
             // The hook answers the removal question without a box, choosing pool 1. The undo must
             // then take the piece back out of that pool.
             ask_remove_to_pool = 1;
             remove_question_hook = [](std::int32_t, bool) {
                 remove_choice = remove_into_pool;
                 remove_pool = 1;
             };
             ASSERT_TRUE(remove_piece_from_board(piece("Red Guns")));
         }},
        {"one piece placed", history_code_add_piece,
         [] {
             // The first field of each entry is a count: {1,3,0} places 1 piece here, and below
             // {3,2,0} plus {2,1,0} give 3 + 2 = 5.
             placement_list = {{1, 3, 0}};
             ASSERT_EQ(create_placement_pieces(hex(10, 10), false), 1);
         }},
        {"five pieces placed in one hex", history_code_add_piece,
         [] {
             placement_list = {{3, 2, 0}, {2, 1, 0}};
             ASSERT_EQ(create_placement_pieces(hex(10, 10), false), 5);
         }},
        {"a piece out of a pool", history_code_add_piece,
         [] {
             placement_list = {{1, piece("3rd Rifles"), 0}};
             ASSERT_EQ(place_listed_pool_pieces(hex(11, 11)), 1);
         }},
        {"a flip", history_code_change_class,
         [] { ASSERT_TRUE(change_piece_class_once(piece("Blue Lancers"), 2)); }},
        {"a piece value", history_code_change_value,
         [] {
             // The value is changed directly and then recorded. The old bytes and the old type are
             // copied before memcpy so that the record can restore both.
             piece_struct& p = game->piece_array[static_cast<std::size_t>(piece("Red HQ"))];
             const auto old = p.values[1];
             const std::uint8_t old_type = p.value_types[1];
             const std::uint8_t now[4] = {0, 0, 0, 42};
             std::memcpy(p.values[1].data(), now, 4);
             p.value_types[1] = 1;
             ASSERT_GE(append_value_change_record('U', 1, old.data(), old_type, now, 1, piece("Red HQ")), 0);
         }},
        {"a comment after a die roll", history_code_comment,
         [] {
             // The payload of the die roll appended at 138 identifies that roll. Setting its
             // comment flag is part of the action, so undo must clear the flag for the bytes to
             // match again.
             const long roll = static_cast<long>(last_undoable_action(game->history_stream)->record.payload);
             ASSERT_GE(append_comment_record(1, "Lucky"), 0);
             set_die_roll_comment_flag(roll, true);
         }},
    };
    // In memory the check is byte for byte; after a reopen, slots may be renumbered, so only the
    // piece picture is compared.
    for (const bool reopened : {false, true})
        for (const undo_case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reopened ? ", after a save and reopen" : ", in memory"));
            // A fresh demo game for each pass keeps one case's leftovers out of the next.
            ASSERT_TRUE(make_demo_game(make_temp_folder()));
            rebuild_hex_piece_counts(); // as opening the game does
            current_player = -1;
            reset_command_state();
            // A new turn: the flags cleared with the history, as the turn form does.
            for (auto& p : game->piece_array)
                p.flags &= piece_flag_in_pool;
            // The history is cleared after the flags, so the next move is the first record of the
            // turn.
            clear_history();
            // An earlier action that stays: 1st Rifles joins 2nd Rifles.
            move({piece("1st Rifles")},
                 {game->piece_array[static_cast<std::size_t>(piece("2nd Rifles"))].location});
            // Only the comment case needs a die roll before its action, for the comment to attach
            // to.
            if (c.code == history_code_comment) {
                const int results[] = {5};
                ASSERT_GE(append_die_roll_record(6, results), 0);
            }
            // The snapshot is taken after the earlier move, so undo has to return to exactly this
            // point.
            const byte_vector before = saved_bytes();
            const auto pieces_before = game_picture();
            c.act();
            // The action must have written the expected record; otherwise the undo below would
            // target a different action.
            ASSERT_EQ(last_code(), c.code);
            if (reopened) {
                save_and_reopen_game();
                ASSERT_EQ(last_code(), c.code);
            }
            // Cleared so that the check after undo shows the undo itself marked the game as
            // modified.
            game_modified = 0;
            const auto target = last_undoable_action(game->history_stream);
            ASSERT_TRUE(target);
            // The target must fit the current game before undo_action is called on it.
            ASSERT_TRUE(undo_target_fits_game(game->history_stream, *target));
            undo_action(*target);
            EXPECT_EQ(game_modified, 1);
            if (reopened) {
                // The slots may lie in another order: the same pieces, each as it was.
                EXPECT_EQ(game_picture(), pieces_before);
                continue;
            }
            const byte_vector after = saved_bytes();
            std::size_t at = 0;
            // `at` ends at the first differing byte, or at the shorter length, for the failure
            // message.
            while (at < after.size() && at < before.size() && after[at] == before[at])
                ++at;
            EXPECT_TRUE(at == before.size() && after.size() == before.size())
                << "the files differ from byte " << at;
        }
}

// A group record is followed by add-piece records. Undo treats them as one group only when every
// piece behind it is new, placed at the group's hex, and no more than its total. In the rows, 2 of
// 2 at a is taken as a group. Three records against a total of 3 still fail when one is at b or
// comes from a pool. A third piece after a full group of 2 also fails. In each failing row only
// the last piece is undone.
TEST_F(undo_test, a_group_takes_only_the_new_pieces_placed_at_its_hex_right_behind_it) {
    struct added {
        std::int32_t hex;
        int from_pool;
    };
    struct row {
        const char* what;
        int group_total;
        std::vector<added> pieces; // the add-piece records after the group record
        std::size_t group_pieces;  // 0: the last piece is undone alone
    };
    const std::int32_t a = hex(10, 10), b = hex(12, 12);
    const std::vector<row> table = {
        {"the whole group", 2, {{a, 0}, {a, 0}}, 2},
        {"a group that counts more than were placed, then a piece elsewhere", 3, {{a, 0}, {a, 0}, {b, 0}}, 0},
        {"a full group, then a piece at its hex", 2, {{a, 0}, {a, 0}, {a, 0}}, 0},
        {"a group that counts more, then a piece out of a pool at its hex", 3, {{a, 0}, {a, 0}, {a, 1}}, 0},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        clear_history();
        // A single group entry; its second number is the total the rows vary.
        const std::pair<std::int32_t, std::int32_t> groups[] = {{1, r.group_total}};
        ASSERT_GE(append_group_placement_record(a, 0, groups), 0);
        for (std::size_t i = 0; i < r.pieces.size(); ++i)
            ASSERT_GE(
                append_add_piece_record(static_cast<int>(i), 1, r.pieces[i].from_pool, 0, r.pieces[i].hex),
                0);
        const auto t = last_undoable_action(game->history_stream);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->group.has_value(), r.group_pieces > 0);
        EXPECT_EQ(t->group_pieces.size(), r.group_pieces);
        EXPECT_EQ(undo_action_name(*t),
                  r.group_pieces > 0 ? "The last action was an Add Multiple Pieces (all will be deleted)"
                                     : "The last action was an Add Piece");
        // A group is cut from its group record; a lone piece only from its own record.
        EXPECT_EQ(t->cut_at, r.group_pieces > 0 ? t->group->start : t->record.start);
    }
}

TEST_F(undo_test, a_damaged_last_record_is_refused_before_anything_is_asked_or_changed) {
    struct row {
        const char* what;
        std::vector<int> bytes; // the records behind the header, the closing 0xFE added
        bool stream_damaged;    // the walk stops at the record (else it walks, and does not fit)
    };
    const int U = 'U';
    const std::vector<row> table = {
        {"a move of a piece the game does not have",
         {0xFD, 0, 0, 0, 1, 0, 1, 0, 50, 0, 200, 0, 0, 0, 0, 0, 51},
         false},
        {"a value change of slot 9", {0xFD, 5, 0, U, 9, 0, 0, 0, 1, 1, 0, 0, 0, 2, 1, 0, 1}, false},
        {"a value change back to type 7", {0xFD, 5, 0, U, 0, 0, 0, 0, 1, 7, 0, 0, 0, 2, 1, 0, 1}, false},
        {"a piece added at a hex off the board",
         {0xFD, 3, 0, 0, 1, 0, 0, 0, 0, 249, 249, 0, 0, 'A', 0, 'B', 0},
         false},
        {"a count that runs past the end", {0xFD, 0, 0, 0, 50, 0, 1, 0, 50, 0, 1}, true},
        // A base-250 digit: 249 is the last number (piece 249, which the game does not have),
        // 250 and above mark damage.
        {"a number with a digit of 249", {0xFD, 5, 0, U, 0, 0, 0, 0, 1, 1, 0, 0, 0, 2, 1, 0, 249}, false},
        {"a number with a digit of 250", {0xFD, 5, 0, U, 0, 0, 0, 0, 1, 1, 0, 0, 0, 2, 1, 0, 250}, true},
        {"a number with a digit of 251", {0xFD, 5, 0, U, 0, 0, 0, 0, 1, 1, 0, 0, 0, 2, 1, 0, 251}, true},
        {"a number with a digit of 255", {0xFD, 5, 0, U, 0, 0, 0, 0, 1, 1, 0, 0, 0, 2, 1, 255, 1}, true},
        {"a move of a piece there is from a start off the board",
         {0xFD, 0, 0, 0, 1, 0, 1, 249, 249, 0, 0, 0, 0, 0, 0, 0, 51},
         false},
        {"a move that says one path hex and holds two, before a die roll",
         {0xFD, 0, 0, 0, 1, 0, 1, 0, 50, 0, 1, 0, 0, 0, 0, 0, 51, 0, 52, 0xFD, 6, 0, 1, 0, 6, 0, 4, 0},
         true},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        clear_history();
        byte_vector& stream = game->history_stream;
        // The closing 0xFE is taken off so the rows' records follow the existing ones, and it is
        // put back after them.
        stream.pop_back();
        // The offset where the appended records begin. A damaged walk must stop exactly here.
        const std::size_t record = stream.size();
        for (int b : r.bytes)
            stream.push_back(static_cast<std::uint8_t>(b));
        stream.push_back(0xFE);

        history_walker w(stream);
        history_record seen;
        // Records before the damage are still handed out; none may start at or after the damaged
        // one.
        while (w.next(seen)) {
            EXPECT_LT(seen.start, r.stream_damaged ? record : stream.size())
                << "no damaged record is handed out";
        }
        // Rows whose stream walks to its end instead fail later, because their record does not fit
        // the game.
        EXPECT_EQ(w.status() != history_walk_status::end, r.stream_damaged);
        if (r.stream_damaged) {
            EXPECT_EQ(w.position(), record);
        }

        // (Not saved first: a save cuts a damaged history before its damage.)
        const auto before = game_picture();
        const byte_vector history = stream;
        responder.clear();
        // Both kinds of row must be refused with the same box, before any question is shown. The
        // history stream and the pieces must stay exactly as they were.
        undo_last_action(every_owner_agrees);
        EXPECT_TRUE(responder.saw("Last Action Damaged"));
        EXPECT_FALSE(responder.saw("Last Action Information")) << "nothing asked";
        EXPECT_FALSE(responder.saw("Replay Empty"));
        EXPECT_EQ(stream, history);
        EXPECT_EQ(game_picture(), before);
    }
}

TEST_F(undo_test, a_removal_into_a_pool_after_the_piece_left_it_brings_a_new_piece_back) {
    ask_remove_to_pool = 1;
    remove_question_hook = [](std::int32_t, bool) {
        remove_choice = remove_into_pool;
        remove_pool = 1;
    };
    const std::int32_t guns = piece("Red Guns");
    const std::int32_t at = game->piece_array[static_cast<std::size_t>(guns)].location;
    ASSERT_TRUE(remove_piece_from_board(guns));
    // The piece leaves the pool with no record of it. Undo then cannot put that slot back on the
    // board.
    game->piece_array[static_cast<std::size_t>(guns)].location = 0; // it left the pool unrecorded
    const int pieces_before = game->piece_end_index;
    // The undo makes a new piece in the next free slot at the old location, with the same name and
    // outside the pool.
    undo_action(*last_undoable_action(game->history_stream));
    ASSERT_EQ(game->piece_end_index, pieces_before + 1);
    const piece_struct& made = game->piece_array[static_cast<std::size_t>(pieces_before)];
    EXPECT_EQ(made.location, at);
    EXPECT_EQ(name_of(made.name), "Red Guns");
    EXPECT_FALSE(made.in_pool());
}

// Each row records one action that must not be undone. The box title and a part of its text
// identify the refusal, and the stream must stay unchanged. The last step checks that an empty
// history reports "Replay Empty".
TEST_F(undo_test, refused_and_unknown_actions_leave_the_history_as_it_is) {
    struct refused {
        std::function<void()> record;
        const char* box;
        const char* part;
    };
    const std::vector<refused> table = {
        {[] {
             const int r[] = {4, 2};
             append_die_roll_record(6, r);
         },
         "Last Action Is A Die Roll", "Die rolls can not be undone"},
        {[] { append_piece_order_record(1, 0); }, "Last Action Information",
         "was an Unknown (Code=18). The action"},
        {[] { append_hidden_change_record(0, 1, 0, 2); }, "Last Action Revealed Hidden Pieces",
         "hidden value"},
        {[] { append_deck_shuffled_record(0); }, "Last Action Involved Cards", "Card actions"},
        {[] { append_los_reveal_record(); }, "Last Action Was an Auto-Reveal", "Auto-Reveal actions"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.box);
        clear_history();
        t.record();
        const byte_vector before = game->history_stream;
        responder.clear();
        undo_last_action(every_owner_agrees);
        EXPECT_TRUE(responder.saw(t.box, t.part));
        EXPECT_EQ(game->history_stream, before);
    }
    clear_history();
    responder.clear();
    undo_last_action(every_owner_agrees);
    EXPECT_TRUE(responder.saw("Replay Empty"));
}

// Answers are queued in order. At the first question, cancel stops, yes watches the action first,
// and no undoes at once. After watching, a second question asks again, and no there keeps the
// action.
TEST_F(undo_test, the_question_offers_to_watch_first_and_no_undoes_at_once) {
    move({piece("1st Rifles")}, {hex(6, 6)});
    std::size_t watched = 0;
    undo_view_hook = [&watched](std::size_t start) { watched = start; };
    const std::size_t record = last_undoable_action(game->history_stream)->record.start;
    responder.answer(box_answer::cancel);
    undo_last_action(every_owner_agrees);
    EXPECT_EQ(last_code(), history_code_move);
    responder.answer(box_answer::yes).answer(box_answer::no);
    undo_last_action(every_owner_agrees);
    EXPECT_EQ(watched, record);
    EXPECT_EQ(last_code(), history_code_move);
    EXPECT_TRUE(responder.saw("Undo Last Action"));
    // An owner who does not agree, and no rule at all: nothing is undone.
    responder.answer(box_answer::no);
    // With a rule that returns false, nothing is undone whatever answer is queued.
    undo_last_action([](const undo_target&) { return false; });
    EXPECT_EQ(last_code(), history_code_move);
    responder.clear();
    // An empty rule undoes nothing and shows no box at all.
    undo_last_action(undo_rule{});
    EXPECT_EQ(last_code(), history_code_move);
    EXPECT_TRUE(responder.shown().empty()) << "nothing asked";
    responder.answer(box_answer::no);
    undo_last_action(every_owner_agrees);
    // -1 here shows the move was the only undoable action.
    EXPECT_EQ(last_code(), -1);
    // The hook captures a local by reference; resetting it keeps later calls from reaching that
    // local after this test ends.
    undo_view_hook = nullptr;
}

TEST_F(undo_test, undoing_a_deleted_class_brings_the_class_back_but_not_its_pieces) {
    const int symbol = game->class_array[5].symbol;
    const std::int32_t cuirassiers = piece("Red Cuirassiers");
    responder.answer(box_answer::ok);
    ASSERT_TRUE(delete_class(5));
    // The class comes back in slot 5 with its symbol, but its piece stays free.
    undo_action(*last_undoable_action(game->history_stream));
    EXPECT_EQ(game->class_array[5].symbol, symbol);
    EXPECT_EQ(game->piece_array[static_cast<std::size_t>(cuirassiers)].location, location_free);
    // A slot taken again in between cannot come back.
    responder.answer(box_answer::ok);
    ASSERT_TRUE(delete_class(5));
    // A symbol set on slot 5 makes the slot taken again, so the restore fails with a box. The
    // record is gone all the same, since nothing undoable is left.
    game->class_array[5].symbol = 3;
    undo_action(*last_undoable_action(game->history_stream));
    EXPECT_TRUE(responder.saw("Restore Piece Class Failed"));
    EXPECT_EQ(last_code(), -1);
}

} // namespace
