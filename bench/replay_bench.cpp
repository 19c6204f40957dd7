// Replaying the history: the engine alone over a history of several megabytes (records per
// second, nothing drawn, no delay), and the whole replay view on the demo board with drawing at
// the shortest delay (0), per record shown.
#include "data/board.h"
#include "data/folders.h"
#include "data/game_file.h"
#include "data/history_records.h"
#include "data/history_stream.h"
#include "data/options.h"
#include "data/records.h"
#include "data/symbols.h"
#include "data/view_state.h"
#include "app/demo_game.h"
#include "history/replay.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/map_hooks.h"
#include "mainwin/settings_files.h"
#include "play/forms/replay_forms.h"
#include "players/log_on.h"

#include "bench_main.h"

#include <QCoreApplication>

#include <filesystem>

namespace {

// 32000 pieces on a 250 x 250 board and a history of moves, removals, additions and hidden
// changes of about `megabytes` MB.
void build_limit_game(std::size_t megabytes) {
    // After new_game the board is set directly to 62,500 hexes. hex_array and hex_piece_counts are
    // sized to that count.
    new_game();
    board->map_columns = 250;
    board->map_rows = 250;
    board->hex_count = 250 * 250;
    board->hex_array.assign(static_cast<std::size_t>(board->hex_count), hex_struct{});
    board->hex_piece_counts.assign(static_cast<std::size_t>(board->hex_count), 0);
    // Makes 101 classes: 100 with symbols 0 to 99, then an end record marked class_end.
    game->class_array.assign(101, class_struct{});
    for (int i = 0; i < 100; ++i)
        game->class_array[static_cast<std::size_t>(i)].symbol = i;
    game->class_array.back().symbol = class_end;
    // Makes max_pieces pieces plus an end record at location_end. Piece i gets class i % 100 and
    // hex i % 62500.
    game->piece_array.assign(max_pieces + 1, piece_struct{});
    for (int i = 0; i < max_pieces; ++i) {
        piece_struct& p = game->piece_array[static_cast<std::size_t>(i)];
        p.class_index = i % 100;
        p.location = i % board->hex_count;
    }
    game->piece_array.back().location = location_end;
    game->piece_end_index = max_pieces;
    // The history is cleared first, so the stream holds only the records made in the loop below.
    clear_history();
    std::vector<std::int32_t> movers(6), path(8);
    // Appends rounds until the stream reaches megabytes << 20 bytes, e.g. 4 << 20 = 4,194,304 for
    // Arg(4). The size is checked only between rounds, so the stream can end up to one round past
    // that.
    for (int n = 0; game->history_stream.size() < megabytes << 20; ++n) {
        // Five movers, (n*5 + k) % max_pieces, are closed by -1. The path is seven hexes, (n*7 +
        // k) % 62500, closed by location_end.
        for (std::size_t k = 0; k + 1 < movers.size(); ++k)
            movers[k] = static_cast<std::int32_t>((n * 5 + k) % max_pieces);
        movers.back() = -1;
        for (std::size_t k = 0; k + 1 < path.size(); ++k)
            path[k] = static_cast<std::int32_t>((n * 7 + k) % board->hex_count);
        path.back() = location_end;
        append_move_record(movers, path, history_end_offset());
        append_hidden_change_record(0, n % max_pieces, 0, 1);
        // Every fourth round also removes and then re-adds piece n % max_pieces.
        if (n % 4 == 0) {
            append_remove_piece_record(n % max_pieces, (n * 3) % board->hex_count, 0, 0);
            append_add_piece_record(n % max_pieces, n % 100, 0, 0, (n * 11) % board->hex_count);
        }
    }
}

void replay_engine(benchmark::State& state) {
    build_limit_game(static_cast<std::size_t>(state.range(0)));
    // The stream is copied so the replay reads a fixed copy. walk_history counts its records once,
    // for the rate counter.
    const byte_vector stream = game->history_stream;
    const auto records = walk_history(stream);
    for (auto _ : state) {
        // Saving and restoring are left out of the timing. Only the start-piece setup and the
        // applying of records are measured. The restore puts the game back, so each iteration
        // replays from the same state.
        state.PauseTiming();
        replay_saved_state saved;
        save_replay_state(saved);
        state.ResumeTiming();
        set_replay_start_pieces(stream);
        history_walker w(stream);
        history_record r;
        while (w.next(r))
            apply_history_record(stream, r);
        state.PauseTiming();
        restore_replay_state(saved);
        state.ResumeTiming();
    }
    // kIsRate divides the total number of records applied by the elapsed time.
    state.counters["records_per_s"] = benchmark::Counter(
        static_cast<double>(records->size() * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["history_MB"] = static_cast<double>(stream.size()) / (1 << 20);
}
// Arg(4) asks for a history of about 4 MB. UseRealTime measures wall-clock time.
BENCHMARK(replay_engine)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The demo game in the real window and a history of 50 moves, played by the replay player with
// the map drawn after each (unseen, as the undo's view runs it, so no settings form asks).
void replay_view_with_drawing(benchmark::State& state) {
    // The scratch folder is removed first so that files from a previous run do not linger.
    // program_folder_override points at it with a trailing slash.
    const std::string folder = (std::filesystem::temp_directory_path() / "zel_replay_bench").string();
    std::filesystem::remove_all(folder);
    program_folder_override = folder + "/";
    const std::string demo = folder + "/demo";
    make_demo_game(demo);
    free_symbol_set();
    free_map();
    new_game();
    set_default_dirs();
    // The demo game is saved as the first recent game, then cleared from memory. The log-on hook
    // goes straight in as a visitor, so no form is shown.
    recent_games[0] = demo + "/Demo.OPS";
    save_recent_games();
    recent_games[0].clear();
    current_game_path.clear();
    startup_command_line = "0";
    log_on_form_hook = [] { log_in_as_visitor(); };
    main_form window;
    window.create_window();
    window.resize(900, 640);
    // Lets pending window events run before the history is built.
    QCoreApplication::processEvents();
    clear_history();
    const std::int32_t a = 0;
    // Builds 50 moves of piece 0. Move n goes to hex (n*31) % hex_count, so move 2 goes to hex 62
    // % hex_count.
    for (int n = 0; n < 50; ++n) {
        const std::int32_t movers[] = {a, -1};
        const std::int32_t path[] = {static_cast<std::int32_t>((n * 31) % board->hex_count), location_end};
        append_move_record(movers, path, history_end_offset());
    }
    // The header length is dereferenced without a check.
    const auto header = history_header_length(game->history_stream.data(), game->history_stream.size() - 1);
    for (auto _ : state) {
        operation_mode = 5;
        replay_delay = 0;
        // Playback starts right after the header. operation_mode is set to 5 around each call and
        // reset to 0 afterwards.
        replay_playback_start = *header;
        view_replay();
        operation_mode = 0;
    }
    // kIsRate together with kInvert reports time per record: elapsed time / (50 × iterations).
    state.counters["per_record"] =
        benchmark::Counter(static_cast<double>(50 * state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The hook is cleared so that later code goes back to the normal log-on.
    log_on_form_hook = nullptr;
}
// A single iteration replays the 50 moves once.
BENCHMARK(replay_view_with_drawing)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return run_benchmarks(argc, argv);
}
