#pragma once
// A console reporter that keeps each benchmark's time per iteration so that a program
// can print how its subject compares with the peer measured in the same run.
#include <benchmark/benchmark.h>
#include <iostream>
#include <map>
#include <string>
#include <vector>

class PeerRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred)
                m_seconds[run.benchmark_name()] = secondsPerIteration(run);
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints how many times faster subject is than peer.
    void printSpeedup(const std::string& subject, const std::string& peer) const {
        auto s = m_seconds.find(subject), p = m_seconds.find(peer);
        if (s == m_seconds.end() || p == m_seconds.end() || s->second <= 0)
            return;
        std::cout << "speed-up " << subject << " over " << peer << ": " << p->second / s->second
                  << "x" << std::endl;
    }

private:
    static double secondsPerIteration(const Run& run) {
        return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    std::map<std::string, double> m_seconds;
};
