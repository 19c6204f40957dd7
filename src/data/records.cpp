/*
 * Holds the global game, board and symbol state, and the hooks through which this data layer calls
 * the interface; each wrapper shown here does nothing, or gives -1, when its hook is unset. The
 * class and piece arrays each end with a sentinel record (symbol class_end, location
 * location_end), and slots before it marked class_free or location_free are free. Adding reuses a
 * free slot before the sentinel, or else grows the array and moves the sentinel on by one. A
 * record_batch remembers where its last search stopped, so several additions in one command do not
 * rescan from the front. Deleting, resizing and resetting keep the sentinels and piece_end_index
 * in step.
 */
#include "records.h"

#include "hex_pieces.h"

#include "data/card_sets.h"

#include "board.h"
#include "game_settings.h"
#include "hooks.h"
#include "symbols.h"

#include "data/command_state.h"
#include "data/draw_marks.h"
#include "data/history_stream.h"
#include "data/los_settings.h"
#include "data/options.h"
#include "data/view_state.h"
#include "platform/boxes.h"

#include <cstdio>
#include <cstring>
#include <new>

std::unique_ptr<game_state> game = std::make_unique<game_state>();
// free_game raises this by one each time, so it differs for every game that follows.
std::uint64_t game_serial = 0;
std::unique_ptr<board_state> board = std::make_unique<board_state>();
std::unique_ptr<symbol_state> symbols = std::make_unique<symbol_state>();
std::uint8_t game_modified = 0;
piece_struct piece_scratch[100];
game_settings_struct game_settings;

std::function<int(int)> get_unit_class_hook;
std::function<void()> redraw_view_hook;
std::function<void(int)> piece_editor_hook;
std::function<void(int)> class_editor_hook;
std::function<void()> close_game_windows_hook;
std::function<bool()> save_game_elsewhere_hook;
std::function<void(game_sound)> game_sound_hook;
std::function<void(std::int32_t)> map_hex_redraw_hook;
std::function<void(std::int32_t)> show_hex_in_panels_hook;
std::function<void()> combat_summary_hook;
std::function<void()> roll_dice_form_hook;

void play_game_sound(game_sound sound) {
    if (game_sound_hook) game_sound_hook(sound);
}
void redraw_map_hex(std::int32_t hex) {
    if (map_hex_redraw_hook) map_hex_redraw_hook(hex);
}

// Without a hook, -1 stands for no class chosen, which put_class_on_top takes as a cancel.
int get_unit_class(int mode) {
    return get_unit_class_hook ? get_unit_class_hook(mode) : -1;
}
void redraw_whole_view() {
    if (redraw_view_hook) redraw_view_hook();
}

void reset_game_settings() {
    // Value-initialising puts every setting back to its default member value.
    game_settings = game_settings_struct{};
}

// A linear scan for the class sentinel. An array with no sentinel gives its size, so the whole
// array counts as in use.
std::size_t class_end_index() {
    const auto& a = game->class_array;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].symbol == class_end) return i;
    return a.size();
}

namespace {

// Scans for the location_end record itself rather than relying on piece_end_index.
std::size_t piece_end_position() {
    const auto& a = game->piece_array;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].location == location_end) return i;
    return a.size();
}

void unit_creation_error(const char* text) {
    error_code_box("Unit Creation Error", text);
}
} // namespace

namespace {

// Grows (or cuts) the array to `size` records; the storage grows by half again when it must grow,
// so that records added one after another do not copy the whole array each time. A failed
// allocation throws and leaves the array as it was.
template <class Record> void resize_records(std::vector<Record>& a, std::size_t size) {
    // Example: capacity 10 and 11 records wanted reserves max(11, 15) = 15, so the next four
    // single additions do not reallocate.
    if (size > a.capacity()) a.reserve(std::max(size, a.capacity() + a.capacity() / 2));
    a.resize(size);
}
} // namespace

