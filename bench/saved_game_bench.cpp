// Writing and reading a saved game at the limits: 30000 classes, 32000 pieces, 200 players and a
// history of a few megabytes.
#include "data/alliances.h"
#include "data/game_file.h"
#include "data/records.h"
#include "data/saved_game.h"
#include "data/history_stream.h"
#include "platform/files.h"
#include "platform/responder.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string bench_path() {
    return (std::filesystem::temp_directory_path() / "zel_saved_game_bench.OPS").string();
}

void build_large_game() {
    new_game();
    game_state& g = *game;
    g.class_array.assign(max_classes + 1, class_struct{});
    for (int i = 0; i < max_classes; ++i) {
        class_struct& c = g.class_array[static_cast<std::size_t>(i)];
        c.symbol = i % 500;
        set_name(c.name, "Class number " + std::to_string(i));
        for (int v = 0; v < 8; ++v)
            c.values[v] = {0, 0, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(i)};
        std::memset(c.value_types, 1, 8);
        c.owner = static_cast<std::uint8_t>(i % 200);
    }
    g.piece_array.assign(max_pieces + 1, piece_struct{});
    for (int i = 0; i < max_pieces; ++i) {
        piece_struct& p = g.piece_array[static_cast<std::size_t>(i)];
        set_name(p.name, "Piece " + std::to_string(i));
        p.class_index = i % max_classes;
        p.location = i % 60000;
        std::memset(p.value_types, 1, 8);
    }
    g.piece_end_index = max_pieces;
    g.player_array.assign(max_players + 1, player_struct{});
    for (int i = 0; i < max_players; ++i) {
        player_struct& p = g.player_array[static_cast<std::size_t>(i)];
        set_name(p.name, "Player " + std::to_string(i));
        std::memcpy(p.password, "PASSWORD", 8);
        set_name(p.picture_file, "PLAYER.BMP");
    }
    g.player_count = max_players + 1;
    reset_alliance_table(max_players);
    // About 4 MB of history records.
    for (int i = 0; i < 400000; ++i)
        append_history_record(8, 3);
}

void write_large_game(benchmark::State& state) {
    build_large_game();
    current_game_path = bench_path();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (!write_saved_game()) state.SkipWithError("write failed");
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(current_game_path));
    }
    state.SetBytesProcessed(bytes);
}

// The medians of the open and of the plain read of the same file, for the ratio printed at the
// end.
double open_ms = 0, plain_read_ms = 0;

// The open of the game: its file read, checked and taken in, its history walked. Each open is
// followed by a plain read of the file, outside its timing, so that the machine's load, which
// moves both, is the same for the two medians of the ratio.
void read_large_game(benchmark::State& state) {
    build_large_game();
    current_game_path = bench_path();
    if (!write_saved_game()) state.SkipWithError("write failed");
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(current_game_path));
    std::int64_t bytes = 0;
    std::vector<double> opens, reads;
    const auto ms_since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!read_saved_game()) state.SkipWithError("read failed");
        opens.push_back(ms_since(start));
        bytes += size;
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        if (!read_whole_file(current_game_path)) state.SkipWithError("read failed");
        reads.push_back(ms_since(start));
        state.ResumeTiming();
    }
    open_ms = median_ms(std::move(opens));
    plain_read_ms = median_ms(std::move(reads));
    state.SetBytesProcessed(bytes);
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}

// The yardstick: the same file's bytes read into memory, nothing done with them.
void plain_read_of_the_file(benchmark::State& state) {
    build_large_game();
    current_game_path = bench_path();
    if (!write_saved_game()) state.SkipWithError("write failed");
    for (auto _ : state)
        if (!read_whole_file(current_game_path)) state.SkipWithError("read failed");
}

BENCHMARK(write_large_game)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(read_large_game)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(plain_read_of_the_file)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    scripted_responder quiet; // no windows and no boxes
    run_reported_benchmarks(argc, argv);
    std::filesystem::remove(bench_path());
    if (open_ms > 0 && plain_read_ms > 0)
        std::printf("\nOpen of the limit game: %.2f ms, a plain read of its file %.2f ms: %.1f plain reads (goal: 5 "
                    "or fewer)\n",
                    open_ms, plain_read_ms, open_ms / plain_read_ms);
    return 0;
}
