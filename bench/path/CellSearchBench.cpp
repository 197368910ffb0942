// Cell search on large grids: our A* against Boost Graph's A* on the same grids, moves,
// costs, heuristic and start-end pairs, and against the linked-list search it replaced.
#include "BoostGridSearch.h"
#include "GridWorkload.h"
#include "LiteralCellSearch.h"
#include "QueryTimes.h"

#include "map/QnCellSearch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct GridCase {
    std::string name;
    enum Kind { Random, Maze, File } kind;
    int side;
    double density; // random obstacles; for mazes the share of extra openings
    int corridor;
    std::string file;
    int pairs;
    int literalPairs; // how many of the pairs the linked-list search also runs (small grids)
};

const std::string kMaps = QN_SHARED_DATA_DIR "/grid-maps/";

// Query counts keep the whole program within about three minutes: the denser and the
// larger the grid, the longer each query, and mazes make every query walk much of the
// maze, so those get fewer.
const std::vector<GridCase> kCases = {
    {"random20_1024", GridCase::Random, 1024, 0.20, 0, "", 1000, 0},
    {"random35_1024", GridCase::Random, 1024, 0.35, 0, "", 500, 0},
    {"maze_1024", GridCase::Maze, 1024, 0.02, 3, "", 100, 0},
    {"random20_2048", GridCase::Random, 2048, 0.20, 0, "", 400, 0},
    {"random35_2048", GridCase::Random, 2048, 0.35, 0, "", 200, 0},
    {"maze_2048", GridCase::Maze, 2048, 0.02, 3, "", 40, 0},
    {"random20_256", GridCase::Random, 256, 0.20, 0, "", 1000, 100},
    {"brc202d", GridCase::File, 0, 0, 0, "brc202d.map", 300, 0},
    {"den012d", GridCase::File, 0, 0, 0, "den012d.map", 300, 0},
    {"orz800d", GridCase::File, 0, 0, 0, "orz800d.map", 300, 0},
    {"maze512-1-0", GridCase::File, 0, 0, 0, "maze512-1-0.map", 100, 0},
    {"random512-10-0", GridCase::File, 0, 0, 0, "random512-10-0.map", 300, 0},
};

std::map<std::string, std::unique_ptr<GridWorkload>> g_workloads;

GridWorkload* workload(const GridCase& gridCase) {
    std::unique_ptr<GridWorkload>& w = g_workloads[gridCase.name];
    if (w)
        return w.get();
    w.reset(new GridWorkload());
    w->name = gridCase.name;
    std::mt19937 rng(std::hash<std::string>()(gridCase.name) & 0xFFFFFFFF);
    switch (gridCase.kind) {
    case GridCase::Random:
        fillRandom(*w, gridCase.side, gridCase.side, gridCase.density, rng);
        break;
    case GridCase::Maze:
        fillMaze(*w, gridCase.side, gridCase.side, gridCase.corridor, gridCase.density, rng);
        break;
    case GridCase::File:
        if (!loadMovingAiMap(*w, kMaps + gridCase.file)) {
            w.reset();
            return nullptr;
        }
        break;
    }
    pickQueries(*w, gridCase.pairs, rng);
    return w.get();
}

typedef std::function<bool(GridWorkload&, const GridQuery&, std::vector<QnGridCell>&)> Search;

// Runs every query once on each side, the sides taking turns query by query so that a
// change of load on the machine falls on both alike.
void compare(benchmark::State& state, const GridCase* gridCase, const char* run, size_t queries,
             const std::vector<std::pair<std::string, Search>>& sides) {
    GridWorkload* w = workload(*gridCase);
    if (!w) {
        state.SkipWithError(("skipped: cannot read the shared data " + kMaps + gridCase->file +
                             " (set QN_SHARED_DATA to its folder)")
                                .c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<QueryTimes> times(sides.size());
        std::vector<QnGridCell> path;
        for (size_t q = 0; q < std::min(queries, w->queries.size()); ++q) {
            for (size_t k = 0; k < sides.size(); ++k) {
                const size_t side = (q + k) % sides.size();
                bool found = false;
                times[side].time([&] { found = sides[side].second(*w, w->queries[q], path); });
                if (!found)
                    state.SkipWithError("a query found no path");
            }
        }
        for (size_t side = 0; side < sides.size(); ++side)
            times[side].report(state, gridCase->name + "/" + run + "/" + sides[side].first,
                               sides[side].first + "_");
    }
}

Search ours(QnCellSearch& search) {
    return [&search](GridWorkload& w, const GridQuery& q, std::vector<QnGridCell>& path) {
        return search.search(w.path->wallGrid(), q.start, q.end, 0, path);
    };
}

void againstBoost(benchmark::State& state, const GridCase* gridCase) {
    QnCellSearch search;
    std::unique_ptr<BoostGridSearch> peer;
    compare(state, gridCase, "boost", gridCase->pairs,
            {{"ours", ours(search)},
             {"boost", [&](GridWorkload& w, const GridQuery& q, std::vector<QnGridCell>& path) {
                  if (!peer)
                      peer.reset(new BoostGridSearch(w.path->wallGrid(), 0));
                  return peer->search(q.start, q.end, path);
              }}});
    g_workloads.erase(gridCase->name); // the last run on this grid: free the big ones
}

void againstLiteral(benchmark::State& state, const GridCase* gridCase) {
    QnCellSearch search;
    LiteralCellSearch peer;
    compare(state, gridCase, "literal", gridCase->literalPairs,
            {{"ours", ours(search)},
             {"literal", [&](GridWorkload& w, const GridQuery& q, std::vector<QnGridCell>& path) {
                  return peer.search(w.path->wallGrid(), q.start, q.end, 0, path);
              }}});
}

// The whole search a script asks for (A*, cell centres, string pulling) beside A* alone.
void wholeSearch(benchmark::State& state, const GridCase* gridCase) {
    QnCellSearch search;
    compare(state, gridCase, "whole", gridCase->pairs,
            {{"ours", ours(search)},
             {"whole", [&](GridWorkload& w, const GridQuery& q, std::vector<QnGridCell>&) {
                  int sx, sy, ex, ey;
                  w.path->wallGrid().cellCentre(q.start.col, q.start.row, sx, sy);
                  w.path->wallGrid().cellCentre(q.end.col, q.end.row, ex, ey);
                  return w.path->searchPath(stage::Point(sx, sy), stage::Point(ex, ey), 0);
              }}});
}

} // namespace

int main(int argc, char** argv) {
    for (const GridCase& gridCase : kCases) {
        auto add = [&](const char* what, void (*fn)(benchmark::State&, const GridCase*)) {
            benchmark::RegisterBenchmark((gridCase.name + "/" + what).c_str(), fn, &gridCase)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        };
        if (gridCase.literalPairs)
            add("vs_literal", againstLiteral);
        if (gridCase.name == "random20_1024")
            add("whole_search", wholeSearch);
        add("vs_boost", againstBoost);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nCell search, per query (peer/ours above 1: ours is faster)\n");
    for (const GridCase& gridCase : kCases) {
        printRatio(gridCase.name + " vs Boost astar", gridCase.name + "/boost/ours",
                   gridCase.name + "/boost/boost");
        if (gridCase.literalPairs)
            printRatio(gridCase.name + " vs linked lists", gridCase.name + "/literal/ours",
                       gridCase.name + "/literal/literal");
    }
    std::printf("\nWhole search (A*, cell centres, string pulling) against A* alone\n");
    printRatio("random20_1024 whole/A*", "random20_1024/whole/ours", "random20_1024/whole/whole");
    return 0;
}