// Gives the index of a usable class slot, or -1 when the limit is reached or memory runs out.
int record_batch::add_class() {
    auto& a = game->class_array;
    try {
        // An empty array becomes record 0, built from the template, plus the end record at 1. The
        // batch's next search then starts at 1.
        if (a.empty()) {
            a.resize(2);
            init_class_record(0);
            a[1] = class_struct{};
            a[1].symbol = class_end;
            game_modified = 1;
            next_class_ = 1;
            class_end_ = 1;
            return 0;
        }
        // The records before next_class_ were taken or passed by this batch: none is free.
        std::size_t n = std::min(next_class_, a.size());
        // The scan stops at the end record, so free records after it are never reused. With no end
        // record, n finishes at a.size().
        for (; n < a.size(); ++n) {
            if (a[n].symbol == class_free) {
                next_class_ = n + 1;
                return static_cast<int>(n);
            }
            if (a[n].symbol == class_end) break;
        }
        // n is now the end record's index, or the size; the search start and the end both move
        // there, so a refused add still leaves the batch pointing at the end.
        next_class_ = n;
        class_end_ = n;
        if (n >= static_cast<std::size_t>(max_classes)) {
            message_box("Limit Error", "The maximum 30000 classes have already been defined.",
                        box_buttons::ok, box_icon::information);
            return -1;
        }
        // One more record before a new end record; whatever stood after the old end goes.
        resize_records(a, n + 2);
        a[n + 1] = class_struct{};
        a[n + 1].symbol = class_end;
    } catch (const std::bad_alloc&) {
        message_box("Memory allocation error", "Can not allocate temp array for new class.");
        return -1;
    }
    // After the resize the new class takes the old end's place. Example: end at 5, resized to 7,
    // new class 5, end record 6.
    const std::size_t n = a.size() - 2;
    class_end_ = n + 1;
    next_class_ = n + 1;
    // Built against the new end, so the record copies the last used non-card class before it.
    a[n] = class_record_template(static_cast<int>(n), class_end_);
    game_modified = 1;
    return static_cast<int>(n);
}

// Each call uses a fresh batch, so the search starts from the front every time.
int add_class() {
    record_batch one;
    return one.add_class();
}

class_struct class_record_template(int index) {
    return class_record_template(index, class_end_index());
}

// Starts from a free record with hidden_symbol 30000. When index > 0, it walks back from `end` to
// find the nearest class that is neither free, a card, nor `index` itself. From that class it
// copies the values, value types, name, symbol, owner and facing set, so the record is no longer
// free. Index 0, or a search that finds nothing, keeps the plain free record.
class_struct class_record_template(int index, std::size_t end) {
    const auto& a = game->class_array;
    end = std::min(end, a.size());
    class_struct c;
    c.symbol = class_free;
    c.hidden_symbol = 30000;
    if (index > 0) {
        // `i-- > 0` counts from end-1 down to 0 and stops before the unsigned index wraps.
        for (std::size_t i = end; i-- > 0;) {
            if (static_cast<int>(i) == index) continue;
            const class_struct& m = a[i];
            if (m.symbol == class_free || m.is_card()) continue;
            c.values = m.values;
            std::memcpy(c.value_types, m.value_types, sizeof c.value_types);
            // Only 25 name bytes are copied and byte 25 is cleared, so the name is always
            // terminated.
            std::memcpy(c.name, m.name, 25);
            c.name[25] = 0;
            c.symbol = m.symbol;
            c.owner = m.owner;
            c.facing_set = m.facing_set;
            break;
        }
    }
    return c;
}

void init_class_record(int index) {
    auto& a = game->class_array;
    // Indexes outside the array are ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= a.size()) return;
    a[static_cast<std::size_t>(index)] = class_record_template(index);
}

