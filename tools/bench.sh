#!/bin/sh
# Builds the release build with the benchmarks and runs those of map drawing and of opening a
# game, printing each figure against its yardstick in the same run: every full redraw of the view
# in plain copies of its device pixels, the open of the limit game in plain reads of its file.
# Extra arguments go to both benchmark programs (e.g. --benchmark_filter=scale).
set -e
cd "$(dirname "$0")/.."
./tools/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=OFF -DZEL_BENCH=ON > /dev/null
cmake --build build/bench --target map_draw_bench saved_game_bench
export QT_QPA_PLATFORM=offscreen
build/bench/bench/map_draw_bench \
    --benchmark_filter='BM_full_redraw_(drawing_only|terrain_anew|at_screen_ratio_2|with_marks|over_whole_map_bitmap|of_a_moved_view|of_a_resized_view)|BM_plain_copy' "$@"
build/bench/bench/saved_game_bench --benchmark_filter='read_large_game|plain_read_of_the_file' "$@"
