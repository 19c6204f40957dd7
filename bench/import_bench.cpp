// Importing classes from a text file and classes and pieces from another saved game: the cost
// follows the number of records (3,000 and 29,898 side by side; the ratio should be near 10).
#include "data/board.h"
#include "data/records.h"
#include "data/saved_game.h"
#include "data/symbols.h"
#include "import/class_import.h"
#include "import/game_import.h"

#include "bench_main.h"

#include <string>

namespace {

// A game of two players and a set of 40 piece symbols, no classes or pieces.
void empty_game() {
    // Both benchmarks rebuild this state before every iteration, outside the timing, so each
    // import lands in an empty game and only the import itself is measured.
    new_game();
    game->player_array.assign(3, player_struct{});
    set_name(game->player_array[0].name, "Ann");
    set_name(game->player_array[1].name, "Bob");
    // Forty symbols, so the symbol each imported class takes (i % 40, from 0 to 39) stays within
    // the set.
    symbols->piece_symbols.assign(40, symbol_struct{});
    symbols->piece_symbol_count = 40;
    // A board of 25 x 20 gives the 500 hexes that the pieces' locations (i % 500) fall within.
    board->map_columns = 25;
    board->map_rows = 20;
    board->hex_count = 500;
}

void classes_from_text(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::string text;
    // The lines differ only in name and symbol. For 3,000 lines, the symbols cycle through 0 to 39
    // seventy-five times.
    for (int i = 0; i < lines; ++i)
        text += "Rifles " + std::to_string(i) + "," + std::to_string(i % 40) +
                ",1,-5,2,ABCDE,3,1,0,,0,,0,,0,,0,,1,30000,0\n";
    std::size_t imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        empty_game();
        state.ResumeTiming();
        // Parsing and applying are both timed. The count kept is from the last iteration, and it
        // is the same every time because the text never changes.
        const class_import_result r = parse_class_import(text, ',');
        apply_class_import(r.classes, false);
        imported = r.classes.size();
    }
    state.counters["classes"] = static_cast<double>(imported);
    // A rate inverted over iterations times lines, so the counter reads time per line.
    state.counters["per_line_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * lines,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(classes_from_text)->Arg(3000)->Arg(29898)->Unit(benchmark::kMillisecond);

void from_another_game(benchmark::State& state) {
    const int classes = static_cast<int>(state.range(0));
    game_records source;
    source.classes.assign(static_cast<std::size_t>(classes), class_struct{});
    for (int i = 0; i < classes; ++i) {
        class_struct& c = source.classes[static_cast<std::size_t>(i)];
        set_name(c.name, "Class " + std::to_string(i));
        c.symbol = i % 40;
        c.owner = 1;
        c.hidden_symbol = 30000;
    }
    // About one piece for every three classes, as in the measured game.
    source.pieces.assign(static_cast<std::size_t>(classes) * 10603 / 29898, piece_struct{});
    // The integer division above gives 3000 * 10603 / 29898 = 1,063 pieces for 3,000 classes.
    for (std::size_t i = 0; i < source.pieces.size(); ++i) {
        source.pieces[i].class_index = static_cast<std::int32_t>(i * 3);
        source.pieces[i].location = static_cast<std::int32_t>(i % 500);
    }
    game_import_report report;
    for (auto _ : state) {
        state.PauseTiming();
        empty_game();
        state.ResumeTiming();
        report = import_game_records(source, class_import_option::keep_symbols, 0, piece_import_option::follow_classes);
    }
    // These counts come from the last iteration's report. They repeat each time because every
    // import starts from a fresh empty game.
    state.counters["classes"] = report.classes;
    state.counters["pieces"] = report.pieces;
    state.counters["per_class_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * classes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(from_another_game)->Arg(3000)->Arg(29898)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return run_benchmarks(argc, argv);
}