// Follows add_class, but piece_end_index also tracks the end record. A reused free slot is
// initialised and marks the game changed.
int record_batch::add_piece() {
    auto& a = game->piece_array;
    try {
        if (a.empty()) {
            a.resize(2);
            // Set before init_piece_record runs, so record 0's search covers only itself, skips it
            // and keeps the defaults.
            game->piece_end_index = 1;
            init_piece_record(0);
            a[1] = piece_struct{};
            a[1].location = location_end;
            game_modified = 1;
            next_piece_ = 1;
            return 0;
        }
        // The records before next_piece_ were taken or passed by this batch: none is free.
        std::size_t n = std::min(next_piece_, a.size());
        // The scan is also capped at max_pieces, so a long array cannot yield an index past the
        // limit.
        for (; n < a.size() && n < static_cast<std::size_t>(max_pieces); ++n) {
            if (a[n].location == location_free) {
                init_piece_record(static_cast<int>(n));
                game_modified = 1;
                next_piece_ = n + 1;
                return static_cast<int>(n);
            }
            if (a[n].location == location_end) break;
        }
        next_piece_ = n;
        // At the limit the array is left unchanged and an error box names the maximum.
        if (n >= static_cast<std::size_t>(max_pieces)) {
            unit_creation_error("Max 32000 Units Already Defined");
            return -1;
        }
        game->piece_end_index = static_cast<std::int32_t>(n);
        // The end record moves on as it was, so that a piece taken back leaves the file as before.
        const piece_struct end_record = n < a.size() ? a[n] : piece_struct{};
        resize_records(a, n + 2);
        a[n + 1] = end_record;
    } catch (const std::bad_alloc&) {
        // Growing keeps the old array, so nothing is lost and the program can go on.
        unit_creation_error("Can't Add Unit");
        return -1;
    }
    // The new piece takes the old end's index, and the end moves to the following record.
    int n = static_cast<int>(a.size()) - 2;
    init_piece_record(n);
    // Set explicitly because a default record copied when there was no end record has no end
    // location.
    a[static_cast<std::size_t>(n) + 1].location = location_end;
    game->piece_end_index = n + 1;
    next_piece_ = static_cast<std::size_t>(n) + 1;
    game_modified = 1;
    return n;
}

int add_piece() {
    record_batch one;
    return one.add_piece();
}

// Gives 0 for an index outside the array, else 1. Values and value types come from the nearest
// used non-card piece below piece_end_index, not counting `index`. Hidden, second location, flags
// and facing are cleared, and the slot is left free.
int init_piece_record(int index) {
    auto& a = game->piece_array;
    if (index < 0 || static_cast<std::size_t>(index) >= a.size()) return 0;
    piece_struct p;
    std::int32_t end = game->piece_end_index;
    if (end > static_cast<std::int32_t>(a.size())) end = static_cast<std::int32_t>(a.size());
    if (end > 0) {
        for (std::int32_t i = end; i-- > 0;) {
            if (i == index) continue;
            const piece_struct& m = a[static_cast<std::size_t>(i)];
            if (m.location == location_free || m.is_card()) continue;
            p.values = m.values;
            std::memcpy(p.value_types, m.value_types, sizeof p.value_types);
            break;
        }
    }
    p.hidden = 0;
    p.second_location = 0;
    p.location = location_free;
    p.flags = 0;
    p.facing = 0;
    a[static_cast<std::size_t>(index)] = p;
    return 1;
}

// Gives 0 when n is outside 0..max_classes-1, 1 when n already lies before the end record, and 2
// after growing. Example: n = 7 with the end at 3 keeps records 0..2, makes 3..7 free and puts the
// end at 8.
int ensure_class_index(int n) {
    if (n < 0 || n >= max_classes) return 0; // no such class can exist
    auto& a = game->class_array;
    std::size_t end = class_end_index();
    if (static_cast<std::size_t>(n) < end) return 1;
    // The new array is built in full before the swap, and anything past the old end record is
    // dropped.
    std::vector<class_struct> grown(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(end));
    class_struct free_slot;
    free_slot.symbol = class_free;
    grown.resize(static_cast<std::size_t>(n) + 2, free_slot);
    grown.back() = class_struct{};
    grown.back().symbol = class_end;
    a.swap(grown);
    return 2;
}

