/*
 * Reduces the microsecond times of a run to median, worst and total. report sends them to the
 * benchmark's counters and also stores them by key in a table that outlives the run; printRatio
 * looks up two keys there, so it must follow the reports.
 */
#include "QueryTimes.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>

namespace {
struct Figures {
    double median, worst, total;
    size_t queries;
};
std::map<std::string, Figures>& recorded() {
    static std::map<std::string, Figures> figures;
    return figures;
}
} // namespace

double QueryTimes::median() const {
    if (m_us.empty())
        return 0;
    // A copy, because nth_element reorders. For an even count this takes the upper middle: 1, 2,
    // 3, 4 gives 3.
    std::vector<double> sorted = m_us;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2];
}

double QueryTimes::worst() const {
    return m_us.empty() ? 0 : *std::max_element(m_us.begin(), m_us.end());
}

double QueryTimes::total() const {
    return std::accumulate(m_us.begin(), m_us.end(), 0.0);
}

void QueryTimes::report(benchmark::State& state, const std::string& key,
                        const std::string& prefix) const {
    state.counters[prefix + "median_us"] = median();
    state.counters[prefix + "worst_us"] = worst();
    state.counters[prefix + "total_ms"] = total() / 1000;
    state.counters["queries"] = static_cast<double>(m_us.size());
    // A key reported again replaces its earlier figures.
    recorded()[key] = {median(), worst(), total(), m_us.size()};
}

void printRatio(const std::string& title, const std::string& ours, const std::string& peer) {
    const auto a = recorded().find(ours), b = recorded().find(peer);
    // A key without figures, as when its benchmark was filtered out, prints nothing.
    if (a == recorded().end() || b == recorded().end())
        return;
    const Figures& o = a->second;
    const Figures& p = b->second;
    std::printf("%-34s %6zu queries  ours median %9.1f us worst %10.1f us | peer median %10.1f us "
                "worst %11.1f us | peer/ours: median %6.1fx total %6.1fx\n",
                title.c_str(), o.queries, o.median, o.worst, p.median, p.worst,
                o.median > 0 ? p.median / o.median : 0, o.total > 0 ? p.total / o.total : 0);
}
