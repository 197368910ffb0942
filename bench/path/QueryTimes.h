#pragma once
// Per-query wall-clock times of one benchmark run, and the table of ratios printed
// after all runs: each of our figures beside its peer's on the same queries.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

class QueryTimes {
public:
    template <typename F> void time(F&& query) {
        const auto t0 = std::chrono::steady_clock::now();
        query();
        const auto t1 = std::chrono::steady_clock::now();
        m_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    double median() const;
    double worst() const;
    double total() const;
    // Publishes median, worst and total as counters (names led by `prefix`) and records
    // them under `key`.
    void report(benchmark::State& state, const std::string& key, const std::string& prefix) const;

private:
    std::vector<double> m_us;
};

// Prints "ours vs peer" lines for every pair of recorded keys.
void printRatio(const std::string& title, const std::string& ours, const std::string& peer);