// The piece counterpart: a failed allocation gives 0 with the array unchanged, and growing sets
// piece_end_index to n + 1.
int ensure_piece_index(int n) {
    if (n < 0 || n >= max_pieces) return 0;
    auto& a = game->piece_array;
    std::size_t end = piece_end_position();
    if (static_cast<std::size_t>(n) < end) return 1;
    std::vector<piece_struct> grown;
    piece_struct free_slot;
    free_slot.location = location_free;
    try {
        grown.assign(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(end));
        grown.resize(static_cast<std::size_t>(n) + 2, free_slot);
    } catch (const std::bad_alloc&) {
        return 0; // the pieces stay as they were
    }
    grown.back() = piece_struct{};
    grown.back().location = location_end;
    a.swap(grown);
    game->piece_end_index = n + 1;
    return 2;
}

// Keeps at most n + 1 records before the end, pads with free ones and appends the end. Example: n
// = 4 with the end at 2 keeps 0 and 1, frees 2..4, and puts the end at 5. n = -1 leaves only the
// end record.
void set_piece_array_end(int n) {
    if (n < -1 || n >= max_pieces) return;
    auto& a = game->piece_array;
    std::size_t end = piece_end_position();
    std::size_t keep = std::min(end, static_cast<std::size_t>(n + 1));
    std::vector<piece_struct> rebuilt(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(keep));
    piece_struct free_slot;
    free_slot.location = location_free;
    rebuilt.resize(static_cast<std::size_t>(n + 1), free_slot);
    piece_struct end_record;
    end_record.location = location_end;
    rebuilt.push_back(end_record);
    a.swap(rebuilt);
    game->piece_end_index = n + 1;
}

