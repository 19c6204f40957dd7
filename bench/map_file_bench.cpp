// Reading and writing a board at the limit: 60,000 hexes with place names, hexsides, hexlines
// and overlays.
#include "data/map_file.h"
#include "platform/files.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {
// Builds a 200 by 300 board of 60,000 hexes with every list filled. Each list ends with a
// default-constructed record appended after its data. The board is returned by value, so every
// benchmark works on its own copy.
board_state full_board() {
    board_state b;
    b.map_columns = 200;
    b.map_rows = 300;
    b.hex_count = 60000;
    b.hex_array.resize(60000);
    // The values cycle with the index: hex 541 gets 541 % 40 = 21 and 541 % 500 = 41. The second
    // and fourth values are the same for every hex.
    for (int i = 0; i < 60000; ++i)
        b.hex_array[static_cast<std::size_t>(i)] = {i % 40, 63000, i % 500, 7 | 8};
    // Puts a place name on every sixth hex: 0, 6, …, 59994, which is 10,000 names.
    for (int i = 0; i < 60000; i += 6) {
        placename_struct p;
        p.hex = i;
        p.terrain = 63000;
        std::snprintf(p.name, sizeof p.name, "Place %d", i);
        p.font_size[0] = 8;
        b.placename_array.push_back(p);
    }
    b.placename_array.push_back(placename_struct{});
    for (int i = 0; i < 60000; ++i)
        b.hexside_array.push_back({i, static_cast<std::uint8_t>(i % 4), 3});
    b.hexside_array.push_back(hexside_struct{});
    for (int t = 0; t < 20; ++t) {
        hexline_type_struct type;
        type.style = 1;
        std::snprintf(type.name, sizeof type.name, "Line %d", t);
        b.hexline_type_array.push_back(type);
    }
    b.hexline_type_array.push_back(hexline_type_struct{});
    for (int i = 0; i < 60000; i += 2)
        b.hex_overlay_array.push_back({i, 5});
    b.hex_overlay_array.push_back(hex_overlay_struct{});
    board_struct sheet;
    sheet.last_column = 199;
    sheet.last_row = 299;
    sheet.flags = 1;
    // The one real sheet spans columns 0 to 199 and rows 0 to 299, matching map_columns and
    // map_rows.
    b.board_array = {sheet, board_struct{}};
    for (int i = 0; i < 60000; i += 2)
        b.hexline_array.push_back({i, 2, 1, 64});
    b.hexline_array.push_back(hexline_struct{});
    return b;
}

// Only serialisation is timed; the board is built once, before the loop. The throughput multiplies
// the output size of the last iteration by the iteration count.
void BM_write_map_bytes(benchmark::State& state) {
    board_state b = full_board();
    std::size_t size = 0;
    for (auto _ : state) {
        byte_vector out = map_file_bytes(b, "BENCH");
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_write_map_bytes)->Unit(benchmark::kMillisecond);

// The bytes are produced once, outside the timing. Each iteration parses into a fresh board_state,
// so no run starts from the previous run's data.
void BM_parse_map_bytes(benchmark::State& state) {
    byte_vector bytes = map_file_bytes(full_board(), "BENCH");
    for (auto _ : state) {
        board_state b;
        bool ok = parse_map_file(bytes, b, 40);
        if (!ok) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(b.hex_array.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_parse_map_bytes)->Unit(benchmark::kMillisecond);

// The whole round through the disk: build, write atomically, read back, parse.
void BM_map_file_round_trip_on_disk(benchmark::State& state) {
    // The temporary folder and the file in it go away when `dir` is destroyed at the end of the
    // function.
    QTemporaryDir dir;
    std::string path = dir.path().toStdString() + "/BENCH.MAP";
    board_state b = full_board();
    std::size_t size = 0;
    for (auto _ : state) {
        byte_vector out = map_file_bytes(b, "BENCH");
        size = out.size();
        // A failed write or read marks the benchmark as errored, but the iteration still runs to
        // its end.
        if (!write_file_atomic(path, out)) state.SkipWithError("write failed");
        auto in = read_whole_file(path);
        board_state r;
        if (!in || !parse_map_file(*in, r, 40)) state.SkipWithError("read failed");
    }
    // The factor 2 counts the bytes written plus the bytes read back.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size * 2));
}
BENCHMARK(BM_map_file_round_trip_on_disk)->Unit(benchmark::kMillisecond);
} // namespace

// Hands the command line to the shared benchmark runner.
int main(int argc, char** argv) {
    return run_benchmarks(argc, argv);
}
