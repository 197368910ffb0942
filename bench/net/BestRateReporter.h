#pragma once
// The console report, and for each benchmark (by its name up to the repetition suffix)
// the best value of one rate counter over its repetitions: the cores are shared with the
// development server and with other programs, so the best run is the least disturbed.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

class BestRateReporter : public benchmark::ConsoleReporter {
public:
    // counter: "bytes_per_second" or "items_per_second".
    explicit BestRateReporter(const char* counter) : m_counter(counter) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const auto rate = run.counters.find(m_counter);
            if (rate == run.counters.end())
                continue;
            const std::string name = run.benchmark_name();
            double& best = m_best[name.substr(0, name.find("/repeats:"))];
            best = std::max(best, static_cast<double>(rate->second));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The best rate of the benchmark named name ("BM_RawRead/16"), 0 when it did not run.
    double best(const std::string& name) const {
        const auto it = m_best.find(name);
        return it == m_best.end() ? 0 : it->second;
    }

private:
    const char* m_counter;
    std::map<std::string, double> m_best;
};