// Gives 1 once the class is deleted, and 0 for a bad or free index, Cancel, or a refusal by
// check.agreed. The count shown can be limited to pieces check.counted accepts, but every piece of
// the class is removed.
int delete_class(int index, const class_deletion_check& check) {
    auto& classes = game->class_array;
    std::size_t end = class_end_index();
    if (index < 0 || static_cast<std::size_t>(index) >= end || classes[index].symbol == class_free) return 0;

    auto& pieces = game->piece_array;
    std::size_t piece_end = piece_end_position();
    int count = 0;
    for (std::size_t i = 0; i < piece_end; ++i)
        if (pieces[i].location != location_free && pieces[i].class_index == index &&
            (!check.counted || check.counted(static_cast<std::int32_t>(i))))
            ++count;

    char count_text[16];
    // Sixteen bytes hold any int in decimal with its sign and terminator.
    std::snprintf(count_text, sizeof count_text, "%i", count);
    std::string question =
        "Please confirm that the class:  " + name_of(classes[index].name) + "  should be deleted." +
        "\n\r\n\rIf this class is deleted, all pieces of this class will be immediately removed from the "
        "game.  (" +
        count_text + " pieces affected" +
        (check.uncounted_may_be_hidden ? "; pieces hidden from you are not counted" : "") + ")" +
        "\n\r\n\rAs long as no further classes are defined, and the game is NOT SAVED, " +
        "the UNDO command may be used to restore the class.  However, pieces removed " +
        "by this operation are gone for good - UNDO will not return them to the game.  " +
        "UNDO will also not restore any flip or stack definitions deleted because they " +
        "were linked to this class." +
        "\n\r\n\rClick OK to remove the class, or Cancel to abort the operation ";
    if (message_box("Confirm Class Deletion", question, box_buttons::ok_cancel, box_icon::question) !=
        box_answer::ok)
        return 0;
    // Asked after the user's OK and before anything changes, so a refusal here leaves everything
    // as it was.
    if (check.agreed && !check.agreed()) return 0;

    auto& pools = game->pool_array;
    auto& counts = board->hex_piece_counts;
    for (std::size_t i = 0; i < piece_end; ++i) {
        piece_struct& p = pieces[i];
        if (p.location == location_free || p.class_index != index) continue;
        if (p.in_pool()) {
            if (p.location >= 0 && static_cast<std::size_t>(p.location) < pools.size()) {
                auto& pc = pools[static_cast<std::size_t>(p.location)].piece_count;
                // pc > 0 stops the count going negative, and values of class_end or more are left
                // alone.
                if (pc > 0 && pc < class_end) --pc;
            }
        } else if (p.location >= 0 && p.location < board->hex_count &&
                   static_cast<std::size_t>(p.location) < counts.size()) {
            if (counts[static_cast<std::size_t>(p.location)] > 0)
                --counts[static_cast<std::size_t>(p.location)];
        }
        p.location = location_free;
        // A move, combat or list holding the piece lets it go.
        held_pieces_after_removal(static_cast<std::int32_t>(i));
    }

    auto& stacks = game->stack_def_array;
    // Both lists end at a sentinel record. An erase keeps i, so the record that moves into place
    // is checked too.
    for (std::size_t i = 0; i < stacks.size();) {
        if (stacks[i].stack_symbol == class_end) break;
        if (stacks[i].required_class == index)
            stacks.erase(stacks.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    auto& flips = game->flip_array;
    for (std::size_t i = 0; i < flips.size();) {
        if (flips[i].parent == class_end) break;
        if (flips[i].parent == index || flips[i].flip_class == index)
            flips.erase(flips.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }

    int former_symbol = classes[index].symbol;
    classes[index].symbol = class_free;
    // The former symbol goes into the history record only when it lies in 0..62499; otherwise 0 is
    // stored.
    append_delete_class_record(index, former_symbol >= 0 && former_symbol <= 62499 ? former_symbol : 0);
    redraw_whole_view();
    game_modified = 1;
    return 1;
}

// Puts the on-top flag on every board piece of the chosen class, limited to those class_known
// accepts when given, and takes it from every other board piece. Pieces in pools or off the board
// are left alone.
void put_class_on_top(const std::function<bool(std::int32_t piece)>& class_known) {
    int chosen = get_unit_class(0);
    if (chosen < 0) return;
    const std::int32_t hexes = board->hex_count;
    if (hexes <= 0) return;
    // One pass over the pieces, keeping per hex whether the class was found and which piece
    // last lost its flag.
    std::vector<std::uint8_t> found(static_cast<std::size_t>(hexes), 0);
    std::vector<std::int32_t> last_cleared(static_cast<std::size_t>(hexes), -1);
    auto& pieces = game->piece_array;
    std::size_t piece_end = piece_end_position();
    for (std::size_t i = 0; i < piece_end; ++i) {
        piece_struct& p = pieces[i];
        if (p.location < 0 || p.location >= hexes || p.in_pool()) continue;
        auto h = static_cast<std::size_t>(p.location);
        if (p.class_index == chosen && (!class_known || class_known(static_cast<std::int32_t>(i)))) {
            p.flags |= piece_flag_on_top;
            found[h] = 1;
        } else if (p.flags & piece_flag_on_top) {
            p.flags &= static_cast<std::uint8_t>(~piece_flag_on_top);
            last_cleared[h] = static_cast<std::int32_t>(i);
        }
    }
    // A hex without the class gives the flag back to the highest-indexed piece that lost it.
    // Example: pieces 3 and 8 on hex 12 flagged, neither of the class: both are cleared, then 8
    // gets the flag back.
    for (std::size_t h = 0; h < found.size(); ++h)
        if (!found[h] && last_cleared[h] >= 0)
            pieces[static_cast<std::size_t>(last_cleared[h])].flags |= piece_flag_on_top;
    redraw_whole_view();
    game_modified = 1;
}

// The editors mark the game changed themselves, when they store something.
void open_piece_editor(int piece) {
    if (piece_editor_hook) piece_editor_hook(piece);
}

void open_class_editor(int class_index) {
    if (class_editor_hook) class_editor_hook(class_index);
}

void set_card_visibility_in_pool(int piece, int pool) {
    auto& pieces = game->piece_array;
    const auto& pools = game->pool_array;
    const int end = std::min<int>(game->piece_end_index, static_cast<int>(pieces.size()));
    // The `+ 1` rejects the last pool record as well as any index past the array.
    if (piece < 0 || piece >= end || pool < 0 || static_cast<std::size_t>(pool) + 1 >= pools.size()) return;
    piece_struct& card = pieces[static_cast<std::size_t>(piece)];
    const pool_struct& target = pools[static_cast<std::size_t>(pool)];
    if (!card.is_card() || card.location == location_free || card.location == location_end ||
        target.piece_count == class_end || target.piece_count == class_free)
        return;
    // A card joining a pool takes the hidden value of the first other card already in that pool.
    for (int i = 0; i < end; ++i) {
        const piece_struct& other = pieces[static_cast<std::size_t>(i)];
        if (i != piece && other.is_card() && other.in_pool() && other.location == pool) {
            card.hidden = other.hidden;
            return;
        }
    }
    // With no such card, a pool owned by nobody gives hidden 2, and any other pool gives 0.
    card.hidden = target.owner == owner_nobody ? 2 : 0;
}

void free_symbol_set() {
    *symbols = symbol_state{};
}

bool map_loaded() {
    return board->map_columns > 0 && board->map_rows > 0 && !board->hex_array.empty();
}

void rebuild_hex_piece_counts() {
    forget_hex_pieces();
    const std::int32_t hexes = std::max(0, board->hex_count);
    // Counts are rebuilt from zero over the pieces below piece_end_index. Pieces in pools or off
    // the board are not counted.
    board->hex_piece_counts.assign(static_cast<std::size_t>(hexes), 0);
    const auto& pieces = game->piece_array;
    const std::size_t end =
        std::min(pieces.size(), static_cast<std::size_t>(std::max(0, game->piece_end_index)));
    for (std::size_t i = 0; i < end; ++i) {
        const piece_struct& p = pieces[i];
        if (p.in_pool() || p.location < 0 || p.location >= hexes) continue;
        ++board->hex_piece_counts[static_cast<std::size_t>(p.location)];
    }
}

void free_map() {
    *board = board_state{};
}

// Clears the arrays and the history, but leaves the value names and settings; new_game resets
// those.
void free_game() {
    ++game_serial;
    game_state& g = *game;
    g.class_array.clear();
    g.piece_array.clear();
    g.facing_set_array.clear();
    g.player_array.clear();
    g.flip_array.clear();
    g.pool_array.clear();
    g.stack_def_array.clear();
    g.history_stream.clear();
    g.turn_names.clear();
    g.piece_end_index = 0;
    free_card_symbol_sets();
    if (close_game_windows_hook) close_game_windows_hook();
}

void new_game() {
    free_game();
    game_state& g = *game;
    class_struct class_end_record;
    class_end_record.symbol = class_end;
    // Each array starts as its sentinel or default record alone, so the add and end-index
    // functions find an end at once.
    g.class_array = {class_end_record};
    piece_struct piece_end_record;
    piece_end_record.location = location_end;
    g.piece_array = {piece_end_record};
    g.piece_end_index = 0;
    g.facing_set_array = {facing_set_struct{}};
    g.player_array = {player_struct{}};
    g.flip_array = {flip_struct{}};
    pool_struct pool_end;
    pool_end.piece_count = class_end;
    g.pool_array = {pool_end};
    g.stack_def_array = {stack_def_struct{}};
    reset_command_state();
    clear_piece_marks();
    g.history_stream = {0x00, 0x01, 0x00, 0x00, 0xFC, 0x00, 0x00, 0x00, 0x00};
    clear_history();
    turn_name set_up;
    set_name(set_up.text, "Set-up");
    // The trailing empty entry follows the "Set-up" turn name.
    g.turn_names = {set_up, turn_name{}};
    zoom_level = 0;
    view_origin_hex = 0;
    for (auto& n : g.class_value_names)
        std::memset(n, 0, sizeof n);
    for (auto& n : g.piece_value_names)
        std::memset(n, 0, sizeof n);
    reset_game_settings();
    los_settings.terrain_ground_levels_in_use = 0;
    rmb_mode = right_button::popup;
}

// Example: low 10, high 41 gives 32. high below low, or an extent over 32768, gives 0. The 64-bit
// difference cannot overflow for any pair of 32-bit bounds.
int symbol_extent(std::int32_t low, std::int32_t high) {
    // The largest cell any strip bitmap can hold; past it the edges are damage.
    constexpr std::int64_t largest = 1 << 15;
    const std::int64_t extent = static_cast<std::int64_t>(high) - low + 1;
    return extent <= 0 || extent > largest ? 0 : static_cast<int>(extent);
}
