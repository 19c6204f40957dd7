// The main of every benchmark program: a Qt application for the drawing, then the benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The console's report, and for every benchmark run at exactly two sizes (a small game and the
// limit game side by side) the ratio of the second's time to the first's, printed at the end.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // With repetitions, the median stands for the run.
            auto& into = r.run_type == Run::RT_Aggregate ? medians_ : singles_;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            auto& family = into[r.run_name.function_name];
            if (family.empty() || family.back().first != r.run_name.args)
                family.emplace_back(r.run_name.args, r.GetAdjustedRealTime());
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto* runs : {&medians_, &singles_})
            for (const auto& [name, sizes] : *runs) {
                if (sizes.size() != 2 || sizes[0].second <= 0 || (runs == &singles_ && medians_.count(name))) continue;
                std::printf("%s: %s -> %s, ratio %.2f\n", name.c_str(), sizes[0].first.c_str(), sizes[1].first.c_str(),
                            sizes[1].second / sizes[0].second);
            }
    }

private:
    std::map<std::string, std::vector<std::pair<std::string, double>>> medians_, singles_;
};

// The size a benchmark works at: `full` when it is measured, `smoke` when the test suite runs it
// once only to see that it still runs (ZEL_BENCH_SMOKE set), which takes seconds.
inline int bench_size(int full, int smoke) {
    return std::getenv("ZEL_BENCH_SMOKE") ? smoke : full;
}

// The middle one of a set of times: what a run of them costs on a machine shared with others,
// whose bursts of load would move a mean.
inline double median_ms(std::vector<double> times) {
    if (times.empty()) return 0;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

// The benchmarks the command line names, with the ratios.
inline void run_reported_benchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

inline int run_benchmarks(int argc, char** argv) {
    // Drawing needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    run_reported_benchmarks(argc, argv);
    return 0;
}
